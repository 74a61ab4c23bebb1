#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "device_finders/linux/DiscoveryPlatform.h"

namespace sxv {
namespace device_finders {

// What the finders that look at this host share: the platform they read it through and
// the order of a scan. A scan lists the physical devices and, with logicalScan set and
// something found, their partitions and the partitions of the running system; only then
// are the devices appended to the caller's list.
class PlatformDeviceFinder : public core::DeviceFinder {
public:
    ~PlatformDeviceFinder() override;

    using core::DeviceFinder::copyFrom;
    virtual void copyFrom(const PlatformDeviceFinder& other);

    bool getLogicalScan() const { return logicalScan; }
    void setLogicalScan(bool value) { logicalScan = value; }

    // The host the finder looks at; clones share it.
    void setPlatform(const std::shared_ptr<DiscoveryPlatform>& platform);
    const std::shared_ptr<DiscoveryPlatform>& getPlatform() const;

    virtual void scanPhysicalDevices(std::vector<std::unique_ptr<core::Device>>& devices) = 0;
    virtual void scanLogicalDevices(std::vector<std::unique_ptr<core::Device>>& devices) = 0;
    void findOSPartition(std::vector<std::unique_ptr<core::Device>>& devices);

protected:
    explicit PlatformDeviceFinder(const std::string& name);
    PlatformDeviceFinder(const PlatformDeviceFinder&) = default;
    PlatformDeviceFinder& operator=(const PlatformDeviceFinder&) = default;

    // The scan described above; each finder's scan() runs it.
    void scanDevices(std::vector<std::unique_ptr<core::Device>>& devices);
    // Adds a partition with the given node path to a device.
    static void addPartition(core::Device& device, const std::string& partitionPath);

    // A drive the system did not let the tool reach (its node could not be opened, or a probe
    // through it was refused; see core::accessRefused) stays in the list with the refusal, so
    // that it is reported as refused rather than left out or taken for a drive that speaks
    // no known command set, and the drives after it keep their indexes.
    // keepAccessRefusal puts the connection's refusal, if it has one, on the device;
    // refusedDevice makes a device of the node with the refusal, no command path and this
    // finder's product identifiers.
    static void keepAccessRefusal(core::Device& device, const core::Connection& connection);
    std::unique_ptr<core::Device> refusedDevice(const std::string& devicePath, const core::Status& refusal) const;

    std::shared_ptr<DiscoveryPlatform> platform;

private:
    bool logicalScan;
};

} // namespace device_finders
} // namespace sxv
