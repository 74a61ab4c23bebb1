// Saving the tool's log next to the drive logs: the folders, the copy of the
// in-memory log, the refusals, and a log file that cannot be opened.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include <boost/filesystem.hpp>

#include "core/Logging.h"
#include "features/system_parser/SystemParser.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/PlantedFiles.h"

namespace {

using sxv::core::Status;
using sxv::features::system_parser::SystemParser;
namespace fs = boost::filesystem;
namespace gl = sxv::core::global_logging;

// Folder name handed to storeToolLogging; the log is expected under output/STAMP/SystemInfo
// relative to the working directory.
const std::string STAMP = "12-15-2026_17-05-03-00";

class ToolLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test runs in a fresh temporary folder made the working directory, so the relative
        // output folder is created there and removed with it.
        previous = fs::current_path();
        dir = fs::temp_directory_path() / fs::unique_path("toollog-%%%%-%%%%");
        fs::create_directories(dir);
        fs::current_path(dir);
        // Logging goes only to the in-memory string, at trace level and cleared first. One line is
        // written before any storeToolLogging call so tests can see it either copied to the file
        // or kept in memory.
        gl::setUp();
        gl::enableLogging();
        gl::disableFileLog();
        gl::disableConsoleLog();
        gl::setSeverityLevel(boost::log::trivial::trace);
        gl::clearStringLog();
        gl::enableStringLog();
        SXV_LOG_INFO << "before the scan";
    }
    void TearDown() override
    {
        gl::disableFileLog();
        gl::disableStringLog();
        // Leave the temporary folder before removing it.
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file.string());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string memoryLog()
    {
        // Gives empty text when the string log is not a stringstream.
        auto* stream = dynamic_cast<std::stringstream*>(gl::getStringLog().get());
        return stream ? stream->str() : std::string();
    }
    // The relative path the parser is expected to write, built from STAMP.
    fs::path logFile() const { return fs::path("output") / STAMP / "SystemInfo" / "PLM_log.txt"; }

    fs::path previous;
    fs::path dir;
};

} // namespace

TEST_F(ToolLog, TheInMemoryLogAndTheRestOfTheRunGoToTheFile)
{
    SystemParser parser;
    // The switch copies the in-memory text first; later lines then go to the file and no longer to
    // memory.
    ASSERT_TRUE(parser.storeToolLogging(STAMP).succeeded());
    SXV_LOG_INFO << "after the switch";
    gl::disableFileLog();
    const std::string text = read(logFile());
    const auto before = text.find("before the scan");
    const auto after = text.find("after the switch");
    ASSERT_NE(std::string::npos, before);
    ASSERT_NE(std::string::npos, after);
    // The copied line must come before the one logged after the switch.
    EXPECT_LT(before, after);
    EXPECT_FALSE(gl::isStringEnabled());
    EXPECT_EQ(std::string::npos, memoryLog().find("after the switch"));
}

TEST_F(ToolLog, ASecondCallIsRefusedWhileTheFileIsAttached)
{
    SystemParser parser;
    ASSERT_TRUE(parser.storeToolLogging(STAMP).succeeded());
    // While the file is attached, a second call fails with 201 and creates no folder for the new
    // name.
    EXPECT_EQ(Status(10, 201, "Already logging tool debug to file."), parser.storeToolLogging("other"));
    EXPECT_FALSE(fs::exists(fs::path("output") / "other"));
}

// The run's folder is new, so "SystemInfo" and the log in it are made new, closed to others
// whatever the umask. One that someone made first used to be reused and the log in it
// emptied and written: it is refused and left as it is (the in-memory log is kept).
TEST_F(ToolLog, TheFolderAndTheLogAreMadeNewAndATakenOneIsLeftAlone)
{
    {
        // With umask 0 the modes still come out 0755 and 0644, so they do not follow the umask.
        const otherusers::Umask open(0);
        SystemParser parser;
        ASSERT_TRUE(parser.storeToolLogging(STAMP).succeeded());
        gl::disableFileLog();
    }
    EXPECT_EQ(otherusers::modeOf(logFile().parent_path()), 0755u);
    EXPECT_EQ(otherusers::modeOf(logFile()), 0644u);

    fs::remove_all("output");
    // SystemInfo and the log already exist, so the call returns 194, attaches no file and leaves
    // the old text in place.
    fs::create_directories(logFile().parent_path());
    std::ofstream(logFile().string()) << "old text\n";
    SystemParser parser;
    EXPECT_EQ(Status(10, 194, "Failed to create directory."), parser.storeToolLogging(STAMP));
    EXPECT_FALSE(gl::isFileEnabled());
    EXPECT_EQ("old text\n", read(logFile()));
    EXPECT_NE(std::string::npos, memoryLog().find("before the scan"));
}

