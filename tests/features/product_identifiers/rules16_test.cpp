/*
 * Tests the catalogued rule group 16 both as data and inside the real 102-entry rule pass. Where
 * uniqueness, reach and wrapper checks need the wider set, it joins groups 17 and 18a. The data
 * tests compare each rule's rows with expected shapes, string counts and forms, Config ID
 * relations, and series names shared with the serial-number table. They also check that nothing
 * overlaps groups 18b, 19 and 20. The pass tests use the shared helpers: drive builds an attribute
 * list from a model and serial, afterPass runs the full pass, and outcomeOf and snapshot read back
 * what was written. These tests check that each string selects its row, that serials split
 * Manluk's rows, and that rows which write less keep earlier values.
 */
#include "features/product_identifiers/rules/Rules16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/product_identifiers/SerialNumberProducts.h"
#include "features/product_identifiers/rules/Rules17.h"
#include "features/product_identifiers/rules/Rules18a.h"
#include "features/product_identifiers/rules/Rules18b.h"
#include "features/product_identifiers/rules/Rules19.h"
#include "features/product_identifiers/rules/Rules20.h"
#include "tests/support/ProductRuleChecks.h"

namespace {

using namespace product_rule_checks;
namespace products = tavlo::products;
namespace oems = tavlo::oems;
namespace protocols = tavlo::protocols;

// Config ID form of five digits, used by the Zumger, Dalbin, Manluk and Nesgur rows.
const char* const FIVE_DIGITS = "[0-9]{5}";
// Four upper-case letters or digits, an underscore and three digits; the _E and _DC families use
// this form.
const char* const SHORT_CODE = "[A-Z0-9]{4}_[0-9]{3}";

// Groups 16, 17 and 18a together: 56 rules, as the reach test expects.
std::vector<CataloguedRule> catalogue()
{
    return joinedGroups({&tavlo::cataloguedRules16(), &tavlo::cataloguedRules17(), &tavlo::cataloguedRules18a()});
}

const RuleEvaluator& rule(const std::string& name)
{
    // Looks only in group 16, so names from the other groups are not found through this helper.
    return ruleNamed(tavlo::cataloguedRules16(), name);
}

std::vector<RuleShape> expectedShapes()
{
    const std::string none;
    // Each row's first field counts its tests: N= for model equals, N~ for model contains and Nm
    // for model-and-serial. For example, Sortar's = terms add up to 138 and its ~ terms to 34,
    // matching StringCounts. The second field is the OEM, and none means the row writes no OEM.
    // The third is the Config ID form, and nullptr marks rows that keep an earlier Config ID.
    std::vector<RuleShape> out = {
        {"identifyGitbin_Refresh",
         &products::Gitbin_Refresh,
         &protocols::NVME,
         {{"17=", "Generic", nullptr, false, 'G'}}},
        {"identifyZumger",
         &products::Zumger,
         &protocols::ATA,
         {{"1=", "Generic", FIVE_DIGITS, true, 'G'},
          {"1=", "Generic", FIVE_DIGITS, true, 'G'},
          {"1=", "Bulkal", FIVE_DIGITS, true, 'G'},
          {"1=", "Bulkal", FIVE_DIGITS, true, 'G'}}},
        {"identifyDosser", &products::Dosser, &protocols::ATA, {{"4=", "Generic", nullptr, true, 'A'}}},
        {"identifyDotpin",
         &products::Dotpin,
         &protocols::ATA,
         {{"6=", "Generic", nullptr, true, 'A'},
          {"6=", "Pitkex", nullptr, true, 'A'},
          {"6=", "Rerdon", nullptr, true, 'A'}}},
        {"identifySulzor",
         &products::Sulzor,
         &protocols::ATA,
         {{"4=", "Generic", nullptr, false, 'A'}, {"1=", "Pitkex", nullptr, false, 'A'}}},
        {"identifySitmon",
         &products::Sitmon,
         &protocols::NVME,
         {{"33=", "Generic", nullptr, false, 'A'},
          {"10=", "Pitkex", nullptr, false, 'A'},
          {"6=", "Rerdon", nullptr, false, 'A'},
          {"10=", "Rutzer", nullptr, false, 'A'},
          {"3=", "Dolzuk", nullptr, false, 'A'}}},
        {"identifyPinren", &products::Pinren, &protocols::ATA, {{"16=", "Generic", nullptr, false, 'G'}}},
        {"identifySenben_Plus",
         &products::Senben_Plus,
         &protocols::UART,
         {{"5=", none, nullptr, false, 'G'}, {"2=", "Generic", nullptr, false, 'G'}}},
        {"identifyDetden_Refresh",
         &products::Detden_Refresh,
         &protocols::NVME,
         {{"7=", "Generic", nullptr, false, 'G'}}},
        {"identifyDalbin",
         &products::Dalbin,
         &protocols::ATA,
         {{"6=", "Rerdon", nullptr, true, 'A'},
          {"2=", "Rerdon", FIVE_DIGITS, true, 'A'},
          {"2=", "Rerdon", FIVE_DIGITS, true, 'A'},
          {"10=", "Nelfor", nullptr, true, 'A'},
          {"11=", "Generic", nullptr, true, 'A'},
          {"10=", "Pitkex", nullptr, true, 'A'},
          {"10=", "Bulkal", nullptr, true, 'A'},
          {"1=", "Zesver", nullptr, true, 'A'}}},
        {"identifyBimner",
         &products::Bimner,
         &protocols::UART,
         {{"12=", none, nullptr, false, 'G'}, {"5=", "Generic", nullptr, false, 'G'}}},
        {"identifyZalgak", &products::Zalgak, &protocols::ATA, {{"4=", "Generic", nullptr, false, 'A'}}},
        {"identifyKalpikRefresh_DP",
         &products::KalpikRefresh_DP,
         &protocols::NVME,
         {{"19=", "Generic", nullptr, false, 'G'}}},
        {"identifyDetden_DP",
         &products::Detden_DP,
         &protocols::NVME,
         {{"7=", "Generic", nullptr, false, 'A'}, {"6=", "Dolzuk", nullptr, false, 'A'}}},
        {"identifyVangun760", &products::Vangun760, &protocols::NVME,
         repeated(6, {"1=", "Generic", "[A-Z0-9]{4}_[0-9]{3,4}", false, 'A'}) +
             repeated(4, {"1=", "Rerdon", "[A-Z0-9]{4}_[0-9]{3,4}", false, 'A'})},
        {"identifyDalnox", &products::Dalnox, &protocols::NVME, {{"11=,6~", "Generic", nullptr, false, 'G'}}},
        {"identifyManluk", &products::Manluk, &protocols::ATA,
         repeated(18, {"1m", none, FIVE_DIGITS, true, 'A'}) + repeated(16, {"2m", "Pitkex", FIVE_DIGITS, true, 'A'}) +
             repeated(16, {"1m", "Rerdon", FIVE_DIGITS, true, 'A'}) +
             repeated(18, {"2m", "Bulkal", FIVE_DIGITS, true, 'A'})},
        {"identifySortar",
         &products::Sortar,
         &protocols::ATA,
         {{"16=,17~,10=", "Rerdon", nullptr, false, 'A'},
          {"4=", "Sulnan", nullptr, false, 'A'},
          {"1=", "Dolzuk", nullptr, false, 'A'},
          {"6=", "Generic", nullptr, false, 'A'},
          {"7=", "Pitkex", nullptr, false, 'A'},
          {"6=", "Bulkal", nullptr, false, 'A'},
          {"5=", "Sismur", nullptr, false, 'A'},
          {"6=", none, nullptr, false, 'B'},
          {"18=,17~,11=", "Rerdon", nullptr, false, 'B'},
          {"9=", "Sulnan", nullptr, false, 'B'},
          {"2=", "Dolzuk", nullptr, false, 'B'},
          {"18=", "Generic", nullptr, false, 'B'},
          {"6=", "Pitkex", nullptr, false, 'B'},
          {"6=", "Bulkal", nullptr, false, 'B'},
          {"7=", "Sismur", nullptr, false, 'B'}}},
        {"identifyKosgel",
         &products::Kosgel,
         &protocols::NVME,
         {{"8=", none, nullptr, false, 'G'}, {"15=", "Generic", nullptr, false, 'G'}}},
        {"identifyZarbik_E", &products::Zarbik_E, &protocols::NVME,
         repeated(2, {"1=", "Generic", SHORT_CODE, false, 'A'})},
        {"identifyKalpikRefresh_M2",
         &products::KalpikRefresh_M2,
         &protocols::NVME,
         {{"8=", "Generic", nullptr, false, 'A'},
          {"2=", "Rutzer", nullptr, false, 'A'},
          {"4=", "Betpir", nullptr, false, 'A'}}},
        {"identifyVangun_E", &products::Vangun_E, &protocols::NVME,
         repeated(2, {"1=", "Generic", SHORT_CODE, false, 'A'})},
        {"identifyVangun_DC", &products::Vangun_DC, &protocols::NVME,
         repeated(2, {"1=", "Generic", SHORT_CODE, false, 'A'})},
    };
    // Nesgur: row 1 alone, then the Generic, Pitkex, Rerdon and Bulkal groups of base products;
    // P17 has both Generic forms in row 18 and only the long Pitkex form in row 43.
    RuleShape nesgur{"identifyNesgur", &products::Nesgur, &protocols::ATA, {{"9=", "Generic", nullptr, true, 'A'}}};
    // Pass p = 17 gives the Generic row two model strings and the Pitkex row one instead of two.
    // With row 1's nine strings, that adds up to 9 + 26 + 49 + 23 + 24 = 131 model strings over 98
    // rows.
    for (int p = 1; p <= 25; ++p) {
        nesgur.rows.push_back({p == 17 ? "2=" : "1=", "Generic", FIVE_DIGITS, true, 'A'});
    }
    for (int p = 1; p <= 25; ++p) {
        nesgur.rows.push_back({p == 17 ? "1=" : "2=", "Pitkex", FIVE_DIGITS, true, 'A'});
    }
    // Vector concatenation with operator+ comes from the shared check helpers, as in the
    // repeated(...) shapes above.
    nesgur.rows = nesgur.rows + repeated(23, {"1=", "Rerdon", FIVE_DIGITS, true, 'A'}) +
                  repeated(24, {"1=", "Bulkal", FIVE_DIGITS, true, 'A'});
    out.push_back(nesgur);
    return out;
}

// ---- The group as data

TEST(Rules16Catalogue, EveryRuleHasItsFamilysShape)
{
    // Compares rules and rows in catalogue order, so a reordered row fails here even when its
    // contents are right.
    checkGroupShapesInOrder(tavlo::cataloguedRules16(), expectedShapes());
}

TEST(Rules16Catalogue, StringCounts)
{
    struct Count {
        const char* rule;
        std::size_t models, substrings;
    };
    for (const Count& c : {Count{"identifyGitbin_Refresh", 17, 0},
                           Count{"identifyZumger", 4, 0},
                           Count{"identifyDosser", 4, 0},
                           Count{"identifyDotpin", 18, 0},
                           Count{"identifySulzor", 5, 0},
                           Count{"identifySitmon", 62, 0},
                           Count{"identifyPinren", 16, 0},
                           Count{"identifySenben_Plus", 7, 0},
                           Count{"identifyDetden_Refresh", 7, 0},
                           Count{"identifyDalbin", 52, 0},
                           Count{"identifyBimner", 17, 0},
                           Count{"identifyZalgak", 4, 0},
                           Count{"identifyKalpikRefresh_DP", 19, 0},
                           Count{"identifyDetden_DP", 13, 0},
                           Count{"identifyVangun760", 10, 0},
                           Count{"identifyDalnox", 11, 6},
                           Count{"identifySortar", 138, 34},
                           Count{"identifyKosgel", 23, 0},
                           Count{"identifyZarbik_E", 2, 0},
                           Count{"identifyKalpikRefresh_M2", 14, 0},
                           Count{"identifyVangun_E", 2, 0},
                           Count{"identifyVangun_DC", 2, 0},
                           Count{"identifyNesgur", 131, 0}}) {
        // Each rule's model-equals and model-contains strings must match the counts derived from
        // its shape.
        const auto& r = rule(c.rule);
        EXPECT_EQ(c.models, stringsOf(r, RuleTestKind::ModelEquals).size()) << c.rule;
        EXPECT_EQ(c.substrings, stringsOf(r, RuleTestKind::ModelContains).size()) << c.rule;
    }
    // Manluk: 102 model-and-serial terms over 72 distinct model strings and three patterns.
    const auto manluk = stringsOf(rule("identifyManluk"), RuleTestKind::ModelAndSerial);
    EXPECT_EQ(102u, manluk.size());
    EXPECT_EQ(72u, std::set<std::string>(manluk.begin(), manluk.end()).size());
}

TEST(Rules16Catalogue, StringForms)
{
    auto startsWithMaker = [](const std::string& s) { return s.rfind("TAVLO ", 0) == 0; };
    // Sortar: 54 model numbers with the maker's word, 72 bare part numbers, 12 of 39 characters.
    std::size_t maker = 0, bare = 0, long39 = 0;
    for (const auto& s : stringsOf(rule("identifySortar"), RuleTestKind::ModelEquals)) {
        // Length is checked first, so a 39-character string that starts with the maker's word
        // counts as long, not as a maker string; 54 + 72 + 12 adds up to Sortar's 138.
        if (s.size() == 39) {
            ++long39;
        } else if (startsWithMaker(s)) {
            ++maker;
        } else {
            ++bare;
        }
    }
    EXPECT_EQ(54u, maker);
    EXPECT_EQ(72u, bare);
    EXPECT_EQ(12u, long39);
    const auto& sortarRows = rule("identifySortar").table().rows;
    // Rows 1 and 9. Each substring must be 14 characters without the maker's word, and each model
    // string is counted at most once even if several substrings fall inside it.
    for (std::size_t r : {0u, 8u}) {
        std::size_t inRow = 0, containing = 0;
        std::vector<std::string> subs;
        for (const auto& t : sortarRows[r].tests) {
            if (t.kind == RuleTestKind::ModelContains) {
                EXPECT_EQ(14u, t.text.size());
                EXPECT_FALSE(startsWithMaker(t.text));
                subs.push_back(t.text);
            }
        }
        for (const auto& t : sortarRows[r].tests) {
            if (t.kind != RuleTestKind::ModelEquals) {
                continue;
            }
            ++inRow;
            for (const auto& sub : subs) {
                if (t.text.find(sub) != std::string::npos) {
                    ++containing;
                    break;
                }
            }
        }
        EXPECT_EQ(r == 0 ? 24u : 25u, containing) << "row " << r + 1 << " of " << inRow;
    }
    // Sitmon row 5: two strings fill the 40-character field with eleven blanks and nine digits,
    // and the bare lettered model number of one of them.
    const auto& sitmon5 = rule("identifySitmon").table().rows[4].tests;
    // Indexes 20 to 30 hold the blanks and 31 to 39 the digits, after a 20-character model number
    // that test 3 repeats on its own.
    EXPECT_EQ(40u, sitmon5[0].text.size());
    EXPECT_EQ(40u, sitmon5[1].text.size());
    EXPECT_EQ(std::string(11, ' '), sitmon5[0].text.substr(20, 11));
    EXPECT_TRUE(sxv::core::strings::isDigits(sitmon5[1].text.substr(31)));
    EXPECT_EQ(sitmon5[0].text.substr(0, 20), sitmon5[2].text);
    // Dalnox: two controller texts without the maker's word, then nine model numbers with it.
    const auto dalnox = stringsOf(rule("identifyDalnox"), RuleTestKind::ModelEquals);
    for (std::size_t i = 0; i < dalnox.size(); ++i) {
        // The first two strings lack the maker's word and all the rest have it.
        EXPECT_EQ(i >= 2, startsWithMaker(dalnox[i])) << dalnox[i];
    }
    // Nesgur: every model string of rows 2 to 98 starts with a base model string of the maker.
    const auto nesgur = stringsOf(rule("identifyNesgur"), RuleTestKind::ModelEquals);
    for (std::size_t i = 0; i < nesgur.size(); ++i) {
        // Row 1 contributes nine strings, so only indexes from 9 onward must start with the
        // maker's word.
        EXPECT_EQ(i >= 9, startsWithMaker(nesgur[i])) << nesgur[i];
    }
}

TEST(Rules16Catalogue, ConfigIdRelations)
{
    // Zumger: the Bulkal rows write the Config IDs of the Generic rows they extend.
    const auto& z = rule("identifyZumger").table().rows;
    EXPECT_STREQ(z[0].configId, z[2].configId);
    EXPECT_STREQ(z[1].configId, z[3].configId);
    EXPECT_STRNE(z[0].configId, z[1].configId);
    // Compares row 1's model string plus "B" with the same length of row 3's, so row 3's string
    // begins with row 1's followed by "B".
    EXPECT_EQ(z[0].tests[0].text + "B", z[2].tests[0].text.substr(0, z[0].tests[0].text.size() + 1));

    // Vangun760: code P in rows 1-6, code Q in rows 7-10; rows 7-10 extend rows 4, 6, 1 and 5
    // by one letter and carry their capacity.
    const auto& v = rule("identifyVangun760").table().rows;
    // Rows 7 to 10 extend rows 4, 6, 1 and 5, written here as zero-based indexes.
    const std::size_t base[] = {3, 5, 0, 4};
    for (std::size_t r = 0; r < 10; ++r) {
        // Under the short-code form, characters 0 to 3 are the code, shared within rows 1 to 6 and
        // within rows 7 to 10.
        EXPECT_EQ(std::string(v[r < 6 ? 0 : 6].configId).substr(0, 4), std::string(v[r].configId).substr(0, 4));
    }
    EXPECT_NE(std::string(v[0].configId).substr(0, 4), std::string(v[6].configId).substr(0, 4));
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& extended = v[6 + i];
        const auto& b = v[base[i]];
        // The extended string is the base string with exactly one extra trailing character.
        EXPECT_EQ(b.tests[0].text, extended.tests[0].text.substr(0, extended.tests[0].text.size() - 1));
        // From index 5, past the underscore, each extended row's Config ID equals its base row's.
        EXPECT_EQ(std::string(b.configId).substr(5), std::string(extended.configId).substr(5));
    }

