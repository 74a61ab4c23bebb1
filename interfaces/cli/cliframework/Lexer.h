// Splits the arguments of one run into typed tokens, by the names of the candidate
// commands' verbs, targets, options and properties.
#pragma once

#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"

namespace cli {
namespace framework {

struct Token {
    std::string text;
    TokenType type = TokenType::Unknown;
};

class Lexer {
public:
    // Targets and options without a leading "-" get one.
    Lexer(const std::vector<std::string>& verbs, const std::vector<std::string>& targets,
          const std::vector<std::string>& options, const std::vector<std::string>& properties);

    std::vector<Token> tokenize(int argc, const char* const* argv) const;
    std::vector<Token> tokenize(const std::vector<std::string>& arguments) const;

private:
    std::vector<std::string> verbs;
    std::vector<std::string> targets;
    std::vector<std::string> options;
    std::vector<std::string> properties;
};

} // namespace framework
} // namespace cli
