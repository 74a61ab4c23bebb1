#pragma once

// Get Features and Set Features of one feature identifier for the drive
// settings that keep a 32-bit value in a vendor feature of the maker's NVMe
// drives (power governor, latency tracking). Each call runs the checks
// first: a drive of the maker (10/1), no error string (10/2), an NVMe command
// path (0/35); nothing is sent when one fails.

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Status.h"

namespace sxv {
namespace features {
namespace nvme_features {

// Vendor feature identifiers.
constexpr uint8_t POWER_GOVERNOR = 0xC6;
constexpr uint8_t LATENCY_TRACKING = 0xE2;

core::Status checkNvmeFeature(const core::Device& device);
// The current value (dword 0 of the completion entry); written only on success.
core::Status getNvmeFeatureValue(const std::shared_ptr<core::Device>& device, uint8_t featureId, uint32_t& value);
// Sets dwords 11 and 12, not saved across power cycles.
core::Status setNvmeFeatureValue(const std::shared_ptr<core::Device>& device, uint8_t featureId, uint32_t dword11,
                                 uint32_t dword12);

} // namespace nvme_features
} // namespace features
} // namespace sxv
