// The framework: the feature registry and one command line from arguments to the
// printed result and its exit code, with the tests' own features.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <sstream>

#include "interfaces/cli/cliframework/Framework.h"
#include "interfaces/cli/cliframework/HelpResult.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/SyntaxErrorResult.h"
#include "tests/support/CliTestFeatures.h"
#include "tests/support/DocumentCheck.h"

using namespace cli::framework;
using testsupport::FeatureLog;

namespace {

// Standard input is no terminal, so help text is never cut.
class NoTerminal {
public:
    // Keeps a duplicate of the real standard input in saved_ before dup2 puts /dev/null on
    // descriptor 0. The fixture declares this member last, so the swap is in place from fixture
    // construction until after TearDown.
    NoTerminal() : saved_(::dup(0)), null_(::open("/dev/null", O_RDONLY)) { ::dup2(null_, 0); }
    // Restores descriptor 0 from saved_ before closing it; closing first would lose the original
    // input for the rest of the test binary.
    ~NoTerminal()
    {
        ::dup2(saved_, 0);
        ::close(saved_);
        ::close(null_);
    }

private:
    // Duplicate of the original standard input, restored by the destructor.
    int saved_;
    // Descriptor of /dev/null that stands in as standard input.
    int null_;
};

// Two commands with the same required syntax.
class AmbiguousFeature : public FeatureBase {
public:
    // Both specs have the verb VERB_RESET and no required parts, so "reset" matches two commands
    // after filtering. AmbiguousCommandsAreAFrameworkError and HelpPaths use this to reach the
    // framework's error with code 1.
    void getPaths(std::vector<CommandSpec>& paths) override
    {
        paths.push_back(CommandSpec(0, "ResetA", VERB_RESET, ""));
        paths.push_back(CommandSpec(1, "ResetB", VERB_RESET, ""));
    }
    // Returns a result only if the framework ever picks one of the two commands; the tests expect
    // it never does.
    ResultBase* run(CommandSpecId, const ParsedCommand&) override { return new SimpleResult("ran"); }
};

// Declares its own "-help" part.
class OwnHelpFeature : public FeatureBase {
public:
    // Declares its own "-help". RegistryOrderAndCommonOptions checks that the framework then adds
    // only "-output", giving exactly two options with this one first.
    void getPaths(std::vector<CommandSpec>& paths) override
    {
        CommandSpec commandSpec(0, "Load", VERB_LOAD, "");
        commandSpec.addOption("-help", false, "topic", true, "Own help.", "");
        paths.push_back(commandSpec);
    }
    // No result is produced; the tests only inspect this feature's command list.
    ResultBase* run(CommandSpecId, const ParsedCommand&) override { return nullptr; }
};

// Each test gets a fresh singleton: SetUp fetches it and registers two test features, and TearDown
// deletes it. DestroyingDeletesFeaturesAndANewFrameworkStartsClean shows that deleting it also
// deletes its features.
class CliFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        framework = Framework::getInstance();
        framework->toolName = "pelmora";
        // addFeature takes the raw pointer. Both features share log, so its counters add up across
        // the two.
        framework->addFeature("Tool", new testsupport::DriveFeature(log));
        framework->addFeature("Version", new testsupport::VersionFeature(log));
    }
    // Deletes the current instance, including one a test replaced by calling getInstance again.
    void TearDown() override { delete framework; }

    // One command line's outcome. code stays -1 and out stays empty when execute returns null.
    struct Run {
        int code = -1;
        std::string out;
        std::unique_ptr<ResultBase> result;
    };

    Run run(const std::vector<std::string>& args)
    {
        Run r;
        // The Run owns the result, so tests can still inspect it, for example with dynamic_cast or
        // getOutputType, after the text has been taken.
        r.result.reset(framework->execute(args));
        if (r.result) {
            r.code = r.result->getErrorCode();
            r.out = r.result->output();
        }
        return r;
    }

    Framework* framework = nullptr;
    std::shared_ptr<FeatureLog> log = std::make_shared<FeatureLog>();
    NoTerminal noTerminal;
};

} // namespace

