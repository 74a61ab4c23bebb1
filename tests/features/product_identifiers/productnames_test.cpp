/*
 * Checks the generated name lists for products, OEMs and protocols, and the rule pass built from
 * them. It covers list sizes, distinct values, the rule that turns identifiers into values,
 * containment counts, and the pass's order. The lists come from X-macro expansions into Name rows.
 * The last test calls runProductRules on a hand-built table to show that entries run in order and
 * that an entry without a function is skipped.
 */
#include "features/product_identifiers/ProductNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Strings.h"
#include "features/product_identifiers/RulePass.h"

namespace {

namespace tavlo = sxv::features::product_identifiers::tavlo_ssd;

// Pairs the identifier as text with a pointer to the constant that the macro names.
struct Name {
    std::string identifier;
    const std::string* value;
};

// Each row stringizes the identifier and takes the constant's address. Value is ignored, so the
// tests compare each constant against its identifier text.
#define SXV_PRODUCT_ROW(Identifier, Value) {#Identifier, &tavlo::products::Identifier},
#define SXV_OEM_ROW(Identifier, Value) {#Identifier, &tavlo::oems::Identifier},
#define SXV_PROTOCOL_ROW(Identifier, Value) {#Identifier, &tavlo::protocols::Identifier},

std::vector<Name> allProducts()
{
    // The rows end with a comma, which a braced initializer list accepts.
    return {SXV_PRODUCT_NAMES(SXV_PRODUCT_ROW)};
}

std::vector<Name> allOems()
{
    return {SXV_OEM_NAMES(SXV_OEM_ROW)};
}

std::vector<Name> allProtocols()
{
    return {SXV_PROTOCOL_NAMES(SXV_PROTOCOL_ROW)};
}

TEST(ProductNames, ListsHaveTheirSizesAndDistinctValues)
{
    struct Case {
        const char* list;
        std::vector<Name> names;
        std::size_t size;
    };
    for (const Case& c :
         {Case{"products", allProducts(), 103}, Case{"oems", allOems(), 18}, Case{"protocols", allProtocols(), 4}}) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(c.size, c.names.size());
        std::set<std::string> values;
        for (const Name& name : c.names) {
            values.insert(*name.value);
        }
        // The set holds as many values as there are names only when no two constants share a
        // value.
        EXPECT_EQ(c.names.size(), values.size());
    }
}

// A family's value is its identifier with blanks for underscores; nine families keep
// their underscores. OEM and protocol values are their identifiers.
TEST(ProductNames, ValuesFollowTheNamingRule)
{
    const std::set<std::string> keepUnderscores = {"KuttoxSE_L95_E", "Vangun_DC", "Vangun_E",  "Vonker_DC", "Vonker_E",
                                                   "Nisgax_DC",      "Nisgax_E",  "Zarbik_DC", "Zarbik_E"};
    for (const Name& name : allProducts()) {
        std::string expected = name.identifier;
        if (keepUnderscores.count(name.identifier) == 0) {
            // For example, "Kalpik_7MM" is expected to become "Kalpik 7MM"; the names in the set
            // are compared unchanged.
            sxv::core::strings::replaceAll(expected, "_", " ");
        }
        EXPECT_EQ(expected, *name.value) << name.identifier;
    }
    for (const Name& name : allOems()) {
        EXPECT_EQ(name.identifier, *name.value);
    }
    for (const Name& name : allProtocols()) {
        EXPECT_EQ(name.identifier, *name.value);
    }

    EXPECT_EQ("Kalpik 7MM", tavlo::products::Kalpik_7MM);
    EXPECT_NE("Kalpik_7MM", tavlo::products::Kalpik_7MM);
    EXPECT_EQ("KalpikRefresh QLC 16k IU", tavlo::products::KalpikRefresh_QLC_16k_IU);
    EXPECT_EQ("Vangun_DC", tavlo::products::Vangun_DC);
}

// Features find families by containment: every family named after Kalpik holds the
// word in its value.
TEST(ProductNames, ContainmentFindsEveryEditionOfAFamily)
{
    int kalpik = 0;
    int matnex = 0;
    for (const Name& name : allProducts()) {
        // Counts the names whose value contains the family word, the family itself included.
        kalpik += sxv::core::strings::contains(*name.value, tavlo::products::Kalpik, true) ? 1 : 0;
        matnex += sxv::core::strings::contains(*name.value, tavlo::products::Matnex, true) ? 1 : 0;
    }
    EXPECT_EQ(10, kalpik);
    EXPECT_EQ(4, matnex);
}

// The rule pass has one rule per family but Kirtin, each named after its family, in a
// fixed order whose ends and a few positions the product table relies on.
TEST(ProductRulePass, HasOneRulePerFamilyInItsOrder)
{
    std::size_t count = 0;
    const tavlo::ProductRuleEntry* rules = tavlo::productRules(count);
    // 102 is the 103 products minus Kirtin, which has no rule.
    ASSERT_EQ(102u, count);

    std::set<std::string> families;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = rules[i].name;
        // find returns 0 only for names that begin with "identify"; substr(8) then drops those
        // eight characters to leave the family.
        ASSERT_EQ(0u, name.find("identify")) << name;
        EXPECT_TRUE(families.insert(name.substr(8)).second) << "twice: " << name;
    }
    std::set<std::string> expected;
    for (const Name& name : allProducts()) {
        if (name.identifier != "Kirtin") {
            expected.insert(name.identifier);
        }
    }
    EXPECT_EQ(expected, families);

    // Indexes 0, 55, 84 and 101 are positions 1, 56, 85 and 102 of the pass.
    EXPECT_STREQ("identifyNarfuk", rules[0].name);
    EXPECT_STREQ("identifyKalpikRefresh", rules[55].name);
    EXPECT_STREQ("identifyKalpik", rules[84].name);
    EXPECT_STREQ("identifyNesgur", rules[101].name);
}

void firstRule(sxv::core::AttributeList& list)
{
    // Builds a property Attribute from name, label and type, then an Attribute that carries the
    // value, as the core helpers do.
    list.set(sxv::core::Attribute(sxv::core::Attribute("Product", "Product", "string"), std::string("first")));
    list.set(sxv::core::Attribute(sxv::core::Attribute("OEM", "OEM", "string"), std::string("from first")));
}

void secondRule(sxv::core::AttributeList& list)
{
    list.set(sxv::core::Attribute(sxv::core::Attribute("Product", "Product", "string"), std::string("second")));
}

TEST(ProductRulePass, RunsRulesInOrderAndSkipsMissingOnes)
{
    const tavlo::ProductRuleEntry rules[] = {
        {"identifyA", &firstRule}, {"identifyB", nullptr}, {"identifyC", &secondRule}};
    sxv::core::AttributeList list;
    tavlo::runProductRules(rules, 3, list);

    // The later match overwrites what both write and leaves what only the earlier wrote.
    EXPECT_EQ("second", list.getString(sxv::core::Attribute("Product", "", "string")));
    EXPECT_EQ("from first", list.getString(sxv::core::Attribute("OEM", "", "string")));
}

} // namespace
