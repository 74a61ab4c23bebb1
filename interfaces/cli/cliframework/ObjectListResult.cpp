/*
 * Keeps named property lists in insertion order and prints them in each output form by walking
 * that order. The text table takes its columns from the first object's properties and sizes each
 * column across all objects with columnWidth. The ESX form of a single object is that object's own
 * ESX form, without a list wrapper. Every method logs through a CLI_TRACE_NOW temporary.
 */
#include "interfaces/cli/cliframework/ObjectListResult.h"

#include <algorithm>

#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/OutputEscaping.h"

namespace cli {
namespace framework {

namespace {
const std::string& listSuffix()
{
    static const std::string suffix = "List";
    return suffix;
}

// Pads on the right to `width` and never truncates a longer text.
std::string padded(const std::string& text, size_t width)
{
    std::string out = text;
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}
} // namespace

ObjectListResult::ObjectListResult()
{
    // The temporary is destroyed at once, so both the entering and the exiting message are logged
    // before the work.
    CLI_TRACE_NOW("ObjectListResult");
}

void ObjectListResult::setRoot(const std::string& rootName)
{
    CLI_TRACE_NOW("setRoot");
    root = rootName;
}

void ObjectListResult::insert(const std::string& objectName, PropertyListResult& list)
{
    CLI_TRACE_NOW("insert");
    list.setName(objectName);
    // The stored pair holds a copy, but the caller's list is renamed too, since it is taken by
    // reference.
    objects.emplace_back(objectName, list);
}

int ObjectListResult::getCount() const
{
    CLI_TRACE_NOW("getCount");
    return static_cast<int>(objects.size());
}

unsigned ObjectListResult::columnWidth(const std::string& propertyName) const
{
    size_t width = propertyName.size();
    for (const auto& object : objects)
        width = std::max(width, object.second[propertyName].size());
    return static_cast<unsigned>(width);
}

std::string ObjectListResult::outputText() const
{
    CLI_TRACE_NOW("outputText");
    std::string out;
    for (const auto& object : objects)
        out += "- " + object.first + " -\n" + object.second.output() + "\n";
    // An empty list prints NO_RESULTS_TEXT instead of an empty string.
    if (out.empty())
        out = NO_RESULTS_TEXT;
    return out;
}

std::string ObjectListResult::outputTextTable() const
{
    CLI_TRACE_NOW("outputTextTable");
    if (objects.empty())
        return NO_RESULTS_TEXT;

    const PropertyListResult& first = objects.front().second;
    std::vector<size_t> widths;
    std::string out;
    // The header row holds the first object's property names, each padded to its width and
    // followed by one space.
    for (auto it = first.propertiesBegin(); it != first.propertiesEnd(); ++it) {
        widths.push_back(columnWidth(it->first));
        out += padded(it->first, widths.back()) + " ";
    }
    out += "\n";
    for (const auto& object : objects) {
        size_t column = 0;
        // Cells are matched to columns by position, not by name, so every object is assumed to
        // list its properties in the first object's order.
        for (auto it = object.second.propertiesBegin(); it != object.second.propertiesEnd(); ++it, ++column) {
            // Cells beyond the first object's columns have no column to stand in.
            if (column >= widths.size())
                break;
            out += padded(PropertyListResult::valueText(*it), widths[column]) + " ";
        }
        out += "\n";
    }
    return out;
}

std::string ObjectListResult::outputXml() const
{
    CLI_TRACE_NOW("outputXml");
    // With the default root the tag is "RootList". xmlName keeps the tag a valid element name
    // whatever the root holds.
    const std::string tag = xmlName(root + listSuffix());
    std::string out = "<" + tag + ">";
    // An empty list prints "<RootList></RootList>" on one line.
    if (!objects.empty())
        out += "\n";
    for (const auto& object : objects)
        out += object.second.outputXml();
    out += "</" + tag + ">\n";
    return out;
}

std::string ObjectListResult::outputEsxXml() const
{
    CLI_TRACE_NOW("outputEsxXml");
    // A single object prints as its own ESX structure, with no list wrapper.
    if (objects.size() == 1)
        return objects.front().second.outputEsxXml();
    std::string out = ESX_HEADER + ESX_LIST_STRUCTURE_START;
    for (const auto& object : objects) {
        out += esxStructureStart(root);
        const PropertyListResult& list = object.second;
        for (auto it = list.propertiesBegin(); it != list.propertiesEnd(); ++it)
            out += esxField(it->first, esxString(PropertyListResult::valueText(*it)));
        out += ESX_STRUCTURE_END;
    }
    out += ESX_LIST_END + ESX_FOOTER;
    return out;
}

std::string ObjectListResult::outputJson() const
{
    CLI_TRACE_NOW("outputJson");
    std::string out = "{\n";
    for (size_t i = 0; i < objects.size(); ++i) {
        out += "\t\"" + jsonEscape(objects[i].first) + "\":\n" + objects[i].second.outputJson();
        // A comma follows every object but the last, keeping the JSON well formed.
        if (i + 1 < objects.size())
            out += ",";
        out += "\n";
    }
    out += "}\n";
    return out;
}

std::string ObjectListResult::outputCSV() const
{
    CLI_TRACE_NOW("outputCSV");
    std::string out;
    for (const auto& object : objects)
        out += object.first + ",\n" + object.second.outputCSV() + ",\n";
    return out;
}

} // namespace framework
} // namespace cli
