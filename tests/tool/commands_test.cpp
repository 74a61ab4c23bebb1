// The drive commands: the job request each one builds (seen by a recording job
// registered in place of the real one), the names and codes of their results,
// and the secure-erase prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>

#include "core/System.h"
#include "device_finders/linux/PlatformDeviceFinder.h"
#include "interfaces/cli/cliframework/ObjectResult.h"
#include "tests/tool/ToolFakes.h"
#include "tool/PelmoraFeature.h"

namespace {

using cli::framework::ObjectResult;
using cli::framework::ParsedCommand;
using cli::framework::ResultBase;
using tooltest::JobScript;
using tooltest::XmlObject;

// Name and value pairs kept in the order the request holds them, so every expected Pairs below
// must list parameters in the order the feature appends them.
typedef std::vector<std::pair<std::string, std::string>> Pairs;

// The request's parameters (its own properties, the scan flag left out).
Pairs parameters(const XmlObject& request)
{
    // Filled in request order, so a parameter sent twice would show up twice rather than be
    // merged.
    Pairs found;
    for (const auto& property : request.properties) {
        // The drive list always leads with Scan=true (checked on its own in the drive-list test);
        // leaving it out lets every other comparison list only the command's own parameters.
        if (property->getAttribute("name") != "Scan")
            found.emplace_back(property->getAttribute("name"), property->getAttribute("value"));
    }
    // Empty when the request carries nothing but Scan, as the plain drive list and the plain SMART
    // request do.
    return found;
}

// The keys of the requested properties; `present` tells whether the request
// has a "Properties" object at all.
std::vector<std::string> requestedKeys(const XmlObject& request, bool* present = nullptr)
{
    // Names in the order they were added; an empty name is kept, so "-display ID,,Status" gives
    // {"ID", "", "Status"}.
    std::vector<std::string> keys;
    // Set to false first so the flag tells only about this request; a null pointer means the
    // caller doesn't need it.
    if (present)
        *present = false;
    // Every child object named "Properties" counts; the keys of several such objects would be
    // joined into one list.
    for (const auto& object : request.objects) {
        if (object->getAttribute("name") != "Properties")
            continue;
        if (present)
            *present = true;
        for (const auto& property : object->properties)
            keys.push_back(property->getAttribute("name"));
    }
    return keys;
}

// "<key>=<value>" of the one device selector, or "" without a "Devices" list.
std::string selector(const XmlObject& request)
{
    // Only the first "Devices" list is read, and only its first device and that device's first
    // property, e.g. "Index=0" or "SerialNumber=SER0001".
    for (const auto& list : request.lists) {
        if (list->getAttribute("name") != "Devices")
            continue;
        // at() throws std::out_of_range on an empty list, which GoogleTest reports as a failure of
        // the test rather than a crash.
        const auto& device = *list->children.at(0);
        return device.properties.at(0)->getAttribute("name") + "=" + device.properties.at(0)->getAttribute("value");
    }
    return "";
}

// Options and targets are keyed by their flag, such as "-tavlossd"; an empty value stands for a
// flag given with no value.
ParsedCommand command(const std::string& verb, std::map<std::string, std::string> options,
                      std::map<std::string, std::string> targets, std::map<std::string, std::string> properties = {})
{
    ParsedCommand parsed;
    parsed.verb = verb;
    parsed.options = std::move(options);
    parsed.targets = std::move(targets);
    parsed.properties = std::move(properties);
    return parsed;
}

// GoogleTest builds a fresh fixture for each test, so the feature, its fake drive and the shared
// script start clean every time.
class DriveCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes /dev/fake0 with serial SER0001 the only drive, so the selectors "0" and "SER0001"
        // resolve and "NOSUCHSERIAL" does not.
        tooltest::useFakeDrives(feature);
        // All four jobs share the one script, so whichever job a command reaches, its request
        // lands in script->requests and the prepared output and status answer it.
        for (const char* job : {"TavloSSD", "SMART", "HealthScan", "Format"})
            feature.getInterface().registerJob(tooltest::RecordingJob(job, script));
    }

    // run() hands back a raw result pointer; the unique_ptr takes it over so each result is freed
    // at the end of the test.
    std::unique_ptr<ResultBase> run(int id, const ParsedCommand& parsed)
    {
        return std::unique_ptr<ResultBase>(feature.run(id, parsed));
    }

    // The one request the last command sent.
    const XmlObject& sent() const
    {
        // EXPECT rather than ASSERT, because a reference must still be returned; a command that
        // sent two jobs fails here, and tests that run several commands clear requests before each
        // one.
        EXPECT_EQ(script->requests.size(), 1u);
        // RecordingJob stores nullptr for a job that had no request.
        return *script->requests.back();
    }

    plm::PelmoraFeature feature;
    // Shared with every registered job and their clones, so what a cloned job records is visible
    // here.
    std::shared_ptr<JobScript> script = std::make_shared<JobScript>();
};