    // Dalbin rows 2 and 3: two different Config IDs.
    const auto& d = rule("identifyDalbin").table().rows;
    EXPECT_STRNE(d[1].configId, d[2].configId);

    // Nesgur: 25 distinct Config IDs; each base product's rows write the same one.
    const auto& n = rule("identifyNesgur").table().rows;
    std::set<std::string> ids;
    std::map<std::string, std::string> byBase;
    // Starts after row 1. Each row's base is its first model string cut to the length of row 2's;
    // insert keeps the first Config ID seen for a base, so any later row with another ID fails.
    for (std::size_t r = 1; r < n.size(); ++r) {
        ids.insert(n[r].configId);
        const std::string base = n[r].tests[0].text.substr(0, n[1].tests[0].text.size());
        auto found = byBase.insert({base, n[r].configId});
        EXPECT_EQ(found.first->second, n[r].configId) << n[r].tests[0].text;
    }
    EXPECT_EQ(25u, ids.size());
    EXPECT_EQ(25u, byBase.size());

    // Manluk: 19 Config IDs; the same label writes the same text in every group.
    const auto& m = rule("identifyManluk").table().rows;
    std::set<std::string> manlukIds;
    for (const auto& row : m) {
        manlukIds.insert(row.configId);
    }
    EXPECT_EQ(19u, manlukIds.size());
    // Indexes 0, 18, 34 and 50 open the four groups of 18, 16, 16 and 18 rows, so each group's
    // first row writes the same Config ID.
    EXPECT_STREQ(m[0].configId, m[18].configId);
    EXPECT_STREQ(m[0].configId, m[34].configId);
    EXPECT_STREQ(m[0].configId, m[50].configId);
}

