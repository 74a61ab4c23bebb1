/*
 * Checks identifyDeviceToXml, which turns a 512-byte IDENTIFY DEVICE buffer and a device attribute
 * list into a root of word items, each with bit-field children. Each test builds a buffer with
 * Buffer, describes it, and looks up items and bits by name through the support helpers. The tests
 * cover the bare root for short data, the full item list and its order, the digit width of each
 * form, bit extraction and masking, the order of multi-word values, and the identity items, which
 * come from the attribute list rather than from the data.
 */
#include "features/identify/ATAIdentifyDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Properties.h"
#include "tests/features/identify/IdentifyTestSupport.h"

namespace {

using namespace identifytest;
namespace cprops = sxv::core::properties;
using sxv::features::identify::ata::identifyDeviceToXml;

// The attribute list defaults to empty, which leaves the identity items present but with empty
// values, as Word 23-26 shows when no firmware is set.
std::unique_ptr<XmlObject> describe(const Buffer& data, const AttributeList& device = AttributeList())
{
    return identifyDeviceToXml(data.payload, device);
}

TEST(AtaIdentifyDescription, ShortDataGivesABareRoot)
{
    // Sizes up to 511 bytes, including none at all, give a root with no items; 512 is the first
    // size that is described.
    for (uint32_t size : {0u, 2u, 511u}) {
        auto root = describe(Buffer(size));
        EXPECT_TRUE(root->isEmpty()) << size;
    }
}

TEST(AtaIdentifyDescription, ZeroDataHasEveryItemInOrder)
{
    auto root = describe(Buffer(512));
    EXPECT_EQ(attr(*root, "name"), "ATA Identify Device");
    EXPECT_EQ(attr(*root, "key"), "ATA Identify Device");
    EXPECT_TRUE(root->properties.empty());
    const std::vector<std::string> names = objectNames(*root);
    // There are 98 items in all. Indices 13 and 14 show that Word 47 comes right after Word 27-46,
    // with nothing in between.
    ASSERT_EQ(names.size(), 98u);
    EXPECT_EQ(names.front(), "Word 0");
    EXPECT_EQ(names[13], "Word 27-46");
    EXPECT_EQ(names[14], "Word 47");
    EXPECT_EQ(names.back(), "Word 255");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 25, names.begin() + 33),
              (std::vector<std::string>{"Word 64", "Word 65", "Word 66", "Word 67", "Word 68", "Word 69", "Word 70-74",
                                        "Word 75"}));

    // Every item's children are listed from the highest bit down.
    EXPECT_EQ(propertyNames(*findObject(*root, "Word 0")),
              (std::vector<std::string>{"Bit 15", "Bit 14:8", "Bit 7:6", "Bit 5:3", "Bit 2", "Bit 1", "Bit 0"}));
    // Counts the bit children across all 98 items: 7 + 57 + 60 + 138 + 46 = 308. No item nests
    // further objects.
    std::size_t children = 0;
    for (const auto& item : root->objects) {
        children += item->properties.size();
        EXPECT_TRUE(item->objects.empty());
    }
    EXPECT_EQ(children, 7u + 57u + 60u + 138u + 46u);
}

struct ValueCase {
    const char* item;
    const char* bit; // nullptr: the item's own value
    const char* expected;
};

