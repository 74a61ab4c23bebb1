/*
 * Tests the Rules19 group with the same shape, position, string and pass checks as the other
 * groups. Most of the tests pin how model strings relate within a family, such as OEM strings that
 * extend retail ones, shared or alternating Config IDs, and fixed runs of blanks. Rutkon is left
 * out of the uniqueness and pass checks because rows 30 and 35 hold the same string. Separate
 * tests show that the first of those rows wins. One test reads the Rules20 group to compare
 * Pamgal's marketing strings.
 */
#include "features/product_identifiers/rules/Rules19.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProductRuleChecks.h"
#include "tests/support/ProductRuleRelations.h"

namespace {

using namespace product_rule_checks;
using namespace product_rule_relations;

const std::vector<CataloguedRule>& group()
{
    return tavlo::cataloguedRules19();
}

const RuleEvaluator& rule(const std::string& name)
{
    return ruleNamed(group(), name);
}

// The group without Rutkon, whose Zesver edition lists one model number in two rows.
std::vector<CataloguedRule> groupWithoutRutkon()
{
    // Returns the group as a new vector without the Rutkon entry; the group itself is left as it
    // is.
    return groupWithout(group(), "identifyRutkon");
}

const char* const FIVE_DIGITS = "[0-9]{5}";

// ---- Shape of each rule

TEST(Rules19, EachRuleHasTheRowsOfItsFamily)
{
    std::vector<RowShape> vonkerDc;
    for (int r = 1; r <= 9; ++r) {
        // Rows 4 and 9 have a four-digit Config ID suffix; the other seven have three digits.
        vonkerDc.push_back(row("1=", "Generic", 'A',
                               r == 4 || r == 9 ? "[a-z][0-9][A-Z]{2}_[0-9]{4}" : "[a-z][0-9][A-Z]{2}_[0-9]{3}"));
    }
    const char* nb = "[A-Z][0-9][A-Z]{2}_[0-9]{3}";
    // 15 rows: 4 Generic, 1 Pitkex, 4 Rerdon, 6 Bulkal, joined with the helpers' operator+.
    const std::vector<RowShape> nisgaxBinary =
        repeated(4, row("1=", "Generic", 'A', nb)) + repeated(1, row("1=", "Pitkex", 'A', nb)) +
        repeated(4, row("1=", "Rerdon", 'A', nb)) + repeated(6, row("1=", "Bulkal", 'A', nb));
    // 131 rows: Generic 1-27, Zesver 28-55, Pitkex 56-79, Rerdon 80-105, Bulkal 106-131; the
    // Rutkon run tests below use these bounds.
    const std::vector<RowShape> rutkon = repeated(27, row("1=", "Generic", 'A', FIVE_DIGITS, true)) +
                                         repeated(28, row("1=", "Zesver", 'A', FIVE_DIGITS, true)) +
                                         repeated(24, row("1=", "Pitkex", 'A', FIVE_DIGITS, true)) +
                                         repeated(26, row("1=", "Rerdon", 'A', FIVE_DIGITS, true)) +
                                         repeated(26, row("1=", "Bulkal", 'A', FIVE_DIGITS, true));
    std::vector<RowShape> vonker = {row("23=", "Generic", 'G')};
    for (int r = 2; r <= 41; ++r) {
        // Rows 2-7 are Generic, 8-23 Pitkex, 24-31 Rerdon and 32-41 Bulkal.
        const char* oem = r <= 7 ? "Generic" : r <= 23 ? "Pitkex" : r <= 31 ? "Rerdon" : "Bulkal";
        const bool four = r == 2 || r == 5 || r == 36 || r == 40 || r == 41;
        vonker.push_back(row("1=", oem, 'B',
                             r == 32 ? nullptr
                             : four  ? "[A-Z][0-9][A-Z]{2}_[0-9]{4}"
                                     : "[A-Z][0-9][A-Z]{2}_[0-9]{3}"));
    }
    std::vector<RowShape> zarbik;
    for (int r = 1; r <= 28; ++r) {
        // Rows 1-5 are Generic, 6-12 Pitkex, 13-16 Rerdon, 17-26 Bulkal and 27-28 Betpir. Betpir
        // IDs are four capitals with no digit.
        const char* oem = r <= 5 ? "Generic" : r <= 12 ? "Pitkex" : r <= 16 ? "Rerdon" : r <= 26 ? "Bulkal" : "Betpir";
        const bool four = r == 3 || r == 16 || r == 21 || r == 23;
        const char* form = r >= 27 ? "[A-Z]{4}_[0-9]{3}"
                           : four  ? "[A-Z][0-9][A-Z]{2}_[0-9]{4}"
                                   : "[A-Z][0-9][A-Z]{2}_[0-9]{3}";
        zarbik.push_back(row("1=", oem, 'A', form));
    }
    const std::vector<RuleShape> shapes = {
        {"identifyManlukRefresh2535", &tavlo::products::ManlukRefresh2535, &tavlo::protocols::ATA,
         repeated(2, row("1=", "Generic", 'A', FIVE_DIGITS, true)) +
             repeated(2, row("1=", "Pitkex", 'A', FIVE_DIGITS, true)) +
             repeated(2, row("1=", "Rerdon", 'A', FIVE_DIGITS, true)) +
             repeated(2, row("1=", "Bulkal", 'A', FIVE_DIGITS, true))},
        {"identifyVonker_DC", &tavlo::products::Vonker_DC, &tavlo::protocols::ATA, vonkerDc},
        {"identifyNisgaxBinary", &tavlo::products::NisgaxBinary, &tavlo::protocols::ATA, nisgaxBinary},
        {"identifyTimsun",
         &tavlo::products::Timsun,
         &tavlo::protocols::ATA,
         {row("9=", "Generic", 'A'), row("2=", "Pitkex", 'A'), row("2=", "Rerdon", 'A'), row("4=", "Bulkal", 'A'),
          row("6=", "Generic", 'B'), row("2=", "Pitkex", 'B'), row("3=", "Generic", 'C'), row("2=", "Pitkex", 'C'),
          row("3=", "Rerdon", 'C')}},
        {"identifyRutkon", &tavlo::products::Rutkon, &tavlo::protocols::ATA, rutkon},
        {"identifyTimsun_Refresh",
         &tavlo::products::Timsun_Refresh,
         &tavlo::protocols::ATA,
         {row("9=", "Rerdon", 'A'), row("3=", "Nelfor", 'A'), row("21=", "Generic", 'A'), row("19=", "Pitkex", 'A'),
          row("12=", "Bulkal", 'A'), row("1=", "Sittix", 'A'), row("3=", "Zesver", 'A')}},
        {"identifyVillal",
         &tavlo::products::Villal,
         &tavlo::protocols::ATA,
         {row("14=", "Generic", 'A', nullptr, true), row("14=", "Pitkex", 'A', nullptr, true),
          row("14=", "Rerdon", 'A', nullptr, true)}},
        {"identifyVonker", &tavlo::products::Vonker, &tavlo::protocols::ATA, vonker},
        {"identifyPamgal",
         &tavlo::products::Pamgal,
         &tavlo::protocols::ATA,
         {row("14=", "Generic", 'A'), row("5=", "", 'B'), row("42=", "Rerdon", 'B'), row("9=", "Sulnan", 'B'),
          row("47=", "Generic", 'B'), row("10=", "Pitkex", 'B'), row("9=", "Bulkal", 'B'), row("7=", "Bonfok", 'B'),
          row("7=", "Sismur", 'B'), row("8=", "Generic", 'C')}},
        {"identifyKuttox_10",
         &tavlo::products::Kuttox_10,
         &tavlo::protocols::ATA,
         {row("5=", "Generic", 'A'), row("9=", "Pitkex", 'A'), row("30=", "Rerdon", 'A'), row("14=", "Bulkal", 'A'),
          row("4=", "Sismur", 'A')}},
        {"identifyKulnur",
         &tavlo::products::Kulnur,
         &tavlo::protocols::NVME,
         {row("10=", "Rerdon", 'A'), row("10=", "Sulnan", 'A'), row("4=", "Nelfor", 'A'), row("12=", "Generic", 'A'),
          row("17=", "Pitkex", 'A'), row("15=", "Bulkal", 'A'), row("11=", "Rutzer", 'A'), row("8=", "Sittix", 'A')}},
        {"identifyManlukRefreshBinary535", &tavlo::products::ManlukRefreshBinary535, &tavlo::protocols::ATA,
         repeated(5, row("2=", "Generic", 'A', FIVE_DIGITS, true))},
        {"identifyKalpikRefresh",
         &tavlo::products::KalpikRefresh,
         &tavlo::protocols::NVME,
         {row("96=", "Generic", 'A'), row("1=", "Zitken", 'A'), row("4=", "Bulkal", 'A'), row("2=", "Dolzuk", 'A')}},
        {"identifyZarbik", &tavlo::products::Zarbik, &tavlo::protocols::NVME, zarbik},
        {"identifyManlukRefresh2",
         &tavlo::products::ManlukRefresh2,
         &tavlo::protocols::ATA,
         {row("1=", "Generic", 'A', FIVE_DIGITS, true), row("1=", "Generic", 'A', FIVE_DIGITS, true),
          row("2=", "Pitkex", 'A', FIVE_DIGITS, true), row("2=", "Pitkex", 'A', FIVE_DIGITS, true),
          row("1=", "Rerdon", 'A', FIVE_DIGITS, true), row("1=", "Rerdon", 'A', FIVE_DIGITS, true),
          row("2=", "Bulkal", 'A', FIVE_DIGITS, true), row("2=", "Bulkal", 'A', FIVE_DIGITS, true)}},
    };
    checkGroupShapes(group(), shapes);
}

TEST(Rules19, EachRuleRunsAtItsPositionOfThePass)
{
    // Positions run from 42 to 58; 44 and 48 are taken by no rule of this group.
    expectPassPositions(group(), {{42, &tavlo::identifyManlukRefresh2535},
                                  {43, &tavlo::identifyVonker_DC},
                                  {45, &tavlo::identifyNisgaxBinary},
                                  {46, &tavlo::identifyTimsun},
                                  {47, &tavlo::identifyRutkon},
                                  {49, &tavlo::identifyTimsun_Refresh},
                                  {50, &tavlo::identifyVillal},
                                  {51, &tavlo::identifyVonker},
                                  {52, &tavlo::identifyPamgal},
                                  {53, &tavlo::identifyKuttox_10},
                                  {54, &tavlo::identifyKulnur},
                                  {55, &tavlo::identifyManlukRefreshBinary535},
                                  {56, &tavlo::identifyKalpikRefresh},
                                  {57, &tavlo::identifyZarbik},
                                  {58, &tavlo::identifyManlukRefresh2}});
}

TEST(Rules19, StringsAreUpperCaseAndStandOncePerRule)
{
    // Rutkon's repeated string would fail the uniqueness check; the edge check still covers the
    // whole group.
    checkStringsAndPatterns(groupWithoutRutkon());
    checkModelStringEdges(group());
}

TEST(Rules19, SharedMarketingStringsAndConfigIds)
{
    const auto& r2535 = rule("identifyManlukRefresh2535");
    const auto& binary535 = rule("identifyManlukRefreshBinary535");
    const auto& refresh2 = rule("identifyManlukRefresh2");
    // The 2535 and Binary535 rules share a marketing string, which ManlukRefresh2 does not.
    EXPECT_EQ(binary535.table().rows[0].marketing, r2535.table().rows[0].marketing);
    EXPECT_NE(refresh2.table().rows[0].marketing, r2535.table().rows[0].marketing);
    // Both rules write the same two Config IDs, odd rows the one, even rows the other.
    const std::string odd = r2535.table().rows[0].configId;
    const std::string even = r2535.table().rows[1].configId;
    EXPECT_NE(odd, even);
    for (const auto* r : {&r2535, &refresh2}) {
        for (std::size_t i = 0; i < 8; ++i) {
            // i is zero-based, so rows 1, 3, 5 and 7 carry the first row's ID and rows 2, 4, 6 and
            // 8 the second row's.
            EXPECT_EQ(i % 2 == 0 ? odd : even, r->table().rows[i].configId) << "row " << i + 1;
        }
    }
    // Pamgal shares its second and third series names with Pamgal M2.
    const auto& pamgal = rule("identifyPamgal");
    const auto& pamgalM2 = ruleNamed(tavlo::cataloguedRules20(), "identifyPamgal_M2");
    // Pamgal rows 2 and 10 reuse the marketing strings of Pamgal_M2 rows 1 and 5 from the Rules20
    // group.
    EXPECT_EQ(pamgalM2.table().rows[0].marketing, pamgal.table().rows[1].marketing);
    EXPECT_EQ(pamgalM2.table().rows[4].marketing, pamgal.table().rows[9].marketing);
    // Vonker's retail row writes the generic text that other families write as well.
    EXPECT_EQ(tavlo::GENERIC_MARKETING_TEXT, rule("identifyVonker").table().rows[0].marketing);
}

TEST(Rules19, ConfigIdsAreDistinctWhereEachModelHasItsOwn)
{
    for (const char* name : {"identifyVonker_DC", "identifyNisgaxBinary", "identifyVonker", "identifyZarbik",
                             "identifyManlukRefreshBinary535"}) {
        std::set<std::string> seen;
        for (const auto& r : rule(name).table().rows) {
            // Rows without a Config ID (null) are skipped, so only present IDs must be distinct.
            if (r.configId != nullptr) {
                EXPECT_TRUE(seen.insert(r.configId).second) << name << " " << r.configId;
            }
        }
    }
    // Vonker: the digit in second place names the OEM.
    std::map<std::string, std::set<char>> digits;
    for (const auto& r : rule("identifyVonker").table().rows) {
        if (r.configId != nullptr) {
            // Groups the second character of each Vonker Config ID by OEM.
            digits[*r.oem].insert(r.configId[1]);
        }
    }
    std::set<char> all;
    for (const auto& d : digits) {
        EXPECT_EQ(1u, d.second.size()) << d.first;
        all.insert(d.second.begin(), d.second.end());
    }
    // Each OEM uses one digit, and the union being as large as the map shows no two OEMs share a
    // digit.
    EXPECT_EQ(digits.size(), all.size());
}

// ---- How the model strings of a family relate

TEST(Rules19, RutkonOemRowsCarryTheConfigIdOfTheirRetailModel)
{
    const auto& rutkon = rule("identifyRutkon");
    const auto& rows = rutkon.table().rows;
    std::map<std::string, std::string> retail;
    // The 27 Generic rows are "TAVLO " plus 13 characters, 19 in all, mapped to their Config IDs.
    // The count check shows the strings are distinct.
    for (std::size_t r = 0; r < 27; ++r) {
        const std::string& s = rows[r].tests[0].text;
        EXPECT_TRUE(boost::regex_match(s, boost::regex("TAVLO [A-Z0-9.]{13}"))) << s;
        retail[s] = rows[r].configId;
    }
    EXPECT_EQ(27u, retail.size());
    const struct {
        std::size_t first, last;
        const char* tail;
    } runs[] = {{28, 55, "[A-Z]"},
                {56, 79, "[A-Z]"},
                {80, 105, "[A-Z]"},
                {106, 131, " [A-Z0-9.]+( [A-Z0-9.]+)? [0-9]{2,3}[A-Z]{2}"}};
    std::set<char> runLetters;
    for (const auto& run : runs) {
        std::set<std::string> ids;
        std::vector<std::string> sequence;
        std::set<char> letters;
        for (std::size_t r = run.first; r <= run.last; ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            const std::string& s = rows[r - 1].tests[0].text;
            const std::string id = rows[r - 1].configId;
            // Row 35 is the one row allowed to repeat an ID within its run.
            EXPECT_TRUE(ids.insert(id).second || r == 35) << "Config ID twice in a run";
            sequence.push_back(id);
            // Each OEM string's first 19 characters must be a retail string.
            const auto base = retail.find(s.substr(0, 19));
            ASSERT_NE(retail.end(), base) << s;
            EXPECT_TRUE(boost::regex_match(s.substr(19), boost::regex(run.tail))) << s;
            if (run.first < 106) {
                letters.insert(s.back());
            } else {
                EXPECT_GE(s.size(), 30u);
                EXPECT_LE(s.size(), 34u);
            }
            // Row 30's Config ID appears in no other row; every other run row must carry its
            // retail base's ID.
            if (r == 30) {
                for (const auto& other : rows) {
                    if (&other != &rows[29]) {
                        EXPECT_STRNE(id.c_str(), other.configId);
                    }
                }
            } else {
                EXPECT_EQ(base->second, id);
            }
        }
        // The IDs of a run are in neither ascending nor descending order.
        EXPECT_FALSE(std::is_sorted(sequence.begin(), sequence.end()));
        EXPECT_FALSE(std::is_sorted(sequence.rbegin(), sequence.rend()));
        if (run.first < 106) {
            EXPECT_EQ(1u, letters.size());
            runLetters.insert(letters.begin(), letters.end());
        }
    }
    // Each of the three lettered runs uses its own single letter.
    EXPECT_EQ(3u, runLetters.size());
    // Rows 30 and 35 (indices 29 and 34) list the same model string.
    EXPECT_EQ(rows[29].tests[0].text, rows[34].tests[0].text);
}

TEST(Rules19, RutkonListsOneZesverModelTwiceAndTheFirstRowApplies)
{
    const auto& rutkon = rule("identifyRutkon");
    const auto& rows = rutkon.table().rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t selected = rutkon.selectRow(tavlo::readIdentityTexts(drive(rows[r].tests[0].text)));
        // selectRow returns a zero-based row index: every string selects its own row except index
        // 34, which selects 29, the first row holding that string.
        EXPECT_EQ(r == 34 ? 29u : r, selected) << "row " << r + 1;
    }
    AttributeList list = afterPass(rows[34].tests[0].text);
    expectRowWritten(list, rutkon, 29);
    // The pass writes row 30's values, so row 35's own Config ID never appears.
    EXPECT_NE(std::string(rows[34].configId), list.getString(properties::ConfigID()));
}

