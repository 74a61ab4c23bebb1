#pragma once

// Whether a drive is in use by the running system: a file system of the drive
// (on the whole disk or on one of its partitions) is mounted, a partition
// holds the running system, a partition is used as swap, or another block
// device (device mapper, software RAID) is built on it. An erase must never
// touch such a drive, whatever the operator's "force" says.

#include <string>
#include <vector>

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

// The same for a namespace or disk known only by its node (one the erase
// reaches beside the selected drive): mounts, swap and holders of it and its
// partitions.
core::Status checkNodeInUse(const std::string& devicePath, const std::string& rootDirectory);

// Whether the kernel shows partitions on the disk behind the node:
// core::statuses::deviceHasPartitions(), deviceHasNoPartitions() (also for a
// node without a kernel block device) or partitionCheckFailed().
core::Status checkNodePartitions(const std::string& devicePath, const std::string& rootDirectory);

// The kernel's block-device node of the disk behind the drive's node
// ("/dev/nvme0n1", or "/dev/sda" for "/dev/sg0"). Success with an empty node
// when there is no kernel block device (the user-space driver's node, a SCSI
// device that is no disk); partitionCheckFailed() when sysfs cannot tell.
core::Status findDiskNode(const std::string& devicePath, const std::string& rootDirectory, std::string& node);

// Appends the other namespace nodes of the NVMe controller that `devicePath`
// (a namespace node such as "/dev/nvme0n1") belongs to, named as discovery
// names them ("/dev/nvme0n2", ...), in name order. False when the node is no
// namespace node or its directory cannot be read.
bool listOtherNamespaces(const std::string& devicePath, const std::string& rootDirectory,
                         std::vector<std::string>& others);

} // namespace format
} // namespace features
} // namespace sxv
