#pragma once

// The health metrics feature the rest of the kit constructs: it picks the ATA
// or NVMe implementation by the drive's command sets (ATA first) and forwards
// to it after its own checks.

#include <memory>

#include "features/health_metrics/HealthMetricsInterface.h"

namespace sxv {
namespace features {
namespace health_metrics {

class HealthMetrics : public HealthMetricsInterface {
public:
    explicit HealthMetrics(const std::shared_ptr<core::Device>& device);
    ~HealthMetrics() override;

    void setHealthObject();
    // The maker's drive, not a RAID volume, then the implementation's check.
    core::Status canRun() override;
    core::Status getHealthProperties(core::AttributeList& properties) override;

    // The chosen implementation, or null.
    HealthMetricsInterface* getHealthObject() const { return protocolObject.get(); }

private:
    std::unique_ptr<HealthMetricsInterface> protocolObject;
};

} // namespace health_metrics
} // namespace features
} // namespace sxv