TEST(Rules19, OemRowsExtendRetailModelsAsTheFamilyDefines)
{
    // NisgaxBinary: which retail row begins each OEM row.
    const auto& binary = rule("identifyNisgaxBinary");
    // rowsBegunBy(rule, r) gives the rows with a string that begins with a string of row r. For
    // example, retail row 1 begins OEM rows 7, 12 and 15.
    const std::map<std::size_t, std::set<std::size_t>> begins = {
        {1, {7, 12, 15}}, {2, {5, 9, 10, 11}}, {3, {8, 13}}, {4, {6, 14}}};
    for (const auto& b : begins) {
        EXPECT_EQ(b.second, rowsBegunBy(binary, b.first)) << "row " << b.first;
        EXPECT_EQ(19u, rowStrings(binary, b.first)[0].size());
    }
    for (std::size_t r = 5; r <= 15; ++r) {
        const std::size_t len = rowStrings(binary, r)[0].size();
        // Rows 5-9 have 20 characters, rows 10 and 15 have 34, and rows 11-14 have 30.
        EXPECT_EQ(r <= 9 ? 20u : (r == 10 || r == 15) ? 34u : 30u, len) << "row " << r;
    }

    // Zarbik: retail rows begin OEM rows, and some OEM rows begin longer ones.
    const auto& zarbik = rule("identifyZarbik");
    const std::map<std::size_t, std::set<std::size_t>> zarbikBegins = {
        {1, {8, 10, 13}}, {2, {11, 12, 15}}, {3, {16}}, {4, {7, 9, 14}}, {5, {6}}, {7, {9}}, {8, {10}}, {12, {11}}};
    for (std::size_t r = 1; r <= 28; ++r) {
        const auto found = zarbikBegins.find(r);
        EXPECT_EQ(found == zarbikBegins.end() ? std::set<std::size_t>() : found->second, rowsBegunBy(zarbik, r))
            << "row " << r;
        const std::string s = rowStrings(zarbik, r)[0];
        // Rows 1-5 and 27-28 add 13 characters after "TAVLO ", rows 6-8 and 12-16 add 14, and rows
        // 9-11 add 14 plus a three-letter word. Rows 17-26 are four or five words of 30 to 35
        // characters.
        const char* form = (r <= 5 || r >= 27)              ? "TAVLO [A-Z0-9]{13}"
                           : r <= 8 || (r >= 12 && r <= 16) ? "TAVLO [A-Z0-9]{14}"
                           : r <= 11                        ? "TAVLO [A-Z0-9]{14} [A-Z]{3}"
                                                            : "[A-Z0-9]+( [A-Z0-9]+){3,4}";
        EXPECT_TRUE(boost::regex_match(s, boost::regex(form))) << "row " << r << ": " << s;
        if (r >= 17 && r <= 26) {
            EXPECT_GE(s.size(), 30u);
            EXPECT_LE(s.size(), 35u);
        }
    }

    // ManlukRefresh2: OEM rows extend the base string of their Config ID.
    const auto& refresh2 = rule("identifyManlukRefresh2");
    // Rows 1 and 2 carry the two alternating Config IDs and begin the OEM rows with the same ID.
    EXPECT_EQ((std::set<std::size_t>{3, 5, 7}), rowsBegunBy(refresh2, 1));
    EXPECT_EQ((std::set<std::size_t>{4, 6, 8}), rowsBegunBy(refresh2, 2));

    // ManlukRefreshBinary535: the two strings of a row differ in one character.
    for (const auto& r : rule("identifyManlukRefreshBinary535").table().rows) {
        const std::string& a = r.tests[0].text;
        const std::string& b = r.tests[1].text;
        ASSERT_EQ(a.size(), b.size());
        // Sums a 1 for each position where the characters differ: "AB1" against "AB2" gives 1. The
        // two strings must differ in exactly one place.
        EXPECT_EQ(1, std::inner_product(a.begin(), a.end(), b.begin(), 0, std::plus<int>(),
                                        [](char x, char y) { return x != y ? 1 : 0; }));
    }
}

