// The parser: the grammar (verb, options, targets, properties), narrowing of the
// candidates, the syntax-error kinds it produces, and the value checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/Lexer.h"
#include "interfaces/cli/cliframework/Parser.h"
#include "interfaces/cli/cliframework/SyntaxErrorResult.h"

using namespace cli::framework;

namespace {

// Candidates "show" (target -tavlossd with a value; options -all, -display, -output),
// "start" (target -scan) and a "start" that takes the property Path.
std::vector<CommandEntry> candidates()
{
    // Show takes -tavlossd, which the value checks show needs a value, and the property Path; the
    // two start specs share the verb and the -scan target and differ only in -output and Path, so
    // the parser must narrow between them by what follows.
    CommandSpec show(0, "Show", "show", "");
    show.addOption(OPTION_ALL);
    show.addOption(OPTION_DISPLAY);
    show.addOption(OPTION_HELP);
    show.addOption(OPTION_OUTPUT);
    show.addTarget("-tavlossd", false, "Index", true, "");
    show.addProperty("Path", false, "path", true, "");
    CommandSpec start(1, "Start", "start", "");
    start.addTarget("-scan", true, "", false, "");
    start.addOption(OPTION_OUTPUT);
    CommandSpec startPath(2, "StartPath", "start", "");
    startPath.addTarget("-scan", true, "", false, "");
    startPath.addProperty("Path", false, "path", true, "");
    // Entries are default-built and then given their specs; the order Show, Start, StartPath is
    // the order the "no tokens" error offers them in.
    std::vector<CommandEntry> list(3);
    list[0].commandSpec = show;
    list[1].commandSpec = start;
    list[2].commandSpec = startPath;
    return list;
}

// Builds the lexer from every candidate's words, short option names included when a spec has one;
// repeated words such as "start", "-scan" and "Path" are passed once for each time they appear.
std::vector<Token> lex(const std::vector<std::string>& args, const std::vector<CommandEntry>& commands)
{
    std::vector<std::string> verbs, targets, options, properties;
    for (const auto& e : commands) {
        verbs.push_back(e.commandSpec.verb);
        for (const auto& p : e.commandSpec.targets)
            targets.push_back(p.name);
        for (const auto& p : e.commandSpec.options) {
            options.push_back(p.name);
            if (!p.shortName.empty())
                options.push_back(p.shortName);
        }
        for (const auto& p : e.commandSpec.properties)
            properties.push_back(p.name);
    }
    return Lexer(verbs, targets, options, properties).tokenize(args);
}

// names(commands) reads what parse left in the candidate list; the overload for CommandSpec reads
// what a syntax error offers.
std::vector<std::string> names(const std::vector<CommandEntry>& commands)
{
    std::vector<std::string> out;
    for (const auto& e : commands)
        out.push_back(e.commandSpec.name);
    return out;
}

std::vector<std::string> names(const std::vector<CommandSpec>& commandSpecs)
{
    std::vector<std::string> out;
    for (const auto& s : commandSpecs)
        out.push_back(s.name);
    return out;
}

// error owns what parse returns, and left is the candidate list that parse narrows in place.
struct Outcome {
    std::unique_ptr<ResultBase> error;
    ParsedCommand parsed;
    std::vector<CommandEntry> left;
};

Outcome parseLine(const std::vector<std::string>& args)
{
    Outcome outcome;
    outcome.left = candidates();
    Parser parser;
    // Tokens and candidates come from the same list, so every name the lexer knows belongs to some
    // candidate.
    outcome.error.reset(parser.parse(lex(args, outcome.left), &outcome.left));
    // The parsed command is read even when parse failed, which the output-on-error test depends
    // on.
    outcome.parsed = parser.getParsedCommand();
    return outcome;
}

std::string message(const ResultBase* r)
{
    auto* e = dynamic_cast<const SyntaxErrorResult*>(r);
    if (e == nullptr)
        return "<no syntax error>";
    // The potential commands are cleared on a copy so outputText gives only the message; a null or
    // non-syntax result yields a fixed marker instead.
    SyntaxErrorResult copy(*e);
    copy.setPotentialCommands({});
    return copy.outputText();
}

} // namespace

