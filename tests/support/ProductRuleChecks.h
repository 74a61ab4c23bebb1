#pragma once

// Checks over catalogued product rules: the shape of each rule against what its family's
// definition fixes, properties of the whole catalogue (forms, uniqueness, reach of prefix and
// substring tests), and helpers that run the real rule pass on a drive.

#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/product_identifiers/RuleEvaluator.h"
#include "features/product_identifiers/RulePass.h"
#include "protocol_identifiers/AttributeSetters.h"

namespace product_rule_checks {

namespace tavlo = sxv::features::product_identifiers::tavlo_ssd;
namespace properties = sxv::core::properties;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using tavlo::CataloguedRule;
using tavlo::RuleEvaluator;
using tavlo::RuleRow;
using tavlo::RuleTest;
using tavlo::RuleTestKind;

inline char kindMark(RuleTestKind kind)
{
    switch (kind) {
    case RuleTestKind::ModelEquals: return '=';
    case RuleTestKind::ModelStartsWith: return '^';
    case RuleTestKind::ModelContains: return '~';
    case RuleTestKind::SerialStartsWith: return 's';
    case RuleTestKind::FirmwareStartsWith: return 'f';
    case RuleTestKind::ModelAndSerial: return 'm';
    }
    return '?';
}

// The runs of a row's tests in order: "16=,17~,10=" is sixteen model strings, then seventeen
// substrings, then ten model strings.
inline std::string shapeOf(const RuleRow& row)
{
    std::string shape;
    std::size_t i = 0;
    while (i < row.tests.size()) {
        std::size_t j = i;
        while (j < row.tests.size() && row.tests[j].kind == row.tests[i].kind) {
            ++j;
        }
        if (!shape.empty()) {
            shape += ",";
        }
        shape += std::to_string(j - i) + kindMark(row.tests[i].kind);
        i = j;
    }
    return shape;
}

// What one row must be. `oem` is the constant's text or "" for a row that writes none;
// `configForm` a regular expression over the Config ID or null for none; `text` labels the
// marketing text: 'G' for the catalogue's generic text, or a letter shared by the rows of the
// rule that write the same text.
struct RowShape {
    std::string shape;
    std::string oem;
    const char* configForm;
    bool lsi;
    char text;
};

struct RuleShape {
    std::string name;
    const std::string* product;
    const std::string* protocol;
    std::vector<RowShape> rows;
};

inline RowShape row(const std::string& shape, const std::string& oem, char text, const char* configForm = nullptr,
                    bool lsi = false)
{
    return RowShape{shape, oem, configForm, lsi, text};
}

inline std::vector<RowShape> repeated(std::size_t count, const RowShape& expected)
{
    return std::vector<RowShape>(count, expected);
}

// The rows of a rule are written family by family: a + b is a's rows followed by b's.
inline std::vector<RowShape> operator+(std::vector<RowShape> a, const std::vector<RowShape>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rules of the given groups, group by group in the order given.
inline std::vector<CataloguedRule> joinedGroups(std::initializer_list<const std::vector<CataloguedRule>*> groups)
{
    std::vector<CataloguedRule> all;
    for (const auto* group : groups) {
        all.insert(all.end(), group->begin(), group->end());
    }
    return all;
}

// The group with the named rule left out.
inline std::vector<CataloguedRule> groupWithout(const std::vector<CataloguedRule>& group, const std::string& name)
{
    std::vector<CataloguedRule> out;
    for (const auto& entry : group) {
        if (std::string(entry.name) != name) {
            out.push_back(entry);
        }
    }
    return out;
}

inline const RuleEvaluator& ruleNamed(const std::vector<CataloguedRule>& rules, const std::string& name)
{
    for (const auto& entry : rules) {
        if (name == entry.name) {
            return *entry.rule;
        }
    }
    ADD_FAILURE() << "no rule " << name;
    static const RuleEvaluator none(tavlo::RuleTable{&tavlo::products::Zalgak, &tavlo::protocols::ATA, {}});
    return none;
}

inline void checkRuleShape(const std::vector<CataloguedRule>& rules, const RuleShape& shape)
{
    SCOPED_TRACE(shape.name);
    const auto& table = ruleNamed(rules, shape.name).table();
    EXPECT_EQ(*shape.product, *table.product);
    EXPECT_EQ(*shape.protocol, *table.protocol);
    ASSERT_EQ(shape.rows.size(), table.rows.size());
    std::map<char, std::string> texts;
    for (std::size_t r = 0; r < shape.rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        const RowShape& want = shape.rows[r];
        const RuleRow& row = table.rows[r];
        EXPECT_EQ(want.shape, shapeOf(row));
        EXPECT_EQ(want.oem, row.oem ? *row.oem : std::string());
        if (want.configForm == nullptr) {
            EXPECT_EQ(nullptr, row.configId);
        } else if (row.configId == nullptr) {
            ADD_FAILURE() << "no Config ID";
        } else {
            EXPECT_TRUE(boost::regex_match(std::string(row.configId), boost::regex(want.configForm))) << row.configId;
        }
        EXPECT_EQ(want.lsi, row.lsi);
        if (want.text == 'G') {
            EXPECT_EQ(tavlo::GENERIC_MARKETING_TEXT, row.marketing);
        } else {
            EXPECT_NE(tavlo::GENERIC_MARKETING_TEXT, row.marketing);
            EXPECT_FALSE(row.marketing.empty());
            auto found = texts.find(want.text);
            if (found == texts.end()) {
                for (const auto& other : texts) {
                    EXPECT_NE(other.second, row.marketing) << "texts " << other.first << " and " << want.text;
                }
                texts[want.text] = row.marketing;
            } else {
                EXPECT_EQ(found->second, row.marketing);
            }
        }
    }
}

// All strings of one kind in a rule, in order.
// Every rule of the group has the shape given for it, the shapes in any order, and the group
// holds no other rule.
inline void checkGroupShapes(const std::vector<CataloguedRule>& group, const std::vector<RuleShape>& shapes)
{
    ASSERT_EQ(shapes.size(), group.size());
    for (const auto& expected : shapes) {
        checkRuleShape(group, expected);
    }
}

// As checkGroupShapes, the rules also standing in the order of the shapes.
inline void checkGroupShapesInOrder(const std::vector<CataloguedRule>& group, const std::vector<RuleShape>& shapes)
{
    ASSERT_EQ(shapes.size(), group.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(shapes[i].name, group[i].name);
        checkRuleShape(group, shapes[i]);
    }
}

inline std::vector<std::string> stringsOf(const RuleEvaluator& rule, RuleTestKind kind)
{
    std::vector<std::string> out;
    for (const auto& row : rule.table().rows) {
        for (const auto& test : row.tests) {
            if (test.kind == kind) {
                out.push_back(test.text);
            }
        }
    }
    return out;
}

// Model strings compared for equality, with or without a serial pattern.
inline std::vector<std::string> modelStrings(const RuleEvaluator& rule)
{
    std::vector<std::string> out;
    for (const auto& row : rule.table().rows) {
        for (const auto& test : row.tests) {
            if (test.kind == RuleTestKind::ModelEquals || test.kind == RuleTestKind::ModelAndSerial) {
                out.push_back(test.text);
            }
        }
    }
    return out;
}

// Every model string fits the 40 characters of the identify data's model field and has no
// blank at either end.
inline void checkModelStringEdges(const std::vector<CataloguedRule>& rules)
{
    for (const auto& entry : rules) {
        for (const auto& s : modelStrings(*entry.rule)) {
            EXPECT_LE(s.size(), 40u) << s;
            EXPECT_NE(' ', s.front()) << s;
            EXPECT_NE(' ', s.back()) << s;
        }
    }
}

inline bool hasLowerCase(const std::string& text)
{
    for (unsigned char c : text) {
        if (c >= 'a' && c <= 'z') {
            return true;
        }
    }
    return false;
}

// Forms every stored string keeps, patterns that compile, and strings that stand once.
inline void checkStringsAndPatterns(const std::vector<CataloguedRule>& rules)
{
    for (const auto& entry : rules) {
        SCOPED_TRACE(entry.name);
        std::set<std::pair<std::string, std::string>> seen;
        for (const auto& row : entry.rule->table().rows) {
            EXPECT_FALSE(row.tests.empty());
            for (const auto& test : row.tests) {
                EXPECT_FALSE(test.text.empty());
                EXPECT_FALSE(hasLowerCase(test.text)) << test.text;
                EXPECT_EQ(std::string::npos, test.text.find('\0'));
                EXPECT_TRUE(seen.insert({std::string(1, kindMark(test.kind)) + test.text, test.pattern}).second)
                    << "twice in one rule: " << test.text;
                if (test.kind == RuleTestKind::ModelAndSerial) {
                    EXPECT_NO_THROW(boost::regex(test.pattern, boost::regex::perl)) << test.pattern;
                } else {
                    EXPECT_TRUE(test.pattern.empty());
                }
            }
        }
    }
}

// No model string stands in two rules, apart from the pairs of rules `shared` names; the
// number of strings each such pair shares is given.
inline void checkModelStringsAcrossRules(const std::vector<CataloguedRule>& rules,
                                         const std::map<std::pair<std::string, std::string>, std::size_t>& shared)
{
    std::map<std::string, std::set<std::string>> owners;
    for (const auto& entry : rules) {
        for (const auto& s : modelStrings(*entry.rule)) {
            owners[s].insert(entry.name);
        }
    }
    std::map<std::pair<std::string, std::string>, std::size_t> found;
    for (const auto& owner : owners) {
        if (owner.second.size() == 2) {
            ++found[{*owner.second.begin(), *owner.second.rbegin()}];
        } else {
            EXPECT_EQ(1u, owner.second.size()) << owner.first;
        }
    }
    EXPECT_EQ(shared, found);
}

// A prefix or substring test of one rule never reaches a model string of another rule, nor
// one of a later row of its own rule (so every row can still be selected).
inline void checkReachOfPartialTests(const std::vector<CataloguedRule>& rules)
{
    for (const auto& entry : rules) {
        const auto& rows = entry.rule->table().rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const auto& test : rows[r].tests) {
                if (test.kind != RuleTestKind::ModelStartsWith && test.kind != RuleTestKind::ModelContains) {
                    continue;
                }
                auto reaches = [&](const std::string& model) {
                    return test.kind == RuleTestKind::ModelStartsWith
                               ? sxv::core::strings::startsWith(model, test.text, true)
                               : sxv::core::strings::contains(model, test.text, true);
                };
                for (const auto& other : rules) {
                    const auto& otherRows = other.rule->table().rows;
                    for (std::size_t o = 0; o < otherRows.size(); ++o) {
                        if (other.rule == entry.rule && o <= r) {
                            continue;
                        }
                        for (const auto& t : otherRows[o].tests) {
                            if (t.kind == RuleTestKind::ModelEquals || t.kind == RuleTestKind::ModelAndSerial ||
                                t.kind == RuleTestKind::ModelStartsWith) {
                                EXPECT_FALSE(reaches(t.text)) << entry.name << " test " << test.text << " reaches "
                                                              << other.name << " " << t.text;
                            }
                        }
                    }
                }
            }
        }
    }
}

