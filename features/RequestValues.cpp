/*
 * Decodes a request attribute's byte payload as a boolean, signed or unsigned number, chosen by
 * the attribute's type name. readChecked adds a template match and a range check on top.
 * readSigned reuses readUnsigned for the bytes and then sign-extends, and readNumber turns a
 * boolean into 0 or 1. Each reader writes its output only on success.
 */
#include "features/RequestValues.h"

#include <string>

#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace request_values {

namespace {

// Only these four type names send a value through readSigned and its sign extension.
bool isSignedType(const std::string& type)
{
    return type == core::attribute_types::Sint8() || type == core::attribute_types::Sint16() ||
           type == core::attribute_types::Sint32() || type == core::attribute_types::Sint64();
}

bool isUnsignedType(const std::string& type)
{
    // Ulong and HexValue are read as unsigned here, like the fixed-width uint types.
    return type == core::attribute_types::Uint8() || type == core::attribute_types::Uint16() ||
           type == core::attribute_types::Uint32() || type == core::attribute_types::Uint64() ||
           type == core::attribute_types::Ulong() || type == core::attribute_types::HexValue();
}

} // namespace

core::Status readUnsigned(const core::Attribute& property, uint64_t& out)
{
    const core::Payload& value = property.getValue();
    if (value.size() == 0 || value.size() > 8) {
        return core::statuses::invalidAttributeValueType();
    }
    uint64_t result = 0;
    // Bytes are combined from last to first, so the first byte is least significant: the payload
    // {0x34, 0x12} gives 0x1234.
    for (uint32_t i = value.size(); i > 0; --i) {
        result = (result << 8) | value.data()[i - 1];
    }
    out = result;
    return core::statuses::completedSuccessfully();
}

core::Status readSigned(const core::Attribute& property, int64_t& out)
{
    const uint32_t size = property.getValue().size();
    uint64_t raw = 0;
    if (size != 1 && size != 2 && size != 4 && size != 8) {
        return core::statuses::invalidAttributeValueType();
    }
    // The status is ignored because the width check above already limits the size to values
    // readUnsigned accepts.
    readUnsigned(property, raw);
    if (size < 8) {
        // Example for width 1 and raw 0xFF: signBit is 0x80, the mask ~0xFF fills bits 8 to 63,
        // and the result becomes -1. An 8-byte value already has its sign in bit 63.
        const uint64_t signBit = 1ull << (8 * size - 1);
        if (raw & signBit) {
            raw |= ~((signBit << 1) - 1);
        }
    }
    out = static_cast<int64_t>(raw);
    return core::statuses::completedSuccessfully();
}

core::Status readBool(const core::Attribute& property, bool& out)
{
    const core::Payload& value = property.getValue();
    if (value.size() != 1 || value.data()[0] > 1) {
        return core::statuses::invalidAttributeValueType();
    }
    out = value.data()[0] == 1;
    return core::statuses::completedSuccessfully();
}

core::Status readNumber(const core::Attribute& property, int64_t& out)
{
    const std::string type = property.getType();
    if (type == core::attribute_types::Boolean()) {
        bool flag = false;
        core::Status status = readBool(property, flag);
        if (status.succeeded()) {
            out = flag ? 1 : 0;
        }
        return status;
    }
    if (isSignedType(type)) {
        return readSigned(property, out);
    }
    if (isUnsignedType(type)) {
        uint64_t value = 0;
        core::Status status = readUnsigned(property, value);
        if (!status.succeeded()) {
            return status;
        }
        // Past the signed range is past every range a setting takes.
        if (value > static_cast<uint64_t>(INT64_MAX)) {
            return core::statuses::invalidAttributeValueType();
        }
        out = static_cast<int64_t>(value);
        return status;
    }
    // Any type name not listed above, even one with a numeric payload, is refused.
    return core::statuses::invalidAttributeValueType();
}

core::Status readChecked(const core::Attribute& property, const core::Attribute& templ, int64_t low, int64_t high,
                         core::Status (*outOfRange)(), int64_t& out)
{
    if (property != templ) {
        return statuses::invalidProperty();
    }
    int64_t value = 0;
    const core::Status read = readNumber(property, value);
    if (!read.succeeded()) {
        return read;
    }
    if (!inRange(value, low, high)) {
        // The caller supplies a function for this status, so each setting reports its own error;
        // it must be non-null.
        return outOfRange();
    }
    out = value;
    return read;
}

} // namespace request_values
} // namespace features
} // namespace sxv