TEST(Rules16Catalogue, SeriesNamesSharedWithTheSerialNumberDetection)
{
    std::size_t count = 0;
    const tavlo::SerialNumberProduct* codes = tavlo::serialNumberProducts(count);
    // Returns the marketing text of the first table entry with this product and a marketing
    // string, or an empty string if none has one.
    auto detectionText = [&](const std::string& product) {
        for (std::size_t i = 0; i < count; ++i) {
            if (codes[i].product != nullptr && *codes[i].product == product && codes[i].marketingString != nullptr) {
                return std::string(codes[i].marketingString);
            }
        }
        return std::string();
    };
    for (const char* name : {"identifySulzor", "identifyDotpin", "identifyDosser", "identifyDalbin"}) {
        const auto& table = rule(name).table();
        // The rule's first row must write the same series name that serial-number detection writes
        // for the product.
        EXPECT_EQ(detectionText(*table.product), table.rows[0].marketing) << name;
    }
}

TEST(Rules56Catalogue, FormsUniquenessAndReach)
{
    const auto all = catalogue();
    EXPECT_EQ(56u, all.size());
    checkStringsAndPatterns(all);
    // Manluk and ManlukRefresh share twenty model strings, told apart by the serial number.
    checkModelStringsAcrossRules(all, {{{"identifyManluk", "identifyManlukRefresh"}, 20}});
    checkReachOfPartialTests(all);
    checkSerialPrefixes(all);
    // Own series names are written by one rule only (Matnex_HD shares Matnex's).
    std::map<std::string, std::set<std::string>> writers;
    // Maps each marketing text to the set of rule names whose rows write it.
    for (const auto& entry : all) {
        for (const auto& row : entry.rule->table().rows) {
            writers[row.marketing].insert(entry.name);
        }
    }
    for (const auto& w : writers) {
        // The generic text is written by many rules and is not a series name of its own.
        if (w.first == tavlo::GENERIC_MARKETING_TEXT) {
            continue;
        }
        if (w.second.size() > 1) {
            EXPECT_EQ((std::set<std::string>{"identifyMatnex", "identifyMatnex_HD"}), w.second) << w.first;
        }
    }
}

