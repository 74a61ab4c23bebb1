/*
 * ATA implementation of the health metrics: the constructor registers the common getters plus its
 * own and creates an ATA SMART reader. getHealthProperties opens a reading, reads the SMART tables
 * once and fills the list, and the getters then look up records in those tables. The failure log
 * is read at most once per reading and shared by its metric and the device-status verdict, whose
 * checks run in a fixed order and settle on the first that fires.
 */
#include "features/health_metrics/HealthMetrics_ATA.h"

#include "commands/ata/AtaCommand.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/health_metrics/Properties.h"
#include "features/read_log/ReadLog.h"
#include "features/smart/AtaSMART.h"

namespace sxv {
namespace features {
namespace health_metrics {

namespace {

} // namespace

HealthMetrics_ATA::HealthMetrics_ATA(const std::shared_ptr<core::Device>& device)
    : HealthMetricsInterface(device), smartRead(false), smartReadStatus()
{
    using Self = HealthMetrics_ATA;
    auto bind = [this](bool (Self::*getter)(core::Attribute&)) {
        return [this, getter](core::Attribute& attribute) { return (this->*getter)(attribute); };
    };
    // Common getters first; the ATA keys below go into the same map.
    addCommonGetters();
    getters[properties::FailureLog()] = bind(&Self::getFailureLog);
    getters[properties::PercentageUsed()] = bind(&Self::getPercentageUsed);
    getters[properties::PowerOnHours()] = bind(&Self::getPowerOnHours);
    getters[properties::Temperature()] = bind(&Self::getCurrentTemperature);
    getters[properties::UnsafeShutdowns()] = bind(&Self::getUnsafeShutdowns);
    // The SMART reader must exist before any getter runs, since every SMART-based getter here
    // dereferences smart.
    smart = std::make_unique<smart::AtaSMART>(device);
}

HealthMetrics_ATA::~HealthMetrics_ATA() = default;

core::Status HealthMetrics_ATA::canRun()
{
    SXV_LOG_SCOPE();
    return requireCommandSet(commands::ata::commandSetName);
}

core::Status HealthMetrics_ATA::readSmart()
{
    smartReadStatus = smart->readSmart();
    // smartRead is not cleared by forgetReadings; the status is kept for the verdict to report.
    smartRead = true;
    return smartReadStatus;
}

void HealthMetrics_ATA::forgetReadings()
{
    HealthMetricsInterface::forgetReadings();
    // The failure log is dropped with the lifespan, so the next reading reads it again.
    failureLogRead = false;
    failureLogFound = false;
    failureLog = core::Payload();
}

smart::SMARTInterface* HealthMetrics_ATA::smartReadings()
{
    // Only tables read in this reading, and only a read that succeeded: otherwise the
    // lifespan reads (and fails) on its own, as it always did.
    return isReading() && smartRead && smartReadStatus.succeeded() ? smart.get() : nullptr;
}

core::Status HealthMetrics_ATA::getHealthProperties(core::AttributeList& properties)
{
    SXV_LOG_SCOPE();
    // The reading opens before canRun and endReading runs on every path, so nothing kept leaks
    // past this call.
    beginReading();
    core::Status result = canRun();
    if (result.succeeded()) {
        // One SMART read serves every getter in the fill; its status is not returned here, and the
        // verdict reports it.
        readSmart();
        fillProperties(properties, getters);
    }
    endReading();
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

bool HealthMetrics_ATA::getPercentageUsed(core::Attribute& attribute)
{
    attribute = properties::PercentageUsed();
    std::unique_ptr<smart::SMARTAttribute> record = smart->getSmartAttribute("E9");
    if (!record) {
        return false;
    }
    // A normalized value above 100 means no wear at all, not a huge usage.
    const uint32_t normalized = record->properties.getUInt32(smart::columns::Normalized());
    // E.g. normalized 97 gives 3; 100 or more gives 0.
    attribute.setValue(static_cast<uint32_t>(normalized >= 100 ? 0 : 100 - normalized));
    return true;
}

bool HealthMetrics_ATA::hexRawMetric(core::Attribute& attribute, const core::Attribute& templ, const std::string& id)
{
    attribute = templ;
    std::unique_ptr<smart::SMARTAttribute> record = smart->getSmartAttribute(id);
    if (!record) {
        return false;
    }
    const uint64_t raw = record->properties.getUInt64(smart::columns::Raw());
    attribute.setValue("0x" + core::strings::toHexString(raw, 0));
    return true;
}

bool HealthMetrics_ATA::getUnsafeShutdowns(core::Attribute& attribute)
{
    return hexRawMetric(attribute, properties::UnsafeShutdowns(), "C0");
}

bool HealthMetrics_ATA::getPowerOnHours(core::Attribute& attribute)
{
    return hexRawMetric(attribute, properties::PowerOnHours(), "09");
}

bool HealthMetrics_ATA::getCurrentTemperature(core::Attribute& attribute)
{
    attribute = properties::Temperature();
    std::unique_ptr<smart::SMARTAttribute> record = smart->getSmartAttribute("C2");
    if (!record) {
        return false;
    }
    // The low 16 bits are a signed reading; widened with its sign to the
    // metric's 32 bits so that a temperature below 0 stays negative.
    const uint64_t raw = record->properties.getUInt64(smart::columns::Raw());
    // E.g. low bits 0xFFFB read as -5 and 0x0028 as 40; bits above the low 16 are dropped.
    attribute.setValue(static_cast<int32_t>(static_cast<int16_t>(raw & 0xFFFFu)));
    return true;
}

bool HealthMetrics_ATA::readFailureLog(core::Payload& log)
{
    // Outside a reading the log is read on every call; inside it only the first call sends the
    // command.
    if (!isReading() || !failureLogRead) {
        read_log::ATAReadLog reader(device);
        reader.setLogAddress(FAILURE_LOG_ADDRESS);
        // One sector of the log is read.
        reader.setSectorCount(1);
        failureLogRead = true;
        failureLogFound = reader.sendCommand().succeeded();
        // A failed read keeps an empty payload, so the kept data never outlives its status.
        failureLog = failureLogFound ? reader.getLogData() : core::Payload();
    }
    if (!failureLogFound) {
        return false;
    }
    log = failureLog;
    // A read that succeeded but gave no bytes also counts as no log.
    return log.size() != 0;
}

bool HealthMetrics_ATA::getFailureLog(core::Attribute& attribute)
{
    attribute = properties::FailureLog();
    core::Payload log;
    if (!readFailureLog(log)) {
        return false;
    }
    // At most the first FAILURE_LOG_SHOWN_BYTES bytes are shown: a longer log gives its first 20,
    // a 12-byte log all 12.
    const uint32_t shown = log.size() < FAILURE_LOG_SHOWN_BYTES ? log.size() : FAILURE_LOG_SHOWN_BYTES;
    const std::string text = core::strings::toHexString(log.data(), shown);
    if (text.empty()) {
        return false;
    }
    attribute.setValue(text);
    return true;
}

bool HealthMetrics_ATA::getSmartPrefail(core::Attribute& attribute)
{
    attribute = properties::SMARTPrefail();
    bool failed = false;
    smart::SMARTAttributeList records = smart->getSmartAttributes();
    for (const auto& record : records) {
        // Every failing record overwrites the value, so the last one in the table's order is
        // reported.
        if (core::strings::equals(record->getText(smart::columns::Action()), smart::ACTION_FAIL, true)) {
            attribute.setValue("SMART Attribute " + record->getText(smart::columns::ID()) + " failed.");
            failed = true;
        }
    }
    return failed;
}

bool HealthMetrics_ATA::getDeviceStatus(core::Attribute& attribute)
{
    // The checks below run in order and the first that fires sets the value; every path returns
    // true, so the verdict is never dropped from a filled list.
    if (openDeviceStatus(attribute)) {
        return true;
    }
    core::Attribute scratch("", "", core::attribute_types::String());

    core::Payload failureLog;
    uint8_t mark = 0;
    // The log must be readable, hold at least one byte and begin with FAILURE_LOG_MARK; any other
    // first byte lets the checks go on.
    if (readFailureLog(failureLog) && core::byte_order::readLe8(failureLog, 0, mark) && mark == FAILURE_LOG_MARK) {
        attribute.setValue(statuses::disableLogicalState().getMessage());
        return true;
    }

    // Within a reading the tables were read for it; on its own the verdict
    // reads them again rather than judge what an earlier reading left.
    if (!isReading() || !smartRead) {
        readSmart();
    }
    // A failed read is reported with its own message instead of judging tables that could not be
    // read.
    if (!smartReadStatus.succeeded()) {
        attribute.setValue(SMART_UNREADABLE_STATUS + " " + smartReadStatus.getMessage());
        return true;
    }

    // Only the verdict uses getSmartPrefail; it is not one of the registered metrics.
    if (getSmartPrefail(scratch)) {
        attribute.setValue(attributeText(scratch));
        return true;
    }

    // Return value ignored: when not worn out the attribute keeps the device's own status set by
    // openDeviceStatus.
    wornOut(attribute);
    return true;
}

} // namespace health_metrics
} // namespace features
} // namespace sxv
