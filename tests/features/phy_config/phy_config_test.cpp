// The PHY configuration against a scripted Gen3 SATA drive: the key sectors
// of preset and custom configurations, custom values taken only from 16-bit
// options, the decode of table 0xC002 (short tables included), and the
// checks before anything is sent.
#include "features/phy_config/PhyConfig.h"

#include <gtest/gtest.h>

#include "core/xml/XmlElement.h"
#include "features/FeatureStatuses.h"
#include "features/phy_config/Properties.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
namespace pcp = sxv::features::phy_config::properties;
using sxv::features::phy_config::PhyConfig;

// The six custom values, without the one named `leaveOut`.
core::AttributeList customOptions(const std::string& leaveOut = "")
{
    core::AttributeList options;
    // 0x0102, 0x0304 and 0xA0B0 make byte order visible in the sent key; the other three values
    // are zero.
    for (const core::Attribute& value :
         {core::Attribute(pcp::AmplitudePreEmphasisD1(), uint16_t(0x0102)),
          core::Attribute(pcp::SlewRateD1(), uint16_t(0x0304)),
          core::Attribute(pcp::AmplitudePreEmphasisD2(), uint16_t(0)), core::Attribute(pcp::SlewRateD2(), uint16_t(0)),
          core::Attribute(pcp::AmplitudePreEmphasisD4(), uint16_t(0)),
          core::Attribute(pcp::SlewRateD4(), uint16_t(0xA0B0))}) {
        if (value.getKey() != leaveOut) {
            options.set(value);
        }
    }
    return options;
}

TEST(PhyConfig, PresetSendsItsNumberWithAZeroBlockThenCommunicationInitialisation)
{
    SctDrive drive;
    PhyConfig phyConfig(drive.device);
    ASSERT_TRUE(phyConfig.set(1).succeeded());
    // Preset 1 goes out as a request carrying 1, then the communication initialisation request
    // carrying 0; the first key's parameter block is all zero because a preset sends no custom
    // values.
    ASSERT_EQ((Requests{{0xC002, 1}, {0xC100, 0}}), drive.requests());
    for (uint8_t byte : drive.keys[0].parameters) {
        ASSERT_EQ(0, byte);
    }
}

TEST(PhyConfig, CustomValuesGoAmplitudeFirstAndStayForTheInitialisation)
{
    SctDrive drive;
    PhyConfig phyConfig(drive.device, customOptions());
    ASSERT_TRUE(phyConfig.set(6).succeeded());
    ASSERT_EQ((Requests{{0xC002, 6}, {0xC100, 0}}), drive.requests());
    // Each 16-bit value is written low byte first, amplitude before slew for each of D1, D2 and
    // D4: 0x0102 becomes 02 01 at bytes 0-1 and 0xA0B0 becomes B0 A0 at bytes 10-11.
    const uint8_t expected[12] = {0x02, 0x01, 0x04, 0x03, 0, 0, 0, 0, 0, 0, 0xB0, 0xA0};
    // The configuration key and the initialisation key carry the same twelve bytes, and byte 12
    // after them stays zero.
    for (int key = 0; key < 2; ++key) {
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(expected[i], drive.keys[key].parameters[i]) << "key " << key << " byte " << i;
        }
        EXPECT_EQ(0, drive.keys[key].parameters[12]);
    }
}

TEST(PhyConfig, CustomValuesMustAllBeSixteenBitValues)
{
    struct Case {
        const char* name;
        core::Attribute replacement;
    };
    // Text, 32-bit and 8-bit values are each rejected with invalidPhyConfigSettings.
    core::Attribute text(pcp::SlewRateD2(), std::string("12"));
    core::Attribute wide(pcp::SlewRateD2(), uint32_t(0x12345));
    core::Attribute narrow(pcp::SlewRateD2(), uint8_t(5));
    // Declared as uint16 but holding a four-byte value, so the check has to look at the value's
    // size and not only the declared type.
    core::Attribute forged("SlewRateD2", "Slew Rate D2", "uint16");
    forged.setValue(uint32_t(0x10002));
    for (const Case& c :
         {Case{"text", text}, Case{"32-bit", wide}, Case{"8-bit", narrow}, Case{"uint16 with four bytes", forged}}) {
        SctDrive drive;
        core::AttributeList options = customOptions();
        options.set(c.replacement);
        PhyConfig phyConfig(drive.device, options);
        EXPECT_EQ(fs::invalidPhyConfigSettings(), phyConfig.set(6)) << c.name;
        EXPECT_TRUE(drive.script->sent.empty()) << c.name;
    }
    SctDrive drive;
    // A missing value is refused like a wrong one: without SlewRateD4 the set fails and nothing is
    // sent.
    const core::AttributeList five = customOptions(pcp::SlewRateD4().getKey());
    PhyConfig phyConfig(drive.device, five);
    EXPECT_EQ(fs::invalidPhyConfigSettings(), phyConfig.set(6));
    EXPECT_TRUE(drive.script->sent.empty());
}

