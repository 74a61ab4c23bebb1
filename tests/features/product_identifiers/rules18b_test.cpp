/*
 * Tests the Rules18b group. Each rule's row layout and its index in the pass are checked, along
 * with the case and uniqueness of its strings. Three client families must be the only rules in the
 * whole catalogue to write their marketing strings. Within each family, OEM rows must be retail
 * model strings plus one letter or word. Pass tests check exact matching, that attributes a row
 * does not write keep earlier values, and that matching ignores case. The relations helpers take
 * row numbers from 1, matching rows[r - 1] in the tables.
 */
#include "features/product_identifiers/rules/Rules18b.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ProductRuleChecks.h"
#include "tests/support/ProductRuleRelations.h"

namespace {

using namespace product_rule_checks;
using namespace product_rule_relations;

const std::vector<CataloguedRule>& group()
{
    return tavlo::cataloguedRules18b();
}

const RuleEvaluator& rule(const std::string& name)
{
    return ruleNamed(group(), name);
}

// ---- Shape of each rule: rows, strings per row, what each row writes

TEST(Rules18b, EachRuleHasTheRowsOfItsFamily)
{
    // Vonker545 Config IDs carry 4 in second place for Generic rows and 7 for Rerdon rows; the
    // part after the underscore is checked against retail later.
    const char* vonkerGeneric = "[A-Z]4[A-Z]{2}_[0-9]{2,4}";
    const char* vonkerRerdon = "[A-Z]7[A-Z]{2}_[0-9]{2,4}";
    std::vector<RowShape> vonker545;
    for (int r = 1; r <= 20; ++r) {
        // Rows 1-14 are Generic and rows 15-20 Rerdon.
        vonker545.push_back(row("1=", r <= 14 ? "Generic" : "Rerdon", 'A', r <= 14 ? vonkerGeneric : vonkerRerdon));
    }
    // Bumdul's Config ID patterns differ only in their second character per OEM: 3 Rerdon, 1
    // Generic, 5 Pitkex, 8 Bulkal and a capital for Betpir.
    const char* rd = "[a-z]3[A-Z]{2}_[0-9]{3,4}";
    const char* gn = "[a-z]1[A-Z]{2}_[0-9]{3,4}";
    const char* px = "[a-z]5[A-Z]{2}_[0-9]{3,4}";
    const char* bk = "[a-z]8[A-Z]{2}_[0-9]{3,4}";
    const char* bt = "[a-z][A-Z][A-Z]{2}_[0-9]{3,4}";
    // Rows given without a pattern take the row helper's default; Galdan row 7, with an empty OEM,
    // holds the engineering boards tested below.
    const std::vector<RuleShape> shapes = {
        {"identifySunpix_X8",
         &tavlo::products::Sunpix_X8,
         &tavlo::protocols::NVME,
         {row("13=", "Generic", 'A'), row("2=", "Sittix", 'A'), row("4=", "Melnok", 'A'), row("3=", "Bulkal", 'A')}},
        {"identifyGaldan",
         &tavlo::products::Galdan,
         &tavlo::protocols::NVME,
         {row("14=", "Generic", 'A'), row("1=", "Pitkex", 'A'), row("1=", "Rerdon", 'A'), row("5=", "Generic", 'B'),
          row("3=", "Pitkex", 'B'), row("3=", "Rerdon", 'B'), row("10=", "", 'C'), row("6=", "Generic", 'C'),
          row("2=", "Pitkex", 'C'), row("2=", "Rerdon", 'C'), row("2=", "Bulkal", 'C')}},
        {"identifyNomgon",
         &tavlo::products::Nomgon,
         &tavlo::protocols::NVME,
         {row("12=", "Generic", 'A'), row("3=", "Pitkex", 'A'), row("10=", "Rerdon", 'A'), row("6=", "Bulkal", 'A')}},
        {"identifyVonker545", &tavlo::products::Vonker545, &tavlo::protocols::ATA, vonker545},
        {"identifyBumdul",
         &tavlo::products::Bumdul,
         &tavlo::protocols::NVME,
         {row("2=", "Rerdon", 'A'),      row("1=", "Rerdon", 'A', rd),  row("1=", "Rerdon", 'A', rd),
          row("1=", "Rerdon", 'A', rd),  row("1=", "Rerdon", 'A', rd),  row("1=", "Rerdon", 'A', rd),
          row("1=", "Rerdon", 'A', rd),  row("3=", "Generic", 'A'),     row("1=", "Generic", 'A', gn),
          row("1=", "Generic", 'A', gn), row("1=", "Generic", 'A', gn), row("1=", "Generic", 'A', gn),
          row("1=", "Pitkex", 'A', px),  row("1=", "Pitkex", 'A', px),  row("1=", "Pitkex", 'A', px),
          row("1=", "Bulkal", 'A', bk),  row("1=", "Bulkal", 'A', bk),  row("2=", "Bulkal", 'A'),
          row("1=", "Bulkal", 'A', bk),  row("1=", "Betpir", 'A', bt),  row("1=", "Betpir", 'A', bt),
          row("1=", "Betpir", 'A', bt)}},
        {"identifyKalpik_7MM",
         &tavlo::products::Kalpik_7MM,
         &tavlo::protocols::NVME,
         {row("4=", "Generic", 'A'), row("1=", "Generic", 'B'), row("14=", "Generic", 'C'), row("6=", "Sulnan", 'C'),
          row("1=", "Rutzer", 'C')}},
    };
    checkGroupShapes(group(), shapes);
}

TEST(Rules18b, EachRuleRunsAtItsPositionOfThePass)
{
    // Pass indices of each rule function; expectPassPositions compares them against the group.
    const std::vector<std::pair<std::size_t, tavlo::ProductRuleFunction>> positions = {
        {40, &tavlo::identifySunpix_X8}, {87, &tavlo::identifyVonker545}, {90, &tavlo::identifyNomgon},
        {91, &tavlo::identifyGaldan},    {95, &tavlo::identifyBumdul},    {101, &tavlo::identifyKalpik_7MM}};
    expectPassPositions(group(), positions);
}

TEST(Rules18b, StringsAreUpperCaseAndStandOncePerRule)
{
    checkStringsAndPatterns(group());
    checkModelStringEdges(group());
}

TEST(Rules18b, FiveMarketingStringsOfTheThreeClientFamiliesAreTheirsAlone)
{
    std::set<std::string> own;
    for (const char* name : {"identifySunpix_X8", "identifyGaldan", "identifyNomgon"}) {
        for (const auto& r : rule(name).table().rows) {
            own.insert(r.marketing);
        }
    }
    // Sunpix_X8, Galdan and Nomgon have 19 rows between them but only five distinct marketing
    // strings.
    EXPECT_EQ(5u, own.size());
    for (const auto& entry : wholeCatalogue()) {
        const std::string name = entry.name;
        if (name == "identifySunpix_X8" || name == "identifyGaldan" || name == "identifyNomgon") {
            continue;
        }
        for (const auto& r : entry.rule->table().rows) {
            // No other catalogue rule may write any of those five strings.
            EXPECT_EQ(0u, own.count(r.marketing)) << name << " writes " << r.marketing;
        }
    }
}

// ---- How the model strings of a family relate

TEST(Rules18b, SunpixOemEditionsAddTheOemLetterToRetailNumbers)
{
    const auto& sunpix = rule("identifySunpix_X8");
    const auto retail = rowStrings(sunpix, 1);
    // Row 1 holds 13 strings: twelve are "TAVLO " plus 13 characters, and one extends another
    // retail string by a digit.
    EXPECT_EQ(12u, countMatching(retail, "TAVLO [A-Z0-9]{13}"));
    EXPECT_EQ(1u, countExtending(retail, retail, "[0-9]"));
    std::set<char> letters;
    std::size_t lettered = 0;
    // Rows 2-4 are Sittix, Melnok and Bulkal, with 2 + 4 + 3 strings, all "TAVLO " plus 14
    // characters.
    for (std::size_t r = 2; r <= 4; ++r) {
        const auto strings = rowStrings(sunpix, r);
        EXPECT_EQ(strings.size(), countMatching(strings, "TAVLO [A-Z0-9]{14}"));
        const auto added = addedLetters(strings, retail);
        ASSERT_EQ(1u, added.size()) << "one letter per OEM, row " << r;
        // insert fails on a repeated letter, so each OEM must add a different letter.
        EXPECT_TRUE(letters.insert(*added.begin()).second);
        lettered += countExtending(strings, retail, "[A-Z]");
    }
    // 8 of the 9 OEM strings extend a retail string by one capital.
    EXPECT_EQ(8u, lettered);
}

TEST(Rules18b, GaldanOemLettersHoldAcrossTheThreeSeries)
{
    const auto& galdan = rule("identifyGaldan");
    // Rows 1, 4 and 8 are the Generic rows of the three series A, B and C; the OEM rows of each
    // series follow them.
    const auto plain = rowsStrings(galdan, {1, 4, 8});
    EXPECT_EQ(plain.size(), countMatching(plain, "TAVLO [A-Z0-9]{13}"));
    const std::set<char> pitkex = addedLetters(rowsStrings(galdan, {2, 5, 9}), plain);
    const std::set<char> rerdon = addedLetters(rowsStrings(galdan, {3, 6, 10}), plain);
    const std::set<char> bulkal = addedLetters(rowStrings(galdan, 11), plain);
    ASSERT_EQ(1u, pitkex.size());
    ASSERT_EQ(1u, rerdon.size());
    ASSERT_EQ(1u, bulkal.size());
    // The Pitkex, Rerdon and Bulkal letters must be three different letters.
    EXPECT_EQ(3u, (std::set<char>{*pitkex.begin(), *rerdon.begin(), *bulkal.begin()}.size()));

    // The engineering boards: the shortest name begins every other one.
    auto boards = rowStrings(galdan, 7);
    // Only the lengths of the first and last strings are read after sorting, so the order among
    // equal lengths does not matter.
    std::sort(boards.begin(), boards.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    EXPECT_EQ(16u, boards.front().size());
    EXPECT_EQ(34u, boards.back().size());
    // The nine other board names each extend the 16-character shortest one.
    EXPECT_EQ(9u, countExtending(boards, {boards.front()}, ".+"));
    // All ten names have two to four parts separated by single blanks.
    EXPECT_EQ(10u, countMatching(boards, "[^ ]+( [^ ]+){1,3}"));
}

TEST(Rules18b, NomgonLongFormsNameProtocolAndCapacity)
{
    const auto& nomgon = rule("identifyNomgon");
    const auto bulkal = rowStrings(nomgon, 4);
    // Row 4 (Bulkal) holds two short "TAVLO " forms, two with protocol and capacity after the
    // code, and two with the code first.
    EXPECT_EQ(2u, countMatching(bulkal, "TAVLO [A-Z0-9]{14}"));
    EXPECT_EQ(2u, countMatching(bulkal, "TAVLO [A-Z0-9]{14} NVME [0-9]+GB"));
    EXPECT_EQ(2u, countMatching(bulkal, "[A-Z0-9]{14} NVME TAVLO [0-9]+GB"));
    for (const auto& s : bulkal) {
        if (s.size() > 20) {
            EXPECT_EQ(32u, s.size()) << s;
            const bool holdsAProductNumber =
                s.find(bulkal[0].substr(6)) != std::string::npos || s.find(bulkal[1].substr(6)) != std::string::npos;
            EXPECT_TRUE(holdsAProductNumber) << s;
        }
    }
}

TEST(Rules18b, VonkerAndBumdulOemRowsRepeatRetailModelsWithALetter)
{
    const auto& vonker = rule("identifyVonker545");
    // bases[i] is the retail row that OEM row 15 + i repeats with a letter; row 15 pairs with 14,
    // row 20 with 4.
    const std::vector<std::size_t> bases = {14, 12, 7, 5, 6, 4};
    for (std::size_t i = 0; i < bases.size(); ++i) {
        EXPECT_EQ(1u, countExtending(rowStrings(vonker, 15 + i), rowStrings(vonker, bases[i]), "[A-Z]"))
            << "row " << 15 + i;
        // Same model, same capacity: only the OEM digit of the Config ID differs.
        const std::string oem = vonker.table().rows[14 + i].configId;
        const std::string retail = vonker.table().rows[bases[i] - 1].configId;
        // Compares the Config IDs from the underscore on: the size part must match, leaving the
        // second-place OEM digit (4 against 7) as the only difference.
        EXPECT_EQ(retail.substr(retail.find('_')), oem.substr(oem.find('_')));
    }

    const auto& bumdul = rule("identifyBumdul");
    // Rows 10-12 are Generic retail rows carrying a Config ID.
    const auto retail = rowsStrings(bumdul, {10, 11, 12});
    // OEM groups: Rerdon rows 1-2 (2 + 1 strings), Pitkex rows 13-15 and Betpir rows 20-22, three
    // strings each.
    const std::vector<std::vector<std::size_t>> oemRows = {{1, 2}, {13, 14, 15}, {20, 21, 22}};
    std::set<char> letters;
    for (const auto& rows : oemRows) {
        const auto strings = rowsStrings(bumdul, rows);
        EXPECT_EQ(3u, strings.size());
        EXPECT_EQ(3u, countExtending(strings, retail, "[A-Z]"));
        const auto added = addedLetters(strings, retail);
        ASSERT_EQ(1u, added.size());
        letters.insert(*added.begin());
    }
    // Each group adds a single letter, and the three letters differ.
    EXPECT_EQ(3u, letters.size());
    // Bulkal rows 16-19 hold 1 + 1 + 2 + 1 strings, each a code, a blank and text ending in a
    // capacity in GB.
    EXPECT_EQ(5u, countMatching(rowsStrings(bumdul, {16, 17, 18, 19}), "[A-Z0-9]+ .*[0-9]+GB"));
    EXPECT_EQ(2u, countMatching(rowStrings(bumdul, 8), "[A-Z0-9]+"));
}

TEST(Rules18b, Kalpik7mmOemRowsExtendRowThree)
{
    const auto& kalpik = rule("identifyKalpik_7MM");
    const auto row3 = rowStrings(kalpik, 3);
    // Of row 3's 14 strings, two are the bare family name, with or without one more word.
    EXPECT_EQ(2u, countMatching(row3, "TAVLO KALPIK 7MM( [A-Z]+)?"));
    EXPECT_EQ(6u, countExtending(rowStrings(kalpik, 4), row3, "[A-Z]"));
    EXPECT_EQ(1u, countExtending(rowStrings(kalpik, 5), row3, "[A-Z]"));
    // The Sulnan and Rutzer rows add different letters to row 3's strings.
    EXPECT_NE(*addedLetters(rowStrings(kalpik, 4), row3).begin(), *addedLetters(rowStrings(kalpik, 5), row3).begin());
}

// ---- The rules in the pass

TEST(Rules18b, EveryStringEndsThePassWithItsRow)
{
    checkPassForGroup(group(), wholeCatalogue());
}

TEST(Rules18b, ExactMatchNotPrefixSelectsTheOemRow)
{
    const auto& sunpix = rule("identifySunpix_X8");
    const std::string retail = rowStrings(sunpix, 1)[2];
    // Appends Melnok's letter to the third retail string; the plain form gives Generic and the
    // lettered form gives Melnok.
    const std::string melnok = retail + *addedLetters(rowStrings(sunpix, 3), rowStrings(sunpix, 1)).begin();
    EXPECT_EQ(tavlo::oems::Generic, afterPass(retail).getString(properties::OEM()));
    EXPECT_EQ(tavlo::oems::Melnok, afterPass(melnok).getString(properties::OEM()));
    // A letter that no row of the family adds, and a retail number with a trailing blank.
    for (const std::string& unknown : {retail + "Q", retail + " ", " " + retail}) {
        AttributeList list = drive(unknown);
        const auto before = snapshot(list);
        runPass(list);
        // A snapshot equal before and after shows that the pass wrote nothing for the unknown
        // letter or the extra blank.
        EXPECT_EQ(before, snapshot(list)) << unknown;
    }
}

TEST(Rules18b, RowsThatWriteNoOemOrConfigIdLeaveEarlierValues)
{
    struct Case {
        const char* rule;
        std::size_t row;
        // Each flag is true when the row must leave the earlier value that driveWithEarlierValues
        // set in place.
        bool keepsOem;
        bool keepsConfigId;
    };
    const std::vector<Case> cases = {
        {"identifyGaldan", 7, true, true},                                          // engineering boards: no OEM
        {"identifyGaldan", 8, false, true},     {"identifyBumdul", 1, false, true}, // Bumdul rows without a Config ID
        {"identifyBumdul", 8, false, true},     {"identifyBumdul", 18, false, true},
        {"identifyBumdul", 9, false, false},    {"identifyVonker545", 3, false, false},
        {"identifyKalpik_7MM", 3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " row " + std::to_string(c.row));
        const auto& r = rule(c.rule);
        for (const auto& model : rowStrings(r, c.row)) {
            AttributeList list = driveWithEarlierValues(model);
            runPass(list);
            EXPECT_EQ(*r.table().product, list.getString(properties::Product()));
            EXPECT_EQ(c.keepsOem, list.getString(properties::OEM()) == "EarlierOem") << model;
            EXPECT_EQ(c.keepsConfigId, list.getString(properties::ConfigID()) == "EarlierConfig") << model;
            // driveWithEarlierValues must set LSI to true, and it stays true because these rows
            // never clear it.
            EXPECT_TRUE(list.getBool(properties::LSI())) << "no rule of this group writes LSI";
        }
    }
    // Without earlier values, a row without an OEM leaves the list without one.
    AttributeList board = afterPass(rowStrings(rule("identifyGaldan"), 7)[0]);
    // On a list with no earlier values, a board row adds no OEM, Config ID or LSI attribute at
    // all.
    EXPECT_FALSE(board.has(properties::OEM()));
    EXPECT_FALSE(board.has(properties::ConfigID()));
    EXPECT_FALSE(board.has(properties::LSI()));
}

TEST(Rules18b, MixedCaseModelNumbersMatchAndKeepTheirCase)
{
    const std::string model = "tavlo Kalpik 7mm BootLoader";
    AttributeList list = drive(model);
    runPass(list);
    EXPECT_EQ(tavlo::products::Kalpik_7MM, list.getString(properties::Product()));
    EXPECT_EQ(tavlo::oems::Generic, list.getString(properties::OEM()));
    // Matching ignores case, but the stored model number keeps the mixed case it came in.
    EXPECT_EQ(model, list.getString(properties::ModelNumber()));
}

} // namespace
