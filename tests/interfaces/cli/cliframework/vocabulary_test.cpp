// String helpers, token names, command specifications and their synopsis, and the
// framework logger.
#include <gtest/gtest.h>

#include <sstream>

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/CommandSpec.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/OutputEscaping.h"

using namespace cli::framework;

// The values 0, 8 and -1 lie outside the named token types and all map to "UNKNOWN". Named values
// map to their own names.
TEST(CliTokenTypeNames, NamesAndUnknownOutsideTheRange)
{
    EXPECT_EQ(tokenTypeToString(0), "UNKNOWN");
    EXPECT_EQ(tokenTypeToString(8), "UNKNOWN");
    EXPECT_EQ(tokenTypeToString(-1), "UNKNOWN");
    EXPECT_EQ(tokenTypeToString(TokenType::Value), "Value");
    EXPECT_EQ(tokenTypeToString(TokenType::Equal), "Equal");
    EXPECT_EQ(tokenTypeToString(TokenType::Comma), "Comma");
}

// allowHex lets a "0x" or "0X" prefix count as numeric; numeric is the expected answer.
struct NumericCase {
    const char* text;
    bool allowHex;
    bool numeric;
};

// Hex form needs allowHex and at least one hex digit after the prefix, with no point. Decimal text
// is still accepted when allowHex is set, as "-12" and "5" show. Exponents, surrounding spaces, a
// lone sign or a lone point are all refused.
TEST(CliStringIsNumeric, DecimalAndHexadecimalForms)
{
    const NumericCase cases[] = {
        {"0", false, true},      {"00", false, false}, {"0.5", false, false}, {"12.5", false, true},
        {"1.2.3", false, false}, {"-0", false, true},  {"-01", false, true},  {"-", false, false},
        {".", false, false},     {"-.", false, false}, {"1.", false, true},   {".5", false, true},
        {"1e5", false, false},   {" 1", false, false}, {"", false, false},    {"0x1F", false, false},
        {"0x1F", true, true},    {"0XfF", true, true}, {"0x", true, false},   {"0xG1", true, false},
        {"0x1.5", true, false},  {"012", true, false}, {"-12", true, true},   {"5", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringIsNumeric(c.text, c.allowHex), c.numeric) << "'" << c.text << "' hex=" << c.allowHex;
    }
}

// Trimming removes spaces and tabs: a trailing space goes, but a leading newline stays. Lowering
// changes ASCII letters and leaves a high byte untouched. The case-blind compare still requires
// equal length and treats "_" and "-" as different characters.
TEST(CliStringHelpers, TrimLowerAndCompare)
{
    EXPECT_EQ(trimWhitespace("  a b\t"), "a b");
    EXPECT_EQ(trimWhitespace("\na "), "\na");
    EXPECT_EQ(trimWhitespace(""), "");
    EXPECT_EQ(trimWhitespace(" \t \t"), "");
    EXPECT_EQ(toLowerCopy("AbC-\xC4Z"), "abc-\xC4z");
    EXPECT_TRUE(stringsIEqual("JSON", "json"));
    EXPECT_FALSE(stringsIEqual("abc", "abcd"));
    EXPECT_FALSE(stringsIEqual("a_", "a-"));
}

// Each piece between separators is trimmed and kept even when empty. An empty input gives one
// empty piece, not none, and a separator at either end adds an empty piece on that side.
TEST(CliStringHelpers, SplitTrimmedKeepsEmptyPieces)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(splitTrimmed("a, b", ','), (V{"a", "b"}));
    EXPECT_EQ(splitTrimmed("a,,b", ','), (V{"a", "", "b"}));
    EXPECT_EQ(splitTrimmed("a,", ','), (V{"a", ""}));
    EXPECT_EQ(splitTrimmed(",a", ','), (V{"", "a"}));
    EXPECT_EQ(splitTrimmed("", ','), (V{""}));
}

// Each required variant carries the same name as its optional twin. OPTION_ALL takes no value,
// while OPTION_HELP may take one. The value hint for the output option is "text|nvmxml|json".
TEST(CliCommonParts, SourceAndDestinationDifferOnlyInRequired)
{
    EXPECT_EQ(OPTION_SOURCE.name, OPTION_SOURCE_REQUIRED.name);
    EXPECT_FALSE(OPTION_SOURCE.required);
    EXPECT_TRUE(OPTION_SOURCE_REQUIRED.required);
    EXPECT_EQ(OPTION_DESTINATION.name, OPTION_DESTINATION_REQUIRED.name);
    EXPECT_TRUE(OPTION_DESTINATION_REQUIRED.required);
    EXPECT_NE(OPTION_OUTPUT.description.find("\"text\""), std::string::npos);
    EXPECT_TRUE(OPTION_ALL.noValue);
    EXPECT_FALSE(OPTION_HELP.noValue);
    EXPECT_EQ(OPTION_OUTPUT.value, "text|nvmxml|json");
}

