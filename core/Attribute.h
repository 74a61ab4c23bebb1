#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Payload.h"
#include "core/Status.h"

namespace sxv {
namespace core {

// The value type names an attribute can carry.
namespace attribute_types {
std::string Boolean();
std::string Uint8();
std::string Sint8();
std::string Uint16();
std::string Sint16();
std::string Uint32();
std::string Sint32();
std::string Uint64();
std::string Sint64();
std::string Ulong();
std::string String();
std::string VectorOfStrings();
std::string ListUint64();
std::string VectorOfPayloads();
std::string HexValue();
std::string BytePointer();
} // namespace attribute_types

// One named, typed value. The type comes from the property template, never
// from the value: setters store the width of the argument they are given.
// Copies share the value buffer; every setter installs a fresh buffer, so
// setting a copy's value never changes the original.
class Attribute {
public:
    Attribute();
    Attribute(const std::string& key, const std::string& displayName, const std::string& type);
    Attribute(const Attribute& other);
    Attribute& operator=(const Attribute& other);
    ~Attribute();

    // A copy of `templ` carrying the given value.
    Attribute(const Attribute& templ, const Payload& value);
    Attribute(const Attribute& templ, const void* data, int length);
    Attribute(const Attribute& templ, bool value);
    Attribute(const Attribute& templ, uint8_t value);
    Attribute(const Attribute& templ, int8_t value);
    Attribute(const Attribute& templ, uint16_t value);
    Attribute(const Attribute& templ, int16_t value);
    Attribute(const Attribute& templ, uint32_t value);
    Attribute(const Attribute& templ, int32_t value);
#if !defined(__LP64__) && !defined(_LP64)
    Attribute(const Attribute& templ, unsigned long value);
#endif
    Attribute(const Attribute& templ, uint64_t value);
    Attribute(const Attribute& templ, int64_t value);
    Attribute(const Attribute& templ, const std::string& value);
    Attribute(const Attribute& templ, const char* value);
    Attribute(const Attribute& templ, const std::vector<Payload>& value);
    Attribute(const Attribute& templ, const std::vector<uint64_t>& value);
    Attribute(const Attribute& templ, const std::vector<std::string>& value);

    std::string getKey() const
    {
        return key;
    }
    std::string getDisplayName() const
    {
        return displayName;
    }
    std::string getDescription() const
    {
        return description;
    }
    std::string getType() const
    {
        return type;
    }
    uint32_t getSize() const
    {
        return value.size();
    }

    // The value buffer itself: writing its bytes writes every attribute that
    // shares it.
    Payload& getValue()
    {
        return value;
    }
    const Payload& getValue() const
    {
        return value;
    }

    void setDescription(const std::string& text)
    {
        description = text;
    }

    void setValue(const Payload& newValue);
    void setValue(const void* data, int length);
    void setValue(bool newValue);
    void setValue(uint8_t newValue);
    void setValue(int8_t newValue);
    void setValue(uint16_t newValue);
    void setValue(int16_t newValue);
    void setValue(uint32_t newValue);
    void setValue(int32_t newValue);
#if !defined(__LP64__) && !defined(_LP64)
    void setValue(unsigned long newValue);
#endif
    void setValue(uint64_t newValue);
    void setValue(int64_t newValue);
    void setValue(const std::string& newValue);
    // Without this a string literal would pick the bool overload.
    void setValue(const char* newValue);
    void setValue(const std::vector<std::string>& newValue);
    void setValue(const std::vector<uint64_t>& newValue);
    void setValue(const std::vector<Payload>& newValue);

    // The value as text, by type.
    std::string toString() const;
    // Sets the value from text, by type; status 40 (and an empty value) when
    // the text does not fit the type.
    Status fromString(const std::string& text);

    // The first up to eight value bytes, little-endian; 0 when empty.
    uint64_t getUInt64() const;
    // True when the value is not empty and its first byte is exactly 1.
    bool getBool() const;

private:
    std::string key;
    std::string displayName;
    std::string description;
    Payload value;
    std::string type;
};

// Same key (ignoring case) and exactly the same type; display name,
// description and value take no part.
bool operator==(const Attribute& a, const Attribute& b);
bool operator!=(const Attribute& a, const Attribute& b);
// Orders by the upper-cased key, byte by byte; a prefix orders first.
bool operator<(const Attribute& a, const Attribute& b);

} // namespace core
} // namespace sxv