// One row per transition class of the grammar that ends in success.
TEST(CliParserGrammar, AcceptedLines)
{
    // A trailing comma is dropped ("a," gives "a"), while a comma ending one argument carries the
    // list into the next ("1," then "2" gives "1,2"). -output is declared by Show and Start but
    // -all only by Show, so after both only Show is left; "start -scan" keeps both start specs
    // because nothing after it tells them apart.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> left;
        std::map<std::string, std::string> options, targets, properties;
    } cases[] = {
        {"verb alone", {"show"}, {"Show"}, {}, {}, {}},
        {"option then target", {"show", "-all", "-tavlossd", "1"}, {"Show"}, {{"-all", ""}}, {{"-tavlossd", "1"}}, {}},
        {"option value list", {"show", "-display", "a,b"}, {"Show"}, {{"-display", "a,b"}}, {}, {}},
        {"trailing comma ignored", {"show", "-display", "a,"}, {"Show"}, {{"-display", "a"}}, {}, {}},
        {"property name as option value",
         {"show", "-display", "Path,Path"},
         {"Show"},
         {{"-display", "Path,Path"}},
         {},
         {}},
        {"target list", {"show", "-tavlossd", "1,", "2"}, {"Show"}, {}, {{"-tavlossd", "1,2"}}, {}},
        {"target then property",
         {"start", "-scan", "Path", "=", "x"},
         {"StartPath"},
         {},
         {{"-scan", ""}},
         {{"Path", "x"}}},
        {"verb token as property value",
         {"show", "-tavlossd", "1", "Path=show"},
         {"Show"},
         {},
         {{"-tavlossd", "1"}},
         {{"Path", "show"}}},
        {"property right after verb", {"show", "Path=p"}, {"Show"}, {}, {}, {{"Path", "p"}}},
        {"target filters by verb first", {"start", "-scan"}, {"Start", "StartPath"}, {}, {{"-scan", ""}}, {}},
        {"option keeps only commands declaring it",
         {"show", "-output", "json", "-all"},
         {"Show"},
         {{"-all", ""}, {"-output", "json"}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        Outcome o = parseLine(c.args);
        EXPECT_EQ(o.error, nullptr) << c.name << ": " << message(o.error.get());
        EXPECT_EQ(names(o.left), c.left) << c.name;
        EXPECT_EQ(o.parsed.options, c.options) << c.name;
        EXPECT_EQ(o.parsed.targets, c.targets) << c.name;
        EXPECT_EQ(o.parsed.properties, c.properties) << c.name;
    }
}

TEST(CliParserGrammar, FoundMarksOnTheKeptCandidates)
{
    Outcome o = parseLine({"show", "-all", "-tavlossd", "1"});
    ASSERT_EQ(o.left.size(), 1u);
    // options[0] is -all and options[1] is -display, in addOption order; found marks only what the
    // line named.
    EXPECT_TRUE(o.left[0].commandSpec.targets[0].found);
    EXPECT_TRUE(o.left[0].commandSpec.options[0].found);  // -all
    EXPECT_FALSE(o.left[0].commandSpec.options[1].found); // -display
}

// One row per way a line can break the grammar: the exact message, the kind and the
// commands offered.
TEST(CliParserGrammar, RejectedLines)
{
    // Every rejection carries code 201. No tokens offers every candidate and a first token that is
    // no verb offers none; an option after a target is rejected, as is a target right after a
    // comma, where a value is expected. Duplicates report the kind and the name, offering nothing
    // except in the property case, where StartPath is kept; the start rows offer StartPath before
    // Start.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
        std::vector<std::string> potential;
    } cases[] = {
        {"no tokens", {}, "Syntax Error: No Input.", {"Show", "Start", "StartPath"}},
        {"first token not a verb", {"0"}, "Syntax Error: Invalid command. Error at or around '0'.", {}},
        {"value right after verb", {"show", "0"}, "Syntax Error: Invalid command. Error at or around '0'.", {"Show"}},
        {"option after target value",
         {"show", "-tavlossd", "1", "-all"},
         "Syntax Error: Invalid command. Error at or around '-all'.",
         {"Show"}},
        {"second target value",
         {"show", "-tavlossd", "1", "2"},
         "Syntax Error: Invalid command. Error at or around '2'.",
         {"Show"}},
        {"unknown word", {"show", "-bogus"}, "Syntax Error: Invalid command. Error at or around '-bogus'.", {"Show"}},
        {"second verb", {"show", "start"}, "Syntax Error: Invalid command. Error at or around 'start'.", {"Show"}},
        {"target not declared by the verb",
         {"show", "-scan"},
         "Syntax Error: Invalid command. Error at or around '-scan'.",
         {"Show"}},
        {"option after a target",
         {"start", "-scan", "-all"},
         "Syntax Error: Invalid command. Error at or around '-all'.",
         {"StartPath", "Start"}},
        {"option not declared by the remaining commands",
         {"start", "-all", "-scan"},
         "Syntax Error: Invalid command. Error at or around '-all'.",
         {"StartPath", "Start"}},
        {"duplicate target",
         {"show", "-tavlossd", "1", "-tavlossd", "2"},
         "Syntax Error: Duplicate token found. The Target '-tavlossd' was found more than once.",
         {}},
        {"duplicate option",
         {"show", "-all", "-all"},
         "Syntax Error: Duplicate token found. The Option '-all' was found more than once.",
         {}},
        {"duplicate property",
         {"start", "-scan", "Path=a", "Path=b"},
         "Syntax Error: Duplicate token found. The Property 'Path' was found more than once.",
         {"StartPath"}},
        {"property cut off after =",
         {"show", "Path", "="},
         "Syntax Error: Invalid command. Error at or around '='.",
         {"Show"}},
        {"property value without =",
         {"show", "Path", "x"},
         "Syntax Error: Invalid command. Error at or around 'x'.",
         {"Show"}},
        {"property takes no list",
         {"show", "Path=a,b"},
         "Syntax Error: Invalid command. Error at or around ','.",
         {"Show"}},
        {"comma before a target",
         {"show", "-display", "a", ",", "-tavlossd"},
         "Syntax Error: Invalid command. Error at or around '-tavlossd'.",
         {"Show"}},
        {"grammar order: option after target",
         {"show", "-tavlossd", "0", "-output", "json"},
         "Syntax Error: Invalid command. Error at or around '-output'.",
         {"Show"}},
    };
    for (const auto& c : cases) {
        Outcome o = parseLine(c.args);
        ASSERT_NE(o.error, nullptr) << c.name;
        EXPECT_EQ(o.error->getErrorCode(), 201) << c.name;
        EXPECT_EQ(message(o.error.get()), c.message) << c.name;
        auto* syntax = dynamic_cast<SyntaxErrorResult*>(o.error.get());
        ASSERT_NE(syntax, nullptr) << c.name;
        EXPECT_EQ(names(syntax->getPotentialCommands()), c.potential) << c.name;
    }
}

