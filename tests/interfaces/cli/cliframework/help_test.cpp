// The help command and the help result: filters, the three text layouts, wrapping to
// the terminal on standard input (a pseudo-terminal of a set width, or none), and the
// document forms.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "interfaces/cli/cliframework/Framework.h"
#include "interfaces/cli/cliframework/HelpFeature.h"
#include "interfaces/cli/cliframework/HelpResult.h"
#include "tests/support/CliTestFeatures.h"
#include "tests/support/DocumentCheck.h"

using namespace cli::framework;

namespace {

// Puts a pseudo-terminal of the given size, or /dev/null (columns < 0), on standard input
// for its lifetime.
class StdinTerminal {
public:
    // With columns < 0, /dev/null replaces standard input. Otherwise a pseudo-terminal pair is
    // opened and the slave's window is set to the given columns and 24 rows. If any
    // pseudo-terminal step fails, replacement_ stays -1 and ok_ is false.
    explicit StdinTerminal(int columns)
    {
        saved_ = ::dup(STDIN_FILENO);
        if (columns < 0) {
            replacement_ = ::open("/dev/null", O_RDONLY);
        } else {
            master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
            if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
                replacement_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
                winsize size{};
                size.ws_col = static_cast<unsigned short>(columns);
                size.ws_row = 24;
                ::ioctl(replacement_, TIOCSWINSZ, &size);
            }
        }
        // ok_ is true only when a replacement was opened and now sits on standard input.
        ok_ = replacement_ >= 0 && ::dup2(replacement_, STDIN_FILENO) == STDIN_FILENO;
    }
    // Puts the original standard input back before closing the duplicate, the slave and the
    // master.
    ~StdinTerminal()
    {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        if (replacement_ >= 0)
            ::close(replacement_);
        if (master_ >= 0)
            ::close(master_);
    }
    // Tests ASSERT this before relying on the terminal's width.
    bool ok() const { return ok_; }

private:
    // Duplicate of the original standard input.
    int saved_ = -1;
    // Pseudo-terminal master, or -1 when /dev/null is used.
    int master_ = -1;
    // Descriptor placed on standard input: the slave or /dev/null.
    int replacement_ = -1;
    // True when the replacement is in place.
    bool ok_ = false;
};

// Splits on '\n'. A final newline adds no empty last entry, but blank lines inside the text stay
// as "".
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// A framework with the tests' drive and version features.
class CliHelpTest : public ::testing::Test {
protected:
    // Registers the same six commands as the framework tests, so help has a fixed list to filter.
    void SetUp() override
    {
        framework = Framework::getInstance();
        framework->toolName = "pelmora";
        framework->addFeature("Tool", new testsupport::DriveFeature(log));
        framework->addFeature("Version", new testsupport::VersionFeature(log));
    }
    void TearDown() override { delete framework; }

    // Runs HelpFeature directly with the given properties, skipping the command-line parser. The
    // dynamic_cast yields null if the result is not a HelpResult, which the ASSERTs catch.
    std::unique_ptr<HelpResult> help(const std::map<std::string, std::string>& properties)
    {
        ParsedCommand command;
        command.verb = "help";
        command.properties = properties;
        HelpFeature feature;
        return std::unique_ptr<HelpResult>(dynamic_cast<HelpResult*>(feature.run(0, command)));
    }

    // Reads command names from the JSON form. Top-level keys are the lines starting with one tab
    // and a quote, such as "\t\"ListDrives\": {" giving ListDrives. Nested lines start with two
    // tabs, so line[1] is not a quote and they are skipped.
    std::vector<std::string> names(const HelpResult& r)
    {
        std::vector<std::string> out;
        const std::string json = r.outputJson();
        for (const auto& line : lines(json)) {
            if (line.size() > 2 && line[0] == '\t' && line[1] == '"')
                out.push_back(line.substr(2, line.find('"', 2) - 2));
        }
        return out;
    }

    Framework* framework = nullptr;
    std::shared_ptr<testsupport::FeatureLog> log = std::make_shared<testsupport::FeatureLog>();
};