// Zero data: each form keeps its width.
TEST(AtaIdentifyDescription, ZeroDataKeepsTheWidthOfEveryForm)
{
    auto root = describe(Buffer(512));
    // Widths follow the span. Word 7-8 is two words and eight digits, Word 54-58 is five words and
    // 20 digits, Bit 14:8 is seven bits and two digits, and Bit 13:1 is thirteen bits and four
    // digits.
    const ValueCase cases[] = {
        {"Word 0", nullptr, "0000"},
        {"Word 0", "Bit 15", "0"},
        {"Word 0", "Bit 14:8", "00"},
        {"Word 7-8", nullptr, "00000000"},
        {"Word 54-58", nullptr, "00000000000000000000"},
        {"Word 60-61", nullptr, "00000000"},
        {"Word 48", "Bit 13:1", "0000"},
        {"Word 70-74", nullptr, "00000000000000000000"},
        {"Word 75", "Bit 15:5", "000"},
        {"Word 100-103", nullptr, "0000000000000000"},
        {"Word 108-111", nullptr, "0000000000000000"},
        {"Word 112-115", nullptr, "0000000000000000"},
        {"Word 117-118", nullptr, "00000000"},
        {"Word 121-126", nullptr, "000000000000000000000000"},
        {"Word 168", "Bit 15:4", "000"},
        {"Word 169", "Bit 15:1", "0000"},
        {"Word 206", "Bit 11:8", "00"},
        {"Word 174-175", nullptr, "00000000"},
        {"Word 255", nullptr, "0000"},
    };
    for (const ValueCase& c : cases) {
        const std::string actual = c.bit ? childValue(*root, c.item, c.bit) : itemValue(*root, c.item);
        EXPECT_EQ(actual, std::string(c.expected)) << c.item << " " << (c.bit ? c.bit : "");
    }
    // Long runs print two hex digits per byte: the 31 words of 129-159 give 124 digits, 30 words
    // give 120 and 19 words give 76.
    EXPECT_EQ(itemValue(*root, "Word 129-159"), std::string(124, '0'));
    EXPECT_EQ(itemValue(*root, "Word 176-205"), std::string(120, '0'));
    EXPECT_EQ(itemValue(*root, "Word 236-254"), std::string(76, '0'));
}

