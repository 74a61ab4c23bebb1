/*
 * Framework holds a process-wide registry of named features, which it owns, and turns one argument
 * list into a result owned by the caller. execute gathers every feature's command specifications
 * with buildCommands. It lexes the arguments against them and maps short option aliases, then lets
 * the Parser narrow the candidates and drops those still missing required parts. Exactly one
 * survivor is validated, value-checked and run, through a temporary HelpFeature when "-help" was
 * given. No survivor gives a parse error that lists the commands removed, and several give an
 * ambiguity error. removedCommands is shared between the filtering and this error, and is reset on
 * each execute.
 */
#include "interfaces/cli/cliframework/Framework.h"

#include <memory>

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/ErrorResult.h"
#include "interfaces/cli/cliframework/HelpFeature.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli {
namespace framework {

Framework* Framework::pFrameworkInst = nullptr;
bool Framework::instanceFlag = false;

// The help feature is registered as the instance is created, so every framework offers the help
// command.
Framework* Framework::getInstance()
{
    if (!instanceFlag) {
        pFrameworkInst = new Framework();
        instanceFlag = true;
        pFrameworkInst->addFeature("HelpFeature", new HelpFeature());
    }
    return pFrameworkInst;
}

Framework::~Framework()
{
    // The flag is cleared so that the next getInstance builds a new framework; the pointer is
    // cleared only when this object is the current instance.
    instanceFlag = false;
    if (pFrameworkInst == this)
        pFrameworkInst = nullptr;
    clearFeatureList();
}

std::string Framework::currentToolName()
{
    return (instanceFlag && pFrameworkInst != nullptr) ? pFrameworkInst->toolName : std::string();
}

void Framework::addFeature(const std::string& name, FeatureBase* feature)
{
    // When the name is already taken, emplace keeps the first feature and this one is deleted
    // here, so the caller must never use the pointer after the call.
    if (!featureMap.emplace(name, feature).second)
        delete feature;
}

void Framework::removeFeature(const std::string& name)
{
    CLI_TRACE("removeFeature");
    auto it = featureMap.find(name);
    if (it == featureMap.end())
        return;
    delete it->second;
    featureMap.erase(it);
}

void Framework::clearFeatureList()
{
    CLI_TRACE("clearFeatureList");
    for (auto& entry : featureMap)
        delete entry.second;
    featureMap.clear();
}

std::vector<CommandEntry> Framework::buildCommands()
{
    CLI_TRACE("buildCommands");
    std::vector<CommandEntry> commands;
    // featureMap is a std::map, so commands come out grouped by feature name in sorted order; null
    // features add nothing.
    for (auto& entry : featureMap) {
        if (entry.second == nullptr)
            continue;
        std::vector<CommandSpec> commandSpecs;
        entry.second->getPaths(commandSpecs);
        for (auto& commandSpec : commandSpecs) {
            // These two options are added to each command here, so features need not declare them
            // and every command accepts them.
            commandSpec.addOption(OPTION_HELP);
            commandSpec.addOption(OPTION_OUTPUT);
            CommandEntry candidate;
            candidate.commandSpec = commandSpec;
            candidate.feature = entry.second;
            commands.push_back(candidate);
        }
    }
    return commands;
}

void Framework::initOptionAliases(std::map<std::string, std::string>& aliases)
{
    // Each short form maps to its long form, and the long forms map to themselves.
    aliases["-a"] = "-all";
    aliases["-d"] = "-display";
    aliases["-w"] = "-wait";
    aliases["-f"] = "-force";
    aliases["-help"] = "-help";
    aliases["-h"] = "-help";
    aliases["-output"] = "-output";
    aliases["-o"] = "-output";
    aliases["-x"] = "-examine";
}

Lexer Framework::lexerFor(const std::vector<CommandEntry>& commands)
{
    std::vector<std::string> verbs, targets, options, properties;
    for (const auto& entry : commands) {
        verbs.push_back(entry.commandSpec.verb);
        for (const auto& part : entry.commandSpec.targets)
            targets.push_back(part.name);
        for (const auto& part : entry.commandSpec.options) {
            options.push_back(part.name);
            // Short names are given to the lexer too, so "-o" lexes as an option before tokenize
            // maps it to "-output".
            if (!part.shortName.empty())
                options.push_back(part.shortName);
        }
        for (const auto& part : entry.commandSpec.properties)
            properties.push_back(part.name);
    }
    return Lexer(verbs, targets, options, properties);
}

std::vector<Token> Framework::tokenize(int argc, const char* const* argv, const std::vector<CommandEntry>& commands)
{
    CLI_TRACE("tokenize");
    std::vector<Token> tokens = lexerFor(commands).tokenize(argc, argv);

    std::map<std::string, std::string> aliases;
    initOptionAliases(aliases);
    // Only option tokens are rewritten: a token "-h" of type Option becomes "-help", while a
    // target or property spelled the same is left unchanged.
    for (auto& token : tokens) {
        if (token.type != TokenType::Option)
            continue;
        auto alias = aliases.find(token.text);
        if (alias != aliases.end())
            token.text = alias->second;
    }
    return tokens;
}

std::vector<CommandPart>* Framework::getCommandPart(TokenType type, CommandSpec& commandSpec)
{
    CLI_TRACE("getCommandPart");
    switch (type) {
    case TokenType::Option: return &commandSpec.options;
    case TokenType::Target: return &commandSpec.targets;
    case TokenType::Property: return &commandSpec.properties;
    // Verbs and other token types have no part list; the caller skips commands when this returns
    // null.
    default: return nullptr;
    }
}

void Framework::filterIncompleteCommands(TokenType type, std::vector<CommandEntry>& commands)
{
    CLI_TRACE("filterIncompleteCommands");
    // The loop walks backwards so that erasing entry i never shifts an entry still to be visited.
    for (size_t i = commands.size(); i-- > 0;) {
        std::vector<CommandPart>* parts = getCommandPart(type, commands[i].commandSpec);
        if (parts == nullptr)
            continue;
        for (const auto& part : *parts) {
            // The first required part of this type that the parser did not mark found removes the
            // command, which is kept in removedCommands for the parse error; the break moves on to
            // the next command.
            if (!part.required || part.found)
                continue;
            logger.stream << tokenTypeToString(type) << " '" << part.name << "' required, but not found?\n";
            logger.flushStream();
            logger.stream << "Removing: " << commands[i].commandSpec.asStr() << "\n";
            logger.flushStream();
            removedCommands.push_back(commands[i].commandSpec);
            commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

bool Framework::hasHelpOption(int argc, const char* const* argv)
{
    for (int i = 0; i < argc; ++i) {
        // Null entries count as empty. The match ignores case and looks at every raw argument,
        // before and apart from the parser.
        const std::string argument = argv[i] ? argv[i] : "";
        if (stringsIEqual(argument, OPTION_HELP.name) || stringsIEqual(argument, OPTION_HELP.shortName))
            return true;
    }
    return false;
}

std::string Framework::tokenArrayToString(int argc, const char* const* argv)
{
    CLI_TRACE("tokenArrayToString");
    std::string out;
    for (int i = 0; i < argc; ++i)
        out += std::string(argv[i] ? argv[i] : "") + " ";
    return out;
}

std::string Framework::tokenArrayToString(const std::vector<Token>& tokens)
{
    CLI_TRACE("tokenArrayToString");
    std::string out;
    for (const auto& token : tokens)
        out += token.text + "[" + tokenTypeToString(token.type) + "] ";
    return out;
}

ResultBase* Framework::execute(const std::vector<std::string>& arguments)
{
    // The pointers borrow the strings in arguments, which stay alive for the whole call.
    std::vector<const char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(argument.c_str());
    return execute(static_cast<int>(argv.size()), argv.data());
}

ResultBase* Framework::execute(int argc, const char* const* argv)
{
    CLI_TRACE("execute");
    // An empty command line runs a help with no filters, which lists every registered command.
    if (argc < 1) {
        ParsedCommand general;
        general.verb = VERB_HELP;
        HelpFeature help;
        return help.run(0, general);
    }

    removedCommands.clear();
    logger.stream << "Executing: " << tokenArrayToString(argc, argv) << "\n";
    logger.flushStream();

    std::vector<CommandEntry> commands = buildCommands();
    logger.stream << "Commands to consider: " << commands.size() << "\n";
    logger.flushStream();

    const std::vector<Token> tokens = tokenize(argc, argv, commands);
    logger.stream << "Tokenized input is: " << tokenArrayToString(tokens) << "\n";
    logger.flushStream();

    Parser parser;
    ResultBase* result = parser.parse(tokens, &commands);
    logger.stream << "Commands left after Parser filtered: " << commands.size() << "\n";
    logger.flushStream();

    // Only a syntax error from the parser is returned as it stands; any other parse result is
    // discarded and the command is chosen from the filtered list.
    if (dynamic_cast<SyntaxErrorResult*>(result) == nullptr) {
        // A parse that fails returns a syntax error; anything else here is a success.
        delete result;
        result = nullptr;

        // With "-help" and several candidates, only required targets are checked, so "-help" can
        // still narrow the list to one command; with "-help" and a single candidate, no check is
        // made, so help shows even when required parts are missing.
        if (hasHelpOption(argc, argv) && commands.size() >= 2) {
            filterIncompleteCommands(TokenType::Target, commands);
        } else if (hasHelpOption(argc, argv)) {
            logger.stream << "Command filtering check skipped due to help option: "
                          << "\n";
            logger.flushStream();
        } else {
            // The required parts are checked in this order: targets, then properties, then
            // options.
            static const struct {
                TokenType type;
                const char* text;
            } checks[] = {
                {TokenType::Target, "Commands left after checking required targets: "},
                {TokenType::Property, "Commands left after checking required properties: "},
                {TokenType::Option, "Commands left after checking required options: "},
            };
            for (const auto& check : checks) {
                filterIncompleteCommands(check.type, commands);
                logger.stream << check.text << commands.size() << "\n";
                logger.flushStream();
            }
        }

        if (commands.size() == 1) {
            const CommandEntry& entry = commands.front();
            const ParsedCommand parsed = parser.getParsedCommand();
            if (entry.feature == nullptr) {
                result = new ErrorResult(1, "feature pointer was null - probably programmer error", "");
            } else {
                std::unique_ptr<HelpFeature> help;
                FeatureBase* feature = entry.feature;
                // "-help" on a single command replaces its feature with a HelpFeature for that
                // command; unique_ptr frees it once it has run.
                if (parsed.options.count(OPTION_HELP.name)) {
                    help.reset(new HelpFeature(entry.commandSpec));
                    feature = help.get();
                }
                logger.stream << "Executing: " << entry.commandSpec.asStr() << "\n";
                logger.flushStream();
                // Each step runs only when the one before returned null, so the first error stops
                // the chain and run is reached only after validation and value checks pass.
                result = feature->validate(parsed);
                if (result == nullptr)
                    result = parser.checkValues(entry.commandSpec);
                if (result == nullptr)
                    result = feature->run(entry.commandSpec.id, parsed);
            }
        } else if (commands.empty()) {
            // No command survived, so the error lists the commands that filtering removed as
            // likely meant.
            auto* error = new ParseErrorResult();
            error->setPotentialCommands(removedCommands);
            result = error;
        } else {
            result = new ErrorResult(1,
                                     "The command list had more than one after filtering. This means that there "
                                     "might be more than one CommandSpec with the same required syntax.",
                                     "");
            logger.stream << "The conflicting commands are: ";
            for (const auto& entry : commands)
                logger.stream << "\"" << entry.commandSpec.asStr() << "\" ";
            logger.stream << "\n";
            logger.flushStream();
        }
    }

    // Every non-null result, errors included, takes its output format from the options that were
    // parsed.
    if (result != nullptr)
        result->setOutputOption(parser.getParsedCommand().options);
    return result;
}

} // namespace framework
} // namespace cli
