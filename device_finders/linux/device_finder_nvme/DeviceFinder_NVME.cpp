/*
 * Finds NVMe drives on Linux, both kernel nodes under /dev and socket nodes served by the
 * user-space driver, and builds one device per namespace. listControllers gathers controller
 * nodes, screening user-space ones through acceptUserSpaceDriverNode. scanPhysicalDevices runs
 * examineController for each controller on the finder's workers and merges the results in
 * controller order. examineController opens the controller and tests the NVMe command path on it.
 * Then, for each namespace, it opens a connection, probes the command set once and tests the SCSI,
 * block and Open-Channel paths, turning refused nodes into refused devices. scanLogicalDevices
 * then adds each device's partitions, found by listChildren.
 */
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"

#include <regex>

#include "command_paths/linux/block/command_path_block/CommandPath_Block.h"
#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "command_paths/linux/oc_ssd/command_path_oc_ssd/CommandPath_OC_SSD.h"
#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"
#include "commands/block/BlockCommands.h"
#include "commands/linux_nvme_driver/DriverCommands.h"
#include "commands/nvme/NvmeCommand.h"
#include "commands/oc_ssd/OcSsdCommands.h"
#include "commands/scsi/ScsiCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/Workers.h"
#include "device_finders/linux/DeliveryFactory.h"
#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"

