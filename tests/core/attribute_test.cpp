/*
 * Pins down the behaviour of Attribute: a key, display name, description and type string plus a
 * byte Payload that copies share. Tests build attributes from a template attribute and a value,
 * then read the bytes back through getValue, toString, getUInt64 or getBool. The template supplies
 * the metadata and the value constructor only fills the payload. Text conversion runs both ways
 * and follows the type string, not the width of the stored bytes. Equality and ordering fold the
 * key's case, and equality also compares the type.
 */
#include "core/Attribute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using sxv::core::Attribute;
using sxv::core::Payload;
using sxv::core::Status;
namespace types = sxv::core::attribute_types;

namespace {

// Copies the payload's bytes out so EXPECT_EQ can compare them with a vector; null data with size
// zero gives an empty range and so an empty vector.
std::vector<uint8_t> contents(const Payload& payload)
{
    return std::vector<uint8_t>(payload.data(), payload.data() + payload.size());
}

// Builds a Payload of the vector's length from its bytes, so a test can hand any raw byte pattern
// to an attribute whatever its type.
Payload bytesOf(const std::vector<uint8_t>& bytes)
{
    return Payload(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Gives a template with a fixed key and display name and the chosen type; value constructors take
// their metadata from it, so tests can check that only the payload changed.
Attribute templateOf(const std::string& type)
{
    return Attribute("SomeKey", "Some Key", type);
}

} // namespace

// Each accessor must return this exact spelling, because toString and fromString below choose
// their behaviour by comparing the type string.
TEST(AttributeTest, TypeNames)
{
    const std::vector<std::pair<std::string, std::string>> names = {
        {types::Boolean(), "boolean"},
        {types::Uint8(), "uint8"},
        {types::Sint8(), "sint8"},
        {types::Uint16(), "uint16"},
        {types::Sint16(), "sint16"},
        {types::Uint32(), "uint32"},
        {types::Sint32(), "sint32"},
        {types::Uint64(), "uint64"},
        {types::Sint64(), "sint64"},
        {types::Ulong(), "ulong"},
        {types::String(), "string"},
        {types::VectorOfStrings(), "vectorOfStrings"},
        {types::ListUint64(), "list_uint64"},
        {types::VectorOfPayloads(), "vectorOfPayloads"},
        {types::HexValue(), "hexValue"},
        {types::BytePointer(), "bytepointer"},
    };
    for (const auto& name : names) {
        EXPECT_EQ(name.second, name.first);
    }
}

TEST(AttributeTest, DefaultsAndTemplates)
{
    // A default attribute has no key, the raw bytepointer type and null data, which is not the
    // same as a zero-length buffer (see hexValue below).
    Attribute blank;
    EXPECT_EQ("", blank.getKey());
    EXPECT_EQ("bytepointer", blank.getType());
    EXPECT_EQ(0u, blank.getSize());
    EXPECT_EQ(nullptr, blank.getValue().data());

    Attribute model("ModelNumber", "Model Number", "string");
    EXPECT_EQ("ModelNumber", model.getKey());
    EXPECT_EQ("Model Number", model.getDisplayName());
    EXPECT_EQ("", model.getDescription());
    EXPECT_EQ("string", model.getType());

    // The value constructor keeps the template's key; the description is set afterwards because
    // the template carries none.
    Attribute timeout(Attribute("Timeout", "Timeout", "uint32"), uint32_t(5));
    timeout.setDescription("Milliseconds");
    EXPECT_EQ("Milliseconds", timeout.getDescription());
    EXPECT_EQ("Timeout", timeout.getKey());
}

TEST(AttributeTest, CopiesShareTheValueUntilOneIsSet)
{
    // 0x11223344 is stored little-endian as 44 33 22 11, so writing 0x55 into the copy's first
    // byte makes the original read 0x11223355, proving both share one buffer.
    Attribute original(templateOf("uint32"), uint32_t(0x11223344));
    Attribute copy(original);
    EXPECT_EQ(original.getValue().data(), copy.getValue().data());

    copy.getValue()[0] = 0x55;
    EXPECT_EQ(0x11223355u, original.getUInt64());

    // setValue gives the copy a buffer of its own, so the original keeps 0x11223355.
    copy.setValue(uint32_t(7));
    EXPECT_EQ(0x11223355u, original.getUInt64());
    EXPECT_EQ(7u, copy.getUInt64());

    Attribute assigned;
    // Assignment takes the metadata and, like the copy constructor, shares the buffer again.
    assigned = original;
    EXPECT_EQ("SomeKey", assigned.getKey());
    EXPECT_EQ("uint32", assigned.getType());
    EXPECT_EQ(original.getValue().data(), assigned.getValue().data());
}

TEST(AttributeTest, SettersStoreTheWidthOfTheirArgumentLittleEndian)
{
    // Every case uses a bytepointer template, showing that the stored bytes depend only on the C++
    // type of the argument while the type string stays as the template set it.
    const Attribute t = templateOf("bytepointer");
    struct Case {
        Attribute attribute;
        std::vector<uint8_t> bytes;
    };
    const uint8_t raw[3] = {9, 8, 7};
    // Strings end in a NUL; a string list joins its items with '~' before the NUL, so {"a","bc"}
    // becomes a~bc plus NUL, and an empty list stores a lone NUL; an integer list is written as
    // decimal text the same way. Each payload in a list is preceded by its length as four
    // little-endian bytes, so {AA} and an empty payload give 01 00 00 00 AA 00 00 00 00.
    const Case cases[] = {
        {Attribute(t, true), {1}},
        {Attribute(t, false), {0}},
        {Attribute(t, uint8_t(0xAB)), {0xAB}},
        {Attribute(t, int8_t(-1)), {0xFF}},
        {Attribute(t, uint16_t(0x1234)), {0x34, 0x12}},
        {Attribute(t, int16_t(-2)), {0xFE, 0xFF}},
        {Attribute(t, uint32_t(0x12345678)), {0x78, 0x56, 0x34, 0x12}},
        {Attribute(t, int32_t(-2)), {0xFE, 0xFF, 0xFF, 0xFF}},
        {Attribute(t, uint64_t(0x0102030405060708ull)), {8, 7, 6, 5, 4, 3, 2, 1}},
        {Attribute(t, int64_t(-1)), std::vector<uint8_t>(8, 0xFF)},
        {Attribute(t, std::string("ab")), {'a', 'b', 0}},
        {Attribute(t, "ab"), {'a', 'b', 0}},
        {Attribute(t, std::string()), {0}},
        {Attribute(t, std::vector<std::string>{"a", "bc"}), {'a', '~', 'b', 'c', 0}},
        {Attribute(t, std::vector<std::string>{}), {0}},
        {Attribute(t, std::vector<uint64_t>{1, 20}), {'1', '~', '2', '0', 0}},
        {Attribute(t, std::vector<Payload>{bytesOf({0xAA}), bytesOf({})}), {1, 0, 0, 0, 0xAA, 0, 0, 0, 0}},
        {Attribute(t, raw, 3), {9, 8, 7}},
        {Attribute(t, bytesOf({5, 6})), {5, 6}},
    };
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        // SCOPED_TRACE reports the failing case by its index in the table.
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].bytes, contents(cases[i].attribute.getValue()));
        EXPECT_EQ("bytepointer", cases[i].attribute.getType());
    }

    // An empty payload list, unlike an empty string list, stores nothing at all: size zero and
    // null data.
    Attribute noPayloads(t, std::vector<Payload>{});
    EXPECT_EQ(0u, noPayloads.getSize());
    EXPECT_EQ(nullptr, noPayloads.getValue().data());
}