TEST(CliParserGrammar, ErrorKindsByClass)
{
    // Each error class matches one kind of failure: no tokens, a break in the grammar, a repeated
    // name.
    EXPECT_NE(dynamic_cast<NoInputErrorResult*>(parseLine({}).error.get()), nullptr);
    EXPECT_NE(dynamic_cast<ParseErrorResult*>(parseLine({"0"}).error.get()), nullptr);
    EXPECT_NE(dynamic_cast<DuplicateTokenErrorResult*>(parseLine({"show", "-all", "-all"}).error.get()), nullptr);
}

TEST(CliParserOutputOnError, KeepsWhatWasReadAndRescuesTheDocumentForms)
{
    // The error comes at "y", after "-output json" was read, so that value stays.
    Outcome read = parseLine({"show", "-output", "json", "-tavlossd", "x", "y"});
    ASSERT_NE(read.error, nullptr);
    EXPECT_EQ(read.parsed.options.at("-output"), "json");

    // This line fails at "0", before -output is reached, yet the value is still found and
    // lowercased because it names a document form.
    Outcome nvmxml = parseLine({"show", "0", "-output", "NVMXML"});
    ASSERT_NE(nvmxml.error, nullptr);
    EXPECT_EQ(nvmxml.parsed.options.at("-output"), "nvmxml");

    Outcome json = parseLine({"show", "0", "-output", "JSON"});
    ASSERT_NE(json.error, nullptr);
    EXPECT_EQ(json.parsed.options.at("-output"), "json");

    // Only a document form is rescued: text is what an error prints without one.
    Outcome text = parseLine({"show", "0", "-output", "text"});
    ASSERT_NE(text.error, nullptr);
    // "text" is not rescued and leaves the value empty.
    EXPECT_EQ(text.parsed.options.at("-output"), "");
}

TEST(CliParserValues, MissingAndUnexpectedValuesInPartOrder)
{
    // Values are checked against the Show spec alone.
    CommandSpec show = candidates()[0].commandSpec;
    // checkValues runs only after a parse that succeeded and reports the first problem, options
    // before targets: with "-all x -tavlossd" the option's unexpected value wins over the target's
    // missing one. The grammar accepts a value after any option, and only checkValues rejects it
    // for -all.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"show", "-display"}, "Syntax Error: A value is required for the option '-display'."},
        {{"show", "-all", "x"}, "Syntax Error: 'x' is not a valid setting for the option '-all'."},
        {{"show", "-tavlossd"}, "Syntax Error: A value is required for the target '-tavlossd'."},
        {{"show", "-all", "x", "-tavlossd"}, "Syntax Error: 'x' is not a valid setting for the option '-all'."},
        {{"show", "-all", "-tavlossd", "1"}, "<no syntax error>"},
    };
    for (const auto& c : cases) {
        auto left = candidates();
        Parser parser;
        std::unique_ptr<ResultBase> error(parser.parse(lex(c.args, left), &left));
        ASSERT_EQ(error, nullptr);
        // checkValues returns null when every value fits, which message() shows as the marker.
        std::unique_ptr<ResultBase> check(parser.checkValues(show));
        EXPECT_EQ(message(check.get()), c.message);
    }
}

TEST(CliParserValues, Getters)
{
    ParsedCommand command;
    // Target values are split at commas with their blanks trimmed: "a, b" gives "a" and "b".
    command.targets["-tavlossd"] = "a, b";
    command.options["-all"] = "";
    bool present = false;
    EXPECT_EQ(Parser::getTargetValues(command, "-tavlossd", &present), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(present);
    // A missing key gives an empty result and sets present to false.
    EXPECT_TRUE(Parser::getTargetValues(command, "-missing", &present).empty());
    EXPECT_FALSE(present);
    EXPECT_EQ(Parser::getOptionValue(command, "-all", &present), "");
    EXPECT_TRUE(present);
    // Keys match exactly, and present may be null.
    EXPECT_EQ(Parser::getTargetValue(command, "-TAVLOSSD", nullptr), "") << "keys are exact";
}