// No serial prefix begins another one, within a rule or across rules.
inline void checkSerialPrefixes(const std::vector<CataloguedRule>& rules)
{
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& entry : rules) {
        for (const auto& p : stringsOf(*entry.rule, RuleTestKind::SerialStartsWith)) {
            all.push_back({p, entry.name});
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = 0; j < all.size(); ++j) {
            if (i != j) {
                EXPECT_NE(0u, all[j].first.rfind(all[i].first, 0))
                    << all[i].second << " " << all[i].first << " begins " << all[j].second << " " << all[j].first;
            }
        }
    }
}

// ---- The real rule pass

inline void setText(AttributeList& list, const Attribute& property, const std::string& text)
{
    list.set(Attribute(property, text));
}

inline AttributeList drive(const std::string& model, const std::string& serial = "", const std::string& firmware = "")
{
    AttributeList list;
    if (!model.empty()) {
        setText(list, properties::ModelNumber(), model);
    }
    if (!serial.empty()) {
        setText(list, properties::SerialNumber(), serial);
    }
    if (!firmware.empty()) {
        setText(list, properties::Firmware(), firmware);
    }
    return list;
}

// Runs the product identifier's whole rule pass, every rule at its position.
inline void runPass(AttributeList& list)
{
    std::size_t count = 0;
    const tavlo::ProductRuleEntry* pass = tavlo::productRules(count);
    tavlo::runProductRules(pass, count, list);
}