// ---------------------------------------------------------------- dispatch

TEST_F(DriveCommands, UnknownCommandIdIsNotImplemented)
{
    // The four command ids run from 0 to 3, so 4 is the first id that has no command.
    auto result = run(4, command("show", {}, {}));
    // Code 3 is also what an unwritable -log gets, further below.
    EXPECT_EQ(result->getErrorCode(), 3);
    EXPECT_EQ(result->outputText(),
              "Error: CommandSpecId 4 of Feature PelmoraFeature is not supported in the current context.");
    // The refusal comes before any job is reached.
    EXPECT_TRUE(script->requests.empty());
}

TEST_F(DriveCommands, GetPathsAppendsTheFourCommandsInIdOrder)
{
    std::vector<cli::framework::CommandSpec> paths;
    feature.getPaths(paths);
    // Called twice to show that paths are appended to and never cleared: 2 calls × 4 commands = 8
    // entries.
    feature.getPaths(paths);
    ASSERT_EQ(paths.size(), 8u);
    const char* names[] = {"TavloSSD", "Scan", "SecureErase", "SMART"};
    const char* verbs[] = {"show", "start", "delete", "show"};
    for (int i = 0; i < 4; ++i) {
        // Each position equals its command id as run() takes it: 0 drive list, 1 scan, 2 secure
        // erase, 3 SMART.
        EXPECT_EQ(paths[i].id, i);
        EXPECT_EQ(paths[i].name, names[i]);
        EXPECT_EQ(paths[i].verb, verbs[i]);
        EXPECT_EQ(paths[i + 4].name, names[i]);
    }
    // The drive is optional for the list and the scan, required for erase and SMART.
    EXPECT_FALSE(paths[0].targets.at(0).required);
    // For the erase the first target is required; for SMART the second is, which the next line
    // checks.
    EXPECT_TRUE(paths[2].targets.at(0).required);
    EXPECT_TRUE(paths[3].targets.at(1).required);
    // Exactly these three scan properties, in this order.
    ASSERT_EQ(paths[1].properties.size(), 3u);
    EXPECT_EQ(paths[1].properties[0].name, "IncludeOS");
    EXPECT_EQ(paths[1].properties[1].name, "FullScan");
    EXPECT_EQ(paths[1].properties[2].name, "Path");
}

// ------------------------------------------------------------ drive list

TEST_F(DriveCommands, DriveListAsksForTheNineDefaultPropertiesOfEveryDrive)
{
    // "-tavlossd" with no value asks about every drive, so no selector is sent (checked below).
    auto result = run(0, command("show", {}, {{"-tavlossd", ""}}));
    ASSERT_EQ(result->getErrorCode(), 0) << result->outputText();
    // The root name is the heading the result is shown under.
    EXPECT_EQ(static_cast<ObjectResult*>(result.get())->getRoot(), "Tavlo SSDs");

    const XmlObject& request = sent();
    EXPECT_EQ(request.getAttribute("name"), "TavloSSD");
    EXPECT_EQ(request.getAttribute("type"), "GetProperties");
    ASSERT_FALSE(request.properties.empty());
    EXPECT_EQ(request.properties.front()->getAttribute("name"), "Scan");
    EXPECT_EQ(request.properties.front()->getAttribute("value"), "true");
    // Exactly nine keys, in this order; a key added, dropped or moved fails here.
    EXPECT_EQ(requestedKeys(request),
              (std::vector<std::string>{"ModelNumber", "SerialNumber", "Firmware", "ProductFamily", "Index",
                                        "DevicePath", "DeviceStatus", "OpalState", "eDriveSupported"}));
    EXPECT_EQ(selector(request), "");
    EXPECT_TRUE(parameters(request).empty());
}

TEST_F(DriveCommands, DeviceSelectionByIndexOrSerialNumber)
{
    // A number selects by index and anything else by serial number; both cases pick the one fake
    // drive, at index 0 with serial SER0001.
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {{"0", "Index=0"}, {"SER0001", "SerialNumber=SER0001"}};
    for (const auto& c : cases) {
        // Cleared each time round because sent() expects exactly one request.
        script->requests.clear();
        auto result = run(0, command("show", {}, {{"-tavlossd", c.value}}));
        EXPECT_EQ(result->getErrorCode(), 0) << c.value << ": " << result->outputText();
        EXPECT_EQ(selector(sent()), c.expected);
    }
}

TEST_F(DriveCommands, UnknownDriveIsAJobFailure)
{
    // No fake drive has this serial, so the lookup fails before a job is reached, with code 2, the
    // same code a failing job gives.
    auto result = run(0, command("show", {}, {{"-tavlossd", "NOSUCHSERIAL"}}));
    EXPECT_EQ(result->getErrorCode(), 2);
    EXPECT_EQ(result->outputText(), "Error: Invalid drive identifier");
    EXPECT_TRUE(script->requests.empty());
}