TEST(Rules56Catalogue, NoOverlapWithTheOtherRulesOfTheRuleBase)
{
    const auto mine = catalogue();
    std::vector<CataloguedRule> others = tavlo::cataloguedRules18b();
    for (const auto* group : {&tavlo::cataloguedRules19(), &tavlo::cataloguedRules20()}) {
        others.insert(others.end(), group->begin(), group->end());
    }
    // Together with the 46 rules of groups 18b, 19 and 20, the checked rules cover the whole
    // 102-entry pass.
    EXPECT_EQ(102u, mine.size() + others.size());
    auto partialReaches = [](const RuleTest& test, const std::string& model) {
        // True when a starts-with or contains test would match another rule's full model string,
        // whatever its case, so the partial test would take that model.
        return (test.kind == RuleTestKind::ModelStartsWith && sxv::core::strings::startsWith(model, test.text, true)) ||
               (test.kind == RuleTestKind::ModelContains && sxv::core::strings::contains(model, test.text, true));
    };
    auto check = [&](const CataloguedRule& a, const CataloguedRule& b) {
        const auto bModels = modelStrings(*b.rule);
        const std::set<std::string> bSet(bModels.begin(), bModels.end());
        for (const auto& row : a.rule->table().rows) {
            for (const auto& test : row.tests) {
                if (test.kind == RuleTestKind::ModelEquals || test.kind == RuleTestKind::ModelAndSerial) {
                    EXPECT_EQ(0u, bSet.count(test.text)) << a.name << " and " << b.name << " share " << test.text;
                }
                for (const auto& model : bModels) {
                    EXPECT_FALSE(partialReaches(test, model))
                        << a.name << " " << test.text << " reaches " << b.name << " " << model;
                }
                if (test.kind == RuleTestKind::SerialStartsWith) {
                    for (const auto& p : stringsOf(*b.rule, RuleTestKind::SerialStartsWith)) {
                        // rfind(x, 0) returns 0 only when the string starts with x. Neither serial
                        // prefix may begin the other, or one rule could take the other's serials.
                        EXPECT_NE(0u, p.rfind(test.text, 0))
                            << a.name << " " << test.text << " begins " << b.name << " " << p;
                        EXPECT_NE(0u, test.text.rfind(p, 0))
                            << b.name << " " << p << " begins " << a.name << " " << test.text;
                    }
                }
            }
        }
    };
    for (const auto& a : mine) {
        for (const auto& b : others) {
            // check runs in both directions, because the equals and partial tests of each rule
            // must miss the other rule's strings.
            check(a, b);
            check(b, a);
        }
    }
}