// buildCommands lists Help first, then each registered feature's commands in registration order.
// Every command ends with "-help" then "-output", added by the framework.
TEST_F(CliFrameworkTest, RegistryOrderAndCommonOptions)
{
    std::vector<std::string> names;
    for (const auto& entry : framework->buildCommands()) {
        names.push_back(entry.commandSpec.name);
        // Guarantees the index size() - 2 below is valid.
        ASSERT_GE(entry.commandSpec.options.size(), 2u);
        EXPECT_EQ(entry.commandSpec.options[entry.commandSpec.options.size() - 2].name, "-help");
        EXPECT_EQ(entry.commandSpec.options.back().name, "-output");
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Help", "ListDrives", "ShowSmart", "StartScan", "SecureErase", "Version"}));

    // A feature that declares "-help" keeps its own, with its description "Own help.". The
    // framework adds only "-output", so Load has exactly two options.
    framework->addFeature("Own", new OwnHelpFeature());
    for (const auto& entry : framework->buildCommands()) {
        if (entry.commandSpec.name != "Load")
            continue;
        ASSERT_EQ(entry.commandSpec.options.size(), 2u);
        EXPECT_EQ(entry.commandSpec.options[0].description, "Own help.");
    }
}

// Registering a second feature under an existing name refuses it and deletes the new object at
// once (second->destroyed is 1). The first stays in place and is the one that runs.
TEST_F(CliFrameworkTest, RefusedFeatureIsDeletedAndTheFirstKept)
{
    auto second = std::make_shared<FeatureLog>();
    framework->addFeature("Version", new testsupport::VersionFeature(second));
    EXPECT_EQ(second->destroyed, 1);
    run({"version"});
    EXPECT_EQ(log->runs, 1);
    EXPECT_EQ(second->runs, 0);

    // removeFeature deletes the feature (log->destroyed becomes 1), and "version" becomes an
    // unknown command: syntax error 201.
    framework->removeFeature("Version");
    EXPECT_EQ(log->destroyed, 1);
    EXPECT_EQ(run({"version"}).code, 201);
}

// Deleting the framework deletes both features, and both report to the one shared log, hence 2. It
// also clears instanceFlag, so the next getInstance starts with an empty toolName and only the
// Help command.
TEST_F(CliFrameworkTest, DestroyingDeletesFeaturesAndANewFrameworkStartsClean)
{
    delete framework;
    EXPECT_EQ(log->destroyed, 2);
    EXPECT_FALSE(Framework::instanceFlag);
    framework = Framework::getInstance();
    EXPECT_EQ(framework->toolName, "");
    ASSERT_EQ(framework->buildCommands().size(), 1u);
    EXPECT_EQ(framework->buildCommands()[0].commandSpec.name, "Help");
}

// Command lines that reach a feature: which command ran and with what.
TEST_F(CliFrameworkTest, CommandLinesThatRun)
{
    // Each case gives the command id the feature should see and the exact options, targets and
    // properties maps recorded by the feature. For example, "-a" arrives as "-all", "SHOW -DRIVE"
    // matches case-blind, a valueless target maps to "", and "fullscan=yes" is stored under the
    // declared name "FullScan".
    const struct {
        std::vector<std::string> args;
        int id;
        std::map<std::string, std::string> options, targets, properties;
    } cases[] = {
        {{"show"}, testsupport::LIST_DRIVES, {}, {}, {}},
        {{"SHOW", "-DRIVE", "0"}, testsupport::LIST_DRIVES, {}, {{"-drive", "0"}}, {}},
        {{"show", "-drive", "0", "-smart"}, testsupport::SHOW_SMART, {}, {{"-drive", "0"}, {"-smart", ""}}, {}},
        {{"show", "-a", "-drive", "0", "-smart", "5"},
         testsupport::SHOW_SMART,
         {{"-all", ""}},
         {{"-drive", "0"}, {"-smart", "5"}},
         {}},
        {{"show", "-D", "ID,Worst", "-drive", "SN1", "-smart"},
         testsupport::SHOW_SMART,
         {{"-display", "ID,Worst"}},
         {{"-drive", "SN1"}, {"-smart", ""}},
         {}},
        {{"start", "-drive", "1", "-scan", "fullscan=yes", "Path=/tmp/a b"},
         testsupport::START_SCAN,
         {},
         {{"-drive", "1"}, {"-scan", ""}},
         {{"FullScan", "yes"}, {"Path", "/tmp/a b"}}},
        {{"delete", "-f", "-drive", "0"}, testsupport::SECURE_ERASE, {{"-force", ""}}, {{"-drive", "0"}}, {}},
        {{"delete", "-o", "JSON", "-drive", "0"},
         testsupport::SECURE_ERASE,
         {{"-output", "JSON"}},
         {{"-drive", "0"}},
         {}},
    };
    // runs is reset per case so the ASSERT catches a line that ran no feature or ran twice.
    for (const auto& c : cases) {
        log->runs = 0;
        Run r = run(c.args);
        EXPECT_EQ(r.code, 0) << r.out;
        ASSERT_EQ(log->runs, 1) << c.args[0] << ": " << r.out;
        EXPECT_EQ(log->lastId, c.id);
        EXPECT_EQ(log->lastCommand.options, c.options);
        EXPECT_EQ(log->lastCommand.targets, c.targets);
        EXPECT_EQ(log->lastCommand.properties, c.properties);
    }
}

// Command lines that stop before the feature: the exact text printed and the exit code.
TEST_F(CliFrameworkTest, CommandLinesThatFail)
{
    // Every line here stops at the parser with code 201. Some print only a message; others, when
    // no command fits, add "Did you mean" with the synopses of the commands sharing the verb.
    // "-output" placed after a target counts as an unknown token, since options must follow the
    // verb.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out;
    } cases[] = {
        {{"bogus"}, 201, "Syntax Error: Invalid command. Error at or around 'bogus'."},
        {{"show", "-drive", "0", "-output", "text"},
         201,
         "Syntax Error: Invalid command. Error at or around '-output'.\nDid you mean: \n"
         "show [-all|-a] [-display|-d (Property1,...)] [-help|-h] [-output|-o (text|nvmxml|json)] "
         "-drive (Index|SerialNumber) -smart [(id)]\n"
         "show [-help|-h] [-output|-o (text|nvmxml|json)] [-drive [(Index|SerialNumber)]]\n"},
        // The same error with JSON asked for, though after the point of failure, is JSON.
        {{"show", "-drive", "0", "-output", "json"},
         201,
         "{\n\t\"Error_Type\":201,\n\t\"Error_Description\":\"Syntax Error: Invalid command. Error at or around "
         "'-output'.\"\n}\n"},
        {{"start", "-drive", "0"},
         201,
         "Syntax Error: Invalid command.\nDid you mean: \n"
         "start [-help|-h] [-output|-o (text|nvmxml|json)] -drive (Index|SerialNumber) -scan [(Health|Logs)] "
         "[FullScan = (true|false)] [Path = (path)]\n"},
        {{"start", "-drive", "-scan"}, 201, "Syntax Error: A value is required for the target '-drive'."},
        {{"delete", "-force", "now", "-drive", "0"},
         201,
         "Syntax Error: 'now' is not a valid setting for the option '-force'."},
        {{"show", "-all", "-display", "-drive", "0", "-smart"},
         201,
         "Syntax Error: Options 'all' and 'display' cannot be used together."},
        {{"show", "-display", "-drive", "0", "-smart"},
         201,
         "Syntax Error: A value is required for the option 'display'."},
        {{"version", "-all", "x"}, 201, "Syntax Error: Option 'all' does not accept a value."},
        {{"version", "-help", "x"}, 201, "Syntax Error: Option 'help' does not accept a value."},
        {{"version", "-output", "xml"}, 201, "Syntax Error: Option 'output' expects 'text', 'nvmxml' or 'json'."},
        // The lexer knows every command's names, so a target of another verb is named as
        // such and the commands of this verb are offered.
        {{"show", "-scan"},
         201,
         "Syntax Error: Invalid command. Error at or around '-scan'.\nDid you mean: \n"
         "show [-all|-a] [-display|-d (Property1,...)] [-help|-h] [-output|-o (text|nvmxml|json)] "
         "-drive (Index|SerialNumber) -smart [(id)]\n"
         "show [-help|-h] [-output|-o (text|nvmxml|json)] [-drive [(Index|SerialNumber)]]\n"},
        {{"show", "-all", "-all"},
         201,
         "Syntax Error: Duplicate token found. The Option '-all' was found more than once."},
        {{"show", "-x"},
         201,
         "Syntax Error: Invalid command. Error at or around '-x'.\nDid you mean: \n"
         "show [-all|-a] [-display|-d (Property1,...)] [-help|-h] [-output|-o (text|nvmxml|json)] "
         "-drive (Index|SerialNumber) -smart [(id)]\n"
         "show [-help|-h] [-output|-o (text|nvmxml|json)] [-drive [(Index|SerialNumber)]]\n"},
        {{"help", "show"},
         201,
         "Syntax Error: Invalid command. Error at or around 'show'.\nDid you mean: \n"
         "help [-help|-h] [-output|-o (text|nvmxml|json)] [Name = (name)] [verb = (verb)]\n"},
    };
    // Compares the whole printed text, so any change to wording, line breaks or the order of
    // suggestions fails here.
    for (const auto& c : cases) {
        Run r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0];
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
    // None of the failing lines may reach a feature's run.
    EXPECT_EQ(log->runs, 0);
}

