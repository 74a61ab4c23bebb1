#pragma once

// Whether a drive is in use by the running system: a file system of the drive
// (on the whole disk or on one of its partitions) is mounted, a partition
// holds the running system, a partition is used as swap, or another block
// device (device mapper, software RAID) is built on it. An erase must never
// touch such a drive, whatever the operator's "force" says.

#include <string>

#include "core/Device.h"
#include "core/Status.h"

namespace sxv {
namespace features {
namespace format {

// Success when the drive is provably not in use; statuses::restrictedOnOsDrive()
// when it is; core::statuses::partitionCheckFailed() when the answer cannot be
// worked out (nothing may be erased then either). `rootDirectory` is put in
// front of every /sys, /proc and /dev path read ("" on a real host).
core::Status checkDriveInUse(const core::Device& device, const std::string& rootDirectory);

} // namespace format
} // namespace features
} // namespace sxv
