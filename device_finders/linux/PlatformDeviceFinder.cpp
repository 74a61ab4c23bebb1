/*
 * Holds what the host-scanning finders share: a DiscoveryPlatform (a real-host one by default),
 * the logicalScan switch, and the scan order. That order lists physical devices, then optionally
 * their partitions and OS markings, and only then hands the devices to the caller. Subclasses
 * supply the physical and logical scans and use addPartition, keepAccessRefusal and refusedDevice
 * while building devices.
 */
#include "device_finders/linux/PlatformDeviceFinder.h"

#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "device_finders/linux/OSPartitions.h"

namespace sxv {
namespace device_finders {

// Every finder starts on the real host with partition scanning off.
PlatformDeviceFinder::PlatformDeviceFinder(const std::string& name)
    : core::DeviceFinder(name), platform(std::make_shared<DiscoveryPlatform>()), logicalScan(false)
{
}

PlatformDeviceFinder::~PlatformDeviceFinder() = default;

void PlatformDeviceFinder::copyFrom(const PlatformDeviceFinder& other)
{
    logicalScan = other.logicalScan;
    // The shared pointer is copied, so a clone reads through the same platform object as its
    // source.
    platform = other.platform;
    core::DeviceFinder::copyFrom(other);
}

void PlatformDeviceFinder::setPlatform(const std::shared_ptr<DiscoveryPlatform>& newPlatform)
{
    // A null argument is replaced by a new real-host platform, so the scans never see a null
    // platform.
    platform = newPlatform ? newPlatform : std::make_shared<DiscoveryPlatform>();
}

const std::shared_ptr<DiscoveryPlatform>& PlatformDeviceFinder::getPlatform() const
{
    return platform;
}

void PlatformDeviceFinder::scanDevices(std::vector<std::unique_ptr<core::Device>>& devices)
{
    // Devices are gathered in their own list so that partition scanning and OS marking touch only
    // this scan's devices, not those already in the caller's list.
    std::vector<std::unique_ptr<core::Device>> found;
    scanPhysicalDevices(found);
    // With nothing found, the logical steps are skipped, and with them the mount reading and
    // pvdisplay runs of findOSPartition.
    if (logicalScan && !found.empty()) {
        scanLogicalDevices(found);
        findOSPartition(found);
    }
    for (auto& device : found) {
        devices.push_back(std::move(device));
    }
}

void PlatformDeviceFinder::findOSPartition(std::vector<std::unique_ptr<core::Device>>& devices)
{
    // Hands the list to the free function of the same name, using this finder's platform.
    device_finders::findOSPartition(devices, *platform);
}

void PlatformDeviceFinder::addPartition(core::Device& device, const std::string& partitionPath)
{
    SXV_LOG_INFO << "Found a partition: " << partitionPath;
    SXV_LOG_DEBUG << "Adding new Partition object for the partition";
    core::Partition partition;
    // The new partition carries only its Path attribute, which findOSPartition later matches
    // against the mount lines.
    partition.getAttributes().set(core::Attribute(core::properties::Path(), partitionPath));
    device.addPartition(partition);
}

void PlatformDeviceFinder::keepAccessRefusal(core::Device& device, const core::Connection& connection)
{
    const core::Status refusal = connection.getAccessRefusal();
    // A connection with no refusal leaves the device untouched.
    if (refusal.succeeded()) {
        return;
    }
    SXV_LOG_WARNING << refusal.getMessage();
    device.setAccessRefusal(refusal);
}

std::unique_ptr<core::Device> PlatformDeviceFinder::refusedDevice(const std::string& devicePath,
                                                                  const core::Status& refusal) const
{
    SXV_LOG_WARNING << refusal.getMessage();
    std::unique_ptr<core::Device> device(new core::Device());
    device->setAttributeValue(core::properties::DevicePath(), devicePath);
    device->setAccessRefusal(refusal);
    // No command path is added, so the device can only report the refusal.
    device->getProductIdentifiers() = getProductIdentifiers();
    return device;
}

} // namespace device_finders
} // namespace sxv
