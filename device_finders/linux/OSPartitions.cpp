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

void findOSPartition(std::vector<std::unique_ptr<core::Device>>& devices, const DiscoveryPlatform& platform)
{
    SXV_LOG_SCOPE();
    std::vector<std::string> lines = platform.mountLines("/");
    if (lines.size() != 1) {
        return;
    }
    const std::string rootLine = lines[0];
    SXV_LOG_INFO << "Found root: " << rootLine;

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