// Ambiguity is reported with code 1, not the syntax code 201, because the line itself parsed.
TEST_F(CliFrameworkTest, AmbiguousCommandsAreAFrameworkError)
{
    framework->addFeature("Ambiguous", new AmbiguousFeature());
    Run r = run({"reset"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out,
              "Error: The command list had more than one after filtering. This means that there might be more than "
              "one CommandSpec with the same required syntax.");
}

// With no arguments the tool prints the same list as "help"; getCount gives 6, one per command in
// the registry.
TEST_F(CliFrameworkTest, HelpPaths)
{
    Run none = run({});
    Run help = run({"help"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, help.out);
    EXPECT_NE(none.out.find("Usage:  pelmora <verb>"), std::string::npos);
    EXPECT_EQ(dynamic_cast<HelpResult*>(none.result.get())->getCount(), 6);

    // "-help" on the help verb is not treated as a request for detailed help; it still lists every
    // command.
    Run helpHelp = run({"help", "-help"});
    EXPECT_EQ(helpHelp.out, help.out) << "the help verb lists everything even with -help";

    // The short option is matched case-blind ("-H"). Detailed help starts with the command's name
    // and never calls the feature's run.
    Run version = run({"version", "-H"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("Name: Version\n", 0), 0u) << version.out;
    EXPECT_EQ(log->runs, 0) << "help on a command does not run it";

    // With -help only required targets decide; the show command that needs -drive and
    // -smart drops out and the device list is detailed.
    Run show = run({"show", "-help"});
    // Only ListDrives remains, because the other show command needs -drive and -smart, so detailed
    // help is given for it.
    EXPECT_EQ(show.out.rfind("Name: ListDrives\n", 0), 0u) << show.out;

    // The filter leaves one command, StartScan, so its detailed help is printed.
    Run filtered = run({"help", "verb=start"});
    EXPECT_EQ(filtered.out.rfind("Name: StartScan\n", 0), 0u);
    // A property with no "=value" is a syntax error naming the property.
    Run missing = run({"help", "Name"});
    EXPECT_EQ(missing.out, "Syntax Error: A value is required for the property 'Name'.");

    // Ambiguity still wins over help: code 1 even with "-help".
    framework->addFeature("Ambiguous", new AmbiguousFeature());
    Run ambiguous = run({"reset", "-help"});
    EXPECT_EQ(ambiguous.code, 1);
}

// Captures the global logger through a StreamChannel. Plain general help writes nothing; a real
// command logs its input, its tokens and the chosen synopsis at level 2.
TEST_F(CliFrameworkTest, LogsTheRunButNotTheGeneralHelp)
{
    std::ostringstream out;
    StreamChannel channel(&out);
    // Error results leave the stream level at 0 for later messages; start from the default.
    logger.streamLevel = 2;
    logger.setChannel(&channel);
    run({});
    const std::string general = out.str();
    run({"version", "-a"});
    const std::string version = out.str();
    // Detaches the channel before out goes out of scope and resets the level, so later tests log
    // as usual.
    logger.setChannel(nullptr);
    logger.streamLevel = 2;
    EXPECT_EQ(general, "");
    EXPECT_NE(version.find("2: Executing: version -a \n"), std::string::npos) << version;
    EXPECT_NE(version.find("2: Tokenized input is: version[Verb] -all[Option] \n"), std::string::npos) << version;
    EXPECT_NE(version.find("2: Executing: version [-all|-a]"), std::string::npos) << version;
}

// The form asked for with "-output" also shapes error results: XML element, JSON object, or CSV
// rows.
TEST_F(CliFrameworkTest, OutputOptionAppliesToErrorsToo)
{
    Run xml = run({"show", "0", "-output", "nvmxml"});
    EXPECT_EQ(xml.code, 201);
    EXPECT_EQ(xml.out, "<Error Type=\"201\">Syntax Error: Invalid command. Error at or around '0'.</Error>\n");

    Run json = run({"version", "-o", "json", "-all", "x"});
    EXPECT_EQ(json.code, 201);
    EXPECT_EQ(json.out, "{\n\t\"Error_Type\":201,\n\t\"Error_Description\":\"Syntax Error: Option 'all' does not "
                        "accept a value.\"\n}\n");

    // "csv" is refused by the option check, yet still selects the form of that error.
    Run csv = run({"version", "-output", "csv"});
    EXPECT_EQ(
        csv.out,
        "Error_Type,201,\nError_Description,Syntax Error: Option 'output' expects 'text', 'nvmxml' or 'json'.,\n");

    // "ESX" passes the option check (code 0) and selects OUTPUT_ESX, although the synopsis offers
    // only text, nvmxml and json.
    Run esx = run({"version", "-output", "ESX"});
    EXPECT_EQ(esx.code, 0);
    EXPECT_EQ(esx.result->getOutputType(), OUTPUT_ESX);
}

// Every form a command line can select, for help, an object result, an object list and
// an error, read back by a real parser.
TEST_F(CliFrameworkTest, EveryPrintedDocumentParses)
{
    // Covers help lists, detailed help, an object, a device list, an unknown verb, a missing value
    // and a duplicate option, each in all three forms.
    const std::vector<std::vector<std::string>> lines = {
        {"help"},  {"help", "Name=help"},   {"version", "-all"},      {"show", "-drive", "0"},
        {"bogus"}, {"version", "-display"}, {"show", "-all", "-all"},
    };
    for (const auto& args : lines) {
        for (const char* form : {"json", "nvmxml", "esx"}) {
            // Options stand right after the verb.
            std::vector<std::string> full{args[0], "-output", form};
            // The remaining arguments follow "-output", so the form is read before any later
            // failure.
            full.insert(full.end(), args.begin() + 1, args.end());
            if (args[0] == "bogus")
                full = {"bogus", "-output", form};
            Run r = run(full);
            // A line that fails before its "-output" was read prints as text unless
            // "nvmxml" or "json" was asked for, and the ESX form of an error is plain text.
            const int32_t type = r.result->getOutputType();
            // JSON output must parse as JSON whether it is a result or an error.
            if (type == OUTPUT_JSON) {
                auto doc = testsupport::parseJson(r.out);
                EXPECT_TRUE(doc.ok) << full[0] << " " << form << "\n" << r.out << doc.error;
            } else if (type == OUTPUT_NVMXML || (type == OUTPUT_ESX && r.out.rfind("ERROR: ", 0) != 0)) {
                auto doc = testsupport::parseXml(r.out);
                EXPECT_TRUE(doc.ok) << full[0] << " " << form << "\n" << r.out << doc.error;
            } else {
                // Text output is allowed only for the unknown verb or a failing line.
                EXPECT_TRUE(args[0] == "bogus" || r.code != 0) << full[0] << " " << form;
            }
        }
    }
}

// Checks escaping of the licence's quotes, ampersand, angle brackets, backslash, newline and tab.
// The canonical JSON shows the quotes as single quotes; the XML check expects double quotes.
TEST_F(CliFrameworkTest, VersionWithLicenceAsJson)
{
    Run r = run({"version", "-all", "-output", "json"});
    EXPECT_EQ(r.code, 0);
    auto doc = testsupport::parseJson(r.out);
    ASSERT_TRUE(doc.ok) << r.out << doc.error;
    EXPECT_EQ(doc.canonical,
              "{\"Version Information\": {\"Name\": \"Tavlo(R) Pelmora Tool\", \"Version\": \"4.0.4\", "
              "\"Description\": \"Tavlo SSD Pelmora Tool is used to determine the health of attached drives.\", "
              "\"License\": \"Licence 'A' & <terms>\\nC:\\\\path\\ttab\"}}");

    Run xml = run({"version", "-all", "-output", "nvmxml"});
    auto xmlDoc = testsupport::parseXml(xml.out);
    ASSERT_TRUE(xmlDoc.ok) << xml.out << xmlDoc.error;
    EXPECT_NE(
        xmlDoc.canonical.find("/RootList/Version_Information/License[]='Licence \"A\" & <terms>\\nC:\\\\path\\ttab'"),
        std::string::npos)
        << xmlDoc.canonical;
}