TEST(AtaIdentifyDescription, FieldsAreShiftedAndFilledAsTheirRowsSay)
{
    Buffer data(512);
    // Word 0 = 0x8A5F traces as follows: bit 15 is 1; bits 14:8 are 0x8A masked to seven bits, 0A;
    // bits 7:6 of 0x5F are 01; bits 5:3 are 0x5F >> 3 = 0xB masked to three bits, 3; bit 2 is 1.
    data.word(0, 0x8A5F).word(2, 0xc837).word(7, 0x1234).word(8, 0xABCD);
    data.word(47, 0x8010).word(59, 0xA110).word(60, 0x1234).word(61, 0x0056).word(65, 120);
    data.word(51, 0x1234).word(52, 0x0056);
    data.word(70, 0x1234).word(75, 0x001F).word(77, 0x0006).word(80, 0x0FF0);
    data.word(84, 0x0600).word(89, 0x8123).word(91, 0x00FE).word(94, 0xFE80);
    // Words 100-103 hold 0x1000, 0, 1 and 0. Printed highest word first, they become 0000 0001
    // 0000 1000.
    data.word(100, 0x1000).word(101, 0).word(102, 1).word(103, 0);
    data.word(106, 0x6003).word(117, 0x0100).word(119, 0x7E00);
    data.word(128, 0x0121).word(206, 0xF03F).word(220, 0x1203).word(222, 0x107E).word(255, 0x1234);
    // Bytes 224-231, 340-347 and 460-467 (words 112, 170 and 230 onward) each get 1 to 8. Words
    // 112-115 print in stored order, while 170-173 and 230-233 print reversed.
    for (uint8_t i = 0; i < 8; ++i) {
        data.byte(224 + i, static_cast<uint8_t>(i + 1)).byte(460 + i, static_cast<uint8_t>(i + 1));
        data.byte(340 + i, static_cast<uint8_t>(i + 1));
    }
    // Byte 352 is the start of word 176, so the ASCII letters show up as hex 41 42 at the front of
    // Word 176-205.
    data.text(352, "AB");
    auto root = describe(data);

    // Word 60-61 with 0x1234 and 0x0056 prints 00561234, higher word first, while Word 51-52 with
    // the same values prints 12340056. Word 119: 0x7E00 >> 9 = 0x3F, masked to five bits, gives
    // 1F. Word 222 bits 11:7: 0x107E >> 7 = 0x20, masked to five bits, gives 0.
    const ValueCase cases[] = {
        {"Word 0", nullptr, "8A5F"},
        {"Word 0", "Bit 15", "1"},
        {"Word 0", "Bit 14:8", "0A"},
        {"Word 0", "Bit 7:6", "1"},
        {"Word 0", "Bit 5:3", "3"},
        {"Word 0", "Bit 2", "1"},
        {"Word 2", nullptr, "C837"},
        {"Word 7-8", nullptr, "1234ABCD"},
        {"Word 47", "Bit 15:8", "80"},
        {"Word 47", "Bit 7:0", "10"},
        {"Word 51-52", nullptr, "12340056"},
        {"Word 59", "Bit 15", "1"},
        {"Word 59", "Bit 14", "0"},
        {"Word 59", "Bit 13", "1"},
        {"Word 59", "Bit 8", "1"},
        {"Word 59", "Bit 7:0", "10"},
        {"Word 60-61", nullptr, "00561234"},
        {"Word 65", nullptr, "0078"},
        {"Word 75", "Bit 4:0", "1F"},
        {"Word 75", "Bit 15:5", "000"},
        {"Word 77", "Bit 3:1", "3"},
        {"Word 77", "Bit 0", "0"},
        {"Word 80", "Bit 11", "1"},
        {"Word 80", "Bit 12", "0"},
        {"Word 84", "Bit 10:9", "3"},
        {"Word 89", "Bit 15", "1"},
        {"Word 89", "Bit 14:8", "01"},
        {"Word 89", "Bit 7:0", "23"},
        {"Word 91", "Bit 15:8", "00"},
        {"Word 91", "Bit 7:0", "FE"},
        {"Word 94", "Bit 15:8", "FE"},
        {"Word 94", "Bit 7:0", "80"},
        {"Word 100-103", nullptr, "0000000100001000"},
        {"Word 106", "Bit 14", "1"},
        {"Word 106", "Bit 13", "1"},
        {"Word 106", "Bit 3:0", "3"},
        {"Word 112-115", nullptr, "0102030405060708"},
        {"Word 117-118", nullptr, "00000100"},
        {"Word 119", "Bit 13:9", "1F"},
        {"Word 119", "Bit 14", "1"},
        {"Word 128", "Bit 8", "1"},
        {"Word 128", "Bit 5", "1"},
        {"Word 128", "Bit 15:9", "00"},
        {"Word 170-173", nullptr, "0807060504030201"},
        {"Word 206", "Bit 15:12", "F"},
        {"Word 206", "Bit 11:8", "00"},
        {"Word 206", "Bit 5", "1"},
        {"Word 220", nullptr, "1203"},
        {"Word 220", "Bit 15:8", "12"},
        {"Word 220", "Bit 7:0", "03"},
        {"Word 222", "Bit 15:12", "1"},
        {"Word 222", "Bit 11:7", "00"},
        {"Word 222", "Bit 0", "0"},
        {"Word 230-233", nullptr, "0807060504030201"},
        {"Word 255", nullptr, "1234"},
    };
    for (const ValueCase& c : cases) {
        const std::string actual = c.bit ? childValue(*root, c.item, c.bit) : itemValue(*root, c.item);
        EXPECT_EQ(actual, std::string(c.expected)) << c.item << " " << (c.bit ? c.bit : "");
    }
    // Byte runs keep the data order within each word.
    EXPECT_EQ(itemValue(*root, "Word 70-74").substr(0, 4), "3412");
    EXPECT_EQ(itemValue(*root, "Word 176-205").substr(0, 4), "4142");
    // Word 255 is a whole-word item with no bit children.
    EXPECT_EQ(findObject(*root, "Word 255")->properties.size(), 0u);
}

