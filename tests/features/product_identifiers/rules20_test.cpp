/*
 * Checks the twentieth group of catalogued product rules from several sides. `shapes()` declares
 * the rows each rule must have and `checkGroupShapes` compares them. Other tests pin pass
 * positions, string forms and Config ID forms, and check that model strings are unique across the
 * catalogue. The rest build drives from a rule's own row strings, run the whole pass, and check
 * which row writes and what it leaves alone. Row numbers given to `rowStrings`, `rowsStrings` and
 * the `Case` tables count from 1, while `table().rows`, `selectRow` and `expectRowWritten` take
 * 0-based indices, so many calls subtract one.
 */
#include "features/product_identifiers/rules/Rules20.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Payload.h"
#include "features/product_identifiers/ProductIdentifier.h"
#include "tests/support/ProductRuleChecks.h"
#include "tests/support/ProductRuleRelations.h"

namespace {

using namespace product_rule_checks;
using namespace product_rule_relations;

// Every test reaches group 20 through this one accessor, so the group list is named in a single
// place.
const std::vector<CataloguedRule>& group()
{
    return tavlo::cataloguedRules20();
}

// Looks a rule up by its catalogue name through the support helper, so the tests can name rules as
// strings.
const RuleEvaluator& rule(const std::string& name)
{
    return ruleNamed(group(), name);
}

// The group without Zarbik600, whose Rerdon rows repeat model strings of its retail rows.
std::vector<CataloguedRule> groupWithoutZarbik600()
{
    // Used by the per-rule string check and by the pass check. Zarbik600 is checked by hand in
    // both places because its Rerdon rows would break them.
    return groupWithout(group(), "identifyZarbik600");
}

// Config ID form shared by the rows of ManlukRefresh535, ManlukRefreshBinary, ZumgerPro and Penrer
// that declare one.
const char* const FIVE_DIGITS = "[0-9]{5}";
// Letter, digit, two capitals, underscore, then 2 to 4 digits with no leading zero (10 to 9999).
// All four Nisgax rules use it, and `NisgaxFormsAndConfigIds` relies on its fourth character being
// a capital.
const char* const NISGAX_ID = "[A-Z][0-9][A-Z]{2}_[1-9][0-9]{1,3}";

// Vangun's and Zarbik600's Config IDs name the row's capacity.
const char* capacityId(int gigabytes)
{
    // The cache is static so the returned `c_str()` pointer outlives the call. `std::map` nodes
    // never move on insertion, so pointers handed out for earlier capacities stay valid as new
    // ones are added.
    static std::map<int, std::string> forms;
    // `operator[]` inserts an empty string the first time a capacity is seen, which is why
    // emptiness marks an entry not yet built.
    auto& form = forms[gigabytes];
    if (form.empty()) {
        // For example, `capacityId(512)` yields "[A-Za-z][0-9][A-Z]{2}_512". The first character
        // also accepts lower case.
        form = "[A-Za-z][0-9][A-Z]{2}_" + std::to_string(gigabytes);
    }
    return form.c_str();
}

// Expected shape of each rule: catalogue name, product, protocol, and the rows in table order.
// Every `row()` call passes an OEM and a letter. Later tests show that the letter picks a series
// name, a nonempty fourth argument is a Config ID form, and rules that clear LSI pass true fifth.
// Many tests index rows by position, so the order of the entries inside each rule must match the
// table.
std::vector<RuleShape> shapes()
{
    // Vangun builds 28 rows: row 1, then Generic rows 2–9, Pitkex 10–15, Rerdon 16 without an ID
    // and 17–22 with one, Bulkal 23 without an ID and 24–28 with one. The capacity order fixes
    // which row a model reaches, e.g. row 4 is 360 GB and row 12 is 512 GB.
    std::vector<RowShape> vangun = {row("3=", "Generic", 'G')};
    for (int c : {512, 128, 360, 512, 256, 256, 2048, 1024}) {
        vangun.push_back(row("1=", "Generic", 'A', capacityId(c)));
    }
    // No Pitkex row has 360 GB, which is why a 360 GB model with the Pitkex letter reaches no row
    // in `OneModelReachesDifferentRowsByItsForm`.
    for (int c : {512, 256, 512, 128, 1024, 256}) {
        vangun.push_back(row("1=", "Pitkex", 'A', capacityId(c)));
    }
    // Rerdon row 16 has no Config ID form; a 360 GB retail model plus "R" reaches it.
    vangun.push_back(row("1=", "Rerdon", 'A'));
    for (int c : {512, 512, 1024, 256, 256, 128}) {
        vangun.push_back(row("1=", "Rerdon", 'A', capacityId(c)));
    }
    // Bulkal row 23 has no Config ID form and six strings of the "NVME BLK" form checked later.
    vangun.push_back(row("6=", "Bulkal", 'A'));
    for (int c : {512, 256, 1024, 256, 512}) {
        vangun.push_back(row("1=", "Bulkal", 'A', capacityId(c)));
    }
    // Zarbik600 has Generic rows 1–5 (512, 128, 360, 256, 1024) and Rerdon rows 6–9 (128, 256,
    // 1024, 512). The Rerdon capacities are exactly those of Generic rows 2, 4, 5 and 1, the
    // shadows listed in `VangunAndZarbik600ModelAndConfigIdForms`. Vangun's 25 Config ID rows plus
    // these 9 give the 34 IDs that test counts.
    std::vector<RowShape> zarbik600;
    for (int c : {512, 128, 360, 256, 1024}) {
        zarbik600.push_back(row("1=", "Generic", 'A', capacityId(c)));
    }
    for (int c : {128, 256, 1024, 512}) {
        zarbik600.push_back(row("1=", "Rerdon", 'A', capacityId(c)));
    }
    // ManlukRefresh535 has 11 Generic rows plus four groups of ten, 51 rows in all. The groups are
    // Pitkex rows 12–21, Rerdon 22–31, Bulkal 32–41 and Ralgux 42–51, the ranges
    // `ManlukRefreshConfigIdsFollowTheModel` walks.
    const RowShape mr535 = row("1=", "Generic", 'A', FIVE_DIGITS, true);
    // Each call builds one OEM's ten rows; the `+` joins row vectors into one table.
    auto mr535Group = [&](const char* oem) { return repeated(10, row("1=", oem, 'A', FIVE_DIGITS, true)); };
    return {
        {"identifyVonker_E", &tavlo::products::Vonker_E, &tavlo::protocols::ATA,
         repeated(6, row("1=", "Generic", 'A', "[a-z][0-9][A-Z]{2}_[0-9]{2,3}"))},
        {"identifyKuttox_3",
         &tavlo::products::Kuttox_3,
         &tavlo::protocols::ATA,
         {row("19=", "Generic", 'A'), row("15=", "Pitkex", 'A'), row("15=", "Rerdon", 'A'), row("4=", "Sulnan", 'A'),
          row("23=", "Bulkal", 'A')}},
        {"identifyManlukRefresh535", &tavlo::products::ManlukRefresh535, &tavlo::protocols::ATA,
         repeated(11, mr535) + mr535Group("Pitkex") + mr535Group("Rerdon") + mr535Group("Bulkal") +
             mr535Group("Ralgux")},
        {"identifySitmonRefresh",
         &tavlo::products::SitmonRefresh,
         &tavlo::protocols::NVME,
         {row("38=", "Generic", 'A'), row("11=", "", 'A'), row("5=", "Generic", 'B')}},
        {"identifyKorvex",
         &tavlo::products::Korvex,
         &tavlo::protocols::ATA,
         {row("3=", "Generic", 'A'), row("3=", "Sittix", 'A'), row("3=", "Rerdon", 'A'), row("3=", "Bulkal", 'A')}},
        {"identifyGitbin",
         &tavlo::products::Gitbin,
         &tavlo::protocols::NVME,
         {row("14=", "Generic", 'A'), row("2=", "Bulkal", 'A'), row("23=", "Generic", 'B'), row("1=", "Rerdon", 'B'),
          row("2=", "Bulkal", 'B')}},
        {"identifyKuttoxSE_L95",
         &tavlo::products::KuttoxSE_L95,
         &tavlo::protocols::ATA,
         {row("77=", "Rerdon", 'A'), row("3=", "Sulnan", 'A'), row("7=", "Nelfor", 'A'), row("11=", "Generic", 'A'),
          row("14=", "Pitkex", 'A'), row("22=", "Bulkal", 'A'), row("1=", "Rutzer", 'A')}},
        {"identifyNisgaxBinary540", &tavlo::products::NisgaxBinary540, &tavlo::protocols::ATA,
         repeated(4, row("1=", "Generic", 'A', NISGAX_ID))},
        {"identifyKalpik_M2",
         &tavlo::products::Kalpik_M2,
         &tavlo::protocols::NVME,
         {row("4=", "Generic", 'A'), row("26=", "Generic", 'B'), row("1=", "Rutzer", 'B')}},
        {"identifyMatnex_M2",
         &tavlo::products::Matnex_M2,
         &tavlo::protocols::ATA,
         {row("3=", "Generic", 'A'), row("6=", "Pitkex", 'A'), row("2=", "Rerdon", 'A'), row("2=", "Bulkal", 'A'),
          row("3=", "Dolzuk", 'A')}},
        {"identifySenben",
         &tavlo::products::Senben,
         &tavlo::protocols::NVME,
         {row("8=", "", 'G'), row("42=", "Generic", 'G')}},
        {"identifyManlukRefreshBinary", &tavlo::products::ManlukRefreshBinary, &tavlo::protocols::ATA,
         repeated(5, row("2=", "Bulkal", 'A', FIVE_DIGITS, true))},
        {"identifyPamgal_M2",
         &tavlo::products::Pamgal_M2,
         &tavlo::protocols::ATA,
         {row("14=", "Generic", 'A'), row("10=", "Sismur", 'A'), row("2=", "Sulnan", 'A'), row("5=", "Bulkal", 'A'),
          row("6=", "Generic", 'B')}},
        {"identifyNisgax_E", &tavlo::products::Nisgax_E, &tavlo::protocols::ATA,
         repeated(7, row("1=", "Generic", 'A', NISGAX_ID))},
        {"identifyVangun", &tavlo::products::Vangun, &tavlo::protocols::NVME, vangun},
        {"identifyZumgerPro",
         &tavlo::products::ZumgerPro,
         &tavlo::protocols::ATA,
         {row("1=", "Generic", 'G', FIVE_DIGITS, true), row("2=", "Generic", 'G', FIVE_DIGITS, true),
          row("1=", "Bulkal", 'G', FIVE_DIGITS, true), row("2=", "Bulkal", 'G', FIVE_DIGITS, true)}},
        {"identifyNisgax540", &tavlo::products::Nisgax540, &tavlo::protocols::ATA,
         repeated(15, row("1=", "Generic", 'A', NISGAX_ID))},
        {"identifyDetden",
         &tavlo::products::Detden,
         &tavlo::protocols::NVME,
         {row("20=", "Generic", 'A'), row("2=", "Sulnan", 'A'), row("9=", "Pitkex", 'A'), row("11=", "Rerdon", 'A'),
          row("4=", "Sunlel", 'A')}},
        {"identifyZarbik600", &tavlo::products::Zarbik600, &tavlo::protocols::NVME, zarbik600},
        {"identifyPenrer",
         &tavlo::products::Penrer,
         &tavlo::protocols::ATA,
         {row("3=", "Generic", 'A', nullptr, true), row("1=", "Rerdon", 'A', FIVE_DIGITS, true),
          row("1=", "Rerdon", 'A', FIVE_DIGITS, true), row("1=", "Rerdon", 'A', FIVE_DIGITS, true)}},
        {"identifyNisgax_DC", &tavlo::products::Nisgax_DC, &tavlo::protocols::ATA,
         repeated(4, row("1=", "Generic", 'A', NISGAX_ID))},
        {"identifySortar_Refresh",
         &tavlo::products::Sortar_Refresh,
         &tavlo::protocols::ATA,
         {row("6=", "Generic", 'A'), row("6=", "Pitkex", 'A'), row("6=", "Rerdon", 'A'), row("6=", "Bulkal", 'A'),
          row("20=", "Generic", 'B'), row("16=", "Pitkex", 'B'), row("19=", "Rerdon", 'B'), row("18=", "Bulkal", 'B')}},
        {"identifyMatnex_Tamnix",
         &tavlo::products::Matnex_Tamnix,
         &tavlo::protocols::ATA,
         {row("10=", "Generic", 'A'), row("3=", "Pitkex", 'A'), row("6=", "Bulkal", 'A')}},
        {"identifyZarbik_DC", &tavlo::products::Zarbik_DC, &tavlo::protocols::NVME,
         repeated(5, row("1=", "Generic", 'A', "[A-Za-z0-9]{4}_[0-9]{3,4}"))},
        {"identifyKalpik",
         &tavlo::products::Kalpik,
         &tavlo::protocols::NVME,
         {row("6=", "Pitkex", 'A'), row("12=", "", 'B'), row("17=", "Rerdon", 'B'), row("6=", "Sulnan", 'B'),
          row("164=", "Generic", 'B'), row("14=", "Pitkex", 'B'), row("21=", "Bulkal", 'B'), row("3=", "Rutzer", 'B'),
          row("2=", "Sittix", 'B'), row("5=", "Rerdon", 'C'), row("3=", "Sulnan", 'C'), row("17=", "Generic", 'C'),
          row("7=", "Pitkex", 'C'), row("10=", "Bulkal", 'C'), row("5=", "Sismur", 'C'), row("2=", "Rutzer", 'C'),
          row("1=", "Sittix", 'C')}},
    };
}

// ---- Shape of each rule

TEST(Rules20, EachRuleHasTheRowsOfItsFamily)
{
    // Fails if any rule's rows differ from `shapes()` in number, OEM, letter or Config ID form.
    checkGroupShapes(group(), shapes());
}

TEST(Rules20, EachRuleRunsAtItsPositionOfThePass)
{
    // Pass positions count from 1. Positions not listed here are not checked by this group, and
    // Vangun's position 59 is relied on again in `LaterSerialRulesOverwriteOnlyWhatTheyWrite`.
    expectPassPositions(group(), {{20, &tavlo::identifyVonker_E},
                                  {21, &tavlo::identifyKuttox_3},
                                  {22, &tavlo::identifyManlukRefresh535},
                                  {25, &tavlo::identifySitmonRefresh},
                                  {26, &tavlo::identifyKorvex},
                                  {27, &tavlo::identifyGitbin},
                                  {28, &tavlo::identifyKuttoxSE_L95},
                                  {29, &tavlo::identifyNisgaxBinary540},
                                  {30, &tavlo::identifyKalpik_M2},
                                  {31, &tavlo::identifyMatnex_M2},
                                  {32, &tavlo::identifySenben},
                                  {33, &tavlo::identifyManlukRefreshBinary},
                                  {34, &tavlo::identifyPamgal_M2},
                                  {35, &tavlo::identifyNisgax_E},
                                  {59, &tavlo::identifyVangun},
                                  {61, &tavlo::identifyZumgerPro},
                                  {64, &tavlo::identifyNisgax540},
                                  {69, &tavlo::identifyDetden},
                                  {73, &tavlo::identifyZarbik600},
                                  {75, &tavlo::identifyPenrer},
                                  {78, &tavlo::identifyNisgax_DC},
                                  {79, &tavlo::identifySortar_Refresh},
                                  {81, &tavlo::identifyMatnex_Tamnix},
                                  {82, &tavlo::identifyZarbik_DC},
                                  {85, &tavlo::identifyKalpik}});
}

TEST(Rules20, StringsAreUpperCaseAndStandOncePerRule)
{
    // Zarbik600 is left out of the per-rule check of strings and patterns because its Rerdon rows
    // deliberately repeat retail strings.
    checkStringsAndPatterns(groupWithoutZarbik600());
    // The model-string edge check still covers the whole group, Zarbik600 included.
    checkModelStringEdges(group());
}

TEST(Rules20, NoModelStringOfTheseRulesStandsInAnotherRule)
{
    // Maps each model string to the set of rule names that hold it, over the whole catalogue. A
    // set is used, so a string repeated inside one rule, as in Zarbik600, still counts as one
    // owner.
    std::map<std::string, std::set<std::string>> owners;
    for (const auto& entry : wholeCatalogue()) {
        for (const auto& s : modelStrings(*entry.rule)) {
            owners[s].insert(entry.name);
        }
    }
    std::set<std::string> mine;
    // Strings owned by groups 18b, 19 or 20 are checked, so one test guards all three groups
    // against collisions with the rest of the catalogue.
    for (const auto* g : {&tavlo::cataloguedRules18b(), &tavlo::cataloguedRules19(), &tavlo::cataloguedRules20()}) {
        for (const auto& entry : *g) {
            mine.insert(entry.name);
        }
    }
    std::size_t checked = 0;
    for (const auto& owner : owners) {
        // A string is checked when at least one of its owners is in those groups; a collision
        // between two outside rules is not reported here.
        const bool ours = std::any_of(owner.second.begin(), owner.second.end(),
                                      [&](const std::string& name) { return mine.count(name) > 0; });
        if (ours) {
            ++checked;
            // Streaming the string makes a failure name the model that two rules share.
            EXPECT_EQ(1u, owner.second.size()) << owner.first;
        }
    }
    // The floor makes the test fail if the catalogue lookups return nearly nothing, instead of
    // passing with no checks run.
    EXPECT_GT(checked, 2000u);
}

// ---- Shared values and forms

TEST(Rules20, MarketingStringsSharedWithOtherFamilies)
{
    const auto& kalpik = rule("identifyKalpik");
    const auto& kalpikM2 = rule("identifyKalpik_M2");
    // Index 0 is Kalpik's first row (letter A), and index 1 is Kalpik_M2's first B row, so those
    // two series names must be identical.
    EXPECT_EQ(kalpik.table().rows[0].marketing, kalpikM2.table().rows[1].marketing);
    // Kalpik's three series names differ only in the series number.
    const boost::regex seriesName("Tavlo SSD [A-Za-z]+ [0-9]+[a-z]? Series");
    // Indices 0, 1 and 9 are Kalpik's first rows with letters A, B and C in `shapes()`, one for
    // each series.
    for (std::size_t r : {0, 1, 9}) {
        EXPECT_TRUE(boost::regex_match(kalpik.table().rows[r].marketing, seriesName))
            << kalpik.table().rows[r].marketing;
    }
    // Kalpik_M2's A row uses the same words without the trailing " Series".
    EXPECT_TRUE(
        boost::regex_match(kalpikM2.table().rows[0].marketing, boost::regex("Tavlo SSD [A-Za-z]+ [0-9]+[a-z]?")));

    // The two Nisgax 540 rules share their first series name.
    EXPECT_EQ(rule("identifyNisgax540").table().rows[0].marketing,
              rule("identifyNisgaxBinary540").table().rows[0].marketing);

    // Matnex M2 writes the series name of the Matnex families: a "DC" series of its own,
    // not Matnex_Tamnix's.
    const auto& matnex = ruleNamed(tavlo::cataloguedRules17(), "identifyMatnex");
    // Matnex_M2 must write the same first series name as the Matnex rule of group 17.
    EXPECT_EQ(matnex.table().rows[0].marketing, rule("identifyMatnex_M2").table().rows[0].marketing);
    // Matches the whole string, so every row of both Matnex rules needs exactly a capital plus
    // four digits after "DC".
    const boost::regex dcSeries("Tavlo SSD DC [A-Z][0-9]{4} Series");
    for (const auto* r : {&rule("identifyMatnex_M2"), &rule("identifyMatnex_Tamnix")}) {
        for (const auto& row : r->table().rows) {
            EXPECT_TRUE(boost::regex_match(row.marketing, dcSeries)) << row.marketing;
        }
    }
    // Both rules follow the DC form, but their first names must still differ.
    EXPECT_NE(rule("identifyMatnex_Tamnix").table().rows[0].marketing,
              rule("identifyMatnex_M2").table().rows[0].marketing);

    // Index 4 is Pamgal_M2's only B row; its series name is pinned at 47 characters.
    EXPECT_EQ(47u, rule("identifyPamgal_M2").table().rows[4].marketing.size());
}

// The series names with a two-letter segment word and a lettered series number
// are 25 characters; "Pro" belongs to ManlukRefreshBinary's name only.
TEST(Rules20, SegmentWordSeriesNamesHaveTheirForm)
{
    // "Tavlo SSD " is 10 characters, the two letters and a space make 13, the letter and four
    // digits make 18, and " Series" makes 25. That is why the length check below agrees with the
    // regex.
    const boost::regex segmentSeries("Tavlo SSD [A-Z]{2} [A-Z][0-9]{4} Series");
    std::set<std::string> seriesOf;
    for (const char* name : {"identifyKuttox_3", "identifyKuttoxSE_L95", "identifySortar_Refresh"}) {
        for (const auto& row : rule(name).table().rows) {
            EXPECT_TRUE(boost::regex_match(row.marketing, segmentSeries)) << name << ": " << row.marketing;
            EXPECT_EQ(25u, row.marketing.size()) << name << ": " << row.marketing;
            // Collecting every name shows how many distinct series the three rules use in total.
            seriesOf.insert(row.marketing);
        }
    }
    // Kuttox_3, KuttoxSE_L95 and Sortar_Refresh's two series: four names; the
    // two Sortar_Refresh names differ only in the series number.
    EXPECT_EQ(4u, seriesOf.size());
    // Sortar_Refresh's first row is an A row and its last a B row, so front and back name the two
    // series.
    const auto& sortar = rule("identifySortar_Refresh").table().rows;
    // The first 13 characters run through the two-letter segment word, so the two names share
    // "Tavlo SSD" and the segment word and differ only in the series number.
    EXPECT_EQ(sortar.front().marketing.substr(0, 13), sortar.back().marketing.substr(0, 13));
    EXPECT_NE(sortar.front().marketing, sortar.back().marketing);
    // The "Pro" form is checked on ManlukRefreshBinary only; the segment regex above would reject
    // it.
    EXPECT_TRUE(boost::regex_match(rule("identifyManlukRefreshBinary").table().rows[0].marketing,
                                   boost::regex("Tavlo SSD Pro [0-9]{4} Series")));
}

TEST(Rules20, VangunAndZarbik600ModelAndConfigIdForms)
{
    // Both rules use `capacityId` forms, so their Config IDs are checked together for length,
    // uniqueness and the shared letter pair.
    const auto& vangun = rule("identifyVangun");
    const auto& zarbik600 = rule("identifyZarbik600");
    std::set<std::string> ids;
    std::set<std::string> commonLetters;
    for (const auto* r : {&vangun, &zarbik600}) {
        for (const auto& row : r->table().rows) {
            // Rows without a Config ID form (Vangun rows 1, 16 and 23) have a null `configId` and
            // are skipped.
            if (row.configId != nullptr) {
                const std::string id = row.configId;
                // "X0XX_" is 5 characters, plus a 3-digit (128–512) or 4-digit (1024, 2048)
                // capacity, giving 8 or 9.
                EXPECT_TRUE(id.size() == 8 || id.size() == 9) << id;
                // `insert(...).second` is false on a repeat, so no Config ID may appear twice
                // across both rules.
                EXPECT_TRUE(ids.insert(id).second) << id;
                // Characters 2–3 are the two capitals of the form, and all 34 IDs must share one
                // pair.
                commonLetters.insert(id.substr(2, 2));
            }
        }
    }
    EXPECT_EQ(34u, ids.size());
    EXPECT_EQ(1u, commonLetters.size());

    // Vangun row 1 holds three designations: two of one form and one of the other.
    const auto designations = rowStrings(vangun, 1);
    EXPECT_EQ(2u, countMatching(designations, "[A-Z]{3}[0-9]{4}[A-Z]{2}"));
    EXPECT_EQ(1u, countMatching(designations, "[A-Z]{2}[0-9]{4}"));
    // Rows 2–9 are the Generic capacity rows, one retail string each.
    const auto retail = rowsStrings(vangun, rowRange(2, 9));
    EXPECT_EQ(8u, countMatching(retail, "TAVLO [A-Z0-9]{13}"));
    EXPECT_EQ(2u, countMatching(rowsStrings(vangun, {12, 15}), "TAVLO [A-Z0-9]{14} [A-Z]{3}"));
    // Row 23 is the Bulkal row without an ID: six NVME strings that carry "BLK".
    EXPECT_EQ(6u, countMatching(rowStrings(vangun, 23), "[A-Z0-9]{13} NVME [A-Z]{3} TAVLO [0-9]+GB"));
    // Bulkal rows 24–28 use the same NVME form without that word.
    EXPECT_EQ(5u, countMatching(rowsStrings(vangun, rowRange(24, 28)), "[A-Z0-9]{13} NVME TAVLO [0-9]+GB"));
    // The two lines of one capacity differ in the sixth character of the model number alone.
    const std::string l1 = rowStrings(vangun, 2)[0].substr(6);
    // Rows 2 and 5 are both 512 GB Generic rows. `substr(6)` drops "TAVLO " and leaves the
    // 13-character model number, where only index 5 may differ.
    const std::string l2 = rowStrings(vangun, 5)[0].substr(6);
    for (std::size_t i = 0; i < l1.size(); ++i) {
        EXPECT_EQ(i == 5, l1[i] != l2[i]) << i;
    }

    // The Rerdon rows of Zarbik600 list retail models of rows 2, 4, 5 and 1, which those rows answer.
    const std::vector<std::size_t> shadows = {2, 4, 5, 1};
    // For i = 0, row 6 (128 GB) repeats row 2. Because the Generic row comes first, `selectRow`
    // must return index 1, which is row 2 counted from 0. This is why
    // `EveryStringEndsThePassWithItsRow` checks only rows 1–5 of Zarbik600.
    for (std::size_t i = 0; i < shadows.size(); ++i) {
        const std::string model = rowStrings(zarbik600, 6 + i)[0];
        EXPECT_EQ(rowStrings(zarbik600, shadows[i])[0], model);
        EXPECT_EQ(shadows[i] - 1, zarbik600.selectRow(tavlo::readIdentityTexts(drive(model))));
    }
}

TEST(Rules20, KalpikKindsOfStrings)
{
    // In Kalpik's table, rows 1, 6 and 13 are the Pitkex rows, 9 and 17 the Sittix rows, 7 and 14
    // the Bulkal rows, and 5 the 164-string Generic B row.
    const auto& kalpik = rule("identifyKalpik");
    const char* partNumber = "[A-Z]{2}[0-9]{6}[A-Z]{5}";
    const char* partString = "[0-9]{7,8}:[A-Z0-9]{16}";
    const char* oemModel = "BULKAL [A-Z0-9. ]{32}";
    for (std::size_t r : {1, 6, 13}) {
        // Every string of each Pitkex row must be a part number, not just some of them.
        EXPECT_EQ(rowStrings(kalpik, r).size(), countMatching(rowStrings(kalpik, r), partNumber)) << r;
    }
    for (std::size_t r : {9, 17}) {
        EXPECT_EQ(rowStrings(kalpik, r).size(), countMatching(rowStrings(kalpik, r), partString)) << r;
    }
    EXPECT_EQ(4u, countMatching(rowStrings(kalpik, 7), oemModel));
    EXPECT_EQ(5u, countMatching(rowStrings(kalpik, 14), oemModel));
    const auto row5 = rowStrings(kalpik, 5);
    const auto retail = rowsStrings(kalpik, {5});
    // Row 5 is measured against itself for two suffix forms, with 80 and 7 expected.
    EXPECT_EQ(80u, countExtending(row5, retail, " DEV[0-9][A-Z]?"));
    EXPECT_EQ(7u, countExtending(row5, retail, "[A-Z]{2}[0-9]?"));
    // Short forms: five of row 3 go with long forms of row 10, five of row 7 with row 14.
    auto shortsOf = [](const std::vector<std::string>& longForms) {
        // `substr(6)` removes "TAVLO ", giving the short form that the Rerdon and Bulkal B rows
        // list.
        std::vector<std::string> out;
        for (const auto& s : longForms) {
            out.push_back(s.substr(6));
        }
        return out;
    };
    const auto row3 = rowStrings(kalpik, 3);
    const auto row7 = rowStrings(kalpik, 7);
    auto countIn = [](const std::vector<std::string>& strings, const std::vector<std::string>& wanted) {
        // Duplicates in `strings` are counted each time they occur.
        std::size_t n = 0;
        for (const auto& w : wanted) {
            n += std::count(strings.begin(), strings.end(), w);
        }
        return n;
    };
    // Row 3 (Rerdon B) holds the short forms of five strings of row 10 (Rerdon C); rows 7 and 14
    // pair the same way for Bulkal.
    EXPECT_EQ(5u, countIn(row3, shortsOf(rowStrings(kalpik, 10))));
    EXPECT_EQ(5u, countIn(row7, shortsOf(rowStrings(kalpik, 14))));
    // Five of row 3's own first six long forms also appear in row 3 in short form.
    EXPECT_EQ(5u, countIn(row3, shortsOf(std::vector<std::string>(row3.begin(), row3.begin() + 6))));
    EXPECT_EQ(11u, countMatching(row3, "[A-Z0-9]{14}"));
    EXPECT_EQ(9u, countMatching(row7, "[A-Z0-9]{14}"));
    // Rutzer's letter is the same in Kalpik and Kalpik M2.
    const std::string kalpikRutzer = rowStrings(kalpik, 8)[0];
    // Kalpik row 8 and Kalpik_M2 row 3 are the Rutzer rows of each rule; their strings must end in
    // the same letter.
    const std::string m2Rutzer = rowStrings(rule("identifyKalpik_M2"), 3)[0];
    EXPECT_EQ(kalpikRutzer.back(), m2Rutzer.back());
}

TEST(Rules20, ManlukRefreshConfigIdsFollowTheModel)
{
    const auto& mr = rule("identifyManlukRefresh535");
    const auto& rows = mr.table().rows;
    // Generic rows that the OEM groups copy, in order; row 8 is left out, so each group has ten
    // rows.
    const std::vector<std::size_t> generic = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11};
    std::set<std::string> ids;
    for (std::size_t r = 1; r <= 11; ++r) {
        // All 11 Generic rows have distinct Config IDs.
        ids.insert(rows[r - 1].configId);
    }
    EXPECT_EQ(11u, ids.size());
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t n = 0; n < generic.size(); ++n) {
            // For example g = 2, n = 1 gives row 33. It is a Bulkal row with row 2's Config ID
            // whose string does not begin with row 2's model, the one exception.
            const std::size_t r = 12 + 10 * g + n;
            EXPECT_STREQ(rows[generic[n] - 1].configId, rows[r - 1].configId) << "row " << r;
            const std::string s = rowStrings(mr, r)[0];
            const std::string base = rowStrings(mr, generic[n])[0];
            if (r != 33) {
                // `rfind(base, 0)` returns 0 only when `s` starts with `base`.
                EXPECT_EQ(0u, s.rfind(base, 0)) << s;
            } else {
                EXPECT_NE(0u, s.rfind(base, 0)) << "row 33 names another model of row 2's capacity";
            }
        }
    }
    for (const auto& r : rows) {
        // Only row 8 itself may hold row 8's Config ID, since no OEM group copies it.
        if (std::string(r.configId) == rows[7].configId) {
            EXPECT_EQ(&r, &rows[7]) << "row 8's Config ID is its own";
        }
    }
    const std::vector<std::string> pitkex = rowsStrings(mr, rowRange(12, 21));
    const std::vector<std::string> rerdon = rowsStrings(mr, rowRange(22, 31));
    EXPECT_EQ(10u, countMatching(pitkex, "TAVLO [A-Z0-9]{14}"));
    // `addedLetters` must give one entry for Pitkex against Generic, and it must differ from what
    // Rerdon adds.
    EXPECT_EQ(1u, addedLetters(pitkex, rowsStrings(mr, rowRange(1, 11))).size());
    EXPECT_NE(*addedLetters(pitkex, rowsStrings(mr, rowRange(1, 11))).begin(),
              *addedLetters(rerdon, rowsStrings(mr, rowRange(1, 11))).begin());
    // Bulkal rows 32–41 all use the SATA capacity form.
    EXPECT_EQ(10u, countMatching(rowsStrings(mr, rowRange(32, 41)), "TAVLO [A-Z0-9]{13} SATA [0-9]{2,3}GB"));
    // The ten Ralgux rows 42–51 are checked against two forms, five strings for each.
    EXPECT_EQ(5u, countMatching(rowsStrings(mr, rowRange(42, 51)), "TAVLO [A-Z0-9]{15}"));
    EXPECT_EQ(5u, countMatching(rowsStrings(mr, rowRange(42, 51)), "TAVLO [A-Z0-9]{15} [A-Z0-9]{6} SSD[0-9]+G"));

    // ManlukRefreshBinary: the OEM form changes the eighth character of the model number.
    for (std::size_t r = 1; r <= 5; ++r) {
        // Each ManlukRefreshBinary row holds two strings: the OEM form first, then the retail
        // form.
        const auto strings = rowStrings(rule("identifyManlukRefreshBinary"), r);
        ASSERT_EQ(2u, strings.size());
        // `substr(6, 13)` skips "TAVLO " and takes the 13-character model number, so `substr(19)`
        // is the tail after it.
        const std::string oem = strings[0].substr(6, 13);
        const std::string model = strings[1].substr(6);
        ASSERT_EQ(13u, model.size());
        for (std::size_t i = 0; i < 13; ++i) {
            // The OEM and retail model numbers must differ exactly at index 7, the eighth
            // character.
            EXPECT_EQ(i == 7, oem[i] != model[i]) << r;
        }
        EXPECT_TRUE(boost::regex_match(strings[0].substr(19), boost::regex(" SATA [0-9]+GB")));
    }
}