TEST(Rules19, TimsunModelsAreOneBlankCodesThatNeverBeginAnother)
{
    const auto& timsun = rule("identifyTimsun");
    std::map<std::size_t, std::size_t> longer;
    for (std::size_t r = 1; r <= 9; ++r) {
        // No Timsun row's strings begin another row's.
        EXPECT_TRUE(rowsBegunBy(timsun, r).empty()) << "row " << r;
        for (const auto& s : rowStrings(timsun, r)) {
            EXPECT_TRUE(boost::regex_match(s, boost::regex("[A-Z0-9]+ [A-Z0-9]+"))) << s;
            if (s.size() == 21) {
                ++longer[r];
            } else {
                EXPECT_EQ(20u, s.size()) << s;
            }
        }
    }
    // Each string is 20 characters, except one 21-character string in each of rows 5 and 6.
    EXPECT_EQ((std::map<std::size_t, std::size_t>{{5, 1}, {6, 1}}), longer);
    // The Vonker_DC models: nineteen characters, one blank.
    EXPECT_EQ(9u, countMatching(rowsStrings(rule("identifyVonker_DC"), rowRange(1, 9)), "[A-Z0-9]+ [A-Z0-9]+"));
    EXPECT_EQ(9u, countMatching(rowsStrings(rule("identifyVonker_DC"), rowRange(1, 9)), ".{19}"));
}

