/*
 * Turns catalogue literals into RuleTest values and, in RuleRows, moves rows out of the braced
 * lists they are written in. At run time, apply reads the three upper-cased identity texts once.
 * selectRow walks the rows, and each row's tests, in order, asking holds about each one. write
 * then sets the attributes of the first row found. Apart from the table each evaluator owns and
 * only reads after construction, no state is kept; a serial pattern is compiled afresh on every
 * call that reaches it.
 */
#include "features/product_identifiers/RuleEvaluator.h"

#include <cctype>
#include <utility>

#include <boost/regex.hpp>

#include "core/Properties.h"
#include "core/Strings.h"
#include "protocol_identifiers/AttributeSetters.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

namespace {

// Whether `pattern` (Perl syntax) matches the whole of `text`. The pattern is compiled
// here, when a drive's model already equals the row's: few drives ever get this far, and
// compiling every pattern of the catalogue up front cost more than all the matching.
bool wholeMatch(const std::string& text, const std::string& pattern)
{
    try {
        const boost::regex expression(pattern, boost::regex::perl);
        // regex_match succeeds only if the whole serial is consumed, so a pattern must describe
        // the entire serial, not just a part of it.
        return boost::regex_match(text, expression);
    } catch (const std::exception&) {
        // A pattern that does not compile, or a match that gives up (too complex),
        // counts as no match.
        return false;
    }
}

// The stored text of a property: its bytes less the last one, upper-cased.
std::string identityText(const core::AttributeList& attributes, const core::Attribute& property)
{
    std::string text;
    const auto found = attributes.find(property.getKey());
    if (found != attributes.end()) {
        const core::Payload& value = found->second.getValue();
        if (value.size() > 0) {
            // Only the last byte is dropped, whatever it is, and embedded NULs stay because the
            // length is given. A missing property, an empty value and a one-byte value all give an
            // empty text. Example: bytes "ab1\0" (size 4) become "ab1", then "AB1".
            text.assign(reinterpret_cast<const char*>(value.data()), value.size() - 1);
        }
    }
    for (char& c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Only a–z change; bytes of 128 and above are left as they are whatever the locale.
        if (byte >= 'a' && byte <= 'z') {
            c = static_cast<char>(std::toupper(byte));
        }
    }
    return text;
}

// Each literal becomes one test of the given kind with an empty pattern. An empty list gives no
// tests, and a row without tests is never selected.
std::vector<RuleTest> many(RuleTestKind kind, std::initializer_list<const char*> texts)
{
    std::vector<RuleTest> tests;
    tests.reserve(texts.size());
    for (const char* text : texts) {
        tests.push_back(RuleTest{kind, text, std::string()});
    }
    return tests;
}

} // namespace

RuleTest modelEquals(const std::string& text)
{
    return RuleTest{RuleTestKind::ModelEquals, text, std::string()};
}
RuleTest modelStartsWith(const std::string& prefix)
{
    return RuleTest{RuleTestKind::ModelStartsWith, prefix, std::string()};
}
RuleTest modelContains(const std::string& substring)
{
    return RuleTest{RuleTestKind::ModelContains, substring, std::string()};
}
RuleTest serialStartsWith(const std::string& prefix)
{
    return RuleTest{RuleTestKind::SerialStartsWith, prefix, std::string()};
}
RuleTest firmwareStartsWith(const std::string& prefix)
{
    return RuleTest{RuleTestKind::FirmwareStartsWith, prefix, std::string()};
}
RuleTest modelAndSerial(const std::string& model, const std::string& serialPattern)
{
    return RuleTest{RuleTestKind::ModelAndSerial, model, serialPattern};
}

std::vector<RuleTest> modelsEqual(std::initializer_list<const char*> texts)
{
    return many(RuleTestKind::ModelEquals, texts);
}
std::vector<RuleTest> modelsStartWith(std::initializer_list<const char*> prefixes)
{
    return many(RuleTestKind::ModelStartsWith, prefixes);
}
std::vector<RuleTest> modelsContain(std::initializer_list<const char*> substrings)
{
    return many(RuleTestKind::ModelContains, substrings);
}
std::vector<RuleTest> serialsStartWith(std::initializer_list<const char*> prefixes)
{
    return many(RuleTestKind::SerialStartsWith, prefixes);
}
std::vector<RuleTest> firmwaresStartWith(std::initializer_list<const char*> prefixes)
{
    return many(RuleTestKind::FirmwareStartsWith, prefixes);
}