// ------------------------------------------------------------------ SMART

TEST_F(DriveCommands, SmartRequestsFollowDisplayAllAndId)
{
    // -display splits on commas and is the only option that adds a Properties object; -all sends
    // the same request as no option; a value after -smart becomes the ID parameter.
    const struct {
        const char* label;
        std::map<std::string, std::string> options;
        std::string id;
        bool hasProperties;
        std::vector<std::string> keys;
        Pairs parameters;
    } cases[] = {
        {"plain", {}, "", false, {}, {}},
        {"display", {{"-display", "ID,Worst"}}, "", true, {"ID", "Worst"}, {}},
        {"display keeps empty names", {{"-display", "ID,,Status"}}, "", true, {"ID", "", "Status"}, {}},
        {"all", {{"-all", ""}}, "", false, {}, {}},
        {"id", {}, "5", false, {}, {{"ID", "5"}}},
    };
    for (const auto& c : cases) {
        script->requests.clear();
        // Always on drive 0, so every case expects the selector Index=0.
        auto result = run(3, command("show", c.options, {{"-smart", c.id}, {"-tavlossd", "0"}}));
        EXPECT_EQ(result->getErrorCode(), 0) << c.label;
        EXPECT_EQ(static_cast<ObjectResult*>(result.get())->getRoot(), "Tavlo SSDs") << c.label;
        const XmlObject& request = sent();
        EXPECT_EQ(request.getAttribute("name"), "SMART") << c.label;
        EXPECT_EQ(request.getAttribute("type"), "GetProperties") << c.label;
        bool present = false;
        EXPECT_EQ(requestedKeys(request, &present), c.keys) << c.label;
        EXPECT_EQ(present, c.hasProperties) << c.label;
        EXPECT_EQ(parameters(request), c.parameters) << c.label;
        EXPECT_EQ(selector(request), "Index=0") << c.label;
    }
}

// ------------------------------------------------------------------- scan

// A reply holding one scanned drive, as the health-scan job gives it.
std::unique_ptr<XmlObject> oneDriveOutput()
{
    // A reply with no drive at all makes the scan fail with "No device selected.", as shown
    // further down.
    auto output = std::make_unique<XmlObject>();
    auto drive = std::make_unique<XmlObject>();
    (*drive)["name"] = "Tavlo SSD";
    (*drive)["key"] = "SER0001";
    output->objects.push_back(std::move(drive));
    return output;
}

TEST_F(DriveCommands, ScanValueSelectsTheScanParameters)
{
    // Scan names are matched regardless of case; an empty name asks for a health scan and stored
    // logs; IncludeOS=false comes last in every case.
    const struct {
        std::string scan;
        Pairs expected;
    } cases[] = {
        {"Health", {{"HealthScan", "true"}, {"IncludeOS", "false"}}},
        {"health", {{"HealthScan", "true"}, {"IncludeOS", "false"}}},
        {"READSCAN", {{"ReadScan", "true"}, {"IncludeOS", "false"}}},
        {"Logs", {{"StoreLogs", "true"}, {"IncludeSystemParser", "true"}, {"IncludeOS", "false"}}},
        {"", {{"HealthScan", "true"}, {"StoreLogs", "true"}, {"IncludeOS", "false"}}},
    };
    // Set once before the loop; the job clones it on every answer, so each case gets the same
    // reply.
    script->output = oneDriveOutput();
    for (const auto& c : cases) {
        script->requests.clear();
        auto result = run(1, command("start", {}, {{"-scan", c.scan}}));
        EXPECT_EQ(result->getErrorCode(), 0) << c.scan;
        EXPECT_EQ(static_cast<ObjectResult*>(result.get())->getRoot(), "Scan Results") << c.scan;
        EXPECT_EQ(sent().getAttribute("name"), "HealthScan");
        EXPECT_EQ(sent().getAttribute("type"), "Method");
        EXPECT_EQ(parameters(sent()), c.expected) << c.scan;
    }
}

TEST_F(DriveCommands, ScanPropertiesAreSentAsTyped)
{
    script->output = oneDriveOutput();
    // Typed values pass through unchanged ("TRUE", "FALSE"), and the given IncludeOS takes the
    // place of the default false instead of being added next to it.
    auto result = run(1, command("start", {}, {{"-scan", "Health"}, {"-tavlossd", "SER0001"}},
                                 {{"FullScan", "TRUE"}, {"IncludeOS", "FALSE"}}));
    EXPECT_EQ(result->getErrorCode(), 0);
    EXPECT_EQ(parameters(sent()), (Pairs{{"HealthScan", "true"}, {"FullScan", "TRUE"}, {"IncludeOS", "FALSE"}}));
    EXPECT_EQ(selector(sent()), "SerialNumber=SER0001");
}

