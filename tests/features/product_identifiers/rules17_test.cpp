/*
 * Tests the Rules17 group of product-identification rules in two halves. The first half treats the
 * group as data: each rule's name, product, protocol and row shapes are checked against a
 * hand-written table, and then the length and character form of its match strings. The second half
 * runs drives through the real rule pass, with Rules16 and Rules18a around the group, and checks
 * which product, OEM, marketing text and protocol end up written. Most inputs are read from the
 * catalogued tables through text() or rule(), so the tests follow the table contents instead of
 * holding copies.
 */
#include "features/product_identifiers/rules/Rules17.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "features/product_identifiers/rules/Rules16.h"
#include "features/product_identifiers/rules/Rules18a.h"
#include "tests/support/ProductRuleChecks.h"

namespace {

using namespace product_rule_checks;
namespace products = tavlo::products;
namespace oems = tavlo::oems;
namespace protocols = tavlo::protocols;

// Regular expression for exactly five digits. Only ManlukRefresh's expected rows carry it in the
// third slot; every other rule passes nullptr there.
const char* const FIVE_DIGITS = "[0-9]{5}";

// Joins the groups in the order 16, 17, 18a, so the pass check sees the rules that share the pass
// with group 17 as well as the group itself.
std::vector<CataloguedRule> catalogue()
{
    return joinedGroups({&tavlo::cataloguedRules16(), &tavlo::cataloguedRules17(), &tavlo::cataloguedRules18a()});
}

// Looks names up only in group 17; rules of other groups are fetched with ruleNamed directly.
const RuleEvaluator& rule(const std::string& name)
{
    return ruleNamed(tavlo::cataloguedRules17(), name);
}

const std::string& text(const std::string& name, std::size_t row, std::size_t test)
{
    // Uses .at, so a table that loses a row or a string fails the test with std::out_of_range
    // instead of reading past the end.
    return rule(name).table().rows.at(row).tests.at(test).text;
}

// One entry per rule, in the same order as the catalogued group, because checkGroupShapesInOrder
// compares entries position by position.
std::vector<RuleShape> expectedShapes()
{
    // Fills the OEM slot of rows such as Baskil's firmware row, which the overlap tests below show
    // writing no OEM.
    const std::string none;
    // Built apart from the list below because its fifty rows are appended in runs by add, then
    // placed at its position in the list.
    RuleShape manlukRefresh{"identifyManlukRefresh", &products::ManlukRefresh, &protocols::ATA, {}};
    // Appends n identical rows, each with the five-digit pattern and the true flag that no other
    // rule's rows have.
    auto add = [&](std::size_t n, const char* shape, const char* oem) {
        for (std::size_t i = 0; i < n; ++i) {
            manlukRefresh.rows.push_back({shape, oem, FIVE_DIGITS, true, 'A'});
        }
    };
    // Runs of 10 each give rows 0–9 Generic, 10–19 Pitkex and 20–29 Rerdon. Row 12, which the
    // ManlukRefresh overlap test uses, falls in the "2m" Pitkex run, and that test asserts it has
    // two strings.
    add(10, "1m", "Generic");
    add(10, "2m", "Pitkex");
    add(10, "1m", "Rerdon");
    // Ralgux is split 2 + 5 + 3 so that its ten rows, 30–39, keep their shapes in place: 30–31
    // "1m", 32–36 "2m", 37–39 "1m". Including Bulkal's 40–49, the total is 50 rows, five runs of
    // ten.
    add(2, "1m", "Ralgux");
    add(5, "2m", "Ralgux");
    add(3, "1m", "Ralgux");
    add(10, "2m", "Bulkal");
    return {
        {"identifyNarfuk", &products::Narfuk, &protocols::ATA, {{"2=", "Generic", nullptr, true, 'G'}}},
        {"identifyNinsuk_Plus",
         &products::Ninsuk_Plus,
         &protocols::SCSI,
         {{"19^,2=", "Generic", nullptr, false, 'G'}, {"1=", none, nullptr, false, 'G'}}},
        {"identifyGempil",
         &products::Gempil,
         &protocols::ATA,
         {{"7=", "Generic", nullptr, false, 'A'},
          {"6=", "Pitkex", nullptr, false, 'A'},
          {"3=", "Rerdon", nullptr, false, 'A'},
          {"3=", "Bulkal", nullptr, false, 'A'},
          {"6=", "Generic", nullptr, false, 'B'},
          {"3=", "Pitkex", nullptr, false, 'B'},
          {"3=", "Rerdon", nullptr, false, 'B'},
          {"3=", "Bulkal", nullptr, false, 'B'}}},
        {"identifyKalpik_DP",
         &products::Kalpik_DP,
         &protocols::NVME,
         {{"16=", "Generic", nullptr, false, 'A'}, {"10=", "Dolzuk", nullptr, false, 'A'}}},
        {"identifyKalpikRefresh_QLC",
         &products::KalpikRefresh_QLC,
         &protocols::NVME,
         {{"37=", "Generic", nullptr, false, 'G'}}},
        {"identifyBarpux",
         &products::Barpux,
         &protocols::ATA,
         {{"8=", "Solvon", nullptr, false, 'A'},
          {"4=", "Rerdon", nullptr, false, 'A'},
          {"6^", "Nelfor", nullptr, false, 'A'},
          {"25=", "Generic", nullptr, false, 'A'},
          {"13=", "Pitkex", nullptr, false, 'A'},
          {"28=", "Bulkal", nullptr, false, 'A'},
          {"8=", "Sittix", nullptr, false, 'A'}}},
        {"identifyNinsuk",
         &products::Ninsuk,
         &protocols::SCSI,
         {{"2=,27s", none, nullptr, false, 'G'}, {"5s,10=", "Sittix", nullptr, false, 'G'}}},
        {"identifyLumbak_MLC", &products::Lumbak_MLC, &protocols::SCSI, {{"5s", none, nullptr, false, 'G'}}},
        {"identifyMatnex_HD",
         &products::Matnex_HD,
         &protocols::ATA,
         {{"4=", "Generic", nullptr, false, 'A'},
          {"4=", "Pitkex", nullptr, false, 'A'},
          {"1=", "Rutzer", nullptr, false, 'A'},
          {"4=,2^", "Nelfor", nullptr, false, 'A'}}},
        {"identifyBaskil_2", &products::Baskil_2, &protocols::ATA, {{"2=", "Generic", nullptr, false, 'A'}}},
        {"identifyMatnex",
         &products::Matnex,
         &protocols::ATA,
         {{"5=", "Solvon", nullptr, false, 'A'},
          {"12=", "Rerdon", nullptr, false, 'A'},
          {"12^", "Nelfor", nullptr, false, 'A'},
          {"33=", "Generic", nullptr, false, 'A'},
          {"14=", "Pitkex", nullptr, false, 'A'},
          {"64=", "Bulkal", nullptr, false, 'A'},
          {"4=", "Sismur", nullptr, false, 'A'}}},
        {"identifyGamnek_Plus",
         &products::Gamnek_Plus,
         &protocols::SCSI,
         {{"56s", none, nullptr, false, 'G'}, {"3s", "Sittix", nullptr, false, 'G'}}},
        {"identifyBaskil",
         &products::Baskil,
         &protocols::ATA,
         {{"2^", "Generic", nullptr, false, 'A'},
          {"1f", none, nullptr, false, 'A'},
          {"2^", "Generic", nullptr, false, 'B'}}},
        {"identifyNosmik", &products::Nosmik, &protocols::ATA, {{"2=", "Generic", nullptr, false, 'G'}}},
        {"identifyBarpux3",
         &products::Barpux3,
         &protocols::ATA,
         {{"5=", "Generic", nullptr, false, 'A'}, {"2=", "Pitkex", nullptr, false, 'A'}}},
        manlukRefresh,
        {"identifyLumbak_SLC_Refresh",
         &products::Lumbak_SLC_Refresh,
         &protocols::SCSI,
         {{"3s", none, nullptr, false, 'G'}}},
        {"identifySunpix",
         &products::Sunpix,
         &protocols::NVME,
         {{"1f", none, nullptr, false, 'A'},
          {"8=", "Rerdon", nullptr, false, 'A'},
          {"10=", "Sulnan", nullptr, false, 'A'},
          {"1=", "Nelfor", nullptr, false, 'A'},
          {"3=", "Dolzuk", nullptr, false, 'A'},
          {"40=", "Generic", nullptr, false, 'A'},
          {"14=", "Pitkex", nullptr, false, 'A'},
          {"18=", "Bulkal", nullptr, false, 'A'},
          {"8=", "Sismur", nullptr, false, 'A'},
          {"10=", "Rutzer", nullptr, false, 'A'}}},
        {"identifyBaskil_SLC", &products::Baskil_SLC, &protocols::ATA, {{"2^", "Generic", nullptr, false, 'A'}}},
        {"identifyGamnek", &products::Gamnek, &protocols::SCSI, {{"8s", none, nullptr, false, 'G'}}},
    };
}

// ---- The group as data

TEST(Rules17Catalogue, EveryRuleHasItsFamilysShape)
{
    // A shape mismatch stops the test here, so the next line never indexes rows[0] of a rule that
    // has lost its rows.
    ASSERT_NO_FATAL_FAILURE(checkGroupShapesInOrder(tavlo::cataloguedRules17(), expectedShapes()));
    // Matnex and Matnex_HD must write the same marketing text from their first rows.
    EXPECT_EQ(rule("identifyMatnex").table().rows[0].marketing, rule("identifyMatnex_HD").table().rows[0].marketing);
}

TEST(Rules17Catalogue, SerialPrefixForms)
{
    // Collects a rule's SerialStartsWith strings from all its rows.
    auto prefixes = [](const char* name) { return stringsOf(rule(name), RuleTestKind::SerialStartsWith); };
    // Gamnek: one digit and eight different letters.
    const auto gamnek = prefixes("identifyGamnek");
    // Each Gamnek prefix is two characters, the same digit followed by a capital letter. The set
    // counts the distinct letters, which must come to eight.
    std::set<char> letters;
    for (const auto& p : gamnek) {
        ASSERT_EQ(2u, p.size());
        EXPECT_EQ(gamnek[0][0], p[0]);
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(p[0])));
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(p[1])));
        letters.insert(p[1]);
    }
    EXPECT_EQ(8u, letters.size());
    // Gamnek_Plus row 1: all 14 x 4 combinations, in runs of four sharing the second character.
    const auto& plusRows = rule("identifyGamnek_Plus").table().rows;
    std::set<char> second, third;
    // i - i % 4 gives the first index of i's run of four. For example, i = 6 gives 6 - 2 = 4, so
    // strings 4 to 7 must share their second character.
    for (std::size_t i = 0; i < plusRows[0].tests.size(); ++i) {
        const std::string& p = plusRows[0].tests[i].text;
        ASSERT_EQ(3u, p.size());
        EXPECT_EQ(plusRows[0].tests[0].text[0], p[0]);
        EXPECT_EQ(plusRows[0].tests[i - i % 4].text[1], p[1]);
        second.insert(p[1]);
        third.insert(p[2]);
    }
    EXPECT_EQ(14u, second.size());
    EXPECT_EQ(4u, third.size());
    // Two of the fourteen distinct second characters are digits; the rest are other characters.
    EXPECT_EQ(2, std::count_if(second.begin(), second.end(),
                               [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
    // Row 2's strings are four stars and then two characters, and all of them share the fifth
    // character.
    for (const auto& t : plusRows[1].tests) {
        EXPECT_EQ(6u, t.text.size());
        EXPECT_EQ("****", t.text.substr(0, 4));
        EXPECT_EQ(plusRows[1].tests[0].text[4], t.text[4]);
    }
    // Ninsuk: 24 digit-led prefixes with five stars, 2 letter-star-letter, 1 of three letters;
    // row 2 four stars, one letter and a digit.
    std::size_t digitLed = 0, starred = 0, threeLetters = 0;
    // The branch order matters: digit-led strings with stars from index 2 are counted first. Only
    // then is a star at index 1 with stars from index 3 counted as starred, and any other string
    // with stars from index 3 as three letters. The totals give 24 + 2 + 1 = 27 serial prefixes.
    const auto& ninsuk = rule("identifyNinsuk").table().rows;
    for (const auto& t : ninsuk[0].tests) {
        // Row 1 also holds non-serial tests, which this count skips.
        if (t.kind != RuleTestKind::SerialStartsWith) {
            continue;
        }
        ASSERT_EQ(7u, t.text.size());
        if (std::isdigit(static_cast<unsigned char>(t.text[0])) && t.text.substr(2) == "*****") {
            ++digitLed;
        } else if (t.text[1] == '*' && t.text.substr(3) == "****") {
            ++starred;
        } else if (t.text.substr(3) == "****") {
            ++threeLetters;
        }
    }
    EXPECT_EQ(24u, digitLed);
    EXPECT_EQ(2u, starred);
    EXPECT_EQ(1u, threeLetters);
    // Row 2's non-serial strings are all 16 characters long. Adding the bool counts those that
    // contain a dot, which must be exactly three.
    std::size_t dotted = 0;
    for (const auto& t : ninsuk[1].tests) {
        if (t.kind == RuleTestKind::SerialStartsWith) {
            EXPECT_EQ("****", t.text.substr(0, 4));
            EXPECT_EQ(6u, t.text.size());
        } else {
            EXPECT_EQ(16u, t.text.size());
            dotted += t.text.find('.') != std::string::npos;
        }
    }
    EXPECT_EQ(3u, dotted);
    // Both Lumbak rules use two-character serial prefixes that share their first character.
    for (const char* name : {"identifyLumbak_MLC", "identifyLumbak_SLC_Refresh"}) {
        const auto p = prefixes(name);
        for (const auto& s : p) {
            EXPECT_EQ(2u, s.size());
            EXPECT_EQ(p[0][0], s[0]);
        }
    }
}

TEST(Rules17Catalogue, ModelPrefixAndTextForms)
{
    // The model prefixes of these rules are all 14 characters long. Apart from Ninsuk_Plus, each
    // rule's prefixes also end in the same character.
    for (const char* name : {"identifyBarpux", "identifyMatnex", "identifyMatnex_HD", "identifyNinsuk_Plus"}) {
        const auto p = stringsOf(rule(name), RuleTestKind::ModelStartsWith);
        for (const auto& s : p) {
            EXPECT_EQ(14u, s.size()) << s;
            if (std::string(name) != "identifyNinsuk_Plus") {
                EXPECT_EQ(p[0].back(), s.back()) << name;
            }
        }
    }
    for (const char* name : {"identifyBaskil", "identifyBaskil_SLC"}) {
        for (const auto& s : stringsOf(rule(name), RuleTestKind::ModelStartsWith)) {
            EXPECT_EQ(19u, s.size());
            // rfind with position 0 returns 0 only when the string starts with "TAVLO ".
            EXPECT_EQ(0u, s.rfind("TAVLO ", 0));
        }
    }
    // Expected marketing-text length for chosen rows, with each row index zero-based.
    struct Length {
        const char* rule;
        std::size_t row, length;
    };
    for (const Length& l :
         {Length{"identifyBarpux", 0, 25}, Length{"identifyMatnex", 0, 25}, Length{"identifyBaskil", 0, 15},
          Length{"identifyBaskil", 2, 15}, Length{"identifyBaskil_SLC", 0, 15}, Length{"identifySunpix", 0, 25},
          Length{"identifyKalpik_DP", 0, 25}, Length{"identifyManlukRefresh", 0, 25}}) {
        EXPECT_EQ(l.length, rule(l.rule).table().rows[l.row].marketing.size()) << l.rule;
    }
    // Every row of these rules has marketing text between 20 and 25 characters long.
    for (const char* name : {"identifyGempil", "identifyBaskil_2", "identifyBarpux3"}) {
        for (const auto& row : rule(name).table().rows) {
            EXPECT_GE(row.marketing.size(), 20u);
            EXPECT_LE(row.marketing.size(), 25u);
        }
    }
    // Sunpix row 5's long strings: a model number, eleven blanks and nine digits.
    const auto& sunpix5 = rule("identifySunpix").table().rows[4].tests;
    // Tests 1 and 2 of row 5 (index 4): 20 characters, then 11 blanks at positions 20–30, then 9
    // more characters, which makes 20 + 11 + 9 = 40.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(40u, sunpix5[i].text.size());
        EXPECT_EQ(std::string(11, ' '), sunpix5[i].text.substr(20, 11));
    }
}

TEST(Rules17Catalogue, ManlukRefreshConfigIdsAndPattern)
{
    const auto& rows = rule("identifyManlukRefresh").table().rows;
    std::set<std::string> ids;
    // Rows k, k+10, k+20, k+30 and k+40 share a config ID, and the first ten IDs are all distinct,
    // so each run of ten repeats the same ten IDs.
    for (std::size_t k = 0; k < 10; ++k) {
        ids.insert(rows[k].configId);
        for (std::size_t g = 1; g < 5; ++g) {
            EXPECT_STREQ(rows[k].configId, rows[k + 10 * g].configId);
        }
    }
    EXPECT_EQ(10u, ids.size());
    std::set<std::string> patterns;
    // Every test in all fifty rows carries one and the same pattern, 23 characters long.
    for (const auto& row : rows) {
        for (const auto& t : row.tests) {
            patterns.insert(t.pattern);
        }
    }
    ASSERT_EQ(1u, patterns.size());
    EXPECT_EQ(23u, patterns.begin()->size());
}

// ---- The group in the real rule pass

TEST(Rules17Pass, EveryStringEndsThePassWithItsRow)
{
    // Passes the joined three-group catalogue with group 17, so the check runs against the rules
    // before and after the group as well.
    checkPassForGroup(tavlo::cataloguedRules17(), catalogue());
}

TEST(Rules17Overlaps, FirmwarePrefixesOverrideModelRows)
{
    // Baskil: the firmware row stands before row 3, and writes no OEM.
    const std::string baskilRow3 = text("identifyBaskil", 2, 0);
    // The firmware "bq12" is lowercase and still selects row 1. Without firmware, the same model
    // string gives row 3's marketing text instead, as the line after next checks.
    const Outcome b = outcomeOf(afterPass(baskilRow3 + " 240GB", "", "bq12"));
    EXPECT_EQ(products::Baskil, b.product);
    EXPECT_EQ(rule("identifyBaskil").table().rows[0].marketing, b.family);
    EXPECT_FALSE(b.hasOem);
    EXPECT_EQ(rule("identifyBaskil").table().rows[2].marketing, outcomeOf(afterPass(baskilRow3 + " 240GB")).family);
    // A firmware string "B" with no model or serial matches nothing, and no product is written.
    EXPECT_EQ("", outcomeOf(afterPass("", "", "B")).product);

    // A drive an earlier rule recognised keeps that rule's OEM and LSI under Baskil.
    const auto& dotpin = ruleNamed(tavlo::cataloguedRules16(), "identifyDotpin").table().rows[1];
    // The Dotpin string from Rules16 together with firmware "BQ01" turns the product into Baskil.
    // The Pitkex OEM and the LSI flag set by the earlier rule stay.
    const Outcome d = outcomeOf(afterPass(dotpin.tests[0].text, "", "BQ01"));
    EXPECT_EQ(products::Baskil, d.product);
    EXPECT_EQ(oems::Pitkex, d.oem);
    EXPECT_TRUE(d.lsi);

    // Sunpix: the firmware line wins over a Kalpik_DP model, whose Dolzuk OEM stays.
    const std::string kalpikDolzuk = text("identifyKalpik_DP", 1, 0);
    // The firmware is lowercase here as well. The product becomes Sunpix with NVMe, while the
    // Dolzuk OEM written by Kalpik_DP's row 2 remains.
    const Outcome s = outcomeOf(afterPass(kalpikDolzuk, "", "sp4x0100"));
    EXPECT_EQ(products::Sunpix, s.product);
    EXPECT_EQ(oems::Dolzuk, s.oem);
    EXPECT_EQ(protocols::NVME, s.protocol);
    const std::string sunpixRow2 = text("identifySunpix", 1, 0);
    // With firmware "SP4X" the firmware row applies and writes no OEM. "SP4" and "XSP4X" do not
    // select it, so model row 2 writes Rerdon.
    EXPECT_FALSE(outcomeOf(afterPass(sunpixRow2, "", "SP4X")).hasOem);
    EXPECT_EQ(oems::Rerdon, outcomeOf(afterPass(sunpixRow2, "", "SP4")).oem);
    EXPECT_EQ(oems::Rerdon, outcomeOf(afterPass(sunpixRow2, "", "XSP4X")).oem);
}

TEST(Rules17Overlaps, SerialPrefixRulesOverwriteEarlierProducts)
{
    // Ninsuk row 2 by model, Lumbak_MLC by serial: Lumbak_MLC runs later, Ninsuk's OEM stays.
    const std::string ninsukRow2 = text("identifyNinsuk", 1, 5);
    // Serial "lb0042" is lowercase and still selects Lumbak_MLC, which runs after Ninsuk and so
    // sets the product last.
    const Outcome l = outcomeOf(afterPass(ninsukRow2, "lb0042"));
    EXPECT_EQ(products::Lumbak_MLC, l.product);
    EXPECT_EQ(oems::Sittix, l.oem);
    EXPECT_EQ(protocols::SCSI, l.protocol);

    // A row-1 model with a row-2 serial takes row 1: no OEM.
    EXPECT_FALSE(outcomeOf(afterPass(text("identifyNinsuk", 0, 0), "****H1XYZ")).hasOem);

    // Gamnek over an LSI drive with Config ID: product, text and protocol change, the rest stays.
    const auto& zumger = ruleNamed(tavlo::cataloguedRules16(), "identifyZumger").table().rows[2];
    // Serial "5G123456" makes the product Gamnek with the generic marketing text and SCSI. The
    // Bulkal OEM, config ID and LSI flag from Zumger's row 3 are kept.
    const Outcome g = outcomeOf(afterPass(zumger.tests[0].text, "5G123456"));
    EXPECT_EQ(products::Gamnek, g.product);
    EXPECT_EQ(tavlo::GENERIC_MARKETING_TEXT, g.family);
    EXPECT_EQ(protocols::SCSI, g.protocol);
    EXPECT_EQ(oems::Bulkal, g.oem);
    EXPECT_EQ(zumger.configId, g.configId);
    EXPECT_TRUE(g.lsi);
    // Gamnek_Plus row 2 replaces the OEM.
    EXPECT_EQ(oems::Sittix, outcomeOf(afterPass(zumger.tests[0].text, "****GA77")).oem);

    struct Case {
        const char* serial;
        const std::string* product;
    };
    const std::string none;
    // Serial-only drives. "6A" matches nothing but "6AB" gives Gamnek_Plus. "5a" gives Gamnek,
    // while " 5A" with a leading blank gives nothing. "1a*****9" gives Ninsuk but "1A*X***" gives
    // nothing, and "NSK****" gives Ninsuk.
    for (const Case& c :
         {Case{"6A", &none}, Case{"6AB", &products::Gamnek_Plus}, Case{"****G", &none}, Case{"****G2", &none},
          Case{"***XG1", &none}, Case{" 5A", &none}, Case{"5a", &products::Gamnek}, Case{"1a*****9", &products::Ninsuk},
          Case{"1A*X***", &none}, Case{"NSK****", &products::Ninsuk}}) {
        EXPECT_EQ(*c.product, outcomeOf(afterPass("", c.serial)).product) << c.serial;
    }
}

TEST(Rules17Overlaps, ModelPrefixesHoldOnlyAtTheStart)
{
    // Barpux row 3 prefix, a Nelfor row. It matches with or without a suffix, but not when "TAVLO
    // " comes first, and not when it is cut to 13 characters.
    const std::string barpuxPrefix = text("identifyBarpux", 2, 0);
    EXPECT_EQ(oems::Nelfor, outcomeOf(afterPass(barpuxPrefix + "  ANY SUFFIX")).oem);
    EXPECT_EQ(oems::Nelfor, outcomeOf(afterPass(barpuxPrefix)).oem);
    EXPECT_EQ("", outcomeOf(afterPass("TAVLO " + barpuxPrefix)).product);
    EXPECT_EQ("", outcomeOf(afterPass(barpuxPrefix.substr(0, 13))).product);

    // Matnex_HD row 4: the maker's word and a prefix is a model string; anything more is not.
    const auto& hd = rule("identifyMatnex_HD").table().rows[3].tests;
    // hd[0] alone gives Nelfor, but one more character matches nothing. hd[2] is 39 characters
    // long, and its first 14 followed by other text still give Nelfor.
    EXPECT_EQ(oems::Nelfor, outcomeOf(afterPass(hd[0].text)).oem);
    EXPECT_EQ("", outcomeOf(afterPass(hd[0].text + "X")).product);
    EXPECT_EQ(39u, hd[2].text.size());
    EXPECT_EQ(oems::Nelfor, outcomeOf(afterPass(hd[2].text.substr(0, 14) + " SOMETHING ELSE")).oem);

    // Ninsuk_Plus: the row-2 string begins with a row-1 string; equality keeps them apart.
    const std::string shortForm = text("identifyNinsuk_Plus", 0, 19);
    const std::string row2 = text("identifyNinsuk_Plus", 1, 0);
    ASSERT_EQ(0u, row2.rfind(shortForm, 0));
    AttributeList withOem = drive(row2);
    setText(withOem, properties::OEM(), "Earlier");
    runPass(withOem);
    EXPECT_EQ("Earlier", withOem.getString(properties::OEM()));
    EXPECT_EQ(oems::Generic, outcomeOf(afterPass(shortForm)).oem);
    EXPECT_EQ("", outcomeOf(afterPass(shortForm + " ")).product);

    // Baskil: a stored model number with more after it, in any case.
    const std::string baskil = text("identifyBaskil_SLC", 0, 0);
    // A lowercased model number followed by blanks still selects Baskil_SLC.
    EXPECT_EQ(products::Baskil_SLC, outcomeOf(afterPass(lowerCase(baskil) + "   ")).product);
}

TEST(Rules17Overlaps, LetteredEditions)
{
    // Gempil: row 3's string less its letter is a row-1 string.
    const std::string rerdon = text("identifyGempil", 2, 0);
    // Dropping the final letter from Gempil row 3's string gives a row-1 string and the Generic
    // OEM. The full string gives Rerdon.
    EXPECT_EQ(oems::Generic, outcomeOf(afterPass(rerdon.substr(0, rerdon.size() - 1))).oem);
    EXPECT_EQ(oems::Rerdon, outcomeOf(afterPass(rerdon)).oem);
    // Kalpik_DP: the Dolzuk letter; another letter matches nothing.
    const std::string dolzuk = text("identifyKalpik_DP", 1, 0);
    const std::string base = dolzuk.substr(0, dolzuk.size() - 1);
    EXPECT_EQ(oems::Generic, outcomeOf(afterPass(base)).oem);
    // Only Dolzuk's letter is accepted; the base string with "Q" appended matches no rule.
    EXPECT_EQ("", outcomeOf(afterPass(base + "Q")).product);
    std::size_t withoutLetter = 0;
    const auto& kdp = rule("identifyKalpik_DP").table().rows;
    // Counts row-1 strings from index 4 on that have no twin in row 2 with Dolzuk's letter
    // appended. Row 1 has 16 strings, so 12 are checked here; with row 2's 10 strings, exactly two
    // stay unlettered.
    for (std::size_t i = 4; i < kdp[0].tests.size(); ++i) {
        bool lettered = false;
        for (const auto& t : kdp[1].tests) {
            lettered = lettered || t.text == kdp[0].tests[i].text + dolzuk.back();
        }
        withoutLetter += !lettered;
    }
    EXPECT_EQ(2u, withoutLetter);
}

TEST(Rules17Overlaps, ManlukRefreshNeedsItsSerialForm)
{
    const auto& rows = rule("identifyManlukRefresh").table().rows;
    const auto& twoStrings = rows[12];
    ASSERT_EQ(2u, twoStrings.tests.size());
    for (const auto& t : twoStrings.tests) {
        // The 14-character lowercase serial is accepted. Row 12 is then written in full over the
        // OEM and config ID set beforehand.
        AttributeList list = drive(t.text, "phkx1234567890");
        setText(list, properties::OEM(), "Earlier");
        setText(list, properties::ConfigID(), "00000");
        runPass(list);
        expectRowWritten(list, ruleNamed(tavlo::cataloguedRules17(), "identifyManlukRefresh"), 12);
    }
    // No serial, a different fourth letter, a 13-character serial or a 19-character serial each
    // leave every attribute exactly as it was before the pass.
    for (const char* serial : {"", "PHKA1234567890", "PHKX123456789", "PHKX123456789012345"}) {
        AttributeList list = drive(twoStrings.tests[0].text, serial);
        const auto before = snapshot(list);
        runPass(list);
        EXPECT_EQ(before, snapshot(list)) << serial;
    }
}

} // namespace
