/*
 * Tests the rule-table evaluator, which reads the model, serial and firmware texts from an
 * attribute list, picks the first row whose tests hold, and writes product attributes back into
 * the same list. The helpers build lists two ways: from raw value bytes, or from texts stored with
 * a trailing NUL. They also flatten a list into "key|key|type|bytes" strings, so that whole lists
 * can be compared before and after. The fixture table has one row per test kind, each with its own
 * marketing text, so the ProductFamily written after apply shows which row won. Other tests cover
 * how values become texts, which row and test wins, the order and form of the writes, and lists
 * left untouched.
 */
#include "features/product_identifiers/RuleEvaluator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "protocol_identifiers/AttributeSetters.h"

namespace {

namespace tavlo = sxv::features::product_identifiers::tavlo_ssd;
namespace properties = sxv::core::properties;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::core::Payload;
using tavlo::RuleEvaluator;
using tavlo::RuleRow;
using tavlo::RuleTable;
using tavlo::RuleTest;

// Stores raw bytes as a property's value, exactly as given (no NUL added).
void setBytes(AttributeList& list, const Attribute& property, const std::string& bytes)
{
    list.set(Attribute(property, Payload(bytes.data(), static_cast<uint32_t>(bytes.size()))));
}

// Stores a text the way the protocol identifiers do: its characters and a NUL.
void setText(AttributeList& list, const Attribute& property, const std::string& text)
{
    list.set(Attribute(property, text));
}

// Serial and firmware default to "", which is stored as a lone NUL and reads back as the empty
// text.
AttributeList drive(const std::string& model, const std::string& serial = "", const std::string& firmware = "")
{
    AttributeList list;
    setText(list, properties::ModelNumber(), model);
    setText(list, properties::SerialNumber(), serial);
    setText(list, properties::Firmware(), firmware);
    return list;
}

std::string text(const AttributeList& list, const Attribute& property)
{
    return list.getString(property);
}

// Every entry: key, type and value bytes.
std::vector<std::string> snapshot(const AttributeList& list)
{
    std::vector<std::string> out;
    for (const auto& entry : list) {
        const Payload& value = entry.second.getValue();
        std::string bytes;
        if (value.size() > 0) {
            bytes.assign(reinterpret_cast<const char*>(value.data()), value.size());
        }
        // The map key and the attribute's own key are both recorded, along with the type and the
        // raw bytes (trailing NUL included). The display name is left out.
        out.push_back(entry.first + "|" + entry.second.getKey() + "|" + entry.second.getType() + "|" + bytes);
    }
    return out;
}

// Passing nullptr for oem or configId, or false for lsi, means a match writes no OEM, ConfigID or
// LSI attribute.
RuleRow rowOf(std::vector<RuleTest> tests, const std::string& marketing, const std::string* oem = nullptr,
              const char* configId = nullptr, bool lsi = false)
{
    RuleRow row;
    row.tests = std::move(tests);
    row.marketing = marketing;
    row.oem = oem;
    row.configId = configId;
    row.lsi = lsi;
    return row;
}

RuleEvaluator ruleOf(std::vector<RuleRow> rows)
{
    // Every table here names the product Zalgak and the protocol ATA. A match writes these as
    // Product and ProductProtocol.
    return RuleEvaluator(RuleTable{&tavlo::products::Zalgak, &tavlo::protocols::ATA, std::move(rows)});
}

// One row of each test kind, so a drive shows which kind recognised it by its marketing text.
class EvaluatorTest : public ::testing::Test {
protected:
    // Rows are tried in this order. Only the pattern row also carries a config id and the LSI
    // flag.
    RuleEvaluator rule = ruleOf({
        rowOf({tavlo::modelEquals("TAVLO EQ1")}, "equal", &tavlo::oems::Generic),
        rowOf({tavlo::modelStartsWith("PFX12")}, "prefix", &tavlo::oems::Pitkex),
        rowOf({tavlo::modelContains("SUB9")}, "substring", &tavlo::oems::Rerdon),
        rowOf({tavlo::serialStartsWith("S*")}, "serial", &tavlo::oems::Bulkal),
        rowOf({tavlo::firmwareStartsWith("FW")}, "firmware", &tavlo::oems::Dolzuk),
        rowOf({tavlo::modelAndSerial("TAVLO MS", "AB[0-9]+")}, "pattern", &tavlo::oems::Sismur, "12345", true),
    });