TEST_F(DriveCommands, ScansWithoutMeaningHereOrWithoutDrivesAreFailures)
{
    // The data-integrity scan and a drive letter have no meaning on this
    // system: refused before anything is sent.
    for (const auto& properties : std::vector<std::map<std::string, std::string>>{{}, {{"Path", "D"}}}) {
        // Two cases: no properties with the DataIntegrity scan, then a Health scan with a Path
        // property.
        script->requests.clear();
        auto result =
            run(1, command("start", {}, {{"-scan", properties.empty() ? "DataIntegrity" : "Health"}}, properties));
        EXPECT_EQ(result->getErrorCode(), 2);
        EXPECT_EQ(result->outputText(), "Error: This feature is not supported on this operating system.");
        EXPECT_TRUE(script->requests.empty());
    }
    // A reply without any drive checked nothing.
    script->output.reset();
    auto result = run(1, command("start", {}, {{"-scan", "Health"}}));
    EXPECT_EQ(result->getErrorCode(), 2);
    EXPECT_EQ(result->outputText(), "Error: No device selected.");
}

TEST_F(DriveCommands, AFailingScanShowsEveryDriveAndFails)
{
    // Two drives, SER_SUCCESS and SER_FAILURE, each carrying a HealthScan object whose one
    // property is named after its verdict.
    auto output = std::make_unique<XmlObject>();
    for (const char* verdict : {"SUCCESS", "FAILURE"}) {
        auto drive = std::make_unique<XmlObject>();
        (*drive)["name"] = "Tavlo SSD";
        (*drive)["key"] = std::string("SER_") + verdict;
        auto scan = std::make_unique<XmlObject>();
        (*scan)["name"] = "HealthScan";
        scan->appendProperty(verdict, "",
                             verdict[0] == 'S' ? "Completed successfully." : "Die offline. Data loss possible.");
        drive->objects.push_back(std::move(scan));
        output->objects.push_back(std::move(drive));
    }
    script->output = std::move(output);
    // A failing status alongside a full output: every drive is still printed, and the command
    // exits with code 2.
    script->status = sxv::core::Status(10, 180, "Die offline. Data loss possible.");
    auto result = run(1, command("start", {}, {{"-scan", "Health"}}));
    EXPECT_EQ(result->getErrorCode(), 2);
    const std::string text = result->outputText();
    EXPECT_NE(text.find("Tavlo SSD SER_SUCCESS"), std::string::npos) << text;
    EXPECT_NE(text.find("FAILURE : Die offline. Data loss possible."), std::string::npos) << text;
    // The job status's message is printed on a line of its own.
    EXPECT_NE(text.find("Status : Die offline. Data loss possible."), std::string::npos) << text;
}

TEST_F(DriveCommands, BadScanValuesAreRefusedBeforeAnythingIsSent)
{
    // Each case trips one check; where several properties are wrong, the one in the message
    // (FullScan before IncludeOS before Path) is reported. All of them give code 7.
    const struct {
        std::string scan;
        std::map<std::string, std::string> properties;
        std::string message;
    } cases[] = {
        // An unknown scan value is judged by the job, after these checks.
        {"Bogus", {{"FullScan", "yes"}}, "Must specify true|false for the given property: FullScan"},
        {"Health",
         {{"FullScan", "yes"}, {"IncludeOS", "maybe"}},
         "Must specify true|false for the given property: FullScan"},
        {"Health", {{"IncludeOS", "maybe"}, {"Path", ""}}, "Must specify true|false for the given property: IncludeOS"},
        {"Health", {{"Path", ""}}, "Must specify a value for the given property: Path"},
    };
    for (const auto& c : cases) {
        auto result = run(1, command("start", {}, {{"-scan", c.scan}}, c.properties));
        EXPECT_EQ(result->getErrorCode(), 7) << c.message;
        EXPECT_EQ(result->outputText(), "Error: " + c.message);
    }
    // Checked once after the loop; no case may send anything.
    EXPECT_TRUE(script->requests.empty());
}

// A "-log" that cannot be written used to be found only after the command had run
// (an erase done, then exit 74); it is refused before any request is sent.
TEST_F(DriveCommands, AnUnwritableLogIsRefusedBeforeAnythingIsSent)
{
    namespace fs = boost::filesystem;
    // boost replaces each % with a random hex digit, so parallel runs don't share the directory.
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("pelmora-cmdlog-%%%%-%%%%");
    fs::create_directories(dir);
    // hard.log is a second name for theirs.txt; writing the log through it would overwrite "keep",
    // which the end of the test reads back.
    std::ofstream((dir / "theirs.txt").string()) << "keep\n";
    fs::create_hard_link(dir / "theirs.txt", dir / "hard.log");
    // A named pipe as the log; a writer that opens it waits for a reader, so it must be refused
    // before any open.
    ASSERT_EQ(::mkfifo((dir / "pipe.log").c_str(), 0600), 0);
    const struct {
        int id;
        ParsedCommand parsed;
    } cases[] = {
        {0, command("show", {}, {})},
        {1, command("start", {}, {{"-scan", "Logs"}})},
        {2, command("delete", {{"-force", ""}}, {{"-tavlossd", "0"}})},
    };
    for (const char* name : {"hard.log", "pipe.log"}) {
        // Taken by copy so the "-log" target set below stays in this copy and the next log name
        // starts from the bare command.
        for (auto c : cases) {
            const std::string log = (dir / name).string();
            SCOPED_TRACE(c.parsed.verb + " -log " + log);
            c.parsed.targets["-log"] = log;
            auto result = run(c.id, c.parsed);
            // Same code 3 for both kinds of file and all three commands.
            EXPECT_EQ(result->getErrorCode(), 3);
            EXPECT_EQ(result->outputText(), "Error: Invalid debug LogFile given: " + log);
        }
    }
    EXPECT_TRUE(script->requests.empty());
    std::ifstream in((dir / "theirs.txt").string());
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep");
    // Removes the directory with the pipe, both links and the file.
    fs::remove_all(dir);
}

