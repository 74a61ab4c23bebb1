/*
 * Holds the shared walk that decodes nlog ring buffers. retrieveNlogData fetches the raw nlog
 * through the nlog front. convertImage steps over the buffers of one image and hands each to
 * convertSpecificNlog. convertSpecificNlog walks the ring downward from just below its write
 * offset, wrapping at 0, and calls decodeNlogEvent until the walk meets the write offset or has
 * read as many words as the ring holds. decodeNlogEvent reads words through readPreviousDword and
 * checks them against the sorted header table.
 */
#include "features/nlog_parser/NlogParserInterface.h"

#include <algorithm>

#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Record.h"
#include "features/FeatureStatuses.h"
#include "features/nlog/Nlog.h"
#include "features/nlog/NlogFormat.h"
#include "features/nlog_parser/NlogHeaders.h"

namespace sxv {
namespace features {
namespace nlog_parser {

namespace {

// The header table sorted once, so that a membership test is a binary search.
const std::vector<uint32_t>& sortedHeaders()
{
    // A function-local static, built once on first use. std::binary_search needs this sorted copy,
    // while the table itself keeps its fixed order.
    static const std::vector<uint32_t> sorted = [] {
        std::vector<uint32_t> values(nlog_headers::nlogHeaderValues,
                                     nlog_headers::nlogHeaderValues + nlog_headers::NLOG_HEADER_COUNT);
        std::sort(values.begin(), values.end());
        return values;
    }();
    return sorted;
}

// The word at a ring position (-1 stands for the last position).
bool ringWord(const NlogRing& ring, int64_t position, uint32_t& value)
{
    if (position < 0) {
        position = ring.size - 1;
    }
    if (position < 0 || position >= ring.size) {
        return false;
    }
    // Words are 4 bytes, little-endian. Position 2 of a ring starting at byte 60 is read at byte
    // 68.
    return core::byte_order::readLe32(ring.data, ring.start + 4ull * static_cast<uint64_t>(position), value);
}

} // namespace

std::string nlogName(uint32_t word)
{
    std::string name(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // Byte 3 comes first, so 0x41424344 gives "ABCD". Zero bytes stay in the string.
        name[i] = static_cast<char>((word >> (8 * (3 - i))) & 0xFF);
    }
    return name;
}

NlogParserInterface::NlogParserInterface(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), nlogData()
{
}

NlogParserInterface::~NlogParserInterface() = default;

core::Status NlogParserInterface::retrieveNlogData()
{
    SXV_LOG_SCOPE();
    nlog::Nlog front(device);
    core::Status result = front.canRun();
    if (!result.succeeded()) {
        return result;
    }
    result = front.readNlog();
    nlogData = front.getNlogData();
    return result;
}

bool NlogParserInterface::isNlogHeader(uint32_t value)
{
    // Zero is rejected before the search, so the table's entry of 0 never marks a word as a
    // header.
    if (value == 0) {
        return false;
    }
    const std::vector<uint32_t>& sorted = sortedHeaders();
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

int NlogParserInterface::nlogHeaderCount()
{
    return static_cast<int>(nlog_headers::NLOG_HEADER_COUNT);
}

core::Status NlogParserInterface::readPreviousDword(uint32_t& value, int64_t& cursor, const NlogRing& ring,
                                                    int64_t stop, uint64_t& wordsRead)
{
    // Reaching the stop ends the walk before any read, so the word at the stop position is never
    // returned.
    if (cursor == stop) {
        return statuses::endOfNlogBuffer();
    }
    if (cursor < 0) {
        // Below position 0 the walk wraps to the top of the ring.
        cursor = ring.size - 1;
        // The word at the write offset is never decoded, also when the walk
        // wraps onto it (write offset N - 1).
        if (cursor == stop) {
            return statuses::endOfNlogBuffer();
        }
    }
    if (!ringWord(ring, cursor, value)) {
        // Only a ring that does not lie in its data gets here; the walk ends.
        return statuses::endOfNlogBuffer();
    }
    --cursor;
    // wordsRead counts every read, including words read again after a rewind, and so bounds the
    // caller's loop.
    ++wordsRead;
    return core::statuses::completedSuccessfully();
}

core::Status NlogParserInterface::decodeNlogEvent(int64_t& cursor, const NlogRing& ring, int64_t stop,
                                                  uint64_t& wordsRead, NlogEvent& event)
{
    uint32_t value = 0;
    core::Status result = readPreviousDword(value, cursor, ring, stop, wordsRead);
    if (!result.succeeded()) {
        return result;
    }
    // The cursor has already moved one below the header, so this recovers the header's position;
    // it is 0 when the cursor now holds -1.
    const int64_t headerPosition = cursor + 1;
    event.header = value;
    // A word that is not a header is skipped: the cursor has already moved past it, and the next
    // call starts one word lower.
    if (!isNlogHeader(value)) {
        return statuses::invalidNlogHeader();
    }

    result = readPreviousDword(value, cursor, ring, stop, wordsRead);
    if (!result.succeeded()) {
        return result;
    }
    event.firstWord = value;
    if (isNlogHeader(value)) {
        // That word starts the next event down.
        ++cursor;
        return statuses::invalidNlogHeader();
    }

    result = readPreviousDword(value, cursor, ring, stop, wordsRead);
    if (!result.succeeded()) {
        return result;
    }
    event.secondWord = value;

    // Only the low four bits give the count: a header ending in 0x23 takes 3 parameter words.
    const uint32_t parameterCount = event.header & 0xF;
    for (uint32_t i = 0; i < parameterCount; ++i) {
        result = readPreviousDword(value, cursor, ring, stop, wordsRead);
        if (!result.succeeded()) {
            return result;
        }
        event.parameters.push_back(value);
    }

    // An event is whole only when the next older word starts an event.
    uint32_t next = 0;
    // This peek neither moves the cursor nor counts as a read. A cursor of -1 peeks at the top of
    // the ring.
    if (!ringWord(ring, cursor, next) || !isNlogHeader(next)) {
        // The cursor rewinds to the word just below the header, so the words taken as this event's
        // body are tried again as headers.
        cursor = headerPosition - 1;
        return statuses::invalidNlogHeader();
    }
    return core::statuses::completedSuccessfully();
}

void NlogParserInterface::convertSpecificNlog(NlogEventList& events, const core::Payload& data, uint64_t offset)
{
    nlog::NlogBufferHeader buffer;
    if (!core::readRecord(data, offset, buffer) ||
        !core::byte_order::inRange(data, offset, nlog::nlogBufferBytes(buffer.ringSize))) {
        SXV_LOG_WARNING << "Nlog buffer at " << offset << " runs past the end of the nlog; not decoded.";
        return;
    }
    if (buffer.writeOffset > buffer.ringSize) {
        SXV_LOG_WARNING << "Nlog buffer at " << offset << " has write offset " << buffer.writeOffset
                        << " beyond its ring of " << buffer.ringSize << " words; not decoded.";
        return;
    }

    const std::string name = nlogName(buffer.name);
    const NlogRing ring{data, offset + nlog::NLOG_BUFFER_HEADER_SIZE, static_cast<int64_t>(buffer.ringSize)};
    // The newest word sits just below the write offset. Example: for a ring of 8 words with write
    // offset 3, positions 2, 1, 0, 7, 6, 5 and 4 are read, and the walk ends at 3. A write offset
    // of 0 starts the cursor at -1, which wraps to 7.
    int64_t cursor = static_cast<int64_t>(buffer.writeOffset) - 1;
    const int64_t stop = buffer.writeOffset;
    uint64_t wordsRead = 0;
    core::Status last;
    // Events that fail are dropped but the loop goes on. Only the end status, or having read
    // ringSize words, stops it.
    while (wordsRead < buffer.ringSize && last != statuses::endOfNlogBuffer()) {
        NlogEvent event;
        event.bufferName = name;
        event.bufferType = buffer.type;
        event.bufferWord4 = buffer.word4;
        last = decodeNlogEvent(cursor, ring, stop, wordsRead, event);
        if (last.succeeded()) {
            events.push_back(event);
        }
    }
}

void NlogParserInterface::convertImage(NlogEventList& events, const core::Payload& image)
{
    nlog::NlogImageHeader header;
    // An image too short for its header yields no events.
    if (!core::readRecord(image, 0, header)) {
        return;
    }
    uint64_t offset = nlog::NLOG_IMAGE_HEADER_SIZE;
    for (uint32_t i = 0; i < header.bufferCount; ++i) {
        nlog::NlogBufferHeader buffer;
        if (!core::readRecord(image, offset, buffer) ||
            !core::byte_order::inRange(image, offset, nlog::nlogBufferBytes(buffer.ringSize))) {
            SXV_LOG_WARNING << "Nlog buffer " << i << " of " << header.bufferCount
                            << " runs past the end of the image; the walk ends.";
            break;
        }
        convertSpecificNlog(events, image, offset);
        // Buffers lie back to back after the image header, each taking nlogBufferBytes of its ring
        // size.
        offset += nlog::nlogBufferBytes(buffer.ringSize);
    }
}

} // namespace nlog_parser
} // namespace features
} // namespace sxv
