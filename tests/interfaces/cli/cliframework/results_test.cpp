// The result base, the simple result, the error results and the syntax-error kinds in
// every output form.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "interfaces/cli/cliframework/ErrorResult.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/ResultBase.h"
#include "interfaces/cli/cliframework/SyntaxErrorResult.h"
#include "tests/support/DocumentCheck.h"

using namespace cli::framework;

namespace {

// Records which output operation ran.
class ProbeResult : public ResultBase {
public:
    // Each override returns a different word, so the string that output() returns shows which of
    // these five forms ResultBase dispatched to for the current output type.
    std::string outputText() const override { return "text"; }
    std::string outputXml() const override { return "xml"; }
    std::string outputEsxXml() const override { return "esx"; }
    std::string outputJson() const override { return "json"; }
    std::string outputCSV() const override { return "csv"; }
};

// Builds a spec with id 0, with the verb as both name and verb, and with one required target that
// has no value hint. Its synopsis therefore reads "verb target", for example "show -a", which is
// what each "Did you mean" line shows.
CommandSpec commandSpec(const std::string& verb, const std::string& target)
{
    CommandSpec s(0, verb, verb, "");
    s.addTarget(target, true, "", false, "");
    return s;
}

} // namespace

// A new result has error code 0 and the text type. Types 0 to 5 each pick a form, and type 3 also
// gives the text word. Any other value, such as 6, 255 or -1, makes output() return an empty
// string instead of falling back to text.
TEST(CliResultBase, OutputPicksTheFormByType)
{
    ProbeResult r;
    EXPECT_EQ(r.getErrorCode(), 0);
    EXPECT_EQ(r.getOutputType(), OUTPUT_TEXT);
    const struct {
        int32_t type;
        const char* text;
    } cases[] = {{0, "text"}, {1, "xml"}, {2, "esx"}, {3, "text"}, {4, "json"},
                 {5, "csv"},  {6, ""},    {255, ""},  {-1, ""}};
    for (const auto& c : cases) {
        r.setOutputType(c.type);
        EXPECT_EQ(r.output(), c.text) << c.type;
    }
}

// The value of "-output" is matched without regard to case. "xml" and the empty string are refused
// and leave the type at text. A map that lacks the exact key "-output" is accepted and changes
// nothing, so the JSON type set before the last two calls survives both of them.
TEST(CliResultBase, OutputOptionSelectsTheForm)
{
    const struct {
        const char* value;
        bool accepted;
        int32_t type;
    } cases[] = {{"json", true, OUTPUT_JSON}, {"JsOn", true, OUTPUT_JSON},     {"CSV", true, OUTPUT_CSV},
                 {"esx", true, OUTPUT_ESX},   {"NVMXML", true, OUTPUT_NVMXML}, {"Text", true, OUTPUT_TEXT},
                 {"xml", false, OUTPUT_TEXT}, {"", false, OUTPUT_TEXT}};
    for (const auto& c : cases) {
        ProbeResult r;
        EXPECT_EQ(r.setOutputOption({{"-output", c.value}}), c.accepted) << c.value;
        EXPECT_EQ(r.getOutputType(), c.type) << c.value;
    }
    ProbeResult r;
    r.setOutputType(OUTPUT_JSON);
    EXPECT_TRUE(r.setOutputOption({{"-all", ""}}));
    EXPECT_TRUE(r.setOutputOption({{"-OUTPUT", "csv"}})) << "a key differing in case is absent";
    EXPECT_EQ(r.getOutputType(), OUTPUT_JSON);
}

// The formatted result is not cut to any fixed buffer: a 10000-character argument comes back
// whole. A format string without directives is returned unchanged.
TEST(CliFormatString, FormatsWithoutLengthLimit)
{
    EXPECT_EQ(formatString("plain"), "plain");
    EXPECT_EQ(formatString("%s", ""), "");
    EXPECT_EQ(formatString("%d-%s", -3, "x"), "-3-x");
    const std::string longText(10000, 'a');
    EXPECT_EQ(formatString("<%s>", longText.c_str()), "<" + longText + ">");
}

// Text, table, XML and ESX keep the newline as it is. JSON and CSV replace it with a space, so
// "line1\nline2" becomes "line1 line2". An empty message still gives the label plus two empty CSV
// fields.
TEST(CliSimpleResult, EveryForm)
{
    SimpleResult two("line1\nline2");
    EXPECT_EQ(two.outputText(), "line1\nline2");
    EXPECT_EQ(two.outputTextTable(), "line1\nline2");
    EXPECT_EQ(two.outputXml(), "<Result>line1\nline2</Result>\n");
    EXPECT_EQ(two.outputJson(), "{\n\t\"Result\":\"line1 line2\"\n}");
    EXPECT_EQ(two.outputCSV(), "Result,line1 line2,\n");
    // The ESX form is ESX_HEADER, then the message in a string element, then the closing output
    // tag.
    EXPECT_EQ(two.outputEsxXml(), ESX_HEADER + "<string>line1\nline2</string></output>");
    EXPECT_EQ(SimpleResult("").outputCSV(), "Result,,\n");
}