TEST(PhyConfig, SettersFillTheCustomValues)
{
    SctDrive drive;
    PhyConfig phyConfig(drive.device);
    phyConfig.setAmplitudePreEmphasisD1(1);
    phyConfig.setSlewRateD1(2);
    phyConfig.setAmplitudePreEmphasisD2(3);
    phyConfig.setSlewRateD2(4);
    phyConfig.setAmplitudePreEmphasisD4(5);
    phyConfig.setSlewRateD4(6);
    ASSERT_TRUE(phyConfig.set(6).succeeded());
    for (int i = 0; i < 6; ++i) {
        // The setters fill bytes 0, 2, .., 10 in the same amplitude-then-slew order as the
        // options, each value 1..6 in the low byte.
        EXPECT_EQ(i + 1, drive.keys[0].parameters[2 * i]);
    }
}

TEST(PhyConfig, RefusalsSendNothing)
{
    struct Case {
        const char* name;
        bool gen3;
        bool raidMember;
        uint16_t config;
        Status expected;
    };
    // 5 on a RAID member yields invalidPhyConfigValue, not raidMember, so the value is checked
    // before membership; 4 and 7 are invalid too. Config 3 fails on the default product because
    // server usage needs the product and firmware checked in the next test.
    const Case cases[] = {
        {"4", true, false, 4, fs::invalidPhyConfigValue()},
        {"5 on a RAID member", true, true, 5, fs::invalidPhyConfigValue()},
        {"7", true, false, 7, fs::invalidPhyConfigValue()},
        {"RAID member", true, true, 0, fs::raidMember()},
        {"not Gen3", false, false, 2, fs::driveNotSupported()},
        {"server usage on another product", true, false, 3, fs::driveNotSupported()},
    };
    for (const Case& c : cases) {
        SctDrive drive(c.gen3);
        setFlag(*drive.device, props::RAIDMember(), c.raidMember);
        PhyConfig phyConfig(drive.device);
        EXPECT_EQ(c.expected, phyConfig.set(c.config)) << c.name;
        EXPECT_TRUE(drive.script->sent.empty()) << c.name;
    }
}

TEST(PhyConfig, ServerUsageNeedsTheServerFamilyAndFirmware)
{
    struct Case {
        const char* product;
        const char* firmware;
        bool allowed;
    };
    // The product name matches in either letter case; firmware 0043 and 0100 are allowed, 0042 and
    // strings shorter than eight characters are refused, and an extra trailing character after
    // 0043 is still allowed. Another product is refused whatever its firmware.
    const Case cases[] = {
        {"Kuttox 3", "ABCD0043", true}, {"kuttox 10", "ABCD0100", true}, {"Kuttox 3", "ABCD0042", false},
        {"Kuttox 3", "ABCD004", false}, {"Kuttox 3", "ABCD00430", true}, {"Kuttox 3", "ABC", false},
        {"Kuttox 3", "", false},        {"Sunpix", "ABCD0100", false},
    };
    for (const Case& c : cases) {
        SctDrive drive;
        setText(*drive.device, props::Product(), c.product);
        setText(*drive.device, props::Firmware(), c.firmware);
        PhyConfig phyConfig(drive.device);
        EXPECT_EQ(c.allowed, phyConfig.set(3).succeeded()) << c.product << " " << c.firmware;
        // A refusal sends no key at all.
        EXPECT_EQ(c.allowed, !drive.keys.empty()) << c.product << " " << c.firmware;
    }
}

