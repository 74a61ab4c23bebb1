#pragma once

// The first check of a feature that only needs its command set.

#include <string>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {

// Success when the device speaks the command set, else "command set not
// supported"; kept as the feature's status and logged.
core::Status checkCommandSet(Feature& feature, const core::Device& device, const std::string& commandSetName);

} // namespace features
} // namespace sxv
