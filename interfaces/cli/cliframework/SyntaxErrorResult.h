// Syntax errors of a command line (error code 201), with the commands the user may
// have meant.
#pragma once

#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/CommandSpec.h"
#include "interfaces/cli/cliframework/ErrorResult.h"
#include "interfaces/cli/cliframework/Lexer.h"

namespace cli {
namespace framework {

// The root of every syntax error result. It keeps ErrorResult's output in every form except text,
// where it appends the suggestions.
class SyntaxErrorResult : public ErrorResult {
public:
    SyntaxErrorResult();
    explicit SyntaxErrorResult(const std::string& message);
    ~SyntaxErrorResult() override {}

    // The getter returns a copy. The setter replaces the whole list, and an empty list leaves the
    // text output as the message alone.
    std::vector<CommandSpec> getPotentialCommands() const;
    void setPotentialCommands(const std::vector<CommandSpec>& commands);

    // The message, then "Did you mean:" and one synopsis per potential command.
    std::string outputText() const override;
    std::string outputXml() const override;
    std::string outputEsxXml() const override;
    std::string outputJson() const override;
    std::string outputCSV() const override;

private:
    // These are printed only by outputText, one synopsis per line in list order.
    std::vector<CommandSpec> potentialCommands;
};

// Without a token, the message names no position in the command line.
class ParseErrorResult : public SyntaxErrorResult {
public:
    ParseErrorResult();
    explicit ParseErrorResult(const std::string& tokenText);
    ~ParseErrorResult() override {}
};

// For a value the option or property does not accept.
class SyntaxErrorBadValueResult : public SyntaxErrorResult {
public:
    SyntaxErrorBadValueResult(TokenType type, const std::string& name, const std::string& value);
    ~SyntaxErrorBadValueResult() override {}
};

// For an option or property given without the value it needs.
class SyntaxErrorMissingValueResult : public SyntaxErrorResult {
public:
    SyntaxErrorMissingValueResult(TokenType type, const std::string& name);
    ~SyntaxErrorMissingValueResult() override {}
};

// For an option or property that takes no value but was given one.
class SyntaxErrorUnexpectedValueResult : public SyntaxErrorResult {
public:
    SyntaxErrorUnexpectedValueResult(TokenType type, const std::string& name);
    ~SyntaxErrorUnexpectedValueResult() override {}
};

// Built from the repeated token.
class DuplicateTokenErrorResult : public SyntaxErrorResult {
public:
    explicit DuplicateTokenErrorResult(const Token& token);
    ~DuplicateTokenErrorResult() override {}
};

// For an empty command line.
class NoInputErrorResult : public SyntaxErrorResult {
public:
    NoInputErrorResult();
    ~NoInputErrorResult() override {}
};

} // namespace framework
} // namespace cli