TEST(Rules56Catalogue, EveryRuleStandsAtItsPositionOfThePass)
{
    struct Position {
        std::size_t position;
        void (*function)(AttributeList&);
        const char* name;
    };
    const Position positions[] = {
        {1, &tavlo::identifyNarfuk, "identifyNarfuk"},
        {2, &tavlo::identifyNinsuk_Plus, "identifyNinsuk_Plus"},
        {3, &tavlo::identifyGempil, "identifyGempil"},
        {4, &tavlo::identifyGitbin_Refresh, "identifyGitbin_Refresh"},
        {5, &tavlo::identifyZumger, "identifyZumger"},
        {6, &tavlo::identifyDosser, "identifyDosser"},
        {7, &tavlo::identifyDotpin, "identifyDotpin"},
        {8, &tavlo::identifySulzor, "identifySulzor"},
        {9, &tavlo::identifySitmon, "identifySitmon"},
        {10, &tavlo::identifyPinren, "identifyPinren"},
        {11, &tavlo::identifySenben_Plus, "identifySenben_Plus"},
        {12, &tavlo::identifyDetden_Refresh, "identifyDetden_Refresh"},
        {13, &tavlo::identifyDalbin, "identifyDalbin"},
        {14, &tavlo::identifyBimner, "identifyBimner"},
        {15, &tavlo::identifyZalgak, "identifyZalgak"},
        {16, &tavlo::identifyKalpikRefresh_DP, "identifyKalpikRefresh_DP"},
        {17, &tavlo::identifyDetden_DP, "identifyDetden_DP"},
        {18, &tavlo::identifyVangun760, "identifyVangun760"},
        {19, &tavlo::identifyKalpik_DP, "identifyKalpik_DP"},
        {23, &tavlo::identifyKalpikRefresh_QLC, "identifyKalpikRefresh_QLC"},
        {24, &tavlo::identifyBarpux, "identifyBarpux"},
        {36, &tavlo::identifyNinsuk, "identifyNinsuk"},
        {37, &tavlo::identifyLumbak_MLC, "identifyLumbak_MLC"},
        {38, &tavlo::identifyMatnex_HD, "identifyMatnex_HD"},
        {39, &tavlo::identifyBaskil_2, "identifyBaskil_2"},
        {41, &tavlo::identifyNisgax, "identifyNisgax"},
        {44, &tavlo::identifyKuttoxSE_L95_E, "identifyKuttoxSE_L95_E"},
        {48, &tavlo::identifyMatnex, "identifyMatnex"},
        {60, &tavlo::identifyBirbuk, "identifyBirbuk"},
        {62, &tavlo::identifyFemmar, "identifyFemmar"},
        {63, &tavlo::identifyGamnek_Plus, "identifyGamnek_Plus"},
        {65, &tavlo::identifyNalzur, "identifyNalzur"},
        {66, &tavlo::identifyZotrak, "identifyZotrak"},
        {67, &tavlo::identifyKalpik_X8, "identifyKalpik_X8"},
        {68, &tavlo::identifyDalnox, "identifyDalnox"},
        {70, &tavlo::identifyManluk, "identifyManluk"},
        {71, &tavlo::identifyNisgax_Refresh, "identifyNisgax_Refresh"},
        {72, &tavlo::identifyZotkel, "identifyZotkel"},
        {74, &tavlo::identifyKalpikRefresh_QLC_16k_IU, "identifyKalpikRefresh_QLC_16k_IU"},
        {76, &tavlo::identifySispik, "identifySispik"},
        {77, &tavlo::identifyBaskil, "identifyBaskil"},
        {80, &tavlo::identifyKuttoxSE_HD, "identifyKuttoxSE_HD"},
        {83, &tavlo::identifySortar, "identifySortar"},
        {84, &tavlo::identifyNosmik, "identifyNosmik"},
        {86, &tavlo::identifyBarpux3, "identifyBarpux3"},
        {88, &tavlo::identifyManlukRefresh, "identifyManlukRefresh"},
        {89, &tavlo::identifyKosgel, "identifyKosgel"},
        {92, &tavlo::identifyZarbik_E, "identifyZarbik_E"},
        {93, &tavlo::identifyLumbak_SLC_Refresh, "identifyLumbak_SLC_Refresh"},
        {94, &tavlo::identifyKalpikRefresh_M2, "identifyKalpikRefresh_M2"},
        {96, &tavlo::identifySunpix, "identifySunpix"},
        {97, &tavlo::identifyBaskil_SLC, "identifyBaskil_SLC"},
        {98, &tavlo::identifyVangun_E, "identifyVangun_E"},
        {99, &tavlo::identifyVangun_DC, "identifyVangun_DC"},
        {100, &tavlo::identifyGamnek, "identifyGamnek"},
        {102, &tavlo::identifyNesgur, "identifyNesgur"},
    };
    std::size_t count = 0;
    const tavlo::ProductRuleEntry* pass = tavlo::productRules(count);
    ASSERT_EQ(102u, count);
    EXPECT_EQ(56u, sizeof(positions) / sizeof(positions[0]));
    for (const Position& p : positions) {
        // Positions are counted from 1, so entry p - 1 of the pass is compared by name and by
        // function pointer.
        EXPECT_STREQ(p.name, pass[p.position - 1].name);
        EXPECT_EQ(p.function, pass[p.position - 1].function) << p.name;
    }
    // Each wrapper applies its own catalogued rule.
    for (const auto& entry : catalogue()) {
        for (const Position& p : positions) {
            if (std::string(p.name) != entry.name) {
                continue;
            }
            const auto& firstTest = entry.rule->table().rows.front().tests.front();
            // Builds a list that the rule's first test matches, then copies it, so the wrapper and
            // the catalogued rule start from the same attributes.
            AttributeList viaWrapper = driveFor(firstTest);
            AttributeList viaTable = viaWrapper;
            p.function(viaWrapper);
            entry.rule->apply(viaTable);
            // Equal snapshots show the wrapper writes exactly what the table rule writes, and the
            // next check shows it also sets the maker flag.
            EXPECT_EQ(snapshot(viaTable), snapshot(viaWrapper)) << p.name;
            EXPECT_TRUE(viaWrapper.getBool(properties::Tavlo())) << p.name;
        }
    }
}