// A scan value that names no scan sends the request without any scan
// parameter; the job's refusal is the answer, a failure like any job error.
TEST_F(DriveCommands, UnknownScanValueLeavesTheJudgementToTheJob)
{
    // A job-interface status with code 6: its message becomes the output and the exit code is 2.
    script->status = sxv::core::Status(sxv::core::Status::CATEGORY_JOB_INTERFACE, 6, "Invalid input");
    auto result = run(1, command("start", {}, {{"-scan", "Bogus"}}));
    EXPECT_EQ(result->getErrorCode(), 2);
    EXPECT_EQ(result->outputText(), "Error: Invalid input");
    EXPECT_EQ(sent().getAttribute("name"), "HealthScan");
    // Only the default IncludeOS=false remains, with no HealthScan, ReadScan or StoreLogs flag.
    EXPECT_EQ(parameters(sent()), (Pairs{{"IncludeOS", "false"}}));
}

// ------------------------------------------------------------ secure erase

class SecureErase : public DriveCommands {
protected:
    // Runs the erase with `answer` on standard input; returns what it printed
    // on standard output.
    std::string erase(std::map<std::string, std::string> options, const std::string& answer,
                      std::unique_ptr<ResultBase>& result)
    {
        // Standard input is swapped for the answer and standard error for a buffer that catches
        // the prompt; both are put back before returning, so later tests read and write the real
        // streams.
        std::istringstream input(answer);
        std::streambuf* savedIn = std::cin.rdbuf(input.rdbuf());
        std::ostringstream prompt;
        std::streambuf* savedErr = std::cerr.rdbuf(prompt.rdbuf());
        // The progress line goes to standard output, captured at file-descriptor level by
        // GoogleTest, apart from the prompt on standard error.
        testing::internal::CaptureStdout();
        // Always erases drive 0, so every erase test expects Index=0.
        result = run(2, command("delete", std::move(options), {{"-tavlossd", "0"}}));
        std::string out = testing::internal::GetCapturedStdout();
        std::cin.rdbuf(savedIn);
        std::cerr.rdbuf(savedErr);
        // Kept in a member so a test can check the prompt after the call.
        promptText = prompt.str();
        return out;
    }

    std::string promptText;
};

TEST_F(SecureErase, ForceSkipsThePromptAndSendsForceTrue)
{
    std::unique_ptr<ResultBase> result;
    // With -force the empty answer is never read.
    const std::string out = erase({{"-force", ""}}, "", result);
    EXPECT_EQ(result->getErrorCode(), 0);
    EXPECT_EQ(static_cast<ObjectResult*>(result.get())->getRoot(), "Delete");
    EXPECT_EQ(promptText, "");
    EXPECT_EQ(out, "Erasing drive...\n");
    EXPECT_EQ(sent().getAttribute("name"), "Format");
    EXPECT_EQ(sent().getAttribute("type"), "Method");
    // Force is sent as "true" here and as "false" after a confirmed prompt.
    EXPECT_EQ(parameters(sent()), (Pairs{{"Type", "Delete"}, {"Force", "true"}}));
    EXPECT_EQ(selector(sent()), "Index=0");
}

TEST_F(SecureErase, AnswersStartingWithYConfirm)
{
    // Only the first character counts, in either case: "Yes please" confirms just as "y" does.
    for (const char* answer : {"y\n", "Yes please\n"}) {
        script->requests.clear();
        std::unique_ptr<ResultBase> result;
        const std::string out = erase({}, answer, result);
        EXPECT_EQ(result->getErrorCode(), 0) << answer;
        EXPECT_EQ(out, "Erasing drive...\n");
        EXPECT_EQ(parameters(sent()), (Pairs{{"Type", "Delete"}, {"Force", "false"}}));
        EXPECT_EQ(promptText,
                  "WARNING! You have selected to erase the drive! This will delete all data on the drive. \n"
                  "Proceed with the erase? (Y|N): ");
    }
}

