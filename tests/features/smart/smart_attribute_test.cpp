/*
 * Checks SMARTAttribute's description lookup and raw-value decoding against fixed drive
 * identities. Identity and identity() turn a few flags and names into the AttributeList a record
 * or lookup is given. rawOf packs eight bytes into the Raw value, with byte 0 lowest. The
 * description tests walk the base and conditional tables from descriptions:: and compare them with
 * getDescription. The decoding tests build a record, set Raw through setProperty and read back the
 * sub-fields added beside Raw; the last tests check column widths, types and the XML form of a
 * record.
 */
#include "features/smart/SMARTAttribute.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/Properties.h"
#include "core/Strings.h"
#include "features/product_identifiers/ProductNames.h"

namespace {

using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::features::smart::SMARTAttribute;
namespace columns = sxv::features::smart::columns;
namespace descriptions = sxv::features::smart::descriptions;
namespace props = sxv::core::properties;
namespace products = sxv::features::product_identifiers::tavlo_ssd::products;
namespace oems = sxv::features::product_identifiers::tavlo_ssd::oems;

// Drive traits fed to identity(). Positional order is tavlo, gen3Sata, makerNvme, product, oem, so
// a default Identity is a Tavlo drive with no generation, protocol, product or OEM set.
struct Identity {
    bool tavlo = true;
    bool gen3Sata = false;
    bool makerNvme = false;
    std::string product;
    std::string oem;
};

// Tavlo is always set, to true or false, while the other traits are added only when true or
// non-empty. An empty product or OEM therefore means the property is absent, not present with
// empty text.
AttributeList identity(const Identity& drive)
{
    AttributeList list;
    list.set(Attribute(props::Tavlo(), drive.tavlo));
    if (drive.gen3Sata) {
        list.set(Attribute(props::TavloGen3SATA(), true));
    }
    if (drive.makerNvme) {
        list.set(Attribute(props::TavloNVMe(), true));
    }
    if (!drive.product.empty()) {
        list.set(Attribute(props::Product(), drive.product));
    }
    if (!drive.oem.empty()) {
        list.set(Attribute(props::OEM(), drive.oem));
    }
    return list;
}

// Starts from bytes[7] and shifts each earlier byte in below it, so bytes[0] ends as the lowest
// byte: {0x05, 0x02, 0x01, 0, 0, 0, 0, 0} gives 0x010205.
uint64_t rawOf(const uint8_t (&bytes)[8])
{
    uint64_t raw = 0;
    for (int i = 7; i >= 0; --i) {
        raw = (raw << 8) | bytes[i];
    }
    return raw;
}

// --- Description table --------------------------------------------------------

TEST(SMARTDescriptions, TableListsEightyThreeDistinctIdsWrittenAsTwoHexDigits)
{
    std::size_t count = 0;
    const descriptions::BaseRow* rows = descriptions::baseRows(count);
    // The base table must hold exactly 83 rows, so adding or removing a row means changing this
    // count.
    ASSERT_EQ(83u, count);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = rows[i].id;
        EXPECT_TRUE(ids.insert(id).second) << id;
        ASSERT_EQ(2u, id.size()) << id;
        // Ids must be stored in upper case, because lookups are by exact text and lower-case e9
        // gives Unknown in the cases test below.
        EXPECT_EQ(sxv::core::strings::toUpper(id), id);
        EXPECT_TRUE(sxv::core::strings::isHex(id)) << id;
        // Every listed id is described as listed on a drive with no identity.
        EXPECT_EQ(rows[i].description, SMARTAttribute::getDescription(AttributeList(), id)) << id;
    }
}