namespace sxv {
namespace device_finders {
namespace nvme {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;

const char* const FINDER_NAME = "NVME";
const char* const KERNEL_DEVICE_DIRECTORY = "/dev";
// Parent of USER_SPACE_DRIVER_DIRECTORY; both levels must pass the directory trust check.
const char* const USER_SPACE_DRIVER_ROOT = "/var/tmp/vomu";

std::string directoryOf(const std::string& path)
{
    // A path with no slash lies in "."; "/dev/nvme0" gives "/dev".
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    // Everything after the last slash: "/dev/nvme0n1" gives "nvme0n1", and a path with no slash is
    // returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Like every path here, it is read below the platform's root directory.
const char* const DeviceFinder::USER_SPACE_DRIVER_DIRECTORY = "/var/tmp/vomu/dev";

DeviceFinder::DeviceFinder() : PlatformDeviceFinder(FINDER_NAME) {}

DeviceFinder::~DeviceFinder() = default;

std::unique_ptr<core::DeviceFinder> DeviceFinder::clone() const
{
    std::unique_ptr<DeviceFinder> copy(new DeviceFinder());
    // copyFrom copies the search text and, through the base class, logicalScan and the shared
    // platform, so the clone scans the same host.
    copy->copyFrom(*this);
    return copy;
}

void DeviceFinder::copyFrom(const DeviceFinder& other)
{
    searchText = other.searchText;
    PlatformDeviceFinder::copyFrom(other);
}

std::string DeviceFinder::getSearchText() const
{
    return searchText;
}

void DeviceFinder::setSearchText(const std::string& text)
{
    searchText = text;
}

void DeviceFinder::scan(std::vector<std::unique_ptr<core::Device>>& devices)
{
    SXV_LOG_SCOPE();
    scanDevices(devices);
}

std::shared_ptr<core::Connection> DeviceFinder::getConnectionFromDevicePath(const std::string& devicePath)
{
    // A path containing "vomu", such as "/var/tmp/vomu/dev/nvme0", gets a socket connection to the
    // user-space driver; every other path gets a device-file connection.
    if (strings::contains(devicePath, "vomu", true)) {
        SXV_LOG_DEBUG << "Connecting to (vomu)" << devicePath;
        return platform->createConnection(devicePath, true);
    }
    SXV_LOG_DEBUG << "Connecting to (normal path)" << devicePath;
    return platform->createConnection(devicePath, false);
}

std::string DeviceFinder::probeCommandPath(core::Device& device, const std::shared_ptr<core::CommandPath>& commandPath)
{
    // The NVMe command set is attached only long enough for the identifiers to run through
    // commandPath, then removed, so the caller decides where to attach it. The name returned is
    // always that of the NVMe command set.
    device.addCommandSet(commands::nvme::commandSetName, commandPath->getName());
    device.runIdentifiers();
    device.removeCommandSet(commands::nvme::commandSetName);
    return commands::nvme::commandSetName;
}

bool DeviceFinder::isUserSpaceDriverNode(const std::string& path) const
{
    // The trailing slash keeps a sibling such as "/var/tmp/vomu/dev2/nvme0" from counting as a
    // driver node.
    return strings::startsWith(path, std::string(USER_SPACE_DRIVER_DIRECTORY) + "/", false);
}

// The service's nodes sit in a directory under /var/tmp, where anyone may create files:
// a node is used only when its directories and the node itself belong to root or to us
// and nobody else may change them, and the process answering on it runs as root or as us.
bool DeviceFinder::acceptUserSpaceDriverNode(const std::string& path) const
{
    // Whole-name match: "nvme0" and "nvme0n1" pass, "nvme0p1" does not.
    static const std::regex nodeName("nvme[0-9]+(n[0-9]+)?");
    // && stops at the first failure, so the name and lstat checks run first and the socket is
    // connected to only when all of them pass.
    const bool accepted = std::regex_match(baseNameOf(path), nodeName) &&
                          platform->isTrustedDirectory(USER_SPACE_DRIVER_ROOT) &&
                          platform->isTrustedDirectory(USER_SPACE_DRIVER_DIRECTORY) &&
                          platform->isTrustedSocket(path) && platform->isTrustedPeer(path);
    if (!accepted) {
        SXV_LOG_WARNING << "Skipping untrusted user-space driver node " << path;
    }
    return accepted;
}

std::vector<std::string> DeviceFinder::listControllers() const
{
    // regex_match needs the whole name to fit, so namespace nodes such as "nvme0n1" are not taken
    // as controllers.
    static const std::regex controllerName("nvme[0-9]+");
    std::vector<std::string> controllers;
    // Kernel nodes come before user-space ones, each directory in its sorted order. Only the
    // user-space ones are trust-checked.
    for (const char* directory : {KERNEL_DEVICE_DIRECTORY, USER_SPACE_DRIVER_DIRECTORY}) {
        for (const std::string& name : platform->listDirectory(directory)) {
            if (!std::regex_match(name, controllerName)) {
                continue;
            }
            const std::string path = std::string(directory) + "/" + name;
            if (isUserSpaceDriverNode(path) && !acceptUserSpaceDriverNode(path)) {
                continue;
            }
            controllers.push_back(path);
        }
    }
    return controllers;
}

std::vector<std::string> DeviceFinder::listChildren(const std::string& basePath, char separator, bool anchored) const
{
    static const std::regex anchoredNumber("[0-9]+");
    static const std::regex leadingNumber("^[0-9]+");
    // Children are siblings of basePath whose names extend its base name by the separator:
    // "/dev/nvme0" with 'n' looks in "/dev" for names starting "nvme0n". Because the prefix ends
    // in the separator, "nvme10n1" is not taken as a child of "nvme1".
    const std::string directory = directoryOf(basePath);
    const std::string prefix = baseNameOf(basePath) + separator;
    std::vector<std::string> children;
    for (const std::string& name : platform->listDirectory(directory)) {
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        std::smatch number;
        // Anchored, the rest must be all digits ("nvme0n1" passes, "nvme0n1p1" does not);
        // unanchored, it need only start with digits.
        if (anchored ? !std::regex_match(rest, anchoredNumber) : !std::regex_search(rest, number, leadingNumber)) {
            continue;
        }
        // Unanchored, the path keeps only the leading digits: for base "/dev/nvme0n1" and 'p', an
        // entry "nvme0n1p2x" gives "/dev/nvme0n1p2".
        const std::string path = directory + "/" + prefix + (anchored ? rest : number.str());
        // The trust check is made on the entry as listed, not on the path built from it.
        if (isUserSpaceDriverNode(path) && !acceptUserSpaceDriverNode(directory + "/" + name)) {
            continue;
        }
        children.push_back(path);
    }
    return children;
}

std::shared_ptr<core::CommandPath> DeviceFinder::testedPath(const std::string& pathName,
                                                            const std::shared_ptr<core::Connection>& connection,
                                                            core::Device& device) const
{
    std::shared_ptr<core::CommandPath> path = platform->createCommandPath(pathName, connection);
    // Empty both when the platform has no path of that name and when the test against the device's
    // attributes fails, so callers add only paths that passed.
    if (!path || !path->test(device.getAttributes())) {
        return std::shared_ptr<core::CommandPath>();
    }
    return path;
}

void DeviceFinder::scanPhysicalDevices(std::vector<std::unique_ptr<core::Device>>& devices)
{
    SXV_LOG_SCOPE();
    const std::vector<std::string> controllers = listControllers();
    if (controllers.empty()) {
        SXV_LOG_DEBUG << "No devices found starting with 'nvme'";
        return;
    }

    // The controllers are examined side by side, each into its own slot; their devices
    // are appended in controller order, as one controller after another would give them.
    // A controller's namespaces share its connection and path, so they stay in one turn.
    std::vector<std::vector<std::unique_ptr<core::Device>>> found(controllers.size());
    // Each call writes only found[index], so the workers share no output slot and controllers is
    // only read.
    core::workers::forEach(controllers.size(), getWorkers(), [this, &controllers, &found](std::size_t index) {
        examineController(controllers[index], found[index]);
    });
    for (auto& controllerDevices : found) {
        for (auto& device : controllerDevices) {
            devices.push_back(std::move(device));
        }
    }
}

void DeviceFinder::examineController(const std::string& controllerPath,
                                     std::vector<std::unique_ptr<core::Device>>& devices)
{
    // A null connection means the platform offers no such kind; the controller then adds nothing
    // to the list.
    std::shared_ptr<core::Connection> controllerConnection = getConnectionFromDevicePath(controllerPath);
    if (!controllerConnection) {
        SXV_LOG_ERROR << "Unable to connect to " << controllerPath;
        return;
    }
    // A controller the system refused is listed as its namespaces (or itself), each with
    // the refusal, where a root run lists its drives.
    const auto listRefused = [this, &controllerPath, &controllerConnection, &devices]() {
        // Returns false and adds nothing when the connection holds no refusal; the callers ignore
        // the result.
        const core::Status refusal = controllerConnection->getAccessRefusal();
        if (refusal.succeeded()) {
            return false;
        }
        const std::vector<std::string> namespaces = listChildren(controllerPath, 'n', true);
        for (const std::string& namespacePath : namespaces) {
            // Each namespace node becomes a refused device carrying the controller's refusal.
            devices.push_back(refusedDevice(namespacePath, refusal));
        }
        if (namespaces.empty()) {
            devices.push_back(refusedDevice(controllerPath, refusal));
        }
        return true;
    };
    // A failed open without a refusal adds no device.
    if (!controllerConnection->open().succeeded()) {
        SXV_LOG_ERROR << "Unable to connect to " << controllerPath;
        listRefused();
        return;
    }
    SXV_LOG_DEBUG << "Checking for NVMe support";
    std::string probeSet;

    std::shared_ptr<core::CommandPath> nvmePath =
        platform->createCommandPath(command_paths::nvme::commandPathName, controllerConnection);
    // The test gets an empty option list because no device exists yet to supply attributes.
    core::AttributeList noOptions;
    // Without a working NVMe path the controller is dropped, or listed as refused when its
    // connection holds a refusal.
    if (!nvmePath || !nvmePath->test(noOptions)) {
        listRefused();
        return;
    }
    SXV_LOG_INFO << "Found a supported command path: " << nvmePath->getName();

    const std::vector<std::string> namespaces = listChildren(controllerPath, 'n', true);
    for (const std::string& namespacePath : namespaces) {
        SXV_LOG_DEBUG << "Connecting to " << namespacePath;
        std::shared_ptr<core::Connection> connection = getConnectionFromDevicePath(namespacePath);
        // Each namespace gets its own connection. Only a failure that carries a refusal produces a
        // device; any other failure skips the namespace.
        if (!connection || !connection->open().succeeded()) {
            SXV_LOG_ERROR << "Unable to connect to " << namespacePath;
            if (connection && !connection->getAccessRefusal().succeeded()) {
                devices.push_back(refusedDevice(namespacePath, connection->getAccessRefusal()));
            }
            continue;
        }

        std::unique_ptr<core::Device> device(new core::Device());
        device->setAttributeValue(properties::DevicePath(), namespacePath);
        // The device reaches driver-level commands through the controller's path and connection,
        // which all namespaces of this controller share.
        device->addCommandPath(nvmePath);
        device->addProtocolIdentifier(protocol_identifiers::nvme::ProtocolIdentifier());
        // The probe runs once per controller, on its first namespace that opens; later namespaces
        // reuse the name.
        if (probeSet.empty()) {
            probeSet = probeCommandPath(*device, nvmePath);
        }
        device->addCommandSet(commands::linux_nvme_driver::commandSetName, nvmePath->getName());

        // This path is not tested. The probed command set goes on it, while the controller path
        // carries only the driver command set for this device.
        std::shared_ptr<core::CommandPath> namespaceCommandPath =
            platform->createCommandPath(command_paths::nvme_namespace::commandPathName, connection);
        if (namespaceCommandPath) {
            device->addCommandPath(namespaceCommandPath);
            device->addCommandSet(probeSet, namespaceCommandPath->getName());
        }

        SXV_LOG_DEBUG << "Checking for SCSI support";
        // Each remaining path is tried on the namespace's connection and tested with the device's
        // attributes as built so far, so it is added only when the node answers it.
        if (auto path = testedPath(command_paths::scsi::sg::commandPathName, connection, *device)) {
            SXV_LOG_INFO << "Found a supported command path: " << path->getName();
            device->addCommandPath(path);
            device->addCommandSet(commands::scsi::commandSetName, path->getName());
        }
        SXV_LOG_DEBUG << "Checking for Block support";
        if (auto path = testedPath(command_paths::block::commandPathName, connection, *device)) {
            device->addCommandPath(path);
            device->addCommandSet(commands::block::commandSetName, path->getName());
        }
        SXV_LOG_DEBUG << "Checking for Open-Channel SSD support";
        if (auto path = testedPath(command_paths::oc_ssd::commandPathName, connection, *device)) {
            device->addCommandPath(path);
            device->addCommandSet(commands::oc_ssd::commandSetName, path->getName());
        }

        // Each device gets a copy of the finder's product identifiers.
        device->getProductIdentifiers() = getProductIdentifiers();
        devices.push_back(std::move(device));
    }

    // Keyed on the listing, not on the devices made: a controller whose listed namespaces all
    // failed to open gets no controller-only device.
    if (namespaces.empty()) {
        SXV_LOG_DEBUG << "Creating an NVMe only device for " << controllerPath;
        std::unique_ptr<core::Device> device(new core::Device());
        device->addCommandPath(nvmePath);
        device->addProtocolIdentifier(protocol_identifiers::nvme::ProtocolIdentifier());
        if (probeSet.empty()) {
            probeSet = probeCommandPath(*device, nvmePath);
        }
        // Here the probed command set goes on the controller path itself, since there is no
        // namespace path.
        device->addCommandSet(probeSet, nvmePath->getName());
        device->addCommandSet(commands::linux_nvme_driver::commandSetName, nvmePath->getName());
        device->setAttributeValue(properties::DevicePath(), controllerPath);

        SXV_LOG_DEBUG << "Checking for Open-Channel SSD support";
        // Tested on the controller's own connection, the only one this device has.
        if (auto path = testedPath(command_paths::oc_ssd::commandPathName, controllerConnection, *device)) {
            device->addCommandPath(path);
            device->addCommandSet(commands::oc_ssd::commandSetName, path->getName());
        }
        device->getProductIdentifiers() = getProductIdentifiers();
        devices.push_back(std::move(device));
    }
}

void DeviceFinder::scanLogicalDevices(std::vector<std::unique_ptr<core::Device>>& devices)
{
    SXV_LOG_SCOPE();
    for (auto& device : devices) {
        const std::string devicePath = device->getAttributes().getString(properties::DevicePath());
        SXV_LOG_INFO << "Checking " << devicePath << " for partitions";
        // Devices with no DevicePath are skipped after the log line.
        if (devicePath.empty()) {
            continue;
        }
        // Partitions are found unanchored with 'p': "/dev/nvme0n1" yields "/dev/nvme0n1p1",
        // "/dev/nvme0n1p2" and so on, in listing order.
        for (const std::string& partitionPath : listChildren(devicePath, 'p', false)) {
            addPartition(*device, partitionPath);
        }
    }
}

} // namespace nvme
} // namespace device_finders
} // namespace sxv