TEST(PhyConfig, ParseReadsTheSixValuesSlewRateFirst)
{
    SctDrive drive;
    // Little-endian pairs 0x0010 .. 0x0060; in the table each slew rate comes before its
    // amplitude.
    const uint8_t table[12] = {0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0, 0x50, 0, 0x60, 0};
    drive.tables[0xC002] = Payload(table, 12);
    PhyConfig phyConfig(drive.device);
    std::unique_ptr<core::xml::XmlObject> slot;
    ASSERT_TRUE(phyConfig.parse(slot).succeeded());
    ASSERT_NE(nullptr, slot);
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& property : slot->properties) {
        found.emplace_back(property->getAttribute("name"), property->getAttribute("value"));
    }
    // The XML lists amplitude first, so Amplitude D1 comes from bytes 2-3 (0x0020) and Slew Rate
    // D1 from bytes 0-1 (0x0010), each printed as four hex digits.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"Amplitude Pre-Emphasis D1", "0020"},
                                                                {"Slew Rate D1", "0010"},
                                                                {"Amplitude Pre-Emphasis D2", "0040"},
                                                                {"Slew Rate D2", "0030"},
                                                                {"Amplitude Pre-Emphasis D4", "0060"},
                                                                {"Slew Rate D4", "0050"}}),
              found);
    // Parsing sends one request carrying 5 and 1, whose key names table 0xC002 low byte first.
    EXPECT_EQ((Requests{{5, 1}}), drive.requests());
    EXPECT_EQ(0x02, drive.keys[0].parameters[0]);
    EXPECT_EQ(0xC0, drive.keys[0].parameters[1]);
}

TEST(PhyConfig, ParseOfShortOrFailedReadsLeavesAnEmptyElement)
{
    struct Case {
        const char* name;
        uint32_t sectorSize;
        bool fail;
        bool ok;
    };
    // The read returns one sector of the given size: 8 bytes cannot hold the six 2-byte values, so
    // parsing succeeds with no properties; 12 bytes yield all six; a failed read fails with none.
    for (const Case& c : {Case{"8-byte sectors", 8, false, true}, Case{"12-byte sectors", 12, false, true},
                          Case{"failed read", 512, true, false}}) {
        SctDrive drive;
        drive.device->setAttribute(core::Attribute(props::SectorSize(), c.sectorSize));
        const uint8_t table[12] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
        drive.tables[0xC002] = Payload(table, 12);
        if (c.fail) {
            drive.failWith = core::statuses::ataCommandProblem();
        }
        PhyConfig phyConfig(drive.device);
        auto slot = std::make_unique<core::xml::XmlObject>();
        // A stale property is put in the slot first, so the counts below show the slot is replaced
        // or cleared rather than appended to.
        slot->properties.push_back(std::make_unique<core::xml::XmlProperty>());
        EXPECT_EQ(c.ok, phyConfig.parse(slot).succeeded()) << c.name;
        ASSERT_NE(nullptr, slot);
        EXPECT_EQ(c.sectorSize == 12 ? 6u : 0u, slot->properties.size()) << c.name;
    }

    SctDrive member;
    setFlag(*member.device, props::RAIDMember(), true);
    PhyConfig phyConfig(member.device);
    std::unique_ptr<core::xml::XmlObject> slot;
    // A RAID member is refused with raidMember but still gets a fresh, empty element instead of a
    // null slot.
    EXPECT_EQ(fs::raidMember(), phyConfig.parse(slot));
    ASSERT_NE(nullptr, slot);
    EXPECT_TRUE(slot->properties.empty());
}

TEST(PhyConfig, DriveWithSectorSizeZeroIsReadIn512ByteSectors)
{
    SctDrive drive;
    // A sector size of zero falls back to 512-byte sectors.
    drive.device->setAttribute(core::Attribute(props::SectorSize(), uint32_t(0)));
    const uint8_t table[12] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
    drive.tables[0xC002] = Payload(table, 12);
    PhyConfig phyConfig(drive.device);
    std::unique_ptr<core::xml::XmlObject> slot;
    ASSERT_TRUE(phyConfig.parse(slot).succeeded());
    EXPECT_EQ(6u, slot->properties.size());
    // One key write and one read; the read moves a single 512-byte block.
    ASSERT_EQ(2u, drive.script->sent.size());
    EXPECT_EQ(512u, drive.script->sent[1].data.size());
    EXPECT_EQ(1u, drive.script->sent[1].ata()->getTransferBlocks());
}

TEST(PhyConfig, GetGivesTheLowByteOfTheIdentifyValue)
{
    SctDrive drive;
    // Identify holds 0x0203; only the low byte 3 is reported, and no command is sent.
    drive.device->setAttribute(core::Attribute(props::PhyConfig(), uint16_t(0x0203)));
    PhyConfig phyConfig(drive.device);
    uint16_t value = 99;
    ASSERT_TRUE(phyConfig.get(value).succeeded());
    EXPECT_EQ(3, value);
    EXPECT_TRUE(drive.script->sent.empty());
    EXPECT_EQ("(Custom Settings)", PhyConfig::getConfigTypeName(6));
    EXPECT_EQ("(Server Usage)", PhyConfig::getConfigTypeName(3));
    // Config numbers without a name, such as 4, give Unknown.
    EXPECT_EQ("Unknown", PhyConfig::getConfigTypeName(4));
}

} // namespace
