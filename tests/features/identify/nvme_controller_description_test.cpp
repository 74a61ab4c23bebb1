/*
 * Checks how controllerDataToXml turns a 4096-byte Identify Controller payload into an XML tree of
 * byte-range items that carry bit-range properties, and how device attributes reshape that tree.
 * Each test fills a Buffer, builds an AttributeList with revision or maker flags and product or
 * OEM texts, converts, and then reads names, values and descriptions back through the
 * IdentifyTestSupport helpers. The revision flags split reserved ranges into named fields. The
 * count at byte 263 decides how many power state descriptors follow. The maker flag and the
 * product and OEM texts decide which vendor blocks close the list.
 */
#include "features/identify/NVMeDescriptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "tests/features/identify/IdentifyTestSupport.h"

namespace {

using namespace identifytest;
namespace cprops = sxv::core::properties;
using sxv::features::identify::nvme::controllerDataToXml;

// Linear search; true when the name appears anywhere in the list, so order and duplicates do not
// matter here.
bool has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Sets only the requested flags and leaves the others unset. The two flags are independent, so
// (false, true) describes a 1.3 layout without the 1.2 flag.
AttributeList revisions(bool nvme12, bool nvme13)
{
    AttributeList device;
    if (nvme12) {
        setFlag(device, cprops::NVMe1Point2OrGreater());
    }
    if (nvme13) {
        setFlag(device, cprops::NVMe1Point3OrGreater());
    }
    return device;
}

TEST(NvmeControllerDescription, ShortDataGivesABareRoot)
{
    // 4095 bytes is one byte short of the structure, so the root comes back empty even with both
    // revision flags set.
    auto root = controllerDataToXml(Buffer(4095).payload, revisions(true, true));
    EXPECT_TRUE(root->isEmpty());
}

TEST(NvmeControllerDescription, ZeroDataOnAPlainDriveShowsTheBaseFields)
{
    // No flags gives the base layout, where later-revision fields stay folded into wide reserved
    // ranges such as 78-255, 265-511 and 531-2047.
    auto root = controllerDataToXml(Buffer(4096).payload, AttributeList());
    EXPECT_EQ(attr(*root, "name"), "Identify Controller");
    EXPECT_EQ(attr(*root, "key"), "Identify Controller");
    // objectNames keeps document order, so this also checks the ordering. A zero count at byte 263
    // still yields one power state descriptor.
    const std::vector<std::string> expected = {
        "Byte 0-1",     "Byte 2-3",      "Byte 4-23",     "Byte 24-63",   "Byte 64-71", "Byte 72",      "Byte 76",
        "Byte 77",      "Byte 78-255",   "Byte 256-257",  "Byte 258",     "Byte 259",   "Byte 260",     "Byte 261",
        "Byte 262",     "Byte 263",      "Byte 264",      "Byte 265-511", "Byte 512",   "Byte 513",     "Byte 514-515",
        "Byte 516-519", "Byte 520-521",  "Byte 522-523",  "Byte 524",     "Byte 525",   "Byte 526-527", "Byte 528-529",
        "Byte 530",     "Byte 531-2047", "Byte 2048-2079"};
    EXPECT_EQ(objectNames(*root), expected);
    // Formatting depends on the field: bytes 0-1 pad to four hex digits, byte 72 pads to two, byte
    // 76 is unpadded, and an all-zero text field reads as empty.
    EXPECT_EQ(itemValue(*root, "Byte 0-1"), "0000");
    EXPECT_EQ(itemValue(*root, "Byte 4-23"), "");
    EXPECT_EQ(itemValue(*root, "Byte 72"), "00");
    EXPECT_EQ(itemValue(*root, "Byte 76"), "0");
    // Reserved items carry the description "Reserved" and an empty value instead of a number.
    EXPECT_EQ(attr(*findObject(*root, "Byte 514-515"), "description"), "Reserved");
    EXPECT_EQ(itemValue(*root, "Byte 514-515"), "");
    // Bit properties are listed from the highest bit down.
    EXPECT_EQ(propertyNames(*findObject(*root, "Byte 256-257")), (std::vector<std::string>{"Bit 2", "Bit 1", "Bit 0"}));

    // A descriptor item has no value of its own; its content lives only in its bit-range
    // properties, which all read "0" on zero data.
    const XmlObject* state = findObject(*root, "Byte 2048-2079");
    EXPECT_EQ(attr(*state, "description"), "Power State 0 Descriptor");
    EXPECT_EQ(value(*state), "");
    EXPECT_EQ(propertyNames(*state), (std::vector<std::string>{"Bit 124:120", "Bit 116:112", "Bit 108:104",
                                                               "Bit 100:96", "Bit 95:64", "Bit 63:32", "Bit 15:0"}));
    for (const auto& bit : state->properties) {
        EXPECT_EQ(value(*bit), "0");
    }
}

// One combination of the two revision flags, together with the top-level names and "item/bit"
// properties it must and must not produce.
struct RevisionCase {
    bool nvme12;
    bool nvme13;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    std::vector<std::string> versionedChildren; // "item/bit" pairs that must be present
    // Pairs that must not exist; a pair also counts as missing when its whole item is absent.
    std::vector<std::string> missingChildren;
};

TEST(NvmeControllerDescription, RevisionsSwitchTheirFieldsIndependently)
{
    // Both-false is covered by the base-layout test. With 1.2 alone, ranges such as 96-255 and
    // 540-2047 stay whole. With 1.3 alone, 96-99 and 540-767 are named, but Byte 78-79 and Byte
    // 265 are not.
    const RevisionCase cases[] = {
        {true,
         true,
         {"Byte 78-79", "Byte 80-83", "Byte 96-99", "Byte 112-127", "Byte 128-255", "Byte 265", "Byte 280-295",
          "Byte 316-317", "Byte 328-331", "Byte 332-511", "Byte 531", "Byte 536-539", "Byte 540-767", "Byte 768-1023",
          "Byte 1024-2047"},
         {"Byte 96-255", "Byte 78-255", "Byte 316-511", "Byte 265-511", "Byte 540-2047", "Byte 531-2047"},
         {"Byte 92-95/Bit 9", "Byte 256-257/Bit 8", "Byte 256-257/Bit 3", "Byte 520-521/Bit 6", "Byte 536-539/Bit 20",
          "Byte 2048-2079/Bit 183:182", "Byte 2048-2079/Bit 25"},
         {}},
        {true,
         false,
         {"Byte 78-79", "Byte 96-255", "Byte 265", "Byte 316-511", "Byte 531", "Byte 540-2047"},
         {"Byte 96-99", "Byte 128-255", "Byte 316-317", "Byte 332-511", "Byte 540-767", "Byte 531-2047"},
         {"Byte 256-257/Bit 3", "Byte 260/Bit 4", "Byte 520-521/Bit 5", "Byte 2048-2079/Bit 24"},
         {"Byte 92-95/Bit 9", "Byte 536-539/Bit 20", "Byte 536-539/Bit 19", "Byte 256-257/Bit 8"}},
        {false,
         true,
         {"Byte 96-99", "Byte 128-255", "Byte 316-317", "Byte 332-511", "Byte 540-767", "Byte 1024-2047"},
         {"Byte 78-79", "Byte 96-255", "Byte 78-255", "Byte 265", "Byte 316-511", "Byte 531", "Byte 540-2047",
          "Byte 531-2047"},
         {"Byte 256-257/Bit 8", "Byte 520-521/Bit 6"},
         {"Byte 256-257/Bit 3", "Byte 260/Bit 4", "Byte 520-521/Bit 5", "Byte 2048-2079/Bit 183:182"}},
    };
    for (const RevisionCase& c : cases) {
        // Zero data is enough, because only the layout is checked, not the values.
        auto root = controllerDataToXml(Buffer(4096).payload, revisions(c.nvme12, c.nvme13));
        const std::vector<std::string> names = objectNames(*root);
        // Names the flag combination in each failure message, since all three cases share these
        // loops.
        const std::string label =
            std::string("1.2 ") + (c.nvme12 ? "yes" : "no") + ", 1.3 " + (c.nvme13 ? "yes" : "no");
        for (const std::string& name : c.present) {
            EXPECT_TRUE(has(names, name)) << label << ": " << name;
        }
        for (const std::string& name : c.absent) {
            EXPECT_FALSE(has(names, name)) << label << ": " << name;
        }
        for (const std::string& pair : c.versionedChildren) {
            // For example, "Byte 92-95/Bit 9" splits into item "Byte 92-95" and property "Bit 9".
            // childValue returns "<missing>" when either one is absent.
            const std::string item = pair.substr(0, pair.find('/'));
            EXPECT_NE(childValue(*root, item, pair.substr(pair.find('/') + 1)), "<missing>") << label << ": " << pair;
        }
        for (const std::string& pair : c.missingChildren) {
            const std::string item = pair.substr(0, pair.find('/'));
            const XmlObject* object = findObject(*root, item);
            // When the item itself is gone, its bits are gone too, so only items that exist are
            // searched.
            if (object != nullptr) {
                EXPECT_EQ(findProperty(*object, pair.substr(pair.find('/') + 1)), nullptr) << label << ": " << pair;
            }
        }
        // Exactly one element stands for bytes 514-515.
        EXPECT_EQ(std::count(names.begin(), names.end(), "Byte 514-515"), 1) << label;
        // Bytes 514-515 keep exactly one element under every combination; only its description
        // follows the 1.3 flag.
        EXPECT_EQ(attr(*findObject(*root, "Byte 514-515"), "description"),
                  c.nvme13 ? "Maximum Outstanding Commands" : "Reserved");
    }
}

// VER holds the major number in bits 31:16, the minor in 15:8 and the
// tertiary in 7:0; the item's value is the stored bytes, byte 80 first.
TEST(NvmeControllerDescription, VersionShowsMajorMinorAndTertiaryInTheirBitRanges)
{
    Buffer data(4096);
    // le32 stores the bytes little-endian as 00 03 01 00, which is why the item value reads
    // 00030100 while the bit ranges decode the 32-bit number.
    data.le32(80, 0x00010300); // 1.3.0
    auto root = controllerDataToXml(data.payload, revisions(true, false));
    const XmlObject* version = findObject(*root, "Byte 80-83");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(value(*version), "00030100");
    EXPECT_EQ(propertyNames(*version), (std::vector<std::string>{"Bit 31:16", "Bit 15:8", "Bit 7:0"}));
    // Bit-range values are decoded fields: 0x0001 shows as "1", not as padded hex.
    EXPECT_EQ(childValue(*root, "Byte 80-83", "Bit 31:16"), "1");
    EXPECT_EQ(attr(*findProperty(*version, "Bit 31:16"), "description"), "Major Version");
    EXPECT_EQ(childValue(*root, "Byte 80-83", "Bit 15:8"), "3");
    EXPECT_EQ(attr(*findProperty(*version, "Bit 15:8"), "description"), "Minor Version");
    EXPECT_EQ(childValue(*root, "Byte 80-83", "Bit 7:0"), "0");

    // 0x00020104 is stored as 04 01 02 00. All three fields change, which shows each bit range is
    // read separately.
    data.le32(80, 0x00020104); // 2.1.4
    root = controllerDataToXml(data.payload, revisions(true, false));
    EXPECT_EQ(itemValue(*root, "Byte 80-83"), "04010200");
    EXPECT_EQ(childValue(*root, "Byte 80-83", "Bit 31:16"), "2");
    EXPECT_EQ(childValue(*root, "Byte 80-83", "Bit 15:8"), "1");
    EXPECT_EQ(childValue(*root, "Byte 80-83", "Bit 7:0"), "4");
}

TEST(NvmeControllerDescription, PowerStatesFollowTheAnnouncedCountWithinTheStructure)
{
    Buffer data(4096);
    // The count is zero-based: 2 announces three descriptors, at 2048, 2080 and 2112.
    data.byte(263, 2);
    // In the second descriptor, byte 12 = 0xFF leaves only its low five bits, 0x1F, in Bit 100:96.
    // 0x09C4 fills Bit 15:0, and byte 3 = 0x03 sets bits 24 and 25.
    data.byte(2080 + 12, 0xFF).le16(2080, 0x09C4).byte(2080 + 3, 0x03);
    auto root = controllerDataToXml(data.payload, revisions(true, false));
    std::vector<std::string> states;
    for (const std::string& name : objectNames(*root)) {
        // Power state items are the only ones in these layouts whose names start with "Byte 20" or
        // "Byte 21".
        if (name.compare(0, 7, "Byte 20") == 0 || name.compare(0, 7, "Byte 21") == 0) {
            states.push_back(name);
        }
    }
    EXPECT_EQ(states, (std::vector<std::string>{"Byte 2048-2079", "Byte 2080-2111", "Byte 2112-2143"}));
    EXPECT_EQ(attr(*findObject(*root, "Byte 2112-2143"), "description"), "Power State 2 Descriptor");
    EXPECT_EQ(childValue(*root, "Byte 2080-2111", "Bit 100:96"), "1F");
    EXPECT_EQ(childValue(*root, "Byte 2080-2111", "Bit 15:0"), "9C4");
    EXPECT_EQ(childValue(*root, "Byte 2080-2111", "Bit 25"), "1");
    EXPECT_EQ(childValue(*root, "Byte 2080-2111", "Bit 24"), "1");

    // A count beyond the 32 descriptors of the structure stops at the last one.
    data.byte(263, 0xFF);
    // 0xFF would announce 256 descriptors. The last one that fits starts at 2048 + 31 * 32 = 3040.
    // No flags are set here, so the cap does not depend on the revision flags.
    root = controllerDataToXml(data.payload, AttributeList());
    const std::vector<std::string> names = objectNames(*root);
    EXPECT_TRUE(has(names, "Byte 3040-3071"));
    EXPECT_FALSE(has(names, "Byte 3072-3103"));
    EXPECT_EQ(attr(*findObject(*root, "Byte 3040-3071"), "description"), "Power State 31 Descriptor");
}

TEST(NvmeControllerDescription, BytesAreUnsignedAndTextsTrimmed)
{
    Buffer data(4096);
    // Each value is taken as unsigned: 0x80 prints "80" and 0xFF prints "FF". Byte 260 = 0xFF
    // gives 7 in Bit 3:1, and 0x86 splits into nibbles 8 and 6.
    data.byte(72, 0x80).byte(76, 0xFF).le16(0, 0x1D2F).byte(260, 0xFF).byte(512, 0x86);
    // Leading and trailing spaces and tabs are trimmed, but inner spaces are kept.
    data.text(4, "  AB12 ");
    data.text(24, "TAVLO TVN-4800X\t");
    auto root = controllerDataToXml(data.payload, AttributeList());
    EXPECT_EQ(itemValue(*root, "Byte 72"), "80");
    EXPECT_EQ(itemValue(*root, "Byte 76"), "FF");
    EXPECT_EQ(itemValue(*root, "Byte 0-1"), "1D2F");
    EXPECT_EQ(childValue(*root, "Byte 260", "Bit 3:1"), "7");
    EXPECT_EQ(childValue(*root, "Byte 512", "Bit 7:4"), "8");
    EXPECT_EQ(childValue(*root, "Byte 512", "Bit 3:0"), "6");
    EXPECT_EQ(itemValue(*root, "Byte 4-23"), "AB12");
    EXPECT_EQ(itemValue(*root, "Byte 24-63"), "TAVLO TVN-4800X");
}

TEST(NvmeControllerDescription, MakerFieldsCarryTheirNotes)
{
    // Byte 3075 and bytes 3076-3095 appear only when the maker flag is set.
    AttributeList device;
    setFlag(device, cprops::TavloNVMe());
    // Byte 3075 prints its decimal value followed by a note. Values without a known note, such as
    // 9 or 200, get "(Unknown)".
    const std::pair<uint8_t, std::string> stripes[] = {
        {0, "0 (Driver assisted striping not supported by FW)"},
        {2, "2 (16 KiB of user data)"},
        {5, "5 (128 KiB of user data)"},
        {9, "9 (Unknown)"},
        {200, "200 (Unknown)"},
    };
    for (const auto& stripe : stripes) {
        Buffer data(4096);
        data.byte(3075, stripe.first);
        auto root = controllerDataToXml(data.payload, device);
        EXPECT_EQ(itemValue(*root, "Byte 3075"), stripe.second);
        // An all-zero text at 3076-3095 reads "Healthy" instead of an empty value.
        EXPECT_EQ(itemValue(*root, "Byte 3076-3095"), "Healthy");
    }
    Buffer failing(4096);
    // A non-zero text is shown trimmed in place of "Healthy".
    failing.text(3076, "  DATA LOSS         ");
    EXPECT_EQ(itemValue(*controllerDataToXml(failing.payload, device), "Byte 3076-3095"), "DATA LOSS");
}

// One maker flag and product/OEM pairing, with the vendor items it must show.
struct VendorCase {
    bool maker;
    const char* product;
    const char* oem;
    std::vector<std::string> vendorItems; // the first item of each block shown, in order
};

TEST(NvmeControllerDescription, VendorBlocksFollowMakerProductAndOem)
{
    // Lower-casing the product or the OEM text changes which blocks appear, so the matching is
    // case-sensitive. With no flag and empty texts, no vendor block is shown.
    const VendorCase cases[] = {
        {false, "Kalpik DP", "Sittix", {"Byte 3840", " Byte 3114-3115"}},
        {false, "kalpik dp", "Sittix", {" Byte 3114-3115"}},
        {false, "Kalpik DP", "sittix", {"Byte 3840"}},
        {false, "Nalzur", "Sittix", {"Byte 3840"}},
        {true, "Detden DP", "", {"Byte 3075", "Byte 3840"}},
        {true, "Kalpik", "Sittix", {"Byte 3075", " Byte 3114-3115"}},
        {false, "", "", {}},
        {false, "Detden", "Sittix", {}},
    };
    for (const VendorCase& c : cases) {
        AttributeList device;
        // The third argument sets the maker flag to the case's value, so false cases clear it
        // explicitly.
        setFlag(device, cprops::TavloNVMe(), c.maker);
        setText(device, cprops::Product(), c.product);
        setText(device, cprops::OEM(), c.oem);
        auto root = controllerDataToXml(Buffer(4096).payload, device);
        std::vector<std::string> shown;
        for (const std::string& name : objectNames(*root)) {
            // The OEM block's item name starts with a space; it has to be matched exactly as
            // written.
            if (name == "Byte 3075" || name == "Byte 3840" || name == " Byte 3114-3115") {
                shown.push_back(name);
            }
        }
        EXPECT_EQ(shown, c.vendorItems) << c.product << " / " << c.oem;
    }

    AttributeList oem;
    setText(oem, cprops::Product(), "Kalpik");
    setText(oem, cprops::OEM(), "Sittix");
    Buffer data(4096);
    // A value in the first OEM field and two texts, one with a trailing space that must be
    // trimmed.
    data.le16(3108, 0x1D2F).text(3116, "PN123456").text(3124, "SITTIX-M2 ");
    auto root = controllerDataToXml(data.payload, oem);
    const std::vector<std::string> names = objectNames(*root);
    // The OEM block is appended last, so its six items close the top-level list.
    EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()),
              (std::vector<std::string>{"Byte 3108-3109", "Byte 3110-3111", "Byte 3112-3113", " Byte 3114-3115",
                                        "Byte 3116-3123", "Byte 3124-3139"}));
    EXPECT_EQ(itemValue(*root, "Byte 3108-3109"), "1D2F");
    EXPECT_EQ(itemValue(*root, "Byte 3116-3123"), "PN123456");
    EXPECT_EQ(itemValue(*root, "Byte 3124-3139"), "SITTIX-M2");
}

} // namespace