TEST(Rules20, NisgaxFormsAndConfigIds)
{
    std::set<char> formA, formB;
    std::set<std::string> ids;
    for (const char* name : {"identifyNisgax540", "identifyNisgax_DC", "identifyNisgaxBinary540", "identifyNisgax_E"}) {
        for (const auto& r : rule(name).table().rows) {
            // All rows of the four Nisgax rules are read, 15 + 4 + 4 + 7 = 30, matching the ID
            // count below.
            const std::string s = r.tests[0].text;
            const std::string id = r.configId;
            ASSERT_TRUE(boost::regex_match(s, boost::regex("TAVLO [A-Z0-9]{13}"))) << s;
            // Index 11 is the sixth character of the model number, after the 6-character "TAVLO ".
            const char form = s[11];
            (form >= '0' && form <= '9' ? formA : formB).insert(form);
            // A digit there must come with 'A' as the fourth Config ID character, a letter with
            // 'B'.
            EXPECT_EQ(form >= '0' && form <= '9' ? 'A' : 'B', id[3]) << id;
            EXPECT_TRUE(ids.insert(id).second) << id;
        }
    }
    // Each form uses a single character across all four rules.
    EXPECT_EQ(1u, formA.size());
    EXPECT_EQ(1u, formB.size());
    EXPECT_EQ(30u, ids.size());
}

