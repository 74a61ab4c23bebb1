#pragma once

#include <string>

#include "core/Device.h"

namespace sxv {
namespace protocol_identifiers {

// Stores the drive's model number and, when the model names the maker (in any case),
// marks the drive as one of the maker's ("Tavlo" = true). A model that does not name the
// maker leaves an earlier mark as it is.
void storeModelNumber(core::Device& device, const std::string& model);

} // namespace protocol_identifiers
} // namespace sxv
