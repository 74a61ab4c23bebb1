// Shared vocabulary of the command-line framework: token types, the verbs and common
// command parts, and small string helpers.
#pragma once

#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CommandSpec.h"

namespace cli {
namespace framework {

enum class TokenType : int {
    Unknown = 0,
    Value = 1,
    Verb = 2,
    Option = 3,
    Target = 4,
    Property = 5,
    Equal = 6,
    Comma = 7,
};

// The constants are inline variables: a source that includes this header sees them
// initialised before any static object of its own, so static initialisers elsewhere may
// use them safely.
inline const std::string SUCCESS_TEXT = "Success";

inline const std::string VERB_SHOW = "show";
inline const std::string VERB_START = "start";
inline const std::string VERB_CREATE = "create";
inline const std::string VERB_DUMP = "dump";
inline const std::string VERB_SET = "set";
inline const std::string VERB_LOAD = "load";
inline const std::string VERB_DELETE = "delete";
inline const std::string VERB_HELP = "help";
inline const std::string VERB_VERSION = "version";
inline const std::string VERB_RESET = "reset";

inline const std::string SOURCE_OPTION_NAME = "-source";

// The common command parts; fields in the order name, required, value, valueRequired,
// description, shortName, noValue.
inline const CommandPart OPTION_ALL{"-all", false, "", false, "Display all possible attributes.", "-a", true};
inline const CommandPart OPTION_DISPLAY{
    "-display", false, "Property1,...", true, "Specify which attributes are displayed.", "-d", false};
inline const CommandPart OPTION_WAIT{"-wait", false, "", false, "Wait for the command to finish before returning.",
                                     "-w",    true};
inline const CommandPart OPTION_FORCE{"-force", false, "", false, "Force the operation", "-f", true};
inline const CommandPart OPTION_EXAMINE{"-examine", false, "", false, "Examine the source file", "-x", true};
inline const CommandPart OPTION_SOURCE{SOURCE_OPTION_NAME, false, "path", true, "Path to the source file.", "", false};
inline const CommandPart OPTION_SOURCE_REQUIRED{SOURCE_OPTION_NAME,         true, "path", true,
                                                "Path to the source file.", "",   false};
inline const CommandPart OPTION_DESTINATION{"-destination", false, "path", true, "Path to the destination file.", "",
                                            false};
inline const CommandPart OPTION_DESTINATION_REQUIRED{
    "-destination", true, "path", true, "Path to the destination file.", "", false};
inline const CommandPart OPTION_OUTPUT{
    "-output", false, "text|nvmxml|json", true, "Change the output format. One of \"text\", \"nvmxml\" or \"json\".",
    "-o",      false};
inline const CommandPart OPTION_HELP{"-help", false, "", false, "Display help for the command.", "-h", false};
inline const CommandPart PROPERTY_VERB{"verb", false, "verb", true, "Commands with verb to show help on.", "", false};
inline const CommandPart PROPERTY_NAME{"Name", false, "name", true, "Commands to show help on.", "", false};

// The printed name of a token type; "UNKNOWN" for 0 and anything outside 1 to 7.
std::string tokenTypeToString(TokenType type);
inline std::string tokenTypeToString(int type)
{
    return tokenTypeToString(static_cast<TokenType>(type));
}

// True when the text reads as a decimal number ('-1', '1.', '.5'), or with `allowHex`
// also as "0x" followed by hexadecimal digits. A leading zero followed by more
// characters is not numeric.
bool stringIsNumeric(const std::string& text, bool allowHex);

std::string toLowerCopy(const std::string& text);
// Removes leading and trailing blanks and tabs (nothing else).
std::string trimWhitespace(const std::string& text);
bool stringsIEqual(const std::string& a, const std::string& b);
// The trimmed pieces between delimiters; empty pieces are kept.
std::vector<std::string> splitTrimmed(const char* text, char delimiter);

} // namespace framework
} // namespace cli