// Each form escapes the markup characters in its own way. JSON escapes the quotes, doubles the
// backslash and keeps & and the angle brackets. XML uses entities and leaves the backslash alone.
// Both outputs are then parsed, which proves they are well-formed documents and not just the
// expected strings.
TEST(CliSimpleResult, MarkupCharactersKeepTheDocumentsValid)
{
    SimpleResult r("say \"hi\" & <bye>\\");
    EXPECT_EQ(r.outputJson(), "{\n\t\"Result\":\"say \\\"hi\\\" & <bye>\\\\\"\n}");
    EXPECT_EQ(r.outputXml(), "<Result>say &quot;hi&quot; &amp; &lt;bye&gt;\\</Result>\n");
    auto json = testsupport::parseJson(r.outputJson());
    ASSERT_TRUE(json.ok) << json.error;
    EXPECT_EQ(json.canonical, "{\"Result\": \"say \\\"hi\\\" & <bye>\\\\\"}");
    auto xml = testsupport::parseXml(r.outputXml());
    ASSERT_TRUE(xml.ok) << xml.error;
    EXPECT_EQ(xml.canonical, "/Result[]='say \"hi\" & <bye>\\\\'\n");
    EXPECT_TRUE(testsupport::parseXml(r.outputEsxXml()).ok);
}

// The text form is "description: Error: message", and the "description: " part is dropped when the
// description is empty. The one-argument constructor takes its argument as the description, uses
// code 1 and leaves the message empty.
TEST(CliErrorResult, TextLabelAndDescription)
{
    EXPECT_EQ(ErrorResult(1, "", "").outputText(), "Error: ");
    EXPECT_EQ(ErrorResult(5, "M", "D").outputText(), "D: Error: M");
    EXPECT_EQ(ErrorResult(5, "M", "").outputText(), "Error: M");

    ErrorResult single("only description");
    EXPECT_EQ(single.getErrorCode(), 1);
    EXPECT_EQ(single.outputText(), "only description: Error: ");

    // Code 201 yields the "Syntax Error" label. After the code is changed to 2, the text shows
    // "Error" again, so the label follows the current code, not the one given to the constructor.
    ErrorResult syntax(201, "bad", "");
    EXPECT_EQ(syntax.getErrorString(), "Syntax Error");
    syntax.setErrorCode(2);
    EXPECT_EQ(syntax.outputText(), "Error: bad");
}

// The negative code is printed as it stands. JSON turns the newline into \n, while XML, CSV and
// the table form keep it raw. The ESX form is "ERROR: " followed by the text form. With no
// description there is no prefix.
TEST(CliErrorResult, OtherForms)
{
    ErrorResult r(-4, "two\nlines", "");
    EXPECT_EQ(r.outputXml(), "<Error Type=\"-4\">Error: two\nlines</Error>\n");
    EXPECT_EQ(r.outputJson(), "{\n\t\"Error_Type\":-4,\n\t\"Error_Description\":\"Error: two\\nlines\"\n}\n");
    EXPECT_EQ(r.outputCSV(), "Error_Type,-4,\nError_Description,Error: two\nlines,\n");
    EXPECT_EQ(r.outputEsxXml(), "ERROR: Error: two\nlines");
    EXPECT_EQ(r.outputTextTable(), "Error: two\nlines");

    // Quotes, backslashes and markup in the message must still give JSON and XML that parse. The
    // canonical JSON shows that the backslash arrives as a single character.
    ErrorResult quoted(1, "path \"C:\\x\" & <y>", "");
    auto json = testsupport::parseJson(quoted.outputJson());
    ASSERT_TRUE(json.ok) << quoted.outputJson() << json.error;
    EXPECT_EQ(json.canonical, "{\"Error_Type\": 1, \"Error_Description\": \"Error: path \\\"C:\\\\x\\\" & <y>\"}");
    auto xml = testsupport::parseXml(quoted.outputXml());
    ASSERT_TRUE(xml.ok) << xml.error;
}

// Producing the JSON and ESX forms each writes one log entry at level 0: "Error", then the
// message, then a blank line. The channel is detached and streamLevel is put back to 2 before the
// check, so the shared logger is left as later tests expect.
TEST(CliErrorResult, EveryTextFormLogsOneLine)
{
    std::ostringstream out;
    StreamChannel channel(&out);
    logger.setChannel(&channel);
    ErrorResult r(1, "M", "");
    r.outputJson();
    r.outputEsxXml();
    logger.setChannel(nullptr);
    logger.streamLevel = 2;
    EXPECT_EQ(out.str(), "0: ErrorM\n\n0: ErrorM\n\n");
}

