/*
 * Reads ATA SMART data and thresholds and turns them into attribute records. readSmart first
 * empties both buffers, checks the drive, and sends the two reads. It keeps only full-length
 * results, so the buffers never hold a partial or stale read. currentRecords parses those buffers
 * lazily and caches the records, together with copies of the bytes and the device properties the
 * parse depended on. The cache is rebuilt whenever any of them differ. getSmartAttributes and
 * getSmartAttribute hand out copies from that cache. resetTimedWorkloadAttributes is a separate
 * off-line command followed by standby immediate.
 */
#include "features/smart/AtaSMART.h"

#include "commands/ata/AtaCommands.h"
#include "commands/ata/AtaRecords.h"
#include "commands/smart/SmartCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/standbyimmediate/StandbyImmediate.h"

namespace sxv {
namespace features {
namespace smart {

namespace {

namespace products = ::sxv::features::product_identifiers::tavlo_ssd::products;

// SMART EXECUTE OFF-LINE IMMEDIATE sub-command that restarts the timed
// workload counters.
constexpr uint8_t RESET_TIMED_WORKLOAD = 0x40;

} // namespace

AtaSMART::AtaSMART(const std::shared_ptr<core::Device>& device) : SMARTInterface(device), thresholds() {}

AtaSMART::~AtaSMART() = default;

// The checks run in order and the first match wins: RAID volume, then neither the ATA nor the
// SMART command set, then a Tavlo drive with an error string, then SMART not enabled.
core::Status AtaSMART::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList& attributes = device->getAttributes();
    if (attributes.getBool(core::properties::RAID())) {
        result = statuses::raidVolume();
    } else if (!device->supportsCommandSet(commands::ata::commandSetName) &&
               !device->supportsCommandSet(commands::smart::commandSetName)) {
        result = core::statuses::commandSetNotSupported();
    } else if (attributes.getBool(core::properties::Tavlo()) &&
               !attributes.getString(core::properties::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (!attributes.getBool(core::properties::SMARTEnabled())) {
        result = statuses::smartNotEnabled();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status AtaSMART::readSmart()
{
    SXV_LOG_SCOPE();
    // The buffers only ever describe the latest read: a failed read leaves
    // nothing that could be taken for current data. Fresh (empty) buffers
    // are installed rather than wiping the old ones, which earlier callers of
    // getRawData may still hold.
    smartData = core::Payload();
    thresholds = core::Payload();

    // canRun runs after the buffers are emptied, so a refused read also leaves nothing parsable.
    core::Status result = canRun();
    if (!result.succeeded()) {
        return result;
    }

    std::unique_ptr<commands::ata::Command> readData;
    std::unique_ptr<commands::ata::Command> readThresholds;
    // The SMART command set is preferred whenever the device has it. The plain ATA commands are
    // used only otherwise.
    if (device->supportsCommandSet(commands::smart::commandSetName)) {
        readData = std::make_unique<commands::smart::SMARTReadData>();
        readThresholds = std::make_unique<commands::smart::SMARTReadThresholds>();
    } else {
        readData = std::make_unique<commands::ata::SMARTReadData>();
        readThresholds = std::make_unique<commands::ata::SMARTReadThresholds>();

        SXV_LOG_DEBUG << "Attempting ReadDMA first to clear potential PIO errors";
        commands::ata::ReadDMA readDma;
        readDma.setSectorCount(1);
        readDma.setLBA(0);
        // The result of this read is not checked; the SMART reads follow whatever it returns.
        device->sendCommand(readDma);
    }

    SXV_LOG_INFO << "Send ATA SMART read data command";
    // If this fails, both buffers stay empty and the thresholds are not read.
    core::CommandResult dataResult = device->sendCommand(*readData);
    result = dataResult.getStatus();
    if (!result.succeeded()) {
        return result;
    }
    // A sector that came back short is not the drive's table: the bytes that never arrived
    // would pass for an empty one.
    if (dataResult.getOutputPayload().size() < sizeof(commands::ata::AtaSmartData)) {
        SXV_LOG_ERROR << "SMART data came back with " << dataResult.getOutputPayload().size() << " bytes.";
        return core::statuses::ioDataShort();
    }
    // smartData is kept even if the thresholds read then fails. parseSmartAttributes returns
    // nothing while either buffer is empty.
    smartData = dataResult.getOutputPayload();

    SXV_LOG_INFO << "Send ATA Thresholds data command";
    core::CommandResult thresholdsResult = device->sendCommand(*readThresholds);
    result = thresholdsResult.getStatus();
    // A short thresholds result fails the call the same way a failed command does.
    if (result.succeeded() && thresholdsResult.getOutputPayload().size() < sizeof(commands::ata::AtaSmartThresholds)) {
        SXV_LOG_ERROR << "SMART thresholds came back with " << thresholdsResult.getOutputPayload().size() << " bytes.";
        result = core::statuses::ioDataShort();
    }
    if (result.succeeded()) {
        thresholds = thresholdsResult.getOutputPayload();
    }
    return result;
}

// Each record is copied, so a caller's changes never reach the cache that currentRecords keeps.
SMARTAttributeList AtaSMART::getSmartAttributes()
{
    SMARTAttributeList copies;
    for (const auto& record : currentRecords()) {
        copies.push_back(std::make_unique<SMARTAttribute>(*record));
    }
    return copies;
}

// The id is compared with the two-digit hex text the parser stores, such as "09" or "B8". An
// unknown id returns nullptr.
std::unique_ptr<SMARTAttribute> AtaSMART::getSmartAttribute(const std::string& id)
{
    for (const auto& record : currentRecords()) {
        if (record->getText(columns::ID()) == id) {
            return std::make_unique<SMARTAttribute>(*record);
        }
    }
    return nullptr;
}

// The device properties gathered here take part in the cache key. Any change to one of them forces
// a new parse.
AtaSMART::ParseInputs AtaSMART::ParseInputs::of(const core::AttributeList& deviceProperties)
{
    ParseInputs inputs;
    inputs.product = deviceProperties.getString(core::properties::Product());
    inputs.oem = deviceProperties.getString(core::properties::OEM());
    inputs.behindLsi = deviceProperties.getBool(core::properties::LSI());
    inputs.maker = deviceProperties.getBool(core::properties::Tavlo());
    inputs.gen3Sata = deviceProperties.getBool(core::properties::TavloGen3SATA());
    inputs.makerNvme = deviceProperties.getBool(core::properties::TavloNVMe());
    return inputs;
}

bool AtaSMART::ParseInputs::operator==(const ParseInputs& other) const
{
    return product == other.product && oem == other.oem && behindLsi == other.behindLsi && maker == other.maker &&
           gen3Sata == other.gen3Sata && makerNvme == other.makerNvme;
}

const SMARTAttributeList& AtaSMART::currentRecords()
{
    const ParseInputs inputs = ParseInputs::of(device->getAttributes());
    // The cache is reparsed when there is none yet, or when the data bytes, the threshold bytes or
    // any parse input differ from those it was built from.
    if (!parsed || !parsed->data.equals(smartData) || !parsed->thresholds.equals(thresholds) ||
        !(parsed->inputs == inputs)) {
        // The old records are discarded. References returned earlier by currentRecords become
        // invalid.
        parsed = std::make_unique<ParsedTables>();
        // Copies of the bytes: the buffers are shared with the command that read them.
        parsed->data = core::Payload(smartData.data(), smartData.size());
        parsed->thresholds = core::Payload(thresholds.data(), thresholds.size());
        parsed->inputs = inputs;
        parsed->records = parseSmartAttributes();
    }
    return parsed->records;
}

SMARTAttributeList AtaSMART::parseSmartAttributes()
{
    SXV_LOG_SCOPE();
    SMARTAttributeList records;
    // Either buffer empty, as after a failed or refused read, gives an empty list.
    if (smartData.size() == 0 || thresholds.size() == 0) {
        return records;
    }
    SXV_LOG_INFO << "SMART Read Data dn Threshold successful.";
    // Both tables are read from one full sector each.
    commands::ata::AtaSmartData data;
    commands::ata::AtaSmartThresholds limits;
    // Both tables must parse from their buffers; a failure yields an empty list rather than a
    // partial one.
    if (!core::readRecord(smartData, 0, data) || !core::readRecord(thresholds, 0, limits)) {
        SXV_LOG_ERROR << "SMART data (" << smartData.size() << " bytes) or thresholds (" << thresholds.size()
                      << " bytes) shorter than one sector.";
        return records;
    }

    const core::AttributeList& deviceProperties = device->getAttributes();
    const std::string product = deviceProperties.getString(core::properties::Product());
    // For products::Baskil and products::Baskil_SLC, attributes E2, E3 and E4 are left out of the
    // list.
    const bool skipTimedWorkload = product == products::Baskil || product == products::Baskil_SLC;
    const bool behindLsi = deviceProperties.getBool(core::properties::LSI());

    for (uint32_t i = 0; i < commands::ata::ATA_SMART_ATTRIBUTE_COUNT; ++i) {
        const commands::ata::AtaSmartAttribute& entry = data.attributes[i];
        const uint8_t id = entry.id;
        // The first entry with id 0 ends the table; entries after it are not read.
        if (id == 0) {
            break;
        }
        const std::string idText = core::strings::toHexString(id, 2);
        const uint32_t flags = entry.flags;
        const uint32_t normalized = entry.current_value;
        const uint32_t worst = entry.worst_value;
        uint64_t raw = commands::ata::rawValue(entry);
        // The threshold entry of the same index belongs to this attribute.
        const uint32_t threshold = limits.thresholds[i].threshold;

        if (skipTimedWorkload && (idText == "E2" || idText == "E3" || idText == "E4")) {
            continue;
        }
        // Behind LSI, attribute 09 takes its raw value from rawValue(entry, 4) instead of the
        // default form.
        if (behindLsi && idText == "09") {
            raw = commands::ata::rawValue(entry, 4);
        }

        std::unique_ptr<SMARTAttribute> record = newAttributeRecord(idText, raw, normalized);
        record->setProperty(columns::Worst(), worst);
        record->setProperty(columns::Status(), flags);
        record->setProperty(columns::Threshold(), threshold);
        // Only B8 and attributes whose flag bit 0 is set are judged against their threshold. With
        // flags 0x0003, a normalized value of 5 and a threshold of 10, the action is ACTION_FAIL.
        // With flags 0x0002, the action is ACTION_PASS whatever the values.
        const bool judged = idText == "B8" || (flags & 1u) != 0;
        record->setProperty(columns::Action(), judged && normalized <= threshold ? ACTION_FAIL : ACTION_PASS);
        records.push_back(std::move(record));
    }
    return records;
}

// Standby immediate is sent only after the off-line command succeeds. The status of the last step
// that ran is reported.
core::Status AtaSMART::resetTimedWorkloadAttributes()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        commands::ata::SMARTExecuteOfflineImmediate offline;
        offline.setSubCommand(RESET_TIMED_WORKLOAD);
        result = device->sendCommand(offline).getStatus();
        if (result.succeeded()) {
            SXV_LOG_DEBUG << "Executing standby immediate.";
            standby_immediate::StandbyImmediate standby(device);
            result = standby.sendCommand();
        }
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

// Only the thresholds buffer is passed, under RAW_SMART_THRESHOLDS; it is empty after a failed
// read.
RawDataMap AtaSMART::getRawData()
{
    return rawBuffers(RAW_SMART_THRESHOLDS, thresholds);
}

} // namespace smart
} // namespace features
} // namespace sxv