TEST(Rules20, OemFieldsKeepTheirBlankRuns)
{
    const auto& kuttox3 = rule("identifyKuttox_3");
    // Kuttox_3 row 3 is the Rerdon row; its fields keep a run of seven blanks after the first 14
    // characters.
    const auto rerdon = rowStrings(kuttox3, 3);
    EXPECT_EQ(6u, countMatching(rerdon, "[A-Z0-9]{14} {7}[A-Z0-9]{7} {6}[A-Z]{6}"));
    EXPECT_EQ(1u, countMatching(rerdon, "[A-Z0-9]{14} {7}[A-Z0-9]{7} [A-Z0-9]{7}[A-Z]{3}"));
    // Row 2 is the Pitkex row, whose part numbers end in four literal X's (see
    // `PartNumbersHoldLettersXAsLetters`).
    EXPECT_EQ(6u, countMatching(rowStrings(kuttox3, 2), "[A-Z0-9]{7}XXXX"));
    const auto& l95 = rule("identifyKuttoxSE_L95");
    // KuttoxSE_L95 row 1 (Rerdon) splits 63 and 7 between the two field forms that Kuttox_3 also
    // uses.
    EXPECT_EQ(63u, countMatching(rowStrings(l95, 1), "[A-Z0-9]{14} {7}[A-Z0-9]{7} [A-Z0-9]{7}[A-Z]{3}"));
    EXPECT_EQ(7u, countMatching(rowStrings(l95, 1), "[A-Z0-9]{14} {7}[A-Z0-9]{7} {6}[A-Z]{6}"));
    EXPECT_EQ(7u, countMatching(rowStrings(l95, 3), "[A-Z0-9]{14} {7}XXXXXXX XXXXXXX[A-Z]{3}"));
    EXPECT_EQ(7u, countMatching(rowStrings(l95, 5), "[A-Z0-9]{7}XXXX"));
    const auto& sortar = rule("identifySortar_Refresh");
    // Sortar_Refresh row 7 is the Rerdon B row. Twelve fields have 18 characters after the blanks
    // and one has 15.
    const auto fields = rowStrings(sortar, 7);
    EXPECT_EQ(12u, countMatching(fields, "[A-Z0-9]{14} {7}[A-Z0-9]{18}"));
    EXPECT_EQ(1u, countMatching(fields, "[A-Z0-9]{14} {7}[A-Z0-9]{15}"));
    // The one extended field corresponds to the shorter field, which the 36-character prefix case
    // in `OneModelReachesDifferentRowsByItsForm` relies on.
    EXPECT_EQ(1u, countExtending(fields, fields, "[A-Z0-9]{3}"));
}

