// Device and partition property definitions, and the display-name rule and
// row table that every area's definitions are built from.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Properties.h"
#include "core/PropertiesTable.h"

namespace {

using sxv::core::Attribute;
namespace properties = sxv::core::properties;
namespace property_table = sxv::core::property_table;

// Other start-up tables build on definitions; these run before main, from a
// different translation unit than the tables they read.
const std::string kSerialDisplayAtStartup = properties::SerialNumber().getDisplayName();
// Both constants are computed during static initialization, before main;
// AreUsableFromOtherStartupCode checks they received the full values.
const std::string kSectorSizeTypeAtStartup = properties::SectorSize().getType();

// A key and the display name the rule must derive from it.
struct RuleCase {
    const char* key;
    const char* expected;
};

class DisplayNameRule : public ::testing::TestWithParam<RuleCase> {};

// A capital followed by lower case starts a word even inside a capital run: in "PCILinkGenSpeed",
// the L before "ink" ends "PCI", giving "PCI Link Gen Speed".
TEST_P(DisplayNameRule, SplitsKeyIntoWords)
{
    EXPECT_EQ(GetParam().expected, property_table::displayNameFromKey(GetParam().key));
}

// Each group below covers one part of the rule; the comments state what the cases in the group
// show.
INSTANTIATE_TEST_SUITE_P(
    Keys, DisplayNameRule,
    ::testing::Values(
        // Word starts after lower case, and after an acronym.
        RuleCase{"SerialNumber", "Serial Number"}, RuleCase{"PCILinkGenSpeed", "PCI Link Gen Speed"},
        RuleCase{"ControllerIDEMode", "Controller IDE Mode"}, RuleCase{"LSIOSDiskName", "LSIOS Disk Name"},
        RuleCase{"DWORDOffset", "DWORD Offset"},
        // Acronyms alone or at the end stay whole.
        RuleCase{"RAID", "RAID"}, RuleCase{"TavloRAID", "Tavlo RAID"}, RuleCase{"PathID", "Path ID"},
        RuleCase{"A", "A"}, RuleCase{"", ""},
        // Digits stay with the word before them; a capital after a digit starts a word.
        RuleCase{"SlewRateD2", "Slew Rate D2"}, RuleCase{"DWORD10", "DWORD10"}, RuleCase{"SataGen3", "Sata Gen3"},
        RuleCase{"Word47", "Word47"}, RuleCase{"TavloGen3SATA", "Tavlo Gen3 SATA"},
        RuleCase{"NVMe1Point2OrGreater", "NVMe1 Point2 Or Greater"},
        // Letter groups that are never split inside.
        RuleCase{"ControllerCompatibleIDs", "Controller Compatible IDs"}, RuleCase{"MXQeNVMeRAID", "MXQe NVMe RAID"},
        RuleCase{"eDriveSupported", "eDrive Supported"}, RuleCase{"IsCommandPathNVMeMXQe", "Is Command Path NVMe MXQe"},
        RuleCase{"TotalLBAsRead", "Total LBAs Read"}, RuleCase{"NumDWORDs", "Num DWORDs"},
        RuleCase{"NVMeControllerID", "NVMe Controller ID"},
        RuleCase{"IncludeNVMeSmartHealthLog", "Include NVMe Smart Health Log"}, RuleCase{"MXQeDiskId", "MXQe Disk Id"},
        // Lower-case start and blanks already present.
        RuleCase{"file", "file"}, RuleCase{"Windows Service Pack", "Windows Service Pack"}));

// definition points at a factory function, so every test gets a newly built attribute to compare
// with the expected key, display name and type.
struct DefinitionCase {
    Attribute (*definition)();
    const char* key;
    const char* displayName;
    const char* type;
};

// Google Test prints a failing parameter with this function; printing only the key keeps the
// message short.
void PrintTo(const DefinitionCase& c, std::ostream* os)
{
    *os << c.key;
}

class CoreDefinition : public ::testing::TestWithParam<DefinitionCase> {};

// A definition is only a template, so it carries no description and no value, and its size is
// zero.
TEST_P(CoreDefinition, CarriesKeyDisplayNameAndType)
{
    const DefinitionCase& c = GetParam();
    const Attribute a = c.definition();
    EXPECT_EQ(c.key, a.getKey());
    EXPECT_EQ(c.displayName, a.getDisplayName());
    EXPECT_EQ(c.type, a.getType());
    EXPECT_EQ("", a.getDescription());
    EXPECT_EQ(0u, a.getSize());
}

// The lambda names each instance after its key, so keys must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Device, CoreDefinition,
    ::testing::Values(
        // Display names that do not follow the rule, exactly as shown to people.
        DefinitionCase{properties::EndToEndDataProtCapabilities, "EndToEndDataProtCapabilities",
                       "End To End Data Protection Capabilities", "uint16"},
        DefinitionCase{properties::LSIOSDiskName, "LSIOSDiskName", "LSI OS Disk Name", "string"},
        DefinitionCase{properties::Lun, "Lun", "Logical Unit Number", "sint32"},
        DefinitionCase{properties::NamespaceId, "NamespaceId", "NamespaceId", "uint32"},
        DefinitionCase{properties::NativeMaxLBA, "NativeMaxLBA", "Native Maximum LBA", "uint64"},
        DefinitionCase{properties::NumErrorLogPageEntries, "NumErrorLogPageEntries", "Number Error Log Page Entries",
                       "uint16"},
        DefinitionCase{properties::NumLBAFormats, "NumLBAFormats", "Number LBA Formats", "uint16"},
        DefinitionCase{properties::NVMe1Point2OrGreater, "NVMe1Point2OrGreater", "NVMe 1.2 or greater", "boolean"},
        DefinitionCase{properties::NVMe1Point3OrGreater, "NVMe1Point3OrGreater", "NVMe 1.3 or greater", "boolean"},
        DefinitionCase{properties::ProductFamily, "ProductFamily", "Marketing String", "string"},
        DefinitionCase{properties::RPMBAccessSize, "RPMBAccessSize", "Replay Protected Memory Block Access Size",
                       "uint8"},
        DefinitionCase{properties::RPMBLastPacketHeader, "RPMBLastPacketHeader",
                       "Replay Protected Memory Block Last Packet Header", "bytepointer"},
        DefinitionCase{properties::RPMBSupported, "RPMBSupported", "Replay Protected Memory Block Supported",
                       "boolean"},
        DefinitionCase{properties::SataGen1, "SataGen1", "Sata Gen 1 Support", "boolean"},
        DefinitionCase{properties::SataGen2, "SataGen2", "Sata Gen 2 Support", "boolean"},
        DefinitionCase{properties::SataGen3, "SataGen3", "Sata Gen 3 Support", "boolean"},
        DefinitionCase{properties::ScatterGatherList, "ScatterGatherList", "Scatter Gather List Data", "bytepointer"},
        DefinitionCase{properties::SectorDataSize, "SectorDataSize", "Sector Size Of Just Data (no Metadata)",
                       "uint32"},
        DefinitionCase{properties::SMARTSelfTestSupported, "SMARTSelfTestSupported", "SMART Self-Test Supported",
                       "boolean"},
        DefinitionCase{properties::TavloGen3SATA, "TavloGen3SATA", "TavloGen3SATA", "boolean"},
        DefinitionCase{properties::TavloNVMe, "TavloNVMe", "TavloNVMe", "boolean"},
        DefinitionCase{properties::TempLoggingInterval, "TempLoggingInterval", "Temperature Logging Interval",
                       "uint16"},
        // The properties every layer leans on, with the widths their writers use.
        DefinitionCase{properties::SerialNumber, "SerialNumber", "Serial Number", "string"},
        DefinitionCase{properties::ModelNumber, "ModelNumber", "Model Number", "string"},
        DefinitionCase{properties::Firmware, "Firmware", "Firmware", "string"},
        DefinitionCase{properties::DevicePath, "DevicePath", "Device Path", "string"},
        DefinitionCase{properties::Index, "Index", "Index", "sint32"},
        DefinitionCase{properties::SectorSize, "SectorSize", "Sector Size", "uint32"},
        DefinitionCase{properties::MaximumLBA, "MaximumLBA", "Maximum LBA", "uint64"},
        DefinitionCase{properties::PhysicalSize, "PhysicalSize", "Physical Size", "sint64"},
        DefinitionCase{properties::LBAFormat, "LBAFormat", "LBA Format", "uint16"},
        DefinitionCase{properties::ProtectionInformation, "ProtectionInformation", "Protection Information", "uint16"},
        DefinitionCase{properties::ReadErrorRecoveryTimer, "ReadErrorRecoveryTimer", "Read Error Recovery Timer",
                       "uint16"},
        DefinitionCase{properties::DeviceStatus, "DeviceStatus", "Device Status", "string"},
        DefinitionCase{properties::ErrorString, "ErrorString", "Error String", "string"},
        DefinitionCase{properties::Tavlo, "Tavlo", "Tavlo", "boolean"},
        DefinitionCase{properties::TavloRAID, "TavloRAID", "Tavlo RAID", "boolean"},
        DefinitionCase{properties::RAIDMember, "RAIDMember", "RAID Member", "boolean"},
        DefinitionCase{properties::MXQeNVMeRAID, "MXQeNVMeRAID", "MXQe NVMe RAID", "boolean"},
        DefinitionCase{properties::eDriveSupported, "eDriveSupported", "eDrive Supported", "boolean"},
        DefinitionCase{properties::ControllerCompatibleIDs, "ControllerCompatibleIDs", "Controller Compatible IDs",
                       "string"},
        DefinitionCase{properties::PCILinkGenSpeed, "PCILinkGenSpeed", "PCI Link Gen Speed", "uint16"},
        DefinitionCase{properties::WWID, "WWID", "WWID", "uint64"},
        DefinitionCase{properties::VendorUniqueIdentifyPayload, "VendorUniqueIdentifyPayload",
                       "Vendor Unique Identify Payload", "bytepointer"},
        DefinitionCase{properties::OS, "OS", "OS", "boolean"},
        DefinitionCase{properties::Path, "Path", "Path", "string"}),
    [](const ::testing::TestParamInfo<DefinitionCase>& info) { return std::string(info.param.key); });

