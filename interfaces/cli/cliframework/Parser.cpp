/*
 * Reads one command line's tokens into a ParsedCommand while narrowing a caller-owned vector of
 * candidate commands. parse checks the verb, then walks the tokens pairwise: nextState picks the
 * state a token leads to, and enterState records it in parsedCommand and filters the candidates on
 * each target and property. Options are filtered only after the walk. Filtering erases candidates
 * from the caller's vector in place and keeps the erased specs in removedCommands, which the error
 * results report as potential commands. The candidate vector stays set across calls, so the
 * one-argument parse filters whatever the last two-argument call supplied.
 */
#include "interfaces/cli/cliframework/Parser.h"

#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/SyntaxErrorResult.h"

namespace cli {
namespace framework {

Parser::Parser() {}

Parser::~Parser() {}

void Parser::initialize()
{
    CLI_TRACE("initialize");
    // Only the parse results and the removed list are reset. The candidate vector and the current
    // option, target and property names carry over, and enterState always writes those names
    // before they are read.
    parsedCommand = ParsedCommand();
    removedCommands.clear();
}

ParsedCommand Parser::getParsedCommand() const
{
    CLI_TRACE("getParsedCommand");
    return parsedCommand;
}

void Parser::removeCandidate(size_t index, bool logRemoval)
{
    // The spec is copied into removedCommands before the erase, because the erase invalidates this
    // reference and shifts every later element down one place.
    CommandEntry& entry = (*commands)[index];
    if (logRemoval) {
        logger.stream << "Removing: " << entry.commandSpec.asStr();
        logger.flushStream();
    }
    removedCommands.push_back(entry.commandSpec);
    commands->erase(commands->begin() + static_cast<std::ptrdiff_t>(index));
}

void Parser::filterOnVerb(const std::string& verb)
{
    CLI_TRACE("filterOnVerb");
    if (commands == nullptr)
        return;
    logger.stream << "Filtering on verb"
                  << ": " << verb;
    logger.flushStream();
    // Counting down with i-- > 0 visits size-1 to 0 (for three candidates: 2, 1, 0), so erasing
    // index i never moves an entry not yet visited. Unlike filterOn, this keeps whatever
    // removedCommands already holds.
    for (size_t i = commands->size(); i-- > 0;) {
        if (!stringsIEqual((*commands)[i].commandSpec.verb, verb))
            removeCandidate(i, true);
    }
}

bool Parser::filterOn(const Token& token)
{
    CLI_TRACE("filterOn");
    if (commands == nullptr)
        return true;
    // Clearing first means a failure reports only the candidates this one token removed, not those
    // removed by the verb or by earlier tokens.
    removedCommands.clear();
    logger.stream << "Filtering on " << tokenTypeToString(token.type) << ": " << token.text;
    logger.flushStream();
    for (size_t i = commands->size(); i-- > 0;) {
        CommandSpec& commandSpec = (*commands)[i].commandSpec;
        std::vector<CommandPart>* parts = nullptr;
        switch (token.type) {
        case TokenType::Target: parts = &commandSpec.targets; break;
        case TokenType::Property: parts = &commandSpec.properties; break;
        case TokenType::Option: parts = &commandSpec.options; break;
        // Any other token type is logged at level 0, once per candidate, and leaves that candidate
        // in place.
        default:
            logger.streamLevel = 0;
            logger.stream << "filterOn only accepts Token Types Target, Property, and Options, but '" << token.text
                          << "' is type: " << tokenTypeToString(token.type);
            logger.flushStream();
            continue;
        }
        bool matched = false;
        for (auto& part : *parts) {
            if (stringsIEqual(part.name, token.text)) {
                // The found flag stays set on the candidate's spec in the caller's vector; nothing
                // here resets it.
                part.found = true;
                matched = true;
                break;
            }
        }
        if (!matched)
            removeCandidate(i, true);
    }
    // Returns false once no candidate is left. With no candidate vector nothing is filtered and
    // the result is true.
    return !commands->empty();
}

void Parser::eraseAllRemainingCommands()
{
    CLI_TRACE("eraseAllRemainingCommands");
    // After this clear, removedCommands ends up holding exactly the candidates that were left, in
    // reverse of their vector order because removal runs from the back.
    removedCommands.clear();
    if (commands == nullptr)
        return;
    for (size_t i = commands->size(); i-- > 0;)
        removeCandidate(i, false);
}

// Empties the candidate list so the error offers every command that was still possible when
// parsing stopped; the caller owns the returned result.
ResultBase* Parser::errorAtToken(const Token& token)
{
    auto* error = new ParseErrorResult(token.text);
    eraseAllRemainingCommands();
    error->setPotentialCommands(removedCommands);
    return error;
}

// The table fixes the order of a command line: options first, then targets, then properties. No
// state after a target accepts an option, and none after a property accepts a target. A value or
// property right after an option is that option's value. A comma continues the value list of an
// option or target, and after "=" any token is taken except another "=" or a comma.
Parser::State Parser::nextState(State current, TokenType next)
{
    switch (current) {
    case State::Verb:
        if (next == TokenType::Option)
            return State::Option;
        if (next == TokenType::Target)
            return State::Target;
        if (next == TokenType::Property)
            return State::Property;
        return State::Error;
    case State::Option:
        if (next == TokenType::Value || next == TokenType::Property)
            return State::OptionValue;
        if (next == TokenType::Option)
            return State::Option;
        if (next == TokenType::Target)
            return State::Target;
        return State::Error;
    case State::OptionValue:
        if (next == TokenType::Option)
            return State::Option;
        if (next == TokenType::Target)
            return State::Target;
        if (next == TokenType::Property)
            return State::Property;
        if (next == TokenType::Comma)
            return State::OptionComma;
        return State::Error;
    case State::Target:
        if (next == TokenType::Value)
            return State::TargetValue;
        if (next == TokenType::Target)
            return State::Target;
        if (next == TokenType::Property)
            return State::Property;
        return State::Error;
    case State::TargetValue:
        if (next == TokenType::Target)
            return State::Target;
        if (next == TokenType::Property)
            return State::Property;
        if (next == TokenType::Comma)
            return State::TargetComma;
        return State::Error;
    case State::OptionComma:
        if (next == TokenType::Value || next == TokenType::Property)
            return State::OptionValue;
        return State::Error;
    case State::TargetComma:
        if (next == TokenType::Value || next == TokenType::Property)
            return State::TargetValue;
        return State::Error;
    case State::Property:
        if (next == TokenType::Property)
            return State::Property;
        if (next == TokenType::Equal)
            return State::Equals;
        return State::Error;
    case State::Equals:
        if (next == TokenType::Equal || next == TokenType::Comma)
            return State::Error;
        return State::PropertyValue;
    case State::PropertyValue:
        if (next == TokenType::Property)
            return State::Property;
        return State::Error;
    case State::Error: break;
    }
    return State::Error;
}

ResultBase* Parser::enterState(State state, size_t index, const std::vector<Token>& tokens)
{
    const Token& token = tokens[index];
    switch (state) {
    case State::Option: {
        CLI_TRACE("stateOption");
        currentOption = token.text;
        // A repeated option fails at once, without emptying the candidate list or setting
        // potential commands on the error.
        if (parsedCommand.options.count(currentOption))
            return new DuplicateTokenErrorResult(token);
        parsedCommand.options[currentOption] = "";
        return nullptr;
    }
    case State::OptionValue: {
        CLI_TRACE("stateOptionValue");
        // Appends rather than assigns, so the commas that parse adds build a list value.
        parsedCommand.options[currentOption] += token.text;
        return nullptr;
    }
    case State::Target: {
        CLI_TRACE("stateTarget");
        currentTarget = token.text;
        if (parsedCommand.targets.count(currentTarget))
            return new DuplicateTokenErrorResult(token);
        // The target is recorded even when the filter below then rejects it.
        parsedCommand.targets[currentTarget] = "";
        if (!filterOn(token)) {
            auto* error = new ParseErrorResult(token.text);
            error->setPotentialCommands(removedCommands);
            return error;
        }
        return nullptr;
    }
    case State::TargetValue: {
        CLI_TRACE("stateTargetValue");
        parsedCommand.targets[currentTarget] += token.text;
        return nullptr;
    }
    case State::OptionComma:
    case State::TargetComma: {
        CLI_TRACE("stateComma");
        return nullptr;
    }
    case State::Property: {
        CLI_TRACE("stateProperty");
        currentProperty = token.text;
        // Unlike a repeated option or target, a repeated property empties the candidate list and
        // reports every remaining command.
        if (parsedCommand.properties.count(currentProperty)) {
            auto* error = new DuplicateTokenErrorResult(token);
            eraseAllRemainingCommands();
            error->setPotentialCommands(removedCommands);
            return error;
        }
        parsedCommand.properties[currentProperty] = "";
        if (!filterOn(token)) {
            auto* error = new ParseErrorResult(token.text);
            error->setPotentialCommands(removedCommands);
            return error;
        }
        return nullptr;
    }
    case State::Equals: {
        CLI_TRACE("stateEquals");
        return nullptr;
    }
    case State::PropertyValue: {
        CLI_TRACE("statePropertyValue");
        // A property holds one value, so this assigns and never forms a comma list.
        parsedCommand.properties[currentProperty] = token.text;
        return nullptr;
    }
    case State::Verb:
    case State::Error: break;
    }
    return nullptr;
}

ResultBase* Parser::parse(const std::vector<Token>& tokens, std::vector<CommandEntry>* candidates)
{
    CLI_TRACE("parse");
    commands = candidates;
    return parse(tokens);
}

ResultBase* Parser::parse(const std::vector<Token>& tokens)
{
    CLI_TRACE("parse");
    initialize();
    ResultBase* error = nullptr;

    // With no tokens at all, every candidate is listed as a potential command, untouched by
    // filtering.
    if (tokens.empty()) {
        auto* noInput = new NoInputErrorResult();
        if (commands != nullptr) {
            std::vector<CommandSpec> all;
            for (const auto& entry : *commands)
                all.push_back(entry.commandSpec);
            noInput->setPotentialCommands(all);
        }
        error = noInput;
    } else if (tokens[0].type != TokenType::Verb) {
        error = new ParseErrorResult(tokens[0].text);
    } else {
        parsedCommand.verb = tokens[0].text;
        filterOnVerb(parsedCommand.verb);

        State state = State::Verb;
        // Each pass examines the token after i, where i is the last accepted token and state is
        // the state it put the parser in. The loop stops at the first error or when no token
        // follows.
        for (size_t i = 0; error == nullptr;) {
            // At the end only a dangling "=" is an error. A line ending in a comma finishes
            // without error and drops that comma, since the comma is only added below once a
            // further item is accepted.
            if (i + 1 >= tokens.size()) {
                // A property assignment cut off after its "=" names the "=" itself.
                if (state == State::Equals)
                    error = errorAtToken(tokens[i]);
                break;
            }
            const State next = nextState(state, tokens[i + 1].type);
            if (next == State::Error) {
                error = errorAtToken(tokens[i + 1]);
                break;
            }
            // A comma becomes part of the list value once the item after it is accepted.
            if (state == State::OptionComma)
                parsedCommand.options[currentOption] += ",";
            if (state == State::TargetComma)
                parsedCommand.targets[currentTarget] += ",";
            ++i;
            // Trace of "-x a , b": "-x" gives an empty value and "a" makes it "a". The comma
            // enters OptionComma, and the next pass appends "," and then "b", giving "a,b".
            error = enterState(next, i, tokens);
            state = next;
        }

        if (error == nullptr) {
            // Options are checked against the candidates only now, in the map's name order. Help
            // and output are skipped, so they never remove a candidate. The first option that no
            // candidate takes becomes the error, which reports the candidates it removed.
            for (const auto& option : parsedCommand.options) {
                if (option.first == OPTION_HELP.name || option.first == OPTION_OUTPUT.name)
                    continue;
                Token token;
                token.text = option.first;
                token.type = TokenType::Option;
                if (!filterOn(token)) {
                    auto* parseError = new ParseErrorResult(option.first);
                    parseError->setPotentialCommands(removedCommands);
                    error = parseError;
                    break;
                }
            }
        }
        if (error == nullptr)
            return nullptr;
    }

    // On an error keep the output form the command line asked for, so the error prints
    // as the one XML or JSON document a caller of "-output nvmxml" or "-output json"
    // reads, even when the option comes after the point of failure.
    std::string& output = parsedCommand.options[OPTION_OUTPUT.name];
    // The [] above adds an empty output entry when none was parsed. The scan covers only options
    // that have a following token and matches the long or short name exactly. When the next token
    // equals nvmxml or json ignoring case, it stores that form's canonical spelling. Any other
    // form stays empty, and a later matching pair overrides an earlier one.
    if (output.empty()) {
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (tokens[i].type != TokenType::Option)
                continue;
            if (tokens[i].text != OPTION_OUTPUT.name && tokens[i].text != OPTION_OUTPUT.shortName)
                continue;
            for (const std::string* document : {&OUTPUT_NAME_NVMXML, &OUTPUT_NAME_JSON}) {
                if (stringsIEqual(tokens[i + 1].text, *document))
                    output = *document;
            }
        }
    }
    return error;
}

ResultBase* Parser::checkPartValues(const std::vector<CommandPart>& parts,
                                    const std::map<std::string, std::string>& values, TokenType type)
{
    // Parts are looked up by their exact spelling, since map find is case-sensitive. Parts the
    // command line did not give are skipped, and the first failing part in spec order is returned.
    for (const auto& part : parts) {
        auto it = values.find(part.name);
        if (it == values.end())
            continue;
        if (part.valueRequired && it->second.empty())
            return new SyntaxErrorMissingValueResult(type, part.name);
        if (part.noValue && !it->second.empty())
            return new SyntaxErrorBadValueResult(type, part.name, it->second);
    }
    return nullptr;
}

ResultBase* Parser::checkValues(const CommandSpec& command) const
{
    // Options are checked before targets and targets before properties, and only the first error
    // found is returned.
    ResultBase* error = checkPartValues(command.options, parsedCommand.options, TokenType::Option);
    if (error == nullptr)
        error = checkPartValues(command.targets, parsedCommand.targets, TokenType::Target);
    if (error == nullptr)
        error = checkPartValues(command.properties, parsedCommand.properties, TokenType::Property);
    return error;
}

// A missing key and a key given without a value both return an empty string; only `present`, when
// passed, tells them apart.
std::string Parser::getValue(const std::map<std::string, std::string>& values, const std::string& key, bool* present)
{
    CLI_TRACE("getValue");
    auto it = values.find(key);
    if (present != nullptr)
        *present = (it != values.end());
    return it == values.end() ? std::string() : it->second;
}

std::string Parser::getTargetValue(const ParsedCommand& command, const std::string& key, bool* present)
{
    return getValue(command.targets, key, present);
}

std::string Parser::getOptionValue(const ParsedCommand& command, const std::string& key, bool* present)
{
    return getValue(command.options, key, present);
}

std::string Parser::getPropertyValue(const ParsedCommand& command, const std::string& key, bool* present)
{
    return getValue(command.properties, key, present);
}

std::vector<std::string> Parser::getTargetValues(const ParsedCommand& command, const std::string& key, bool* present)
{
    CLI_TRACE("getTargetValues");
    const std::string value = getValue(command.targets, key, present);
    // An empty value, whether absent or given bare, yields an empty list rather than one empty
    // item; otherwise splitTrimmed divides it at the commas.
    if (value.empty())
        return {};
    return splitTrimmed(value.c_str(), ',');
}

} // namespace framework
} // namespace cli
