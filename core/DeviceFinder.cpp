/*
 * Holds a finder's registration name, worker count and shared product identifier list, all of
 * which the device manager sets before each scan.
 */
#include "core/DeviceFinder.h"

namespace sxv {
namespace core {

DeviceFinder::DeviceFinder(const std::string& name) : productIdentifiers(), name(name), workers(0) {}

DeviceFinder::~DeviceFinder() = default;

void DeviceFinder::copyFrom(const DeviceFinder& other)
{
    productIdentifiers = other.productIdentifiers;
    name = other.getName();
    workers = other.workers;
}

std::string DeviceFinder::getName() const
{
    return name;
}

std::vector<std::shared_ptr<ProductIdentifier>>& DeviceFinder::getProductIdentifiers()
{
    return productIdentifiers;
}

const std::vector<std::shared_ptr<ProductIdentifier>>& DeviceFinder::getProductIdentifiers() const
{
    return productIdentifiers;
}

std::size_t DeviceFinder::getWorkers() const
{
    return workers;
}

// DeviceManager::scan calls this with the manager's own count before every scan, so a count set
// directly on a registered finder lasts only until the next scan.
void DeviceFinder::setWorkers(std::size_t count)
{
    workers = count;
}

} // namespace core
} // namespace sxv
