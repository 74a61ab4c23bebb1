// The lexer: splitting at "=" and ",", typing by the candidates' names, canonical names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interfaces/cli/cliframework/Lexer.h"

using namespace cli::framework;

namespace {

// Tokens written as "type:text" so a whole row compares at once.
std::vector<std::string> describe(const std::vector<Token>& tokens)
{
    // The strings are built in token order, so a row also fails when the right tokens come out in
    // the wrong order.
    std::vector<std::string> out;
    for (const auto& t : tokens)
        out.push_back(tokenTypeToString(t.type) + ":" + t.text);
    return out;
}

// The four lists are, in order, verbs, targets, options and properties, the same order the parser
// tests pass them in; "show" being both a verb and a property is what the "first list wins" and
// "value that is a known name" rows rely on.
Lexer makeLexer()
{
    // "log" is given without its dash; "show" is also a property of one command.
    return Lexer({"show", "start"}, {"-tavlossd", "log"}, {"-all", "-a"}, {"FullScan", "Path", "show"});
}

// One table row: name labels a failing row in the test output, arguments are the words as a shell
// would pass them, and tokens are the expected describe() strings.
struct LexCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> tokens;
};

} // namespace

TEST(CliLexer, TokenTable)
{
    // An argument is cut at its first "=" and then at every ",", and each non-empty piece is typed
    // by a case-blind match against whole candidate names, never a prefix, taking the declared
    // spelling on a match. For example "fullscan=TRUE" gives Property:FullScan, Equal:= and
    // Value:TRUE, the value keeping its case because it matches no name. A dashed word that
    // matches nothing is UNKNOWN, while an undashed one is a Value.
    const LexCase cases[] = {
        {"verb target value", {"show", "-tavlossd", "0"}, {"Verb:show", "Target:-tavlossd", "Value:0"}},
        {"names take the declared form",
         {"SHOW", "-TavloSSD", "AbC9"},
         {"Verb:show", "Target:-tavlossd", "Value:AbC9"}},
        {"property assignment", {"FullScan=true"}, {"Property:FullScan", "Equal:=", "Value:true"}},
        {"assignment keeps value case", {"fullscan=TRUE"}, {"Property:FullScan", "Equal:=", "Value:TRUE"}},
        {"split at the first = only", {"a=b=c"}, {"Value:a", "Equal:=", "Value:b=c"}},
        {"leading = stays whole", {"=x"}, {"Value:=x"}},
        {"lone =", {"="}, {"Equal:="}},
        {"empty value dropped", {"FullScan="}, {"Property:FullScan", "Equal:="}},
        {"empty argument", {""}, {}},
        {"comma list", {"a,b"}, {"Value:a", "Comma:,", "Value:b"}},
        {"empty list item dropped", {"a,,b"}, {"Value:a", "Comma:,", "Comma:,", "Value:b"}},
        {"lone comma", {","}, {"Comma:,"}},
        {"trailing comma", {"a,"}, {"Value:a", "Comma:,"}},
        {"unknown dash word", {"-x", "-5", "5"}, {"UNKNOWN:-x", "UNKNOWN:-5", "Value:5"}},
        {"value that is a known name", {"Path=show"}, {"Property:Path", "Equal:=", "Verb:show"}},
        {"first list wins", {"Show"}, {"Verb:show"}},
        {"dash added to targets", {"-LOG", "log"}, {"Target:-log", "Value:log"}},
        {"short option", {"-A"}, {"Option:-a"}},
        {"no prefix match", {"-al", "sho"}, {"UNKNOWN:-al", "Value:sho"}},
        {"blanks and quotes are ordinary", {"a b", "\"q\""}, {"Value:a b", "Value:\"q\""}},
    };
    // One const lexer serves every row, so tokenize carries nothing from one call into the next.
    const Lexer lexer = makeLexer();
    for (const auto& c : cases)
        EXPECT_EQ(describe(lexer.tokenize(c.arguments)), c.tokens) << c.name;
}

TEST(CliLexer, ArgumentVectorForm)
{
    const Lexer lexer = makeLexer();
    const char* argv[] = {"show", "-all"};
    // The count decides how many argv entries are read.
    EXPECT_EQ(describe(lexer.tokenize(2, argv)), (std::vector<std::string>{"Verb:show", "Option:-all"}));
    // A zero or negative count yields no tokens.
    EXPECT_TRUE(lexer.tokenize(0, argv).empty());
    EXPECT_TRUE(lexer.tokenize(-1, argv).empty());
}

// A long list used to be split by copying the rest of the argument at every comma:
// quadratic time and memory (one argument of 100,000 commas took gigabytes).
TEST(CliLexer, LongListsSplitInOneWalk)
{
    const Lexer lexer = makeLexer();
    // An argument of only commas gives one Comma token per comma and no empty Value between them,
    // so the count equals the string length.
    const std::string commas(100000, ',');
    const std::vector<Token> tokens = lexer.tokenize({commas});
    ASSERT_EQ(tokens.size(), commas.size());
    for (const auto& token : tokens)
        ASSERT_EQ(token.type, TokenType::Comma);

    // Items alternate "a1," for even i and "show," for odd i; each item gives a value and a comma,
    // so 20000 items give 40000 tokens.
    std::string list;
    for (int i = 0; i < 20000; ++i)
        list += (i % 2 ? "show," : "a1,");
    // The tail is cut at "=" first and then at ",", adding Property, Equal, Value x, Comma and
    // Value y: five more tokens, hence 40000 + 5.
    list += "Path=x,y";
    const std::vector<Token> pieces = lexer.tokenize({list});
    ASSERT_EQ(pieces.size(), 40000u + 5);
    // i = 0 gives "a1" and i = 1 gives "show", which is typed as a Verb even inside a list.
    EXPECT_EQ(describe({pieces[0], pieces[1], pieces[2], pieces[3]}),
              (std::vector<std::string>{"Value:a1", "Comma:,", "Verb:show", "Comma:,"}));
    EXPECT_EQ(describe({pieces.end() - 5, pieces.end()}),
              (std::vector<std::string>{"Property:Path", "Equal:=", "Value:x", "Comma:,", "Value:y"}));
}
