/*
 * Turns the arguments of one run into typed tokens in three passes: split property assignments at
 * their first "=", split comma lists, then classify each piece. Classification matches the lowered
 * piece against the declared verbs, targets, options and properties, in that order, ignoring case.
 * A match takes the declared spelling as its text. A piece that matches nothing is Unknown when it
 * starts with "-" and a Value otherwise. Every match is also logged through the framework logger
 * at its stream level.
 */
#include "interfaces/cli/cliframework/Lexer.h"

#include "interfaces/cli/cliframework/Logger.h"

namespace cli {
namespace framework {

namespace {

// An empty name becomes "-" as well, since it has no first character to test.
void prefixDash(std::vector<std::string>& names)
{
    for (auto& name : names) {
        if (name.empty() || name[0] != '-')
            name = "-" + name;
    }
}

// The first entry that equals `lowered` ignoring case, or null.
const std::string* findName(const std::vector<std::string>& names, const std::string& lowered)
{
    // Only the stored name is lowered here, so callers must pass `lowered` already in lower case;
    // the size test skips the copy for names that cannot match.
    for (const auto& name : names) {
        if (name.size() == lowered.size() && toLowerCopy(name) == lowered)
            return &name;
    }
    return nullptr;
}

} // namespace

Lexer::Lexer(const std::vector<std::string>& verbs_, const std::vector<std::string>& targets_,
             const std::vector<std::string>& options_, const std::vector<std::string>& properties_)
    : verbs(verbs_), targets(targets_), options(options_), properties(properties_)
{
    CLI_TRACE("Lexer");
    prefixDash(targets);
    prefixDash(options);
}

std::vector<Token> Lexer::tokenize(int argc, const char* const* argv) const
{
    CLI_TRACE("tokenize");
    std::vector<std::string> arguments;
    // A null entry becomes an empty argument, which pass 2 drops, so it yields no token at all.
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i] ? argv[i] : "");
    return tokenize(arguments);
}

std::vector<Token> Lexer::tokenize(const std::vector<std::string>& arguments) const
{
    CLI_TRACE("tokenize");
    // Pass 1: a property assignment "Name=value" splits at its first "=".
    std::vector<std::string> assignments;
    for (const auto& argument : arguments) {
        const size_t eq = argument.find('=');
        // A leading "=" is not an assignment: "=x" stays whole and later becomes a Value. "A=b=c"
        // splits into "A", "=", "b=c". "Name=" leaves an empty value that pass 2 drops.
        if (eq != std::string::npos && eq >= 1) {
            assignments.push_back(argument.substr(0, eq));
            assignments.push_back("=");
            assignments.push_back(argument.substr(eq + 1));
        } else {
            assignments.push_back(argument);
        }
    }

    // Pass 2: comma lists; empty pieces are dropped. One walk over each argument, so a
    // long list costs time in proportion to its length.
    std::vector<std::string> pieces;
    for (const auto& piece : assignments) {
        size_t start = 0;
        size_t comma;
        while ((comma = piece.find(',', start)) != std::string::npos) {
            // Empty pieces are skipped but every comma is kept: "a,,b" gives "a", ",", ",", "b".
            if (comma > start)
                pieces.push_back(piece.substr(start, comma - start));
            pieces.push_back(",");
            start = comma + 1;
        }
        if (start < piece.size())
            pieces.push_back(piece.substr(start));
    }

    // Pass 3: type each piece; a known name takes the form its command declares.
    static const struct {
        const std::vector<std::string> Lexer::*names;
        TokenType type;
        const char* found;
    } lists[] = {
        {&Lexer::verbs, TokenType::Verb, "Found verb: "},
        {&Lexer::targets, TokenType::Target, "Found target: "},
        {&Lexer::options, TokenType::Option, "Found option: "},
        {&Lexer::properties, TokenType::Property, "Found property: "},
    };
    std::vector<Token> tokens;
    for (const auto& piece : pieces) {
        const std::string lowered = toLowerCopy(piece);
        Token token;
        token.text = piece;
        token.type = (!lowered.empty() && lowered[0] == '-') ? TokenType::Unknown : TokenType::Value;
        if (lowered == "=") {
            token.type = TokenType::Equal;
        } else if (lowered == ",") {
            token.type = TokenType::Comma;
        } else {
            for (const auto& list : lists) {
                const std::string* match = findName(this->*(list.names), lowered);
                if (match != nullptr) {
                    token.type = list.type;
                    // The declared spelling replaces what was typed, so "SHOW" against a declared
                    // "show" yields "show". Targets and options match in their dashed form, e.g.
                    // "-dimm".
                    token.text = *match;
                    logger.stream << list.found << lowered;
                    logger.flushStream();
                    break;
                }
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

} // namespace framework
} // namespace cli
