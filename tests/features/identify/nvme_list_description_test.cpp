/*
 * Checks the list-style Identify converters: namespace ID list, controller list, namespace
 * identification descriptors, and primary and secondary controller capabilities. Each takes a
 * payload and returns an XML root. Data shorter than 4096 bytes yields an empty root, except for
 * the descriptor list, which keeps its name and key with no children. Flat lists become properties
 * of the root; structured data becomes byte-range objects whose bit flags are properties.
 */
#include "features/identify/NVMeDescriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/features/identify/IdentifyTestSupport.h"

namespace {

using namespace identifytest;
namespace nvme = sxv::features::identify::nvme;

// Reads the values of the direct properties in order, without descending into child objects.
std::vector<std::string> propertyValues(const XmlObject& parent)
{
    std::vector<std::string> values;
    for (const auto& property : parent.properties) {
        values.push_back(value(*property));
    }
    return values;
}

TEST(NvmeListDescriptions, ShortDataGivesBareRoots)
{
    const Payload shortData = Buffer(4095).payload;
    EXPECT_TRUE(nvme::namespaceIdListToXml(shortData)->isEmpty());
    EXPECT_TRUE(nvme::controllerListToXml(shortData)->isEmpty());
    EXPECT_TRUE(nvme::primaryControllerCapabilitiesToXml(shortData)->isEmpty());
    EXPECT_TRUE(nvme::secondaryControllerListToXml(shortData)->isEmpty());

    // Unlike the other converters, the descriptor list keeps its name and key on short data.
    auto descriptors = nvme::namespaceIdDescriptorListToXml(shortData);
    EXPECT_EQ(attr(*descriptors, "name"), "Namespace Identification Descriptors");
    EXPECT_EQ(attr(*descriptors, "key"), "Namespace Identification Descriptors");
    EXPECT_TRUE(descriptors->objects.empty());
}

TEST(NvmeListDescriptions, NamespaceIdListEndsAtTheFirstZero)
{
    Buffer data(4096);
    // The zero at offset 8 ends the list, so the 5 after it is never read. 0x80000001 prints as
    // unsigned decimal 2147483649.
    data.le32(0, 1).le32(4, 0x80000001).le32(8, 0).le32(12, 5);
    auto root = nvme::namespaceIdListToXml(data.payload);
    EXPECT_TRUE(root->getAttribute("name").empty());
    EXPECT_EQ(propertyNames(*root), (std::vector<std::string>{"Namespace ID", "Namespace ID"}));
    EXPECT_EQ(propertyValues(*root), (std::vector<std::string>{"1", "2147483649"}));
    EXPECT_EQ(attr(*root->properties[0], "description"), "");

    // 1025 non-zero IDs in 4100 bytes, but the list stops after 4096 / 4 = 1024 entries.
    Buffer full(4100);
    for (uint32_t i = 0; i < 1025; ++i) {
        full.le32(4 * i, i + 1);
    }
    auto all = nvme::namespaceIdListToXml(full.payload);
    ASSERT_EQ(all->properties.size(), 1024u);
    EXPECT_EQ(value(*all->properties.back()), "1024");
}

// A count at offset 0, the identifiers written after it, and the values that must be listed.
struct ControllerListCase {
    uint16_t count;
    std::vector<uint16_t> ids;
    std::vector<std::string> listed;
};

// The count decides how many identifiers follow; an identifier of 0 is a
// controller like any other.
TEST(NvmeListDescriptions, ControllerListShowsExactlyTheCountedIdentifiers)
{
    // The count alone bounds the list. A count of 0 lists nothing, a count of 1 shows only the
    // first of three IDs, and counted zeros are listed like any other ID.
    const ControllerListCase cases[] = {
        {0, {7, 8}, {}},
        {2, {0, 7}, {"0", "7"}},
        {2, {7, 0}, {"7", "0"}},
        {1, {7, 8, 9}, {"7"}},
        {3, {65535, 0, 0}, {"65535", "0", "0"}},
    };
    for (const ControllerListCase& c : cases) {
        Buffer data(4096);
        data.le16(0, c.count);
        for (std::size_t j = 0; j < c.ids.size(); ++j) {
            data.le16(static_cast<uint32_t>(2 + 2 * j), c.ids[j]);
        }
        auto root = nvme::controllerListToXml(data.payload);
        ASSERT_FALSE(root->properties.empty());
        EXPECT_EQ(attr(*root->properties[0], "name"), "Number of Controller Entries");
        EXPECT_EQ(value(*root->properties[0]), std::to_string(c.count));
        std::vector<std::string> listed = propertyValues(*root);
        // The first property is the count itself, so it is dropped before comparing.
        listed.erase(listed.begin());
        EXPECT_EQ(listed, c.listed) << "count " << c.count;
    }

    Buffer full(4096);
    // 0xFFFF exceeds the space: 4096 bytes hold the 2-byte count and 2047 two-byte identifiers, so
    // the list stops at 2047.
    full.le16(0, 0xFFFF);
    for (uint32_t j = 1; j < 2048; ++j) {
        full.le16(2 * j, static_cast<uint16_t>(j));
    }
    auto root = nvme::controllerListToXml(full.payload);
    EXPECT_EQ(root->properties.size(), 1u + 2047u);
    EXPECT_EQ(value(*root->properties.back()), "2047");
}

TEST(NvmeListDescriptions, DescriptorListShowsEachDescriptorAsAGroup)
{
    Buffer data(4096);
    // Type 1, length 8. The identifier takes bytes 4-11, so the next descriptor starts at 4 + 8 =
    // 12.
    data.byte(0, 1).byte(1, 8);
    for (uint8_t i = 0; i < 8; ++i) {
        data.byte(4 + i, static_cast<uint8_t>(0xA0 + i));
    }
    // Type 3, length 16, with the identifier in bytes 16-31. Within its descriptor that is Byte
    // 4-19.
    data.byte(12, 3).byte(13, 16).fill(16, 31, 0x5C);
    auto root = nvme::namespaceIdDescriptorListToXml(data.payload);
    ASSERT_EQ(objectNames(*root), (std::vector<std::string>{"Namespace Identification Descriptor 0",
                                                            "Namespace Identification Descriptor 1"}));
    const XmlObject& eui = *root->objects[0];
    EXPECT_EQ(value(eui), "");
    EXPECT_EQ(objectNames(eui), (std::vector<std::string>{"Byte 0", "Byte 1", "Byte 2-3", "Byte 4-11"}));
    EXPECT_EQ(itemValue(eui, "Byte 0"), "1");
    // The type prints unpadded ("1"), while the length prints as two hex digits ("08").
    EXPECT_EQ(itemValue(eui, "Byte 1"), "08");
    EXPECT_EQ(itemValue(eui, "Byte 2-3"), "");
    EXPECT_EQ(itemValue(eui, "Byte 4-11"), "A0A1A2A3A4A5A6A7");

    // The type is one enumerated value, not a set of flags.
    EXPECT_EQ(propertyValues(*findObject(eui, "Byte 0")), (std::vector<std::string>{"01", "00", "00"}));
    const XmlObject& uuid = *root->objects[1];
    EXPECT_EQ(itemValue(uuid, "Byte 0"), "3");
    // Each property stands for one type value, so type 3 marks only the third one.
    EXPECT_EQ(propertyValues(*findObject(uuid, "Byte 0")), (std::vector<std::string>{"00", "00", "01"}));
    EXPECT_EQ(attr(*findObject(uuid, "Byte 0")->properties[2], "description"), "Namespace UUID");
    std::string identifier;
    for (int i = 0; i < 16; ++i) {
        identifier += "5C";
    }
    EXPECT_EQ(itemValue(uuid, "Byte 4-19"), identifier);
}

TEST(NvmeListDescriptions, DescriptorWalkStopsAtAZeroLengthOrTheEndOfTheData)
{
    Buffer none(4096);
    // A length of 0 ends the walk at once, even though a valid header follows at byte 4.
    none.byte(0, 1).byte(1, 0).byte(4, 2).byte(5, 16);
    EXPECT_TRUE(nvme::namespaceIdDescriptorListToXml(none.payload)->objects.empty());

    // Fifteen descriptors of 259 bytes, one of 209 ending at byte 4093, then a
    // header that would run past the data.
    Buffer chain(4096);
    uint32_t offset = 0;
    for (int i = 0; i < 15; ++i) {
        chain.byte(offset, 2).byte(offset + 1, 255);
        offset += 259;
    }
    chain.byte(offset, 2).byte(offset + 1, 205);
    offset += 209;
    // 15 * 259 + 209 = 4094, leaving two bytes, too few for a 4-byte header.
    ASSERT_EQ(offset, 4094u);
    chain.byte(4094, 1).byte(4095, 8);
    auto root = nvme::namespaceIdDescriptorListToXml(chain.payload);
    EXPECT_EQ(root->objects.size(), 16u);
    EXPECT_EQ(objectNames(*root->objects.back())[3], "Byte 4-208");

    // An identifier longer than the rest of the data is not described.
    Buffer overrun(4096);
    offset = 0;
    for (int i = 0; i < 15; ++i) {
        overrun.byte(offset, 2).byte(offset + 1, 255);
        offset += 259;
    }
    // The sixteenth descriptor starts at 3885 and would need 3885 + 4 + 255 = 4144 bytes, so it is
    // dropped.
    overrun.byte(offset, 2).byte(offset + 1, 255);
    EXPECT_EQ(nvme::namespaceIdDescriptorListToXml(overrun.payload)->objects.size(), 15u);
}

TEST(NvmeCapabilityDescriptions, PrimaryControllerCapabilities)
{
    // On zero data, reserved items read empty and every other item reads "0".
    auto zero = nvme::primaryControllerCapabilitiesToXml(Buffer(4096).payload);
    EXPECT_EQ(attr(*zero, "name"), "Primary Controller Capabilities");
    EXPECT_EQ(attr(*zero, "key"), "Primary Controller Capabilities");
    // Eighteen items and the two flags of byte 4.
    ASSERT_EQ(zero->objects.size(), 18u);
    std::size_t reservedItems = 0;
    for (const auto& item : zero->objects) {
        const bool isReserved = attr(*item, "description") == "Reserved";
        reservedItems += isReserved ? 1 : 0;
        EXPECT_EQ(value(*item), isReserved ? "" : "0") << attr(*item, "name");
        for (const auto& bit : item->properties) {
            EXPECT_EQ(value(*bit), "0");
        }
    }
    EXPECT_EQ(reservedItems, 3u);
    EXPECT_EQ(findObject(*zero, "Byte 4")->properties.size(), 2u);

    Buffer data(4096);
    // 0x02 sets only bit 1 of byte 4. The 32-bit field shows full hex and bytes 78-79 show 8001.
    data.byte(4, 0x02).le32(32, 0xFFFFFFFE).le16(78, 0x8001);
    auto root = nvme::primaryControllerCapabilitiesToXml(data.payload);
    EXPECT_EQ(itemValue(*root, "Byte 4"), "2");
    EXPECT_EQ(childValue(*root, "Byte 4", "Bit 1"), "1");
    EXPECT_EQ(childValue(*root, "Byte 4", "Bit 0"), "0");
    EXPECT_EQ(itemValue(*root, "Byte 32-35"), "FFFFFFFE");
    EXPECT_EQ(itemValue(*root, "Byte 78-79"), "8001");
    // The last item is the reserved tail, bytes 80-4095.
    EXPECT_EQ(objectNames(*root).back(), "Byte 80-4095");
}

TEST(NvmeCapabilityDescriptions, SecondaryControllerListEntries)
{
    // With a count of 0, only the count byte and the reserved header bytes are shown.
    auto empty = nvme::secondaryControllerListToXml(Buffer(4096).payload);
    EXPECT_EQ(attr(*empty, "name"), "Secondary Controller List");
    EXPECT_EQ(objectNames(*empty), (std::vector<std::string>{"Byte 0", "Byte 1-31"}));
    EXPECT_EQ(itemValue(*empty, "Byte 0"), "0");

    Buffer data(4096);
    // Two 32-byte entries, at 32 and 64. 0x0101 prints as unpadded "101", and byte 36 = 0x03 sets
    // Bit 0 of the first entry.
    data.byte(0, 2).le16(32, 0x0101).le16(34, 0x0001).byte(36, 0x03).le16(40, 0x00AB);
    // The second entry's byte 4 is 0x02, so its Bit 0 stays clear.
    data.byte(64 + 4, 0x02);
    auto root = nvme::secondaryControllerListToXml(data.payload);
    EXPECT_EQ(objectNames(*root), (std::vector<std::string>{"Byte 0", "Byte 1-31", "Byte 32-63", "Byte 64-95"}));
    const XmlObject& first = *findObject(*root, "Byte 32-63");
    EXPECT_EQ(attr(first, "description"), "SC Entry 0");
    EXPECT_EQ(objectNames(first), (std::vector<std::string>{"Byte 0-1", "Byte 2-3", "Byte 4", "Byte 5-7", "Byte 8-9",
                                                            "Byte 10-11", "Byte 12-13", "Byte 14-31"}));
    EXPECT_EQ(itemValue(first, "Byte 0-1"), "101");
    EXPECT_EQ(itemValue(first, "Byte 4"), "3");
    EXPECT_EQ(childValue(first, "Byte 4", "Bit 0"), "1");
    EXPECT_EQ(itemValue(first, "Byte 8-9"), "AB");
    const XmlObject& second = *findObject(*root, "Byte 64-95");
    EXPECT_EQ(attr(second, "description"), "SC Entry 1");
    EXPECT_EQ(childValue(second, "Byte 4", "Bit 0"), "0");
}

// The one-byte count can name more entries than 4096 bytes hold.
TEST(NvmeCapabilityDescriptions, SecondaryControllerListStopsAtTheLastWholeEntry)
{
    Buffer data(4096);
    // 0xFF announces 255 entries, but only (4096 - 32) / 32 = 127 fit. The last one, index 126,
    // starts at 32 + 126 * 32 = 4064.
    data.byte(0, 0xFF);
    auto root = nvme::secondaryControllerListToXml(data.payload);
    ASSERT_EQ(root->objects.size(), 2u + 127u);
    EXPECT_EQ(attr(*root->objects.back(), "name"), "Byte 4064-4095");
    EXPECT_EQ(attr(*root->objects.back(), "description"), "SC Entry 126");
}

} // namespace
