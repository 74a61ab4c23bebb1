/*
 * Holds the protocol and version parsers behind NlogParser. ATANlogParser decodes the fetched nlog
 * as one image. NVMeNlogParser fetches the nlog, reads its first 16-bit word as a major version,
 * and hands the nlog to a V3, V4 or V2 parser, which it then asks to convert. The V2 parser treats
 * the nlog as a container of sections, each of them an image. The V3 parser walks sections of
 * header plus data, and V4 differs from V3 only in the header size.
 */
#include "features/nlog_parser/NlogParsers.h"

#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "features/FeatureStatuses.h"
#include "features/nlog/ATANlog.h"
#include "features/nlog/NVMeNlog.h"
#include "features/nlog/NlogFormat.h"

namespace sxv {
namespace features {
namespace nlog_parser {

namespace {

// These are tested against the nlog's first 16-bit word; any other value goes to the V2 parser.
constexpr uint16_t MAJOR_VERSION_3 = 3;
constexpr uint16_t MAJOR_VERSION_4 = 4;

// The version parsers run wherever the NVMe nlog front can; kept as the
// parser's status.
core::Status canRunNVMeNlog(Feature& parser, const std::shared_ptr<core::Device>& device)
{
    // The version parsers have no check of their own and report what the NVMe nlog reader reports.
    nlog::NVMeNlog reader(device);
    const core::Status result = reader.canRun();
    parser.setStatus(result);
    return result;
}

// The parser's checks, then "failed to retrieve data" without an nlog to decode.
core::Status readyToDecode(NlogParserInterface& parser)
{
    const core::Status result = parser.canRun();
    if (!result.succeeded()) {
        return result;
    }
    // An empty nlog ends the conversion before any record is read.
    if (parser.getNlogData().size() == 0) {
        return statuses::failedToRetrieveData();
    }
    return result;
}

} // namespace

// --- ATANlogParser -------------------------------------------------------------

ATANlogParser::ATANlogParser(const std::shared_ptr<core::Device>& device) : NlogParserInterface(device) {}

ATANlogParser::~ATANlogParser() = default;

core::Status ATANlogParser::canRun()
{
    SXV_LOG_SCOPE();
    nlog::ATANlog reader(device);
    core::Status result = reader.canRun();
    // The reader's check comes first. Only when it passes does a missing attribute turn the result
    // into drive not supported.
    if (result.succeeded() && !device->getAttributes().getBool(core::properties::TavloGen3SATA())) {
        result = statuses::driveNotSupported();
    }
    setStatus(result);
    return result;
}

core::Status ATANlogParser::convert(NlogEventList& events)
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (!result.succeeded()) {
        return result;
    }
    // A read that succeeded but returned no bytes also counts as a failed retrieval.
    if (!retrieveNlogData().succeeded() || nlogData.size() == 0) {
        return statuses::failedToRetrieveData();
    }
    // Problems inside the image end or skip buffers but never change the success returned.
    convertImage(events, nlogData);
    return core::statuses::completedSuccessfully();
}

// --- NVMeNlogParser ------------------------------------------------------------

NVMeNlogParser::NVMeNlogParser(const std::shared_ptr<core::Device>& device)
    : NlogParserInterface(device), nlogParserInterface()
{
}

NVMeNlogParser::~NVMeNlogParser() = default;

core::Status NVMeNlogParser::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // Only the attribute is checked here; the reader's checks run later, in the version parser's
    // canRun.
    if (!device->getAttributes().getBool(core::properties::TavloNVMe())) {
        result = statuses::driveNotSupported();
    }
    setStatus(result);
    return result;
}

core::Status NVMeNlogParser::setNlogParserInterface()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // Reset first, so a failure leaves no version parser behind.
    nlogParserInterface.reset();
    uint16_t version = 0;
    if (!core::byte_order::readLe16(nlogData, 0, version)) {
        result = statuses::failedToRetrieveData();
    } else {
        if (version == MAJOR_VERSION_3) {
            nlogParserInterface = std::make_unique<NVMeV3NlogParser>(device);
        } else if (version == MAJOR_VERSION_4) {
            nlogParserInterface = std::make_unique<NVMeV4NlogParser>(device);
        } else {
            nlogParserInterface = std::make_unique<NVMeV2NlogParser>(device);
        }
        // The version parser decodes this nlog instead of reading its own.
        nlogParserInterface->setNlogData(nlogData);
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status NVMeNlogParser::convert(NlogEventList& events)
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // Each step runs only when every step before it succeeded, and the first failure is returned.
    // The version parser's convert is therefore reached only when one has been set.
    if (result.succeeded()) {
        result = retrieveNlogData();
    }
    if (result.succeeded()) {
        result = setNlogParserInterface();
    }
    if (result.succeeded()) {
        result = nlogParserInterface->convert(events);
    }
    return result;
}

// --- NVMeV2NlogParser ----------------------------------------------------------

NVMeV2NlogParser::NVMeV2NlogParser(const std::shared_ptr<core::Device>& device) : NlogParserInterface(device) {}

NVMeV2NlogParser::~NVMeV2NlogParser() = default;

core::Status NVMeV2NlogParser::canRun()
{
    SXV_LOG_SCOPE();
    return canRunNVMeNlog(*this, device);
}

core::Status NVMeV2NlogParser::convert(NlogEventList& events)
{
    SXV_LOG_SCOPE();
    const core::Status result = readyToDecode(*this);
    if (!result.succeeded()) {
        return result;
    }
    nlog::NlogV2ContainerHeader container;
    // A container header that cannot be read yields no events but still returns success.
    if (!core::readRecord(nlogData, 0, container)) {
        return core::statuses::completedSuccessfully();
    }
    // The cap keeps sectionOffset and sectionSize from being indexed past NLOG_V2_MAX_SECTIONS
    // entries.
    const uint32_t sections = std::min(container.sectionCount, nlog::NLOG_V2_MAX_SECTIONS);
    for (uint32_t i = 0; i < sections; ++i) {
        // Offsets and sizes are given in words, and 4ull keeps the byte values in 64 bits.
        // Example: an offset of 16 and a size of 256 give bytes 64 to 1087.
        const uint64_t start = 4ull * container.sectionOffset[i];
        const uint64_t length = 4ull * container.sectionSize[i];
        if (!core::byte_order::inRange(nlogData, start, length)) {
            SXV_LOG_WARNING << "Nlog section " << i << " lies outside the nlog; not decoded.";
            continue;
        }
        // Each section is decoded as an image of its own, with an image header at its byte 0.
        const core::Payload image(nlogData.data() + start, static_cast<uint32_t>(length));
        convertImage(events, image);
    }
    return core::statuses::completedSuccessfully();
}

// --- NVMeV3NlogParser / NVMeV4NlogParser ---------------------------------------

NVMeV3NlogParser::NVMeV3NlogParser(const std::shared_ptr<core::Device>& device) : NlogParserInterface(device) {}

NVMeV3NlogParser::~NVMeV3NlogParser() = default;

int NVMeV3NlogParser::getHeaderSize()
{
    return nlog::NLOG_V3_SECTION_HEADER_SIZE;
}

core::Status NVMeV3NlogParser::canRun()
{
    SXV_LOG_SCOPE();
    return canRunNVMeNlog(*this, device);
}

core::Status NVMeV3NlogParser::convert(NlogEventList& events)
{
    SXV_LOG_SCOPE();
    const core::Status result = readyToDecode(*this);
    if (!result.succeeded()) {
        return result;
    }
    // V3 and V4 differ only in this size, obtained through the virtual getHeaderSize.
    const uint64_t headerSize = static_cast<uint64_t>(getHeaderSize());
    uint64_t offset = 0;
    while (offset < nlogData.size()) {
        nlog::NlogSectionHeader header;
        if (!core::readRecord(nlogData, offset, header) || !core::byte_order::inRange(nlogData, offset, headerSize)) {
            SXV_LOG_WARNING << "Nlog section header at " << offset << " is cut short; the walk ends.";
            break;
        }
        convertSpecificNlog(events, nlogData, offset);
        // Sections lie back to back, a header of headerSize bytes followed by dataSize bytes. A
        // dataSize of 0 still moves the offset by the header size.
        offset += headerSize + header.dataSize;
    }
    return core::statuses::completedSuccessfully();
}

void NVMeV3NlogParser::convertSpecificNlog(NlogEventList& events, const core::Payload& data, uint64_t offset)
{
    SXV_LOG_SCOPE();
    nlog::NlogSectionHeader header;
    const uint64_t headerSize = static_cast<uint64_t>(getHeaderSize());
    if (!core::readRecord(data, offset, header)) {
        return;
    }
    // Trailing bytes of a dataSize that is not a multiple of 4 are ignored; 10 bytes give 2 words.
    const uint64_t words = header.dataSize / 4;
    if (!core::byte_order::inRange(data, offset + headerSize, 4 * words)) {
        SXV_LOG_WARNING << "Nlog section at " << offset << " runs past the end of the nlog; not decoded.";
        return;
    }

    std::string name;
    // The name is built from the byte at FOURTH_BYTE_DWORD down to byte 0 of the sectionName
    // field, which reverses its stored byte order.
    for (int i = FOURTH_BYTE_DWORD; i >= 0; --i) {
        name +=
            static_cast<char>(data[static_cast<uint32_t>(offset + offsetof(nlog::NlogSectionHeader, sectionName) + i)]);
    }
    // The ring covers only the data area after the section header.
    const NlogRing ring{data, offset + headerSize, static_cast<int64_t>(words)};
    // The data area is no ring: the walk runs from its last word down and
    // stops at word 0, which it never reads.
    int64_t cursor = static_cast<int64_t>(words) - 1;
    const int64_t stop = 0;
    uint64_t wordsRead = 0;
    core::Status last;
    // Bounded as in the base walk: each decode either reads at least one word or returns the end
    // status.
    while (wordsRead < words && last != statuses::endOfNlogBuffer()) {
        NlogEvent event;
        event.bufferName = name;
        event.bufferType = header.sectionType;
        last = decodeNlogEvent(cursor, ring, stop, wordsRead, event);
        if (last.succeeded() && event.header != 0) {
            events.push_back(event);
        }
    }
}

NVMeV4NlogParser::NVMeV4NlogParser(const std::shared_ptr<core::Device>& device) : NVMeV3NlogParser(device) {}

NVMeV4NlogParser::~NVMeV4NlogParser() = default;

// Only the header size differs from V3; the walk itself is inherited.
int NVMeV4NlogParser::getHeaderSize()
{
    return nlog::NLOG_V4_SECTION_HEADER_SIZE;
}

} // namespace nlog_parser
} // namespace features
} // namespace sxv
