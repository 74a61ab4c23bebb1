/*
 * Checks the XML tree that namespaceDataToXml builds from a 4096-byte Identify Namespace buffer
 * and a device attribute list carrying two revision flags. Each test starts from a zeroed Buffer
 * and sets chosen bytes through its chainable byte, le16 and fill helpers. It then converts the
 * buffer and reads the tree back through the attr, objectNames, itemValue, childValue, findObject
 * and findProperty helpers. The revision flags decide which bits of byte 24 appear and whether the
 * items for bytes 30 to 127 appear. The nine leading items and the sixteen LBA format items appear
 * under every combination of the flags.
 */
#include "features/identify/NVMeDescriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Properties.h"
#include "tests/features/identify/IdentifyTestSupport.h"

namespace {

using namespace identifytest;
namespace cprops = sxv::core::properties;
using sxv::features::identify::nvme::namespaceDataToXml;

// The two flags are set independently, so a caller can set the 1.3 flag without the 1.2 flag, as
// the revision table below does to show that each flag governs its own fields.
AttributeList revisions(bool nvme12, bool nvme13)
{
    AttributeList device;
    setFlag(device, cprops::NVMe1Point2OrGreater(), nvme12);
    setFlag(device, cprops::NVMe1Point3OrGreater(), nvme13);
    return device;
}

// Each LBA format item is named after the last byte of its four-byte entry; entry n starts at 128
// + 4n, so n = 0 gives "Byte 131" and n = 15 gives "Byte 191".
std::vector<std::string> lbaFormatNames()
{
    std::vector<std::string> names;
    for (int n = 0; n < 16; ++n) {
        names.push_back("Byte " + std::to_string(131 + 4 * n));
    }
    return names;
}

// These nine items lead the tree in this order whatever the revision flags say.
const std::vector<std::string> BASE_ITEMS = {"Byte 0-7", "Byte 8-15", "Byte 16-23", "Byte 24", "Byte 25",
                                             "Byte 26",  "Byte 27",   "Byte 28",    "Byte 29"};

TEST(NvmeNamespaceDescription, ShortDataGivesABareRoot)
{
    // A buffer one byte short of the 4096-byte structure yields a root that reports itself empty
    // instead of a partial tree.
    EXPECT_TRUE(namespaceDataToXml(Buffer(4095).payload, revisions(true, true))->isEmpty());
}

TEST(NvmeNamespaceDescription, ZeroDataOnANewDriveShowsEveryField)
{
    auto root = namespaceDataToXml(Buffer(4096).payload, revisions(true, true));
    EXPECT_EQ(attr(*root, "name"), "Identify Namespace");
    EXPECT_EQ(attr(*root, "key"), "Identify Namespace");
    std::vector<std::string> expected = BASE_ITEMS;
    for (const char* name :
         {"Byte 30", "Byte 31", "Byte 32", "Byte 33", "Byte 34-35", "Byte 36-37", "Byte 38-39", "Byte 40-41",
          "Byte 42-43", "Byte 44-45", "Byte 46-47", "Byte 48-63", "Byte 64-103", "Byte 104-119", "Byte 120-127"}) {
        expected.push_back(name);
    }
    for (const std::string& name : lbaFormatNames()) {
        expected.push_back(name);
    }
    // objectNames compares order as well as names, so this pins the layout: the nine base items,
    // then fifteen items for bytes 30 to 127, then the sixteen formats.
    EXPECT_EQ(objectNames(*root), expected);

    EXPECT_EQ(itemValue(*root, "Byte 0-7"), "0");
    // The 16-byte fields print as 32 zero-padded hex digits and the 8-byte field at 120 as 16,
    // while the 64-bit field at 0 prints in decimal and the range 64-103 has no value at all.
    EXPECT_EQ(itemValue(*root, "Byte 48-63"), std::string(32, '0'));
    EXPECT_EQ(itemValue(*root, "Byte 104-119"), std::string(32, '0'));
    EXPECT_EQ(itemValue(*root, "Byte 120-127"), std::string(16, '0'));
    EXPECT_EQ(itemValue(*root, "Byte 64-103"), "");
    EXPECT_EQ(attr(*findObject(*root, "Byte 33"), "description"), "Deallocate Logical Block Features");
    EXPECT_EQ(childValue(*root, "Byte 29", "Bit 3"), "0 (Transferred as the last eight bytes of metadata.)");
    EXPECT_EQ(childValue(*root, "Byte 29", "Bit 2:0"), "0 (Protection Information is not enabled)");
    // Byte 131 is LBA format 0, so its bits 25:24 of zero choose the first note of that field.
    EXPECT_EQ(childValue(*root, "Byte 131", "Bit 25:24"), "0x0 (Best performance)");
    EXPECT_EQ(childValue(*root, "Byte 191", "Bit 15:0"), "0000");
    EXPECT_EQ(attr(*findObject(*root, "Byte 191"), "description"), "LBA Format 15 Support");
    // The expected description ends in a space, and the comparison demands it exactly.
    EXPECT_EQ(attr(*findProperty(*findObject(*root, "Byte 31"), "Bit 4"), "description"),
              "Exclusive Access Registrants Only supported ");
}

// One row per combination of the flags: the names expected under Byte 24, highest bit first, and
// whether the items from byte 30 on exist.
struct RevisionCase {
    bool nvme12;
    bool nvme13;
    std::vector<std::string> byte24Children;
    bool hasBytes30To127;
};

TEST(NvmeNamespaceDescription, RevisionTestsAreIndependent)
{
    // Bit 3 of byte 24 follows the 1.3 flag alone, bits 2 and 1 follow the 1.2 flag alone, and
    // bytes 30 to 127 appear only with the 1.2 flag.
    const RevisionCase cases[] = {
        {false, false, {"Bit 0"}, false},
        {false, true, {"Bit 3", "Bit 0"}, false},
        {true, false, {"Bit 2", "Bit 1", "Bit 0"}, true},
        {true, true, {"Bit 3", "Bit 2", "Bit 1", "Bit 0"}, true},
    };
    for (const RevisionCase& c : cases) {
        auto root = namespaceDataToXml(Buffer(4096).payload, revisions(c.nvme12, c.nvme13));
        // Streaming both flags into the failure message identifies which row failed.
        EXPECT_EQ(propertyNames(*findObject(*root, "Byte 24")), c.byte24Children) << c.nvme12 << c.nvme13;
        EXPECT_EQ(findObject(*root, "Byte 30") != nullptr, c.hasBytes30To127) << c.nvme12 << c.nvme13;
        if (!c.hasBytes30To127) {
            std::vector<std::string> expected = BASE_ITEMS;
            for (const std::string& name : lbaFormatNames()) {
                expected.push_back(name);
            }
            EXPECT_EQ(objectNames(*root), expected);
        }
    }

    // Before 1.3 the later fields of bytes 30 to 127 are reserved.
    auto root = namespaceDataToXml(Buffer(4096).payload, revisions(true, false));
    // With 1.2 but not 1.3, byte 31 is present but has no Bit 7 child.
    EXPECT_EQ(findProperty(*findObject(*root, "Byte 31"), "Bit 7"), nullptr);
    for (const char* name : {"Byte 33", "Byte 46-47"}) {
        const XmlObject* item = findObject(*root, name);
        // ASSERT ends this iteration before a missing item would be dereferenced.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(attr(*item, "description"), "Reserved");
        EXPECT_EQ(value(*item), "");
        EXPECT_TRUE(item->properties.empty());
    }
}

TEST(NvmeNamespaceDescription, FieldsAndNotesFollowTheirBits)
{
    Buffer data(4096);
    // 0xF5 splits into bits 7:5 = 7, bit 4 = 1 and a low nibble of 5; 0x0D gives bit 3 = 1 and
    // bits 2:0 = 5, which maps to "Reserved"; 0x85 gives bit 7 = 1 and bits 6:0 = 5.
    data.byte(26, 0xF5).byte(29, 0x0D).byte(32, 0x85);
    // LBA format 2 occupies bytes 136 to 139; bytes 139 = 0x03 and 138 = 0x09 make the
    // little-endian word 0x03090000, printed "3090000" without leading zero, with bits 25:24 = 3
    // and bits 23:16 = 0x09.
    data.byte(128 + 4 * 2 + 3, 0x03).byte(128 + 4 * 2 + 2, 0x09);
    // LBA format 5 occupies bytes 148 to 151: a top byte of 0x02 gives bits 25:24 = 2, and the low
    // word 0x0008 prints as the four digits "0008".
    data.byte(128 + 4 * 5 + 3, 0x02).le16(128 + 4 * 5, 0x0008);
    // Bytes 0 through 7 end up all 0xFF, as the expected 18446744073709551615 (2^64 - 1) shows, so
    // the decimal print covers the full unsigned range.
    data.fill(0, 7, 0xFF);
    // Byte 48 + i holds i + 1 and byte 104 + i holds 0xA0 + i, so the expected strings begin with
    // the last byte written (0x10 and 0xAF).
    for (uint8_t i = 0; i < 16; ++i) {
        data.byte(48 + i, static_cast<uint8_t>(i + 1)).byte(104 + i, static_cast<uint8_t>(0xA0 + i));
    }
    // Bytes 120 to 127 hold 0x10 to 0x17 and read back reversed as "1716151413121110".
    for (uint8_t i = 0; i < 8; ++i) {
        data.byte(120 + i, static_cast<uint8_t>(0x10 + i));
    }
    auto root = namespaceDataToXml(data.payload, revisions(true, true));

    EXPECT_EQ(itemValue(*root, "Byte 0-7"), "18446744073709551615");
    EXPECT_EQ(itemValue(*root, "Byte 26"), "F5");
    EXPECT_EQ(childValue(*root, "Byte 26", "Bit 7:5"), "7");
    EXPECT_EQ(childValue(*root, "Byte 26", "Bit 4"), "1");
    EXPECT_EQ(childValue(*root, "Byte 26", "Bit 0:3"), "5");
    EXPECT_EQ(itemValue(*root, "Byte 29"), "D");
    EXPECT_EQ(childValue(*root, "Byte 29", "Bit 3"), "1 (Transferred as the first eight bytes of metadata.)");
    EXPECT_EQ(childValue(*root, "Byte 29", "Bit 2:0"), "5 (Reserved)");
    EXPECT_EQ(childValue(*root, "Byte 32", "Bit 7"), "1");
    EXPECT_EQ(childValue(*root, "Byte 32", "Bit 6:0"), "5");

    EXPECT_EQ(itemValue(*root, "Byte 139"), "3090000");
    EXPECT_EQ(childValue(*root, "Byte 139", "Bit 31:26"), "0");
    EXPECT_EQ(childValue(*root, "Byte 139", "Bit 25:24"), "0x3 (Degraded performance)");
    EXPECT_EQ(childValue(*root, "Byte 139", "Bit 23:16"), "09");
    EXPECT_EQ(childValue(*root, "Byte 139", "Bit 15:0"), "0000");
    EXPECT_EQ(childValue(*root, "Byte 151", "Bit 25:24"), "0x2 (Good performance)");
    EXPECT_EQ(childValue(*root, "Byte 151", "Bit 15:0"), "0008");

    // The long numbers read most significant byte first.
    EXPECT_EQ(itemValue(*root, "Byte 48-63"), "100F0E0D0C0B0A090807060504030201");
    EXPECT_EQ(itemValue(*root, "Byte 104-119"), "AFAEADACABAAA9A8A7A6A5A4A3A2A1A0");
    EXPECT_EQ(itemValue(*root, "Byte 120-127"), "1716151413121110");
}

TEST(NvmeNamespaceDescription, AllSixteenLbaFormatsWhateverTheCount)
{
    Buffer data(4096);
    // A format count of zero and an attribute list with neither revision flag still give all
    // sixteen format items, each with four properties.
    data.byte(25, 0);
    auto root = namespaceDataToXml(data.payload, AttributeList());
    std::size_t formats = 0;
    for (const auto& item : root->objects) {
        // Format items are counted by the 11-character description prefix "LBA Format ".
        if (attr(*item, "description").compare(0, 11, "LBA Format ") == 0) {
            ++formats;
            EXPECT_EQ(item->properties.size(), 4u);
        }
    }
    EXPECT_EQ(formats, 16u);
}

} // namespace
