/*
 * Reads the nlog of an NVMe drive. On construction, NVMeNlog reads the first 4096-byte block of
 * log page 0, takes the major version from its first two bytes and creates the matching reader,
 * handing that block on to it. It then forwards canRun and readNlog to that reader and takes the
 * reader's data. Version 2 treats the handed block as its container header, reads the remaining
 * words in one command and rebuilds the container around filtered sections. Versions 3 and 4
 * discard the handed block and read each section's header block and data from its own log page,
 * learning the section counts from the headers as they go.
 */
#include "features/nlog/NVMeNlog.h"

#include <algorithm>
#include <cstring>

#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Record.h"
#include "features/FeatureStatuses.h"
#include "features/nlog/NlogFormat.h"
#include "features/read_log/ReadLog.h"

namespace sxv {
namespace features {
namespace nlog {

namespace {

constexpr uint16_t MAJOR_VERSION_3 = 3;
constexpr uint16_t MAJOR_VERSION_4 = 4;

// Rounds a byte count up to whole 4096-byte blocks: 5000 gives (5000 + 4095) / 4096 * 4096 = 8192,
// and 0 stays 0.
uint64_t roundUpToBlock(uint64_t bytes)
{
    return (bytes + NLOG_SECTION_BLOCK_BYTES - 1) / NLOG_SECTION_BLOCK_BYTES * NLOG_SECTION_BLOCK_BYTES;
}

// Writes a 32-bit value at word index `word`, which is byte 4 * word, so word 2 is byte 8. The
// payload must already hold that word.
void putWord(core::Payload& data, uint32_t word, uint32_t value)
{
    core::byte_order::writeUInt32(value, data.data(), 4 * word);
}

} // namespace

// --- NVMeNlog ------------------------------------------------------------------

NVMeNlog::NVMeNlog(const std::shared_ptr<core::Device>& device) : NlogInterface(device), nlogInterface()
{
    // The probe runs at construction, so creating an NVMeNlog sends a read-log command.
    setNlogInterface();
}

NVMeNlog::~NVMeNlog() = default;

uint16_t NVMeNlog::getMajorVersion()
{
    SXV_LOG_SCOPE();
    read_log::NVMeReadLog reader(device);
    // Any failure before the data arrives gives version 0, which setNlogInterface maps to the
    // version 2 reader.
    if (!reader.canRun().succeeded()) {
        return 0;
    }
    reader.setLogPage(0);
    reader.setBytes(NLOG_SECTION_BLOCK_BYTES);
    SXV_LOG_INFO << "Reading Nlog header";
    if (!reader.sendCommand().succeeded()) {
        return 0;
    }
    const core::Payload block = reader.getLogData();
    // The block is kept so that the version 2 reader can use it as its container header without
    // reading it again.
    nlogData.append(block);
    uint16_t version = 0;
    core::byte_order::readLe16(block, 0, version);
    return version;
}

void NVMeNlog::setNlogInterface()
{
    SXV_LOG_SCOPE();
    const core::Status result = core::statuses::completedSuccessfully();
    nlogInterface.reset();
    const uint16_t version = getMajorVersion();
    // Versions 3 and 4 get their own readers; 0 (a failed probe) and every other value get the
    // version 2 reader.
    if (version == MAJOR_VERSION_3) {
        nlogInterface = std::make_unique<NVMeV3Nlog>(device);
    } else if (version == MAJOR_VERSION_4) {
        nlogInterface = std::make_unique<NVMeV4Nlog>(device);
    } else {
        nlogInterface = std::make_unique<NVMeV2Nlog>(device);
    }
    // The probe block moves to the version reader and this object's nlog is emptied, so it holds
    // data again only after readNlog.
    nlogInterface->setNlogData(nlogData);
    nlogData = core::Payload();
    // The status is success whatever the probe returned; a failed probe surfaces later, when the
    // version 2 reader finds no container.
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
}

core::Status NVMeNlog::canRun()
{
    SXV_LOG_SCOPE();
    return canRunThrough(nlogInterface.get());
}

core::Status NVMeNlog::readNlog()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded() && nlogInterface) {
        result = nlogInterface->readNlog();
        // Taken even when the version reader failed, so the sections a version 3 or 4 reader did
        // store are still kept.
        nlogData = nlogInterface->getNlogData();
    }
    setStatus(result);
    return result;
}

// --- NVMeV2Nlog ----------------------------------------------------------------

NVMeV2Nlog::NVMeV2Nlog(const std::shared_ptr<core::Device>& device) : NlogInterface(device) {}

NVMeV2Nlog::~NVMeV2Nlog() = default;

core::Status NVMeV2Nlog::canRun()
{
    read_log::NVMeReadLog reader(device);
    return reader.canRun();
}

core::Status NVMeV2Nlog::readNlog()
{
    SXV_LOG_SCOPE();
    read_log::NVMeReadLog reader(device);
    core::Status result = reader.canRun();
    if (!result.succeeded()) {
        return result;
    }
    reader.setLogPage(0);

    // Without a container header (the version probe failed) or with one of
    // another size there is nothing this reader can use.
    const core::Payload container = nlogData;
    NlogV2ContainerHeader header;
    if (!core::readRecord(container, 0, header) || container.size() < NLOG_V2_CONTAINER_BYTES ||
        header.headerSize != NLOG_V2_CONTAINER_WORDS) {
        SXV_LOG_ERROR << "Nlog header size did not match the expected size";
        return statuses::invalidNlogData();
    }
    // The container sizes the read: a total below its own header, one beyond
    // any nlog, or more sections than its table holds is no nlog.
    const uint64_t totalBytes = 4ull * header.totalSize;
    if (header.totalSize < NLOG_V2_CONTAINER_WORDS || totalBytes > NLOG_NVME_MAX_BYTES ||
        header.sectionCount > NLOG_V2_MAX_SECTIONS) {
        SXV_LOG_ERROR << "Nlog container is not valid: total size " << header.totalSize << " words, "
                      << header.sectionCount << " sections";
        return statuses::invalidNlogData();
    }

    // Reads what follows the container: a total of 1536 words is 6144 bytes, so 6144 - 4096 = 2048
    // bytes are read from dword 1024. The total being at least 1024 words keeps the subtraction
    // from going below zero, and the cap keeps the result within 32 bits.
    reader.setBytes(static_cast<uint32_t>(totalBytes - NLOG_V2_CONTAINER_BYTES));
    reader.setDWORDOffset(NLOG_V2_CONTAINER_WORDS);
    SXV_LOG_INFO << "Reading the rest of the Nlog data";
    result = reader.sendCommand();
    if (!result.succeeded()) {
        SXV_LOG_ERROR << "Nlog header size did not match the expected size";
        return statuses::invalidNlogData();
    }
    const core::Payload rest = reader.getLogData();

    // Every section must lie inside what was read.
    uint64_t starts[NLOG_V2_MAX_SECTIONS] = {};
    uint64_t lengths[NLOG_V2_MAX_SECTIONS] = {};
    for (uint32_t i = 0; i < header.sectionCount; ++i) {
        lengths[i] = 4ull * header.sectionSize[i];
        // Section offsets count from the start of the nlog, but `rest` starts after the container,
        // so 1024 words are taken off: an offset of 1280 words starts at byte 4 * 256 = 1024 of
        // `rest`. An offset that falls inside the container is refused.
        const bool afterContainer = header.sectionOffset[i] >= header.headerSize;
        starts[i] = afterContainer ? 4ull * (header.sectionOffset[i] - header.headerSize) : 0;
        if (!afterContainer || !core::byte_order::inRange(rest, starts[i], lengths[i])) {
            SXV_LOG_ERROR << "Nlog section " << i << " lies outside the nlog data";
            return statuses::invalidNlogData();
        }
    }

    SXV_LOG_INFO << "Storing the Nlog data";
    // The rebuilt nlog starts from a copy of the container block that the probe read; only its
    // total size and section table are rewritten, here and in the loop.
    core::Payload rewritten(container.data(), NLOG_V2_CONTAINER_BYTES);
    uint32_t totalWords = NLOG_V2_CONTAINER_WORDS;
    putWord(rewritten, offsetof(NlogV2ContainerHeader, totalSize) / 4, totalWords);
    for (uint32_t i = 0; i < header.sectionCount; ++i) {
        core::Payload section(rest.data() + starts[i], static_cast<uint32_t>(lengths[i]));
        // A section whose image header is not 52 bytes is kept as it came.
        filterNlog(section);
        // Filtered or not, a section's size is a multiple of 4, because the 52-byte header, each
        // 20 + 4 * N byte buffer and each 4 * words length all are.
        const uint32_t sectionWords = section.size() / 4;
        // Each section is placed right after the one before it, so the first sits at word 1024,
        // and any gap in the drive's layout is not kept. Its size entry is the filtered size.
        putWord(rewritten, offsetof(NlogV2ContainerHeader, sectionOffset) / 4 + i, rewritten.size() / 4);
        putWord(rewritten, offsetof(NlogV2ContainerHeader, sectionSize) / 4 + i, sectionWords);
        totalWords += sectionWords;
        putWord(rewritten, offsetof(NlogV2ContainerHeader, totalSize) / 4, totalWords);
        rewritten.append(section);
    }
    nlogData = rewritten;
    return core::statuses::completedSuccessfully();
}

// --- NVMeV3Nlog / NVMeV4Nlog ---------------------------------------------------

NVMeV3Nlog::NVMeV3Nlog(const std::shared_ptr<core::Device>& device)
    : NlogInterface(device), sectionGroups(1), sectionsPerGroup(1)
{
}

NVMeV3Nlog::~NVMeV3Nlog() = default;

uint32_t NVMeV3Nlog::headerSize() const
{
    return NLOG_V3_SECTION_HEADER_SIZE;
}

core::Payload NVMeV3Nlog::getHeader(const core::Payload& block)
{
    core::Payload header(headerSize());
    // Copies at most headerSize() bytes, fewer when the block is shorter; the returned header is
    // headerSize() bytes long either way.
    const uint32_t count = std::min(block.size(), headerSize());
    if (count != 0) {
        std::memcpy(header.data(), block.data(), count);
    }
    return header;
}

core::Status NVMeV3Nlog::canRun()
{
    read_log::NVMeReadLog reader(device);
    return reader.canRun();
}

bool NVMeV3Nlog::filterNlog(core::Payload& section)
{
    uint32_t type = 0;
    // A section too short to hold the type field is kept as it is.
    if (core::byte_order::readLe32(section, offsetof(NlogSectionHeader, sectionType), type) &&
        isDroppedBufferType(type)) {
        section = core::Payload();
    }
    return true;
}

core::Status NVMeV3Nlog::readNlog()
{
    SXV_LOG_SCOPE();
    read_log::NVMeReadLog reader(device);
    // Drops the probe block handed on by NVMeNlog; page 0 is read again here as the first section.
    nlogData = core::Payload();
    core::Status result = reader.canRun();
    // The group count persists between calls and each header overwrites it, so a later call
    // returns at once when the last header read gave no groups.
    if (!result.succeeded() || sectionGroups <= 0) {
        return result;
    }

    // The counts come from the drive: both are capped, and so is the number
    // of sections read in all.
    uint32_t sectionsTried = 0;
    // Both loop bounds are re-read on every pass. The counts start at 1, so the first pass reads
    // page 0, and the header found there sets how far the loops go; each later header overwrites
    // the counts again.
    for (int32_t i = 0; i < std::min(sectionGroups, NLOG_MAX_SECTION_GROUPS); ++i) {
        for (int32_t j = 0; sectionsPerGroup > 0 && j < std::min(sectionsPerGroup, NLOG_MAX_SECTIONS_PER_GROUP); ++j) {
            if (sectionsTried == NLOG_MAX_SECTIONS) {
                SXV_LOG_ERROR << "Nlog has more than " << NLOG_MAX_SECTIONS << " sections; the rest is not read.";
                return result;
            }
            ++sectionsTried;
            // The section number fills bits 5 to 12 and the group number bits 3 and 4: section 3
            // of group 1 is (3 << 5) | (1 << 3) = 104. Groups 4 apart map to the same page.
            reader.setLogPage(static_cast<uint32_t>(((j % 256) << 5) | ((i % 4) << 3)));
            reader.setDWORDOffset(0);
            reader.setBytes(NLOG_SECTION_BLOCK_BYTES);
            SXV_LOG_INFO << "Reading Nlog header";
            result = reader.sendCommand();
            // A failed section is skipped and the loop goes on. `result` keeps the failure only
            // until a later section succeeds, so the status returned is that of the last section
            // tried.
            if (!result.succeeded()) {
                continue;
            }
            const core::Payload block = reader.getLogData();
            NlogSectionHeader header;
            if (!core::readRecord(block, 0, header)) {
                SXV_LOG_ERROR << "Nlog section header is short";
                result = statuses::invalidNlogData();
                continue;
            }
            sectionGroups = static_cast<int32_t>(header.sectionGroups);
            sectionsPerGroup = static_cast<int32_t>(header.sectionsPerGroup);
            const uint32_t size = header.dataSize;

            // A section larger than the cap, or one that would take the nlog
            // past its cap, is not read.
            if (size > NLOG_MAX_SECTION_BYTES ||
                static_cast<uint64_t>(nlogData.size()) + headerSize() + size > NLOG_NVME_MAX_BYTES) {
                SXV_LOG_ERROR << "Nlog section size " << size << " is larger than an nlog can hold";
                result = statuses::invalidNlogData();
                continue;
            }
            reader.setBytes(static_cast<uint32_t>(roundUpToBlock(size)));
            // Section data starts at dword 1024, the first byte after the 4096-byte header block.
            reader.setDWORDOffset(NLOG_SECTION_DATA_DWORD_OFFSET);
            SXV_LOG_INFO << "Reading the Nlog data";
            result = reader.sendCommand();
            // The read is rounded up to whole blocks, so only the first `size` bytes are kept
            // below; a return shorter than `size` is refused.
            if (!result.succeeded() || reader.getLogData().size() < size) {
                SXV_LOG_ERROR << "Nlog header size did not match the expected size";
                result = statuses::invalidNlogData();
                continue;
            }

            SXV_LOG_INFO << "Storing the Nlog data";
            // A stored section is its kept header bytes followed by exactly `size` data bytes; a
            // section of a dropped type comes out empty and is left out.
            core::Payload section = getHeader(block);
            section.append(reader.getLogData().data(), size);
            filterNlog(section);
            if (section.size() != 0) {
                nlogData.append(section);
            }
        }
    }
    return result;
}

NVMeV4Nlog::NVMeV4Nlog(const std::shared_ptr<core::Device>& device) : NVMeV3Nlog(device) {}

NVMeV4Nlog::~NVMeV4Nlog() = default;

// Version 4 keeps 76 header bytes per section instead of 60; the inherited reading and copying
// pick this up through the virtual call.
uint32_t NVMeV4Nlog::headerSize() const
{
    return NLOG_V4_SECTION_HEADER_SIZE;
}

core::Payload NVMeV4Nlog::getHeader(const core::Payload& block)
{
    // Same copy as version 3; the longer length comes from the overridden headerSize().
    return NVMeV3Nlog::getHeader(block);
}

} // namespace nlog
} // namespace features
} // namespace sxv
