/*
 * Provides the Linux behaviour of the RAID finder: the library needs no set-up, the connection is
 * a file connection on the configured library path, and each drive tries an ATA command path first
 * and then a SCSI one. matchMembersToVolume takes each device whose path contains /dev/sg, turns
 * every drive's library disk name into a block device name, and links the drive to the volume when
 * that block device's scsi_generic folder lists exactly one number, equal to the volume's. All
 * sysfs access goes through a DiscoveryPlatform that clones share and that setPlatform can
 * replace.
 */
#include "device_finder_extensions/linux/device_finder_extension_lsi_linux/DeviceFinderExtension_LSI_Linux.h"

#include <regex>

#include "command_paths/common/ata/command_path_ata_lsi/CommandPath_ATA_LSI.h"
#include "command_paths/common/scsi/command_path_scsi_lsi/CommandPath_SCSI_LSI.h"
#include "commands/ata/AtaCommand.h"
#include "commands/scsi/ScsiCommand.h"
#include "connections/linux/connection_dll_linux/Connection_DLL_Linux.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "device_finders/linux/DeliveryFactory.h"
#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"
#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"

namespace sxv {
namespace device_finder_extensions {
namespace lsi {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;

const char* const EXTENSION_NAME = "LSI::Linux";
// Prefix of a volume's device path; the digits left after removing it are the volume number.
const char* const SCSI_GENERIC_NODE = "/dev/sg";

} // namespace

// A fresh default platform is made here; clone then replaces it with the source's shared platform.
DeviceFinderExtension::DeviceFinderExtension()
    : common::lsi::DeviceFinderExtension(EXTENSION_NAME),
      platform(std::make_shared<device_finders::DiscoveryPlatform>())
{
}

DeviceFinderExtension::~DeviceFinderExtension() = default;

std::unique_ptr<core::DeviceFinderExtension> DeviceFinderExtension::clone() const
{
    std::unique_ptr<DeviceFinderExtension> copy(new DeviceFinderExtension());
    // Overwrites the new object's default platform with the shared one from this object; the base
    // part shares the connection and the library path.
    copy->copyFrom(*this);
    return copy;
}

void DeviceFinderExtension::copyFrom(const DeviceFinderExtension& other)
{
    platform = other.platform;
    common::lsi::DeviceFinderExtension::copyFrom(other);
}

void DeviceFinderExtension::setPlatform(const std::shared_ptr<device_finders::DiscoveryPlatform>& newPlatform)
{
    // A null argument installs a new default platform, so platform is never null in
    // matchMembersToVolume.
    platform = newPlatform ? newPlatform : std::make_shared<device_finders::DiscoveryPlatform>();
}

const std::shared_ptr<device_finders::DiscoveryPlatform>& DeviceFinderExtension::getPlatform() const
{
    return platform;
}

core::Status DeviceFinderExtension::initializeLibrary(const std::shared_ptr<LsiConnection>& connection)
{
    // Always succeeds, so scan goes straight on to listing controllers.
    return core::Status();
}

std::shared_ptr<DeviceFinderExtension::LsiConnection> DeviceFinderExtension::createConnection()
{
    // openConnection checks the library path before it calls this.
    return std::make_shared<LsiConnection>(std::make_shared<connections::dll::Connection>(getLibraryPath()));
}

std::shared_ptr<core::CommandPath>
DeviceFinderExtension::createCommandPath(const std::string& pathName, const std::shared_ptr<LsiConnection>& connection)
{
    return device_finders::createCommandPath(pathName, connection);
}

void DeviceFinderExtension::createDevice(const std::shared_ptr<LsiConnection>& connection, core::Device& device)
{
    struct Candidate {
        const std::string& pathName;
        const std::string& commandSet;
        bool ata;
    };
    const Candidate candidates[] = {
        {command_paths::ata::lsi::commandPathName, commands::ata::commandSetName, true},
        {command_paths::scsi::lsi::commandPathName, commands::scsi::commandSetName, false},
    };
    // The first path whose test accepts the device's attributes is added, with its command set and
    // protocol identifier, and the method returns. A drive that both paths accept is therefore
    // driven with ATA commands, and a drive neither accepts gets no path.
    for (const Candidate& candidate : candidates) {
        std::shared_ptr<core::CommandPath> path = createCommandPath(candidate.pathName, connection);
        if (!path || !path->test(device.getAttributes())) {
            continue;
        }
        device.addCommandPath(path);
        device.addCommandSet(candidate.commandSet, candidate.pathName);
        if (candidate.ata) {
            device.addProtocolIdentifier(protocol_identifiers::ata::ProtocolIdentifier());
        } else {
            device.addProtocolIdentifier(protocol_identifiers::scsi::ProtocolIdentifier());
        }
        return;
    }
}

std::string DeviceFinderExtension::blockDeviceName(const std::string& diskName)
{
    // The name becomes part of a sysfs path: only a plain device name is let through.
    static const std::regex plainName("[A-Za-z0-9][A-Za-z0-9_!:.-]*");
    const std::size_t slash = diskName.find_last_of('/');
    // Only the part after the last slash is checked: /dev/sdb gives sdb, while a name ending in a
    // slash leaves an empty string, which the pattern refuses.
    const std::string name = slash == std::string::npos ? diskName : diskName.substr(slash + 1);
    // The pattern allows dots, so ".." is ruled out separately; a name such as a..b is refused as
    // well.
    if (!std::regex_match(name, plainName) || name.find("..") != std::string::npos) {
        return std::string();
    }
    return name;
}

void DeviceFinderExtension::matchMembersToVolume(std::vector<std::unique_ptr<core::Device>>& devices,
                                                 std::vector<std::unique_ptr<core::Device>>& physicalDrives)
{
    static const std::regex number("[0-9]+");
    for (auto& volume : devices) {
        std::string node = volume->getAttributes().getString(properties::DevicePath());
        if (!strings::contains(node, SCSI_GENERIC_NODE, true)) {
            continue;
        }
        // contains requires a /dev/sg in the path, and replaceAll removes every occurrence of it,
        // so /dev/sg3 leaves 3.
        strings::replaceAll(node, SCSI_GENERIC_NODE, "");
        if (node.empty()) {
            continue;
        }
        const int64_t volumeNumber = strings::parseInt64(node);

        for (auto& member : physicalDrives) {
            const std::string diskName = member->getAttributes().getString(properties::LSIOSDiskName());
            // Names of two characters or fewer are skipped before any other check.
            if (diskName.size() <= 2) {
                continue;
            }
            const std::string blockDevice = blockDeviceName(diskName);
            if (blockDevice.empty()) {
                SXV_LOG_WARNING << "Ignoring a disk name that is not a device name: " << diskName;
                continue;
            }
            // The SCSI generic node of the block device, by its number. A block
            // device without that folder has nothing to list (and no line count).
            const std::string genericNodes = "/sys/class/block/" + blockDevice + "/device/scsi_generic/";
            if (!platform->exists(genericNodes)) {
                continue;
            }
            std::vector<std::string> numbers;
            for (const std::string& entry : platform->listDirectory(genericNodes)) {
                // Every run of digits in every entry is collected, so an entry sg3 gives 3, and
                // two entries give two numbers.
                for (std::sregex_iterator match(entry.begin(), entry.end(), number), end; match != end; ++match) {
                    numbers.push_back(match->str());
                }
            }
            SXV_LOG_INFO << "Number of lines = " << numbers.size();
            // Linked only when exactly one number is found and it equals the volume's: a folder
            // holding only sg3 links to /dev/sg3, while a folder listing sg3 and sg4 links
            // nothing.
            if (numbers.size() == 1 && strings::parseInt64(numbers[0]) == volumeNumber) {
                setDeviceProperties(*volume, *member);
            }
        }
    }
}

} // namespace lsi
} // namespace device_finder_extensions
} // namespace sxv