TEST(Rules19, VonkerStringsBeginOnlyWhereTheFamilyHasLongerModels)
{
    const auto& vonker = rule("identifyVonker");
    std::set<std::size_t> beginning;
    for (std::size_t r = 2; r <= 41; ++r) {
        if (!rowsBegunBy(vonker, r).empty()) {
            beginning.insert(r);
        }
    }
    // Among rows 2-41, only these rows begin other rows.
    EXPECT_EQ((std::set<std::size_t>{2, 3, 4, 5, 6, 7, 8, 13, 16, 17, 18, 20, 21, 22}), beginning);
    EXPECT_EQ((std::set<std::size_t>{9}), rowsBegunBy(vonker, 8));
    // Row 8 begins only row 9, whose string adds a blank and one word.
    EXPECT_EQ(1u, countExtending(rowStrings(vonker, 9), rowStrings(vonker, 8), " [A-Z0-9]+"));
    const auto row1 = rowStrings(vonker, 1);
    EXPECT_EQ(1u, countExtending(row1, row1, ".+"));
    // Row 1: one string extends another row-1 string, and five contain a hyphen.
    EXPECT_EQ(5u, countMatching(row1, "[A-Z0-9_-]*-[A-Z0-9_-]*"));
    std::size_t withBlanks = 0;
    for (const auto& entry : vonker.table().rows) {
        for (const auto& test : entry.tests) {
            EXPECT_GE(test.text.size(), 18u);
            EXPECT_LE(test.text.size(), 31u);
            withBlanks += boost::regex_match(test.text, boost::regex("[A-Z0-9_-]+( [A-Z0-9_-]+){1,3}")) ? 1 : 0;
        }
    }
    // Every string has 18 to 31 characters, and 58 have one to three single blanks between their
    // parts.
    EXPECT_EQ(58u, withBlanks);
}

