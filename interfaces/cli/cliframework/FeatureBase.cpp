/*
 * The default validation for features checks the common options, "-all", "-display", "-help" and
 * "-output", and returns either null or a new syntax error result that the caller owns. The checks
 * run in a fixed order, and the first failure is the one returned.
 */
#include "interfaces/cli/cliframework/FeatureBase.h"

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli {
namespace framework {

FeatureBase::FeatureBase() {}

ResultBase* FeatureBase::validate(const ParsedCommand& command)
{
    CLI_TRACE("validate");
    const auto& options = command.options;
    auto all = options.find(OPTION_ALL.name);
    auto display = options.find(OPTION_DISPLAY.name);
    auto help = options.find(OPTION_HELP.name);
    auto output = options.find(OPTION_OUTPUT.name);

    // This conflict is checked before either option's value, so "-all -display x" reports the
    // conflict and not the value.
    if (all != options.end() && display != options.end())
        return new SyntaxErrorResult("Options 'all' and 'display' cannot be used together.");
    // "-all" and "-help" are flags, so any value is an error; "-display" is the reverse and needs
    // one.
    if (all != options.end() && !all->second.empty())
        return new SyntaxErrorUnexpectedValueResult(TokenType::Option, "all");
    if (display != options.end() && display->second.empty())
        return new SyntaxErrorMissingValueResult(TokenType::Option, "display");
    if (help != options.end() && !help->second.empty())
        return new SyntaxErrorUnexpectedValueResult(TokenType::Option, "help");
    // The output value matches case-insensitively, so "JSON" and "json" both pass; the check ends
    // at the first match.
    if (output != options.end()) {
        for (const std::string* name : {&OUTPUT_NAME_NVMXML, &OUTPUT_NAME_TEXT, &OUTPUT_NAME_ESX, &OUTPUT_NAME_JSON}) {
            if (stringsIEqual(output->second, *name))
                return nullptr;
        }
        return new SyntaxErrorResult(formatString("Option 'output' expects '%s', '%s' or '%s'.",
                                                  OUTPUT_NAME_TEXT.c_str(), OUTPUT_NAME_NVMXML.c_str(),
                                                  OUTPUT_NAME_JSON.c_str()));
    }
    return nullptr;
}

} // namespace framework
} // namespace cli
