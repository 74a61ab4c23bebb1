#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CommandPath.h"
#include "core/Connection.h"
#include "core/Device.h"
#include "device_finders/linux/DiscoveryPlatform.h"
#include "device_finders/linux/PlatformDeviceFinder.h"

namespace sxv {
namespace device_finders {
namespace nvme {

// Finds the NVMe controllers of the kernel driver ("/dev/nvme<N>") and of the user-space
// driver service (socket nodes of the same names under "/var/tmp/vomu/dev"), and makes one
// device per namespace node, or one per controller without namespace nodes. Every device
// shares its controller's "nvme" path and gets the NVMe protocol identifier; a namespace
// device also gets the namespace path and whichever SCSI, block and Open-Channel SSD paths
// pass their tests on its node.
class DeviceFinder : public PlatformDeviceFinder {
public:
    // Where the user-space driver service places its nodes.
    static const char* const USER_SPACE_DRIVER_DIRECTORY;

    DeviceFinder();
    ~DeviceFinder() override;

    void scan(std::vector<std::unique_ptr<core::Device>>& devices) override;
    std::unique_ptr<core::DeviceFinder> clone() const override;
    using PlatformDeviceFinder::copyFrom;
    virtual void copyFrom(const DeviceFinder& other);

    std::string getSearchText() const;
    void setSearchText(const std::string& text);

    // A new, unopened connection to a node: a socket connection for the user-space
    // driver's nodes, a device-file connection otherwise.
    std::shared_ptr<core::Connection> getConnectionFromDevicePath(const std::string& devicePath);
    // Identifies the device once through the controller's path and answers the command
    // set under which the device's NVMe commands are mapped.
    std::string probeCommandPath(core::Device& device, const std::shared_ptr<core::CommandPath>& commandPath);

    // Examines the controllers side by side (getWorkers) and appends their devices in
    // controller order.
    void scanPhysicalDevices(std::vector<std::unique_ptr<core::Device>>& devices) override;
    void scanLogicalDevices(std::vector<std::unique_ptr<core::Device>>& devices) override;

protected:
    DeviceFinder(const DeviceFinder&) = default;
    DeviceFinder& operator=(const DeviceFinder&) = default;

private:
    // One controller's turn of the physical scan: appends the devices of its namespaces,
    // or its controller device, to `devices`. Shares nothing with another controller's
    // turn but the platform and the product identifiers, both only read.
    void examineController(const std::string& controllerPath, std::vector<std::unique_ptr<core::Device>>& devices);
    // Controller node paths, kernel nodes first, each group in listing order.
    std::vector<std::string> listControllers() const;
    // Node paths in the directory of `basePath` whose names are the base name followed by
    // `separator` and a number; with `anchored` false the number may be followed by more.
    std::vector<std::string> listChildren(const std::string& basePath, char separator, bool anchored) const;
    bool isUserSpaceDriverNode(const std::string& path) const;
    bool acceptUserSpaceDriverNode(const std::string& path) const;
    std::shared_ptr<core::CommandPath> testedPath(const std::string& pathName,
                                                  const std::shared_ptr<core::Connection>& connection,
                                                  core::Device& device) const;

    std::string searchText;
};

} // namespace nvme
} // namespace device_finders
} // namespace sxv