TEST_F(SecureErase, AnyOtherAnswerCancelsWithoutSending)
{
    // A refusal, an empty line, end of input with nothing typed, and a non-y character with no
    // newline all cancel.
    for (const char* answer : {"n\n", "\n", "", "x"}) {
        std::unique_ptr<ResultBase> result;
        const std::string out = erase({}, answer, result);
        EXPECT_EQ(result->outputText(), "Cancelled") << '"' << answer << '"';
        EXPECT_EQ(out, "");
    }
    // Checked after the loop, because no request may have been sent by any of the four answers.
    EXPECT_TRUE(script->requests.empty());
}

TEST(ConfirmationPrompt, ConsumesTheRestOfTheAnswerLine)
{
    std::istringstream input("nope\nnext");
    std::streambuf* savedIn = std::cin.rdbuf(input.rdbuf());
    std::ostringstream prompt;
    std::streambuf* savedErr = std::cerr.rdbuf(prompt.rdbuf());
    // The first string is printed as its own line and the last gets " (Y|N): " added, as the
    // expected "m\nq? (Y|N): " shows.
    std::unique_ptr<ResultBase> result(plm::PelmoraFeature::promptForConfirmation({"m", "q?"}));
    std::string rest;
    std::getline(std::cin, rest);
    std::cin.rdbuf(savedIn);
    std::cerr.rdbuf(savedErr);
    // A refused answer still gives a result object.
    ASSERT_NE(result, nullptr);
    // The whole "nope" line, newline included, was read, so the next read starts at "next".
    EXPECT_EQ(rest, "next");
    EXPECT_EQ(prompt.str(), "m\nq? (Y|N): ");
}

// ------------------------------------------------------------- rights

// The privileges the process seems to run with, for one test.
class FixedPrivileges {
public:
    // Only the privileges query is given; setQueries hands back the queries in force before, kept
    // to put back later.
    explicit FixedPrivileges(const sxv::core::Privileges& privileges)
        : before(sxv::core::System::setQueries({nullptr, nullptr, [privileges] { return privileges; }}))
    {
    }
    // Restores the queries on leaving scope, so the next test sees the privileges main set up.
    ~FixedPrivileges() { sxv::core::System::setQueries(before); }
    // Not copyable, so the saved queries are restored exactly once.
    FixedPrivileges(const FixedPrivileges&) = delete;
    FixedPrivileges& operator=(const FixedPrivileges&) = delete;

private:
    sxv::core::SystemQueries before;
};

// Shifted as a 64-bit value so capability numbers at or above 32 don't overflow an int.
constexpr uint64_t SYS_RAWIO = uint64_t(1) << sxv::core::Privileges::CAPABILITY_SYS_RAWIO;
constexpr uint64_t SYS_ADMIN = uint64_t(1) << sxv::core::Privileges::CAPABILITY_SYS_ADMIN;

// Without root or both pass-through capabilities, every drive command stops before any
// drive is looked for (no request, no erase prompt) with its own code and the one line
// saying what it needs; with them, the request goes out.
TEST_F(DriveCommands, WithoutRootOrBothCapabilitiesNoDriveCommandRuns)
{
    // Each user is a user id and a capability mask; id 0 runs with no capabilities, while id 1000
    // runs only with both bits, as the "every other capability" case shows.
    const struct {
        const char* who;
        sxv::core::Privileges privileges;
        bool runs;
    } users[] = {
        {"user", {1000, 0}, false},
        {"user with CAP_SYS_ADMIN only", {1000, SYS_ADMIN}, false},
        {"user with CAP_SYS_RAWIO only", {1000, SYS_RAWIO}, false},
        {"user with every other capability", {1000, ~(SYS_ADMIN | SYS_RAWIO)}, false},
        {"user with both", {1000, SYS_ADMIN | SYS_RAWIO}, true},
        {"root", {0, 0}, true},
    };
    const std::pair<int, ParsedCommand> commands[] = {
        {0, command("show", {}, {{"-tavlossd", ""}})},
        {1, command("start", {}, {{"-scan", "Health"}})},
        {2, command("delete", {{"-force", ""}}, {{"-tavlossd", "0"}})},
        {3, command("show", {}, {{"-smart", ""}, {"-tavlossd", "0"}})},
    };
    for (const auto& user : users) {
        // Set for one user at a time and undone at the end of each pass of the loop.
        FixedPrivileges fixed(user.privileges);
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(user.who) + ", command " + std::to_string(c.first));
            script->requests.clear();
            auto result = run(c.first, c.second);
            // The erase is given -force, so a permitted run sends its request without asking
            // anything.
            if (user.runs) {
                EXPECT_EQ(script->requests.size(), 1u);
                continue;
            }
            // Code 77 with the NEEDS_ROOT line, the same for all four commands.
            EXPECT_EQ(result->getErrorCode(), 77);
            EXPECT_EQ(result->outputText(), "Error: " + plm::NEEDS_ROOT);
            EXPECT_TRUE(script->requests.empty());
        }
    }
}

