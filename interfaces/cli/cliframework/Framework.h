// The process-wide registry of features and the execution of one command line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CommandSpec.h"
#include "interfaces/cli/cliframework/FeatureBase.h"
#include "interfaces/cli/cliframework/Lexer.h"
#include "interfaces/cli/cliframework/Parser.h"
#include "interfaces/cli/cliframework/ResultBase.h"

namespace cli {
namespace framework {

class Framework {
public:
    // The singleton; its first call creates it and registers the help feature.
    static Framework* getInstance();
    // Deletes every registered feature; afterwards getInstance creates a new framework.
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // The framework owns the feature from here on; a name already taken keeps its first
    // feature and the new one is deleted.
    void addFeature(const std::string& name, FeatureBase* feature);
    void removeFeature(const std::string& name);
    void clearFeatureList();

    // Every registered feature's commands, each with "-help" and "-output" appended.
    std::vector<CommandEntry> buildCommands();

    // A lexer that knows the verbs, targets, options (with their short names) and
    // properties of `commands`.
    static Lexer lexerFor(const std::vector<CommandEntry>& commands);

    // Runs one command line (without the program name); the caller owns the result.
    ResultBase* execute(const std::vector<std::string>& arguments);
    ResultBase* execute(int argc, const char* const* argv);

    // The program name of the running framework, empty when there is none.
    static std::string currentToolName();

    std::string toolName;

    static Framework* pFrameworkInst;
    static bool instanceFlag;

private:
    Framework() = default;

    std::vector<Token> tokenize(int argc, const char* const* argv, const std::vector<CommandEntry>& commands);
    void filterIncompleteCommands(TokenType type, std::vector<CommandEntry>& commands);
    static std::vector<CommandPart>* getCommandPart(TokenType type, CommandSpec& commandSpec);
    static bool hasHelpOption(int argc, const char* const* argv);
    static std::string tokenArrayToString(int argc, const char* const* argv);
    static std::string tokenArrayToString(const std::vector<Token>& tokens);
    static void initOptionAliases(std::map<std::string, std::string>& aliases);

    std::map<std::string, FeatureBase*> featureMap;
    std::vector<CommandSpec> removedCommands;
};

} // namespace framework
} // namespace cli
