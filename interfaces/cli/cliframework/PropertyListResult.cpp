/*
 * Holds an ordered list of name and value-result pairs under a list name and writes it as text,
 * XML, ESX XML, JSON or CSV. Values are shared pointers, so copies of a list share the same value
 * results. Every writer gets a value's text through valueText, which calls the value's own
 * output(). A value therefore prints in the output type set on the value result, not the one set
 * on the list. Lookups scan in insertion order, ignore case and return the first match; duplicate
 * names are kept.
 */
#include "interfaces/cli/cliframework/PropertyListResult.h"

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/OutputEscaping.h"

namespace cli {
namespace framework {

namespace {
// Spaces become underscores before xmlName handles the rest, so "Dimm ID" is written as the tag
// Dimm_ID.
std::string tagName(std::string text)
{
    for (auto& c : text) {
        if (c == ' ')
            c = '_';
    }
    return xmlName(text);
}
} // namespace

PropertyListResult::PropertyListResult()
{
    CLI_TRACE_NOW("PropertyListResult");
}

// A member-wise copy: the shared value pointers are copied, not the results they point to.
PropertyListResult::PropertyListResult(const PropertyListResult& other)
    : ResultBase(other), properties(other.properties), name(other.name)
{
}

PropertyListResult& PropertyListResult::operator=(const PropertyListResult& other)
{
    ResultBase::operator=(other);
    properties = other.properties;
    name = other.name;
    return *this;
}

void PropertyListResult::setName(const std::string& newName)
{
    CLI_TRACE_NOW("setName");
    name = newName;
}

void PropertyListResult::insert(const std::string& propertyName, const std::string& value)
{
    CLI_TRACE_NOW("insert");
    properties.emplace_back(propertyName, std::make_shared<SimpleResult>(value));
}

void PropertyListResult::insert(const std::string& propertyName, ResultBase* value)
{
    CLI_TRACE_NOW("insert");
    // A null pointer is accepted and prints as an empty value.
    properties.emplace_back(propertyName, std::shared_ptr<ResultBase>(value));
}

void PropertyListResult::insert(const std::string& propertyName, std::shared_ptr<ResultBase> value)
{
    CLI_TRACE_NOW("insert");
    properties.emplace_back(propertyName, std::move(value));
}

std::string PropertyListResult::valueText(const Property& property)
{
    // A null value yields empty text.
    return property.second ? property.second->output() : std::string();
}

std::string PropertyListResult::operator[](const std::string& propertyName) const
{
    CLI_TRACE_NOW("operator[]");
    for (const auto& property : properties) {
        if (stringsIEqual(property.first, propertyName))
            return valueText(property);
    }
    return std::string();
}

bool PropertyListResult::contains(const std::string& propertyName) const
{
    CLI_TRACE_NOW("contains");
    for (const auto& property : properties) {
        if (stringsIEqual(property.first, propertyName))
            return true;
    }
    return false;
}

int PropertyListResult::getCount() const
{
    CLI_TRACE_NOW("getCount");
    return static_cast<int>(properties.size());
}

PropertyListResult::const_iterator PropertyListResult::propertiesBegin() const
{
    CLI_TRACE_NOW("propertiesBegin");
    return properties.begin();
}

PropertyListResult::const_iterator PropertyListResult::propertiesEnd() const
{
    CLI_TRACE_NOW("propertiesEnd");
    return properties.end();
}

std::string PropertyListResult::outputText() const
{
    CLI_TRACE_NOW("outputText");
    std::string out;
    for (const auto& property : properties)
        out += property.first + ": " + valueText(property) + "\n";
    // An empty list prints the no-results line instead of nothing.
    if (out.empty())
        out = NO_RESULTS_TEXT + "\n";
    return out;
}

std::string PropertyListResult::outputXml() const
{
    CLI_TRACE_NOW("outputXml");
    const std::string listTag = tagName(name);
    std::string out = "<" + listTag + ">";
    // An empty list keeps both tags on one line, for example "<Root></Root>" with the default
    // name.
    if (!properties.empty())
        out += "\n";
    for (const auto& property : properties) {
        const std::string tag = tagName(property.first);
        out += "\t<" + tag + ">" + xmlEscape(valueText(property)) + "</" + tag + ">\n";
    }
    out += "</" + listTag + ">\n";
    return out;
}

std::string PropertyListResult::outputEsxXml() const
{
    CLI_TRACE_NOW("outputEsxXml");
    std::string out = ESX_HEADER + ESX_LIST_STRUCTURE_START;
    for (const auto& property : properties) {
        out += ESX_STRUCTURE_KEYVALUE_START;
        // Both the name and the value go through esxString, which XML-escapes them inside a string
        // element.
        out += ESX_FIELD_ATTRIBUTE_NAME_START + esxString(property.first) + ESX_FIELD_END;
        out += ESX_FIELD_VALUE_START + esxString(valueText(property)) + ESX_FIELD_END;
        out += ESX_STRUCTURE_END;
    }
    out += ESX_LIST_END + ESX_FOOTER;
    return out;
}

std::string PropertyListResult::outputJson() const
{
    CLI_TRACE_NOW("outputJson");
    std::string out = "\t{\n";
    for (size_t i = 0; i < properties.size(); ++i) {
        // Keys are escaped, and jsonValue writes numbers and true/false bare and everything else
        // quoted, so Capacity "32" becomes "Capacity":32. Every entry but the last gets a comma,
        // and the object ends without a newline.
        out += "\t\t\"" + jsonEscape(properties[i].first) + "\":" + jsonValue(valueText(properties[i]));
        if (i + 1 < properties.size())
            out += ",";
        out += "\n";
    }
    out += "\t}";
    return out;
}

std::string PropertyListResult::outputCSV() const
{
    CLI_TRACE_NOW("outputCSV");
    std::string out;
    for (const auto& property : properties)
        out += property.first + "," + valueText(property) + ",";
    return out;
}

} // namespace framework
} // namespace cli
