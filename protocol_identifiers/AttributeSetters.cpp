/*
 * Defines the width-typed setters declared alongside. Each passes its value to an Attribute
 * constructor overload, which C++ picks by the argument's type, so the parameter type of the
 * setter called fixes how wide the stored value is.
 */
#include "protocol_identifiers/AttributeSetters.h"

namespace sxv {
namespace core {

void setBoolAttribute(AttributeList& attributes, const Attribute& property, bool value)
{
    attributes.set(Attribute(property, value));
}

void setByteAttribute(AttributeList& attributes, const Attribute& property, uint8_t value)
{
    attributes.set(Attribute(property, value));
}

void setUnsignedAttribute(AttributeList& attributes, const Attribute& property, uint32_t value)
{
    attributes.set(Attribute(property, value));
}

void setIntegerAttribute(AttributeList& attributes, const Attribute& property, int32_t value)
{
    attributes.set(Attribute(property, value));
}

} // namespace core
} // namespace sxv
