#pragma once

// Helpers for checking how the model strings of a product rule relate to one another (a
// string extends another by a letter or a suffix, rows repeat another row's models in an
// OEM's form), and the whole rule base as the pass runs it.

#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "features/product_identifiers/rules/Rules16.h"
#include "features/product_identifiers/rules/Rules17.h"
#include "features/product_identifiers/rules/Rules18a.h"
#include "features/product_identifiers/rules/Rules18b.h"
#include "features/product_identifiers/rules/Rules19.h"
#include "features/product_identifiers/rules/Rules20.h"
#include "protocol_identifiers/AttributeSetters.h"
#include "tests/support/ProductRuleChecks.h"

namespace product_rule_relations {

namespace tavlo = sxv::features::product_identifiers::tavlo_ssd;
using tavlo::CataloguedRule;
using tavlo::RuleEvaluator;
using tavlo::RuleTestKind;

// Every catalogued rule of the rule base.
inline std::vector<CataloguedRule> wholeCatalogue()
{
    return product_rule_checks::joinedGroups({&tavlo::cataloguedRules16(), &tavlo::cataloguedRules17(),
                                              &tavlo::cataloguedRules18a(), &tavlo::cataloguedRules18b(),
                                              &tavlo::cataloguedRules19(), &tavlo::cataloguedRules20()});
}

// The model strings of one row (rows counted from 1, as the product table numbers them).
inline std::vector<std::string> rowStrings(const RuleEvaluator& rule, std::size_t row)
{
    std::vector<std::string> out;
    for (const auto& test : rule.table().rows.at(row - 1).tests) {
        out.push_back(test.text);
    }
    return out;
}

inline std::vector<std::string> rowsStrings(const RuleEvaluator& rule, const std::vector<std::size_t>& rows)
{
    std::vector<std::string> out;
    for (std::size_t row : rows) {
        for (const auto& s : rowStrings(rule, row)) {
            out.push_back(s);
        }
    }
    return out;
}

inline std::vector<std::size_t> rowRange(std::size_t first, std::size_t last)
{
    std::vector<std::size_t> rows;
    for (std::size_t r = first; r <= last; ++r) {
        rows.push_back(r);
    }
    return rows;
}

// How many of `strings` are a string of `bases` followed by a tail that matches `tail`
// entirely.
inline std::size_t countExtending(const std::vector<std::string>& strings, const std::vector<std::string>& bases,
                                  const std::string& tail)
{
    const boost::regex tailForm(tail);
    std::size_t count = 0;
    for (const auto& s : strings) {
        for (const auto& base : bases) {
            if (s.size() > base.size() && s.compare(0, base.size(), base) == 0 &&
                boost::regex_match(s.substr(base.size()), tailForm)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

inline std::size_t countMatching(const std::vector<std::string>& strings, const std::string& form)
{
    const boost::regex expression(form);
    std::size_t count = 0;
    for (const auto& s : strings) {
        if (boost::regex_match(s, expression)) {
            ++count;
        }
    }
    return count;
}

// The last characters of strings that extend one of `bases` by exactly one character.
inline std::set<char> addedLetters(const std::vector<std::string>& strings, const std::vector<std::string>& bases)
{
    std::set<char> letters;
    for (const auto& s : strings) {
        for (const auto& base : bases) {
            if (s.size() == base.size() + 1 && s.compare(0, base.size(), base) == 0) {
                letters.insert(s.back());
            }
        }
    }
    return letters;
}

// Rows (from 1) whose strings begin a longer string of row `of` of the same rule.
inline std::set<std::size_t> rowsBegunBy(const RuleEvaluator& rule, std::size_t of)
{
    std::set<std::size_t> rows;
    const auto& all = rule.table().rows;
    for (const auto& prefix : rowStrings(rule, of)) {
        for (std::size_t r = 0; r < all.size(); ++r) {
            for (const auto& test : all[r].tests) {
                if (test.text.size() > prefix.size() && test.text.compare(0, prefix.size(), prefix) == 0) {
                    rows.insert(r + 1);
                }
            }
        }
    }
    return rows;
}

// Each function stands at its position (from 1) of the pass, under its own name, and the
// group lists its rules under the same names in the order of the pass.
inline void expectPassPositions(const std::vector<CataloguedRule>& group,
                                const std::vector<std::pair<std::size_t, tavlo::ProductRuleFunction>>& positions)
{
    std::size_t count = 0;
    const auto* pass = tavlo::productRules(count);
    ASSERT_EQ(102u, count);
    ASSERT_EQ(positions.size(), group.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto& entry = pass[positions[i].first - 1];
        EXPECT_EQ(positions[i].second, entry.function) << entry.name;
        EXPECT_STREQ(group[i].name, entry.name) << "position " << positions[i].first;
    }
}

// A drive whose model number is `model`, with the attributes a rule may leave alone already set.
inline sxv::core::AttributeList driveWithEarlierValues(const std::string& model)
{
    using namespace product_rule_checks;
    auto list = drive(model);
    setText(list, properties::OEM(), "EarlierOem");
    setText(list, properties::ConfigID(), "EarlierConfig");
    sxv::core::setBoolAttribute(list, properties::LSI(), true);
    return list;
}

} // namespace product_rule_relations