// The code is 3 whatever the spec id is. The id, negative ones included, and the feature name are
// written into the fixed sentence.
TEST(CliNotImplementedErrorResult, MessageAndCode)
{
    NotImplementedErrorResult r(7, "Version");
    EXPECT_EQ(r.getErrorCode(), 3);
    EXPECT_EQ(r.getCommandSpecId(), 7);
    EXPECT_EQ(r.getFeatureName(), "Version");
    EXPECT_EQ(r.outputText(), "Error: CommandSpecId 7 of Feature Version is not supported in the current context.");
    EXPECT_EQ(NotImplementedErrorResult(-2, "X").outputText(),
              "Error: CommandSpecId -2 of Feature X is not supported in the current context.");
}

// Every syntax-error kind reports code 201. A token type outside the named values is written
// "UNKNOWN" in one message and "unknown" in another, so each message formats the type name its own
// way. Percent directives inside a token are copied literally and are not treated as a format.
TEST(CliSyntaxErrorKinds, Messages)
{
    Token dup{"-all", TokenType::Option};
    const struct {
        std::shared_ptr<SyntaxErrorResult> result;
        const char* text;
    } cases[] = {
        {std::make_shared<ParseErrorResult>(), "Syntax Error: Invalid command."},
        {std::make_shared<ParseErrorResult>("foo"), "Syntax Error: Invalid command. Error at or around 'foo'."},
        {std::make_shared<SyntaxErrorBadValueResult>(TokenType::Option, "-all", "yes"),
         "Syntax Error: 'yes' is not a valid setting for the option '-all'."},
        {std::make_shared<SyntaxErrorMissingValueResult>(TokenType::Option, "display"),
         "Syntax Error: A value is required for the option 'display'."},
        {std::make_shared<SyntaxErrorUnexpectedValueResult>(TokenType::Option, "all"),
         "Syntax Error: Option 'all' does not accept a value."},
        {std::make_shared<DuplicateTokenErrorResult>(dup),
         "Syntax Error: Duplicate token found. The Option '-all' was found more than once."},
        {std::make_shared<NoInputErrorResult>(), "Syntax Error: No Input."},
        {std::make_shared<SyntaxErrorUnexpectedValueResult>(static_cast<TokenType>(9), "n"),
         "Syntax Error: UNKNOWN 'n' does not accept a value."},
        {std::make_shared<SyntaxErrorMissingValueResult>(static_cast<TokenType>(0), "n"),
         "Syntax Error: A value is required for the unknown 'n'."},
        {std::make_shared<ParseErrorResult>("100%s%d"), "Syntax Error: Invalid command. Error at or around '100%s%d'."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result->getErrorCode(), 201);
        EXPECT_EQ(c.result->outputText(), c.text);
    }
}

// The text, table and ESX forms append "Did you mean: " and then one synopsis line per spec, in
// the given order and with duplicates kept. XML, CSV and JSON carry only the message.
TEST(CliSyntaxErrorResult, PotentialCommandsOnlyInTextAndEsx)
{
    ParseErrorResult r("x");
    r.setPotentialCommands({commandSpec("show", "-a"), commandSpec("start", "-b"), commandSpec("show", "-a")});
    const std::string text =
        "Syntax Error: Invalid command. Error at or around 'x'.\nDid you mean: \nshow -a\nstart -b\nshow -a\n";
    EXPECT_EQ(r.outputText(), text);
    EXPECT_EQ(r.outputTextTable(), text);
    EXPECT_EQ(r.outputEsxXml(), "ERROR: " + text);
    EXPECT_EQ(r.outputXml(), "<Error Type=\"201\">Syntax Error: Invalid command. Error at or around 'x'.</Error>\n");
    EXPECT_EQ(r.outputCSV(),
              "Error_Type,201,\nError_Description,Syntax Error: Invalid command. Error at or around 'x'.,\n");
    EXPECT_EQ(r.outputJson().find("Did you mean"), std::string::npos);
    EXPECT_TRUE(testsupport::parseJson(r.outputJson()).ok);
    EXPECT_TRUE(testsupport::parseXml(r.outputXml()).ok);

    // With code 1 the label becomes "Error: " and the list is still appended. Clearing the list
    // also drops the trailing newline, so the bare message ends at its period.
    r.setErrorCode(1);
    EXPECT_EQ(r.outputText().substr(0, 7), "Error: ");
    EXPECT_NE(r.outputText().find("Did you mean"), std::string::npos);
    r.setPotentialCommands({});
    EXPECT_EQ(r.outputText(), "Error: Invalid command. Error at or around 'x'.");
}