TEST_F(ToolLog, WhenTheLogCannotBeSavedTheInMemoryLogIsKept)
{
    struct Case {
        const char* name;
        std::string folder;
        std::function<void()> prepare;
        std::string said; // why, on standard error
    };
    // A temporary path no case may create; if a planted link were followed, it would appear.
    const fs::path victim = fs::temp_directory_path() / fs::unique_path("toollog-victim-%%%%");
    const std::string systemInfoTaken = "output/" + STAMP + "/SystemInfo: a name taken already";
    // In each case a step meets something other than a fresh folder, or the folder name is empty,
    // holds a separator or leaves output. Each must fail with 194 and write the path and reason to
    // standard error.
    const std::vector<Case> cases = {
        {"output is a file", STAMP, [] { std::ofstream("output") << "x"; }, "output: Not a directory"},
        {"the log's name is a folder", STAMP, [this] { fs::create_directories(logFile()); }, systemInfoTaken},
        {"the log's name is a link", STAMP,
         [this, &victim] {
             fs::create_directories(logFile().parent_path());
             fs::create_symlink(victim, logFile());
         },
         systemInfoTaken},
        {"SystemInfo is a link", STAMP,
         [&victim] {
             fs::create_directories(fs::path("output") / STAMP);
             fs::create_directory_symlink(fs::temp_directory_path(), fs::path("output") / STAMP / "SystemInfo");
         },
         systemInfoTaken},
        {"a folder name that leaves the output folder", "..", [] {}, "output/..: Invalid argument"},
        {"a folder name with a separator", "a/b", [] {}, "output/a/b: Invalid argument"},
        {"an empty folder name", "", [] {}, "output/: Invalid argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no output folder.
        fs::remove_all("output");
        c.prepare();
        SystemParser parser;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Status(10, 194, "Failed to create directory."), parser.storeToolLogging(c.folder));
        EXPECT_EQ("Error: cannot write " + c.said + "\n", ::testing::internal::GetCapturedStderr());
        EXPECT_FALSE(gl::isFileEnabled());
        EXPECT_TRUE(gl::isStringEnabled());
        EXPECT_NE(std::string::npos, memoryLog().find("before the scan"));
        EXPECT_FALSE(fs::exists(victim));
    }
}

// A FIFO at the log's name used to hold the scan for ever; a hard link there had its
// target emptied and then filled with the tool's log. Whatever is planted, the folder that
// holds it was made by someone else first and is not used.
TEST_F(ToolLog, WhatIsPlantedAtTheLogsNameIsRefusedAndLeftAlone)
{
    const fs::path victim = dir / "victim.txt";
    // Kinds this system cannot make are noted and skipped rather than failed.
    for (const plantedtest::Planted& planted : plantedtest::allKinds()) {
        SCOPED_TRACE(planted.name);
        fs::remove_all("output");
        fs::create_directories(logFile().parent_path());
        if (!plantedtest::plant(planted.kind, logFile(), victim)) {
            std::cout << "[ NOTE     ] " << planted.name << " cannot be made here; case left out\n";
            continue;
        }
        SystemParser parser;
        EXPECT_EQ(Status(10, 194, "Failed to create directory."), parser.storeToolLogging(STAMP));
        EXPECT_FALSE(gl::isFileEnabled());
        EXPECT_TRUE(gl::isStringEnabled());
        // Lines logged after the refusal must still reach the in-memory log.
        SXV_LOG_INFO << "still kept";
        EXPECT_NE(std::string::npos, memoryLog().find("still kept"));
        // Both the planted entry and its target must be left unchanged.
        EXPECT_TRUE(plantedtest::unchanged(planted.kind, logFile(), victim));
    }
}

TEST_F(ToolLog, ALogFileTheUserChoseIsKept)
{
    // A file log the user set up is already active, so the call returns 201 and makes no output
    // folder.
    gl::setFileLog((dir / "mine.log").string(), true);
    ASSERT_TRUE(gl::enableFileLog());
    SystemParser parser;
    EXPECT_EQ(201, parser.storeToolLogging(STAMP).getCode());
    EXPECT_FALSE(fs::exists("output"));
}

TEST(SystemParserCanRun, OnlyWindowsSystemsAreAccepted)
{
    SystemParser parser;
    // canRun is expected to refuse here with category 10 and code 107.
    EXPECT_EQ(Status(10, 107, "This feature is not supported on this operating system."), parser.canRun());
}
