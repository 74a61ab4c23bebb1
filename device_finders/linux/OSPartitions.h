#pragma once

#include <memory>
#include <vector>

#include "core/Device.h"
#include "device_finders/linux/DiscoveryPlatform.h"

namespace sxv {
namespace device_finders {

// Marks "OS" = true on the partitions that hold the root or the "/boot" file system:
// partitions whose volume group names the root device when the root is not on a SCSI
// disk, and on each device the first partition whose path occurs in the root or the
// boot mount line. Nothing is marked unless exactly one file system is mounted on "/".
// A root mounted as "/dev/root" is first resolved to its block device by device number.
void findOSPartition(std::vector<std::unique_ptr<core::Device>>& devices, const DiscoveryPlatform& platform);

} // namespace device_finders
} // namespace sxv