// Detailed help with no wrapping: four-space indents, an empty Targets heading, and a closing
// blank line.
const std::string HELP_OF_HELP =
    "Name: Help\n"
    "Description:\n"
    "    Retrieve a list of supported commands. Filter the results by providing a specific verb or command name. By "
    "default, if the filter is specific enough to indicate a single command, detailed help will be displayed for that "
    "command.\n"
    "Synopsis:\n"
    "    help [-help|-h] [-output|-o (text|nvmxml|json)] [Name = (name)] [verb = (verb)]\n"
    "Verb:\n"
    "    help\n"
    "Options:\n"
    "    [-help|-h] -- Display help for the command.\n"
    "    [-output|-o (text|nvmxml|json)] -- Change the output format. One of \"text\", \"nvmxml\" or \"json\".\n"
    "Targets:\n"
    "Properties:\n"
    "    [Name = (name)] -- Commands to show help on.\n"
    "    [verb = (verb)] -- Commands with verb to show help on.\n"
    "\n";

} // namespace

// verb matches case-blind. Name matches a case-blind substring: "CAN" finds StartScan, but "Scans"
// finds nothing. Both filters must hold. getShowFull is true exactly when one command remains.
TEST_F(CliHelpTest, FiltersByVerbAndName)
{
    const struct {
        std::map<std::string, std::string> properties;
        std::vector<std::string> listed;
        bool full;
    } cases[] = {
        {{}, {"Help", "ListDrives", "ShowSmart", "StartScan", "SecureErase", "Version"}, false},
        {{{"verb", "SHOW"}}, {"ListDrives", "ShowSmart"}, false},
        {{{"Name", "erase"}}, {"SecureErase"}, true},
        {{{"Name", "CAN"}}, {"StartScan"}, true},
        {{{"Name", "Scans"}}, {}, false},
        {{{"verb", "show"}, {"Name", "smart"}}, {"ShowSmart"}, true},
        {{{"verb", "start"}, {"Name", "smart"}}, {}, false},
    };
    for (const auto& c : cases) {
        auto r = help(c.properties);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(names(*r), c.listed);
        EXPECT_EQ(r->getShowFull(), c.full);
        EXPECT_EQ(r->getErrorCode(), 0);
    }
    EXPECT_EQ(log->runs, 0);
}

// A HelpFeature built from one spec describes just that spec. Taken from buildCommands, the spec
// already carries the common -help and -output options.
TEST_F(CliHelpTest, HelpOnOneCommandCarriesTheCommonOptions)
{
    std::vector<CommandEntry> commands = framework->buildCommands();
    const CommandSpec& version = commands.back().commandSpec;
    ASSERT_EQ(version.name, "Version");
    HelpFeature feature(version);
    ParsedCommand command;
    command.verb = "version";
    std::unique_ptr<ResultBase> r(feature.run(0, command));
    const std::string text = r->outputText();
    EXPECT_NE(text.find("Name: Version\n"), std::string::npos);
    EXPECT_NE(text.find("[-help|-h] -- Display help for the command."), std::string::npos);
    EXPECT_NE(text.find("[-output|-o (text|nvmxml|json)]"), std::string::npos);
}

// Without a terminal, getConsoleSize returns -1 and zeroes columns (it was 1). Both text layouts
// then give the unwrapped HELP_OF_HELP.
TEST_F(CliHelpTest, DetailedHelpWithoutATerminal)
{
    StdinTerminal none(-1);
    ASSERT_TRUE(none.ok());
    int columns = 1, rows = 1;
    EXPECT_EQ(getConsoleSize(columns, rows), -1);
    EXPECT_EQ(columns, 0);
    auto r = help({{"Name", "help"}});
    EXPECT_EQ(r->outputText(), HELP_OF_HELP);
    EXPECT_EQ(r->outputTextTable(), HELP_OF_HELP);
}

