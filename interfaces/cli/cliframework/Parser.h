// Reads the token list of one run against the candidate commands: fills the parsed
// command and narrows the candidates, enforcing verb, options, targets, properties.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CommandSpec.h"
#include "interfaces/cli/cliframework/Lexer.h"
#include "interfaces/cli/cliframework/ResultBase.h"

namespace cli {
namespace framework {

class FeatureBase;

struct ParsedCommand {
    std::string verb;
    std::map<std::string, std::string> options;
    std::map<std::string, std::string> targets;
    std::map<std::string, std::string> properties;
};

// One candidate command and the feature that provides it (not owned).
struct CommandEntry {
    CommandSpec commandSpec;
    FeatureBase* feature = nullptr;
};

class Parser {
public:
    Parser();
    ~Parser();

    // Returns null on success, else a new syntax-error result owned by the caller.
    ResultBase* parse(const std::vector<Token>& tokens, std::vector<CommandEntry>* candidates);
    ResultBase* parse(const std::vector<Token>& tokens);

    ParsedCommand getParsedCommand() const;

    // Checks that every given part of `command` has a value where it needs one and none
    // where it takes none.
    ResultBase* checkValues(const CommandSpec& command) const;
    static ResultBase* checkPartValues(const std::vector<CommandPart>& parts,
                                       const std::map<std::string, std::string>& values, TokenType type);

    static std::string getValue(const std::map<std::string, std::string>& values, const std::string& key,
                                bool* present = nullptr);
    static std::string getTargetValue(const ParsedCommand& command, const std::string& key, bool* present = nullptr);
    static std::string getOptionValue(const ParsedCommand& command, const std::string& key, bool* present = nullptr);
    static std::string getPropertyValue(const ParsedCommand& command, const std::string& key, bool* present = nullptr);
    static std::vector<std::string> getTargetValues(const ParsedCommand& command, const std::string& key,
                                                    bool* present = nullptr);

private:
    enum class State {
        Verb,
        Option,
        OptionValue,
        Target,
        TargetValue,
        OptionComma,
        TargetComma,
        Property,
        Equals,
        PropertyValue,
        Error
    };

    void initialize();
    void filterOnVerb(const std::string& verb);
    bool filterOn(const Token& token);
    void eraseAllRemainingCommands();
    void removeCandidate(size_t index, bool logRemoval);

    // Does the entry work of `state` for tokens[index]; returns an error or null.
    ResultBase* enterState(State state, size_t index, const std::vector<Token>& tokens);
    static State nextState(State current, TokenType next);
    ResultBase* errorAtToken(const Token& token);

    std::vector<CommandEntry>* commands = nullptr;
    ParsedCommand parsedCommand;
    std::string currentProperty;
    std::string currentOption;
    std::string currentTarget;
    std::vector<CommandSpec> removedCommands;
};

} // namespace framework
} // namespace cli
