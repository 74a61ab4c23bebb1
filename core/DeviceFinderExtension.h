#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ProductIdentifier.h"

namespace sxv {
namespace core {

class Device;

// Adds devices that sit behind a controller (RAID volumes and their member
// drives). Extensions run after every finder, on the same working list, so
// they can match what they find to the devices already listed.
class DeviceFinderExtension {
public:
    explicit DeviceFinderExtension(const std::string& name);
    virtual ~DeviceFinderExtension();

    // Appends the devices found, set up like a finder's devices; may read
    // and change the devices already in the list.
    virtual void scan(std::vector<std::unique_ptr<Device>>& devices) = 0;

    // A new extension of the same class, name, settings and identifier list.
    virtual std::unique_ptr<DeviceFinderExtension> clone() const = 0;

    // Shares the other extension's identifier objects, then takes its name.
    virtual void copyFrom(const DeviceFinderExtension& other);

    // The registration name, compared exactly.
    std::string getName() const;

    std::vector<std::shared_ptr<ProductIdentifier>>& getProductIdentifiers();
    const std::vector<std::shared_ptr<ProductIdentifier>>& getProductIdentifiers() const;

protected:
    DeviceFinderExtension(const DeviceFinderExtension&) = default;
    DeviceFinderExtension& operator=(const DeviceFinderExtension&) = default;

private:
    std::string name;
    std::vector<std::shared_ptr<ProductIdentifier>> productIdentifiers;
};

} // namespace core
} // namespace sxv
