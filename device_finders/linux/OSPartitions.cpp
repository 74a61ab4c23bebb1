#include "device_finders/linux/OSPartitions.h"

#include <string>

#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "protocol_identifiers/AttributeSetters.h"

namespace sxv {
namespace device_finders {

namespace properties = core::properties;
namespace strings = core::strings;

namespace {

// The name the kernel gives a root it mounted itself (a host booted without an initramfs).
const std::string KERNEL_ROOT_SOURCE = "/dev/root";
const std::string BLOCK_DEVICES = "/sys/class/block";

// The block device that holds "/", found by its device number among those sysfs lists;
// empty when none has it (a file system with an anonymous number, such as btrfs).
std::string rootBlockDevice(const DiscoveryPlatform& platform)
{
    std::string number;
    if (!platform.rootDeviceNumber(number)) {
        return std::string();
    }
    for (const std::string& name : platform.listDirectory(BLOCK_DEVICES)) {
        if (strings::trim(platform.readFile(BLOCK_DEVICES + "/" + name + "/dev")) == number) {
            return "/dev/" + name;
        }
    }
    SXV_LOG_WARNING << "No block device has the root's device number " << number;
    return std::string();
}

// A root line whose source is "/dev/root" names no partition, and the partitions below are
// matched by name: put the real device in its place, so the drive that holds the running
// system is marked whether or not the host booted through an initramfs.
std::string resolveKernelRoot(const std::string& rootLine, const DiscoveryPlatform& platform)
{
    if (rootLine.compare(0, KERNEL_ROOT_SOURCE.size() + 1, KERNEL_ROOT_SOURCE + " ") != 0) {
        return rootLine;
    }
    const std::string device = rootBlockDevice(platform);
    if (device.empty()) {
        return rootLine;
    }
    SXV_LOG_INFO << "The root " << KERNEL_ROOT_SOURCE << " is " << device;
    return device + rootLine.substr(KERNEL_ROOT_SOURCE.size());
}

} // namespace

void findOSPartition(std::vector<std::unique_ptr<core::Device>>& devices, const DiscoveryPlatform& platform)
{
    SXV_LOG_SCOPE();
    std::vector<std::string> lines = platform.mountLines("/");
    if (lines.size() != 1) {
        return;
    }
    SXV_LOG_INFO << "Found root: " << lines[0];
    const std::string rootLine = resolveKernelRoot(lines[0], platform);

    if (strings::contains(rootLine, "/dev/sd", true)) {
        SXV_LOG_INFO << "Root contains /dev/sd*";
    } else {
        SXV_LOG_INFO << "Root was not /dev/sd*. Checking partitions for a connection to root.";
        for (auto& device : devices) {
            for (core::Partition& partition : device->getPartitions()) {
                const std::string path = partition.getAttributes().getString(properties::Path());
                std::vector<std::string> groups;
                if (!platform.volumeGroupLines(path, groups) || groups.size() != 1) {
                    continue;
                }
                SXV_LOG_INFO << "Found a VG (" << groups[0] << ") related to " << path;
                std::string name = groups[0];
                strings::replaceAll(name, "VG Name", "");
                name = strings::trim(name);
                if (strings::contains(rootLine, name, true)) {
                    SXV_LOG_INFO << "VG matches the root device. Marking Drive as OS";
                    core::setBoolAttribute(partition.getAttributes(), properties::OS(), true);
                }
            }
        }
    }

    std::string bootLine;
    lines = platform.mountLines("/boot");
    if (lines.size() == 1) {
        bootLine = lines[0];
        SXV_LOG_INFO << "Found the /boot device: " << bootLine;
    }

    for (auto& device : devices) {
        for (core::Partition& partition : device->getPartitions()) {
            const std::string path = partition.getAttributes().getString(properties::Path());
            const bool inRoot = !rootLine.empty() && strings::contains(rootLine, path, true);
            const bool inBoot = !bootLine.empty() && strings::contains(bootLine, path, true);
            if (inRoot || inBoot) {
                SXV_LOG_INFO << "/boot or / matched to " << path << ". Marking as OS";
                core::setBoolAttribute(partition.getAttributes(), properties::OS(), true);
                break;
            }
        }
    }
}

} // namespace device_finders
} // namespace sxv