TEST(SMARTDescriptions, EveryReplacementBelongsToAListedIdAndCanApply)
{
    std::size_t baseCount = 0;
    const descriptions::BaseRow* base = descriptions::baseRows(baseCount);
    // Base text keyed by id; it is used only to check that each conditional row points at an id
    // the base table lists.
    std::map<std::string, std::string> baseById;
    for (std::size_t i = 0; i < baseCount; ++i) {
        baseById[base[i].id] = base[i].description;
    }

    std::size_t count = 0;
    const descriptions::ConditionalRow* rows = descriptions::conditionalRows(count);
    std::set<std::string> replacedIds;
    for (std::size_t i = 0; i < count; ++i) {
        const descriptions::ConditionalRow& row = rows[i];
        ASSERT_EQ(1u, baseById.count(row.id)) << row.id;
        replacedIds.insert(row.id);
        // Only MakerNvme rows may leave the OEM null, and every row with any other condition must
        // name one.
        EXPECT_EQ(row.oem == nullptr, row.condition == descriptions::Condition::MakerNvme) << row.id;

        // A drive that meets exactly this row's condition gets its text
        // unless an earlier row of the same id already applies.
        Identity drive;
        // Gen3SataOem rows get a Gen3 SATA drive and every other condition gets an NVMe one.
        // MakerNvmeNotOem rows carry oems::Bulkal rather than the row's own OEM; the other rows
        // carry their own OEM when they name one.
        drive.gen3Sata = row.condition == descriptions::Condition::Gen3SataOem;
        drive.makerNvme = !drive.gen3Sata;
        if (row.condition == descriptions::Condition::MakerNvmeNotOem) {
            drive.oem = oems::Bulkal;
        } else if (row.oem != nullptr) {
            drive.oem = *row.oem;
        }
        bool shadowed = false;
        for (std::size_t j = 0; j < i; ++j) {
            // An earlier row with the same id and condition wins when its OEM is the same pointer
            // or null, so the later row's text is not expected. OEMs are compared as pointers, not
            // as text.
            shadowed = shadowed || (std::string(rows[j].id) == row.id && rows[j].condition == row.condition &&
                                    (rows[j].oem == row.oem || rows[j].oem == nullptr));
        }
        if (!shadowed) {
            EXPECT_EQ(row.description, SMARTAttribute::getDescription(identity(drive), row.id)) << row.id;
        }
    }
    // 32 distinct base ids have at least one conditional replacement.
    EXPECT_EQ(32u, replacedIds.size());
}