// The pattern is converted once, outside the loop, and shared by every model. serialPattern must
// not be null, because it builds a std::string.
std::vector<RuleTest> modelsAndSerial(std::initializer_list<const char*> models, const char* serialPattern)
{
    std::vector<RuleTest> tests;
    tests.reserve(models.size());
    const std::string pattern(serialPattern);
    for (const char* model : models) {
        tests.push_back(modelAndSerial(model, pattern));
    }
    return tests;
}

// Because any one test selects its row, the order of the joined tests never changes which row is
// chosen. It changes only which tests are evaluated before the first one that holds. Example:
// modelsEqual({"A"}) + serialsStartWith({"B"}) tries A first.
std::vector<RuleTest> operator+(std::vector<RuleTest> first, const std::vector<RuleTest>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

RuleRows::RuleRows(std::initializer_list<RuleRow> rows)
{
    reserve(rows.size());
    for (const RuleRow& row : rows) {
        // tests and marketing are mutable, so they move even through the const reference. This
        // leaves the braced list's copies empty or unspecified. The pointers and lsi are plain
        // copies.
        push_back(RuleRow{std::move(row.tests), std::move(row.marketing), row.oem, row.configId, row.lsi});
    }
}

IdentityTexts readIdentityTexts(const core::AttributeList& attributes)
{
    IdentityTexts texts;
    texts.firmware = identityText(attributes, core::properties::Firmware());
    texts.model = identityText(attributes, core::properties::ModelNumber());
    texts.serial = identityText(attributes, core::properties::SerialNumber());
    return texts;
}

RuleEvaluator::RuleEvaluator(RuleTable table) : rules(std::move(table)) {}

bool RuleEvaluator::holds(std::size_t row, std::size_t test, const IdentityTexts& texts) const
{
    // at() throws std::out_of_range for a row or test index beyond the table, rather than reading
    // past it.
    const RuleTest& t = rules.rows.at(row).tests.at(test);
    switch (t.kind) {
    // The model text holds no a–z bytes, so a row text containing any lower-case letter can never
    // be equal to it.
    case RuleTestKind::ModelEquals: return texts.model == t.text;
    case RuleTestKind::ModelStartsWith: return core::strings::startsWith(texts.model, t.text, true);
    case RuleTestKind::ModelContains: return core::strings::contains(texts.model, t.text, true);
    case RuleTestKind::SerialStartsWith: return core::strings::startsWith(texts.serial, t.text, true);
    case RuleTestKind::FirmwareStartsWith: return core::strings::startsWith(texts.firmware, t.text, true);
    case RuleTestKind::ModelAndSerial:
        // The pattern is tried only for a drive whose model is listed.
        return texts.model == t.text && wholeMatch(texts.serial, t.pattern);
    }
    return false;
}

// Row order is priority. Example: if row 0 fails and the second test of row 1 holds, the result is
// 1, and row 2 is never tested.
std::size_t RuleEvaluator::selectRow(const IdentityTexts& texts) const
{
    for (std::size_t row = 0; row < rules.rows.size(); ++row) {
        for (std::size_t test = 0; test < rules.rows[row].tests.size(); ++test) {
            if (holds(row, test, texts)) {
                return row;
            }
        }
    }
    return NO_ROW;
}

void RuleEvaluator::write(std::size_t row, core::AttributeList& attributes) const
{
    const RuleRow& r = rules.rows.at(row);
    core::setBoolAttribute(attributes, core::properties::Tavlo(), true);
    // rules.product and rules.protocol are dereferenced unchecked, so every table must set both.
    // "ProductFamily" is written even when marketing is empty, and configId must be
    // NUL-terminated.
    attributes.set(core::Attribute(core::properties::Product(), *rules.product));
    attributes.set(core::Attribute(core::properties::ProductFamily(), r.marketing));
    if (r.oem != nullptr) {
        attributes.set(core::Attribute(core::properties::OEM(), *r.oem));
    }
    if (r.configId != nullptr) {
        attributes.set(core::Attribute(core::properties::ConfigID(), std::string(r.configId)));
    }
    if (r.lsi) {
        core::setBoolAttribute(attributes, core::properties::LSI(), true);
    }
    attributes.set(core::Attribute(core::properties::ProductProtocol(), *rules.protocol));
}

// The texts are read before anything is written, so this rule's own writes never affect which of
// its rows is selected.
void RuleEvaluator::apply(core::AttributeList& attributes) const
{
    const IdentityTexts texts = readIdentityTexts(attributes);
    const std::size_t row = selectRow(texts);
    if (row != NO_ROW) {
        write(row, attributes);
    }
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