// Changing one returned attribute must not alter what the next call returns.
TEST(CoreDefinitions, EveryCallYieldsAFreshTemplate)
{
    Attribute first = properties::SectorSize();
    first.setValue(uint32_t(4096));
    first.setDescription("Bytes");

    const Attribute second = properties::SectorSize();
    EXPECT_EQ(0u, second.getSize());
    EXPECT_EQ("", second.getDescription());
    EXPECT_EQ("Sector Size", second.getDisplayName());

    // A copy that carries a value keeps the template's key, display name and type.
    const Attribute withValue(properties::SerialNumber(), std::string("S1234"));
    // Key, display name and type all come from the template, and only the value comes from the
    // second argument.
    EXPECT_EQ("SerialNumber", withValue.getKey());
    EXPECT_EQ("Serial Number", withValue.getDisplayName());
    EXPECT_EQ("string", withValue.getType());
    EXPECT_EQ("S1234", withValue.toString());
    EXPECT_EQ(0u, properties::SerialNumber().getSize());
}

// Values stored under a definition can be read back by passing the same definition.
TEST(CoreDefinitions, WritersAndReadersMeetUnderTheDefinitionsKey)
{
    sxv::core::AttributeList device;
    device.set(Attribute(properties::SectorSize(), uint32_t(4096)));
    device.set(Attribute(properties::Tavlo(), true));
    device.set(Attribute(properties::SerialNumber(), std::string("TV0042")));

    EXPECT_EQ(4096u, device.getUInt32(properties::SectorSize()));
    EXPECT_TRUE(device.getBool(properties::Tavlo()));
    EXPECT_EQ("TV0042", device.getString(properties::SerialNumber()));
    ASSERT_TRUE(device.has(properties::SerialNumber().getKey()));
    // Looking up the all-lower-case key still finds the entry.
    EXPECT_EQ("Serial Number", device.find("serialnumber")->second.getDisplayName());

    // Properties nobody set read as missing.
    EXPECT_FALSE(device.has(properties::OpalState()));
    EXPECT_FALSE(device.getBool(properties::CommandResultQuietXml()));
    EXPECT_EQ(0u, device.getUInt64(properties::MaximumLBA()));
    EXPECT_EQ(-1, device.getInt32(properties::Index()));
    EXPECT_EQ("", device.getString(properties::ErrorString()));
}

