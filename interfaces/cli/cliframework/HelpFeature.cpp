/*
 * HelpFeature serves two roles. Registered on its own, it offers the "help" command and lists the
 * registered commands, filtered by verb or name. Built with one CommandSpec, it stands in for that
 * command's feature when "-help" is given and shows its full detail. run builds the listing from
 * Framework::getInstance()->buildCommands(), so the help command lists itself too.
 */
#include "interfaces/cli/cliframework/HelpFeature.h"

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/Framework.h"
#include "interfaces/cli/cliframework/HelpResult.h"
#include "interfaces/cli/cliframework/Logger.h"

namespace cli {
namespace framework {

HelpFeature::HelpFeature() : name("Help") {}

HelpFeature::HelpFeature(const CommandSpec& command_) : command(command_)
{
    CLI_TRACE("HelpFeature");
}

void HelpFeature::getPaths(std::vector<CommandSpec>& paths)
{
    CLI_TRACE("getPaths");
    // The help command has id 0 and two optional properties, a name filter and a verb filter.
    CommandSpec commandSpec(0, "Help", VERB_HELP,
                            "Retrieve a list of supported commands. Filter the results by providing a specific verb or "
                            "command name. By default, if the filter is specific enough to indicate a single command, "
                            "detailed help will be displayed for that command.");
    commandSpec.addProperty(PROPERTY_NAME);
    commandSpec.addProperty(PROPERTY_VERB);
    paths.push_back(commandSpec);
}

bool HelpFeature::matchCommandName(const std::string& filter, const std::string& commandName)
{
    CLI_TRACE("matchCommandName");
    // Both sides are lowercased before the substring search: the filter "DEV" matches the name
    // "Show Device".
    return toLowerCopy(commandName).find(toLowerCopy(filter)) != std::string::npos;
}

ResultBase* HelpFeature::run(CommandSpecId id, const ParsedCommand& parsed)
{
    CLI_TRACE("run");
    auto* result = new HelpResult();
    // A parsed command with the help verb lists every command; any other verb means this object
    // was built for a single "-help" request.
    if (parsed.verb == VERB_HELP) {
        const std::string verbFilter = Parser::getPropertyValue(parsed, PROPERTY_VERB.name);
        const std::string nameFilter = Parser::getPropertyValue(parsed, PROPERTY_NAME.name);
        const std::vector<CommandEntry> candidates = Framework::getInstance()->buildCommands();
        for (const auto& entry : candidates) {
            // An empty filter passes everything; the verb must match exactly, ignoring case, while
            // the name only needs to contain the filter.
            if (!verbFilter.empty() && toLowerCopy(verbFilter) != toLowerCopy(entry.commandSpec.verb))
                continue;
            if (!nameFilter.empty() && !matchCommandName(nameFilter, entry.commandSpec.name))
                continue;
            result->push_back(entry.commandSpec);
        }
    } else {
        result->push_back(command);
        result->setShowFull(true);
    }
    // A listing that narrows to one command also shows full detail, so "help Name=x" matching a
    // single command prints all of it.
    if (result->getCount() == 1)
        result->setShowFull(true);
    return result;
}

} // namespace framework
} // namespace cli