TEST(SMARTDescriptions, ConditionsFollowOemGenerationAndProtocol)
{
    struct Case {
        const char* id;
        Identity drive;
        const char* expected;
    };
    // Only the gen3 values set gen3Sata and only the nvme values set makerNvme; nvmeNoOem leaves
    // the OEM empty, so identity() adds no OEM property.
    Identity gen3Bulkal{true, true, false, "", oems::Bulkal};
    Identity gen3Dolzuk{true, true, false, "", oems::Dolzuk};
    Identity bulkalOnly{true, false, false, "", oems::Bulkal};
    Identity nvmeRutzer{true, false, true, "", oems::Rutzer};
    Identity nvmeOther{true, false, true, "", oems::Nelfor};
    Identity nvmeNoOem{true, false, true, "", ""};
    // E9 changes only for a Gen3 SATA drive from Bulkal, not for Bulkal alone. AE turns into
    // Vendor Specific on NVMe unless the OEM is Rutzer, and also when no OEM is set. FF is
    // unlisted, while e9, 9 and the empty id all give Unknown because the lookup needs the exact
    // two upper-case digits.
    const Case cases[] = {
        {"E9", Identity{}, "Media Wearout Indicator"},
        {"E9", gen3Bulkal, "Number of write count"},
        {"E9", bulkalOnly, "Media Wearout Indicator"},
        {"0E", Identity{}, "Unknown"},
        {"0E", gen3Dolzuk, "Device Capacity"},
        {"0E", gen3Bulkal, "Unknown"},
        {"AE", Identity{}, "Unexpected Power Loss Count"},
        {"AE", nvmeOther, "Vendor Specific"},
        {"AE", nvmeNoOem, "Vendor Specific"},
        {"AE", nvmeRutzer, "Unexpected Power Loss Count"},
        {"0D", gen3Bulkal, "ECC Rate"},
        {"0D", nvmeRutzer, "ECC Rate"},
        {"0D", nvmeOther, "Vendor Specific"},
        {"05", gen3Dolzuk, "Reallocated Flash Block Count"},
        {"05", nvmeRutzer, "Re-allocated Sector Count"},
        {"F5", gen3Bulkal, "Percent Drive Life Remaining"},
        {"F5", nvmeOther, "Host Bytes Written"},
        {"AD", gen3Dolzuk, "Per Block Max Erase Count"},
        {"AD", nvmeOther, "Wear Leveling Count"},
        {"FF", Identity{}, "Unknown"},
        {"e9", Identity{}, "Unknown"},
        {"9", Identity{}, "Unknown"},
        {"", Identity{}, "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, SMARTAttribute::getDescription(identity(c.drive), c.id)) << c.id;
    }
}

// --- Raw decoding -----------------------------------------------------------

std::map<std::string, uint64_t> subFields(const SMARTAttribute& record)
{
    // Every property except Raw, read as uint64, so a record that decoded nothing gives an empty
    // map.
    std::map<std::string, uint64_t> fields;
    for (const auto& entry : record.properties) {
        if (entry.first != "Raw") {
            fields[entry.first] = entry.second.getUInt64();
        }
    }
    return fields;
}

TEST(SMARTRawDecoding, TemperatureLayoutsDependOnProductAndOem)
{
    // rawOf makes this 0x2300410028, so the values 40, 65 and 35 sit in bytes 0, 2 and 4.
    const uint8_t bytes[8] = {0x28, 0x00, 0x41, 0x00, 0x23, 0x00, 0x00, 0x00};
    struct Case {
        const char* what;
        Identity drive;
        std::map<std::string, uint64_t> expected;
    };
    // A listed product reads 40, 65 and 35 as current, highest and lowest temperature. A Gen3
    // Nelfor drive swaps highest and lowest. Other Gen3 OEMs add an over-temperature counter of 35
    // and report a highest of 0. A drive whose Tavlo flag is false decodes nothing, even with a
    // listed product and Gen3 set.
    const Case cases[] = {
        {"listed product",
         Identity{true, false, false, products::Manluk, ""},
         {{"CurrentTemperature", 40}, {"HighestTemperature", 65}, {"LowestTemperature", 35}}},
        {"gen3 Nelfor",
         Identity{true, true, false, "", oems::Nelfor},
         {{"CurrentTemperature", 40}, {"LowestTemperature", 65}, {"HighestTemperature", 35}}},
        {"gen3 other OEM",
         Identity{true, true, false, "", oems::Bulkal},
         {{"CurrentTemperature", 40},
          {"LowestTemperature", 65},
          {"HighestTemperature", 0},
          {"OverTemperatureCounter", 35}}},
        {"plain maker drive", Identity{true, false, false, "", ""}, {}},
        {"not the maker's", Identity{false, true, false, products::Manluk, ""}, {}},
    };
    for (const Case& c : cases) {
        SMARTAttribute record("BE", identity(c.drive));
        record.setProperty(columns::Raw(), rawOf(bytes));
        EXPECT_EQ(c.expected, subFields(record)) << c.what;
    }
}

TEST(SMARTRawDecoding, SplitsCountersOfTheMakersAttributes)
{
    struct Case {
        const char* name;
        Identity drive;
        uint8_t bytes[8];
        std::map<std::string, uint64_t> expected;
    };
    Identity maker;
    Identity makerNvme{true, false, true, "", ""};
    // For EA, ThrottleStatus 5 comes from byte 0 and ThrottlingEventCount 258 from bytes 1 and 2
    // (0x0102). Lower-case af and one-digit d still decode, so decoding does not need the exact
    // text that the description lookup needs. 0D is split only on an NVMe maker drive, and 09 gets
    // no sub-fields.
    const Case cases[] = {
        {"EA", maker, {0x05, 0x02, 0x01, 0, 0, 0, 0, 0}, {{"ThrottleStatus", 5}, {"ThrottlingEventCount", 258}}},
        {"AD",
         maker,
         {1, 0, 2, 0, 3, 0, 0, 0},
         {{"MinimumEraseCycles", 1}, {"MaximumEraseCycles", 2}, {"AverageEraseCycles", 3}}},
        {"af", maker, {7, 0, 8, 0, 9, 0, 0, 0}, {{"LastTestResult", 7}, {"TimeSinceLastTest", 8}, {"TotalTests", 9}}},
        {"0D", makerNvme, {1, 0, 0, 0, 4, 0, 0, 0}, {{"CorrectedReadErrors", 4}, {"LBAsRead", 1}}},
        {"d", makerNvme, {1, 0, 0, 0, 4, 0, 0, 0}, {{"CorrectedReadErrors", 4}, {"LBAsRead", 1}}},
        {"0D", maker, {1, 0, 0, 0, 4, 0, 0, 0}, {}},
        {"09", maker, {1, 2, 3, 4, 5, 6, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SMARTAttribute record(c.name, identity(c.drive));
        record.setProperty(columns::Raw(), rawOf(c.bytes));
        EXPECT_EQ(c.expected, subFields(record)) << c.name;
    }
}

TEST(SMARTRawDecoding, SubFieldsAreEightBytesWithTheirOwnTypes)
{
    SMARTAttribute record("EA", identity(Identity{}));
    // 0x0105 makes ThrottleStatus 5. The sub-field reports a size of 8 even though its type is
    // uint16.
    record.setProperty(columns::Raw(), uint64_t(0x0105));
    auto status = record.properties.find("ThrottleStatus");
    ASSERT_NE(record.properties.end(), status);
    EXPECT_EQ(8u, status->second.getSize());
    EXPECT_EQ("uint16", status->second.getType());
    EXPECT_EQ("%", status->second.getDescription());
    EXPECT_EQ("Throttle Status", status->second.getDisplayName());
}

TEST(SMARTRawDecoding, WritingRawAgainReplacesTheSubFields)
{
    SMARTAttribute record("AD", identity(Identity{}));
    record.setProperty(columns::Raw(), uint64_t(1));
    // Raw 1 on its own would give a minimum of 1 and 0 for the other two. The second write must
    // replace all three with 3, 4 and 5 from bytes 0, 2 and 4.
    record.setProperty(columns::Raw(), uint64_t(0x0000000500040003ull));
    EXPECT_EQ(3u, record.properties.getUInt64(Attribute("MinimumEraseCycles", "", "")));
    EXPECT_EQ(4u, record.properties.getUInt64(Attribute("MaximumEraseCycles", "", "")));
    EXPECT_EQ(5u, record.properties.getUInt64(Attribute("AverageEraseCycles", "", "")));
}

TEST(SMARTRawDecoding, C2KeepsItsRawValueAndGetsADescription)
{
    SMARTAttribute record("C2", identity(Identity{}));
    record.setProperty(columns::Raw(), uint64_t(41));
    auto raw = record.properties.find("Raw");
    ASSERT_NE(record.properties.end(), raw);
    EXPECT_EQ(41u, raw->second.getUInt64());
    EXPECT_EQ("degree C (direct from PCB without offset)", raw->second.getDescription());
    // C2 adds no sub-fields, so Raw stays the only property and carries the description.
    EXPECT_EQ(1u, record.properties.size());
}

// --- Record -------------------------------------------------------------------

TEST(SMARTAttributeRecord, ColumnsKeepTheWidthOfTheValueGiven)
{
    SMARTAttribute record("09", AttributeList());
    record.setProperty(columns::ID(), "09");
    record.setProperty(columns::Normalized(), uint32_t(100));
    record.setProperty(columns::Raw(), uint64_t(5));
    record.setProperty(columns::Status(), uint8_t(1));

    // The text "09" reports a size of 3. Numbers keep the width of the type they were given:
    // uint32 is 4, uint64 is 8 and uint8 is 1.
    EXPECT_EQ(3u, record.properties.find("ID")->second.getSize());
    EXPECT_EQ(4u, record.properties.find("Normalized")->second.getSize());
    EXPECT_EQ("uint32", record.properties.find("Normalized")->second.getType());
    EXPECT_EQ(8u, record.properties.find("Raw")->second.getSize());
    EXPECT_EQ(1u, record.properties.find("Status")->second.getSize());
    EXPECT_EQ("09", record.getText(columns::ID()));
}

TEST(SMARTAttributeRecord, XmlIsTheColumnListNamedByTheRecord)
{
    SMARTAttribute record("C2", AttributeList());
    record.setProperty(columns::ID(), "C2");
    record.setProperty(columns::Action(), "Pass");
    auto xml = record.toXml();
    // The XML root takes the record type as its name and the record's name as its key, and lists
    // the columns in the order they were set.
    EXPECT_EQ("SMART Attribute", xml->getAttribute("name"));
    EXPECT_EQ("C2", xml->getAttribute("key"));
    ASSERT_EQ(2u, xml->properties.size());
    EXPECT_EQ("ID", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("Pass", xml->properties[1]->getAttribute("value"));
}

} // namespace
