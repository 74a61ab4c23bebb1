#pragma once

#include <memory>

#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/ProductIdentifier.h"
#include "core/Status.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/product_identifiers/RulePass.h"
#include "protocol_identifiers/AttributeSetters.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

// Recognises the maker's drives from the model number, serial number and firmware that
// the protocol identifiers stored, and derives the capability flags that features consult
// ("TavloGen3SATA", "TavloNVMe", "SMI", "IsDualPort", the Opal, digital fence and remote
// secure erase flags) plus a few values of the NVMe vendor-unique identify data.
//
// Stateless: every call works only on the attribute list it is given, so one instance is
// shared by the device manager, the finders and every device.
class ProductIdentifier : public core::ProductIdentifier {
public:
    ProductIdentifier();
    ~ProductIdentifier() override;

    // Identifies the device from its own properties; always success.
    core::Status identify(core::Device& device) override;
    core::Status identify(core::AttributeList& attributes);

    std::unique_ptr<core::ProductIdentifier> clone() const override;
    using core::ProductIdentifier::copyFrom;
    virtual void copyFrom(const ProductIdentifier& other);

    // The serial-number fallback for a drive that no rule recognised.
    void detectSerialNumber(core::AttributeList& attributes);

    // Runs the product rules in their fixed order (RulePass.cpp).
    virtual void applyProductRules(core::AttributeList& attributes);

protected:
    ProductIdentifier(const ProductIdentifier&) = default;
    ProductIdentifier& operator=(const ProductIdentifier&) = default;
};

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
