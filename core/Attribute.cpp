/*
 * Stores typed attribute values as little-endian byte buffers and converts them to and from text
 * according to the attribute's type name. Each setValue overload builds a new buffer whose width
 * follows the C++ type of its argument. toString and fromString branch on the type string, and the
 * helpers in the anonymous namespace do the byte packing, unpacking and sign extension. fromString
 * reads integers through a table of widths and signedness, and clears the value whenever it
 * refuses the text.
 */
#include "core/Attribute.h"

#include "core/Memory.h"
#include "core/Strings.h"

namespace sxv {
namespace core {

namespace attribute_types {
// Each function returns the exact, case-sensitive type name; toString and fromString compare
// against literal copies of the same text, so renaming a type means changing both places.
std::string Boolean()
{
    return "boolean";
}
std::string Uint8()
{
    return "uint8";
}
std::string Sint8()
{
    return "sint8";
}
std::string Uint16()
{
    return "uint16";
}
std::string Sint16()
{
    return "sint16";
}
std::string Uint32()
{
    return "uint32";
}
std::string Sint32()
{
    return "sint32";
}
std::string Uint64()
{
    return "uint64";
}
std::string Sint64()
{
    return "sint64";
}
std::string Ulong()
{
    return "ulong";
}
std::string String()
{
    return "string";
}
std::string VectorOfStrings()
{
    return "vectorOfStrings";
}
std::string ListUint64()
{
    return "list_uint64";
}
std::string VectorOfPayloads()
{
    return "vectorOfPayloads";
}
std::string HexValue()
{
    return "hexValue";
}
std::string BytePointer()
{
    return "bytepointer";
}
} // namespace attribute_types

namespace {

// Writes the low `width` bytes of `value`, lowest first, into a new buffer and drops the higher
// bytes: 0x1234 with width 2 gives 34 12, and with width 1 just 34.
Payload littleEndian(uint64_t value, uint32_t width)
{
    Payload bytes(width);
    for (uint32_t i = 0; i < width; ++i) {
        bytes.data()[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// The first min(size, width) bytes, little-endian, higher bytes zero.
uint64_t leadingBytes(const Payload& value, uint32_t width)
{
    uint32_t count = value.size() < width ? value.size() : width;
    uint64_t result = 0;
    // Walks from the last kept byte down, so each shift moves the bytes already read upward: 34 12
    // FF with width 2 reads 12, then 34, and gives 0x1234, while the FF lies past the width and is
    // ignored.
    for (uint32_t i = count; i > 0; --i) {
        result = (result << 8) | value.data()[i - 1];
    }
    return result;
}

// The first up to `width` bytes as a signed number: a value as wide as the
// type is sign-extended, a shorter one reads with zero high bytes.
std::string signedText(const Payload& value, uint32_t width)
{
    // An empty value reads as -1 for every signed type.
    if (value.size() == 0) {
        return "-1";
    }
    uint64_t bits = leadingBytes(value, width);
    // Sign-extends only a full-width value with its top bit set; width 8 needs no extension
    // because the cast below reinterprets all 64 bits. For example, FE read as sint8 prints -2,
    // while a single FF stored for sint16 is shorter than two bytes and prints 255.
    if (value.size() >= width && width < 8 && (bits >> (8 * width - 1)) != 0) {
        bits |= ~uint64_t(0) << (8 * width);
    }
    return strings::toString(static_cast<int64_t>(bits));
}

// One row of the parsing table: the type name, the bit width handed to tryParseInteger and whether
// the text is read as signed.
struct IntegerType {
    const char* name;
    unsigned widthBits;
    bool isSigned;
};

// The integer types text can be read into. "ulong" takes the 32-bit bound
// whatever the platform's unsigned long is.
const IntegerType INTEGER_TYPES[] = {
    {"sint16", 16, true},  {"sint32", 32, true},  {"sint64", 64, true},  {"uint8", 8, false},
    {"uint16", 16, false}, {"uint32", 32, false}, {"uint64", 64, false}, {"ulong", 32, false},
};

// Matches the type name linearly and case-sensitively; it returns null for types the table lacks,
// which sends fromString to its other branches.
const IntegerType* findIntegerType(const std::string& type)
{
    for (const auto& entry : INTEGER_TYPES) {
        if (type == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

Attribute::Attribute() : type(attribute_types::BytePointer()) {}

Attribute::Attribute(const std::string& key, const std::string& displayName, const std::string& type)
    : key(key), displayName(displayName), type(type)
{
}

Attribute::Attribute(const Attribute& other) = default;

Attribute& Attribute::operator=(const Attribute& other) = default;

Attribute::~Attribute() = default;

// Each of these constructors copies key, display name, description and type from `templ` and then
// replaces the value through the matching setValue, so the new value is never written into the
// template's buffer.
Attribute::Attribute(const Attribute& templ, const Payload& newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, const void* data, int length) : Attribute(templ)
{
    setValue(data, length);
}
Attribute::Attribute(const Attribute& templ, bool newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, uint8_t newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, int8_t newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, uint16_t newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, int16_t newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, uint32_t newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, int32_t newValue) : Attribute(templ)
{
    setValue(newValue);
}
#if !defined(__LP64__) && !defined(_LP64)
Attribute::Attribute(const Attribute& templ, unsigned long newValue) : Attribute(templ)
{
    setValue(newValue);
}
#endif
Attribute::Attribute(const Attribute& templ, uint64_t newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, int64_t newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, const std::string& newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, const char* newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, const std::vector<Payload>& newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, const std::vector<uint64_t>& newValue) : Attribute(templ)
{
    setValue(newValue);
}
Attribute::Attribute(const Attribute& templ, const std::vector<std::string>& newValue) : Attribute(templ)
{
    setValue(newValue);
}

void Attribute::setValue(const Payload& newValue)
{
    value = newValue;
}

void Attribute::setValue(const void* data, int length)
{
    // A zero or negative length gives an empty value.
    value = Payload(data, length > 0 ? static_cast<uint32_t>(length) : 0u);
}

void Attribute::setValue(bool newValue)
{
    value = littleEndian(newValue ? 1 : 0, 1);
}
void Attribute::setValue(uint8_t newValue)
{
    value = littleEndian(newValue, 1);
}
void Attribute::setValue(int8_t newValue)
{
    // The cast keeps the two's-complement bits, so -1 is stored as the single byte FF; the other
    // signed setters do the same at their own widths.
    value = littleEndian(static_cast<uint8_t>(newValue), 1);
}
void Attribute::setValue(uint16_t newValue)
{
    value = littleEndian(newValue, 2);
}
void Attribute::setValue(int16_t newValue)
{
    value = littleEndian(static_cast<uint16_t>(newValue), 2);
}
void Attribute::setValue(uint32_t newValue)
{
    value = littleEndian(newValue, 4);
}
void Attribute::setValue(int32_t newValue)
{
    value = littleEndian(static_cast<uint32_t>(newValue), 4);
}
#if !defined(__LP64__) && !defined(_LP64)
// Compiled only on targets that are not LP64; the stored width is however many bytes the
// platform's unsigned long occupies.
void Attribute::setValue(unsigned long newValue)
{
    value = littleEndian(newValue, sizeof(unsigned long));
}
#endif
void Attribute::setValue(uint64_t newValue)
{
    value = littleEndian(newValue, 8);
}
void Attribute::setValue(int64_t newValue)
{
    value = littleEndian(static_cast<uint64_t>(newValue), 8);
}

void Attribute::setValue(const std::string& newValue)
{
    // The characters and one NUL; the fresh buffer is zero-filled.
    Payload bytes(static_cast<uint32_t>(newValue.size() + 1));
    // Even an empty string yields one byte, so a stored string is never empty; toString and
    // getString rely on dropping that last byte.
    memCopy(bytes.data(), bytes.size(), newValue.data(), static_cast<uint32_t>(newValue.size()));
    value = bytes;
}

void Attribute::setValue(const char* newValue)
{
    // A null pointer is stored like the empty string, as one zero byte.
    setValue(std::string(newValue != nullptr ? newValue : ""));
}

void Attribute::setValue(const std::vector<std::string>& newValue)
{
    // {"a","b"} is stored as the text a~b followed by a zero byte.
    setValue(strings::join(newValue, "~"));
}

void Attribute::setValue(const std::vector<uint64_t>& newValue)
{
    std::vector<std::string> texts;
    texts.reserve(newValue.size());
    for (uint64_t number : newValue) {
        // The numbers become decimal text, so {1, 20} is stored as 1~20 and a zero byte, not as
        // binary.
        texts.push_back(strings::toString(number));
    }
    setValue(strings::join(texts, "~"));
}

void Attribute::setValue(const std::vector<Payload>& newValue)
{
    // Each item is framed by its size as four little-endian bytes, followed by its bytes: an item
    // AB followed by an empty item gives 01 00 00 00 AB 00 00 00 00. An empty vector stores an
    // empty value.
    Payload bytes;
    for (const Payload& item : newValue) {
        uint8_t length[4];
        for (int i = 0; i < 4; ++i) {
            length[i] = static_cast<uint8_t>(item.size() >> (8 * i));
        }
        bytes.append(length, 4);
        bytes.append(item);
    }
    value = bytes;
}

uint64_t Attribute::getUInt64() const
{
    return leadingBytes(value, 8);
}

bool Attribute::getBool() const
{
    return value.size() > 0 && value.data()[0] == 1;
}

std::string Attribute::toString() const
{
    const uint32_t size = value.size();
    // Type names are compared as literal, case-sensitive text; vectorOfPayloads and unknown names
    // match no branch and fall through to the empty string.
    if (type == "boolean") {
        return strings::toString(getBool());
    }
    if (type == "bytepointer" || type == "list_uint64") {
        // Prints the raw bytes in hex; for list_uint64 these are the bytes of the ~-joined decimal
        // text that its setter stores, terminator included.
        return strings::toHexString(value);
    }
    if (type == "sint8") {
        return signedText(value, 1);
    }
    if (type == "sint16") {
        return signedText(value, 2);
    }
    if (type == "sint32") {
        return signedText(value, 4);
    }
    if (type == "sint64") {
        return signedText(value, 8);
    }
    if (type == "uint8" || type == "uint16" || type == "uint32" || type == "uint64" || type == "ulong") {
        // Reads up to eight bytes whatever the declared width, so a uint8 holding 34 12 prints
        // 4660.
        return strings::toString(getUInt64());
    }
    if (type == "string" || type == "vectorOfStrings") {
        // Takes every byte but the last, which the string setters make the terminator; whatever
        // the last byte holds, it is dropped.
        if (size == 0) {
            return "";
        }
        return std::string(reinterpret_cast<const char*>(value.data()), size - 1);
    }
    if (type == "hexValue") {
        if (value.data() == nullptr) {
            return "";
        }
        uint32_t first = 0;
        // Zero bytes at the start of the buffer are skipped: 00 0A 01 prints as 0x followed by the
        // hex of 0A 01, and a buffer of only zero bytes gives 0x0.
        while (first < size && value.data()[first] == 0) {
            ++first;
        }
        if (first == size) {
            return "0x0";
        }
        return "0x" + strings::toHexString(value.data() + first, size - first);
    }
    return "";
}

Status Attribute::fromString(const std::string& text)
{
    Status result = statuses::completedSuccessfully();
    const bool looksNumeric = strings::isDigits(text) || strings::isHex(text);
    const IntegerType* integer = findIntegerType(type);

    if (integer != nullptr) {
        uint64_t bits = 0;
        // The checked reading refuses what is no number at all (the empty
        // text, a lone "0x") and values too wide for the type, which would
        // otherwise be stored cut to width as a different number.
        if (!looksNumeric || !strings::tryParseInteger(text, integer->widthBits, integer->isSigned, bits)) {
            result = statuses::invalidAttributeValueType();
        } else if (integer->widthBits == 8) {
            setValue(static_cast<uint8_t>(bits));
        } else if (integer->widthBits == 16) {
            setValue(static_cast<uint16_t>(bits));
        } else if (integer->widthBits == 32) {
            // A ulong is parsed against the 32-bit bound but stored through whichever overload the
            // platform selects for unsigned long, so its stored width can differ from four bytes.
            if (type == "ulong") {
                setValue(static_cast<unsigned long>(bits));
            } else {
                setValue(static_cast<uint32_t>(bits));
            }
        } else {
            setValue(static_cast<uint64_t>(bits));
        }
    } else if (type == "boolean") {
        if (!strings::isBool(text)) {
            result = statuses::invalidAttributeValueType();
        } else {
            // Every text that isBool accepts is true, except 0 and false in any letter case.
            setValue(!(text == "0" || strings::equals(text, "false", true)));
        }
    } else if (type == "string") {
        setValue(text);
    } else {
        // "sint8", "hexValue", the list and raw types and unknown type names
        // cannot be read from text.
        result = statuses::invalidAttributeValueType();
    }

    // A refused text also wipes the previous value, so a failed call leaves no older value behind
    // that looks accepted.
    if (!result.succeeded()) {
        value = Payload();
    }
    return result;
}

bool operator==(const Attribute& a, const Attribute& b)
{
    return strings::equals(a.getKey(), b.getKey(), true) && a.getType() == b.getType();
}

bool operator!=(const Attribute& a, const Attribute& b)
{
    return !(a == b);
}

// Keys that differ only in letter case are not less than each other, which matches the
// case-insensitive key test in operator==.
bool operator<(const Attribute& a, const Attribute& b)
{
    // std::string compares its bytes as unsigned chars.
    return strings::toUpper(a.getKey()) < strings::toUpper(b.getKey());
}

} // namespace core
} // namespace sxv
