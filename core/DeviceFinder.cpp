#include "core/DeviceFinder.h"

namespace sxv {
namespace core {

DeviceFinder::DeviceFinder(const std::string& name) : productIdentifiers(), name(name) {}

DeviceFinder::~DeviceFinder() = default;

void DeviceFinder::copyFrom(const DeviceFinder& other)
{
    productIdentifiers = other.productIdentifiers;
    name = other.getName();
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

} // namespace core
} // namespace sxv
