/*
 * Pins down AttributeList, a container of Attribute entries stored under each attribute's exact
 * key. Entries iterate in insertion order as key and attribute pairs. set and addAll match keys
 * exactly, while has, find, remove and the typed getters ignore case and pick the earliest stored
 * match. The getters never fail: a missing key or an empty value gives fixed fallback answers, and
 * otherwise they read the value's leading bytes little-endian whatever its type.
 */
#include "core/AttributeList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::core::Payload;

namespace {

// Shared templates: MODEL has the string type, VALUE the raw bytepointer type used to hold
// arbitrary bytes.
const Attribute MODEL("ModelNumber", "Model Number", "string");
const Attribute VALUE("RawValue", "Raw Value", "bytepointer");

// Wraps raw bytes as a RawValue attribute so the getters can be tried on any byte pattern.
Attribute raw(const std::vector<uint8_t>& bytes)
{
    return Attribute(VALUE, Payload(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

// Collects keys in iteration order, checking on the way that each entry's map key equals the key
// held by its attribute.
std::vector<std::string> keysOf(const AttributeList& list)
{
    std::vector<std::string> keys;
    for (const auto& entry : list) {
        EXPECT_EQ(entry.first, entry.second.getKey());
        keys.push_back(entry.first);
    }
    return keys;
}

// The answers a list gives for a property it cannot read a value of.
void expectNoValue(const AttributeList& list, const Attribute& property)
{
    EXPECT_EQ(0u, list.getSize(property));
    EXPECT_EQ("", list.getString(property));
    EXPECT_FALSE(list.getBool(property));
    EXPECT_EQ(0u, list.getUInt8(property));
    EXPECT_EQ(0u, list.getUInt16(property));
    EXPECT_EQ(0u, list.getUInt32(property));
    EXPECT_EQ(0u, list.getUInt64(property));
    // getInt32 falls back to -1, unlike the other integer getters, which give 0.
    EXPECT_EQ(-1, list.getInt32(property));
}

} // namespace

TEST(AttributeListTest, MissingKeyAndEmptyValueGiveTheFixedAnswers)
{
    AttributeList list;
    EXPECT_FALSE(list.has(MODEL));
    EXPECT_FALSE(list.has(std::string("ModelNumber")));
    expectNoValue(list, MODEL);
    // Removing an absent key changes nothing.
    list.remove(MODEL);
    EXPECT_TRUE(list.empty());

    // An entry with an empty payload is found by has but still gives only the fallback answers,
    // the same as a missing key.
    list.set(Attribute(VALUE, Payload()));
    EXPECT_TRUE(list.has(VALUE));
    expectNoValue(list, VALUE);
}

TEST(AttributeListTest, LookUpIgnoresCase)
{
    AttributeList list;
    list.set(Attribute(MODEL, std::string("TVL-100")));
    for (const char* key : {"ModelNumber", "modelnumber", "MODELNUMBER", "mODELnUMBER"}) {
        SCOPED_TRACE(key);
        Attribute probe(key, "", "string");
        EXPECT_TRUE(list.has(probe));
        EXPECT_TRUE(list.has(std::string(key)));
        EXPECT_EQ("TVL-100", list.getString(probe));
        // TVL-100 is seven characters plus the stored NUL, so the size is 8.
        EXPECT_EQ(8u, list.getSize(probe));
        ASSERT_NE(list.end(), list.find(key));
        // find matches any case but returns the entry under the spelling it was stored with.
        EXPECT_EQ("ModelNumber", list.find(key)->first);
    }
    // Case is folded but the whole key must match, so a shorter prefix is not found.
    EXPECT_FALSE(list.has(std::string("ModelNumbe")));
}

TEST(AttributeListTest, StoringGoesByTheExactKey)
{
    AttributeList list;
    list.set(Attribute(MODEL, std::string("first")));
    Attribute lowerKey("modelnumber", "lower", "string");
    // set goes by the exact key, so the lower-case spelling adds a second entry instead of
    // replacing the first.
    list.set(Attribute(lowerKey, std::string("second")));

    EXPECT_EQ(2u, list.size());
    EXPECT_EQ((std::vector<std::string>{"ModelNumber", "modelnumber"}), keysOf(list));
    // Either spelling finds the entry stored first.
    EXPECT_EQ("first", list.getString(lowerKey));
    EXPECT_EQ("first", list.getString(MODEL));

    // remove ignores case and takes the first stored match, so removing lowerKey deletes
    // ModelNumber and leaves modelnumber holding second.
    list.remove(lowerKey);
    EXPECT_EQ(1u, list.size());
    EXPECT_EQ("second", list.getString(MODEL));
    EXPECT_EQ((std::vector<std::string>{"modelnumber"}), keysOf(list));

    // The exact index still knows the remaining entry.
    list.set(Attribute(lowerKey, std::string("third")));
    EXPECT_EQ(1u, list.size());
    EXPECT_EQ("third", list.getString(MODEL));
}

TEST(AttributeListTest, SetWithTheExactKeyReplacesEveryFieldInPlace)
{
    AttributeList list;
    list.set(Attribute(Attribute("A", "a", "string"), std::string("1")));
    list.set(Attribute(MODEL, std::string("old")));
    list.set(Attribute(Attribute("Z", "z", "string"), std::string("2")));

    // Same key with a new display name, description, type and value: set overwrites all of them
    // but keeps the entry's place between A and Z.
    Attribute replacement(Attribute("ModelNumber", "New Name", "bytepointer"), uint16_t(0xBEEF));
    replacement.setDescription("note");
    list.set(replacement);

    EXPECT_EQ((std::vector<std::string>{"A", "ModelNumber", "Z"}), keysOf(list));
    const Attribute& stored = list.find("ModelNumber")->second;
    EXPECT_EQ("New Name", stored.getDisplayName());
    EXPECT_EQ("note", stored.getDescription());
    EXPECT_EQ("bytepointer", stored.getType());
    EXPECT_EQ(0xBEEFu, list.getUInt16(MODEL));
}

TEST(AttributeListTest, AddAllKeepsPresentEntriesAndAddsCaseVariants)
{
    AttributeList target;
    target.set(Attribute(MODEL, std::string("mine")));

    AttributeList other;
    other.set(Attribute(MODEL, std::string("theirs")));
    other.set(Attribute(Attribute("modelnumber", "", "string"), std::string("lower")));
    other.set(Attribute(Attribute("Serial", "", "string"), std::string("S1")));

    // addAll adds only entries whose exact key is absent, so target keeps mine for ModelNumber and
    // gains the modelnumber variant and Serial in other's order.
    target.addAll(other);
    EXPECT_EQ((std::vector<std::string>{"ModelNumber", "modelnumber", "Serial"}), keysOf(target));
    EXPECT_EQ("mine", target.getString(MODEL));
    EXPECT_EQ("S1", target.getString(Attribute("SERIAL", "", "string")));

    // Merging a list into itself finds every key already present and adds nothing.
    target.addAll(target);
    EXPECT_EQ(3u, target.size());
}

TEST(AttributeListTest, GetStringDropsTheLastByteWhateverTheType)
{
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    };
    // getString drops the final byte without checking that it is NUL, so xyzw becomes xyz, and
    // keeps any NUL among the remaining bytes.
    const Case cases[] = {
        {{'a', 'b', 'c', 0}, "abc"},
        {{0}, ""},
        {{'x', 'y', 'z', 'w'}, "xyz"},
        {{'a', 0, 'b', 0}, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        AttributeList list;
        list.set(raw(c.bytes));
        EXPECT_EQ(c.text, list.getString(VALUE));
    }
}

TEST(AttributeListTest, TypedGettersReadLeadingBytesLittleEndian)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint8_t u8;
        uint16_t u16;
        uint32_t u32;
        uint64_t u64;
        int32_t i32;
    };
    // Each getter reads up to its own width from the start and zero-extends shorter values. FF FF
    // gives 65535 from getInt32, not -1, since only a full four bytes carry the sign; FE FF FF FF
    // 01 gives -2 from getInt32 but 0x1FFFFFFFE from getUInt64, which also reads the fifth byte.
    const Case cases[] = {
        {{0x78, 0x56, 0x34, 0x12}, 0x78, 0x5678, 0x12345678, 0x12345678, 0x12345678},
        {{0xFF, 0xFF}, 0xFF, 0xFFFF, 0xFFFF, 0xFFFF, 65535},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, -1},
        {{0xFE, 0xFF, 0xFF, 0xFF, 0x01}, 0xFE, 0xFFFE, 0xFFFFFFFE, 0x1FFFFFFFEull, -2},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 0x0201, 0x04030201, 0x0807060504030201ull, 0x04030201},
        {{0x80}, 0x80, 0x80, 0x80, 0x80, 0x80},
    };
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        AttributeList list;
        list.set(raw(c.bytes));
        EXPECT_EQ(c.u8, list.getUInt8(VALUE));
        EXPECT_EQ(c.u16, list.getUInt16(VALUE));
        EXPECT_EQ(c.u32, list.getUInt32(VALUE));
        EXPECT_EQ(c.u64, list.getUInt64(VALUE));
        EXPECT_EQ(c.i32, list.getInt32(VALUE));
    }
}