TEST(Rules19, PamgalStringKindsAndPrefixes)
{
    const auto& pamgal = rule("identifyPamgal");
    std::size_t noBlank = 0, singleBlanks = 0, fullWidth = 0;
    std::map<std::size_t, std::size_t> underscores;
    for (std::size_t r = 1; r <= 10; ++r) {
        for (const auto& s : rowStrings(pamgal, r)) {
            EXPECT_GE(s.size(), 13u);
            EXPECT_LE(s.size(), 40u);
            // Sorts each string into one of three kinds: no blank, one or two single blanks, or a
            // 40-character field with 8 to 14 blanks, which only row 3 may hold.
            if (s.find(' ') == std::string::npos) {
                ++noBlank;
            } else if (boost::regex_match(s, boost::regex("[^ ]+( [^ ]+){1,2}"))) {
                ++singleBlanks;
            } else {
                EXPECT_EQ(3u, r) << s;
                EXPECT_EQ(40u, s.size()) << s;
                const auto blanks = std::count(s.begin(), s.end(), ' ');
                EXPECT_GE(blanks, 8);
                EXPECT_LE(blanks, 14);
                ++fullWidth;
            }
            if (s.find('_') != std::string::npos) {
                ++underscores[r];
            }
        }
    }
    EXPECT_EQ(66u, noBlank);
    EXPECT_EQ(62u, singleBlanks);
    // 66 + 62 + 30 = 158, the total of the row string counts in the shape, so every string falls
    // into one of the kinds.
    EXPECT_EQ(30u, fullWidth);
    // Underscores appear in 6 strings of row 3 and 3 of row 6, and nowhere else.
    EXPECT_EQ((std::map<std::size_t, std::size_t>{{3, 6}, {6, 3}}), underscores);
    for (std::size_t r = 1; r <= 10; ++r) {
        const auto begun = rowsBegunBy(pamgal, r);
        if (r == 5) {
            // Row 5's set includes row 5, so rowsBegunBy can name the row itself when one of its
            // strings begins another of its own.
            EXPECT_EQ((std::set<std::size_t>{1, 3, 4, 5, 7, 8, 9}), begun);
        } else if (r == 7) {
            EXPECT_EQ((std::set<std::size_t>{1, 3, 7, 8}), begun);
        } else {
            EXPECT_TRUE(begun.empty()) << "row " << r;
        }
    }
}