namespace {

// Identify Controller data as one of the maker's NVMe 1.3 drives reports it.
Buffer makerDrive()
{
    Buffer data(4096);
    data.le16(0, 0x1D2F).le16(2, 0x1D2F).text(4, "TVN2025004200000001 ");
    data.text(24, "TAVLO TVN-4800X                         ").text(64, "TV1.03  ");
    data.byte(72, 0x00).byte(77, 5).le16(78, 1).le32(80, 0x00010300);
    // 0x200 at byte 92 sets bit 9, which the test reads back as Bit 9 of Byte 92-95.
    data.le32(84, 1000000).le32(88, 1000000).le32(92, 0x00000200);
    // 0x14 at byte 260 is binary 10100: bit 4 set and 2 in Bit 3:1.
    data.le16(256, 0x0017).byte(258, 3).byte(259, 7).byte(260, 0x14).byte(261, 0x0E).byte(262, 63);
    data.byte(263, 2).le16(266, 343).le16(268, 353);
    data.byte(280, 0x00).byte(285, 0x70).byte(286, 0x74); // about 480 GB
    // 0x5F at byte 520 sets bit 6, and bit 5 too.
    data.byte(512, 0x66).byte(513, 0x44).le32(516, 1).le16(520, 0x005F).byte(525, 0x01);
    data.text(768, "nqn.2025-01.com.tavlo:nvm-subsystem-sn-TVN2025004200000001");
    // Three power states: 25 W, 12 W and a 2.5 mW non-operational state.
    data.le16(2048, 2500);
    data.le16(2080, 1200).le32(2080 + 4, 0).le32(2080 + 8, 0).byte(2080 + 12, 1).byte(2080 + 13, 1);
    // Byte 3 = 0x03 sets bits 24 and 25 of the third state. 10000 at offset 8 is 0x2710 in Bit
    // 95:64.
    data.le16(2112, 250).byte(2112 + 3, 0x03).le32(2112 + 4, 2000).le32(2112 + 8, 10000);
    data.byte(2112 + 12, 2).byte(2112 + 13, 2).byte(2112 + 14, 2).byte(2112 + 15, 2);
    // Bytes 3076-3095 stay zero, so that field reads "Healthy".
    data.byte(3075, 2).byte(3096, 3).byte(3097, 4).text(3100, "BL010203");
    return data;
}

TEST(NvmeControllerDescription, RealisticMakerDriveReadsAsTheDriveMeansIt)
{
    // Both revisions, the maker flag and a product text with no OEM text.
    AttributeList device = revisions(true, true);
    setFlag(device, cprops::TavloNVMe());
    setText(device, cprops::Product(), "Barpux");
    auto root = controllerDataToXml(makerDrive().payload, device);

    // Each field keeps its own radix: bytes 84-87 print decimal, bytes 256-257 and 520-521 print
    // unpadded hex.
    const std::pair<const char*, const char*> items[] = {
        {"Byte 0-1", "1D2F"},
        {"Byte 4-23", "TVN2025004200000001"},
        {"Byte 24-63", "TAVLO TVN-4800X"},
        {"Byte 64-71", "TV1.03"},
        {"Byte 77", "5"},
        {"Byte 78-79", "1"},
        {"Byte 80-83", "00030100"},
        {"Byte 84-87", "1000000"},
        {"Byte 256-257", "17"},
        {"Byte 263", "2"},
        {"Byte 266-267", "343"},
        {"Byte 512", "66"},
        {"Byte 520-521", "5F"},
        {"Byte 768-1023", "nqn.2025-01.com.tavlo:nvm-subsystem-sn-TVN2025004200000001"},
        {"Byte 3075", "2 (16 KiB of user data)"},
        {"Byte 3076-3095", "Healthy"},
        {"Byte 3096", "3"},
        {"Byte 3100-3107", "BL010203"},
    };
    for (const auto& entry : items) {
        EXPECT_EQ(itemValue(*root, entry.first), entry.second) << entry.first;
    }
    EXPECT_EQ(childValue(*root, "Byte 80-83", "Bit 31:16"), "1");
    EXPECT_EQ(childValue(*root, "Byte 80-83", "Bit 15:8"), "3");
    EXPECT_EQ(childValue(*root, "Byte 92-95", "Bit 9"), "1");
    EXPECT_EQ(childValue(*root, "Byte 260", "Bit 4"), "1");
    EXPECT_EQ(childValue(*root, "Byte 260", "Bit 3:1"), "2");
    EXPECT_EQ(childValue(*root, "Byte 520-521", "Bit 6"), "1");
    EXPECT_EQ(childValue(*root, "Byte 2048-2079", "Bit 15:0"), "9C4");
    EXPECT_EQ(childValue(*root, "Byte 2112-2143", "Bit 25"), "1");
    EXPECT_EQ(childValue(*root, "Byte 2112-2143", "Bit 95:64"), "2710");
    EXPECT_EQ(childValue(*root, "Byte 2112-2143", "Bit 124:120"), "2");
    // Byte 263 = 2 means three descriptors, so nothing follows 2112-2143.
    EXPECT_EQ(findObject(*root, "Byte 2144-2175"), nullptr);
    // This product text brings no Byte 3840 block, even with the maker flag set.
    EXPECT_EQ(findObject(*root, "Byte 3840"), nullptr);
}

} // namespace
