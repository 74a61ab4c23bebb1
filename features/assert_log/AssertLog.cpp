/*
 * Reads the firmware assert log of a drive in an assert state and keeps it as raw bytes. AssertLog
 * is the front: when it is built, it picks an ATA or an NVMe reader from the device's attributes
 * and forwards canRun and readAssertLog to it, then copies that reader's data and missing-core
 * list. The ATA reader reads one header sector, sizes the whole log from the header's length and
 * reads it again in full. The NVMe reader reads a 4096-byte header and then each core's log into
 * one zero-filled buffer at fixed places. getXml wraps whatever data is held.
 */
#include "features/assert_log/AssertLog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/ata/AtaCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/assert_log/AssertLogRecords.h"
#include "features/event_log/ATAEventLog.h"
#include "features/read_log/Properties.h"
#include "features/read_log/ReadLog.h"

namespace sxv {
namespace features {
namespace assert_log {

// --- AssertLogInterface -----------------------------------------------------------

AssertLogInterface::AssertLogInterface(const std::shared_ptr<core::Device>& device) : Feature(), device(device) {}

AssertLogInterface::~AssertLogInterface() = default;

std::unique_ptr<core::xml::XmlObject> AssertLogInterface::getXml()
{
    auto object = std::make_unique<core::xml::XmlObject>();
    // With no data the object has no name, key or property, so a caller gets an empty object
    // rather than an empty payload.
    if (assertLogData.size() != 0) {
        (*object)["name"] = "Assert Log";
        (*object)["key"] = "Assert Log";
        object->properties.push_back(core::XmlConverter::payloadToXml(assertLogData));
    }
    return object;
}

// --- AssertLog --------------------------------------------------------------------

AssertLog::AssertLog(const std::shared_ptr<core::Device>& device) : AssertLogInterface(device), assertLogInterface()
{
    // The reader is picked only here, from the attributes the device has now; call
    // setAssertLogInterface again to pick it afresh.
    setAssertLogInterface();
}

AssertLog::~AssertLog() = default;

void AssertLog::setAssertLogInterface()
{
    SXV_LOG_SCOPE();
    // Emptied first, so a drive flagged as neither protocol is left with no reader, and canRun
    // then reports commandSetNotSupported.
    assertLogInterface.reset();
    const core::AttributeList& attributes = device->getAttributes();
    // The ATA flag is tested first, so a device flagged as both protocols gets the ATA reader.
    if (attributes.getBool(core::properties::TavloGen3SATA())) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        assertLogInterface = std::make_unique<ATAAssertLog>(device);
    } else if (attributes.getBool(core::properties::TavloNVMe())) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        assertLogInterface = std::make_unique<NVMeAssertLog>(device);
    }
}

core::Status AssertLog::canRun()
{
    SXV_LOG_SCOPE();
    // This default is kept only when the error string names an assert but there is no reader.
    core::Status result = core::statuses::commandSetNotSupported();
    const std::string errorString = device->getAttributes().getString(core::properties::ErrorString());
    if (core::strings::contains(errorString, "ASSERT", true)) {
        if (assertLogInterface) {
            // The reader's own check decides once the drive is asserted; a drive that is not
            // asserted never reaches it.
            result = assertLogInterface->canRun();
        }
    } else {
        result = statuses::driveNotAsserted();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status AssertLog::readAssertLog()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // Cleared before anything is read, so a failed canRun does not leave the list from an earlier
    // read.
    missingCores.clear();
    if (result.succeeded() && assertLogInterface) {
        result = assertLogInterface->readAssertLog();
        // Taken even when the read failed, so the caller can tell which zero-filled cores the kept
        // data holds.
        missingCores = assertLogInterface->getMissingCores();
        // A reader that failed part-way keeps what it read (the NVMe cores
        // read before a failing one); that is handed on with the failure.
        if (result.succeeded() || assertLogInterface->getAssertLogData().size() != 0) {
            // When the reader failed and holds no bytes, this object keeps the data of its last
            // good read.
            assertLogData = assertLogInterface->getAssertLogData();
        }
    }
    setStatus(result);
    return result;
}

// --- ATAAssertLog -----------------------------------------------------------------

ATAAssertLog::ATAAssertLog(const std::shared_ptr<core::Device>& device) : AssertLogInterface(device) {}

ATAAssertLog::~ATAAssertLog() = default;

core::Status ATAAssertLog::canRun()
{
    SXV_LOG_SCOPE();
    // Only the shared read-log check is made; readAssertLog repeats it through its own reader.
    const core::Status result = read_log::canReadTavloGen3SATALog(device);
    setStatus(result);
    return result;
}

core::Status ATAAssertLog::readAssertLog()
{
    SXV_LOG_SCOPE();
    // A new reader on each call, so no settings are carried over from an earlier read.
    read_log::ATAReadLog reader(device);
    core::Status result = reader.canRun();
    if (!result.succeeded()) {
        return result;
    }
    // The assert log is read from the log address the event log feature picks for this device.
    reader.setLogAddress(event_log::ATAEventLog::getEventLogAddress(device));
    SXV_LOG_INFO << "Using log page "
                 << static_cast<uint32_t>(reader.getProperties().getUInt16(read_log::properties::LogAddress()));
    // This first pass reads one sector, only to get the header that gives the full length.
    reader.setSectorCount(1);
    SXV_LOG_INFO << "Reading Assert Log header";
    result = reader.sendCommand();
    if (!result.succeeded()) {
        return result;
    }

    // The 500-sector default stays when the header cannot be read as a record or its signature
    // does not match.
    uint64_t sectorCount = ATA_ASSERT_LOG_DEFAULT_SECTORS;
    ATAAssertLogHeader header{};
    if (core::readRecord(reader.getLogData(), 0, header) && header.signature == ATA_ASSERT_LOG_SIGNATURE) {
        uint64_t sectorSize = device->getAttributes().getUInt16(core::properties::SectorSize());
        // A device that reports a sector size of 0 is read as 512-byte sectors, so the division
        // below never divides by zero.
        if (sectorSize == 0) {
            sectorSize = 512;
        }
        // The length is rounded up to whole sectors: a length of 3000 bytes with 512-byte sectors
        // gives (3000 + 511) / 512 = 6 sectors.
        sectorCount = (static_cast<uint64_t>(header.length) + sectorSize - 1) / sectorSize;
    }
    // One log address holds 65,536 pages; a longer log is damaged data.
    if (sectorCount > read_log::ATA_LOG_PAGE_LIMIT) {
        SXV_LOG_ERROR << "Assert log length of " << header.length << " bytes is longer than the log";
        return statuses::invalidAssertLogData();
    }

    // The check above keeps the count within the page limit, so the narrowing cast keeps its
    // value.
    reader.setSectorCount(static_cast<uint32_t>(sectorCount));
    // The full read is split into transfers of at most 128 sectors each.
    reader.setSectorsPerTransfer(ATA_ASSERT_LOG_SECTORS_PER_TRANSFER);
    SXV_LOG_INFO << "Reading the full Assert Log";
    result = reader.sendCommand();
    if (result.succeeded()) {
        SXV_LOG_INFO << "Storing the Assert Log data";
        // Stored only on success; a failed full read leaves this reader's earlier data in place.
        assertLogData = reader.getLogData();
    }
    return result;
}

// --- NVMeAssertLog ----------------------------------------------------------------

NVMeAssertLog::NVMeAssertLog(const std::shared_ptr<core::Device>& device) : AssertLogInterface(device) {}

NVMeAssertLog::~NVMeAssertLog() = default;

core::Status NVMeAssertLog::canRun()
{
    // A reader made only for the check: nothing is read from the drive here.
    read_log::NVMeReadLog reader(device);
    return reader.canRun();
}

core::Status NVMeAssertLog::readAssertLog()
{
    SXV_LOG_SCOPE();
    // Cleared first, so an early return does not keep a list of missing cores from an earlier
    // call.
    missingCores.clear();
    read_log::NVMeReadLog reader(device);
    core::Status result = reader.canRun();
    if (!result.succeeded()) {
        return result;
    }
    reader.setLogPage(NVME_ASSERT_LOG_PAGE);
    // 4096 bytes are read, although the header size that the check below expects is 1024.
    reader.setBytes(NVME_ASSERT_LOG_HEADER_BYTES);
    SXV_LOG_INFO << "Reading Assert log header";
    result = reader.sendCommand();
    if (!result.succeeded()) {
        return result;
    }
    const core::Payload header(reader.getLogData().data(), reader.getLogData().size());
    // Emptied before any check, so each early failure below returns with no data; AssertLog then
    // keeps what it had before.
    assertLogData = core::Payload();

    NVMeAssertLogHeader fields{};
    if (!core::readRecord(header, 0, fields) || fields.headerSize != NVME_ASSERT_LOG_HEADER_SIZE) {
        SXV_LOG_ERROR << "Assert log header size did not match the expected size";
        return statuses::invalidAssertLogData();
    }
    if (fields.coreEntryCount == 0) {
        // A log with no cores succeeds with empty data, because nothing past the header is stored.
        return result;
    }

    // Every entry must lie wholly inside the header that was read, and the
    // cores together must stay within what any drive log may hold, before a
    // single core is read.
    if (fields.coreEntryCount > NVME_ASSERT_LOG_MAX_CORES) {
        SXV_LOG_ERROR << fields.coreEntryCount << " core entries do not fit the assert log header";
        return statuses::invalidAssertLogData();
    }
    // The entries are read once here and used again for the reads below, so both loops see the
    // same lengths.
    std::vector<NVMeAssertCoreEntry> entries(fields.coreEntryCount);
    uint64_t total = header.size();
    for (uint32_t index = 0; index < fields.coreEntryCount; ++index) {
        // Entries are 12 bytes apiece from byte 16: entry 2 starts at 16 + 2 × 12 = 40.
        const uint64_t at = NVME_ASSERT_LOG_FIRST_ENTRY + static_cast<uint64_t>(index) * sizeof(NVMeAssertCoreEntry);
        if (!core::readRecord(header, at, entries[index])) {
            SXV_LOG_ERROR << "Core entry " << index << " lies outside the assert log header";
            return statuses::invalidAssertLogData();
        }
        // Summed in 64 bits, so even 340 entries of the largest length cannot wrap the total.
        total += static_cast<uint64_t>(entries[index].lengthDwords) * 4;
    }
    // Checked before any buffer is made or core read, so a damaged header costs no device reads.
    if (total > read_log::MAX_DRIVE_LOG_BYTES) {
        SXV_LOG_ERROR << "Assert log of " << total << " bytes is longer than any drive log";
        return statuses::invalidAssertLogData();
    }

    // The saved log is the header, then each core's log at the length the header gives it,
    // in core order: a reader finds every core by the lengths before it. A core that cannot
    // be read keeps its place as zeros, so that the cores after it stay where they belong.
    assertLogData = header;
    // The header is followed by one zero-filled block as long as all the cores together.
    assertLogData.append(core::Payload(static_cast<uint32_t>(total - header.size())));
    uint64_t place = header.size();
    // Holds the first failing core's status; the later successful reads do not replace it.
    core::Status firstFailure = core::statuses::completedSuccessfully();
    for (uint32_t index = 0; index < fields.coreEntryCount; ++index) {
        const uint64_t bytes = static_cast<uint64_t>(entries[index].lengthDwords) * 4;
        reader.setBytes(static_cast<uint32_t>(bytes));
        // The entry's offset is handed to the reader in double words, just as the header gives it.
        reader.setDWORDOffset(entries[index].offsetDwords);
        SXV_LOG_INFO << "Reading assert log for core " << index;
        result = reader.sendCommand();
        if (result.succeeded()) {
            SXV_LOG_INFO << "Storing the Assert log data";
            const core::Payload& coreLog = reader.getLogData();
            // A short answer fills only its part of the slot and leaves the rest as zeros. A long
            // answer is cut at the slot's length, so it cannot spill into the next core.
            const uint64_t read = std::min<uint64_t>(bytes, coreLog.size());
            if (read != 0) {
                std::memcpy(assertLogData.data() + place, coreLog.data(), static_cast<std::size_t>(read));
            }
        } else {
            SXV_LOG_ERROR << "Core " << index << " could not be read: its " << bytes << " bytes are saved as zeros";
            missingCores.push_back(index);
            if (firstFailure.succeeded())
                firstFailure = result;
        }
        // The place moves on whether or not the read worked. For example, with cores of 256 and
        // 128 double words after a 4096-byte header, core 0 sits at 4096 and core 1 at 5120.
        place += bytes;
    }
    // The last core's own status is not returned; a failure earlier in the order wins.
    return firstFailure;
}

} // namespace assert_log
} // namespace features
} // namespace sxv
