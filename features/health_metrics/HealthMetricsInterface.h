#pragma once

// Health metrics: a drive's health values (temperature, wear, error counters,
// power-on facts, lifespan ...) and its device-status verdict, worked out per
// protocol by an implementation and picked by the HealthMetrics front.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace smart {
class SMARTInterface;
}

namespace health_metrics {

// The text of a worn-out drive's device status: its lifespan estimate has
// run out.
inline const std::string WORN_OUT_STATUS = "Drive has reached the end of its expected lifespan.";
// The device status when the data the verdict rests on cannot be read; the
// reason follows.
inline const std::string SMART_UNREADABLE_STATUS = "Unable to read SMART data.";
inline const std::string HEALTH_LOG_UNREADABLE_STATUS = "Unable to read the SMART / Health Information log.";

// The value of a text attribute: every byte but the terminating NUL; empty
// for an empty value.
std::string attributeText(const core::Attribute& attribute);

class HealthMetricsInterface : public Feature {
public:
    explicit HealthMetricsInterface(const std::shared_ptr<core::Device>& device);
    ~HealthMetricsInterface() override;

    virtual core::Status canRun() = 0;
    // Fills the list with the requested metrics (every metric for an empty
    // list); a metric that cannot be worked out is removed from the list.
    virtual core::Status getHealthProperties(core::AttributeList& properties) = 0;
    // The device's own "DeviceStatus" text.
    virtual bool getDeviceStatus(core::Attribute& attribute);

    // The lifespan in years as text with two decimals; on failure the
    // analyzer's message and false.
    bool getDeviceLifespan(core::Attribute& attribute);

    // Metrics both protocols take from the same vendor SMART attributes.
    bool getProgramFailCount(core::Attribute& attribute);
    bool getEraseFailCount(core::Attribute& attribute);
    bool getAverageEraseCycles(core::Attribute& attribute);
    bool getMinEraseCycles(core::Attribute& attribute);
    bool getMaxEraseCycles(core::Attribute& attribute);
    bool getEndToEndErrorCount(core::Attribute& attribute);
    bool getCrcErrorCount(core::Attribute& attribute);
    bool getThermalThrottleStatus(core::Attribute& attribute);
    bool getThermalThrottleCount(core::Attribute& attribute);

protected:
    using Getter = std::function<bool(core::Attribute&)>;
    // Ordered by upper-cased key, the order an empty request is filled in.
    using GetterMap = std::map<core::Attribute, Getter>;

    // The property fill both implementations share.
    static void fillProperties(core::AttributeList& properties, const GetterMap& getters);

    // Registers the getters of every metric this class works out itself:
    // DeviceStatus, EnduranceAnalyzer and the shared SMART attribute metrics.
    void addCommonGetters();

    // The command-set test of canRun: success when the device maps
    // `commandSet`, otherwise "command set not supported"; kept as the
    // feature's status.
    core::Status requireCommandSet(const std::string& commandSet);

    // Which bits of a SMART record's raw value a metric takes, and how wide
    // the stored value is.
    struct RawSlice {
        unsigned firstBit;
        unsigned bitCount;
        unsigned storedBytes; // 1, 2, 4 or 8
    };

    // A metric taken from the "Raw" column of the SMART record `id`; false
    // when the record is not there.
    static bool rawMetric(smart::SMARTInterface& smart, core::Attribute& attribute, const core::Attribute& templ,
                          const std::string& id, RawSlice slice);

    // The steps that open both verdicts: the attribute becomes DeviceStatus
    // holding the device's own status text, and a device with an error
    // string is reported in the disabled logical state. True when that
    // already settles the verdict.
    bool openDeviceStatus(core::Attribute& attribute);

    // The lifespan test that ends both verdicts: a lifespan of 0 years or
    // less marks the drive as worn out. True when it fired.
    bool wornOut(core::Attribute& value);

    // One reading of the metrics (getHealthProperties) runs between these two. Inside it, what
    // the drive answered once (the lifespan, which both its metric and the verdict need) is
    // kept and not asked again; outside it, every getter asks the drive.
    void beginReading();
    void endReading();
    bool isReading() const { return reading; }
    // Drops what the current reading kept; an implementation that keeps more drops its own too.
    virtual void forgetReadings();
    // The SMART tables this reading has already read from the drive, for the lifespan to
    // take its workload attributes from; null when there are none (then it reads them).
    virtual smart::SMARTInterface* smartReadings() { return nullptr; }

    std::shared_ptr<core::Device> device;
    // The protocol's SMART reader, set up by the implementation.
    std::unique_ptr<smart::SMARTInterface> smart;
    // The metrics this implementation answers, by key.
    GetterMap getters;

private:
    // The lifespan of the current reading, once worked out: the getter's result and attribute.
    std::unique_ptr<std::pair<bool, core::Attribute>> lifespan;
    bool reading = false;
};

} // namespace health_metrics
} // namespace features
} // namespace sxv