// The list layout prints the usage line, then each name with its synopsis indented. An empty
// result is a single message line.
TEST_F(CliHelpTest, ListLayoutWithoutATerminal)
{
    StdinTerminal none(-1);
    auto r = help({{"verb", "show"}});
    EXPECT_EQ(r->outputText(),
              "Usage:  pelmora <verb>[<options>][<targets>][<properties>]\n\n"
              "Commands: \n"
              "ListDrives:\n    show [-help|-h] [-output|-o (text|nvmxml|json)] [-drive [(Index|SerialNumber)]]\n"
              "ShowSmart:\n    show [-all|-a] [-display|-d (Property1,...)] [-help|-h] [-output|-o (text|nvmxml|json)] "
              "-drive (Index|SerialNumber) -smart [(id)]\n");
    EXPECT_EQ(help({{"Name", "nothing"}})->outputText(), "No commands to display\n");
}

// At 40 columns getConsoleSize reports 0 and the width, and every indented line fits within 40
// characters including its indent.
TEST_F(CliHelpTest, WrapsToThePseudoTerminalWidth)
{
    StdinTerminal terminal(40);
    ASSERT_TRUE(terminal.ok());
    int columns = 0, rows = 0;
    ASSERT_EQ(getConsoleSize(columns, rows), 0);
    EXPECT_EQ(columns, 40);

    const std::string text = help({})->outputText();
    std::string joined;
    for (const auto& line : lines(text)) {
        // The usage line and the command names are not wrapped; everything indented is.
        if (line.rfind("    ", 0) != 0)
            continue;
        EXPECT_LE(line.size(), 40u) << line;
        // Dropping the four-space indent and joining with a blank rebuilds the synopsis, showing
        // that breaks fall only where blanks were.
        joined += line.substr(4) + " ";
    }
    // Nothing is lost by the wrapping: the synopsis of the scan reads the same joined up.
    EXPECT_NE(joined.find("-drive (Index|SerialNumber) -scan [(Health|Logs)] [FullScan = (true|false)]"),
              std::string::npos)
        << text;

    // The detailed help keeps the description's own line break; the text after it
    // starts at the margin.
    const std::string erase = help({{"Name", "SecureErase"}})->outputText();
    // A newline inside the description is kept, and what follows it is not re-indented.
    EXPECT_NE(erase.find("Description:\n    Erase a drive.\nAll data is lost.\n"), std::string::npos) << erase;
}

// A four-column terminal disables wrapping entirely: the description gets no indent and no
// newline, so it runs straight into "Synopsis:".
TEST_F(CliHelpTest, TerminalOfFourColumnsTurnsWrappingOff)
{
    StdinTerminal terminal(4);
    ASSERT_TRUE(terminal.ok());
    const std::string text = help({{"Name", "ListDrives"}})->outputText();
    EXPECT_NE(text.find("Description:\nList the attached drives.Synopsis:\n"), std::string::npos) << text;
}

// Width limits the text after the indent. The 100-character synopsis breaks at its one blank: 70
// a's fit in 76, the rest go to a second indented line.
TEST(CliHelpWrapping, WrapLineAndWriteWrapped)
{
    HelpResult r;
    std::string synopsis(70, 'a');
    synopsis += ' ';
    synopsis += std::string(29, 'b');
    ASSERT_EQ(synopsis.size(), 100u);
    EXPECT_EQ(r.writeWrapped(4, 76, synopsis), "    " + std::string(70, 'a') + "\n    " + std::string(29, 'b') + "\n");

    // A word longer than the width is cut hard; nothing is lost.
    EXPECT_EQ(r.writeWrapped(2, 4, "abcdefghij"), "  abcd\n  efgh\n  ij\n");
    // "ab cd" is exactly 5 characters, so it stays on one line.
    EXPECT_EQ(r.writeWrapped(0, 5, "ab cd"), " ab cd\n");
    // A negative width means no limit: the text is indented and ended with a newline.
    EXPECT_EQ(r.writeWrapped(4, -4, "no limit at all"), "    no limit at all\n");
    // A width of 0 returns the text untouched, with no indent or newline.
    EXPECT_EQ(r.writeWrapped(4, 0, "as is"), "as is");
    // Empty text still yields the indent and a newline.
    EXPECT_EQ(r.writeWrapped(4, 10, ""), "    \n");
    // With wrapping turned off, writeWrapped returns the text untouched, like width 0.
    r.setShouldWrap(false);
    EXPECT_EQ(r.writeWrapped(4, 10, "as is too"), "as is too");
}