TEST(Rules19, Kuttox10AndKulnurForms)
{
    const auto& kuttox = rule("identifyKuttox_10");
    const auto row1 = rowStrings(kuttox, 1);
    // Row 1 holds four 19-character strings and one of 20; only the 19-character ones are
    // collected below as bases.
    EXPECT_EQ(4u, countMatching(row1, "TAVLO [A-Z0-9]{13}"));
    EXPECT_EQ(1u, countMatching(row1, "TAVLO [A-Z0-9]{14}"));
    EXPECT_EQ(9u, countMatching(rowStrings(kuttox, 2), "[A-Z0-9]{11}"));
    const auto row3 = rowStrings(kuttox, 3);
    // Row 3's fields have fixed runs of blanks: 14 characters, 7 blanks and 7 characters, then a
    // blank and 10 characters (27 strings) or 6 blanks and 6 letters (3).
    EXPECT_EQ(27u, countMatching(row3, "[A-Z0-9]{14} {7}[A-Z0-9]{7} [A-Z0-9]{10}"));
    EXPECT_EQ(3u, countMatching(row3, "[A-Z0-9]{14} {7}[A-Z0-9]{7} {6}[A-Z]{6}"));
    const auto row4 = rowStrings(kuttox, 4);
    std::vector<std::string> retail19;
    for (const auto& s : row1) {
        if (s.size() == 19) {
            retail19.push_back(s);
        }
    }
    EXPECT_EQ(7u, countExtending(row4, retail19, "[A-Z]"));
    std::size_t bareCodes = 0;
    for (const auto& s : row4) {
        if (s.size() == 14) {
            ++bareCodes;
            // Each 14-character code in row 4 must also appear with "TAVLO " in front.
            EXPECT_NE(row4.end(), std::find(row4.begin(), row4.end(), "TAVLO " + s)) << s;
        }
    }
    EXPECT_EQ(7u, bareCodes);
    // Sismur row 5 adds one letter to four of the 19-character retail strings.
    EXPECT_EQ(4u, countExtending(rowStrings(kuttox, 5), retail19, "[A-Z]"));

    const auto& kulnur = rule("identifyKulnur");
    for (std::size_t r : {1, 2, 7}) {
        EXPECT_EQ(rowStrings(kulnur, r).size(), countMatching(rowStrings(kulnur, r), "TAVLO [A-Z0-9]{14}")) << r;
    }
    EXPECT_EQ(4u, countMatching(rowStrings(kulnur, 3), "[A-Z0-9]{14}"));
    EXPECT_EQ(12u, countMatching(rowStrings(kulnur, 4), "TAVLO [A-Z0-9]{13}"));
    EXPECT_EQ(10u, countMatching(rowStrings(kulnur, 5), "TAVLO [A-Z0-9]{14}"));
    EXPECT_EQ(7u, countMatching(rowStrings(kulnur, 5), "[A-Z0-9]{11}"));
    // Row 6 adds three words after the 14-character code, for 35 to 37 characters in all.
    EXPECT_EQ(15u, countMatching(rowStrings(kulnur, 6), "TAVLO [A-Z0-9]{14}( [A-Z0-9]+){3}"));
    for (const auto& s : rowStrings(kulnur, 6)) {
        EXPECT_GE(s.size(), 35u);
        EXPECT_LE(s.size(), 37u);
    }
    const auto row8 = rowStrings(kulnur, 8);
    EXPECT_EQ(4u, countMatching(row8, "TAVLO [A-Z0-9]{14}"));
    EXPECT_EQ(4u, countMatching(row8, "TAVLO [A-Z0-9]{15}"));
    // Four of row 8's strings extend another row-8 string by one character.
    EXPECT_EQ(4u, countExtending(row8, row8, "[A-Z0-9]"));
    std::size_t beginning = 0;
    for (const auto& s : rowStrings(kulnur, 4)) {
        for (std::size_t r : {1, 2, 5, 6, 7, 8}) {
            // The break counts each of the 12 retail strings once; 10 of them begin a string in
            // the other rows listed.
            if (countExtending(rowStrings(kulnur, r), {s}, ".+") > 0) {
                ++beginning;
                break;
            }
        }
    }
    EXPECT_EQ(10u, beginning);
}

