/*
 * Records the model string on the device, then sets the Tavlo flag through the width-fixed bool
 * setter when the contains check finds the maker's name in it.
 */
#include "protocol_identifiers/ModelNumber.h"

#include "core/Properties.h"
#include "core/Strings.h"
#include "protocol_identifiers/AttributeSetters.h"

namespace sxv {
namespace protocol_identifiers {

void storeModelNumber(core::Device& device, const std::string& model)
{
    device.setAttributeValue(core::properties::ModelNumber(), model);
    if (core::strings::contains(model, "Tavlo", true)) {
        core::setBoolAttribute(device.getAttributes(), core::properties::Tavlo(), true);
    }
}

} // namespace protocol_identifiers
} // namespace sxv