// How many strings of a row have a given form.
TEST(Rules20, RowsHoldTheirKindsOfStrings)
{
    // One expectation: rule name, 1-based row, whole-string form, and how many of the row's
    // strings must match it.
    struct Kind {
        const char* rule;
        std::size_t row;
        const char* form;
        std::size_t count;
    };
    // Retail form: "TAVLO " plus a 13-character model number. The lettered form adds one
    // character, such as an OEM letter.
    const char* retail = "TAVLO [A-Z0-9]{13}";
    const char* lettered = "TAVLO [A-Z0-9]{14}";
    const std::vector<Kind> kinds = {
        {"identifyDetden", 1, "TAVLO DETDEN", 1},
        {"identifyDetden", 1, retail, 12},
        {"identifyDetden", 1, lettered, 7},
        {"identifyDetden", 3, "[A-Z0-9]{13}", 3},
        {"identifyDetden", 3, "[A-Z0-9]{14}", 3},
        {"identifyDetden", 4, "[A-Z0-9]{14}", 5},
        {"identifyDetden", 5, "[A-Z0-9]{16}", 2},
        {"identifyZarbik_DC", 1, retail, 1},
        {"identifySitmonRefresh", 1, "TAVLO SITMON REFRESH", 1},
        {"identifySitmonRefresh", 1, retail, 32},
        {"identifySitmonRefresh", 1, lettered, 4},
        {"identifySitmonRefresh", 1, "TAVLO [A-Z0-9]{13}[A-Z]{3}", 1},
        {"identifySitmonRefresh", 2, "TAVLO [A-Z0-9]{13}[A-Z]{3,4}", 3},
        {"identifySitmonRefresh", 2, "TAVLO [A-Z0-9]{13}[A-Z]{3,4}(_[A-Z0-9]+){1,2}", 8},
        {"identifySitmonRefresh", 3, retail, 5},
        {"identifyGitbin", 1, "TAVLO GITBIN( [A-Z0-9]+)?", 4},
        {"identifyGitbin", 1, "TAVLO\\(R\\) [A-Z]+\\(TM\\) SSD.*", 3},
        {"identifyGitbin", 1, retail, 5},
        {"identifyGitbin", 1, lettered, 2},
        {"identifyGitbin", 3, retail, 6},
        {"identifyGitbin", 3, lettered, 17},
        {"identifyGitbin", 5, "[A-Z0-9]{14} NVME TAVLO [0-9]+GB", 2},
        {"identifySenben", 1, "TAVLO [A-Z]+ [A-Z]+", 4},
        {"identifySenben", 2, retail, 36},
        {"identifySenben", 2, "TAVLO [A-Z0-9]{1,7}", 4},
        {"identifyKalpik_M2", 2, retail, 18},
        {"identifyKalpik_M2", 2, "TAVLO [A-Z0-9]{13} DEV[0-9]", 6},
        {"identifyMatnex_Tamnix", 1, retail, 8},
        {"identifyMatnex_Tamnix", 2, "[A-Z0-9]{11}", 3},
        {"identifyMatnex_Tamnix", 3, lettered, 3},
        {"identifyMatnex_Tamnix", 3, "[A-Z0-9]{14}", 3},
        {"identifyMatnex_M2", 2, "TAVLO [A-Z0-9]{15}", 3},
        {"identifyMatnex_M2", 2, "[A-Z0-9]{11}", 3},
        {"identifyMatnex_M2", 5, "TAVLO [A-Z0-9]{14} {11}[0-9]{9}", 3},
        {"identifyPenrer", 2, lettered, 1},
        {"identifyPamgal_M2", 1, "[A-Z0-9]{13,14}", 7},
        {"identifyPamgal_M2", 4, "[A-Z0-9]{14}", 5},
        {"identifyPamgal_M2", 5, retail, 5},
        {"identifyKorvex", 4, lettered, 3},
        {"identifyKuttoxSE_L95", 5, "[A-Z0-9]{11}", 13},
        {"identifyKuttoxSE_L95", 5, "[A-Z0-9]{13}", 1},
        {"identifyKuttoxSE_L95", 6, "[A-Z0-9]{14}", 11},
        {"identifyKuttox_3", 5, "[A-Z0-9]{14}", 11},
        {"identifySortar_Refresh", 5, retail, 10},
        {"identifySortar_Refresh", 5, "TAVLO [A-Z]+( ?[A-Z]+)( [A-Z]+)?", 4},
        {"identifySortar_Refresh", 5, "TAVLO [A-Z0-9]{6,8}_[A-Z0-9]{13}", 6},
        {"identifySortar_Refresh", 6, "[A-Z]{2}[0-9]{6}[A-Z]{5}", 10},
        {"identifySortar_Refresh", 8, "[A-Z0-9]{14}", 12},
        {"identifyZumgerPro", 3, "TAVLO [A-Z0-9]{13}( [A-Z0-9]+){4}", 1},
        {"identifyVonker_E", 6, retail, 1},
    };
    // Streaming rule, row and form makes a failing entry identifiable.
    for (const auto& k : kinds) {
        EXPECT_EQ(k.count, countMatching(rowStrings(rule(k.rule), k.row), k.form))
            << k.rule << " row " << k.row << " " << k.form;
    }
    // Senben's second set of model numbers repeats the retail ones with two other letters after "SSD".
    const auto senben = rowStrings(rule("identifySenben"), 2);
    // Senben row 2 strings of length 19 that contain "SSD" are paired with a string that differs
    // only in the two characters after "SSD".
    std::size_t repeats = 0;
    for (const auto& s : senben) {
        const auto at = s.find("SSD");
        if (s.size() != 19 || at == std::string::npos) {
            continue;
        }
        for (const auto& t : senben) {
            // The three comparisons require an equal prefix through "SSD", an equal tail after the
            // two characters, and a difference in the two characters themselves.
            if (t != s && t.size() == 19 && t.compare(0, at + 3, s, 0, at + 3) == 0 &&
                t.compare(at + 5, std::string::npos, s, at + 5, std::string::npos) == 0 &&
                t.compare(at + 3, 2, s, at + 3, 2) != 0) {
                ++repeats;
                // Each string counts once however many partners it has, so 36 counts strings, not
                // pairs.
                break;
            }
        }
    }
    EXPECT_EQ(36u, repeats);
    // Vonker_E: two stems, each with its own Config ID code before the underscore.
    const auto& vonkerE = rule("identifyVonker_E").table().rows;
    // Rows 1–3 share row 1's stem and rows 4–6 share row 4's. Each row must match its stem row in
    // the first four Config ID characters and the first 11 characters of its model.
    for (std::size_t r = 0; r < 6; ++r) {
        const std::string id = vonkerE[r].configId;
        const std::string stemId = vonkerE[r < 3 ? 0 : 3].configId;
        EXPECT_EQ(stemId.substr(0, 4), id.substr(0, 4));
        EXPECT_EQ(vonkerE[r < 3 ? 0 : 3].tests[0].text.substr(0, 11), vonkerE[r].tests[0].text.substr(0, 11));
    }
    // The two stems must have different Config ID codes.
    EXPECT_NE(std::string(vonkerE[0].configId).substr(0, 4), std::string(vonkerE[3].configId).substr(0, 4));
}

