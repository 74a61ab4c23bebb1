#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/DeviceFinderExtension.h"
#include "core/ProductIdentifier.h"

namespace sxv {
namespace core {

// The kit's registry of device finders, finder extensions and product
// identifiers, and the list of devices of the last scan. Everything
// registered is a clone; the caller keeps what it passed. Devices are shared,
// so a job that holds one keeps it alive after the manager drops it.
// The manager takes no lock: its user serialises scans and look-ups. Within a
// scan the drives are examined and identified side by side (setWorkers); the
// list, its order and every device's properties are those of a run that takes
// the drives one after another.
class DeviceManager {
public:
    DeviceManager();
    ~DeviceManager();

    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    std::vector<std::shared_ptr<DeviceFinder>>& getDeviceFinders();
    std::vector<std::shared_ptr<DeviceFinderExtension>>& getDeviceFinderExtensions();
    std::vector<std::shared_ptr<Device>>& getDevices();
    const std::vector<std::shared_ptr<Device>>& getDevices() const;

    void setIdentifyOnScan(bool identify);

    // How many drives a scan works on side by side: handed to every finder
    // before it scans, and used for the identification. 0, the default, lets
    // workers::count choose; 1 does everything on the calling thread.
    void setWorkers(std::size_t count);
    std::size_t getWorkers() const;

    // Appends a clone; registering the same identifier twice runs it twice.
    void addProductIdentifier(const ProductIdentifier& identifier);
    // Replaces a registered finder (or extension) of the same name, exactly
    // compared; the new clone goes to the end of the run order.
    void addDeviceFinder(const DeviceFinder& finder);
    void addDeviceFinderExtension(const DeviceFinderExtension& extension);
    std::shared_ptr<DeviceFinder> getDeviceFinder(const std::string& name) const;
    std::shared_ptr<DeviceFinderExtension> getDeviceFinderExtension(const std::string& name) const;

    // Appends a shared copy of `device` (Device copy rules).
    void addDevice(const Device& device);
    // Both forms renumber the remaining devices from 0 and return true when
    // a device was removed. The number is the device's "Index".
    bool removeDevice(const std::shared_ptr<Device>& device);
    bool removeDevice(int32_t index);

    // Rebuilds the device list: every finder, then every extension, on one
    // working list; then the devices are sorted (non-members of RAID volumes
    // first, each group by "DevicePath" byte-wise), identified when
    // identifyOnScan is set, numbered from 0 and logged. Devices that share a
    // command path or connection (the namespaces of one controller, a RAID
    // volume and its members) are identified one after another in list order,
    // in one turn; separate turns run side by side.
    void scan();

    // The device that the selector selects, or an empty pointer. The key is
    // one of the names of xml::identifiers, compared exactly; "Index" takes
    // a decimal number from 0 to 2147483647.
    std::shared_ptr<Device> GetDevice(const Attribute& identifier) const;

    // The searches behind GetDevice; each returns the first device in list
    // order that matches, or an empty pointer.
    std::shared_ptr<Device> getDeviceByIndex(int32_t index) const;
    // Serial number and device path ignore letter case.
    std::shared_ptr<Device> getDeviceBySerialNumber(const std::string& serialNumber) const;
    std::shared_ptr<Device> getDeviceByPath(const std::string& path) const;
    // "CSMI" true, "SCSIPortNumber" equal to `port` and the 8-byte
    // "SASAddress", read big-endian, equal to `address`.
    std::shared_ptr<Device> getDeviceByCSMI(int32_t port, uint64_t address) const;
    // A partition whose "Path" equals the text exactly.
    std::shared_ptr<Device> getDeviceByDriveLetter(const std::string& driveLetter) const;
    // "PNPString" equal to the instance identifier reduced from a
    // device-interface path.
    std::shared_ptr<Device> getDeviceByDriveId(const std::string& driveId) const;
    // The first device with that serial number, when one of its partitions
    // has exactly that path.
    std::shared_ptr<Device> getDeviceBySerialNumberAndPartition(const std::string& partitionPath,
                                                                const std::string& serialNumber) const;

    // Sort order of scan: true when `a` goes before `b`.
    static bool compareDevices(const std::shared_ptr<Device>& a, const std::shared_ptr<Device>& b);

    // The device instance identifier of a device-interface path, upper-cased;
    // empty when the text is too short to hold one.
    static std::string reduceDriveId(const std::string& driveId);

    // The devices of `devices` in turns that share nothing: each turn holds the
    // indexes, ascending, of devices linked by a command path or connection
    // (their member devices' included); turns are ordered by their first index.
    static std::vector<std::vector<std::size_t>>
    identificationTurns(const std::vector<std::shared_ptr<Device>>& devices);

private:
    void renumber();
    void identifyDevices();

    std::vector<std::shared_ptr<DeviceFinder>> finders;
    std::vector<std::shared_ptr<DeviceFinderExtension>> finderExtensions;
    std::vector<std::shared_ptr<ProductIdentifier>> productIdentifiers;
    std::vector<std::shared_ptr<Device>> devices;
    bool identifyOnScan;
    std::size_t workers;
};

} // namespace core
} // namespace sxv