// addOption returns a reference to the part that is stored. Adding a name that is already present
// keeps the first part unchanged and returns it, so the changed description is dropped.
TEST(CliCommandSpecParts, AddingAnExistingNameKeepsTheStoredPart)
{
    CommandSpec commandSpec(1, "Version", "version", "d");
    commandSpec.addOption(OPTION_HELP);
    CommandPart other = OPTION_HELP;
    other.description = "changed";
    CommandPart& stored = commandSpec.addOption(other);
    EXPECT_EQ(commandSpec.options.size(), 1u);
    EXPECT_EQ(stored.description, OPTION_HELP.description);

    other.name = "-HELP";
    commandSpec.addOption(other);
    EXPECT_EQ(commandSpec.options.size(), 2u) << "names compare with case";

    // Targets and properties are kept in separate lists, so the same name "Path" is stored once in
    // each of them.
    commandSpec.addTarget("Path", false, "", false, "");
    commandSpec.addProperty("Path", false, "", false, "");
    EXPECT_EQ(commandSpec.targets.size(), 1u);
    EXPECT_EQ(commandSpec.properties.size(), 1u);
}

struct SynopsisCase {
    const char* name;
    CommandSpec commandSpec;
    const char* synopsis;
};

// Optional parts are wrapped in brackets, and an alias follows the name after "|". A value hint
// appears in parentheses after a space. A property is written "name = (hint)", and if its value is
// optional the hint gets a second pair of brackets. A part without a hint shows no value.
TEST(CliCommandSpecSynopsis, PiecesByRequiredAndValueFlags)
{
    CommandSpec version(0, "Version", "version", "");
    for (const auto& part : {OPTION_ALL, OPTION_DISPLAY, OPTION_HELP, OPTION_OUTPUT})
        version.addOption(part);

    CommandSpec requiredTarget(0, "", "show", "");
    requiredTarget.addTarget("-tavlossd", true, "Index|SerialNumber", true, "");
    CommandSpec optionalTarget(0, "", "show", "");
    optionalTarget.addTarget("-tavlossd", false, "Index|SerialNumber", true, "");
    CommandSpec property(0, "", "start", "");
    property.addProperty("IncludeOS", false, "true|false", true, "");
    CommandSpec optionalValue(0, "", "start", "");
    optionalValue.addProperty("IncludeOS", false, "true|false", false, "");
    CommandSpec noHint(0, "", "delete", "");
    noHint.addOption("-force", false, "", true, "", "-f");
    CommandSpec bare(0, "", "help", "");
    CommandSpec order(0, "", "start", "");
    order.addProperty("P", true, "", false, "");
    order.addTarget("-t", true, "", false, "");
    // Although they are added as property, target, option, the synopsis prints options first, then
    // targets, then properties. All three are required and have no hint, so the expected result is
    // "start -o -t P".
    order.addOption("-o", true, "", false, "");

    const SynopsisCase cases[] = {
        {"common options", version,
         "version [-all|-a] [-display|-d (Property1,...)] [-help|-h] [-output|-o (text|nvmxml|json)]"},
        {"required target", requiredTarget, "show -tavlossd (Index|SerialNumber)"},
        {"optional target", optionalTarget, "show [-tavlossd (Index|SerialNumber)]"},
        {"property", property, "start [IncludeOS = (true|false)]"},
        {"optional property value", optionalValue, "start [IncludeOS = [(true|false)]]"},
        {"no hint", noHint, "delete [-force|-f]"},
        {"verb alone", bare, "help"},
        {"options before targets before properties", order, "start -o -t P"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.commandSpec.asStr(), c.synopsis) << c.name;
}

// The logger writes nothing unless a channel is attached; a fixture attaches one to a
// string and restores the program's state afterwards.
class CliLoggerTest : public ::testing::Test {
protected:
    // setChannel returns the logger, which lets calls be chained. At level 2, messages at levels 0
    // to 2 are written and level 3 is dropped.
    void SetUp() override { logger.setChannel(&channel).setLevel(2); }
    void TearDown() override
    {
        // The logger is shared global state, so channel, level and streamLevel are reset here for
        // the tests that follow.
        logger.setChannel(nullptr).setLevel(2);
        logger.streamLevel = 2;
    }
    std::ostringstream out;
    // Declared after out, so out already exists when the channel takes its address. Members are
    // destroyed in reverse order, so the channel goes before the stream it writes to.
    StreamChannel channel{&out};
};

// Even with no channel, flushStream empties the buffered text. A TraceScope can be built and
// destroyed without a channel being attached.
TEST(CliLoggerWithoutChannel, DropsEverythingAndStillEmptiesTheStream)
{
    ASSERT_EQ(logger.getChannel(), nullptr);
    logger.stream << "pending";
    logger.flushStream();
    EXPECT_EQ(logger.stream.str(), "");
    {
        TraceScope scope("f.cpp", "validate", 1);
    }
}

// Each message at or below the level is written as "level: text" on its own line. TraceScope logs
// its entry and exit at level 3, so they appear only after setLevel(3). The file name and line
// number do not appear in the output.
TEST_F(CliLoggerTest, ThresholdAndTraceScope)
{
    logger.log(0, "x");
    logger.log(2, "y");
    logger.log(3, "z");
    {
        TraceScope scope("f.cpp", "validate", 12);
    }
    EXPECT_EQ(out.str(), "0: x\n2: y\n");

    out.str("");
    logger.setLevel(3);
    {
        TraceScope scope("f.cpp", "validate", 12);
    }
    EXPECT_EQ(out.str(), "3: Entering validate\n3: Exiting validate\n");
}

// flushStream writes the buffer at streamLevel, which starts at 2, and adds its own newline, so
// the caller's "\n" produces a blank line. Each flush empties the buffer, so "e" and "f" arrive as
// separate entries at the new level 0.
TEST_F(CliLoggerTest, FlushKeepsTheCallersNewlineAndTheStreamLevel)
{
    logger.stream << "abc\n";
    logger.flushStream();
    EXPECT_EQ(out.str(), "2: abc\n\n");

    out.str("");
    logger.streamLevel = 0;
    logger.stream << "e";
    logger.flushStream();
    logger.stream << "f";
    logger.flushStream();
    EXPECT_EQ(out.str(), "0: e\n0: f\n");
}

// Only text that forms a valid JSON number stays unquoted: "1.", ".5", "-01", "007" and hex are
// quoted. "true" and "false" in any case become the lowercase literals. An embedded double quote
// is replaced by a single quote instead of being escaped. Backslash, newline, tab and other
// control bytes are escaped.
TEST(CliOutputEscaping, JsonNumbersAndValues)
{
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"2", "2"},
        {"-7", "-7"},
        {"3.5", "3.5"},
        {"-0", "-0"},
        {"1.", "\"1.\""},
        {".5", "\".5\""},
        {"-01", "\"-01\""},
        {"007", "\"007\""},
        {"0x1F", "\"0x1F\""},
        {"TRUE", "true"},
        {"False", "false"},
        {"", "\"\""},
        {"a\"b", "\"a'b\""},
        {"a\\b", "\"a\\\\b\""},
        {"l1\nl2\t", "\"l1\\nl2\\t\""},
        {"\x01", "\"\\u0001\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonValue(c.text), c.json) << c.text;
}

// Valid multi-byte sequences pass through both escapers unchanged. Each byte of an invalid or
// truncated sequence becomes one replacement character, so two bad bytes give two. The overlong
// sequence gives two replacements, while the non-character sequence is replaced once as a whole.
// The byte 0x7F passes through XML unchanged.
TEST(CliOutputEscaping, BytesThatAreNotUtf8)
{
    EXPECT_EQ(jsonEscape("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(jsonEscape("M\xFF\xFE"
                         "1"),
              "M\\ufffd\\ufffd1");
    EXPECT_EQ(jsonEscape("cut \xE2\x82"), "cut \\ufffd\\ufffd");
    EXPECT_EQ(xmlEscape("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(xmlEscape("\xC0\xAF"), "&#xFFFD;&#xFFFD;") << "overlong form";
    EXPECT_EQ(xmlEscape("a\xEF\xBF\xBF"
                        "b"),
              "a&#xFFFD;b")
        << "non-character";
    EXPECT_EQ(xmlEscape("\x7F"), "\x7F");
}

// In text mode, &, <, > and " become entities and the newline is kept. With the second argument
// true, tab and newline become numeric references. Other control bytes become the replacement
// character.
TEST(CliOutputEscaping, XmlTextAttributesAndNames)
{
    EXPECT_EQ(xmlEscape("a&b<c>\"d\"\n"), "a&amp;b&lt;c&gt;&quot;d&quot;\n");
    EXPECT_EQ(xmlEscape("a\tb\nc", true), "a&#9;b&#10;c");
    EXPECT_EQ(xmlEscape(std::string("x\x02y")), "x&#xFFFD;y");
    // Characters not allowed in a name become "_", a leading digit gets a "_" in front, and an
    // empty input gives "_". A non-ASCII sequence collapses to a single "_", so "Temp °C" becomes
    // "Temp__C".
    EXPECT_EQ(xmlName("Drive_(0)"), "Drive__0_");
    EXPECT_EQ(xmlName("12V"), "_12V");
    EXPECT_EQ(xmlName(""), "_");
    EXPECT_EQ(xmlName("a:b/c%"), "a_b_c_");
    EXPECT_EQ(xmlName("Model_Number"), "Model_Number");
    EXPECT_EQ(xmlName("Temp \xC2\xB0"
                      "C"),
              "Temp__C");
}
