/*
 * Builds a command's syntax and prints its synopsis. Each add method routes through addPart, which
 * keeps names unique within its list. asStr then renders options, targets and properties in that
 * order after the verb, and only properties put " = " between name and value hint.
 */
#include "interfaces/cli/cliframework/CommandSpec.h"

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/Logger.h"

namespace cli {
namespace framework {

namespace {

// makePart leaves noValue and found at their default of false. So the name-based add overloads
// cannot create a no-value part; pass a full CommandPart for that.
CommandPart makePart(const std::string& name, bool required, const std::string& value, bool valueRequired,
                     const std::string& description, const std::string& shortName)
{
    CommandPart part;
    part.name = name;
    part.required = required;
    part.value = value;
    part.valueRequired = valueRequired;
    part.description = description;
    part.shortName = shortName;
    return part;
}

} // namespace

CommandSpec::CommandSpec()
{
    CLI_TRACE_NOW("CommandSpec");
}

CommandSpec::CommandSpec(int id_, const std::string& name_, const std::string& verb_, const std::string& description_)
    : id(id_), name(name_), verb(verb_), description(description_)
{
    CLI_TRACE_NOW("CommandSpec");
}

// Names are matched exactly and case-sensitively; the stored part wins and the new part's other
// fields are discarded. The returned reference points into the vector, so a later add that grows
// it can invalidate the reference.
CommandPart& CommandSpec::addPart(std::vector<CommandPart>& list, const CommandPart& part)
{
    CLI_TRACE_NOW("addPart");
    for (auto& existing : list) {
        if (existing.name == part.name)
            return existing;
    }
    list.push_back(part);
    return list.back();
}

CommandPart& CommandSpec::addOption(const CommandPart& part)
{
    CLI_TRACE_NOW("addOption");
    return addPart(options, part);
}

CommandPart& CommandSpec::addOption(const std::string& name_, bool required, const std::string& value,
                                    bool valueRequired, const std::string& description_, const std::string& shortName)
{
    CLI_TRACE_NOW("addOption");
    return addPart(options, makePart(name_, required, value, valueRequired, description_, shortName));
}

CommandPart& CommandSpec::addTarget(const CommandPart& part)
{
    CLI_TRACE_NOW("addTarget");
    return addPart(targets, part);
}

CommandPart& CommandSpec::addTarget(const std::string& name_, bool required, const std::string& value,
                                    bool valueRequired, const std::string& description_)
{
    CLI_TRACE_NOW("addTarget");
    return addPart(targets, makePart(name_, required, value, valueRequired, description_, ""));
}

CommandPart& CommandSpec::addProperty(const CommandPart& part)
{
    CLI_TRACE_NOW("addProperty");
    return addPart(properties, part);
}

CommandPart& CommandSpec::addProperty(const std::string& name_, bool required, const std::string& value,
                                      bool valueRequired, const std::string& description_)
{
    CLI_TRACE_NOW("addProperty");
    return addPart(properties, makePart(name_, required, value, valueRequired, description_, ""));
}

// Take name "-source", not required, value "path" and valueRequired true: it prints "[-source
// (path)] ". With valueRequired false the hint becomes "[(path)]", and a short name joins the name
// as "-all|-a". Every part ends with a space.
std::string CommandSpec::listToString(const std::vector<CommandPart>& parts, bool useEquals)
{
    CLI_TRACE_NOW("listToString");
    std::string out;
    for (const auto& part : parts) {
        std::string nameText = part.name;
        if (!part.shortName.empty())
            nameText += "|" + part.shortName;
        std::string valueText;
        if (!part.value.empty()) {
            valueText = "(" + part.value + ")";
            if (!part.valueRequired)
                valueText = "[" + valueText + "]";
            valueText = (useEquals ? " = " : " ") + valueText;
        }
        if (part.required) {
            out += nameText + valueText;
        } else {
            out += "[" + nameText + valueText + "]";
        }
        out += " ";
    }
    return out;
}

std::string CommandSpec::asStr() const
{
    CLI_TRACE_NOW("asStr");
    std::string text = verb + " ";
    text += listToString(options, false);
    text += listToString(targets, false);
    text += listToString(properties, true);
    // Trimming removes the trailing space left by listToString. It also removes the space after
    // the verb when all three lists are empty.
    return trimWhitespace(text);
}

} // namespace framework
} // namespace cli
