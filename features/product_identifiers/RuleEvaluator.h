#pragma once

// The product rule form and the one routine that evaluates it.
//
// A product rule recognises the drives of one product family. It is data: an ordered list
// of rows, each row a list of tests (any one of which selects the row) and the product
// attributes the row writes. `RuleEvaluator::apply` reads the drive's firmware, model and
// serial texts, upper-cases them, tests the rows in order and writes the attributes of the
// first row that holds, always in the order "Tavlo", "Product", "ProductFamily", "OEM",
// "ConfigID", "LSI", "ProductProtocol". An attribute a row does not write keeps whatever
// an earlier rule of the pass (or the drive's identification) put there; a drive that no
// row selects is left exactly as it was.
//
// A catalogue file (rules/RulesNN.cpp, one per group of families) describes its rules as
// `RuleTable`s, wraps each in a function-local `RuleEvaluator` (built on first use) and
// defines the one-line `identify<Family>` functions that the rule pass calls; its header
// (rules/RulesNN.h) declares them together with a `cataloguedRulesNN()` list of its rules
// for checks over the whole catalogue.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/AttributeList.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

// The marketing text of every family that has no series name of its own.
constexpr const char GENERIC_MARKETING_TEXT[] = "Tavlo SSD";

// What one test of a row compares. Equality and pattern tests are case-sensitive against
// the upper-cased texts; the prefix and substring tests fold both sides to lower case.
enum class RuleTestKind {
    ModelEquals,        // the whole model text equals `text`
    ModelStartsWith,    // the model text begins with `text`
    ModelContains,      // `text` occurs anywhere in the model text
    SerialStartsWith,   // the serial text begins with `text`
    FirmwareStartsWith, // the firmware text begins with `text`
    ModelAndSerial,     // the model text equals `text` and `pattern` matches the whole serial text
};

struct RuleTest {
    RuleTestKind kind;
    std::string text;
    // A regular expression (Perl syntax) that must match the whole serial text; used by
    // ModelAndSerial only. A pattern that does not compile never matches.
    std::string pattern;
};

// Shorthands for writing rows.
RuleTest modelEquals(const std::string& text);
RuleTest modelStartsWith(const std::string& prefix);
RuleTest modelContains(const std::string& substring);
RuleTest serialStartsWith(const std::string& prefix);
RuleTest firmwareStartsWith(const std::string& prefix);
RuleTest modelAndSerial(const std::string& model, const std::string& serialPattern);

// The same kind of test over several strings, in their order. The texts come as plain
// literals, so that a catalogue's rows are read from constant arrays by one loop rather
// than each text being built by code of its own.
std::vector<RuleTest> modelsEqual(std::initializer_list<const char*> texts);
std::vector<RuleTest> modelsStartWith(std::initializer_list<const char*> prefixes);
std::vector<RuleTest> modelsContain(std::initializer_list<const char*> substrings);
std::vector<RuleTest> serialsStartWith(std::initializer_list<const char*> prefixes);
std::vector<RuleTest> firmwaresStartWith(std::initializer_list<const char*> prefixes);
// Each model with the same serial pattern.
std::vector<RuleTest> modelsAndSerial(std::initializer_list<const char*> models, const char* serialPattern);
// The tests of `first`, then those of `second`.
std::vector<RuleTest> operator+(std::vector<RuleTest> first, const std::vector<RuleTest>& second);

// One row: its tests, tried in order (the first that holds selects the row), and what it
// writes besides "Tavlo" = true, the rule's "Product" and the rule's "ProductProtocol".
// The tests and the marketing text are mutable only so that `RuleRows` can move them out of
// the braced list a catalogue writes its rows in (whose elements are const).
struct RuleRow {
    mutable std::vector<RuleTest> tests;
    mutable std::string marketing;    // "ProductFamily"
    const std::string* oem = nullptr; // "OEM"; null: not written
    const char* configId = nullptr;   // "ConfigID"; null: not written
    bool lsi = false;                 // true: "LSI" = true is written
};

// A rule's rows. From a braced list the rows are moved, not copied: a catalogue's tables
// are built once each, and copying every text of them again was most of that work.
class RuleRows : public std::vector<RuleRow> {
public:
    RuleRows() = default;
    RuleRows(std::vector<RuleRow> rows) : std::vector<RuleRow>(std::move(rows)) {}
    RuleRows(std::initializer_list<RuleRow> rows);
};

// One family's rule as data.
struct RuleTable {
    const std::string* product;  // an entry of `products`
    const std::string* protocol; // an entry of `protocols`
    RuleRows rows;
};

// The drive's identity texts as the rules see them: the stored value without its last
// byte (the NUL a text value ends in), untrimmed, upper-cased byte by byte (a-z only).
struct IdentityTexts {
    std::string firmware;
    std::string model;
    std::string serial;
};

IdentityTexts readIdentityTexts(const core::AttributeList& attributes);

class RuleEvaluator {
public:
    // Keeps the table; a serial pattern is compiled when a drive's model selects its test.
    explicit RuleEvaluator(RuleTable table);

    // Tests the rows against the drive's texts and writes the first selected row.
    void apply(core::AttributeList& attributes) const;

    static constexpr std::size_t NO_ROW = static_cast<std::size_t>(-1);
    // The index (from 0) of the row the texts select, or NO_ROW.
    std::size_t selectRow(const IdentityTexts& texts) const;
    // Whether one test of one row holds for the texts.
    bool holds(std::size_t row, std::size_t test, const IdentityTexts& texts) const;

    const RuleTable& table() const { return rules; }

    // Writes row `row`'s attributes in the fixed order.
    void write(std::size_t row, core::AttributeList& attributes) const;

private:
    RuleTable rules;
};

// A rule of a catalogue under its function's name, for checks over the whole catalogue.
struct CataloguedRule {
    const char* name; // "identifyNesgur" ...
    const RuleEvaluator* rule;
};

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
