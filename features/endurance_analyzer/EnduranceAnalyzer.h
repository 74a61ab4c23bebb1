#pragma once

// Estimates how many years a drive lasts under the workload it has seen since
// its timed-workload counters were last reset: the media wear of "E2" (units
// of 1/1024 percent) over the minutes of "E4", extrapolated to 100 percent.

#include <memory>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace smart {
class SMART;
class SMARTInterface;
} // namespace smart

namespace endurance_analyzer {

// Timed-workload counters right after a reset.
constexpr uint64_t WORKLOAD_RESET_VALUE = 0xFFFF;
constexpr float PERCENT_FULL_WEAR = 100.0f;
constexpr float WEAR_UNIT_PERCENT = 0.0009765625f; // 1/1024
constexpr double MINUTES_PER_YEAR = 525948.766;

class EnduranceAnalyzer : public Feature {
public:
    explicit EnduranceAnalyzer(const std::shared_ptr<core::Device>& device);
    ~EnduranceAnalyzer() override;

    core::Status canRun();
    // Restarts the timed-workload counters.
    core::Status reset();
    // `years` is written only on success. Without wear, with counters at
    // their reset values, or with a workload timer of 0 there is no valid
    // workload to extrapolate from, and a status says so.
    core::Status getLifespan(double& years);
    // SMART data that the caller has just read from the same drive: the next
    // getLifespan takes the workload attributes from it rather than reading the
    // tables again. Null (the default) reads them from the drive.
    void useSmartReadings(smart::SMARTInterface* readings) { smartReadings = readings; }

private:
    std::shared_ptr<core::Device> device;
    std::unique_ptr<smart::SMART> smart;
    smart::SMARTInterface* smartReadings = nullptr;
};

} // namespace endurance_analyzer
} // namespace features
} // namespace sxv
