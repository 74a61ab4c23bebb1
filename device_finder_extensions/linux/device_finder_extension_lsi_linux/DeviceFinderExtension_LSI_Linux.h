#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CommandPath.h"
#include "device_finder_extensions/common/device_finder_extension_lsi/DeviceFinderExtension_LSI.h"
#include "device_finders/linux/DiscoveryPlatform.h"

namespace sxv {
namespace device_finder_extensions {
namespace lsi {

// The RAID extension on Linux: the library needs no set-up, a physical drive is driven
// with ATA or else SCSI commands through the library, and a volume is the SCSI generic
// node of the block device the library names.
class DeviceFinderExtension : public common::lsi::DeviceFinderExtension {
public:
    DeviceFinderExtension();
    ~DeviceFinderExtension() override;

    std::unique_ptr<core::DeviceFinderExtension> clone() const override;
    core::Status initializeLibrary(const std::shared_ptr<LsiConnection>& connection) override;
    void createDevice(const std::shared_ptr<LsiConnection>& connection, core::Device& device) override;
    void matchMembersToVolume(std::vector<std::unique_ptr<core::Device>>& devices,
                              std::vector<std::unique_ptr<core::Device>>& physicalDrives) override;
    std::shared_ptr<LsiConnection> createConnection() override;

    using common::lsi::DeviceFinderExtension::copyFrom;
    virtual void copyFrom(const DeviceFinderExtension& other);

    // The host whose sysfs names the volumes' SCSI generic nodes; clones share it.
    void setPlatform(const std::shared_ptr<device_finders::DiscoveryPlatform>& platform);
    const std::shared_ptr<device_finders::DiscoveryPlatform>& getPlatform() const;

    // The block device name in a disk name from the library ("/dev/sdb" gives "sdb"), or
    // "" when what is left is not a plain device name.
    static std::string blockDeviceName(const std::string& diskName);

protected:
    DeviceFinderExtension(const DeviceFinderExtension&) = default;
    DeviceFinderExtension& operator=(const DeviceFinderExtension&) = default;

    virtual std::shared_ptr<core::CommandPath> createCommandPath(const std::string& pathName,
                                                                 const std::shared_ptr<LsiConnection>& connection);

private:
    std::shared_ptr<device_finders::DiscoveryPlatform> platform;
};

} // namespace lsi
} // namespace device_finder_extensions
} // namespace sxv