TEST(AttributeListTest, GetBoolWantsFirstByteExactlyOne)
{
    struct Case {
        Attribute attribute;
        bool expected;
    };
    const Attribute flag("FullScan", "Full Scan", "boolean");
    // Only a first byte of exactly 1 is true: uint8 2 and the texts True and 1 (first bytes 'T'
    // and '1') read false, while uint32 0x0301, stored as 01 03 00 00, reads true.
    const Case cases[] = {
        {Attribute(flag, true), true},
        {Attribute(flag, false), false},
        {Attribute(flag, uint8_t(2)), false},
        {Attribute(flag, std::string("True")), false},
        {Attribute(flag, std::string("1")), false},
        {Attribute(flag, uint32_t(0x0301)), true},
    };
    for (const auto& c : cases) {
        AttributeList list;
        list.set(c.attribute);
        // The probe uses an upper-case key to show that the lookup folds case.
        EXPECT_EQ(c.expected, list.getBool(Attribute("FULLSCAN", "", "boolean")));
    }
}

// Printed output walks these lists, so their order must not depend on hashing.
TEST(AttributeListTest, IteratesInInsertionOrder)
{
    // The keys are neither sorted nor in any case order, so matching them proves iteration follows
    // insertion.
    const std::vector<std::string> keys = {"Zeta", "alpha", "Mid", "beta", "ALPHA2", "0x", "", "Serial", "Index"};
    AttributeList list;
    for (const auto& key : keys) {
        list.set(Attribute(Attribute(key, key, "string"), key));
    }
    EXPECT_EQ(keys, keysOf(list));

    // Replacing Mid leaves it in place, and removing by BETA deletes beta without reordering the
    // rest.
    list.set(Attribute(Attribute("Mid", "again", "string"), std::string("x")));
    list.remove(Attribute("BETA", "", "string"));
    std::vector<std::string> expected = {"Zeta", "alpha", "Mid", "ALPHA2", "0x", "", "Serial", "Index"};
    EXPECT_EQ(expected, keysOf(list));

    const AttributeList& constList = list;
    EXPECT_EQ("Zeta", constList.begin()->first);
    // The const find gives end for a key that was removed.
    EXPECT_EQ(constList.end(), constList.find("beta"));
}