inline AttributeList afterPass(const std::string& model, const std::string& serial = "",
                               const std::string& firmware = "")
{
    AttributeList list = drive(model, serial, firmware);
    runPass(list);
    return list;
}

// Every entry as key, type and value bytes, for comparing whole lists.
inline std::vector<std::string> snapshot(const AttributeList& list)
{
    std::vector<std::string> out;
    for (const auto& entry : list) {
        const auto& value = entry.second.getValue();
        std::string bytes;
        if (value.size() > 0) {
            bytes.assign(reinterpret_cast<const char*>(value.data()), value.size());
        }
        out.push_back(entry.first + "|" + entry.second.getType() + "|" + bytes);
    }
    return out;
}

// A serial number that the pattern accepts, from a few of the catalogue's serial forms; empty
// when none fits.
inline std::string serialFor(const std::string& pattern, const std::string& sixteenth = "")
{
    const boost::regex expression(pattern, boost::regex::perl);
    const std::vector<std::string> candidates = {
        "PHKA1234567890" + sixteenth, "PHKA12345678901D", "PHKA12345678901L", "PHKX1234567890", "PHKA1234567890",
        "PHKB123456789012345"};
    for (const auto& c : candidates) {
        if (boost::regex_match(c, expression)) {
            return c;
        }
    }
    return std::string();
}

// What the pass left: the attributes a selected row writes.
struct Outcome {
    bool tavlo;
    std::string product, family, oem, configId, protocol;
    bool lsi;
    bool hasOem, hasConfigId, hasLsi;
};