// Each produced line has at least one character after the one-space indent, even when blanks fall
// at the cut. For widths 1 to 5 the joined text is never longer than the input, since break blanks
// may be dropped.
TEST(CliHelpWrapping, NeverAnEmptyLine)
{
    HelpResult r;
    // Blanks where the cut would fall, and runs of blanks, still move forward.
    EXPECT_EQ(r.writeWrapped(1, 1, "   "), "  \n  \n");
    EXPECT_EQ(r.writeWrapped(1, 3, "  ab cd"), "  \n ab\n cd\n");
    EXPECT_EQ(r.writeWrapped(1, 2, " a b"), "  a\n b\n");
    // wrapLine returns only the first line's piece: 2 characters of " abc" gives " a". Width 0 or
    // below returns the whole string.
    EXPECT_EQ(HelpResult::wrapLine(" abc", 2), " a");
    EXPECT_EQ(HelpResult::wrapLine("abc", 0), "abc");
    EXPECT_EQ(HelpResult::wrapLine("abc", -1), "abc");
    // Tries every width from 1 to 5 on text with runs of 2, 3 and 4 blanks.
    for (int width = 1; width < 6; ++width) {
        const std::string text = "a  b   c    d";
        std::string joined;
        for (const auto& line : lines(r.writeWrapped(1, width, text))) {
            ASSERT_GT(line.size(), 1u) << "width " << width;
            joined += line.substr(1);
        }
        EXPECT_LE(joined.size(), text.size());
    }
}

// The outputs show the rules: a required part prints without brackets, an optional value as [(v)],
// an empty value prints nothing, and an empty description adds no " -- " tail.
TEST(CliHelpParts, PartPieces)
{
    CommandPart name = PROPERTY_NAME;
    EXPECT_EQ(HelpResult::partToString(name, true), "[Name = (name)] -- Commands to show help on.");
    EXPECT_EQ(HelpResult::partToString(OPTION_OUTPUT, false),
              "[-output|-o (text|nvmxml|json)] -- Change the output format. One of \"text\", \"nvmxml\" or \"json\".");
    CommandPart required{"-t", true, "v", false, "", "", false, false};
    EXPECT_EQ(HelpResult::partToString(required, false), "-t [(v)]");
    CommandPart bare{"-f", false, "", true, "", "", false, false};
    EXPECT_EQ(HelpResult::partToString(bare, false), "[-f]");
}

