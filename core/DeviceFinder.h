#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/ProductIdentifier.h"

namespace sxv {
namespace core {

class Device;

// Lists the devices of one kind (SCSI generic nodes, NVMe nodes, ...). The
// device manager registers a clone of each finder and, before every scan,
// hands it the manager's product identifiers to pass on to the devices it
// creates.
class DeviceFinder {
public:
    explicit DeviceFinder(const std::string& name);
    virtual ~DeviceFinder();

    // Appends one device per device found and removes nothing. Each new
    // device carries "DevicePath" (and "RAIDMember" = true for a member of a
    // RAID volume), its command paths and command-set mapping, its protocol
    // identifiers and this finder's product identifiers.
    virtual void scan(std::vector<std::unique_ptr<Device>>& devices) = 0;

    // A new finder of the same class, name, settings and identifier list.
    virtual std::unique_ptr<DeviceFinder> clone() const = 0;

    // Shares the other finder's identifier objects (the list is copied, the
    // identifiers are not), then takes its name and worker count.
    virtual void copyFrom(const DeviceFinder& other);

    // The registration name, compared exactly.
    std::string getName() const;

    std::vector<std::shared_ptr<ProductIdentifier>>& getProductIdentifiers();
    const std::vector<std::shared_ptr<ProductIdentifier>>& getProductIdentifiers() const;

    // How many drives a scan examines side by side (opening them, testing their command
    // paths, identifying them); 0, the default, lets workers::count choose. The devices
    // are listed in the same order whatever the count; 1 examines them one after another
    // on the calling thread.
    std::size_t getWorkers() const;
    void setWorkers(std::size_t count);

protected:
    DeviceFinder(const DeviceFinder&) = default;
    DeviceFinder& operator=(const DeviceFinder&) = default;

private:
    std::vector<std::shared_ptr<ProductIdentifier>> productIdentifiers;
    std::string name;
    std::size_t workers;
};

} // namespace core
} // namespace sxv
