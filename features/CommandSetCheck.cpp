/*
 * Checks whether a device supports a named command set and records the result as the feature's
 * status.
 */
#include "features/CommandSetCheck.h"

#include "core/Logging.h"

namespace sxv {
namespace features {

core::Status checkCommandSet(Feature& feature, const core::Device& device, const std::string& commandSetName)
{
    core::Status result = core::statuses::completedSuccessfully();
    if (!device.supportsCommandSet(commandSetName)) {
        result = core::statuses::commandSetNotSupported();
    }
    // The status is stored and passed to the job's callback in both cases, not only on failure.
    feature.setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

} // namespace features
} // namespace sxv
