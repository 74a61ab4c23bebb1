/*
 * Tests the Rules18a group of product-identification rules. The first test checks each rule's
 * table shape: product, protocol and rows with string count, OEM, Config ID pattern and letter.
 * Later tests pin Nisgax's Config IDs and string lengths, the form of model strings in several
 * families, and what the whole pass writes for edited strings. Rules are looked up by name in the
 * 18a group only. The pass check judges them against the 16, 17 and 18a groups joined.
 */
#include "features/product_identifiers/rules/Rules18a.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "features/product_identifiers/rules/Rules16.h"
#include "features/product_identifiers/rules/Rules17.h"
#include "tests/support/ProductRuleChecks.h"

namespace {

using namespace product_rule_checks;
namespace products = tavlo::products;
namespace oems = tavlo::oems;
namespace protocols = tavlo::protocols;

// Joins groups 16, 17 and 18a into the catalogue that checkPassForGroup judges the 18a strings
// against.
std::vector<CataloguedRule> catalogue()
{
    return joinedGroups({&tavlo::cataloguedRules16(), &tavlo::cataloguedRules17(), &tavlo::cataloguedRules18a()});
}

const RuleEvaluator& rule(const std::string& name)
{
    return ruleNamed(tavlo::cataloguedRules18a(), name);
}

std::vector<RuleShape> expectedShapes()
{
    const std::string none;
    // Any run of capitals and digits on each side of one underscore; each Nisgax row's Config ID
    // must match it.
    const char* const nisgaxId = "[A-Z0-9]*_[A-Z0-9]*";
    RuleShape nisgax{"identifyNisgax", &products::Nisgax, &protocols::ATA, {}};
    // Builds 84 one-string rows in OEM order: 14 Generic (rows 0-13), 28 Pitkex (14-41), 14 Rerdon
    // (42-55) and 28 Bulkal (56-83). Later tests rely on these boundaries.
    for (const auto& group : {std::make_pair(14, "Generic"), std::make_pair(28, "Pitkex"), std::make_pair(14, "Rerdon"),
                              std::make_pair(28, "Bulkal")}) {
        for (int i = 0; i < group.first; ++i) {
            nisgax.rows.push_back({"1=", group.second, nisgaxId, false, 'A'});
        }
    }
    // Listed in the order that checkGroupShapesInOrder compares against the group; an empty OEM
    // here (none) marks the first Femmar and Sispik rows.
    return {
        nisgax,
        {"identifyKuttoxSE_L95_E",
         &products::KuttoxSE_L95_E,
         &protocols::ATA,
         {{"2=", "Generic", nullptr, false, 'A'}}},
        {"identifyBirbuk",
         &products::Birbuk,
         &protocols::ATA,
         {{"2=", "Generic", nullptr, false, 'A'},
          {"2=", "Pitkex", nullptr, false, 'A'},
          {"2=", "Rerdon", nullptr, false, 'A'}}},
        {"identifyFemmar",
         &products::Femmar,
         &protocols::UART,
         {{"11=", none, nullptr, false, 'G'}, {"5=", "Generic", nullptr, false, 'G'}}},
        {"identifyNalzur",
         &products::Nalzur,
         &protocols::NVME,
         {{"2=", "Generic", nullptr, false, 'A'}, {"7=", "Generic", nullptr, false, 'B'}}},
        {"identifyZotrak", &products::Zotrak, &protocols::ATA, {{"2=", "Generic", nullptr, false, 'A'}}},
        {"identifyKalpik_X8",
         &products::Kalpik_X8,
         &protocols::NVME,
         {{"7=", "Generic", nullptr, false, 'A'}, {"4=", "Sittix", nullptr, false, 'A'}}},
        {"identifyNisgax_Refresh",
         &products::Nisgax_Refresh,
         &protocols::ATA,
         {{"6=", "Generic", nullptr, false, 'G'}}},
        {"identifyZotkel", &products::Zotkel, &protocols::ATA, {{"8=", "Generic", nullptr, false, 'A'}}},
        {"identifyKalpikRefresh_QLC_16k_IU",
         &products::KalpikRefresh_QLC_16k_IU,
         &protocols::NVME,
         {{"14=", "Generic", nullptr, false, 'G'}}},
        {"identifySispik",
         &products::Sispik,
         &protocols::NVME,
         {{"2=", none, nullptr, false, 'G'}, {"8=", "Generic", nullptr, false, 'G'}}},
        {"identifyKuttoxSE_HD", &products::KuttoxSE_HD, &protocols::ATA, {{"3=", "Generic", nullptr, false, 'A'}}},
    };
}

TEST(Rules18aCatalogue, EveryRuleHasItsFamilysShape)
{
    checkGroupShapesInOrder(tavlo::cataloguedRules18a(), expectedShapes());
}

TEST(Rules18aCatalogue, NisgaxModelsAndConfigIds)
{
    const auto& rows = rule("identifyNisgax").table().rows;
    std::set<std::string> ids;
    std::map<std::size_t, std::size_t> idLengths;
    for (const auto& row : rows) {
        const std::string id = row.configId;
        ids.insert(id);
        // Tallies Config IDs by length; each must hold exactly one underscore.
        ++idLengths[id.size()];
        EXPECT_EQ(1, std::count(id.begin(), id.end(), '_')) << id;
    }
    // 84 distinct IDs for 84 rows, so no two Nisgax rows share a Config ID.
    EXPECT_EQ(84u, ids.size());
    // 12 IDs of 7 characters, 60 of 8 and 12 of 9, which together make the 84.
    EXPECT_EQ((std::map<std::size_t, std::size_t>{{7, 12}, {8, 60}, {9, 12}}), idLengths);

    std::map<std::size_t, std::size_t> lengths[4];
    // Start indices of the four OEM groups, taken from the 14/28/14/28 layout in expectedShapes.
    const std::size_t groupOf[] = {0, 14, 42, 56, 84};
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t r = groupOf[g]; r < groupOf[g + 1]; ++r) {
            // Counts the length of each row's first string within its OEM group.
            ++lengths[g][rows[r].tests[0].text.size()];
        }
    }
    EXPECT_EQ((std::map<std::size_t, std::size_t>{{19, 14}}), lengths[0]);
    EXPECT_EQ((std::map<std::size_t, std::size_t>{{20, 14}, {24, 14}}), lengths[1]);
    EXPECT_EQ((std::map<std::size_t, std::size_t>{{20, 14}}), lengths[2]);
    // Bulkal's 28 rows split into 12 + 2 + 12 + 2 over four lengths.
    EXPECT_EQ((std::map<std::size_t, std::size_t>{{30, 12}, {31, 2}, {34, 12}, {35, 2}}), lengths[3]);
    EXPECT_EQ(26u, rows[0].marketing.size());
}