// ---- The group in the real rule pass

TEST(Rules16Pass, EveryStringEndsThePassWithItsRow)
{
    // Checks each group-16 string against the whole pass, with the joined catalogue as reference.
    checkPassForGroup(tavlo::cataloguedRules16(), catalogue());
}

TEST(Rules16Pass, FirmwareAndSerialNeverChangeWhatAModelRuleWrites)
{
    for (const auto& entry : tavlo::cataloguedRules16()) {
        // Manluk is skipped because its rows are chosen by the serial number.
        if (std::string(entry.name) == "identifyManluk") {
            continue;
        }
        for (const auto& row : entry.rule->table().rows) {
            const std::string model = row.tests.front().text;
            AttributeList plain = drive(model);
            entry.rule->apply(plain);
            for (const auto& other : {std::make_pair("LA0001", "SP4X01"), std::make_pair("****H1", "BQ17"),
                                      std::make_pair("PHKA1234567890", "X")}) {
                // Adds a serial and a third identity text to the same model. Both are removed
                // before comparing, so only what the rule itself wrote is compared.
                AttributeList varied = drive(model, other.first, other.second);
                entry.rule->apply(varied);
                varied.remove(properties::SerialNumber());
                varied.remove(properties::Firmware());
                EXPECT_EQ(snapshot(plain), snapshot(varied)) << entry.name << " " << model;
            }
        }
    }
}

class Manluk : public ::testing::Test {
protected:
    const RuleEvaluator& manluk = rule("identifyManluk");
    // Returns a reference to the catalogued rows, numbered from 0 in the tests.
    const auto& rows() { return manluk.table().rows; }

    // Row index (from 0) selected for a model and serial, NO_ROW for none.
    std::size_t select(const std::string& model, const std::string& serial)
    {
        // Reads the identity texts from a driven list and asks the rule which row they select,
        // without writing anything.
        return manluk.selectRow(tavlo::readIdentityTexts(drive(model, serial)));
    }
};

TEST_F(Manluk, TheSixteenthSerialCharacterSplitsAPartnerPair)
{
    // Rows 7 (S3) and 12 (S2) of the first group share their model string.
    const std::string model = rows()[6].tests[0].text;
    ASSERT_EQ(model, rows()[11].tests[0].text);
    struct Case {
        std::string serial;
        std::size_t row;
    };
    const std::string head = "PHKA12345678901"; // 15 characters passing the 3rd and 4th tests
    // The sixteenth character decides: D or d gives row 12 and L or l row 7, and any later
    // characters are ignored. Any other character, a missing one, a wrong prefix or a leading
    // blank selects no row.
    for (const Case& c :
         {Case{head + "D", 11}, Case{head + "L", 6}, Case{head + "7", RuleEvaluator::NO_ROW},
          Case{head, RuleEvaluator::NO_ROW}, Case{head + "dXYZ", 11}, Case{head + "lQ", 6},
          Case{"PHZA12345678901D", RuleEvaluator::NO_ROW}, Case{" PHKA12345678901D", RuleEvaluator::NO_ROW}}) {
        EXPECT_EQ(c.row, select(model, c.serial)) << c.serial;
    }
}

