#pragma once

// Health metrics of ATA drives: sixteen metrics from the SMART attributes,
// the failure log (log address B8h) and the endurance analyzer, and the ATA
// device-status verdict.

#include <memory>

#include "features/health_metrics/HealthMetricsInterface.h"

namespace sxv {
namespace features {
namespace health_metrics {

// ATA log address of the drive's failure log.
constexpr uint8_t FAILURE_LOG_ADDRESS = 0xB8;
// Bytes of the failure log shown as the FailureLog metric.
constexpr uint32_t FAILURE_LOG_SHOWN_BYTES = 20;
// First byte of a failure log that records a failure.
constexpr uint8_t FAILURE_LOG_MARK = '*';

class HealthMetrics_ATA : public HealthMetricsInterface {
public:
    explicit HealthMetrics_ATA(const std::shared_ptr<core::Device>& device);
    ~HealthMetrics_ATA() override;

    core::Status canRun() override;
    core::Status getHealthProperties(core::AttributeList& properties) override;
    // Error string, failure log, unreadable SMART data, failing SMART
    // attributes, worn out; otherwise the device's own status.
    bool getDeviceStatus(core::Attribute& attribute) override;

    bool getPercentageUsed(core::Attribute& attribute);
    bool getUnsafeShutdowns(core::Attribute& attribute);
    bool getPowerOnHours(core::Attribute& attribute);
    bool getCurrentTemperature(core::Attribute& attribute);
    bool getFailureLog(core::Attribute& attribute);
    // "SMART Attribute <id> failed." for the last failing attribute.
    bool getSmartPrefail(core::Attribute& attribute);

private:
    // Reads the failure log; false when it cannot be read or is empty.
    bool readFailureLog(core::Payload& log);
    core::Status readSmart();
    // "0x" and the raw value of record `id` in hexadecimal.
    bool hexRawMetric(core::Attribute& attribute, const core::Attribute& templ, const std::string& id);

    void forgetReadings() override;
    smart::SMARTInterface* smartReadings() override;

    // The outcome of the latest SMART read; the verdict tells when it failed.
    bool smartRead;
    core::Status smartReadStatus;
    // The failure log of the current reading (its metric and the verdict both read it), once
    // read: whether the read gave data, and the data.
    bool failureLogRead = false;
    bool failureLogFound = false;
    core::Payload failureLog;
};

} // namespace health_metrics
} // namespace features
} // namespace sxv
