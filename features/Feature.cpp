/*
 * Keeps a feature's progress and status, and passes each change to the callbacks the job set with
 * setCallbacks. isCancelled asks the job through those same callbacks.
 */
#include "features/Feature.h"

namespace sxv {
namespace features {

FeatureCallbacks::FeatureCallbacks() : context(nullptr), setProgress(nullptr), setStatus(nullptr), isCancelled(nullptr)
{
}

Feature::Feature() : properties(), system(), callbacks(), progress(0), status() {}

Feature::~Feature() = default;

void Feature::setCallbacks(const FeatureCallbacks& newCallbacks)
{
    callbacks = newCallbacks;
}

void Feature::setStatus(const core::Status& newStatus)
{
    // Only the category, code and message are copied into the stored status.
    status.set(newStatus.getCategory(), newStatus.getCode(), newStatus.getMessage());
    // A callback runs only when both the function and the context are set, so with default
    // FeatureCallbacks these calls only store the value.
    if (callbacks.setStatus != nullptr && callbacks.context != nullptr) {
        callbacks.setStatus(callbacks.context, newStatus);
    }
}

void Feature::setProgress(uint8_t percent)
{
    progress = percent;
    if (callbacks.setProgress != nullptr && callbacks.context != nullptr) {
        callbacks.setProgress(callbacks.context, percent);
    }
}

bool Feature::isCancelled()
{
    if (callbacks.isCancelled != nullptr && callbacks.context != nullptr) {
        return callbacks.isCancelled(callbacks.context);
    }
    // With no cancel callback set, the feature is never reported as cancelled.
    return false;
}

core::Status Feature::getStatus() const
{
    return status;
}

std::string Feature::getOS()
{
    return system.getOS();
}

} // namespace features
} // namespace sxv
