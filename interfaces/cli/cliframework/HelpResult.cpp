/*
 * HelpResult collects command specifications and renders them as text, XML, JSON, CSV or ESX. Text
 * output takes its wrap width from the terminal size given by getConsoleSize. A single command is
 * shown in full, while several give a usage line and one synopsis each. Text, XML, CSV and ESX
 * walk the part lists through the PART_LISTS member-pointer table, in the order options, targets,
 * properties; JSON names the three lists directly. wrapLine and writeWrapped break long text at
 * blanks.
 */
#include "interfaces/cli/cliframework/HelpResult.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "interfaces/cli/cliframework/Framework.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/OutputEscaping.h"

namespace cli {
namespace framework {

namespace {

// XML and ESX write booleans as "True"/"False", while JSON and CSV use the lowercase pair below.
const char* boolText(bool value)
{
    return value ? "True" : "False";
}
const char* boolJson(bool value)
{
    return value ? "true" : "false";
}

// Double quotes become single quotes before JSON escaping, so names and values never carry an
// escaped quote.
std::string apostrophes(std::string text)
{
    for (auto& c : text) {
        if (c == '"')
            c = '\'';
    }
    return text;
}

struct PartList {
    const char* list;
    const char* item;
    // The member pointer picks the list out of a CommandSpec, so one loop can render all three
    // kinds.
    std::vector<CommandPart> CommandSpec::*parts;
    bool isProperty;
};

const PartList PART_LISTS[] = {
    {"Options", "Option", &CommandSpec::options, false},
    {"Targets", "Target", &CommandSpec::targets, false},
    {"Properties", "Property", &CommandSpec::properties, true},
};

} // namespace

int getConsoleSize(int& columns, int& rows)
{
    columns = 0;
    rows = 0;
    winsize size{};
    // The size is read from standard input; when that is not a terminal, the call fails and both
    // sizes stay 0.
    if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0)
        return -1;
    columns = size.ws_col;
    rows = size.ws_row;
    return 0;
}

HelpResult::HelpResult()
{
    CLI_TRACE("HelpResult");
}

void HelpResult::push_back(const CommandSpec& command)
{
    CLI_TRACE("push_back");
    commands.push_back(command);
}

int HelpResult::getCount() const
{
    CLI_TRACE("getCount");
    return static_cast<int>(commands.size());
}

bool HelpResult::getShowFull() const
{
    CLI_TRACE("getShowFull");
    return showFull;
}

void HelpResult::setShowFull(bool value)
{
    CLI_TRACE("setShowFull");
    showFull = value;
}

void HelpResult::setShouldWrap(bool value)
{
    CLI_TRACE("setShouldWrap");
    shouldWrap = value;
}

std::string HelpResult::wrapLine(const std::string& text, int width)
{
    // Text that already fits, or a width of zero or less, is returned whole.
    if (width <= 0 || static_cast<size_t>(width) >= text.size())
        return text;
    std::string line = text.substr(0, static_cast<size_t>(width));
    // The cut falls back to the last blank: "alpha beta gamma" at width 12 is first "alpha beta g"
    // and then "alpha beta". With no blank, or only one at position 0, the hard cut of width
    // characters is kept.
    const size_t blank = line.rfind(' ');
    if (blank != std::string::npos && blank != 0)
        line.erase(blank);
    return line;
}

std::string HelpResult::writeWrapped(int indent, int width, const std::string& text) const
{
    // With wrapping off, or a width of 0, the text comes back as it was, with no margin and no
    // newline.
    if (!shouldWrap || width == 0)
        return text;
    // A zero or negative indent still gets a margin of one space.
    const std::string margin(indent > 0 ? static_cast<size_t>(indent) : 1, ' ');
    std::string out;
    size_t p = 0;
    do {
        const std::string rest = text.substr(p);
        std::string line = wrapLine(rest, width);
        // Every pass must consume something, or the loop would never end.
        if (line.empty())
            line = rest;
        out += margin + line + "\n";
        // Continuing the example, p moves 10 characters and then past the blank to 11, so the next
        // line starts with "gamma"; empty text still yields one line holding only the margin.
        p += line.size();
        if (p < text.size() && text[p] == ' ')
            ++p;
    } while (p < text.size());
    return out;
}

std::string HelpResult::partToString(const CommandPart& part, bool isProperty)
{
    // A required option "-force" with short name "-f" and no value gives "-force|-f"; an optional
    // property "Name" with a value it needs gives "[Name = (name)]", and with an optional value
    // "[Name = [(name)]]".
    std::string nameText = part.name;
    if (!part.shortName.empty())
        nameText += "|" + part.shortName;
    std::string valueText;
    if (!part.value.empty()) {
        valueText = "(" + part.value + ")";
        if (!part.valueRequired)
            valueText = "[" + valueText + "]";
        valueText = (isProperty ? " = " : " ") + valueText;
    }
    std::string out = part.required ? nameText + valueText : "[" + nameText + valueText + "]";
    if (!part.description.empty())
        out += " -- " + part.description;
    return out;
}

std::string HelpResult::listToString(const std::vector<CommandPart>& parts, bool isProperty, int indent,
                                     int width) const
{
    CLI_TRACE("listToString");
    std::string out;
    for (const auto& part : parts)
        out += writeWrapped(indent, width, partToString(part, isProperty));
    return out;
}

std::string HelpResult::outputText() const
{
    CLI_TRACE("outputText");
    int columns = 0;
    int rows = 0;
    getConsoleSize(columns, rows);
    // When the console size is unknown, columns is 0 and width is -4, which writeWrapped treats as
    // no wrapping but still indents and ends each line.
    const int width = columns - 4;
    const std::string toolName = Framework::currentToolName();

    std::string out;
    if (commands.size() >= 2) {
        out += "Usage:  " + toolName + " <verb>[<options>][<targets>][<properties>]\n\n";
        out += "Commands: \n";
        for (const auto& command : commands) {
            std::string label = command.name + ":";
            // Labels shorter than four characters are padded with blanks: "Go:" becomes "Go: ".
            if (label.size() < 4)
                label.append(4 - label.size(), ' ');
            out += label + "\n";
            // At exactly 4 columns the width is 0, and the synopsis is then added with no margin
            // or newline.
            out += width != 0 ? writeWrapped(4, width, command.asStr()) : command.asStr();
        }
    } else if (commands.size() == 1) {
        const CommandSpec& command = commands.front();
        out += "Name: " + command.name + "\n";
        out += "Description:\n" + writeWrapped(4, width, command.description);
        out += "Synopsis:\n" + writeWrapped(4, width, command.asStr());
        out += "Verb:\n    " + command.verb + "\n";
        for (const auto& list : PART_LISTS)
            out += std::string(list.list) + ":\n" + listToString(command.*(list.parts), list.isProperty, 4, width);
        out += "\n";
    } else {
        out += "No commands to display\n";
    }
    return out;
}

std::string HelpResult::listToXml(const std::string& list, const std::string& item,
                                  const std::vector<CommandPart>& parts)
{
    CLI_TRACE("listToXml");
    std::string out = "\t\t<" + list + ">";
    // An empty list is written on one line as an empty element pair; a non-empty one puts each
    // part on its own line and indents the closing tag.
    if (!parts.empty())
        out += "\n";
    for (const auto& part : parts) {
        out += "\t\t\t<" + item + " Name=\"" + xmlEscape(part.name, true) + "\" Description=\"" +
               xmlEscape(part.description, true) + "\" Required=\"" + boolText(part.required) + "\" Value=\"" +
               xmlEscape(part.value, true) + "\" ValueRequired=\"" + boolText(part.valueRequired) + "\"/>\n";
    }
    if (!parts.empty())
        out += "\t\t";
    out += "</" + list + ">\n";
    return out;
}

std::string HelpResult::outputXml() const
{
    CLI_TRACE("outputXml");
    std::string out = "<Help>";
    if (!commands.empty())
        out += "\n";
    for (const auto& command : commands) {
        out += "\t<Command Name=\"" + xmlEscape(command.name, true) + "\">\n";
        out += "\t\t<Description>" + xmlEscape(command.description) + "</Description>\n";
        out += "\t\t<Verb>" + xmlEscape(command.verb) + "</Verb>\n";
        for (const auto& list : PART_LISTS)
            out += listToXml(list.list, list.item, command.*(list.parts));
        out += "\t</Command>\n";
    }
    out += "</Help>\n";
    return out;
}

std::string HelpResult::listToJson(const std::string& list, const std::vector<CommandPart>& parts)
{
    CLI_TRACE("listToJson");
    // The list object is left open; outputJson appends the closing brace and the comma that
    // follows it.
    std::string out = "\t\t\"" + list + "\": {\n";
    for (size_t i = 0; i < parts.size(); ++i) {
        const CommandPart& part = parts[i];
        out += "\t\t\t\"" + jsonEscape(apostrophes(part.name)) + "\": {\n";
        out += "\t\t\t\"Description\":\"" + jsonEscape(apostrophes(part.description)) + "\",\n";
        out += std::string("\t\t\t\"Required\":") + boolJson(part.required) + ",\n";
        out += "\t\t\t\"Value\":\"" + jsonEscape(apostrophes(part.value)) + "\",\n";
        out += std::string("\t\t\t\"ValueRequired\":") + boolJson(part.valueRequired) + "\n";
        out += "\t\t\t}";
        // A comma follows every part but the last, which keeps the JSON valid.
        if (i + 1 < parts.size())
            out += ",";
        out += "\n";
    }
    return out;
}

std::string HelpResult::outputJson() const
{
    CLI_TRACE("outputJson");
    std::string out = "{\n";
    for (size_t i = 0; i < commands.size(); ++i) {
        const CommandSpec& command = commands[i];
        out += "\t\"" + jsonEscape(command.name) + "\": {\n";
        out += "\t\t\"Description\":\"" + jsonEscape(command.description) + "\",\n";
        out += "\t\t\"Verb\":\"" + jsonEscape(command.verb) + "\",\n";
        // The first two lists end with "}," and Properties, always the last, closes without a
        // comma.
        out += listToJson("Options", command.options) + "\t\t},\n";
        out += listToJson("Targets", command.targets) + "\t\t},\n";
        out += listToJson("Properties", command.properties) + "\t\t}\n";
        out += "\t}";
        if (i + 1 < commands.size())
            out += ",";
        out += "\n";
    }
    out += "}\n";
    return out;
}

std::string HelpResult::listToCSV(const std::string& list, const std::vector<CommandPart>& parts)
{
    CLI_TRACE("listToCSV");
    std::string out = list + ",\n";
    for (const auto& part : parts) {
        out += part.name + ",\n";
        out += "Description," + part.description + ",\n";
        // Each part becomes five rows, its name and then four key-value rows, each ending with a
        // comma; fields are written without escaping.
        out += std::string("Required,") + boolJson(part.required) + ",\n";
        out += "Value," + part.value + ",\n";
        out += std::string("ValueRequired,") + boolJson(part.valueRequired) + ",\n";
    }
    return out;
}

std::string HelpResult::outputCSV() const
{
    CLI_TRACE("outputCSV");
    std::string out;
    for (const auto& command : commands) {
        out += command.name + ",\n";
        out += "Description," + command.description + ",\n";
        out += "Verb," + command.verb + ",\n";
        for (const auto& list : PART_LISTS)
            out += listToCSV(list.list, command.*(list.parts)) + ",\n";
    }
    return out;
}

// The ESX form lists one "Command" structure per command, its parts as lists of
// structures named after their kind.
std::string HelpResult::outputEsxXml() const
{
    // The parts of each kind are built as a nested list and stored as one field named after the
    // kind, such as "Options".
    std::string out = ESX_HEADER + ESX_LIST_STRUCTURE_START;
    for (const auto& command : commands) {
        out += esxStructureStart("Command");
        out += esxField("Name", esxString(command.name));
        out += esxField("Description", esxString(command.description));
        out += esxField("Verb", esxString(command.verb));
        out += esxField("Synopsis", esxString(command.asStr()));
        for (const auto& list : PART_LISTS) {
            std::string parts = ESX_LIST_STRUCTURE_START;
            for (const auto& part : command.*(list.parts)) {
                parts += esxStructureStart(list.item);
                parts += esxField("Name", esxString(part.name));
                parts += esxField("Description", esxString(part.description));
                parts += esxField("Required", esxString(boolText(part.required)));
                parts += esxField("Value", esxString(part.value));
                parts += esxField("ValueRequired", esxString(boolText(part.valueRequired)));
                parts += ESX_STRUCTURE_END;
            }
            parts += ESX_LIST_END;
            out += esxField(list.list, parts);
        }
        out += ESX_STRUCTURE_END;
    }
    out += ESX_LIST_END + ESX_FOOTER;
    return out;
}

} // namespace framework
} // namespace cli
