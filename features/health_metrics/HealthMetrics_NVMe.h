#pragma once

// Health metrics of NVMe drives: twenty-eight metrics from the SMART / Health
// Information log (02h), the temperature statistics log (C5h), the vendor
// SMART attributes and the endurance analyzer, and the NVMe device-status
// verdict built on the critical-warning bits.

#include <memory>

#include "core/Payload.h"
#include "features/health_metrics/HealthMetricsInterface.h"

namespace sxv {
namespace features {
namespace nvme_get_log {
class NVMeGetLog_SMARTHealthLog;
class NVMeGetLog_TempStatistics;
} // namespace nvme_get_log

namespace health_metrics {

class HealthMetrics_NVMe : public HealthMetricsInterface {
public:
    explicit HealthMetrics_NVMe(const std::shared_ptr<core::Device>& device);
    ~HealthMetrics_NVMe() override;

    core::Status canRun() override;
    core::Status getHealthProperties(core::AttributeList& properties) override;
    // Error string, unreadable health log, critical-warning bits 0 to 4 (the
    // lowest set bit names the status), worn out; otherwise the device's own
    // status.
    bool getDeviceStatus(core::Attribute& attribute) override;

    bool getCurrentTemperature(core::Attribute& attribute);
    bool getAvailableSpare(core::Attribute& attribute);
    bool getPercentageUsed(core::Attribute& attribute);
    bool getSafePowerCycles(core::Attribute& attribute);
    bool getPowerOnHours(core::Attribute& attribute);
    bool getUnsafeShutdowns(core::Attribute& attribute);
    bool getMediaErrors(core::Attribute& attribute);
    bool getNumErrInfoLogEntries(core::Attribute& attribute);
    bool getHighestTemperature(core::Attribute& attribute);
    bool getLowestTemperature(core::Attribute& attribute);
    bool getMaxOptemp(core::Attribute& attribute);
    bool getMinOptemp(core::Attribute& attribute);
    bool getAvailableSpareBelowThreshold(core::Attribute& attribute);
    bool getTempThresholdExceeded(core::Attribute& attribute);
    bool getReliabilityDegraded(core::Attribute& attribute);
    bool getReadOnlyMode(core::Attribute& attribute);
    bool getMemoryBackupFail(core::Attribute& attribute);

    // "0x", the upper 64 bits and the lower 64 bits of a 128-bit counter in
    // hexadecimal: 500 gives "0x01F4", 0 gives "0x00". Once the upper half
    // is not zero the lower half keeps all sixteen digits, so the text still
    // reads as one number.
    static std::string counterText(uint64_t upper, uint64_t lower);

private:
    core::Status readHealthLog();
    bool healthByte(core::Attribute& attribute, const core::Attribute& templ, uint32_t offset);
    // `mask` is one NvmeCriticalWarning bit of the log's critical_warning byte.
    bool warningBit(core::Attribute& attribute, const core::Attribute& templ, uint8_t mask);
    bool counter(core::Attribute& attribute, const core::Attribute& templ, uint32_t offset);
    bool temperatureStatistic(core::Attribute& attribute, const core::Attribute& templ, uint32_t offset);

    std::unique_ptr<nvme_get_log::NVMeGetLog_SMARTHealthLog> healthLogReader;
    std::unique_ptr<nvme_get_log::NVMeGetLog_TempStatistics> tempStatisticsReader;

    // The pages of the latest reads; empty when that read failed, so no
    // metric is ever worked out from an earlier read.
    core::Payload healthPage;
    core::Payload tempStatisticsPage;
    bool healthLogRead;
    core::Status healthLogStatus;
};

} // namespace health_metrics
} // namespace features
} // namespace sxv