TEST(AttributeTest, TextFormByType)
{
    // Boolean text is True only when the first byte is exactly 1. bytepointer and list_uint64
    // print each byte as two upper-case hex digits, so '1','~','2',NUL gives 317E3200. hexValue
    // drops leading zero bytes and adds 0x, printing 0x0 when nothing is left. vectorOfPayloads
    // and unknown types print nothing.
    struct Case {
        const char* type;
        std::vector<uint8_t> bytes;
        const char* text;
    };
    // Signed types read at most their own width and sign-extend only a full-width value: sint16
    // over 70 11 01 00 reads 0x1170 = 4464, FF FF gives -2's neighbour -1, but a lone FF gives
    // 255. Unsigned types ignore their width, so uint16 over the same four bytes gives 0x11170 =
    // 70000 and uint8 over 01 01 gives 257. An empty value reads -1 when signed and 0 when
    // unsigned.
    const Case cases[] = {
        {"boolean", {1}, "True"},
        {"boolean", {2}, "False"},
        {"boolean", {}, "False"},
        {"bytepointer", {0x01, 0xAB}, "01AB"},
        {"list_uint64", {'1', '~', '2', 0}, "317E3200"},
        {"sint8", {0xFF}, "-1"},
        {"sint8", {}, "-1"},
        {"sint16", {0xFF}, "255"},
        {"sint16", {0xFE, 0xFF}, "-2"},
        {"sint16", {0x70, 0x11, 0x01, 0x00}, "4464"},
        {"sint16", {0xFF, 0xFF, 0x01, 0x00}, "-1"},
        {"sint32", {0xFF, 0xFF}, "65535"},
        {"sint32", {0xFE, 0xFF, 0xFF, 0xFF}, "-2"},
        {"sint64", std::vector<uint8_t>(8, 0xFF), "-1"},
        {"sint64", {}, "-1"},
        {"uint16", {0x70, 0x11, 0x01, 0x00}, "70000"},
        {"uint8", {1, 1}, "257"},
        {"uint64", {}, "0"},
        {"ulong", {0x10}, "16"},
        {"string", {'a', 'b', 'c', 0}, "abc"},
        {"string", {0}, ""},
        {"string", {}, ""},
        {"vectorOfStrings", {'a', '~', 'b', 0}, "a~b"},
        {"hexValue", {0x00, 0x00, 0x0A, 0x01}, "0x0A01"},
        {"hexValue", {0x00, 0x1F, 0x00}, "0x1F00"},
        {"hexValue", {0x00, 0x00}, "0x0"},
        {"vectorOfPayloads", {1, 0, 0, 0, 5}, ""},
        {"mystery", {1}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " -> " + c.text);
        Attribute attribute(templateOf(c.type), bytesOf(c.bytes));
        EXPECT_EQ(c.text, attribute.toString());
    }

    // For hexValue a zero-length buffer prints 0x0 while a template with null data prints an empty
    // string.
    Attribute hexZeroLength(templateOf("hexValue"), Payload(0u));
    EXPECT_EQ("0x0", hexZeroLength.toString());
    EXPECT_EQ("", templateOf("hexValue").toString());
}