TEST(Rules18aCatalogue, StringForms)
{
    // Birbuk rows 2 and 3 are row 1 with one letter each.
    const auto& birbuk = rule("identifyBirbuk").table().rows;
    for (std::size_t r : {1u, 2u}) {
        for (std::size_t i = 0; i < 2; ++i) {
            // For both strings of rows 2 and 3, the first 19 characters equal row 1's string and
            // the total is 20, so each adds exactly one character.
            EXPECT_EQ(birbuk[0].tests[i].text, birbuk[r].tests[i].text.substr(0, 19));
            EXPECT_EQ(20u, birbuk[r].tests[i].text.size());
        }
    }
    // The added letters differ, so the two OEM rows stay apart.
    EXPECT_NE(birbuk[1].tests[0].text.back(), birbuk[2].tests[0].text.back());
    // Femmar: capitals and blanks, the maker's word and two to four words.
    for (const auto& s : stringsOf(rule("identifyFemmar"), RuleTestKind::ModelEquals)) {
        // rfind with position 0 returns 0 only when s begins with "TAVLO ".
        EXPECT_EQ(0u, s.rfind("TAVLO ", 0));
        EXPECT_EQ(std::string::npos, s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ ")) << s;
        // Counts blanks rather than words: two to four blanks are required.
        const auto words = std::count(s.begin(), s.end(), ' ');
        EXPECT_GE(words, 2);
        EXPECT_LE(words, 4);
    }
    // Kalpik_X8 row 2: OEM part numbers of seven digits, a colon and sixteen characters with one period.
    const auto& x8 = rule("identifyKalpik_X8").table().rows[1].tests;
    for (std::size_t i = 2; i < 4; ++i) {
        // regex_match must cover the whole string: seven digits, a colon, then sixteen capitals,
        // digits or periods.
        EXPECT_TRUE(boost::regex_match(x8[i].text, boost::regex("[0-9]{7}:[A-Z0-9.]{16}"))) << x8[i].text;
        EXPECT_EQ(1, std::count(x8[i].text.begin(), x8[i].text.end(), '.'));
    }
    // KalpikRefresh_QLC_16k_IU: one code name cut to the 40-character model field.
    const auto qi = stringsOf(rule("identifyKalpikRefresh_QLC_16k_IU"), RuleTestKind::ModelEquals);
    std::size_t cut = 0;
    for (const auto& s : qi) {
        for (const auto& t : qi) {
            // Counts pairs where s has 43 characters and another string equals its first 40;
            // exactly one such pair is allowed.
            cut += s.size() == 43 && t == s.substr(0, 40);
        }
    }
    EXPECT_EQ(1u, cut);
    // Nisgax_Refresh: bare part numbers of 13 characters.
    for (const auto& s : stringsOf(rule("identifyNisgax_Refresh"), RuleTestKind::ModelEquals)) {
        EXPECT_EQ(13u, s.size());
        // A nonzero result means the string does not begin with "TAVLO ".
        EXPECT_NE(0u, s.rfind("TAVLO ", 0));
    }
}

TEST(Rules18aPass, EveryStringEndsThePassWithItsRow)
{
    checkPassForGroup(tavlo::cataloguedRules18a(), catalogue());
}

TEST(Rules18aOverlaps, EditionsAndCutForms)
{
    const auto& x8 = rule("identifyKalpik_X8").table().rows;
    const std::string extended = x8[1].tests[0].text;
    // Drops the last character of the Sittix string: the shorter form resolves to Generic and the
    // full form to Sittix.
    const std::string base = extended.substr(0, extended.size() - 1);
    EXPECT_EQ(oems::Generic, outcomeOf(afterPass(base)).oem);
    EXPECT_EQ(oems::Sittix, outcomeOf(afterPass(extended)).oem);
    // The Sittix string still resolves to Sittix with its first six characters removed.
    EXPECT_EQ(oems::Sittix, outcomeOf(afterPass(extended.substr(6))).oem);
    std::string noColon = x8[1].tests[2].text;
    // Index 7 is the colon that follows the seven digits; with a blank in its place no product is
    // written.
    noColon[7] = ' ';
    EXPECT_EQ("", outcomeOf(afterPass(noColon)).product);

    const auto& birbuk = rule("identifyBirbuk").table().rows;
    // One extra character after a Birbuk string leaves the product empty, so a row needs the whole
    // string.
    EXPECT_EQ("", outcomeOf(afterPass(birbuk[0].tests[0].text + "Q")).product);

    // The Nisgax LSI flag of an earlier rule survives; Nisgax writes no LSI.
    AttributeList list = drive(rule("identifyNisgax").table().rows[20].tests[0].text);
    sxv::core::setBoolAttribute(list, properties::LSI(), true);
    runPass(list);
    EXPECT_TRUE(list.getBool(properties::LSI()));
    EXPECT_EQ(oems::Pitkex, list.getString(properties::OEM()));

    // Femmar and Sispik first rows leave an earlier OEM alone.
    for (const char* name : {"identifyFemmar", "identifySispik"}) {
        // Both first rows have an empty OEM in expectedShapes, so the OEM set before the pass must
        // survive it.
        AttributeList l = drive(rule(name).table().rows[0].tests[0].text);
        setText(l, properties::OEM(), "Earlier");
        runPass(l);
        EXPECT_EQ("Earlier", l.getString(properties::OEM())) << name;
        EXPECT_EQ(tavlo::GENERIC_MARKETING_TEXT, l.getString(properties::ProductFamily())) << name;
    }
}

} // namespace
