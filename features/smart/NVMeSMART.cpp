/*
 * Reads the vendor SMART log and, when the include option is set, the standard SMART / Health
 * Information log, then turns both into SMARTAttribute records. readSmart installs empty buffers,
 * checks canRun and fills smartData and healthLog. getSmartAttributes decodes only those buffers,
 * so it reflects the latest readSmart and nothing older. The vendor entries come first;
 * appendHealthRecords then adds the health records, most of them driven by a table of counter rows
 * that is checked at compile time against the size of NvmeSmartLog. resetTimedWorkloadAttributes
 * sends one vendor Set Features command, and getRawData hands out the health log buffer.
 */
#include "features/smart/NVMeSMART.h"

#include <cstddef>

#include "commands/nvme/NvmeCommands.h"
#include "commands/nvme/NvmeRecords.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/nvme_get_log/NVMeGetLog.h"
#include "features/nvme_get_log/NVMeGetLogDecoders.h"
#include "features/smart/Properties.h"

namespace sxv {
namespace features {
namespace smart {

namespace {

namespace sp = ::sxv::features::smart::properties;
using commands::nvme::NvmeSmartLog;
using commands::nvme::TavloNvmeSmartEntry;
using nvme_get_log::KELVIN_TO_CELCIUS_CONSTANT;

// The vendor feature that restarts the timed workload counters.
constexpr uint8_t RESET_TIMED_WORKLOAD_FEATURE = 0xD5;

// Vendor attributes whose raw value counts units of 32 MiB.
constexpr unsigned BYTES_COUNTER_SHIFT = 25;

using PropertyFunction = core::Attribute (*)();

// One record of the SMART / Health Information group whose raw value is a
// plain little-endian field of NvmeSmartLog: the whole field, or the low eight
// bytes of a 128-bit counter. The id is the field's offset.
struct HealthCounterRow {
    // Text put in the ID column; it equals the field's byte offset, e.g. "32" for data_units_read.
    const char* id;
    // Supplies the display name used as the record's Description.
    PropertyFunction property;
    // Byte offset into NvmeSmartLog; with width, the bytes that readLe turns into the Raw value.
    uint32_t offset;
    uint32_t width;
    // Rows marked true are skipped unless the device reports NVMe 1.2 or later.
    bool needsNVMe12;
};

// Each macro expands to two initializers, offset then width. SXV_LOW64 fixes the width at 8, so
// only the low 64 bits of a 128-bit counter reach the Raw column.
#define SXV_WHOLE(member) static_cast<uint32_t>(offsetof(NvmeSmartLog, member)), sizeof(NvmeSmartLog::member)
#define SXV_LOW64(member) static_cast<uint32_t>(offsetof(NvmeSmartLog, member)), sizeof(uint64_t)

// Row order is the order of the records that follow the temperature and spare records. Only rows
// 192 and 196 need NVMe 1.2.
constexpr HealthCounterRow HEALTH_COUNTERS[] = {
    {"5", sp::PercentageUsed, SXV_WHOLE(percent_used), false},
    {"32", sp::DataUnitsRead, SXV_LOW64(data_units_read), false},
    {"48", sp::DataUnitsWritten, SXV_LOW64(data_units_written), false},
    {"64", sp::HostReadCommands, SXV_LOW64(host_reads), false},
    {"80", sp::HostWriteCommands, SXV_LOW64(host_writes), false},
    {"96", sp::ControllerBusyTime, SXV_LOW64(ctrl_busy_time), false},
    {"112", sp::PowerCycles, SXV_LOW64(power_cycles), false},
    {"128", sp::PowerOnHours, SXV_LOW64(power_on_hours), false},
    {"144", sp::UnsafeShutdowns, SXV_LOW64(unsafe_shutdowns), false},
    {"160", sp::MediaErrors, SXV_LOW64(media_errors), false},
    {"176", sp::NumErrorInfoLogEntries, SXV_LOW64(num_err_log_entries), false},
    {"192", sp::WarningCompositeTemperatureTime, SXV_WHOLE(warning_temp_time), true},
    {"196", sp::CriticalCompositeTemperatureTime, SXV_WHOLE(critical_comp_time), true},
};

#undef SXV_WHOLE
#undef SXV_LOW64

// Walks the rows from i to the end and is true only if each row is at most 8 bytes wide, which is
// what a uint64_t raw value holds, and ends inside NvmeSmartLog.
constexpr bool rowsInsideRecord(std::size_t i = 0)
{
    return i == sizeof(HEALTH_COUNTERS) / sizeof(HEALTH_COUNTERS[0]) ||
           (HEALTH_COUNTERS[i].width <= sizeof(uint64_t) &&
            HEALTH_COUNTERS[i].offset + HEALTH_COUNTERS[i].width <= sizeof(NvmeSmartLog) && rowsInsideRecord(i + 1));
}
// A row added beyond the record fails to build, which is what lets appendHealthRecords read page +
// offset without a runtime bound.
static_assert(rowsInsideRecord(), "every counter row lies inside the SMART / Health Information log");

// The critical-warning flags, bit by bit.
const PropertyFunction WARNING_FLAGS[] = {
    sp::AvailableSpareWarning, sp::TemperatureWarning,    sp::ReliabilityWarning,
    sp::ReadOnlyWarning,       sp::VolatileMemoryWarning,
};

} // namespace

// healthLog starts empty, so no health records appear before a successful readSmart.
NVMeSMART::NVMeSMART(const std::shared_ptr<core::Device>& device) : SMARTInterface(device), healthLog() {}

NVMeSMART::~NVMeSMART() = default;

core::Status NVMeSMART::canRun()
{
    // Usable when the device is a Tavlo NVMe drive or the caller asked for the standard health
    // log.
    const bool usable = device->getAttributes().getBool(core::properties::TavloNVMe()) ||
                        properties.getBool(properties::IncludeNVMeSmartHealthLog());
    if (!usable) {
        return statuses::driveNotSupported();
    }
    // The probe always uses the vendor log id and dword count, even when only the health log will
    // be read.
    nvme_get_log::NVMeGetLog probe(device, static_cast<uint8_t>(nvme_get_log::log_ids::SMART_ATTRIBUTES),
                                   NVME_SMART_LOG_DWORDS);
    return probe.canRun();
}

core::Status NVMeSMART::readSmart()
{
    SXV_LOG_SCOPE();
    // Only the logs of this read are ever decoded. Fresh buffers are
    // installed instead of wiping the old ones, which earlier callers of
    // getRawData may still hold.
    smartData = core::Payload();
    healthLog = core::Payload();

    // When canRun fails, the method returns with both buffers left empty.
    core::Status result = canRun();
    if (!result.succeeded()) {
        return result;
    }

    // The first failing read decides the result: a later read that works
    // does not hide it.
    core::Status firstFailure = core::statuses::completedSuccessfully();

    if (device->getAttributes().getBool(core::properties::TavloNVMe())) {
        nvme_get_log::NVMeGetLog vendorLog(device, static_cast<uint8_t>(nvme_get_log::log_ids::SMART_ATTRIBUTES),
                                           NVME_SMART_LOG_DWORDS);
        // All-ones is the NVMe broadcast namespace id, which asks for the controller-wide log.
        vendorLog.setNamespaceId(0xFFFFFFFFu);
        core::Status read = vendorLog.sendGetLogPage();
        if (read.succeeded()) {
            smartData = vendorLog.getLogData();
        } else {
            firstFailure = read;
        }
        // result follows the latest read. It is returned only when neither read failed.
        result = read;
    }

    if (properties.getBool(properties::IncludeNVMeSmartHealthLog())) {
        nvme_get_log::NVMeGetLog_SMARTHealthLog standardLog(device);
        core::Status read = standardLog.sendGetLogPage();
        if (read.succeeded()) {
            healthLog = standardLog.getLogData();
        } else if (firstFailure.succeeded()) {
            firstFailure = read;
        }
        result = read;
    }

    // Example: the vendor read fails and the health read succeeds, so the vendor failure is
    // returned.
    return firstFailure.succeeded() ? result : firstFailure;
}

SMARTAttributeList NVMeSMART::getSmartAttributes()
{
    SXV_LOG_SCOPE();
    SMARTAttributeList records;

    TavloNvmeSmartEntry entry;
    // Entries are read back to back from offset 0 until readRecord reports false. An empty
    // smartData therefore yields no vendor records.
    for (uint64_t o = 0; core::readRecord(smartData, o, entry); o += sizeof(entry)) {
        // Entries with id 0 produce no record.
        if (entry.id == 0) {
            continue;
        }
        // Two hex digits, e.g. id 0xF4 becomes "F4". SMARTAttribute::decodeRaw matches records by
        // this text.
        const std::string idText = core::strings::toHexString(entry.id, 2);
        uint64_t raw = readLe(entry.raw, sizeof(entry.raw));
        // These counters count 32 MiB units. Shifting by 25 gives bytes, e.g. 3 becomes
        // 100,663,296. Bits above bit 38 of the raw value are shifted out.
        if (idText == "F4" || idText == "F5" || idText == "F8") {
            raw <<= BYTES_COUNTER_SHIFT;
        }
        std::unique_ptr<SMARTAttribute> record = newAttributeRecord(idText, raw, entry.normalized);
        // Vendor records are marked Pass without any threshold comparison.
        record->setProperty(columns::Action(), ACTION_PASS);
        records.push_back(std::move(record));
    }

    appendHealthRecords(records);
    return records;
}

void NVMeSMART::appendHealthRecords(SMARTAttributeList& records) const
{
    NvmeSmartLog log;
    // If healthLog holds fewer bytes than NvmeSmartLog (option off or read failed), nothing is
    // appended, not even the heading.
    if (!core::readRecord(healthLog, 0, log)) {
        return;
    }
    const core::AttributeList& deviceProperties = device->getAttributes();
    const uint8_t* page = reinterpret_cast<const uint8_t*>(&log);
    // Every health record has an empty name, so none of decodeRaw's name matches apply to it.
    auto newRecord = [&deviceProperties]() { return std::make_unique<SMARTAttribute>("", deviceProperties); };

    // A record holding only a Description, which marks where the health group starts.
    auto heading = newRecord();
    heading->setProperty(columns::Description(), "Standard SMART Health Info");
    records.push_back(std::move(heading));

    // Below 0 degrees Celsius the difference is negative; it is widened with
    // its sign and typed as signed, so it does not read as a huge count.
    auto temperature = newRecord();
    temperature->setProperty(columns::ID(), "1");
    temperature->setProperty(columns::Action(), ACTION_PASS);
    temperature->setProperty(columns::Units(), "degree C");
    temperature->setProperty(columns::Description(), sp::Temperature().getDisplayName());
    const int64_t celsius = static_cast<int64_t>(log.temperature) - KELVIN_TO_CELCIUS_CONSTANT;
    // A Raw template with the same key but a signed type replaces the Uint64 column for this
    // record.
    core::Attribute signedRaw(columns::Raw().getKey(), columns::Raw().getDisplayName(),
                              core::attribute_types::Sint64());
    // The cast only selects the uint64_t overload and keeps the bit pattern, e.g. -5 is stored as
    // 0xFFFFFFFFFFFFFFFB and reads back as -5 under Sint64.
    temperature->setProperty(signedRaw, static_cast<uint64_t>(celsius));
    records.push_back(std::move(temperature));

    auto spare = newRecord();
    spare->setProperty(columns::ID(), "3");
    spare->setProperty(columns::Action(), ACTION_PASS);
    spare->setProperty(columns::Description(), sp::AvailableSpare().getDisplayName());
    spare->setProperty(columns::Raw(), static_cast<uint64_t>(log.avail_spare));
    // Raw and Threshold are both reported, but Action stays Pass without comparing them.
    spare->setProperty(columns::Threshold(), static_cast<uint64_t>(log.spare_thresh));
    records.push_back(std::move(spare));

    const bool nvme12 = deviceProperties.getBool(core::properties::NVMe1Point2OrGreater());
    for (const HealthCounterRow& row : HEALTH_COUNTERS) {
        if (row.needsNVMe12 && !nvme12) {
            continue;
        }
        auto record = newRecord();
        record->setProperty(columns::ID(), row.id);
        record->setProperty(columns::Action(), ACTION_PASS);
        record->setProperty(columns::Description(), row.property().getDisplayName());
        // Every row lies inside the record (checked where the table is).
        record->setProperty(columns::Raw(), readLe(page + row.offset, row.width));
        records.push_back(std::move(record));
    }

    // Only bits 0 to 4 are counted. For example, 0x21 counts just bit 0 and gives 1, so the record
    // is Fail.
    const uint8_t warnings = log.critical_warning;
    uint8_t setCount = 0;
    for (unsigned bit = 0; bit < 5; ++bit) {
        setCount = static_cast<uint8_t>(setCount + ((warnings >> bit) & 1u));
    }
    auto critical = newRecord();
    // The summary record: Raw is the number of set flags, and Action is Fail when any flag is set.
    critical->setProperty(columns::ID(), "0");
    critical->setProperty(columns::Description(), sp::CriticalWarnings().getDisplayName());
    critical->setProperty(columns::Raw(), setCount);
    critical->setProperty(columns::Action(), setCount != 0 ? ACTION_FAIL : ACTION_PASS);
    records.push_back(std::move(critical));

    // One record per flag in WARNING_FLAGS order, bit 0 first. These records have no ID column.
    for (unsigned bit = 0; bit < 5; ++bit) {
        const uint8_t value = static_cast<uint8_t>((warnings >> bit) & 1u);
        auto flag = newRecord();
        flag->setProperty(columns::Description(), WARNING_FLAGS[bit]().getDisplayName());
        flag->setProperty(columns::Raw(), value);
        flag->setProperty(columns::Action(), value != 0 ? ACTION_FAIL : ACTION_PASS);
        records.push_back(std::move(flag));
    }
}

core::Status NVMeSMART::resetTimedWorkloadAttributes()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        commands::nvme::SetFeatures command;
        command.setFeatureId(RESET_TIMED_WORKLOAD_FEATURE);
        // Dword 11 is set to 1 for this vendor feature.
        command.setDword11(1);
        result = device->sendCommand(command).getStatus();
    }
    // A canRun failure skips the command. Either status is both recorded with setStatus and
    // returned.
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

RawDataMap NVMeSMART::getRawData()
{
    // Only the health log buffer is exposed; the vendor log is not. The buffer is empty when the
    // last readSmart did not read it.
    return rawBuffers(RAW_SMART_HEALTH, healthLog);
}

} // namespace smart
} // namespace features
} // namespace sxv