    // The list is taken by value, so apply works on a copy. The result is "" when no row matched,
    // since ProductFamily is then absent.
    std::string recognise(AttributeList list)
    {
        rule.apply(list);
        return text(list, properties::ProductFamily());
    }
};

TEST_F(EvaluatorTest, EachTestKindSelectsItsRow)
{
    struct Case {
        const char* what;
        std::string model, serial, firmware;
        const char* expected; // marketing text of the selected row; "" for none
    };
    // These cases show the model is upper-cased but never trimmed, and equality is exact. Prefix
    // tests hold only at the start, and '*' in a prefix is compared as itself. The pattern must
    // match the whole upper-cased serial, and the model must hold as well.
    const std::vector<Case> cases = {
        {"whole model", "TAVLO EQ1", "", "", "equal"},
        {"model is upper-cased", "tavlo eq1", "", "", "equal"},
        {"mixed case", "TaVlO Eq1", "", "", "equal"},
        {"no trimming: leading blank", " TAVLO EQ1", "", "", ""},
        {"no trimming: trailing blank", "TAVLO EQ1 ", "", "", ""},
        {"equality is not a prefix test", "TAVLO EQ12", "", "", ""},
        {"prefix equal to the text", "PFX12", "", "", "prefix"},
        {"prefix then more", "pfx12-anything", "", "", "prefix"},
        {"text shorter than the prefix", "PFX1", "", "", ""},
        {"prefix only at the start", "XPFX12", "", "", ""},
        {"substring anywhere", "  abc sub9 def", "", "", "substring"},
        {"serial prefix, star compared as itself", "", "s*123", "", "serial"},
        {"star stands for no other character", "", "SX123", "", ""},
        {"serial shorter than the prefix", "", "S", "", ""},
        {"firmware prefix, either case", "", "", "fw01", "firmware"},
        {"firmware prefix only at the start", "", "", "0FW1", ""},
        {"model and whole-serial pattern", "TAVLO MS", "AB12", "", "pattern"},
        {"serial is upper-cased before the pattern", "TAVLO MS", "ab12", "", "pattern"},
        {"pattern must match the whole serial", "TAVLO MS", "AB12X", "", ""},
        {"pattern must match from the first character", "TAVLO MS", "XAB12", "", ""},
        {"pattern without the model", "TAVLO EQ2", "AB12", "", ""},
        {"model without the pattern", "TAVLO MS", "", "", ""},
        {"nothing at all", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, recognise(drive(c.model, c.serial, c.firmware))) << c.what;
    }
}

TEST_F(EvaluatorTest, TextIsTheValueLessItsLastByte)
{
    struct Case {
        const char* what;
        std::string storedModel; // raw value bytes
        const char* expected;
    };
    // The text is the value minus its last byte, whatever that byte is. "TAVLO EQ1X" therefore
    // reads as "TAVLO EQ1", while a bare "TAVLO EQ1" reads as "TAVLO EQ". Padding NULs and bytes
    // after an inner NUL stay in the text and break equality. "PFX12\0X" still passes the prefix
    // test through its first five bytes.
    const std::vector<Case> cases = {
        {"text and NUL", std::string("TAVLO EQ1\0", 10), "equal"},
        {"no NUL: the last character is lost", "TAVLO EQ1X", "equal"},
        {"no NUL on the exact text", "TAVLO EQ1", ""},
        {"NUL padding stays part of the text", std::string("TAVLO EQ1\0\0\0", 12), ""},
        {"bytes after an inner NUL stay part of the text", std::string("TAVLO EQ1\0JUNK\0", 15), ""},
        {"a prefix test sees the bytes before an inner NUL", std::string("PFX12\0X\0", 8), "prefix"},
    };
    for (const auto& c : cases) {
        AttributeList list;
        setBytes(list, properties::ModelNumber(), c.storedModel);
        EXPECT_EQ(c.expected, recognise(list)) << c.what;
    }
}

TEST_F(EvaluatorTest, EmptyAndAbsentValuesGiveTheEmptyText)
{
    const RuleEvaluator anyPrefix = ruleOf({rowOf({tavlo::modelStartsWith("A")}, "hit")});
    // An empty value, a lone NUL and the single byte "A" all leave nothing once the last byte is
    // dropped. The "A" case shows the empty text does not pass even prefix "A".
    for (const std::string& stored : {std::string(), std::string("\0", 1), std::string("A")}) {
        AttributeList list;
        setBytes(list, properties::ModelNumber(), stored);
        const tavlo::IdentityTexts texts = tavlo::readIdentityTexts(list);
        EXPECT_EQ("", texts.model);
        EXPECT_EQ(RuleEvaluator::NO_ROW, anyPrefix.selectRow(texts));
    }
    AttributeList absent;
    // An absent property is read as the empty text too, so no row is selected.
    EXPECT_EQ(RuleEvaluator::NO_ROW, anyPrefix.selectRow(tavlo::readIdentityTexts(absent)));
}

TEST_F(EvaluatorTest, UpperCasingLeavesBytesAbove127Alone)
{
    // Bytes 0x80..0xFF are passed through untouched (never handed to toupper as a negative
    // char); only a to z change.
    std::string stored = "tavlo \xe9\xff\x80z";
    AttributeList list;
    setText(list, properties::ModelNumber(), stored);
    EXPECT_EQ("TAVLO \xe9\xff\x80Z", tavlo::readIdentityTexts(list).model);

    // Equality compares the upper-cased model byte for byte, so the high bytes must be identical
    // to match.
    const RuleEvaluator high = ruleOf({rowOf({tavlo::modelEquals("TAVLO \xe9\xff\x80Z")}, "high")});
    list = drive(stored);
    high.apply(list);
    EXPECT_EQ("high", text(list, properties::ProductFamily()));
    // 0xC9 is not the upper case of 0xE9 here.
    const RuleEvaluator latin = ruleOf({rowOf({tavlo::modelEquals("TAVLO \xc9\xff\x80Z")}, "latin")});
    list = drive(stored);
    latin.apply(list);
    // With no match, Product is never written.
    EXPECT_FALSE(list.has(properties::Product()));
}

TEST_F(EvaluatorTest, PropertyKeysAreFoundWhateverTheirCase)
{
    AttributeList list;
    // The key is stored lower-case, with its own display name and type, and the model is still
    // found.
    list.set(Attribute(Attribute("modelnumber", "Model Number", "string"), std::string("TAVLO EQ1")));
    EXPECT_EQ("equal", recognise(list));
}

TEST(ProductRuleTest, ABadPatternNeverMatchesAndTheNextTestRuns)
{
    // "AB[0-9" and "(" are malformed patterns. The broken row holds for no serial, not even the
    // literal "AB[0-9", and evaluation moves on to the next row without failing.
    const RuleEvaluator rule = ruleOf({
        rowOf({tavlo::modelAndSerial("TAVLO M", "AB[0-9"), tavlo::modelAndSerial("TAVLO M", "(")}, "broken"),
        rowOf({tavlo::modelAndSerial("TAVLO M", "AB[0-9]")}, "good"),
    });
    AttributeList list = drive("TAVLO M", "AB[0-9");
    rule.apply(list);
    // "AB1X" fails the whole-serial match of "AB[0-9]", while "AB1" below matches the good row.
    EXPECT_EQ(RuleEvaluator::NO_ROW, rule.selectRow(tavlo::readIdentityTexts(drive("TAVLO M", "AB1X"))));
    list = drive("TAVLO M", "AB1");
    rule.apply(list);
    EXPECT_EQ("good", list.getString(properties::ProductFamily()));
}

TEST(ProductRuleTest, FirstHoldingTestOfTheFirstHoldingRowWins)
{
    // Row 0 fails its first test, but its second test (contains "ONE") holds, so row 0 wins even
    // though row 1 would also match. Only row 0's writes appear: OEM Generic, with no ConfigID or
    // LSI.
    const RuleEvaluator rule = ruleOf({
        rowOf({tavlo::modelEquals("OTHER"), tavlo::modelContains("ONE")}, "first", &tavlo::oems::Generic),
        rowOf({tavlo::modelEquals("TAVLO ONE")}, "second", &tavlo::oems::Pitkex, "99999", true),
    });
    AttributeList list = drive("TAVLO ONE");
    rule.apply(list);
    EXPECT_EQ("first", list.getString(properties::ProductFamily()));
    EXPECT_EQ(tavlo::oems::Generic, list.getString(properties::OEM()));
    EXPECT_FALSE(list.has(properties::ConfigID()));
    EXPECT_FALSE(list.has(properties::LSI()));
    // selectRow on the list after apply still gives index 0, because apply leaves the model
    // untouched.
    EXPECT_EQ(0u, rule.selectRow(tavlo::readIdentityTexts(list)));
}

TEST(ProductRuleTest, NoMatchLeavesTheListExactlyAsItWas)
{
    const RuleEvaluator rule =
        ruleOf({rowOf({tavlo::modelEquals("TAVLO ONE")}, "one", &tavlo::oems::Generic, "1", true)});
    AttributeList list = drive("TAVLO TWO", "SERIAL", "FW");
    // The list already holds Tavlo false and an earlier OEM. A non-match must neither add nor
    // change any entry, including the Tavlo flag a match would set to true.
    sxv::core::setBoolAttribute(list, properties::Tavlo(), false);
    setText(list, properties::OEM(), "Earlier");
    const auto before = snapshot(list);
    rule.apply(list);
    EXPECT_EQ(before, snapshot(list));
}

TEST(ProductRuleTest, WritesInTheFixedOrderWithTheDefinitionsForm)
{
    const RuleEvaluator rule =
        ruleOf({rowOf({tavlo::modelEquals("TAVLO ONE")}, "one", &tavlo::oems::Pitkex, "12345", true)});
    AttributeList list;
    setText(list, properties::ModelNumber(), "TAVLO ONE");
    rule.apply(list);
    // The list keeps insertion order, so the order of the new keys is the order of the writes.
    std::vector<std::string> keys;
    for (const auto& entry : list) {
        keys.push_back(entry.first);
    }
    // New keys follow the existing ones in a fixed order: Tavlo, Product, ProductFamily, OEM,
    // ConfigID, LSI, ProductProtocol.
    EXPECT_EQ((std::vector<std::string>{"ModelNumber", "Tavlo", "Product", "ProductFamily", "OEM", "ConfigID", "LSI",
                                        "ProductProtocol"}),
              keys);
    // Strings are stored with a trailing NUL and booleans as the single byte 1. The marketing text
    // goes into ProductFamily.
    EXPECT_EQ((std::vector<std::string>{
                  "ModelNumber|ModelNumber|string|TAVLO ONE" + std::string(1, '\0'),
                  "Tavlo|Tavlo|boolean|" + std::string(1, '\1'),
                  "Product|Product|string|Zalgak" + std::string(1, '\0'),
                  "ProductFamily|ProductFamily|string|one" + std::string(1, '\0'),
                  "OEM|OEM|string|Pitkex" + std::string(1, '\0'),
                  "ConfigID|ConfigID|string|12345" + std::string(1, '\0'),
                  "LSI|LSI|boolean|" + std::string(1, '\1'),
                  "ProductProtocol|ProductProtocol|string|ATA" + std::string(1, '\0'),
              }),
              snapshot(list));
    EXPECT_EQ("Marketing String", list.find("ProductFamily")->second.getDisplayName());
}

TEST(ProductRuleTest, AttributesARowDoesNotWriteKeepTheirEarlierValues)
{
    // The bare row writes only Tavlo, Product, ProductFamily and ProductProtocol. The earlier OEM,
    // ConfigID and LSI stay, while Product is overwritten with Zalgak.
    const RuleEvaluator bare = ruleOf({rowOf({tavlo::modelEquals("TAVLO ONE")}, "bare")});
    AttributeList list = drive("TAVLO ONE");
    setText(list, properties::OEM(), "Earlier OEM");
    setText(list, properties::ConfigID(), "55555");
    sxv::core::setBoolAttribute(list, properties::LSI(), true);
    setText(list, properties::Product(), "Earlier product");
    bare.apply(list);
    EXPECT_EQ("Earlier OEM", list.getString(properties::OEM()));
    EXPECT_EQ("55555", list.getString(properties::ConfigID()));
    EXPECT_TRUE(list.getBool(properties::LSI()));
    EXPECT_EQ(tavlo::products::Zalgak, list.getString(properties::Product()));
    EXPECT_EQ("bare", list.getString(properties::ProductFamily()));
    EXPECT_TRUE(list.getBool(properties::Tavlo()));

    AttributeList fresh = drive("TAVLO ONE");
    bare.apply(fresh);
    EXPECT_FALSE(fresh.has(properties::OEM()));
    EXPECT_FALSE(fresh.has(properties::ConfigID()));
    EXPECT_FALSE(fresh.has(properties::LSI()));
}

TEST(ProductRuleTest, ApplyingTwiceEqualsApplyingOnce)
{
    // "ONE" is still found in the upper-cased "tavlo one". The second apply rewrites each
    // attribute with the same value in place, so the snapshot, order included, does not change.
    const RuleEvaluator rule = ruleOf({rowOf({tavlo::modelContains("ONE")}, "one", &tavlo::oems::Generic, "1", true)});
    AttributeList list = drive("tavlo one");
    rule.apply(list);
    const auto once = snapshot(list);
    rule.apply(list);
    EXPECT_EQ(once, snapshot(list));
}

} // namespace