// Confirms that the values captured before main match those read now.
TEST(CoreDefinitions, AreUsableFromOtherStartupCode)
{
    EXPECT_EQ("Serial Number", kSerialDisplayAtStartup);
    EXPECT_EQ("uint32", kSectorSizeTypeAtStartup);
}

// The row count is fixed here, so adding or removing a property requires updating it.
TEST(CoreDefinitions, TableHoldsEachKeyOnceWithAKnownType)
{
    const std::set<std::string> knownTypes = {
        sxv::core::attribute_types::Boolean(),         sxv::core::attribute_types::Uint8(),
        sxv::core::attribute_types::Sint8(),           sxv::core::attribute_types::Uint16(),
        sxv::core::attribute_types::Sint16(),          sxv::core::attribute_types::Uint32(),
        sxv::core::attribute_types::Sint32(),          sxv::core::attribute_types::Uint64(),
        sxv::core::attribute_types::Sint64(),          sxv::core::attribute_types::String(),
        sxv::core::attribute_types::HexValue(),        sxv::core::attribute_types::BytePointer(),
        sxv::core::attribute_types::ListUint64(),      sxv::core::attribute_types::VectorOfStrings(),
        sxv::core::attribute_types::VectorOfPayloads()};

    // Each row's function name must equal its key, the key must not repeat, the type must be one
    // of the listed types, and no row may carry a description.
    const property_table::Rows rows = sxv::core::propertyRows();
    EXPECT_EQ(135u, rows.size());
    std::set<std::string> keys;
    for (const property_table::Row& row : rows) {
        SCOPED_TRACE(row.function);
        EXPECT_STREQ(row.function, row.key);
        EXPECT_TRUE(keys.insert(row.key).second) << "duplicate key";
        EXPECT_EQ(1u, knownTypes.count(row.type)) << row.type;
        EXPECT_EQ(nullptr, row.description);
    }
}

TEST(PropertyTable, MakesDefinitionWithDescription)
{
    // With no display name given, the definition gets the rule's "Duration Base" from the key and
    // keeps the row's description.
    const property_table::Row row{"DurationBase", "DurationBase", "uint32", nullptr, "Milliseconds"};
    const Attribute a = property_table::makeDefinition(row);
    EXPECT_EQ("DurationBase", a.getKey());
    EXPECT_EQ("Duration Base", a.getDisplayName());
    EXPECT_EQ("Milliseconds", a.getDescription());
    EXPECT_EQ("uint32", a.getType());
    EXPECT_EQ(0u, a.getSize());
}

} // namespace