TEST(Rules19, KalpikRefreshEditionForms)
{
    const auto& refresh = rule("identifyKalpikRefresh");
    const auto row1 = rowStrings(refresh, 1);
    std::size_t bare = 0;
    for (const auto& s : row1) {
        if (s.compare(0, 6, "TAVLO ") != 0) {
            ++bare;
            // Only one row-1 string lacks "TAVLO ", and it must also appear with that prefix.
            EXPECT_NE(row1.end(), std::find(row1.begin(), row1.end(), "TAVLO " + s)) << s;
        }
    }
    EXPECT_EQ(1u, bare);
    EXPECT_EQ(4u, countMatching(rowStrings(refresh, 3), "BULKAL .+"));
    const auto row4 = rowStrings(refresh, 4);
    // One Dolzuk string extends the other by ten blanks and nine digits, up to 40 characters.
    EXPECT_EQ(1u, countExtending(row4, row4, " {10}[0-9]{9}"));
    EXPECT_EQ(40u, std::max(row4[0].size(), row4[1].size()));
}

// ---- The rules in the pass

TEST(Rules19, EveryStringEndsThePassWithItsRow)
{
    checkPassForGroup(groupWithoutRutkon(), wholeCatalogue());
}

TEST(Rules19, WholeStringsNotPrefixesDecide)
{
    const auto& zarbik = rule("identifyZarbik");
    const std::string row2 = rowStrings(zarbik, 2)[0];
    const std::string row12 = rowStrings(zarbik, 12)[0];
    // Row 2's string is a prefix of row 12's, yet each selects its own row (zero-based 1 and 11).
    ASSERT_EQ(0u, row12.rfind(row2, 0));
    expectRowWritten(afterPass(row12), zarbik, 11);
    expectRowWritten(afterPass(row2), zarbik, 1);

    // The runs of blanks in Kuttox 10's OEM fields must stand as they are.
    const auto& kuttox = rule("identifyKuttox_10");
    const std::string field = rowStrings(kuttox, 3)[0];
    expectRowWritten(afterPass(field), kuttox, 2);
    // Collapsing the blank runs, dropping the last character or adding a leading blank must each
    // leave the pass writing nothing.
    const std::string collapsed = boost::regex_replace(field, boost::regex(" +"), " ");
    for (const std::string& changed : {collapsed, field.substr(0, field.size() - 1), " " + field}) {
        AttributeList list = drive(changed);
        const auto before = snapshot(list);
        runPass(list);
        EXPECT_EQ(before, snapshot(list)) << changed;
    }
    // Either form of a Bulkal model code matches row 4; the maker's name alone does not make a match.
    const std::string code = rowStrings(kuttox, 4).back();
    expectRowWritten(afterPass(code), kuttox, 3);
    expectRowWritten(afterPass("TAVLO " + code), kuttox, 3);
    // A retail string with its first six characters removed matches no row.
    AttributeList bareRetail = drive(rowStrings(kuttox, 1)[0].substr(6));
    const auto before = snapshot(bareRetail);
    runPass(bareRetail);
    EXPECT_EQ(before, snapshot(bareRetail));
}

