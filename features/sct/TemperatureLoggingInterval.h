#pragma once

// The temperature logging interval (SCT feature code 3): any 16-bit value is
// passed to the drive as it is.

#include <memory>

#include "features/sct/FeatureControl.h"

namespace sxv {
namespace features {
namespace temperature_logging_interval {

class TemperatureLoggingInterval : public sct::feature_control::FeatureControl {
public:
    explicit TemperatureLoggingInterval(const std::shared_ptr<core::Device>& device)
        : FeatureControl(device, sct::TEMPERATURE_LOGGING_INTERVAL)
    {
    }
};

} // namespace temperature_logging_interval
} // namespace features
} // namespace sxv
