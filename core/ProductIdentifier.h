#pragma once

#include <memory>

#include "core/Status.h"

namespace sxv {
namespace core {

class Device;

// Decides a device's product (family, marketing name, OEM, protocol) from the
// properties that its protocol identifiers stored. One identifier object is
// shared by the device manager, every finder and every device, so it must
// keep no state between calls.
class ProductIdentifier {
public:
    ProductIdentifier();
    virtual ~ProductIdentifier();

    // Runs after the device's protocol identifiers and member devices; sets
    // the product properties on `device`.
    virtual Status identify(Device& device) = 0;

    // A new identifier of the same class, owned by the caller.
    virtual std::unique_ptr<ProductIdentifier> clone() const = 0;

    // The base holds no fields; subclasses end their copyFrom by calling it.
    virtual void copyFrom(const ProductIdentifier& other);

protected:
    ProductIdentifier(const ProductIdentifier&) = default;
    ProductIdentifier& operator=(const ProductIdentifier&) = default;
};

} // namespace core
} // namespace sxv