TEST(Rules19, AttributesARowDoesNotWriteKeepEarlierValues)
{
    struct Case {
        const char* rule;
        std::size_t row;
        bool keepsOem, keepsConfigId, keepsLsi;
    };
    const std::vector<Case> cases = {
        {"identifyPamgal", 2, true, true, true}, // no OEM in the engineering row
        {"identifyPamgal", 5, false, true, true},     {"identifyTimsun_Refresh", 1, false, true, true},
        {"identifyVillal", 2, false, true, false},    {"identifyVonker", 1, false, true, true},
        {"identifyVonker", 32, false, true, true},    {"identifyVonker", 33, false, false, true},
        {"identifyKuttox_10", 3, false, true, true},  {"identifyKulnur", 6, false, true, true},
        {"identifyZarbik", 20, false, false, true},   {"identifyKalpikRefresh", 4, false, true, true},
        {"identifyRutkon", 120, false, false, false}, {"identifyManlukRefresh2", 7, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " row " + std::to_string(c.row));
        const auto& r = rule(c.rule);
        for (const auto& model : rowStrings(r, c.row)) {
            AttributeList list = driveWithEarlierValues(model);
            // LSI is set false after the earlier values, so keepsLsi holds when the row leaves it
            // false. The three rows that set it have true as the fifth argument in their shape.
            sxv::core::setBoolAttribute(list, properties::LSI(), false);
            runPass(list);
            EXPECT_EQ(*r.table().product, list.getString(properties::Product()));
            EXPECT_EQ(c.keepsOem, list.getString(properties::OEM()) == "EarlierOem") << model;
            EXPECT_EQ(c.keepsConfigId, list.getString(properties::ConfigID()) == "EarlierConfig") << model;
            EXPECT_EQ(c.keepsLsi, !list.getBool(properties::LSI())) << model;
        }
    }
}

TEST(Rules19, ModelKeysAreFoundWithoutRegardToCase)
{
    const std::string model = rowStrings(rule("identifyVillal"), 3)[0];
    AttributeList list;
    // Builds the model attribute from its name and gives it a lowercase value; the pass still
    // identifies the Rerdon row of Villal and writes LSI.
    setText(list, Attribute("MODELNUMBER", "Model Number", "string"), lowerCase(model));
    runPass(list);
    EXPECT_EQ(tavlo::products::Villal, list.getString(properties::Product()));
    EXPECT_EQ(tavlo::oems::Rerdon, list.getString(properties::OEM()));
    EXPECT_TRUE(list.getBool(properties::LSI()));
}

} // namespace
