// Black-box runs of the built program: what it prints and the exit status,
// for help, version, syntax errors and the drive commands. The drive commands
// see the host's real drives; what they print about drives is judged only
// where the host shows none.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/property_tree/json_parser.hpp>

#include "tests/support/DocumentCheck.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = boost::filesystem;
using testsupport::ProgramRun;
using testsupport::runBuiltProgram;

// Shorthand for runBuiltProgram on the program under test, with an empty working-directory
// argument and no standard-input text unless given.
ProgramRun run(const std::vector<std::string>& args, const std::string& cwd = "", const std::string* input = nullptr)
{
    return runBuiltProgram(PELMORA_BIN, args, cwd, input);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// One table row; only standard output and the exit status are judged, and standard error is never
// looked at.
struct Case {
    const char* label;
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> present; // each must appear in standard output
    std::vector<std::string> absent;  // none may appear
};

// Runs one row and checks the status, each wanted and unwanted substring, and that the output ends
// with a line break. The ASSERT on emptiness comes first because back() on an empty string is
// undefined.
void check(const Case& c)
{
    const ProgramRun result = run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.label << "\n" << result.out;
    for (const auto& part : c.present)
        EXPECT_TRUE(contains(result.out, part)) << c.label << ": " << part << "\n" << result.out;
    for (const auto& part : c.absent)
        EXPECT_FALSE(contains(result.out, part)) << c.label << ": " << part;
    ASSERT_FALSE(result.out.empty()) << c.label;
    EXPECT_EQ(result.out.back(), '\n') << c.label;
}

// ------------------------------------------------------------------- help

TEST(ProgramHelp, NoArgumentsPrintTheSameListAsHelp)
{
    const ProgramRun none = run({});
    const ProgramRun help = run({"help"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(help.exitCode, 0);
    // Running with no arguments must give exactly the same bytes as "help", not just the same
    // headings.
    EXPECT_EQ(none.out, help.out);
    EXPECT_TRUE(contains(none.out, std::string("Usage:  ") + PELMORA_BIN + " <verb>"));
    // Help first, then the drive commands, then version.
    const char* order[] = {"Help:", "TavloSSD:", "Scan:", "SecureErase:", "SMART:", "Version:"};
    // Each heading is searched from where the one before it was found, so a missing heading or one
    // out of order fails; for example, "Version:" printed before "SMART:" is not found after
    // SMART's position.
    size_t at = 0;
    for (const char* name : order) {
        const size_t found = none.out.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
}

TEST(ProgramHelp, EveryForm)
{
    // Verbs and filters are matched without regard to case ("HELP", "verb=SHOW"), and "Name=erase"
    // matches a part of "SecureErase". With -help after a command only that command's help is
    // printed, so version text or drive results must be absent, and the json and nvmxml forms
    // replace the Usage text entirely.
    const Case cases[] = {
        {"verb in capitals", {"HELP"}, 0, {"TavloSSD:", "Version:"}, {}},
        {"verb filter", {"help", "verb=SHOW"}, 0, {"TavloSSD:", "SMART:"}, {"Version:", "Scan:", "SecureErase:"}},
        {"name filter, one match",
         {"help", "Name=erase"},
         0,
         {"Name: SecureErase", "WARNING! SECURE ERASE"},
         {"Version"}},
        {"filter without match", {"help", "verb=bogus"}, 0, {"No commands to display"}, {}},
        {"help on version", {"version", "-help"}, 0, {"Name: Version", "-output"}, {"Tavlo(R) Pelmora Tool"}},
        {"short help option", {"version", "-h"}, 0, {"Name: Version"}, {}},
        {"help on the drive list", {"show", "-h", "-tavlossd"}, 0, {"Name: TavloSSD"}, {"No results"}},
        {"help on SMART", {"show", "-help", "-smart"}, 0, {"Name: SMART"}, {}},
        {"help as json", {"help", "-o", "json"}, 0, {"{", "\"Help\""}, {"Usage:"}},
        {"help as nvmxml", {"help", "-output", "nvmxml"}, 0, {"<"}, {"Usage:"}},
    };
    for (const auto& c : cases)
        check(c);
}

// ---------------------------------------------------------------- version

TEST(ProgramVersion, EveryOptionAndForm)
{
    // "-a" is an alias of "-all" and "-d" of "-display", whose value is a comma list matched
    // without regard to case; the esx form is XML with each value in a string element.
    const Case cases[] = {
        {"plain",
         {"version"},
         0,
         {"- Version Information -", "Name: Tavlo(R) Pelmora Tool", "Version: 4.0.4",
          "Description: Tavlo SSD Pelmora Tool"},
         {"License"}},
        {"all", {"version", "-all"}, 0, {"Name: Tavlo(R) Pelmora Tool", "License:", "AS IS"}, {}},
        {"all alias", {"version", "-a"}, 0, {"License:"}, {}},
        {"license only",
         {"version", "-display", "LICENSE"},
         0,
         {"License:", "Tavlo(R) Pelmora Tool 4.0.4"},
         {"Name:", "Description:"}},
        {"display alias", {"version", "-d", "license"}, 0, {"License:"}, {"Description:"}},
        {"other display", {"version", "-d", "Name,license"}, 0, {"Description:"}, {"License:"}},
        {"json", {"version", "-o", "json"}, 0, {"\"Version Information\"", "\"Version\":\"4.0.4\""}, {}},
        {"nvmxml", {"version", "-o", "NVMXML"}, 0, {"<Version_Information>", "<Version>4.0.4</Version>"}, {}},
        {"esx", {"version", "-o", "esx"}, 0, {"<?xml version=\"1.0\"?><output", "<string>4.0.4</string>"}, {}},
        {"text", {"version", "-o", "text"}, 0, {"Version: 4.0.4"}, {}},
    };
    for (const auto& c : cases)
        check(c);
}

// ----------------------------------------------------------- syntax errors

TEST(ProgramSyntaxErrors, EveryKindExitsWith201)
{
    // Every kind of syntax error shares status 201 and goes to standard output in the chosen form.
    // "No input" passes one empty argument, which differs from no arguments at all: that prints
    // help.
    const Case cases[] = {
        {"unknown verb", {"bogus"}, 201, {"Syntax Error: Invalid command. Error at or around 'bogus'."}, {}},
        {"missing required target",
         {"start"},
         201,
         {"Syntax Error: Invalid command.", "Did you mean: ", "start [-help|-h]"},
         {}},
        {"no input", {""}, 201, {"Syntax Error: No Input."}, {}},
        {"missing value",
         {"version", "-display"},
         201,
         {"Syntax Error: A value is required for the option 'display'."},
         {}},
        {"missing target value",
         {"show", "-log"},
         201,
         {"Syntax Error: A value is required for the target '-log'."},
         {}},
        {"unexpected value",
         {"version", "-all", "yes"},
         201,
         {"Syntax Error: Option 'all' does not accept a value."},
         {}},
        {"bad value",
         {"delete", "-force", "yes", "-tavlossd", "0"},
         201,
         {"Syntax Error: 'yes' is not a valid setting for the option '-force'."},
         {}},
        {"duplicate token",
         {"version", "-all", "-all"},
         201,
         {"Syntax Error: Duplicate token found. The Option '-all' was found more than once."},
         {}},
        {"duplicate target",
         {"show", "-tavlossd", "0", "-tavlossd", "1"},
         201,
         {"The Target '-tavlossd' was found more than once."},
         {}},
        {"all with display",
         {"version", "-all", "-display", "x"},
         201,
         {"Syntax Error: Options 'all' and 'display' cannot be used together."},
         {}},
        {"bad output form",
         {"version", "-o", "xml"},
         201,
         {"Syntax Error: Option 'output' expects 'text', 'nvmxml' or 'json'."},
         {}},
        {"error as json",
         {"version", "-o", "json", "-all", "-all"},
         201,
         {"\"Error_Type\":201", "\"Error_Description\""},
         {}},
        // The error comes before "-output" is read; a JSON caller still gets JSON.
        {"error before json was read",
         {"show", "show", "-output", "json", "-tavlossd", "0"},
         201,
         {"\"Error_Type\":201", "\"Error_Description\":\"Syntax Error: Invalid command."},
         {}},
    };
    // check also requires each error message to end with a line break.
    for (const auto& c : cases)
        check(c);
}

// ------------------------------------------------------------ drive commands

// True when the host has nodes the program scans for drives: SCSI generic and NVMe nodes,
// or the user-space driver's. Any disk counts, not only the maker's: the list shows them all.
bool hostShowsDrives()
{
    // regex_match needs the whole name to match, so "sg0" and "nvme0" count but a namespace node
    // such as "nvme0n1" does not.
    static const std::regex kernelNode("(sg|nvme)[0-9]+");
    // The error_code overloads make a missing or unreadable /dev end the loop quietly instead of
    // throwing.
    boost::system::error_code error;
    for (fs::directory_iterator it("/dev", error), end; !error && it != end; it.increment(error)) {
        if (std::regex_match(it->path().filename().string(), kernelNode))
            return true;
    }
    // Cleared so that a failure in the /dev walk cannot make the second check look failed.
    error.clear();
    fs::directory_iterator userSpace("/var/tmp/vomu/dev", error);
    // True only when the folder opens and holds at least one entry; a missing folder sets the
    // error and gives false.
    return !error && userSpace != fs::directory_iterator();
}

TEST(ProgramDrives, ListShowsItsFrameAndIsEmptyOnAHostWithoutDrives)
{
    // For json the frame and the empty marker are both "{", so on an empty host the check comes
    // down to an object being printed with status 0.
    struct ListCase {
        const char* label;
        std::vector<std::string> args;
        std::string frame; // the form's heading, drives or not
        std::string empty; // what stands in place of the drives when there are none
    };
    const ListCase cases[] = {
        {"text", {"show", "-tavlossd"}, "- Tavlo SSDs -", "No results"},
        {"json", {"show", "-o", "json", "-tavlossd"}, "{", "{"},
        {"nvmxml", {"show", "-o", "nvmxml", "-tavlossd"}, "<Tavlo_SSDs>", "<Tavlo_SSDs>"},
        {"esx",
         {"show", "-o", "esx", "-tavlossd"},
         "<structure typeName=\"Tavlo SSDs\">",
         "<structure typeName=\"Tavlo SSDs\">"},
    };
    // Read once so every form is judged against the same view of the host.
    const bool drives = hostShowsDrives();
    for (const auto& c : cases) {
        // With drives present their listing depends on the host, so only the heading and the final
        // line break are checked.
        if (drives) {
            const ProgramRun result = run(c.args);
            EXPECT_TRUE(contains(result.out, c.frame)) << c.label << "\n" << result.out;
            ASSERT_FALSE(result.out.empty()) << c.label;
            EXPECT_EQ(result.out.back(), '\n') << c.label;
        } else {
            // Without drives the full check applies: status 0, heading, empty marker and no
            // "Error".
            check({c.label, c.args, 0, {c.frame, c.empty}, {"Error"}});
        }
    }
}

// Run by a user without root's rights, as an operator might forget to, every drive command
// stops before it looks for a drive, with one line that says what it needs and its own exit
// code, in the output form asked for; help and version work for everyone. Nothing is
// written (no "output" folder) and the erase asks nothing.
TEST(ProgramRights, WithoutRootDriveCommandsStopAndSayWhatTheyNeed)
{
    // Running the program as another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    // The user id every unprivileged run below is started as.
    const int nobody = 65534;
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("pelmora-rights-%%%%-%%%%");
    fs::create_directories(dir);
    // Open to all, so the other user could create files here; the check for an "output" folder
    // later then shows the program chose not to.
    fs::permissions(dir, fs::all_all);
    // A copy the other user can reach whatever the folders of the build allow.
    const fs::path program = dir / "pelmora";
    fs::copy_file(PELMORA_BIN, program);
    // Owner keeps all rights; group and others may read and run, which is all the other user
    // needs.
    fs::permissions(program, fs::owner_all | fs::group_read | fs::group_exe | fs::others_read | fs::others_exe);
    const std::string needs = "This command needs root rights to reach the drives: run it as root, or give the "
                              "program the capabilities CAP_SYS_ADMIN and CAP_SYS_RAWIO.";
    // Handed to every run, so a prompted erase would go ahead if it got far enough to ask; the
    // empty standard error shows it never asks.
    const std::string yes = "y\n";

    const std::vector<std::vector<std::string>> commands = {
        {"show", "-tavlossd"},        {"show", "-smart", "-tavlossd", "0"},   {"start", "-scan", "-tavlossd", "0"},
        {"delete", "-tavlossd", "0"}, {"delete", "-force", "-tavlossd", "0"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const ProgramRun result = runBuiltProgram(program.string(), args, dir.string(), &yes, "", nobody);
        // 77 is this refusal's own status, distinct from the 2 of a failed drive request and the
        // 201 of a syntax error.
        EXPECT_EQ(result.exitCode, 77) << result.out << result.err;
        EXPECT_EQ(result.out, "Error: " + needs + "\n");
        EXPECT_EQ(result.err, "") << "no prompt, no note";
    }
    // No run may have left an "output" folder in the working directory.
    EXPECT_FALSE(fs::exists(dir / "output"));

    const ProgramRun json =
        runBuiltProgram(program.string(), {"show", "-output", "json", "-tavlossd"}, dir.string(), nullptr, "", nobody);
    EXPECT_EQ(json.exitCode, 77);
    // The refusal in JSON form must still parse as one document carrying the status and the same
    // message.
    const testsupport::ParsedDocument parsed = testsupport::parseJson(json.out);
    EXPECT_TRUE(parsed.ok) << parsed.error << "\n" << json.out;
    EXPECT_TRUE(contains(json.out, "\"Error_Type\":77")) << json.out;
    EXPECT_TRUE(contains(json.out, needs)) << json.out;

    // Help, version and a command's help need no rights and must not carry the refusal.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"help"}, {"version"}, {"show", "-help"}}) {
        const ProgramRun result = runBuiltProgram(program.string(), args, dir.string(), nullptr, "", nobody);
        EXPECT_EQ(result.exitCode, 0) << args[0] << "\n" << result.out;
        EXPECT_FALSE(contains(result.out, needs)) << args[0];
    }
    // Skipped if an earlier filesystem call throws, in which case the folder stays behind.
    fs::remove_all(dir);
}

TEST(ProgramDrives, NamedDriveThatIsNotThereFails)
{
    // An index and a serial number no host has.
    const Case cases[] = {
        {"list", {"show", "-tavlossd", "4000000"}, 2, {"Error: Invalid drive identifier"}, {}},
        {"SMART", {"show", "-smart", "-tavlossd", "NOSUCHSERIAL"}, 2, {"Error: Invalid drive identifier"}, {}},
    };
    for (const auto& c : cases)
        check(c);
    // Index 0 is only sure to be absent when the host shows no drives.
    if (!hostShowsDrives()) {
        check({"first of none", {"show", "-tavlossd", "0"}, 2, {"Error: Invalid drive identifier"}, {}});
    }
}

// The property checks run before the drive is looked at: the second case names no drive and still
// gets 7, not "No device selected".
TEST(ProgramDrives, UnknownScanValueGoesToTheJobAfterThePropertyChecks)
{
    // Not refused by the tool: the request goes out and fails there (an index
    // no host has, so the case holds on a machine with drives too).
    check({"scan",
           {"start", "-scan", "Everything", "-tavlossd", "4000000"},
           2,
           {"Error: Invalid drive identifier"},
           {"Must specify"}});
    // Only "true" and "false" are accepted for a boolean property, so "yes" and "maybe" are
    // refused with status 7.
    check({"scan and full scan",
           {"start", "-scan", "Everything", "FullScan=yes"},
           7,
           {"Error: Must specify true|false for the given property: FullScan"},
           {}});
    check({"include os",
           {"start", "-scan", "IncludeOS=maybe"},
           7,
           {"Error: Must specify true|false for the given property: IncludeOS"},
           {}});
}

TEST(ProgramDrives, ScansThatCannotRunAreNeverSuccess)
{
    // Each row is a scan that cannot run; all exit with 2, and the one with no drive must not
    // print SUCCESS.
    const Case cases[] = {
        {"data integrity",
         {"start", "-scan", "DataIntegrity"},
         2,
         {"Error: This feature is not supported on this operating system."},
         {}},
        {"drive letter",
         {"start", "-scan", "Health", "Path=D"},
         2,
         {"Error: This feature is not supported on this operating system."},
         {}},
        {"no drive", {"start", "-scan"}, 2, {"Error: No device selected."}, {"SUCCESS"}},
        {"named drive not there",
         // An index no host has, so the case holds on a machine with drives too.
         {"start", "-scan", "ReadScan", "-tavlossd", "4000000"},
         2,
         {"Error: Invalid drive identifier"},
         {}},
    };
    for (const auto& c : cases)
        check(c);
}

TEST(ProgramDrives, DeclinedEraseSendsNothing)
{
    for (const std::string answer : {"n\n", "\n"}) {
        // Drive 0 may exist on this host, so only refusals are tried; nothing is erased whatever
        // the host holds.
        const ProgramRun result = run({"delete", "-tavlossd", "0"}, "", &answer);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, "Cancelled\n");
        EXPECT_TRUE(contains(result.err, "Proceed with the erase? (Y|N): "));
    }
    // Standard input closed.
    const ProgramRun closed = run({"delete", "-tavlossd", "0"});
    // With no input text the prompt reads end of file and counts it as no; the status is not
    // checked here.
    EXPECT_EQ(closed.out, "Cancelled\n");
}

// ------------------------------------------------------------------ "-log"

class ProgramLog : public ::testing::Test {
protected:
    // Each test gets a fresh folder, used as the program's working directory, so relative log
    // names land inside it.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / fs::unique_path("pelmora-cli-%%%%-%%%%");
        fs::create_directories(dir);
    }
    // Runs even when a test fails, so the folder never outlives the test.
    void TearDown() override { fs::remove_all(dir); }

    std::string readLog(const std::string& name) const
    {
        // A file that does not exist gives an empty string, so the find checks that follow fail
        // instead of crashing.
        std::ifstream in((dir / name).string());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
};

TEST_F(ProgramLog, LogFileEndsWithVersionAndArguments)
{
    // The drive does not exist; the log is written all the same.
    const ProgramRun result = run({"show", "-tavlossd", "SER 1", "-log", "run.log"}, dir.string());
    EXPECT_EQ(result.exitCode, 2);
    const std::string log = readLog("run.log");
    const size_t version = log.find("main: Tool Verison: 4.0.4");
    // The arguments are joined by single spaces with one more after the last; "SER 1" shows with
    // no quotes.
    const size_t arguments = log.find("main: CLI Arguments: show -tavlossd SER 1 -log run.log \n");
    ASSERT_NE(version, std::string::npos) << log;
    ASSERT_NE(arguments, std::string::npos) << log;
    // The version line must come before the arguments line.
    EXPECT_LT(version, arguments);
    // The arguments line is the last thing in the file: its start plus its length equals the
    // file's size.
    EXPECT_EQ(arguments + std::string("main: CLI Arguments: show -tavlossd SER 1 -log run.log \n").size(), log.size());
}

// A folder reached through a link, as /var/run is on Debian, used to be refused with 3.
TEST_F(ProgramLog, LogThroughALinkedFolderIsWritten)
{
    fs::create_directories(dir / "run");
    // The link points at a folder, so the log name goes through a link only in its folder part,
    // not at the file's own name.
    fs::create_directory_symlink(dir / "run", dir / "var-run");
    const ProgramRun result =
        run({"show", "-tavlossd", "SER 1", "-log", (dir / "var-run" / "p.log").string()}, dir.string());
    EXPECT_EQ(result.exitCode, 2) << result.out;
    // The file lands in the real folder the link points to.
    EXPECT_NE(readLog("run/p.log").find("main: CLI Arguments: show -tavlossd SER 1 -log "), std::string::npos);
}

TEST_F(ProgramLog, UnusableLogFileExitsWith3)
{
    // A link whose target does not exist; the check after the loop shows nothing was created
    // through it.
    fs::create_symlink(dir / "elsewhere.txt", dir / "link.log");
    // The program's own name is a pseudo file that a write (of nothing, even) would change.
    const char* values[] = {"missing/x.log", "link.log", "/dev/null", ".hidden", "/proc/self/comm"};
    for (const char* value : values) {
        const ProgramRun result = run({"show", "-tavlossd", "-log", value}, dir.string());
        // Status 3 comes before any drive work, so the drive argument left without a value does
        // not matter.
        EXPECT_EQ(result.exitCode, 3) << value;
        // Standard output gives the same line whatever the cause; the next test checks that
        // standard error gives the cause.
        EXPECT_EQ(result.out, std::string("Error: Invalid debug LogFile given: ") + value + "\n");
    }
    EXPECT_FALSE(fs::exists(dir / "elsewhere.txt"));
}

// A refused "-log" said only "Invalid debug LogFile given", whatever the cause. Standard
// output is as it was (one JSON document with "-output json"); standard error says why.
TEST_F(ProgramLog, ARefusedLogSaysWhyOnStandardErrorAndTheJsonStaysOneDocument)
{
    fs::create_symlink(dir / "elsewhere.txt", dir / "link.log");
    const struct {
        const char* value;
        std::string reason;
    } cases[] = {
        {".hidden", "the file name may hold only letters, digits, \".\", \"_\" and \"-\", and may not begin with "
                    "\".\" or \"-\" or end with \".\""},
        {"missing/x.log", "No such file or directory"},
        {"link.log", "a link, which is never followed at a file's name"},
        {"/dev/null", "a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const ProgramRun result = run({"show", "-output", "json", "-tavlossd", "-log", c.value}, dir.string());
        EXPECT_EQ(result.exitCode, 3);
        // The reason goes to standard error only, in one line after the value as given.
        EXPECT_EQ(result.err, std::string("Error: cannot write ") + c.value + ": " + c.reason + "\n");
        std::istringstream document(result.out);
        boost::property_tree::ptree tree;
        ASSERT_NO_THROW(boost::property_tree::read_json(document, tree)) << result.out;
        // Default values make a missing key fail the comparison instead of throwing.
        EXPECT_EQ(tree.get<int>("Error_Type", 0), 3) << result.out;
        EXPECT_EQ(tree.get<std::string>("Error_Description", ""),
                  std::string("Error: Invalid debug LogFile given: ") + c.value);
    }
    // Refusing the link must not have created its target.
    EXPECT_FALSE(fs::exists(dir / "elsewhere.txt"));
}

} // namespace