// Word pairs print each word's four digits in storage order, lower-numbered
// word first; the 48-bit capacity is a number and the world wide name keeps
// its stored word order (NAA and OUI in word 108).
TEST(AtaIdentifyDescription, MultiWordValuesKeepTheirDocumentedOrder)
{
    // Each pair gets 8 and then 1, so the printed 00080001 shows the lower-numbered word first.
    Buffer data(512);
    data.word(98, 8).word(99, 1);
    data.word(207, 8).word(208, 1);
    data.word(210, 8).word(211, 1);
    data.word(212, 0x1234).word(213, 0x0002);
    data.word(215, 0x0000).word(216, 0x0040);
    // Unlike the pairs, 100-103 prints as a number: words 0x0002 and 0x0001 come out as
    // 0000000000010002.
    data.word(100, 0x0002).word(101, 0x0001);
    data.word(108, 0x5001).word(109, 0x0203).word(110, 0x0405).word(111, 0x0607);
    auto root = describe(data);

    const struct {
        const char* item;
        const char* expected;
    } cases[] = {
        {"Word 98-99", "00080001"},           {"Word 207-208", "00080001"}, {"Word 210-211", "00080001"},
        {"Word 212-213", "12340002"},         {"Word 215-216", "00000040"}, {"Word 100-103", "0000000000010002"},
        {"Word 108-111", "5001020304050607"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(itemValue(*root, c.item), std::string(c.expected)) << c.item;
}

TEST(AtaIdentifyDescription, HighBytesNeverPrintAsSignExtendedValues)
{
    Buffer data(512);
    // With every byte set to 0xFF, every bit is set, so masked fields must show only their own
    // bits: Bit 14:8 gives 7F and Bit 15:5 gives 7FF.
    data.fill(0, 511, 0xFF);
    auto root = describe(data);
    const ValueCase cases[] = {
        {"Word 0", nullptr, "FFFF"},           {"Word 0", "Bit 14:8", "7F"},     {"Word 47", "Bit 15:8", "FF"},
        {"Word 47", "Bit 7:0", "FF"},          {"Word 59", "Bit 7:0", "FF"},     {"Word 75", "Bit 15:5", "7FF"},
        {"Word 77", "Bit 15:8", "FF"},         {"Word 78", "Bit 15:10", "3F"},   {"Word 89", "Bit 7:0", "FF"},
        {"Word 94", "Bit 15:8", "FF"},         {"Word 169", "Bit 15:1", "7FFF"}, {"Word 220", "Bit 15:8", "FF"},
        {"Word 117-118", nullptr, "FFFFFFFF"},
    };
    for (const ValueCase& c : cases) {
        const std::string actual = c.bit ? childValue(*root, c.item, c.bit) : itemValue(*root, c.item);
        EXPECT_EQ(actual, std::string(c.expected)) << c.item << " " << (c.bit ? c.bit : "");
    }
    EXPECT_EQ(itemValue(*root, "Word 70-74"), std::string(20, 'F'));
    // No bit child's value may be longer than four digits; a field widened with its sign would
    // exceed that.
    for (const auto& item : root->objects) {
        for (const auto& bit : item->properties) {
            EXPECT_LE(value(*bit).size(), 4u) << value(*item) << " " << attr(*bit, "name");
        }
    }
}

TEST(AtaIdentifyDescription, IdentityItemsShowTheStoredPropertiesAsTheyAre)
{
    AttributeList device;
    setText(device, cprops::SerialNumber(), "  SN-0042 ");
    setText(device, cprops::ModelNumber(), "TAVLO TVS-240A");
    Buffer data(512);
    data.text(20, "XXXXXXXXXXXXXXXXXXXX"); // the words themselves are not read
    auto root = describe(data, device);
    // The serial's leading and trailing spaces appear exactly as stored in the attribute list.
    EXPECT_EQ(itemValue(*root, "Word 10-19"), "  SN-0042 ");
    // No firmware attribute is set, so this item is present with an empty value but still carries
    // its description.
    EXPECT_EQ(itemValue(*root, "Word 23-26"), "");
    EXPECT_EQ(itemValue(*root, "Word 27-46"), "TAVLO TVS-240A");
    EXPECT_EQ(attr(*findObject(*root, "Word 23-26"), "description"), "Firmware Version");
}

} // namespace

namespace {

// IDENTIFY DEVICE data as a 480 GB SATA SSD reports it.
Buffer sataSsd()
{
    Buffer data(512);
    data.word(0, 0x0040).word(47, 0x8001).word(49, 0x2F00).word(50, 0x4000).word(53, 0x0007);
    data.word(59, 0x0101).word(60, 0xFFFF).word(61, 0x0FFF).word(63, 0x0007).word(64, 0x0003);
    data.word(65, 120).word(66, 120).word(67, 120).word(68, 120).word(69, 0x4D00);
    data.word(75, 0x001F).word(76, 0x850E).word(77, 0x0006).word(78, 0x0048).word(79, 0x0040);
    data.word(80, 0x03F8).word(81, 0x0110).word(82, 0x746B).word(83, 0x7D01).word(84, 0x6163);
    data.word(85, 0x7469).word(86, 0xBC01).word(87, 0x6163).word(88, 0x407F).word(89, 0x0002);
    data.word(100, 0x36B0).word(101, 0x37E4).word(106, 0x4000);
    data.word(108, 0x5001).word(109, 0x517B).word(110, 0xB2A4).word(111, 0x1C3E);
    data.word(119, 0x4014).word(120, 0x4014).word(128, 0x0021).word(168, 0x0003).word(169, 0x0001);
    data.word(206, 0x003D).word(217, 0x0001).word(222, 0x107F);
    // Signature A5h and the checksum that makes all 512 bytes sum to zero.
    data.byte(510, 0xA5);
    // Sums bytes 0-510 modulo 256. Byte 511 then gets 0x100 - sum, which the cast wraps to 0 when
    // the sum is 0, so all 512 bytes sum to 0 modulo 256.
    uint8_t sum = 0;
    for (uint32_t i = 0; i < 511; ++i) {
        sum = static_cast<uint8_t>(sum + data.payload[i]);
    }
    data.byte(511, static_cast<uint8_t>(0x100 - sum));
    return data;
}

TEST(AtaIdentifyDescription, RealisticDriveReadsAsTheDriveMeansIt)
{
    // The identity items come from this list; words 10-46 stay zero in sataSsd.
    AttributeList device;
    setText(device, cprops::SerialNumber(), "TVS20250042ABC");
    setText(device, cprops::Firmware(), "TV10301");
    setText(device, cprops::ModelNumber(), "TAVLO TVS-480A");
    const Buffer data = sataSsd();
    auto root = describe(data, device);

    // Word 60-61 holds 0xFFFF and 0x0FFF and prints 0FFFFFFF. Word 100-103 holds 0x36B0 and 0x37E4
    // and prints 0000000037E436B0, highest word first.
    const ValueCase cases[] = {
        {"Word 0", nullptr, "0040"},
        {"Word 0", "Bit 15", "0"},
        {"Word 10-19", nullptr, "TVS20250042ABC"},
        {"Word 23-26", nullptr, "TV10301"},
        {"Word 49", "Bit 9", "1"},
        {"Word 49", "Bit 8", "1"},
        {"Word 60-61", nullptr, "0FFFFFFF"},
        {"Word 75", "Bit 4:0", "1F"},
        {"Word 76", "Bit 8", "1"},
        {"Word 76", "Bit 3", "1"},
        {"Word 77", "Bit 3:1", "3"},
        {"Word 80", "Bit 10", "0"},
        {"Word 80", "Bit 9", "1"},
        {"Word 83", "Bit 10", "1"},
        {"Word 84", "Bit 8", "1"},
        {"Word 88", "Bit 14", "1"},
        {"Word 88", "Bit 6", "1"},
        {"Word 100-103", nullptr, "0000000037E436B0"},
        {"Word 106", "Bit 14", "1"},
        {"Word 108-111", nullptr, "5001517BB2A41C3E"},
        {"Word 128", "Bit 5", "1"},
        {"Word 128", "Bit 0", "1"},
        {"Word 168", "Bit 3:0", "3"},
        {"Word 206", "Bit 0", "1"},
        {"Word 217", nullptr, "0001"},
        {"Word 222", "Bit 15:12", "1"},
    };
    for (const ValueCase& c : cases) {
        const std::string actual = c.bit ? childValue(*root, c.item, c.bit) : itemValue(*root, c.item);
        EXPECT_EQ(actual, std::string(c.expected)) << c.item << " " << (c.bit ? c.bit : "");
    }
    // Word 255 holds the signature byte 510 in its low half and the checksum in its high half.
    // Only the low two digits are fixed, so the checksum digits are skipped.
    EXPECT_EQ(itemValue(*root, "Word 255").substr(2), "A5");
    // Real data lists the same 98 items as zero data.
    EXPECT_EQ(objectNames(*root).size(), 98u);
}

} // namespace
