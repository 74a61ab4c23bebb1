/*
 * Tells from sysfs and procfs whether a drive's kernel block devices are in use, and finds its
 * disk node and sibling NVMe namespaces. diskName maps the device path to a kernel disk name.
 * collectBlockDevices adds the disk and its partitions with their major:minor numbers, and notes
 * whether any of them has holders. checkNodeInUse compares these against /proc/self/mountinfo and
 * /proc/swaps. Every file is read below rootDirectory, and any question sysfs cannot answer
 * becomes partitionCheckFailed rather than a claim that the drive is free.
 */
#include "features/format/DriveUse.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "core/Logging.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace format {

namespace {

// "/dev/nvme0n1" gives "nvme0n1"; a path without a slash is returned whole, and one ending in a
// slash gives an empty name.
std::string baseName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readText(const std::string& path, std::string& text)
{
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

bool listDirectory(const std::string& path, std::vector<std::string>& names)
{
    DIR* directory = opendir(path.c_str());
    if (directory == nullptr) {
        return false;
    }
    while (struct dirent* item = readdir(directory)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(directory);
    return true;
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// "259:0\n" gives "259:0"; text made only of blanks gives an empty string.
std::string trimmed(const std::string& text)
{
    const std::string::size_type first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    const std::string::size_type last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The kernel block devices that carry the drive's data: the disk and its
// partitions, each with its "major:minor" number.
struct BlockDevices {
    std::set<std::string> names;
    std::set<std::string> numbers;
};

enum class Lookup { Found, NoKernelDisk, Unknown };

// The kernel's block-device name of the disk behind the device's node.
Lookup diskName(const std::string& devicePath, const std::string& root, std::string& disk)
{
    const std::string node = baseName(devicePath);
    // An empty path, or one ending in a slash, names no node.
    if (devicePath.empty() || node.empty()) {
        return Lookup::Unknown;
    }
    const std::string userSpaceNodes =
        std::string(device_finders::nvme::DeviceFinder::USER_SPACE_DRIVER_DIRECTORY) + "/";
    if (devicePath.compare(0, userSpaceNodes.size(), userSpaceNodes) == 0) {
        // A node of the user-space driver service: the kernel has no block
        // device for that drive, so it cannot mount anything from it.
        return Lookup::NoKernelDisk;
    }
    // A SCSI generic node such as sg2 is mapped through its device's block directory. Exactly one
    // entry (sdb, say) is the disk, none means the device has no disk, and more than one is left
    // undecided.
    if (node.compare(0, 2, "sg") == 0) {
        std::vector<std::string> disks;
        const std::string blockDirectory = root + "/sys/class/scsi_generic/" + node + "/device/block";
        if (!listDirectory(blockDirectory, disks)) {
            // A SCSI device without a block directory is not a disk (or the
            // entry is unreadable): only the first is safe.
            return exists(root + "/sys/class/scsi_generic/" + node + "/device") ? Lookup::NoKernelDisk
                                                                                : Lookup::Unknown;
        }
        if (disks.size() != 1) {
            return disks.empty() ? Lookup::NoKernelDisk : Lookup::Unknown;
        }
        disk = disks[0];
        return Lookup::Found;
    }
    // Any other node counts as a disk when sysfs has a block entry of the same name.
    if (exists(root + "/sys/class/block/" + node)) {
        disk = node;
        return Lookup::Found;
    }
    return Lookup::Unknown;
}

// Adds the disk and its partitions; false when sysfs cannot tell.
bool collectBlockDevices(const std::string& disk, const std::string& root, BlockDevices& devices, bool& held)
{
    const std::string diskDirectory = root + "/sys/class/block/" + disk;
    std::vector<std::string> children;
    if (!listDirectory(diskDirectory + "/", children)) {
        return false;
    }
    std::vector<std::string> members{disk};
    for (const std::string& child : children) {
        // A partition's entry sits inside the disk's directory, begins with the disk's name (sda1
        // under sda) and contains a partition file.
        if (child.compare(0, disk.size(), disk) == 0 && exists(diskDirectory + "/" + child + "/partition")) {
            members.push_back(child);
        }
    }
    for (const std::string& member : members) {
        const std::string directory = member == disk ? diskDirectory : diskDirectory + "/" + member;
        std::string number;
        // Each member needs a readable, non-empty dev number; a single missing one makes the whole
        // answer unknown rather than giving a shorter list.
        if (!readText(directory + "/dev", number) || trimmed(number).empty()) {
            return false;
        }
        devices.names.insert(member);
        devices.numbers.insert(trimmed(number));
        std::vector<std::string> holders;
        // A non-empty holders directory marks the drive as in use, but collection goes on so that
        // every number is gathered; an unreadable holders directory is not counted.
        if (listDirectory(directory + "/holders", holders) && !holders.empty()) {
            SXV_LOG_INFO << member << " is held by " << holders.front();
            held = true;
        }
    }
    return true;
}

// True when a mount entry's device number or source names one of the devices.
bool mounted(const std::string& mountInfo, const BlockDevices& devices)
{
    std::istringstream lines(mountInfo);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, number;
        fields >> id >> parent >> number;
        // The third mountinfo field is major:minor, e.g. 8:1 in "36 35 8:1 / /mnt rw - ext4
        // /dev/sda1 rw". Failing that, the source after the " - " separator is matched by name,
        // here sda1.
        if (devices.numbers.count(number) != 0) {
            return true;
        }
        const std::string::size_type separator = line.find(" - ");
        if (separator == std::string::npos) {
            continue;
        }
        std::istringstream tail(line.substr(separator + 3));
        std::string type, source;
        tail >> type >> source;
        if (source.compare(0, 5, "/dev/") == 0 && devices.names.count(baseName(source)) != 0) {
            return true;
        }
    }
    return false;
}

bool swapping(const std::string& swaps, const BlockDevices& devices)
{
    std::istringstream lines(swaps);
    std::string line;
    // The first line of /proc/swaps is skipped; each later line's first field is compared by base
    // name, so /dev/sda2 is matched as sda2.
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string source;
        fields >> source;
        if (devices.names.count(baseName(source)) != 0) {
            return true;
        }
    }
    return false;
}

// The disk behind `devicePath` and its partitions. Success with no devices
// when the kernel has no block device for the node; partitionCheckFailed when
// sysfs cannot tell.
core::Status findBlockDevices(const std::string& devicePath, const std::string& root, BlockDevices& devices, bool& held)
{
    std::string node;
    const core::Status found = findDiskNode(devicePath, root, node);
    // A failed lookup, or a node without a kernel disk (success with an empty node), ends here
    // with no devices collected.
    if (!found.succeeded() || node.empty()) {
        return found;
    }
    const std::string disk = baseName(node);
    if (!collectBlockDevices(disk, root, devices, held)) {
        SXV_LOG_ERROR << "Cannot tell which partitions " << disk << " has";
        return core::statuses::partitionCheckFailed();
    }
    return core::statuses::completedSuccessfully();
}

// The controller part of an NVMe namespace node's name ("nvme0" of "nvme0n1");
// empty for any other name.
std::string controllerOf(const std::string& node)
{
    // regex_match must cover the whole name: nvme0n1 gives nvme0, while nvme0n1p1 and nvme0 give
    // an empty string.
    static const std::regex namespaceName("(nvme[0-9]+)n[0-9]+");
    std::smatch match;
    return std::regex_match(node, match, namespaceName) ? match[1].str() : std::string();
}

} // namespace

core::Status checkDriveInUse(const core::Device& device, const std::string& rootDirectory)
{
    // A partition marked as holding the running system refuses the drive before sysfs is read.
    for (const core::Partition& partition : device.getPartitions()) {
        if (partition.getAttributes().getBool(core::properties::OS())) {
            SXV_LOG_INFO << "The drive holds the running system.";
            return statuses::restrictedOnOsDrive();
        }
    }
    return checkNodeInUse(device.getAttributes().getString(core::properties::DevicePath()), rootDirectory);
}

core::Status checkNodeInUse(const std::string& devicePath, const std::string& rootDirectory)
{
    BlockDevices devices;
    bool held = false;
    const core::Status found = findBlockDevices(devicePath, rootDirectory, devices, held);
    // No devices means the kernel has no disk for the node, which is reported as free; a failed
    // lookup passes its status through.
    if (!found.succeeded() || devices.names.empty()) {
        return found;
    }
    std::string mountInfo;
    std::string swaps;
    // mountinfo is read from /proc/self, so it lists the mounts as this process sees them.
    if (!readText(rootDirectory + "/proc/self/mountinfo", mountInfo) ||
        !readText(rootDirectory + "/proc/swaps", swaps)) {
        SXV_LOG_ERROR << "Cannot tell whether " << devicePath << " is in use";
        return core::statuses::partitionCheckFailed();
    }
    if (held || mounted(mountInfo, devices) || swapping(swaps, devices)) {
        SXV_LOG_INFO << devicePath << " is in use by the system.";
        return statuses::restrictedOnOsDrive();
    }
    return core::statuses::completedSuccessfully();
}

core::Status checkNodePartitions(const std::string& devicePath, const std::string& rootDirectory)
{
    BlockDevices devices;
    bool held = false;
    const core::Status found = findBlockDevices(devicePath, rootDirectory, devices, held);
    if (!found.succeeded()) {
        return found;
    }
    // The disk itself is one of the names; anything more is a partition.
    return devices.names.size() > 1 ? core::statuses::deviceHasPartitions() : core::statuses::deviceHasNoPartitions();
}

core::Status findDiskNode(const std::string& devicePath, const std::string& rootDirectory, std::string& node)
{
    // The node is cleared first, so a success with an empty node means the drive has no kernel
    // disk. A found disk gives "/dev/" plus its name, e.g. /dev/sdb, without the root prefix.
    node.clear();
    std::string disk;
    switch (diskName(devicePath, rootDirectory, disk)) {
    case Lookup::NoKernelDisk: return core::statuses::completedSuccessfully();
    case Lookup::Unknown:
        SXV_LOG_ERROR << "Cannot tell which block device belongs to " << devicePath;
        return core::statuses::partitionCheckFailed();
    case Lookup::Found: break;
    }
    node = "/dev/" + disk;
    return core::statuses::completedSuccessfully();
}

bool listOtherNamespaces(const std::string& devicePath, const std::string& rootDirectory,
                         std::vector<std::string>& others)
{
    const std::string node = baseName(devicePath);
    const std::string controller = controllerOf(node);
    const std::string::size_type slash = devicePath.find_last_of('/');
    std::vector<std::string> names;
    // Fails when the node is not a namespace name, the path has no directory part, or that
    // directory under the root cannot be listed.
    if (controller.empty() || slash == std::string::npos ||
        !listDirectory(rootDirectory + devicePath.substr(0, slash), names)) {
        SXV_LOG_ERROR << "Cannot list the namespaces beside " << devicePath;
        return false;
    }
    // Entries are sorted by name and appended to others, which is not cleared first: /dev/nvme0n1
    // beside nvme0n2 and nvme1n1 adds only /dev/nvme0n2.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name != node && controllerOf(name) == controller) {
            others.push_back(devicePath.substr(0, slash + 1) + name);
        }
    }
    return true;
}

} // namespace format
} // namespace features
} // namespace sxv
