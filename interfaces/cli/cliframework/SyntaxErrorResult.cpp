/*
 * Builds the messages of command-line syntax errors. Each subclass constructor formats one message
 * into the inherited text, and SyntaxErrorResult adds a list of commands the user may have meant.
 * That list shows only in the text output; the XML, ESX, JSON and CSV forms are those of
 * ErrorResult.
 */
#include "interfaces/cli/cliframework/SyntaxErrorResult.h"

#include "interfaces/cli/cliframework/Logger.h"

namespace cli {
namespace framework {

// Both constructors pass SYNTAX_ERROR_CODE. Every subclass default-constructs through this one, so
// every subclass carries that code.
SyntaxErrorResult::SyntaxErrorResult() : ErrorResult(SYNTAX_ERROR_CODE, "", "")
{
    CLI_TRACE("SyntaxErrorResult");
}

SyntaxErrorResult::SyntaxErrorResult(const std::string& message) : ErrorResult(SYNTAX_ERROR_CODE, message, "")
{
    CLI_TRACE("SyntaxErrorResult");
}

std::vector<CommandSpec> SyntaxErrorResult::getPotentialCommands() const
{
    CLI_TRACE("getPotentialCommands");
    return potentialCommands;
}

void SyntaxErrorResult::setPotentialCommands(const std::vector<CommandSpec>& commands)
{
    CLI_TRACE("setPotentialCommands");
    potentialCommands = commands;
}

std::string SyntaxErrorResult::outputText() const
{
    CLI_TRACE("outputText");
    // For an errorText() of "E" and two commands with synopses "show -a" and "show -b", the result
    // is "E\nDid you mean: \nshow -a\nshow -b\n". With no commands it is "E" alone.
    std::string out = errorText();
    if (potentialCommands.empty())
        return out;
    out += "\nDid you mean: \n";
    for (const auto& command : potentialCommands)
        out += command.asStr() + "\n";
    return out;
}

std::string SyntaxErrorResult::outputXml() const
{
    // The potential commands are left out of the structured forms, which are those of the plain
    // error result.
    return ErrorResult::outputXml();
}
std::string SyntaxErrorResult::outputEsxXml() const
{
    return ErrorResult::outputEsxXml();
}
std::string SyntaxErrorResult::outputJson() const
{
    return ErrorResult::outputJson();
}
std::string SyntaxErrorResult::outputCSV() const
{
    return ErrorResult::outputCSV();
}

ParseErrorResult::ParseErrorResult()
{
    CLI_TRACE("ParseErrorResult");
    text = "Invalid command.";
}

ParseErrorResult::ParseErrorResult(const std::string& tokenText)
{
    CLI_TRACE("ParseErrorResult");
    // The token text goes in as an argument, not as the format, so a '%' in it prints as it is.
    // For token "--x" the text reads "Invalid command. Error at or around '--x'.".
    text = formatString("Invalid command. Error at or around '%s'.", tokenText.c_str());
}

SyntaxErrorBadValueResult::SyntaxErrorBadValueResult(TokenType type, const std::string& name, const std::string& value)
{
    CLI_TRACE("SyntaxErrorBadValueResult");
    // The type name is lowercased because it sits mid-sentence. For value "9", name "level" and a
    // type whose name is "Option", the text is "'9' is not a valid setting for the option
    // 'level'.".
    text = formatString("'%s' is not a valid setting for the %s '%s'.", value.c_str(),
                        toLowerCopy(tokenTypeToString(type)).c_str(), name.c_str());
}

SyntaxErrorMissingValueResult::SyntaxErrorMissingValueResult(TokenType type, const std::string& name)
{
    CLI_TRACE("SyntaxErrorMissingValueResult");
    text = formatString("A value is required for the %s '%s'.", toLowerCopy(tokenTypeToString(type)).c_str(),
                        name.c_str());
}

SyntaxErrorUnexpectedValueResult::SyntaxErrorUnexpectedValueResult(TokenType type, const std::string& name)
{
    CLI_TRACE("SyntaxErrorUnexpectedValueResult");
    // The type name opens the sentence, so it keeps its own case here.
    text = formatString("%s '%s' does not accept a value.", tokenTypeToString(type).c_str(), name.c_str());
}

DuplicateTokenErrorResult::DuplicateTokenErrorResult(const Token& token)
{
    CLI_TRACE("DuplicateTokenErrorResult");
    // Both the type and the text of the repeated token go into the message.
    text = formatString("Duplicate token found. The %s '%s' was found more than once.",
                        tokenTypeToString(token.type).c_str(), token.text.c_str());
}

NoInputErrorResult::NoInputErrorResult()
{
    CLI_TRACE("NoInputErrorResult");
    text = "No Input.";
}

} // namespace framework
} // namespace cli
