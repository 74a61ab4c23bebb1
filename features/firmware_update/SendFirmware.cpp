/*
 * Holds what every firmware sender shares: the drive, the request's options as the property list,
 * and the current image. It also keeps one process-wide settle-wait hook that every sender
 * consults.
 */
#include "features/firmware_update/SendFirmware.h"

#include <mutex>

#include "core/Time.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace firmware_update {

namespace {
// Guards only the hook. settle copies the function out under the lock and calls it unlocked, so a
// long wait never blocks setSettleWait.
std::mutex waitMutex;
std::function<void(uint32_t)>& waitFunction()
{
    // A function-local static, so the hook is constructed on first use rather than at an unordered
    // static-initialization time.
    static std::function<void(uint32_t)> function;
    return function;
}
} // namespace

SendFirmware::SendFirmware(const std::shared_ptr<core::Device>& device) : device(device) {}

SendFirmware::SendFirmware(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : device(device)
{
    properties = options;
}

SendFirmware::~SendFirmware() = default;

void SendFirmware::setFirmwareImage(const core::Payload& image)
{
    firmwareImage = image;
}

core::Status SendFirmware::activateFirmware()
{
    return statuses::featureNotImplemented();
}

void SendFirmware::setSettleWait(const std::function<void(uint32_t)>& wait)
{
    std::lock_guard<std::mutex> lock(waitMutex);
    waitFunction() = wait;
}

void SendFirmware::settle(uint32_t seconds)
{
    std::function<void(uint32_t)> wait;
    {
        std::lock_guard<std::mutex> lock(waitMutex);
        wait = waitFunction();
    }
    // When no hook is set, the wait is a real sleep of the given seconds.
    if (wait) {
        wait(seconds);
    } else {
        core::Timer::sleep(seconds);
    }
}

} // namespace firmware_update
} // namespace features
} // namespace sxv
