#pragma once

// A drive's native maximum LBA and the setting of a new, smaller maximum (the
// capacity the host sees). The front `MaxAddress` picks the ATA or the NVMe
// implementation by the device's command sets and adds the checks that guard
// a change of capacity: a maker's drive, no RAID, and no partition, mounted
// file system or running system on the drive. Reading stays allowed on RAID
// members and on drives in use; setting does not.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AttributeList.h"
#include "core/CommandResult.h"
#include "core/Device.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace max_address {

// A new maximum equal to this is refused; a stored native maximum counts as
// read only when it is above it.
constexpr uint32_t MINIMUM_LBA_VALUE = 0;
inline const std::string NATIVE_MAX_LBA_ELEMENT_NAME = "Native Max LBA";

class MaxAddressInterface : public Feature {
public:
    explicit MaxAddressInterface(const std::shared_ptr<core::Device>& device);
    ~MaxAddressInterface() override;

    virtual core::Status canRun() = 0;
    virtual core::Status setMaxAddress(uint64_t lba) = 0;
    virtual core::Status readNativeMaxLBA() = 0;
    virtual core::Status getNativeMaxLBAProperty(core::AttributeList& properties) = 0;

protected:
    // "NativeMaxLBA" when a native maximum above 0 was read, else 10/33.
    core::Status storedNativeMaxLBA(core::AttributeList& properties) const;

    std::shared_ptr<core::Device> device;
    uint64_t nativeMaxLBA;
};

class MaxAddress_ATA : public MaxAddressInterface {
public:
    explicit MaxAddress_ATA(const std::shared_ptr<core::Device>& device);

    core::Status canRun() override;
    core::Status setMaxAddress(uint64_t lba) override;
    core::Status readNativeMaxLBA() override;
    core::Status getNativeMaxLBAProperty(core::AttributeList& properties) override;

    core::Status getAccessibleNativeMaxLBA(core::CommandResult& result);
    core::Status setAccessibleMaxAddress(uint64_t lba);

private:
    bool use48BitCommands;
};

class MaxAddress_NVMe : public MaxAddressInterface {
public:
    explicit MaxAddress_NVMe(const std::shared_ptr<core::Device>& device);

    core::Status canRun() override;
    core::Status setMaxAddress(uint64_t lba) override;
    core::Status readNativeMaxLBA() override;
    core::Status getNativeMaxLBAProperty(core::AttributeList& properties) override;
};

// The sources ("/dev/...") of the file systems mounted on this host.
using MountedSources = std::function<std::vector<std::string>()>;
// Reads them from /proc/self/mounts.
std::vector<std::string> systemMountedSources();
// The disk behind a SCSI generic node ("/dev/sg0" -> "/dev/sda") and the
// disk's partitions, from sysfs below `rootDirectory` ("" on a real host);
// nothing for any other path.
std::vector<std::string> blockDevicesBehind(const std::string& devicePath, const std::string& rootDirectory = "");

class MaxAddress : public MaxAddressInterface {
public:
    // `systemRoot` is put in front of every sysfs path read ("" on a real host).
    explicit MaxAddress(const std::shared_ptr<core::Device>& device,
                        MountedSources mountedSources = systemMountedSources, std::string systemRoot = "");
    ~MaxAddress() override;

    // Checks in order: maker drive (10/1), no error string (10/2), not a RAID
    // volume (10/11), not a RAID member (10/12), no partition of the running
    // system and nothing of the drive mounted (10/192), no partition (10/94).
    core::Status canRun() override;
    core::Status setMaxAddress(uint64_t lba) override;
    core::Status readNativeMaxLBA() override;
    core::Status getNativeMaxLBAProperty(core::AttributeList& properties) override;

    void setMaxAddressObject();
    // The native maximum as an element named "Native Max LBA"; the slot is
    // left alone on failure.
    core::Status getNativeMaxLBAXml(std::unique_ptr<core::xml::XmlElement>& element);

    bool hasObject() const { return maxAddressObject != nullptr; }

private:
    // Whether the drive holds the running system or a mounted file system.
    bool driveInUse() const;

    std::unique_ptr<MaxAddressInterface> maxAddressObject;
    MountedSources mountedSources;
    std::string systemRoot;
};

} // namespace max_address
} // namespace features
} // namespace sxv
