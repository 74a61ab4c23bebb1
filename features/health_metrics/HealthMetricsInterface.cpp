/*
 * Shared base of the protocol implementations: it holds the device, the SMART reader and the
 * key-to-getter map, and fills a property list by calling one getter per requested key. The vendor
 * SMART metrics cut bit slices out of a record's raw value, and the lifespan getter runs the
 * endurance analyzer. Between beginReading and endReading the lifespan result is kept, so the
 * lifespan metric and the worn-out test of the device-status verdict share one analyzer run.
 * openDeviceStatus and wornOut are the first and last steps of each protocol's verdict.
 */
#include "features/health_metrics/HealthMetricsInterface.h"

#include <vector>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/endurance_analyzer/EnduranceAnalyzer.h"
#include "features/health_metrics/Properties.h"
#include "features/smart/SMARTInterface.h"

namespace sxv {
namespace features {
namespace health_metrics {

std::string attributeText(const core::Attribute& attribute)
{
    const core::Payload& value = attribute.getValue();
    if (value.size() == 0) {
        return "";
    }
    // Drops the last byte, the terminating NUL: a 4-byte value "abc\0" gives "abc".
    return std::string(reinterpret_cast<const char*>(value.data()), value.size() - 1);
}

HealthMetricsInterface::HealthMetricsInterface(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), smart(), getters()
{
}

HealthMetricsInterface::~HealthMetricsInterface() = default;

core::Status HealthMetricsInterface::requireCommandSet(const std::string& commandSet)
{
    core::Status result = core::statuses::completedSuccessfully();
    if (!device->supportsCommandSet(commandSet)) {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

void HealthMetricsInterface::addCommonGetters()
{
    using Self = HealthMetricsInterface;
    // Turns a member-function pointer into a Getter; the stored functions capture this, so the map
    // is valid only while this object lives.
    auto bind = [this](bool (Self::*getter)(core::Attribute&)) {
        return [this, getter](core::Attribute& attribute) { return (this->*getter)(attribute); };
    };
    // The device status is each protocol's own verdict.
    getters[properties::DeviceStatus()] = [this](core::Attribute& attribute) { return getDeviceStatus(attribute); };
    getters[properties::EnduranceAnalyzer()] = bind(&Self::getDeviceLifespan);
    getters[properties::AverageNandEraseCycles()] = bind(&Self::getAverageEraseCycles);
    getters[properties::CrcErrorCount()] = bind(&Self::getCrcErrorCount);
    getters[properties::EndToEndErrorDetectionCount()] = bind(&Self::getEndToEndErrorCount);
    getters[properties::EraseFailCount()] = bind(&Self::getEraseFailCount);
    getters[properties::MaxNandEraseCycles()] = bind(&Self::getMaxEraseCycles);
    getters[properties::MinNandEraseCycles()] = bind(&Self::getMinEraseCycles);
    getters[properties::ProgramFailCount()] = bind(&Self::getProgramFailCount);
    getters[properties::ThermalThrottleCount()] = bind(&Self::getThermalThrottleCount);
    getters[properties::ThermalThrottleStatus()] = bind(&Self::getThermalThrottleStatus);
}

bool HealthMetricsInterface::getDeviceStatus(core::Attribute& attribute)
{
    attribute.setValue(device->getAttributes().getString(core::properties::DeviceStatus()));
    return true;
}

bool HealthMetricsInterface::getDeviceLifespan(core::Attribute& attribute)
{
    if (reading && lifespan) {
        attribute = lifespan->second;
        return lifespan->first;
    }
    // Reset to the EnduranceAnalyzer template first, so that on failure the caller still gets the
    // metric's key with the analyzer's message as its value.
    attribute = properties::EnduranceAnalyzer();
    endurance_analyzer::EnduranceAnalyzer analyzer(device);
    if (reading) {
        // Inside a reading the analyzer may reuse SMART tables already read; when smartReadings
        // returns null the analyzer reads them on its own.
        analyzer.useSmartReadings(smartReadings());
    }
    double years = 0.0;
    core::Status result = analyzer.getLifespan(years);
    const bool found = result.succeeded();
    // On success the years as text, e.g. 3.5 years gives "3.50"; on failure the status message.
    attribute.setValue(found ? core::strings::toString(years, 1, 2) : result.getMessage());
    if (reading) {
        // Both the result and the attribute are kept, so the metric and the worn-out test of the
        // verdict get the same answer from one analyzer run.
        lifespan = std::make_unique<std::pair<bool, core::Attribute>>(found, attribute);
    }
    return found;
}

void HealthMetricsInterface::forgetReadings()
{
    lifespan.reset();
}

void HealthMetricsInterface::beginReading()
{
    forgetReadings();
    // Clearing first drops anything kept by an earlier reading before this one starts.
    reading = true;
}

void HealthMetricsInterface::endReading()
{
    // Cleared on exit too, so nothing kept in one reading is seen by calls made outside it.
    forgetReadings();
    reading = false;
}

bool HealthMetricsInterface::openDeviceStatus(core::Attribute& attribute)
{
    attribute = properties::DeviceStatus();
    const core::AttributeList& deviceProperties = device->getAttributes();
    // The device's own status is set first, so a verdict that finds nothing later leaves this text
    // as its answer.
    attribute.setValue(deviceProperties.getString(core::properties::DeviceStatus()));
    // Any non-empty error string settles the verdict as the disabled logical state, before any
    // drive data is read.
    if (!deviceProperties.getString(core::properties::ErrorString()).empty()) {
        attribute.setValue(statuses::disableLogicalState().getMessage());
        return true;
    }
    return false;
}

bool HealthMetricsInterface::wornOut(core::Attribute& value)
{
    core::Attribute lifespan("", "", core::attribute_types::String());
    // A failed lifespan never counts as worn out: the analyzer's message is not parsed.
    if (!getDeviceLifespan(lifespan)) {
        return false;
    }
    // Only a lifespan of 0 years or less fires: "0.00" parses to 0 and marks the drive, "0.01"
    // does not.
    if (core::strings::parseDouble(attributeText(lifespan)) > 0.0) {
        return false;
    }
    value.setValue(WORN_OUT_STATUS);
    return true;
}

void HealthMetricsInterface::fillProperties(core::AttributeList& properties, const GetterMap& getters)
{
    // An empty request asks for every metric: the keys are added in the map's order.
    if (properties.empty()) {
        for (const auto& entry : getters) {
            properties.set(entry.first);
        }
    }
    std::vector<std::string> unanswered;
    for (auto& entry : properties) {
        // The lookup attribute carries only the key; its other fields are left blank.
        auto getter = getters.find(core::Attribute(entry.second.getKey(), "", ""));
        // A key with no getter here, or a getter that returns false, marks the entry for removal;
        // a getter writes its value into the list entry in place.
        if (getter == getters.end() || !getter->second(entry.second)) {
            unanswered.push_back(entry.first);
        }
    }
    // Removed after the loop so the list is not changed while it is being walked.
    for (const std::string& key : unanswered) {
        properties.remove(core::Attribute(key, "", ""));
    }
}

bool HealthMetricsInterface::rawMetric(smart::SMARTInterface& smart, core::Attribute& attribute,
                                       const core::Attribute& templ, const std::string& id, RawSlice slice)
{
    attribute = templ;
    std::unique_ptr<smart::SMARTAttribute> record = smart.getSmartAttribute(id);
    if (!record) {
        return false;
    }
    const uint64_t raw = record->properties.getUInt64(smart::columns::Raw());
    // A 64-bit slice takes the whole value without shifting 1 by 64, which C++ leaves undefined.
    const uint64_t mask = slice.bitCount >= 64 ? ~uint64_t(0) : ((uint64_t(1) << slice.bitCount) - 1);
    // E.g. raw 0x0000003000200010 with {16, 16, 2}: shifted right 16 and masked to 0xFFFF gives
    // 0x0020, that is 32, stored as a 16-bit value.
    const uint64_t value = (raw >> slice.firstBit) & mask;
    // storedBytes sets the stored width; any count other than 1, 2 or 4 stores all 64 bits.
    switch (slice.storedBytes) {
    case 1: attribute.setValue(static_cast<uint8_t>(value)); break;
    case 2: attribute.setValue(static_cast<uint16_t>(value)); break;
    case 4: attribute.setValue(static_cast<uint32_t>(value)); break;
    default: attribute.setValue(value); break;
    }
    return true;
}

// Metrics both protocols read from the raw value of a vendor SMART attribute.

bool HealthMetricsInterface::getProgramFailCount(core::Attribute& attribute)
{
    // Slice {0, 64, 8}: the whole raw value as a 64-bit count.
    return rawMetric(*smart, attribute, properties::ProgramFailCount(), "AB", {0, 64, 8});
}

bool HealthMetricsInterface::getEraseFailCount(core::Attribute& attribute)
{
    return rawMetric(*smart, attribute, properties::EraseFailCount(), "AC", {0, 64, 8});
}

// Attribute ADh packs the minimum, maximum and average erase cycles.
bool HealthMetricsInterface::getMinEraseCycles(core::Attribute& attribute)
{
    // Bits 0-15 hold the minimum, 16-31 the maximum and 32-47 the average, each stored in 16 bits.
    return rawMetric(*smart, attribute, properties::MinNandEraseCycles(), "AD", {0, 16, 2});
}

bool HealthMetricsInterface::getMaxEraseCycles(core::Attribute& attribute)
{
    return rawMetric(*smart, attribute, properties::MaxNandEraseCycles(), "AD", {16, 16, 2});
}

bool HealthMetricsInterface::getAverageEraseCycles(core::Attribute& attribute)
{
    return rawMetric(*smart, attribute, properties::AverageNandEraseCycles(), "AD", {32, 16, 2});
}

bool HealthMetricsInterface::getEndToEndErrorCount(core::Attribute& attribute)
{
    return rawMetric(*smart, attribute, properties::EndToEndErrorDetectionCount(), "B8", {0, 64, 8});
}

bool HealthMetricsInterface::getCrcErrorCount(core::Attribute& attribute)
{
    return rawMetric(*smart, attribute, properties::CrcErrorCount(), "C7", {0, 64, 8});
}

// Attribute EAh: the throttle status in the low byte, the count above it.
bool HealthMetricsInterface::getThermalThrottleStatus(core::Attribute& attribute)
{
    // Bits 0-7 give the status; the count getter below takes bits 8-31 and stores them in 32 bits.
    return rawMetric(*smart, attribute, properties::ThermalThrottleStatus(), "EA", {0, 8, 8});
}

bool HealthMetricsInterface::getThermalThrottleCount(core::Attribute& attribute)
{
    return rawMetric(*smart, attribute, properties::ThermalThrottleCount(), "EA", {8, 24, 4});
}

} // namespace health_metrics
} // namespace features
} // namespace sxv