TEST(AttributeTest, FromStringByType)
{
    struct Case {
        const char* type;
        const char* text;
        bool accepted;
        std::vector<uint8_t> bytes;
    };
    // Unsigned types accept decimal, 0x-prefixed hex and bare hex such as FF, and refuse anything
    // past their maximum, e.g. 256 for uint8. sint16 takes 12 and bare FFFF but refuses 70000; a
    // minus sign, a leading space, empty text or a bare 0x is refused. Booleans accept TRUE,
    // False, 1 and 0 but not yes. sint8, hexValue, list, vector and raw types have no text parser.
    const Case cases[] = {
        {"uint8", "255", true, {0xFF}},
        {"uint8", "FF", true, {0xFF}},
        {"uint8", "256", false, {}},
        {"uint16", "0x100", true, {0x00, 0x01}},
        {"uint16", "65536", false, {}},
        {"uint32", "4294967295", true, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"uint32", "4294967296", false, {}},
        {"uint64", "18446744073709551615", true, std::vector<uint8_t>(8, 0xFF)},
        {"uint64", "18446744073709551616", false, {}},
        {"sint16", "12", true, {12, 0}},
        {"sint16", "70000", false, {}},
        {"sint16", "FFFF", true, {0xFF, 0xFF}},
        {"sint32", "-2", false, {}},
        {"sint64", "9223372036854775807", true, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"uint32", "", false, {}},
        {"uint32", "0x", false, {}},
        {"uint32", " 5", false, {}},
        {"uint16", "-1", false, {}},
        {"boolean", "TRUE", true, {1}},
        {"boolean", "1", true, {1}},
        {"boolean", "False", true, {0}},
        {"boolean", "0", true, {0}},
        {"boolean", "yes", false, {}},
        {"boolean", "", false, {}},
        {"string", "", true, {0}},
        {"string", "-12 text", true, {'-', '1', '2', ' ', 't', 'e', 'x', 't', 0}},
        {"sint8", "1", false, {}},
        {"hexValue", "0x12", false, {}},
        {"list_uint64", "1", false, {}},
        {"vectorOfStrings", "a", false, {}},
        {"bytepointer", "00", false, {}},
        {"vectorOfPayloads", "00", false, {}},
        {"unknownType", "1", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " <- '" + c.text + "'");
        // Each attribute starts with a full eight-byte value and a description, so the checks show
        // that refused text clears the payload to null data while key, display name, description
        // and type survive either way.
        Attribute attribute(templateOf(c.type), uint64_t(0x0123456789ABCDEFull));
        attribute.setDescription("Units");
        Status status = attribute.fromString(c.text);
        if (c.accepted) {
            EXPECT_EQ(sxv::core::statuses::completedSuccessfully(), status);
        } else {
            EXPECT_EQ(sxv::core::statuses::invalidAttributeValueType(), status);
            EXPECT_EQ("Invalid value type provided for the attribute.", status.getMessage());
            EXPECT_EQ(nullptr, attribute.getValue().data());
        }
        EXPECT_EQ(c.bytes, contents(attribute.getValue()));
        EXPECT_EQ("SomeKey", attribute.getKey());
        EXPECT_EQ("Some Key", attribute.getDisplayName());
        EXPECT_EQ("Units", attribute.getDescription());
        EXPECT_EQ(c.type, attribute.getType());
    }
}

