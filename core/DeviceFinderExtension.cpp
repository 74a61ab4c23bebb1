/*
 * Holds an extension's registration name and its shared product identifier list.
 */
#include "core/DeviceFinderExtension.h"

namespace sxv {
namespace core {

DeviceFinderExtension::DeviceFinderExtension(const std::string& name) : name(name), productIdentifiers() {}

DeviceFinderExtension::~DeviceFinderExtension() = default;

void DeviceFinderExtension::copyFrom(const DeviceFinderExtension& other)
{
    productIdentifiers = other.productIdentifiers;
    name = other.getName();
}

std::string DeviceFinderExtension::getName() const
{
    return name;
}

// DeviceManager::scan assigns the manager's list through this reference before each extension
// scan, replacing whatever copyFrom or a caller put here.
std::vector<std::shared_ptr<ProductIdentifier>>& DeviceFinderExtension::getProductIdentifiers()
{
    return productIdentifiers;
}

const std::vector<std::shared_ptr<ProductIdentifier>>& DeviceFinderExtension::getProductIdentifiers() const
{
    return productIdentifiers;
}

} // namespace core
} // namespace sxv