// ---- The rules in the pass

TEST(Rules20, EveryStringEndsThePassWithItsRow)
{
    // Zarbik600 is checked separately below because its Rerdon rows 6–9 end the pass on Generic
    // rows.
    checkPassForGroup(groupWithoutZarbik600(), wholeCatalogue());
    const auto& zarbik600 = rule("identifyZarbik600");
    for (std::size_t r = 1; r <= 5; ++r) {
        // Only rows 1–5 are checked, each reached by its own first string.
        expectRowWritten(afterPass(rowStrings(zarbik600, r)[0]), zarbik600, r - 1);
    }
}

TEST(Rules20, OneModelReachesDifferentRowsByItsForm)
{
    struct Case {
        const char* rule;
        std::string model;
        // Row 0 means the pass must leave the drive's attributes unchanged.
        std::size_t row; // 0: no row of the rule base
    };
    const auto& vangun = rule("identifyVangun");
    const std::string l1_360 = rowStrings(vangun, 4)[0]; // retail L1 360 GB
    const std::string l2_512 = rowStrings(vangun, 5)[0]; // retail L2 512 GB
    // `substr(19)` is whatever row 10's Pitkex string adds after "TAVLO " and the 13-character
    // model number.
    const std::string pitkexLetter = rowStrings(vangun, 10)[0].substr(19);
    const auto& pamgalM2 = rule("identifyPamgal_M2");
    // Pamgal_M2 row 1's model number without "TAVLO ". `letterOf` gives the last character that
    // rows 2–4 add to it.
    const std::string code = rowStrings(pamgalM2, 1)[0].substr(6);
    const auto letterOf = [&](std::size_t r) { return rowStrings(pamgalM2, r)[0].back(); };
    const auto& sortar = rule("identifySortar_Refresh");
    const std::string first = rowStrings(sortar, 1)[0].substr(6);
    // Index 6 of row 7 is a second-series field. The last string is the first-series field, the
    // shorter one.
    const std::string rerdonField = rowStrings(sortar, 7)[6]; // a second-series model's field
    const std::string firstSeriesField = rowStrings(sortar, 7).back();
    const auto& zumger = rule("identifyZumgerPro");
    // Vangun: the 360 GB model with the Pitkex letter reaches nothing because no Pitkex row has
    // 360 GB. The 512 GB one needs " SPC" to reach row 12. Pamgal_M2: the Sismur and Sulnan
    // letters match only with "TAVLO ", the Bulkal letter only without. Sortar_Refresh: a
    // 36-character prefix (14 + 7 blanks + 15) still reaches row 7 but 35 does not, and six or
    // eight blanks instead of seven, or a trailing blank, reach nothing.
    const std::vector<Case> cases = {
        {"identifyVangun", l1_360, 4},
        {"identifyVangun", l1_360 + "R", 16},
        {"identifyVangun", l1_360.substr(6) + " NVME BLK TAVLO 360GB", 23},
        {"identifyVangun", l1_360 + pitkexLetter, 0},
        {"identifyVangun", l1_360.substr(6) + " NVME TAVLO 360GB", 0},
        {"identifyVangun", l2_512 + pitkexLetter, 0},
        {"identifyVangun", l2_512 + pitkexLetter + " SPC", 12},
        {"identifyVangun", "tavlo  " + l1_360.substr(6), 0},
        {"identifyZarbik600", rowStrings(rule("identifyZarbik600"), 1)[0] + "R", 0},
        {"identifyZarbik600", rowStrings(rule("identifyZarbik600"), 1)[0].substr(6), 0},
        {"identifyPamgal_M2", "TAVLO " + code, 1},
        {"identifyPamgal_M2", "TAVLO " + code + letterOf(2), 2},
        {"identifyPamgal_M2", "TAVLO " + code + letterOf(3), 3},
        {"identifyPamgal_M2", code, 1},
        {"identifyPamgal_M2", code + letterOf(4), 4},
        {"identifyPamgal_M2", "TAVLO " + code + letterOf(4), 0},
        {"identifyPamgal_M2", code + letterOf(2), 0},
        {"identifySortar_Refresh", "TAVLO " + first + rowStrings(sortar, 3)[0].back(), 3},
        {"identifySortar_Refresh", rerdonField, 7},
        {"identifySortar_Refresh", firstSeriesField, 7},
        {"identifySortar_Refresh", rerdonField.substr(0, 36), 7},
        {"identifySortar_Refresh", rerdonField.substr(0, 35), 0},
        {"identifySortar_Refresh", rerdonField.substr(0, 14) + std::string(6, ' ') + rerdonField.substr(21), 0},
        {"identifySortar_Refresh", rerdonField.substr(0, 14) + std::string(8, ' ') + rerdonField.substr(21), 0},
        {"identifySortar_Refresh", rerdonField + " ", 0},
        {"identifySortar_Refresh", first + rowStrings(sortar, 2)[0].back(), 0},
        {"identifyZumgerPro", lowerCase(rowStrings(zumger, 3)[0]), 3},
        {"identifyGitbin", "TAVLO(R) ALTURA(TM) SSD DC " + std::string("D4820N") + " SERIES", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        AttributeList list = drive(c.model);
        // Taking a snapshot before the pass lets a row-0 case prove that no rule wrote anything.
        const auto before = snapshot(list);
        runPass(list);
        if (c.row == 0) {
            EXPECT_EQ(before, snapshot(list));
        } else {
            // `c.row - 1` turns the 1-based case row into the table index.
            expectRowWritten(list, rule(c.rule), c.row - 1);
        }
    }
}

TEST(Rules20, PartNumbersHoldLettersXAsLetters)
{
    const auto& kuttox3 = rule("identifyKuttox_3");
    std::string part;
    for (const auto& s : rowStrings(kuttox3, 2)) {
        // Looks for an 11-character Kuttox_3 Pitkex part number ending in "XXXX" and fails below
        // if none exists.
        if (s.size() == 11 && s.compare(7, 4, "XXXX") == 0) {
            part = s;
            break;
        }
    }
    ASSERT_FALSE(part.empty());
    expectRowWritten(afterPass(part), kuttox3, 1);
    // Mixed-case x's still reach row 2, so the X's compare as letters without regard to case.
    expectRowWritten(afterPass(part.substr(0, 7) + "xxXx"), kuttox3, 1);
    // Digits in place of the X's, a different last letter, or one X fewer must all leave the
    // attributes untouched.
    for (const std::string& other :
         {part.substr(0, 7) + "0000", part.substr(0, 7) + "XXXY", part.substr(0, 7) + "XXX"}) {
        AttributeList list = drive(other);
        const auto before = snapshot(list);
        runPass(list);
        EXPECT_EQ(before, snapshot(list)) << other;
    }
}

TEST(Rules20, WhatARowLeavesAloneKeepsEarlierValues)
{
    struct Case {
        const char* rule;
        std::size_t row;
        // Whether the row's pass keeps the OEM, Config ID and LSI values set before it. The
        // keepsOem cases match the rows whose shape has an empty OEM. The keepsConfigId cases
        // match rows without a Config ID form. The keepsLsi-false cases match rows that pass true
        // as the fifth `row()` argument.
        bool keepsOem, keepsConfigId, keepsLsi;
    };
    const std::vector<Case> cases = {
        {"identifyVangun", 1, false, true, true},      {"identifyVangun", 16, false, true, true},
        {"identifyVangun", 23, false, true, true},     {"identifyVangun", 2, false, false, true},
        {"identifyKalpik", 2, true, true, true},       {"identifySenben", 1, true, true, true},
        {"identifySenben", 2, false, true, true},      {"identifySitmonRefresh", 2, true, true, true},
        {"identifyZarbik_DC", 1, false, false, true},  {"identifyNisgax540", 1, false, false, true},
        {"identifyVonker_E", 4, false, false, true},   {"identifySortar_Refresh", 7, false, true, true},
        {"identifyPenrer", 1, false, true, false},     {"identifyPenrer", 2, false, false, false},
        {"identifyZumgerPro", 4, false, false, false}, {"identifyManlukRefreshBinary", 3, false, false, false},
        {"identifyMatnex_M2", 5, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " row " + std::to_string(c.row));
        const auto& r = rule(c.rule);
        for (const auto& model : rowStrings(r, c.row)) {
            // Every string of the row is tried, starting from a drive that already carries the
            // earlier values the checks below compare against.
            AttributeList list = driveWithEarlierValues(model);
            // LSI is cleared first, so a true value afterwards can only come from the row.
            sxv::core::setBoolAttribute(list, properties::LSI(), false);
            runPass(list);
            // The product is written in every case, whatever else is kept.
            EXPECT_EQ(*r.table().product, list.getString(properties::Product()));
            EXPECT_EQ(c.keepsOem, list.getString(properties::OEM()) == "EarlierOem") << model;
            EXPECT_EQ(c.keepsConfigId, list.getString(properties::ConfigID()) == "EarlierConfig") << model;
            EXPECT_EQ(c.keepsLsi, !list.getBool(properties::LSI())) << model;
        }
    }
    // Vonker_E's Config IDs keep their small letters.
    AttributeList list = afterPass(lowerCase(rowStrings(rule("identifyVonker_E"), 1)[0]));
    // A lower-cased model still reaches row 1, and the Config ID is written as stored, small
    // letters included.
    EXPECT_EQ(rule("identifyVonker_E").table().rows[0].configId, list.getString(properties::ConfigID()));
    EXPECT_TRUE(hasLowerCase(list.getString(properties::ConfigID())));
}

TEST(Rules20, StoredModelNumberLosesItsLastByteAndFirmwareOrSerialDoNotMatter)
{
    const auto& pamgalM2 = rule("identifyPamgal_M2");
    const std::string lettered = rowStrings(pamgalM2, 2)[0]; // retail number with Sismur's letter
    // The model number goes in as a raw payload instead of through `drive()`, so the pass reads it
    // the way a stored field is read.
    AttributeList raw;
    raw.set(Attribute(properties::ModelNumber(),
                      sxv::core::Payload(lettered.data(), static_cast<uint32_t>(lettered.size()))));
    runPass(raw);
    // Row 2's string is row 1's number plus the Sismur letter. Dropping the last byte leaves row
    // 1's number, so the Generic OEM is expected.
    EXPECT_EQ(tavlo::oems::Generic, raw.getString(properties::OEM())) << "compared without its last letter";

    const std::string model = rowStrings(rule("identifyDetden"), 4)[0];
    const auto expected = outcomeOf(afterPass(model));
    // Empty, realistic and one-character second and third arguments to `afterPass` must not change
    // product, OEM or family.
    for (const auto& identity :
         std::vector<std::pair<std::string, std::string>>{{"", ""}, {"PHKA1234567890", "FW01"}, {"X", "ZZZZ"}}) {
        const auto got = outcomeOf(afterPass(model, identity.first, identity.second));
        EXPECT_EQ(expected.product, got.product);
        EXPECT_EQ(expected.oem, got.oem);
        EXPECT_EQ(expected.family, got.family);
    }
}

// A drive of one of these families whose serial number a serial-only rule called later also
// recognises: the later rule decides what it writes, the rest stays as this family's row left it.
TEST(Rules20, LaterSerialRulesOverwriteOnlyWhatTheyWrite)
{
    // The last rule of the pass with a row that tests the serial number alone.
    const auto catalogue = wholeCatalogue();
    std::size_t count = 0;
    const auto* pass = tavlo::productRules(count);
    const RuleEvaluator* serialRule = nullptr;
    std::size_t serialRow = 0;
    std::size_t serialPosition = 0;
    // Walks the pass from its end and stops at the last rule with a row whose tests are all
    // serial-prefix tests. `serialPosition` is 1-based, like the positions in
    // `EachRuleRunsAtItsPositionOfThePass`.
    for (std::size_t p = count; p-- > 0 && serialRule == nullptr;) {
        for (const auto& entry : catalogue) {
            if (std::string(entry.name) != pass[p].name) {
                continue;
            }
            const auto& rows = entry.rule->table().rows;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const bool serialOnly =
                    std::all_of(rows[r].tests.begin(), rows[r].tests.end(),
                                [](const tavlo::RuleTest& t) { return t.kind == RuleTestKind::SerialStartsWith; });
                if (serialOnly && serialRule == nullptr) {
                    serialRule = entry.rule;
                    serialRow = r;
                    serialPosition = p + 1;
                }
            }
        }
    }
    ASSERT_NE(nullptr, serialRule);
    const auto& serialRowData = serialRule->table().rows[serialRow];
    // Appending "0001" to the row's first serial prefix gives a serial number that row accepts.
    const std::string serial = serialRowData.tests[0].text + "0001";

    const auto& vangun = rule("identifyVangun"); // position 59
    // The serial rule must run after Vangun for its writes to land last.
    ASSERT_GT(serialPosition, 59u);
    // Vangun row 10 is a Pitkex 512 GB row, which explains the Pitkex OEM and the `rows[9]` Config
    // ID fallbacks below.
    const std::string model = rowStrings(vangun, 10)[0];
    AttributeList list = afterPass(model, serial);
    const auto got = outcomeOf(list);
    EXPECT_EQ(*serialRule->table().product, got.product);
    EXPECT_EQ(serialRowData.marketing, got.family);
    EXPECT_EQ(*serialRule->table().protocol, got.protocol);
    // When the serial row writes no OEM or Config ID, the values Vangun row 10 wrote must remain.
    EXPECT_EQ(serialRowData.oem ? *serialRowData.oem : tavlo::oems::Pitkex, got.oem);
    EXPECT_EQ(serialRowData.configId ? std::string(serialRowData.configId)
                                     : std::string(vangun.table().rows[9].configId),
              got.configId);
}