TEST(AttributeListTest, CopiesAreIndependentAndKeepOrderAndExactLookUp)
{
    AttributeList original;
    original.set(Attribute(MODEL, std::string("one")));
    original.set(Attribute(Attribute("Serial", "", "string"), std::string("S")));

    // The copy holds its own entries, so setting a value in it leaves the original's value alone.
    AttributeList copy(original);
    copy.set(Attribute(MODEL, std::string("two")));
    EXPECT_EQ(2u, copy.size());
    EXPECT_EQ("two", copy.getString(MODEL));
    EXPECT_EQ("one", original.getString(MODEL));

    AttributeList assigned;
    assigned.set(Attribute(Attribute("Old", "", "string"), std::string("gone")));
    // Assignment discards Old and takes the original's entries, and exact-key lookup works on
    // them, so the later set replaces rather than appends.
    assigned = original;
    assigned.set(Attribute(MODEL, std::string("three")));
    assigned.remove(Attribute("Serial", "", "string"));
    EXPECT_EQ((std::vector<std::string>{"ModelNumber"}), keysOf(assigned));
    EXPECT_EQ("three", assigned.getString(MODEL));
    EXPECT_EQ((std::vector<std::string>{"ModelNumber", "Serial"}), keysOf(original));
    EXPECT_EQ("one", original.getString(MODEL));

    // Self-assignment must keep the one entry and its exact-key lookup, so the following set still
    // replaces instead of adding.
    assigned = assigned;
    EXPECT_EQ(1u, assigned.size());
    assigned.set(Attribute(MODEL, std::string("four")));
    EXPECT_EQ(1u, assigned.size());
}
