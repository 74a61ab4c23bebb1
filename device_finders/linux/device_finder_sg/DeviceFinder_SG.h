#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Connection.h"
#include "core/Device.h"
#include "device_finders/linux/DiscoveryPlatform.h"
#include "device_finders/linux/PlatformDeviceFinder.h"

namespace sxv {
namespace device_finders {
namespace sg {

// Finds the disks behind the SCSI generic nodes "/dev/sg<N>": keeps direct-access
// devices, leaves USB-attached ones out unless usbScan is set, and gives each the first
// command path that works (ATA pass-through before plain SCSI) with its protocol
// identifier. With logicalScan set it also lists the disks' partitions and marks those of
// the running system.
class DeviceFinder : public PlatformDeviceFinder {
public:
    DeviceFinder();
    ~DeviceFinder() override;

    void scan(std::vector<std::unique_ptr<core::Device>>& devices) override;
    std::unique_ptr<core::DeviceFinder> clone() const override;
    using PlatformDeviceFinder::copyFrom;
    virtual void copyFrom(const DeviceFinder& other);

    bool getUsbScan() const { return usbScan; }
    void setUsbScan(bool value) { usbScan = value; }

    // Examines the nodes side by side (getWorkers) and appends their devices in node order.
    void scanPhysicalDevices(std::vector<std::unique_ptr<core::Device>>& devices) override;
    bool detectCommandPath(core::Device& device, const std::shared_ptr<core::Connection>& connection);
    void scanLogicalDevices(std::vector<std::unique_ptr<core::Device>>& devices) override;

protected:
    DeviceFinder(const DeviceFinder&) = default;
    DeviceFinder& operator=(const DeviceFinder&) = default;

private:
    // One node's turn of the physical scan: its device, or none when the node is skipped.
    // Touches nothing shared but the platform, which only reads the host and makes new
    // objects, so nodes may be examined side by side.
    std::unique_ptr<core::Device> examineNode(const std::string& node);

    bool usbScan;
    std::string searchText;
};

} // namespace sg
} // namespace device_finders
} // namespace sxv
