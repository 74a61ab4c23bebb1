/*
 * Gives the kit a size-checked memory copy and its byte-order helpers: ATA text swapping, byte
 * reversal, 32- and 64-bit swaps, a masked checksum and little-endian access at a byte offset.
 * Every little-endian read and write, checked or not, goes through the two private helpers
 * readLittleEndian and writeLittleEndian. The checked Payload readers first ask inRange whether
 * the value fits and only then read, so a failed check leaves the output untouched.
 */
#include "core/Memory.h"

#include <cstring>

#include "core/Logging.h"

namespace sxv {
namespace core {

int memCopy(void* destination, uint32_t destinationSize, const void* source, uint32_t sourceSize)
{
    if (sourceSize > destinationSize) {
        // Logged before the null test: an oversized request is a caller's bug
        // worth seeing even when it fails for another reason as well.
        SXV_LOG_ERROR << "Invalid call to memCopy: source size (" << sourceSize
                      << ") is greater than destination size (" << destinationSize << ")";
    }
    if (destination == nullptr || source == nullptr) {
        return MEMCOPY_NULL_POINTER;
    }
    if (sourceSize > destinationSize) {
        return MEMCOPY_SOURCE_TOO_LARGE;
    }
    if (sourceSize > 0) {
        // memmove rather than memcpy, so overlapping source and destination ranges are still
        // copied correctly.
        std::memmove(destination, source, sourceSize);
    }
    return MEMCOPY_SUCCESS;
}

namespace byte_order {

namespace {

uint8_t blankIfUnprintable(uint8_t byte)
{
    return (byte < 33 || byte > 122) ? 32 : byte;
}

uint64_t readLittleEndian(const uint8_t* bytes, unsigned width)
{
    uint64_t value = 0;
    // Walks from the highest byte down, so byte 0 ends up lowest: bytes {0x34, 0x12} with width 2
    // give 0x1234.
    for (unsigned i = width; i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return value;
}

void writeLittleEndian(uint64_t value, uint8_t* bytes, unsigned width)
{
    for (unsigned i = 0; i < width; ++i) {
        // Byte i takes bits 8*i to 8*i+7 of the value, and the cast drops the rest: 0x1234 with
        // width 2 gives {0x34, 0x12}.
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

void swapAtaString(uint8_t* buffer, uint32_t length)
{
    if (buffer == nullptr) {
        return;
    }
    uint32_t i = 0;
    // Written as i + 1 < length rather than i < length - 1, because with a length of 0 the
    // unsigned subtraction would wrap.
    for (; i + 1 < length; i += 2) {
        uint8_t first = buffer[i];
        buffer[i] = blankIfUnprintable(buffer[i + 1]);
        buffer[i + 1] = blankIfUnprintable(first);
    }
    if (i < length) {
        // Odd length: the partner of the last byte lies outside the range we
        // were given, so it is not swapped in.
        buffer[i] = blankIfUnprintable(buffer[i]);
    }
}

void reverse(uint8_t* buffer, uint64_t length)
{
    if (buffer == nullptr || length < 2) {
        return;
    }
    // length is at least 2 here, so length - 1 cannot wrap; with an odd length the middle byte
    // stays where it is.
    for (uint64_t low = 0, high = length - 1; low < high; ++low, --high) {
        uint8_t byte = buffer[low];
        buffer[low] = buffer[high];
        buffer[high] = byte;
    }
}

uint64_t swap64(uint64_t value)
{
    uint64_t result = 0;
    for (int i = 0; i < 8; ++i) {
        // The lowest byte is shifted in first and ends up highest: 0x0102030405060708 becomes
        // 0x0807060504030201.
        result = (result << 8) | ((value >> (8 * i)) & 0xFF);
    }
    return result;
}

uint32_t swap32(uint32_t value)
{
    return ((value & 0x000000FFu) << 24) | ((value & 0x0000FF00u) << 8) | ((value & 0x00FF0000u) >> 8) |
           ((value & 0xFF000000u) >> 24);
}

bool computeChecksum(const uint8_t* data, int32_t length, uint32_t mask, uint32_t& result)
{
    if (data == nullptr) {
        return false;
    }
    uint32_t sum = 0;
    for (int32_t i = 0; i < length; ++i) {
        sum += data[i];
    }
    // Unsigned wraparound makes the masked sum plus result zero when mask is 2^k-1: with mask 0xFF
    // and sum 0x1F3, the result is 0x0D, and 0x1F3 + 0x0D = 0x200.
    result = mask & (mask + 1 - sum);
    return true;
}

uint16_t readUInt16(const uint8_t* buffer, uint32_t offset)
{
    return static_cast<uint16_t>(readLittleEndian(buffer + offset, 2));
}

uint32_t readUInt32(const uint8_t* buffer, uint32_t offset)
{
    return static_cast<uint32_t>(readLittleEndian(buffer + offset, 4));
}

uint32_t readUInt32(const char* buffer, uint32_t offset)
{
    return readUInt32(reinterpret_cast<const uint8_t*>(buffer), offset);
}

uint64_t readUInt64(const uint8_t* buffer, uint32_t offset)
{
    return readLittleEndian(buffer + offset, 8);
}

void writeUInt16(uint16_t value, uint8_t* buffer, uint32_t offset)
{
    writeLittleEndian(value, buffer + offset, 2);
}

void writeUInt32(uint32_t value, uint8_t* buffer, uint32_t offset)
{
    writeLittleEndian(value, buffer + offset, 4);
}

void writeUInt64(uint64_t value, uint8_t* buffer, uint32_t offset)
{
    writeLittleEndian(value, buffer + offset, 8);
}

bool inRange(const Payload& payload, uint64_t offset, uint64_t length)
{
    uint64_t size = payload.size();
    // size - offset is only computed once offset <= size is known, so it cannot wrap; offset +
    // length could overflow for huge 64-bit values.
    return offset <= size && length <= size - offset;
}

namespace {

template <typename T>
bool readChecked(const Payload& payload, uint64_t offset, T& out)
{
    if (!inRange(payload, offset, sizeof(T))) {
        return false;
    }
    // inRange has shown that offset is at most the 32-bit payload size, so narrowing it to
    // uint32_t keeps its value.
    out = static_cast<T>(readLittleEndian(payload.data() + static_cast<uint32_t>(offset), sizeof(T)));
    return true;
}

} // namespace

bool readLe8(const Payload& payload, uint64_t offset, uint8_t& out)
{
    return readChecked(payload, offset, out);
}

bool readLe16(const Payload& payload, uint64_t offset, uint16_t& out)
{
    return readChecked(payload, offset, out);
}

bool readLe32(const Payload& payload, uint64_t offset, uint32_t& out)
{
    return readChecked(payload, offset, out);
}

bool readLe64(const Payload& payload, uint64_t offset, uint64_t& out)
{
    return readChecked(payload, offset, out);
}

} // namespace byte_order
} // namespace core
} // namespace sxv
