#pragma once

// Stores a property of a fixed value width. Each builds a copy of the property definition
// carrying the value and stores it with AttributeList::set, replacing every field of an
// entry with that key. The definition's type name is kept whatever the width of the value:
// the identifiers store some values wider or narrower than the type names them.

#include <cstdint>

#include "core/Attribute.h"
#include "core/AttributeList.h"

namespace sxv {
namespace core {

// One byte, 1 or 0.
void setBoolAttribute(AttributeList& attributes, const Attribute& property, bool value);
// One byte.
void setByteAttribute(AttributeList& attributes, const Attribute& property, uint8_t value);
// Four bytes, little-endian, unsigned.
void setUnsignedAttribute(AttributeList& attributes, const Attribute& property, uint32_t value);
// Four bytes, little-endian, signed.
void setIntegerAttribute(AttributeList& attributes, const Attribute& property, int32_t value);

} // namespace core
} // namespace sxv
