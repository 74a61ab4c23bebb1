#pragma once

// The sector size a feature sizes its data phases by: the device's
// "SectorSize", which comes from the drive's identify data.

#include <cstdint>

#include "core/Device.h"
#include "core/Properties.h"

namespace sxv::features {

// Used when the device has no sector size, or 0 (as the command paths do).
constexpr uint32_t DEFAULT_SECTOR_SIZE = 512;
// No drive has logical sectors larger than this; a larger value is corrupt
// identify data, and would size buffers of gigabytes.
constexpr uint32_t LARGEST_SECTOR_SIZE = 65536;

// The device's sector size in `size`; false when it is past LARGEST_SECTOR_SIZE.
inline bool driveSectorSize(const core::Device& device, uint32_t& size)
{
    size = device.getAttributes().getUInt32(core::properties::SectorSize());
    if (size == 0) {
        size = DEFAULT_SECTOR_SIZE;
    }
    return size <= LARGEST_SECTOR_SIZE;
}

} // namespace sxv::features