TEST_F(Manluk, FirstPatternTakesFourteenOrMoreCharacters)
{
    const std::string model = rows()[0].tests[0].text; // S1
    struct Case {
        std::string serial;
        bool taken;
    };
    // For example, "PHKA1234567890" has 14 characters and is taken, but the 13-character form is
    // not. The letter after "PHK" may be A, B or C in either case, and D is refused.
    for (const Case& c : {Case{"PHKA1234567890", true}, Case{"phkc1234567890", true}, Case{"PHKA123456789", false},
                          Case{"PHKD1234567890", false}, Case{"PHKB1234567890 any length after", true}, Case{"", false},
                          Case{" PHKA1234567890", false}}) {
        EXPECT_EQ(c.taken, select(model, c.serial) == 0u) << c.serial;
    }
}

TEST_F(Manluk, RejectedSerialLeavesTheListAlone)
{
    AttributeList list = drive(rows()[0].tests[0].text, "PHKD1234567890");
    setText(list, properties::OEM(), "Earlier");
    const auto before = snapshot(list);
    manluk.apply(list);
    // A refused serial leaves the list exactly as it was, with no partial writes.
    EXPECT_EQ(before, snapshot(list));
}

TEST_F(Manluk, FirstGroupKeepsAnEarlierOem)
{
    AttributeList list = drive(rows()[0].tests[0].text, "PHKA1234567890");
    setText(list, properties::OEM(), "Earlier");
    manluk.apply(list);
    // Row 1 names no OEM, so the earlier one stays while the Config ID and LSI are written.
    EXPECT_EQ("Earlier", list.getString(properties::OEM()));
    EXPECT_EQ(rows()[0].configId, list.getString(properties::ConfigID()));
    EXPECT_TRUE(list.getBool(properties::LSI()));
}

TEST_F(Manluk, SharedModelNumbersGoToTheFamilyOfTheSerialForm)
{
    const auto& refresh = ruleNamed(tavlo::cataloguedRules17(), "identifyManlukRefresh");
    std::size_t shared = 0;
    const auto models = modelStrings(manluk);
    for (const auto& model : std::set<std::string>(models.begin(), models.end())) {
        bool inRefresh = false;
        for (const auto& m : modelStrings(refresh)) {
            // Sets inRefresh if any model string of the other rule equals this one.
            inRefresh = inRefresh || m == model;
        }
        if (!inRefresh) {
            continue;
        }
        ++shared;
        // The full pass sends each shared model to Manluk or ManlukRefresh by the serial's form,
        // and to neither when the serial fits no form.
        EXPECT_EQ(products::Manluk, outcomeOf(afterPass(model, "PHKA12345678901D")).product) << model;
        EXPECT_EQ(products::ManlukRefresh, outcomeOf(afterPass(model, "PHKX1234567890")).product) << model;
        EXPECT_EQ("", outcomeOf(afterPass(model, "PHQQ1234567890")).product) << model;
    }
    EXPECT_EQ(20u, shared);
}

TEST(Rules16Overlaps, SortarSubstringsOutlastAnAlteredLongString)
{
    const auto& rows = rule("identifySortar").table().rows;
    std::string inRow1, inRow3 = rows[2].tests[0].text;
    for (const auto& t : rows[0].tests) {
        if (t.kind == RuleTestKind::ModelEquals && t.text.size() == 39) {
            inRow1 = t.text;
            break;
        }
    }
    ASSERT_FALSE(inRow1.empty());
    auto oneBlankMore = [](const std::string& s) {
        const auto at = s.find("  ");
        // Inserts one more blank at the first run of two blanks, so the equals test fails and only
        // a substring can still match.
        return s.substr(0, at) + " " + s.substr(at);
    };
    // Row 1's long string, with its blank run changed, is still found through row 1's substrings
    // and gets Sortar, Rerdon and row 1's series.
    const Outcome a = outcomeOf(afterPass(oneBlankMore(inRow1)));
    EXPECT_EQ(products::Sortar, a.product);
    EXPECT_EQ(oems::Rerdon, a.oem);
    EXPECT_EQ(rows[0].marketing, a.family);
    // Row 3's string has no substring to fall back on, so the altered form is recognised by no
    // rule.
    EXPECT_EQ("", outcomeOf(afterPass(oneBlankMore(inRow3))).product);

    // A row-9 substring inside other text gives the B series with Rerdon.
    std::string sub9;
    for (const auto& t : rows[8].tests) {
        if (t.kind == RuleTestKind::ModelContains) {
            sub9 = t.text;
        }
    }
    // The lower-case substring surrounded by other text still matches, so the contains tests
    // ignore case and position.
    const Outcome b = outcomeOf(afterPass("X " + lowerCase(sub9) + "   ID42"));
    EXPECT_EQ(rows[8].marketing, b.family);
    EXPECT_EQ(oems::Rerdon, b.oem);
}

