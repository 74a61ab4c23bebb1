/*
 * Reads an NVMe drive's event log as raw bytes by one of two routes. One is the maker's vendor log
 * page 1, read as a 4096-byte header and then the rest from dword offset 1024. The other is an SMI
 * controller's vendor reads: a header, then one read per event. Both routes take sizes from the
 * header the drive returns, check them against the largest drive log before reading further, and
 * append each piece to eventLogData in order. readEventLog lets the shared family dispatch pick
 * the route, TavloNVMe before SMI.
 */
#include "features/event_log/NVMeEventLog.h"

#include "commands/nvme/NvmeCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "features/FeatureStatuses.h"
#include "features/event_log/EventLogRecords.h"
#include "features/read_log/ReadLog.h"

namespace sxv {
namespace features {
namespace event_log {

NVMeEventLog::NVMeEventLog(const std::shared_ptr<core::Device>& device) : EventLogInterface(device) {}

NVMeEventLog::~NVMeEventLog() = default;

core::Status NVMeEventLog::canRun()
{
    // Needs the NVMe command set and one of the two family markers. It sets no status itself; the
    // dispatch records the result.
    if (!device->supportsCommandSet(commands::nvme::commandSetName)) {
        return core::statuses::commandSetNotSupported();
    }
    const core::AttributeList& attributes = device->getAttributes();
    if (attributes.getBool(core::properties::TavloNVMe()) || attributes.getBool(core::properties::SMI())) {
        return core::statuses::completedSuccessfully();
    }
    return statuses::driveNotSupported();
}

core::Status NVMeEventLog::readEventLog()
{
    SXV_LOG_SCOPE();
    return readForFamily({{core::properties::TavloNVMe(), [this] { return readTavloEventLog(); }},
                          {core::properties::SMI(), [this] { return readSMIEventLog(); }}});
}

core::Status NVMeEventLog::readTavloEventLog()
{
    SXV_LOG_SCOPE();
    read_log::NVMeReadLog reader(device);
    reader.setLogPage(NVME_EVENT_LOG_PAGE);
    reader.setBytes(NVME_EVENT_LOG_HEADER_BYTES);
    SXV_LOG_INFO << "Reading Event Log header";
    core::Status result = reader.sendCommand();
    if (!result.succeeded()) {
        return result;
    }

    NVMeEventLogHeader header{};
    const core::Payload& headerBytes = reader.getLogData();
    // The header must parse and declare 1024 dwords. Otherwise the layout is unknown and nothing
    // is stored.
    if (!core::readRecord(headerBytes, 0, header) || header.headerSizeDwords != NVME_EVENT_LOG_HEADER_DWORDS) {
        SXV_LOG_ERROR << "Event log header size did not match the expected size";
        return statuses::invalidEventLogData();
    }
    // The log size counts the header: a smaller one would make the rest's
    // length wrap, a huge one would have the kit read without bound.
    if (header.logSizeDwords < header.headerSizeDwords ||
        static_cast<uint64_t>(header.logSizeDwords) * 4 > read_log::MAX_DRIVE_LOG_BYTES) {
        SXV_LOG_ERROR << "Event log size of " << header.logSizeDwords << " dwords is not a valid size";
        return statuses::invalidEventLogData();
    }

    // The header is stored first so the rest is appended after it, in the drive's own order.
    eventLogData = core::Payload(headerBytes.data(), headerBytes.size());

    // For example, logSizeDwords 5120 leaves (5120 - 1024) x 4 = 16,384 bytes to read after the
    // header. The 64-bit arithmetic keeps the multiply from wrapping.
    const uint64_t restBytes = (static_cast<uint64_t>(header.logSizeDwords) - header.headerSizeDwords) * 4;
    reader.setBytes(static_cast<uint32_t>(restBytes));
    reader.setDWORDOffset(NVME_EVENT_LOG_HEADER_DWORDS);
    SXV_LOG_INFO << "Reading the rest of the Event Log data";
    result = reader.sendCommand();
    if (result.succeeded()) {
        SXV_LOG_INFO << "Storing the Event Log data";
        // If the second read fails, eventLogData holds only the header.
        eventLogData.append(reader.getLogData());
    }
    return result;
}

core::Status NVMeEventLog::readSMIEventLog()
{
    // Header read: 2048 dwords into an 8192-byte buffer.
    commands::nvme::VUReadCommand headerCommand;
    headerCommand.setSubCommand(SMI_NVME_EVENT_HEADER_SUBCOMMAND);
    headerCommand.setNumberOfDwords(SMI_NVME_EVENT_HEADER_DWORDS);
    core::CommandResult headerResult = device->sendCommand(headerCommand, core::Payload(SMI_NVME_EVENT_HEADER_BYTES));
    core::Status result = headerResult.getStatus();
    if (!result.succeeded()) {
        return result;
    }
    const core::Payload header = headerResult.getOutputPayload();
    SMINVMeEventLogHeader fields{};
    if (header.data() == nullptr || header.size() != SMI_NVME_EVENT_HEADER_BYTES ||
        !core::readRecord(header, 0, fields)) {
        return statuses::failedToRetrieveData();
    }

    // An event is units x 128 dwords plus one extra dword when units is not a multiple of 4. Units
    // 3 gives 385 dwords; units 4 gives 512.
    const uint32_t units = fields.eventTransferUnits;
    const uint32_t eventDwords = units * 128 + (units % 4 != 0 ? 1 : 0);
    // The count is big-endian across two bytes, so 0x01 and 0x2C give 300.
    const uint32_t eventCount = (static_cast<uint32_t>(fields.eventCountHigh) << 8) | fields.eventCountLow;
    // Count and size come from the drive; together they must stay within
    // what any drive log may hold.
    const uint64_t total = SMI_NVME_EVENT_HEADER_BYTES + static_cast<uint64_t>(eventCount) * eventDwords * 4;
    // With 300 events of 385 dwords, the total is 8192 + 300 x 1540 = 470,192 bytes.
    if (total > read_log::MAX_DRIVE_LOG_BYTES) {
        SXV_LOG_ERROR << eventCount << " events of " << eventDwords << " dwords are more than an event log holds";
        return statuses::invalidEventLogData();
    }

    // Appended, not assigned. Through readEventLog the data was cleared just before, but a direct
    // call adds to whatever is already there.
    eventLogData.append(header);
    commands::nvme::VUReadCommand eventCommand;
    eventCommand.setSubCommand(SMI_NVME_EVENT_SUBCOMMAND);
    eventCommand.setNumberOfDwords(eventDwords);
    for (uint32_t event = 0; event < eventCount; ++event) {
        // The event index goes in dword 13 of the vendor read. A failure stops the loop and keeps
        // the events read so far.
        eventCommand.setDword13(event);
        core::CommandResult eventResult = device->sendCommand(eventCommand, core::Payload(eventDwords * 4));
        result = eventResult.getStatus();
        if (!result.succeeded()) {
            SXV_LOG_INFO << "Reading event log failed. Event number: " << event;
            return result;
        }
        eventLogData.append(eventResult.getOutputPayload());
    }
    return result;
}

} // namespace event_log
} // namespace features
} // namespace sxv
