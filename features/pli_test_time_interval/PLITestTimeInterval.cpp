/*
 * Adds a Gen3 SATA requirement to the inherited feature-control checks and limits the interval
 * before it is written.
 */
#include "features/pli_test_time_interval/PLITestTimeInterval.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace pli_test_time_interval {

PLITestTimeInterval::PLITestTimeInterval(const std::shared_ptr<core::Device>& device)
    : FeatureControl(device, sct::PLI_TEST_TIME_INTERVAL)
{
}

PLITestTimeInterval::~PLITestTimeInterval() = default;

// The Gen3 flag is tested only after the inherited checks pass, so their failure status wins.
core::Status PLITestTimeInterval::canRun()
{
    core::Status result = FeatureControl::canRun();
    if (result.succeeded() && !device->getAttributes().getBool(core::properties::TavloGen3SATA())) {
        result = statuses::driveNotSupported();
    }
    return result;
}

core::Status PLITestTimeInterval::setValue(uint16_t value)
{
    SXV_LOG_SCOPE();
    core::Status result = statuses::invalidPliTestInterval();
    // The bound is inclusive, so 6 is sent and 7 is refused; the unsigned type leaves no negative
    // case. An out-of-range value reaches no base call, yet its status is still recorded.
    if (value <= MAX_INTERVAL) {
        result = FeatureControl::setValue(value);
    }
    setStatus(result);
    return result;
}

} // namespace pli_test_time_interval
} // namespace features
} // namespace sxv