inline Outcome outcomeOf(const AttributeList& list)
{
    return Outcome{list.getBool(properties::Tavlo()),
                   list.getString(properties::Product()),
                   list.getString(properties::ProductFamily()),
                   list.getString(properties::OEM()),
                   list.getString(properties::ConfigID()),
                   list.getString(properties::ProductProtocol()),
                   list.getBool(properties::LSI()),
                   list.has(properties::OEM()),
                   list.has(properties::ConfigID()),
                   list.has(properties::LSI())};
}

// The list carries exactly what `row` of `rule` writes, on a drive that had none of these
// attributes before.
inline void expectRowWritten(const AttributeList& list, const RuleEvaluator& rule, std::size_t row)
{
    const auto& table = rule.table();
    const RuleRow& r = table.rows[row];
    const Outcome got = outcomeOf(list);
    EXPECT_TRUE(got.tavlo);
    EXPECT_EQ(*table.product, got.product);
    EXPECT_EQ(r.marketing, got.family);
    EXPECT_EQ(r.oem != nullptr, got.hasOem);
    if (r.oem != nullptr) {
        EXPECT_EQ(*r.oem, got.oem);
    }
    EXPECT_EQ(r.configId != nullptr, got.hasConfigId);
    if (r.configId != nullptr) {
        EXPECT_EQ(r.configId, got.configId);
    }
    EXPECT_EQ(r.lsi, got.hasLsi);
    EXPECT_EQ(r.lsi, got.lsi);
    EXPECT_EQ(*table.protocol, got.protocol);
}

// A drive that carries exactly one test of `row`: the model, serial or firmware text that the
// test names (with a serial the pattern accepts for a model-and-serial test).
inline AttributeList driveFor(const RuleTest& test, const std::string& tail = "")
{
    switch (test.kind) {
    case RuleTestKind::ModelEquals:
    case RuleTestKind::ModelStartsWith:
    case RuleTestKind::ModelContains: return drive(test.text + tail);
    case RuleTestKind::SerialStartsWith: return drive("", test.text + tail);
    case RuleTestKind::FirmwareStartsWith: return drive("", "", test.text + tail);
    case RuleTestKind::ModelAndSerial: return drive(test.text + tail, serialFor(test.pattern));
    }
    return AttributeList();
}

inline std::string lowerCase(std::string text)
{
    for (char& c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z') {
            c = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return text;
}

// Whether any catalogued test holds for the texts.
inline bool anyTestHolds(const std::vector<CataloguedRule>& rules, const tavlo::IdentityTexts& texts)
{
    for (const auto& entry : rules) {
        const auto& rows = entry.rule->table().rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t t = 0; t < rows[r].tests.size(); ++t) {
                if (entry.rule->holds(r, t, texts)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Properties of the real pass for every test of every rule of a group:
// - a drive that carries the test's string ends the pass with that rule's row (for a model
//   string that shares its text with a partner row, the row its serial number selects);
// - the lower-case form of the string gives the same;
// - the string with an added trailing blank (leading blank for prefixes) gives nothing,
//   unless a substring or prefix test of the catalogue is meant to find it;
// - running the pass twice gives what running it once gives.
inline void checkPassForGroup(const std::vector<CataloguedRule>& group, const std::vector<CataloguedRule>& catalogue)
{
    for (const auto& entry : group) {
        SCOPED_TRACE(entry.name);
        const auto& rows = entry.rule->table().rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const auto& test : rows[r].tests) {
                SCOPED_TRACE(test.text);
                AttributeList list = driveFor(test);
                const std::size_t selected = entry.rule->selectRow(tavlo::readIdentityTexts(list));
                EXPECT_EQ(r, selected) << "row " << r + 1;
                if (selected == RuleEvaluator::NO_ROW) {
                    continue;
                }
                runPass(list);
                expectRowWritten(list, *entry.rule, selected);
                const auto once = snapshot(list);
                runPass(list);
                EXPECT_EQ(once, snapshot(list)) << "second pass changed the list";

                RuleTest lower = test;
                lower.text = lowerCase(test.text);
                AttributeList lowered = driveFor(lower);
                runPass(lowered);
                expectRowWritten(lowered, *entry.rule, selected);

                AttributeList padded = test.kind == RuleTestKind::ModelStartsWith ||
                                               test.kind == RuleTestKind::SerialStartsWith ||
                                               test.kind == RuleTestKind::FirmwareStartsWith
                    ? [&] { RuleTest t = test; t.text = " " + t.text; return driveFor(t); }()
                    : driveFor(test, " ");
                if (!anyTestHolds(catalogue, tavlo::readIdentityTexts(padded))) {
                    const auto before = snapshot(padded);
                    runPass(padded);
                    EXPECT_EQ(before, snapshot(padded)) << "a blank more still matched";
                }
            }
        }
    }
}

} // namespace product_rule_checks