// An erase asked without -force by a user without the rights is refused before the prompt:
// nothing is read from standard input.
TEST_F(DriveCommands, WithoutTheRightsTheErasePromptIsNotShown)
{
    // User id 1000 with no capabilities, so the erase must be refused.
    FixedPrivileges fixed({1000, 0});
    std::istringstream answer("y\n");
    std::ostringstream prompt;
    std::streambuf* input = std::cin.rdbuf(answer.rdbuf());
    std::streambuf* errors = std::cerr.rdbuf(prompt.rdbuf());
    auto result = run(2, command("delete", {}, {{"-tavlossd", "0"}}));
    std::cin.rdbuf(input);
    std::cerr.rdbuf(errors);
    EXPECT_EQ(result->getErrorCode(), 77);
    EXPECT_EQ(prompt.str(), "");
    // The stream never moved: the refusal came before any read of the answer.
    EXPECT_EQ(answer.tellg(), 0);
    EXPECT_TRUE(script->requests.empty());
}

// A drive the system refused fails the command with the code of missing rights. The list
// still shows every drive (the refused one with the refusal as its status, which the job
// put there); the other commands answer the refusal.
TEST_F(DriveCommands, ADriveTheSystemRefusedFailsWithTheCodeOfMissingRights)
{
    // accessRefused builds the status for a path and an errno; its message, "Permission denied:
    // the system refused access to /dev/nvme0.", is what the checks below expect.
    const sxv::core::Status refusal = sxv::core::accessRefused("/dev/nvme0", EACCES);
    script->status = refusal;
    script->output = std::make_unique<XmlObject>();
    // The drive with the empty serial carries the refusal as its DeviceStatus, and SER2 is
    // healthy; *serial is false only for the empty string.
    for (const char* serial : {"", "SER2"}) {
        auto drive = std::make_unique<XmlObject>();
        (*drive)["name"] = "Drive";
        (*drive)["key"] = serial;
        drive->properties.push_back(
            tooltest::makeProperty("DeviceStatus", *serial ? "Healthy" : refusal.getMessage().c_str()));
        script->output->objects.push_back(std::move(drive));
    }
    auto list = run(0, command("show", {}, {{"-tavlossd", ""}}));
    // The list is printed with both drives, yet the exit code is 77 because the job's status is
    // the refusal.
    EXPECT_EQ(list->getErrorCode(), 77);
    const std::string text = list->outputText();
    EXPECT_NE(text.find("DeviceStatus : Permission denied: the system refused access to /dev/nvme0."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Drive SER2"), std::string::npos) << text;

    // SMART and erase don't print a drive list: their output is the refusal's message alone, also
    // with code 77.
    for (const auto& c : {std::make_pair(3, command("show", {}, {{"-smart", ""}, {"-tavlossd", "0"}})),
                          std::make_pair(2, command("delete", {{"-force", ""}}, {{"-tavlossd", "0"}}))}) {
        auto result = run(c.first, c.second);
        EXPECT_EQ(result->getErrorCode(), 77);
        EXPECT_EQ(result->outputText(), "Error: Permission denied: the system refused access to /dev/nvme0.");
    }

    // Any other failure of the list is still the job's failure, shown alone.
    script->status = sxv::core::Status(1, EIO, "Input/output error");
    auto failed = run(0, command("show", {}, {{"-tavlossd", ""}}));
    EXPECT_EQ(failed->getErrorCode(), 2);
    EXPECT_EQ(failed->outputText(), "Error: Input/output error");
}

// A scan of which a drive was refused shows every drive and fails with the code of missing
// rights, read from that drive's status.
TEST_F(DriveCommands, AScanWithARefusedDriveShowsEveryDriveAndFailsWithTheCodeOfMissingRights)
{
    const sxv::core::Status refusal = sxv::core::accessRefused("/dev/sg0", EPERM);
    script->output = std::make_unique<XmlObject>();
    auto refused = std::make_unique<XmlObject>();
    (*refused)["name"] = "Tavlo SSD";
    (*refused)["key"] = "";
    // The refused drive's status object: category "1", code EPERM and the refusal's message.
    refused->objects.push_back(tooltest::makeStatus("1", std::to_string(EPERM), refusal.getMessage()));
    script->output->objects.push_back(std::move(refused));
    auto good = std::make_unique<XmlObject>();
    (*good)["name"] = "Tavlo SSD";
    (*good)["key"] = "SER2";
    good->objects.push_back(tooltest::makeStatus("0", "0", "Completed successfully."));
    script->output->objects.push_back(std::move(good));
    // The job's own status is the refusal too.
    script->status = refusal;

    auto result = run(1, command("start", {}, {{"-scan", "Health"}}));
    EXPECT_EQ(result->getErrorCode(), 77);
    const std::string text = result->outputText();
    EXPECT_NE(text.find("Tavlo SSD SER2"), std::string::npos) << text;
    EXPECT_NE(text.find("Status : Permission denied: the system refused access to /dev/sg0."), std::string::npos)
        << text;
}

// ---------------------------------------------------------- job replies

TEST_F(DriveCommands, FailingJobStatusBecomesErrorCodeTwo)
{
    // With an empty message the error text is made of the status's category and code.
    const struct {
        std::string message;
        std::string expected;
    } cases[] = {{"", "Error: Category = 10 Code = 5"}, {"Drive busy", "Error: Drive busy"}};
    for (const auto& c : cases) {
        // tooltest::Status is sxv::core::Status, brought in by a using declaration.
        script->status = tooltest::Status(10, 5, c.message);
        auto result = run(0, command("show", {}, {}));
        EXPECT_EQ(result->getErrorCode(), 2);
        EXPECT_EQ(result->outputText(), c.expected);
    }
}

TEST_F(DriveCommands, JobOutputIsConvertedAndNamed)
{
    // One drive named "Drive" with key "SER0001"; the shown result's heading joins the two with a
    // space.
    script->output = std::make_unique<XmlObject>();
    auto drive = std::make_unique<XmlObject>();
    (*drive)["name"] = "Drive";
    (*drive)["key"] = "SER0001";
    drive->properties.push_back(tooltest::makeProperty("Firmware", "FW01"));
    script->output->objects.push_back(std::move(drive));

    auto result = run(0, command("show", {}, {}));
    ASSERT_EQ(result->getErrorCode(), 0);
    auto* object = static_cast<ObjectResult*>(result.get());
    EXPECT_EQ(object->getRoot(), "Tavlo SSDs");
    // Exactly one child result, one for each drive object in the reply.
    ASSERT_EQ(object->objectsEnd() - object->objectsBegin(), 1);
    EXPECT_EQ((*object->objectsBegin())->getRoot(), "Drive SER0001");
}

TEST_F(DriveCommands, EmptyMailboxIsAnInterfaceFailure)
{
    // An id no request was sent under, so nothing waits in the mailbox and the interface failure
    // comes with code 1.
    std::unique_ptr<XmlObject> reply(new XmlObject());
    std::unique_ptr<ResultBase> result(feature.receiveReply(987654321u, reply));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getErrorCode(), 1);
    EXPECT_EQ(result->outputText(),
              "Error: SXV Interface failure receiving XML Response. SXV Interface error code = 1");
}

// ------------------------------------------------- with the real jobs

TEST(DriveCommandsWithRealJobs, DriveListShowsThePreparedDrive)
{
    // No recording jobs are registered here, so the real jobs run against the fake drive.
    plm::PelmoraFeature feature;
    tooltest::useFakeDrives(feature);
    std::unique_ptr<ResultBase> result(feature.run(0, command("show", {}, {{"-tavlossd", ""}})));
    auto* list = dynamic_cast<ObjectResult*>(result.get());
    ASSERT_NE(list, nullptr) << result->outputText();
    EXPECT_EQ(list->getRoot(), "Tavlo SSDs");
    ASSERT_EQ(list->objectsEnd() - list->objectsBegin(), 1) << result->outputText();
    const ObjectResult& drive = **list->objectsBegin();
    EXPECT_NE(drive.getRoot().find("SER0001"), std::string::npos);
    const std::string text = drive.outputText();
    // Property names are shown with spaces, as "Serial Number" and "Device Path".
    EXPECT_NE(text.find("Serial Number : SER0001"), std::string::npos) << text;
    EXPECT_NE(text.find("Device Path : /dev/fake0"), std::string::npos) << text;
}

TEST(DriveCommandsWithRealJobs, SmartOnADriveThatCannotAnswerFails)
{
    // The prepared drive has no command path, so its SMART data cannot be read.
    plm::PelmoraFeature feature;
    tooltest::useFakeDrives(feature);
    // Only a nonzero code is expected, whatever the job's failure is.
    std::unique_ptr<ResultBase> result(feature.run(3, command("show", {}, {{"-smart", ""}, {"-tavlossd", "0"}})));
    EXPECT_NE(result->getErrorCode(), 0) << result->outputText();
}

} // namespace

// The health scan's guard needs the partitions that hold the running system:
// the tool's finders list partitions and mark them.
TEST(DriveFinders, TheToolsFindersMarkTheSystemsPartitions)
{
    // The feature's own finders, with no fake drives put in their place.
    plm::PelmoraFeature feature;
    const auto& finders = feature.getInterface().getDeviceManager().getDeviceFinders();
    // Exactly two finders, and each must be a platform finder with the logical scan on.
    ASSERT_EQ(2u, finders.size());
    for (const auto& finder : finders) {
        const auto* platform = dynamic_cast<const sxv::device_finders::PlatformDeviceFinder*>(finder.get());
        ASSERT_NE(nullptr, platform);
        EXPECT_TRUE(platform->getLogicalScan());
    }
}