TEST(AttributeTest, FromStringOnUlongStoresAnUnsignedLong)
{
    // ulong stores the parsed number in sizeof(unsigned long) bytes and code 0 marks success;
    // 4294967296, one past the 32-bit maximum, must still be refused with a nonzero code.
    Attribute attribute(templateOf("ulong"));
    ASSERT_EQ(0, attribute.fromString("0x10").getCode());
    EXPECT_EQ(sizeof(unsigned long), attribute.getSize());
    EXPECT_EQ(16u, attribute.getUInt64());
    EXPECT_EQ(40, attribute.fromString("4294967296").getCode());
}

TEST(AttributeTest, GetUInt64ReadsAtMostEightBytes)
{
    // getUInt64 reads the first eight bytes little-endian and ignores the rest, so 01..0A gives
    // 0x0807060504030201; a shorter value is zero-extended and no value reads 0. getBool wants the
    // first byte to be exactly 1 and reads false with no value.
    Attribute ten(templateOf("bytepointer"), bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(0x0807060504030201ull, ten.getUInt64());
    Attribute three(templateOf("bytepointer"), bytesOf({1, 2, 3}));
    EXPECT_EQ(0x030201u, three.getUInt64());
    EXPECT_EQ(0u, templateOf("uint64").getUInt64());
    EXPECT_TRUE(Attribute(templateOf("x"), bytesOf({1, 0})).getBool());
    EXPECT_FALSE(Attribute(templateOf("x"), bytesOf({2})).getBool());
    EXPECT_FALSE(templateOf("boolean").getBool());
}

TEST(AttributeTest, EqualityIgnoresKeyCaseAndValueButNotType)
{
    // a and b differ in key case, display name, description and value yet compare equal; changing
    // only the type to sint32, or lengthening the key, makes them unequal.
    Attribute a(Attribute("ModelNumber", "Model", "uint16"), uint16_t(1));
    Attribute b(Attribute("MODELNUMBER", "Other", "uint16"), uint16_t(2));
    b.setDescription("different");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    Attribute c(Attribute("ModelNumber", "Model", "sint32"), int32_t(1));
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a != c);
    EXPECT_FALSE(a == Attribute("ModelNumberX", "Model", "uint16"));
}

TEST(AttributeTest, OrderingFoldsCaseAndPutsPrefixesFirst)
{
    // Keys fold case before comparing, so FullScan and fullscan are each not less than the other,
    // and a key that is a prefix of another sorts first.
    Attribute lowerB("b", "", "string");
    Attribute upperA("A", "", "string");
    EXPECT_TRUE(upperA < lowerB);
    EXPECT_FALSE(lowerB < upperA);

    // Upper-casing puts '_' (0x5F) after the letters; lower-case comparison would not.
    Attribute underscore("a_b", "", "string");
    Attribute letter("aZ", "", "string");
    EXPECT_TRUE(letter < underscore);

    Attribute mixed("FullScan", "", "boolean");
    Attribute lower("fullscan", "", "boolean");
    EXPECT_FALSE(mixed < lower);
    EXPECT_FALSE(lower < mixed);

    Attribute prefix("Full", "", "boolean");
    EXPECT_TRUE(prefix < mixed);
    EXPECT_FALSE(mixed < prefix);

    // 0xC0 must sort after the letters, so key bytes are compared as unsigned; as a signed char it
    // would be negative and come first.
    Attribute high("\xC0", "", "string");
    EXPECT_TRUE(lower < high);
}