TEST(Rules16Overlaps, DalnoxSubstringsWhereverTheyStand)
{
    const auto& row = rule("identifyDalnox").table().rows[0];
    // The row's last test is the substring that each padded, embedded and lower-case form below
    // must reach.
    const std::string sub = row.tests.back().text;
    for (const std::string& model :
         std::vector<std::string>{sub, " " + sub, sub + " ", "TAVLO " + sub + " 2TB", lowerCase(sub)}) {
        EXPECT_EQ(products::Dalnox, outcomeOf(afterPass(model)).product) << model;
    }
    // A model string from the row with one extra character matches no test of any rule.
    EXPECT_EQ("", outcomeOf(afterPass(row.tests[2].text + "X")).product);
}

TEST(Rules16Overlaps, LetteredAndPaddedForms)
{
    // Vangun760: the Rerdon letter selects the Rerdon row; any other letter nothing.
    const auto& v = rule("identifyVangun760").table().rows;
    // The suffix by which row 9's model extends row 1's.
    const std::string letter = v[8].tests[0].text.substr(v[0].tests[0].text.size());
    EXPECT_EQ(oems::Rerdon, outcomeOf(afterPass(v[0].tests[0].text + letter)).oem);
    EXPECT_EQ(v[8].configId, outcomeOf(afterPass(v[0].tests[0].text + letter)).configId);
    EXPECT_EQ("", outcomeOf(afterPass(v[0].tests[0].text + "Q")).product);
    // The same letter added to row 2's model gives no row, because only row 1 has that extension.
    EXPECT_EQ("", outcomeOf(afterPass(v[1].tests[0].text + letter)).product);

    // Sitmon row 5: the long form needs its exact blanks; the bare lettered model number of the
    // other long form is recognised by no rule.
    const auto& s5 = rule("identifySitmon").table().rows[4].tests;
    std::string fewerBlanks = s5[0].text;
    // Index 25 lies inside the blank run at 20 to 30, so the string becomes 39 characters and
    // misses the exact 40-character test.
    fewerBlanks.erase(25, 1);
    EXPECT_EQ("", outcomeOf(afterPass(fewerBlanks)).product);
    EXPECT_EQ("", outcomeOf(afterPass(s5[1].text.substr(0, 20))).product);
    // The first 20 characters of the other long form are row 5's own bare test, so they give that
    // row's Dolzuk.
    EXPECT_EQ(oems::Dolzuk, outcomeOf(afterPass(s5[0].text.substr(0, 20))).oem);

    // Zumger: a row-1 model number followed by more text is not row 1's.
    const auto& z = rule("identifyZumger").table().rows;
    // Row 1's string plus "B" is matched by no rule, even though row 3's string begins with it.
    EXPECT_EQ("", outcomeOf(afterPass(z[0].tests[0].text + "B")).product);
    EXPECT_EQ(oems::Bulkal, outcomeOf(afterPass(z[2].tests[0].text)).oem);

    // Nesgur P17: the short Pitkex form is a Generic drive, the long one Pitkex.
    const auto& n = rule("identifyNesgur").table().rows;
    // Row 18 is P17's Generic row, which holds both forms; row 43 is P17's Pitkex row.
    ASSERT_EQ(2u, n[17].tests.size());
    EXPECT_EQ(oems::Generic, outcomeOf(afterPass(n[17].tests[1].text)).oem);
    EXPECT_EQ(oems::Pitkex, outcomeOf(afterPass(n[42].tests[0].text)).oem);
    // The long Pitkex form writes the Config ID of its Generic row 18.
    EXPECT_EQ(n[17].configId, outcomeOf(afterPass(n[42].tests[0].text)).configId);
}

TEST(Rules16Overlaps, RowsThatWriteLessKeepEarlierValues)
{
    struct Case {
        const char* rule;
        std::size_t row;
        bool keepsOem, keepsConfigId, keepsLsi;
    };
    for (const Case& c :
         {Case{"identifyNesgur", 0, false, true, false}, Case{"identifyBimner", 0, true, true, true},
          Case{"identifySenben_Plus", 0, true, true, true}, Case{"identifyKosgel", 0, true, true, true},
          Case{"identifySortar", 7, true, true, true}, Case{"identifyDalbin", 0, false, true, false},
          Case{"identifyDalbin", 4, false, true, false}, Case{"identifyDotpin", 1, false, true, false}}) {
        const auto& r = rule(c.rule);
        AttributeList list = drive(r.table().rows[c.row].tests[0].text);
        setText(list, properties::OEM(), "Earlier OEM");
        // Presets an OEM, a Config ID and a false LSI, so each kept value shows that the row does
        // not write that property.
        setText(list, properties::ConfigID(), "00000");
        sxv::core::setBoolAttribute(list, properties::LSI(), false);
        r.apply(list);
        const Outcome o = outcomeOf(list);
        // Rows are reported from 1 in the messages.
        EXPECT_EQ(c.keepsOem, o.oem == "Earlier OEM") << c.rule << " row " << c.row + 1;
        EXPECT_EQ(c.keepsConfigId, o.configId == "00000") << c.rule << " row " << c.row + 1;
        EXPECT_EQ(c.keepsLsi, !o.lsi) << c.rule << " row " << c.row + 1;
    }
}

TEST(Rules16Overlaps, ControllerTextsAreModelStrings)
{
    // Test 11 of Dalbin's row 5 is a controller text; as a model string it gives Dalbin with the
    // Generic OEM.
    const auto dalbin = afterPass(rule("identifyDalbin").table().rows[4].tests[10].text);
    EXPECT_EQ(products::Dalbin, outcomeOf(dalbin).product);
    EXPECT_EQ(oems::Generic, outcomeOf(dalbin).oem);
    const auto pinren = afterPass(rule("identifyPinren").table().rows[0].tests[0].text);
    EXPECT_EQ(products::Pinren, outcomeOf(pinren).product);
    EXPECT_EQ(protocols::ATA, outcomeOf(pinren).protocol);
}

} // namespace
