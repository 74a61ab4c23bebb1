/*
 * Turns each SCSI generic node under /dev into a disk device, then lists the partitions of the
 * disks it found. listNodes gives the node names. scanPhysicalDevices runs examineNode on each
 * name through the workers. examineNode reads the node's sysfs class entry (type, link, model,
 * rev), builds the device and passes an opened connection to detectCommandPath, which keeps the
 * first command path that passes its test. scanLogicalDevices works only from each device's
 * "DevicePath" attribute and follows sysfs links from the node to its partitions. All host access
 * goes through the platform object.
 */
#include "device_finders/linux/device_finder_sg/DeviceFinder_SG.h"

#include <regex>

#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"
#include "commands/ata/AtaCommand.h"
#include "commands/scsi/ScsiCommand.h"
#include "core/CommandPath.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/Workers.h"
#include "device_finders/linux/DeliveryFactory.h"
#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"
#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"

namespace sxv {
namespace device_finders {
namespace sg {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;

// Handed to PlatformDeviceFinder as this finder's name.
const char* const FINDER_NAME = "SG";
// Both class directories end in '/', so a node or entry name is appended directly:
// SCSI_GENERIC_CLASS + "sg2" gives "/sys/class/scsi_generic/sg2".
const char* const SCSI_GENERIC_CLASS = "/sys/class/scsi_generic/";
const char* const BLOCK_CLASS = "/sys/class/block/";
// Kept as a std::string so it can be joined to a node name and its size used to cut the tail off a
// link in scanLogicalDevices.
const std::string SCSI_GENERIC_LINK_END = "scsi_generic/";

// Sysfs attribute files end in a newline. Every "\n" is removed from the by-value copy, wherever
// it stands, so "0\n" becomes "0".
std::string withoutNewlines(std::string text)
{
    strings::replaceAll(text, "\n", "");
    return text;
}

// The SCSI generic node names under /dev, in listing order (sg0, sg1, sg10, sg2, ...).
std::vector<std::string> listNodes(const DiscoveryPlatform& platform)
{
    static const std::regex nodeName("sg[0-9]+");
    std::vector<std::string> nodes;
    for (const std::string& name : platform.listDirectory("/dev")) {
        // Names that do not start with "sg" are dropped before the regex runs. In a kept name,
        // each run of "sg" followed by digits is added, so "sg3" gives "sg3".
        if (name.compare(0, 2, "sg") != 0) {
            continue;
        }
        for (std::sregex_iterator match(name.begin(), name.end(), nodeName), end; match != end; ++match) {
            nodes.push_back(match->str());
        }
    }
    return nodes;
}

} // namespace

DeviceFinder::DeviceFinder() : PlatformDeviceFinder(FINDER_NAME), usbScan(false) {}

DeviceFinder::~DeviceFinder() = default;

// Builds a default finder and copies this one's settings into it through copyFrom, so the clone
// gets usbScan, searchText and the base class's state.
std::unique_ptr<core::DeviceFinder> DeviceFinder::clone() const
{
    std::unique_ptr<DeviceFinder> copy(new DeviceFinder());
    copy->copyFrom(*this);
    return copy;
}

void DeviceFinder::copyFrom(const DeviceFinder& other)
{
    usbScan = other.usbScan;
    searchText = other.searchText;
    PlatformDeviceFinder::copyFrom(other);
}

void DeviceFinder::scan(std::vector<std::unique_ptr<core::Device>>& devices)
{
    SXV_LOG_SCOPE();
    scanDevices(devices);
}

void DeviceFinder::scanPhysicalDevices(std::vector<std::unique_ptr<core::Device>>& devices)
{
    SXV_LOG_SCOPE();
    // The nodes are examined side by side, each into its own slot, and the devices are
    // appended in node order, as one node after another would give them.
    const std::vector<std::string> nodes = listNodes(*platform);
    // There is one slot per node, and all slots start null. Each worker writes only its own index,
    // so the vector needs no lock. A skipped node leaves its slot null, and the loop below drops
    // it.
    std::vector<std::unique_ptr<core::Device>> found(nodes.size());
    core::workers::forEach(nodes.size(), getWorkers(),
                           [this, &nodes, &found](std::size_t index) { found[index] = examineNode(nodes[index]); });
    for (auto& device : found) {
        if (device) {
            devices.push_back(std::move(device));
        }
    }
}

std::unique_ptr<core::Device> DeviceFinder::examineNode(const std::string& node)
{
    // For node "sg2" this gives "/sys/class/scsi_generic/sg2". The node's attributes are read from
    // its "device" entry.
    const std::string sysfs = SCSI_GENERIC_CLASS + node;
    std::string type = platform->readFile(sysfs + "/device/type");
    SXV_LOG_INFO << "Checking device: " << node;
    type = withoutNewlines(type);
    // SCSI peripheral device type 0 is a direct-access block device. Any other text, including an
    // empty read, makes the node skipped.
    if (type != "0") {
        SXV_LOG_INFO << "Device is not a disk drive: " << type;
        return std::unique_ptr<core::Device>();
    }
    SXV_LOG_INFO << "Device is a disk drive";

    // The class entry is a link into the device tree; a USB disk's path runs through
    // its USB bus.
    std::string link;
    // A link that cannot be read drops the node, so the USB test below never runs on an empty
    // link.
    if (!platform->readLink(sysfs, link)) {
        SXV_LOG_ERROR << "Failed to check for USB status";
        return std::unique_ptr<core::Device>();
    }
    // A link that contains "usb" anywhere marks the node as USB-attached. With usbScan false, such
    // a node gets no device.
    if (strings::contains(link, "usb", true) && !usbScan) {
        SXV_LOG_INFO << "Not adding. Device is a USB drive and USB scanning is not enabled";
        return std::unique_ptr<core::Device>();
    }
    SXV_LOG_INFO << "Device is either not USB or USB scanning is enabled";

    // Newlines are removed first, then surrounding whitespace is trimmed, so the stored attributes
    // hold only the text.
    const std::string model = strings::trim(withoutNewlines(platform->readFile(sysfs + "/device/model")));
    const std::string firmware = strings::trim(withoutNewlines(platform->readFile(sysfs + "/device/rev")));
    SXV_LOG_INFO << "Model: " << model;
    SXV_LOG_INFO << "Firmware: " << firmware;

    const std::string devicePath = "/dev/" + node;
    // The sysfs entry can exist while the /dev node does not; such a node is skipped.
    if (!platform->exists(devicePath)) {
        SXV_LOG_DEBUG << "Failed to find " << devicePath;
        return std::unique_ptr<core::Device>();
    }
    SXV_LOG_INFO << "Found " << devicePath;
    SXV_LOG_DEBUG << "Creating Drive object";

    // The attributes are set before probing because the command path tests receive
    // device.getAttributes(), so they see the path, firmware and model.
    std::unique_ptr<core::Device> device(new core::Device());
    device->setAttributeValue(properties::DevicePath(), devicePath);
    device->setAttributeValue(properties::Firmware(), firmware);
    device->setAttributeValue(properties::ModelNumber(), model);

    std::shared_ptr<core::Connection> connection = platform->createConnection(devicePath, false);
    // If no connection can be made, the device is still returned, without a command path or
    // protocol. If the connection fails to open, only detection is skipped, and the refusal check
    // below still runs.
    if (connection) {
        if (connection->open().succeeded()) {
            detectCommandPath(*device, connection);
        }
        // A probe the system refused leaves the protocol unknown, even where a later one
        // passed: the drive is reported as refused.
        keepAccessRefusal(*device, *connection);
    }

    // Every device gets the finder's product identifiers, which replace whatever the device held.
    device->getProductIdentifiers() = getProductIdentifiers();
    return device;
}

bool DeviceFinder::detectCommandPath(core::Device& device, const std::shared_ptr<core::Connection>& connection)
{
    SXV_LOG_SCOPE();
    // Each candidate refers to a command path name and a command set name. The ata flag selects
    // which protocol identifier goes with that path.
    struct Candidate {
        const std::string& pathName;
        const std::string& commandSet;
        bool ata;
    };
    // ATA first: a drive that answers ATA gets the ATA path only.
    const Candidate candidates[] = {
        {command_paths::ata::scsi_sg::commandPathName, commands::ata::commandSetName, true},
        {command_paths::scsi::sg::commandPathName, commands::scsi::commandSetName, false},
    };
    // Candidates are tried in order. A path the platform cannot create, or whose test fails, is
    // skipped. The first path that passes is added, its command set is mapped to its name, its
    // protocol identifier is added, and the loop stops, so a device gets at most one path here.
    // The result is false when no candidate passes.
    for (const Candidate& candidate : candidates) {
        std::shared_ptr<core::CommandPath> path = platform->createCommandPath(candidate.pathName, connection);
        if (!path || !path->test(device.getAttributes())) {
            continue;
        }
        SXV_LOG_INFO << "Found a supported command path: " << path->getName();
        device.addCommandPath(path);
        device.addCommandSet(candidate.commandSet, path->getName());
        if (candidate.ata) {
            device.addProtocolIdentifier(protocol_identifiers::ata::ProtocolIdentifier());
        } else {
            device.addProtocolIdentifier(protocol_identifiers::scsi::ProtocolIdentifier());
        }
        return true;
    }
    return false;
}

void DeviceFinder::scanLogicalDevices(std::vector<std::unique_ptr<core::Device>>& devices)
{
    SXV_LOG_SCOPE();
    // Applied to the part of a block entry's link that follows the SCSI device directory.
    // "block/sda/sda1" captures "sda1". The disk itself, "block/sda", has no partition part and
    // does not match. Disk names must be "sd" plus a single letter.
    static const std::regex partitionLink("^block/sd[[:alpha:]]/(sd[[:alpha:]][0-9]+)");
    for (auto& device : devices) {
        std::string name = device->getAttributes().getString(properties::DevicePath());
        // "/dev/sg2" becomes "sg2", which is the name of its class entry. A path without that
        // prefix is used as it is.
        if (strings::startsWith(name, "/dev/", false)) {
            name = name.substr(5);
        }
        SXV_LOG_INFO << "Checking " << name << " for partitions";

        // The node's own link ends in "scsi_generic/<name>"; what comes before is the
        // SCSI device's directory, under which its block device and partitions lie.
        std::string link;
        if (!platform->readLink(SCSI_GENERIC_CLASS + name, link)) {
            continue;
        }
        const std::string linkEnd = SCSI_GENERIC_LINK_END + name;
        // The size test comes first so the subtraction cannot wrap around. A link that does not
        // end in "scsi_generic/<name>" makes this device skipped.
        if (link.size() < linkEnd.size() || link.compare(link.size() - linkEnd.size(), linkEnd.size(), linkEnd) != 0) {
            continue;
        }
        // A link "../../devices/D/scsi_generic/sg2" leaves "../../devices/D/".
        const std::string scsiDevice = link.substr(0, link.size() - linkEnd.size());
        SXV_LOG_DEBUG << scsiDevice;

        std::vector<std::string> partitions;
        for (const std::string& entry : platform->listDirectory(BLOCK_CLASS)) {
            std::string target;
            if (!platform->readLink(BLOCK_CLASS + entry, target)) {
                continue;
            }
            // An entry whose link does not contain the SCSI device directory belongs to another
            // disk. Otherwise, the text after the first occurrence is tested against the pattern.
            const std::size_t at = target.find(scsiDevice);
            if (at == std::string::npos) {
                continue;
            }
            const std::string rest = target.substr(at + scsiDevice.size());
            std::smatch match;
            if (std::regex_search(rest, match, partitionLink)) {
                partitions.push_back(match[1].str());
            }
        }
        SXV_LOG_INFO << "Partitions found: " << partitions.size();
        // Partitions are added in the block class listing order, each as "/dev/<name>", through
        // the base class's addPartition.
        for (const std::string& partitionName : partitions) {
            addPartition(*device, "/dev/" + partitionName);
        }
    }
}

} // namespace sg
} // namespace device_finders
} // namespace sxv