// The same command in three forms. XML writes the description's double quotes as &quot;, JSON
// turns them into single quotes, and CSV keeps them raw; CSV closes each section with a ",\n"
// line.
TEST_F(CliHelpTest, XmlJsonCsvGoldenForOneCommand)
{
    auto r = help({{"Name", "ListDrives"}});
    EXPECT_EQ(
        r->outputXml(),
        "<Help>\n"
        "\t<Command Name=\"ListDrives\">\n"
        "\t\t<Description>List the attached drives.</Description>\n"
        "\t\t<Verb>show</Verb>\n"
        "\t\t<Options>\n"
        "\t\t\t<Option Name=\"-help\" Description=\"Display help for the command.\" Required=\"False\" Value=\"\" "
        "ValueRequired=\"False\"/>\n"
        "\t\t\t<Option Name=\"-output\" Description=\"Change the output format. One of &quot;text&quot;, "
        "&quot;nvmxml&quot; or &quot;json&quot;.\" Required=\"False\" Value=\"text|nvmxml|json\" "
        "ValueRequired=\"True\"/>\n"
        "\t\t</Options>\n"
        "\t\t<Targets>\n"
        "\t\t\t<Target Name=\"-drive\" Description=\"Device index or serial number\" Required=\"False\" "
        "Value=\"Index|SerialNumber\" ValueRequired=\"False\"/>\n"
        "\t\t</Targets>\n"
        "\t\t<Properties></Properties>\n"
        "\t</Command>\n"
        "</Help>\n");
    EXPECT_EQ(
        r->outputJson(),
        "{\n"
        "\t\"ListDrives\": {\n"
        "\t\t\"Description\":\"List the attached drives.\",\n"
        "\t\t\"Verb\":\"show\",\n"
        "\t\t\"Options\": {\n"
        "\t\t\t\"-help\": {\n\t\t\t\"Description\":\"Display help for the command.\",\n\t\t\t\"Required\":false,\n"
        "\t\t\t\"Value\":\"\",\n\t\t\t\"ValueRequired\":false\n\t\t\t},\n"
        "\t\t\t\"-output\": {\n\t\t\t\"Description\":\"Change the output format. One of 'text', 'nvmxml' or "
        "'json'.\",\n"
        "\t\t\t\"Required\":false,\n\t\t\t\"Value\":\"text|nvmxml|json\",\n\t\t\t\"ValueRequired\":true\n\t\t\t}\n"
        "\t\t},\n"
        "\t\t\"Targets\": {\n"
        "\t\t\t\"-drive\": {\n\t\t\t\"Description\":\"Device index or serial number\",\n\t\t\t\"Required\":false,\n"
        "\t\t\t\"Value\":\"Index|SerialNumber\",\n\t\t\t\"ValueRequired\":false\n\t\t\t}\n"
        "\t\t},\n"
        "\t\t\"Properties\": {\n"
        "\t\t}\n"
        "\t}\n"
        "}\n");
    EXPECT_EQ(
        r->outputCSV(),
        "ListDrives,\nDescription,List the attached drives.,\nVerb,show,\n"
        "Options,\n-help,\nDescription,Display help for the command.,\nRequired,false,\nValue,,\nValueRequired,false,\n"
        "-output,\nDescription,Change the output format. One of \"text\", \"nvmxml\" or \"json\".,\nRequired,false,\n"
        "Value,text|nvmxml|json,\nValueRequired,true,\n,\n"
        "Targets,\n-drive,\nDescription,Device index or serial number,\nRequired,false,\nValue,Index|SerialNumber,\n"
        "ValueRequired,false,\n,\n"
        "Properties,\n,\n");
}

// The full list must parse in JSON, XML and ESX form. The JSON canonical shows SecureErase's
// newline escaped as \n.
TEST_F(CliHelpTest, EveryDocumentOfTheFullListParses)
{
    auto r = help({});
    auto json = testsupport::parseJson(r->outputJson());
    ASSERT_TRUE(json.ok) << json.error;
    EXPECT_NE(json.canonical.find("\"SecureErase\": {\"Description\": \"Erase a drive.\\nAll data is lost.\""),
              std::string::npos)
        << json.canonical;
    auto xml = testsupport::parseXml(r->outputXml());
    ASSERT_TRUE(xml.ok) << xml.error;
    EXPECT_NE(
        xml.canonical.find("/Help/Command/Options/Option[('Description', 'Change the output format. One of \"text\", "
                           "\"nvmxml\" or \"json\".')"),
        std::string::npos)
        << xml.canonical;
    auto esx = testsupport::parseXml(r->outputEsxXml());
    ASSERT_TRUE(esx.ok) << esx.error;
    EXPECT_NE(esx.canonical.find("/output/list/structure/field/list/structure/field/string[]='-drive'"),
              std::string::npos);

    // A HelpResult with no commands still prints well-formed documents, and an empty CSV.
    HelpResult empty;
    EXPECT_EQ(empty.outputXml(), "<Help></Help>\n");
    EXPECT_EQ(empty.outputJson(), "{\n}\n");
    EXPECT_EQ(empty.outputCSV(), "");
    EXPECT_TRUE(testsupport::parseXml(empty.outputEsxXml()).ok);
}