// What the product identifier derives from the Product these rules write.
TEST(Rules20, ProductIdentifierFlagsFollowTheseFamilies)
{
    struct Case {
        const char* rule;
        const char* flag;
    };
    const std::vector<Case> cases = {
        {"identifyVangun", "SMI"},
        {"identifyZarbik600", "SMI"},
        {"identifyNisgax_E", "SMI"},
        {"identifyVonker_E", "SMI"},
        {"identifyKalpik", "TavloNVMe"},
        {"identifyGitbin", "TavloNVMe"},
        {"identifyDetden", "TavloNVMe"},
        {"identifyKuttox_3", "TavloGen3SATA"},
        {"identifyMatnex_M2", "TavloGen3SATA"},
        {"identifySortar_Refresh", "TavloGen3SATA"},
    };
    // One identifier is reused for every case; each drive gets its own attribute list.
    tavlo::ProductIdentifier identifier;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Row 1's first string of each rule makes the rule write its product, and the flag is
        // derived from it.
        AttributeList list = drive(rowStrings(rule(c.rule), 1)[0]);
        identifier.identify(list);
        // Flags are looked up as boolean attributes named by the same string twice.
        EXPECT_TRUE(list.getBool(Attribute(c.flag, c.flag, "boolean")));
        EXPECT_EQ(*rule(c.rule).table().product, list.getString(properties::Product()));
    }
    AttributeList nisgaxE = drive(rowStrings(rule("identifyNisgax_E"), 1)[0]);
    identifier.identify(nisgaxE);
    // Nisgax_E also gets these two support flags, beyond the SMI flag checked above.
    EXPECT_TRUE(nisgaxE.getBool(Attribute("DigitalFenceSupported", "Digital Fence Supported", "boolean")));
    EXPECT_TRUE(nisgaxE.getBool(Attribute("RemoteSecureEraseSupported", "Remote Secure Erase Supported", "boolean")));
}

} // namespace
