// The "-log" target: which paths are accepted, that the debug log then goes to
// that file, and that it lands only in a regular file of the tool's own: no link at the
// file name, no link another user placed in a shared folder, no special or pseudo file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <boost/filesystem.hpp>

#include "core/Logging.h"
#include "interfaces/cli/cliframework/ErrorResult.h"
#include "tests/support/FileFaults.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/PlantedFiles.h"
#include "tool/PelmoraFeature.h"

namespace {

namespace fs = boost::filesystem;
namespace logging = sxv::core::global_logging;
using cli::framework::ErrorResult;
using cli::framework::ParsedCommand;

ParsedCommand withLog(const std::string& path)
{
    ParsedCommand parsed;
    parsed.verb = "show";
    parsed.targets["-log"] = path;
    return parsed;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogOption : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / fs::unique_path("pelmora-log-%%%%-%%%%");
        fs::create_directories(dir);
        ASSERT_TRUE(::getcwd(savedCwd, sizeof savedCwd) != nullptr);
        ASSERT_EQ(::chdir(dir.c_str()), 0);
    }
    void TearDown() override
    {
        logging::disableFileLog();
        logging::setFileLog("", false);
        logging::disableLogging();
        EXPECT_EQ(::chdir(savedCwd), 0);
        fs::remove_all(dir);
    }

    // The error of applyLogOption for the path, or "" when it was accepted. What it said on
    // standard error is kept in `said`.
    std::string apply(const std::string& path)
    {
        ::testing::internal::CaptureStderr();
        std::unique_ptr<ErrorResult> error(feature.applyLogOption(withLog(path)));
        said = ::testing::internal::GetCapturedStderr();
        if (!error)
            return "";
        EXPECT_EQ(error->getErrorCode(), 3) << path;
        return error->outputText();
    }

    plm::PelmoraFeature feature;
    fs::path dir;
    char savedCwd[4096];
    std::string said;
};

// Every refusal said only "Invalid debug LogFile given", whether the file name broke the
// rule, the folder was missing or a pseudo file was named. The result stays as it was; one
// line on standard error, and the same in the in-memory log, says why.
TEST_F(LogOption, ARefusalSaysWhyOnStandardErrorAndInTheLog)
{
    const std::string nameRule = "the file name may hold only letters, digits, \".\", \"_\" and \"-\", and may not "
                                 "begin with \".\" or \"-\" or end with \".\"";
    fs::create_directories(dir / "existing");
    std::ofstream((dir / "bound.log").string()) << "kept\n";
    ASSERT_EQ(::mkfifo((dir / "pipe.log").c_str(), 0600), 0);
    const filefaults::PseudoFileSystemAt pseudo({(dir / "bound.log").string()});
    const struct {
        const char* value;
        std::string reason;
    } cases[] = {
        {".hidden", nameRule},
        {"-dash.log", nameRule},
        {"trailing.", nameRule},
        {"star*.log", nameRule},
        {"existing/", nameRule},
        {"missing/dir/x.log", "No such file or directory"},
        {"existing", "a folder, not a regular file"},
        {"bound.log", "a file on a pseudo file system"},
        {"pipe.log", "a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string line = std::string("Error: cannot write ") + c.value + ": " + c.reason;
        EXPECT_EQ(apply(c.value), std::string("Error: Invalid debug LogFile given: ") + c.value);
        EXPECT_EQ(said, line + "\n");
        const auto* memory = dynamic_cast<std::stringstream*>(logging::getStringLog().get());
        ASSERT_NE(memory, nullptr);
        EXPECT_NE(memory->str().find("[error] "), std::string::npos) << memory->str();
        EXPECT_NE(memory->str().find(line + "\n"), std::string::npos) << memory->str();
    }
    EXPECT_EQ(readFile(dir / "bound.log"), "kept\n");

    // An accepted path says nothing.
    EXPECT_EQ(apply("fine.log"), "");
    EXPECT_EQ(said, "");
}

TEST_F(LogOption, NoLogTargetLogsIntoMemory)
{
    ParsedCommand parsed;
    std::unique_ptr<ErrorResult> error(feature.applyLogOption(parsed));
    EXPECT_EQ(error, nullptr);
    EXPECT_TRUE(logging::isStringEnabled());
    EXPECT_FALSE(logging::isFileEnabled());
}

TEST_F(LogOption, AcceptedFileReceivesTheRecordsAndIsTruncated)
{
    const struct {
        std::string value;
        fs::path file;
    } cases[] = {
        {"debug.log", dir / "debug.log"},
        {(dir / "sub_dir-1.x.log").string(), dir / "sub_dir-1.x.log"},
    };
    for (const auto& c : cases) {
        std::ofstream(c.file.string()) << "old content\n";
        ASSERT_EQ(apply(c.value), "") << c.value;
        EXPECT_TRUE(logging::isFileEnabled());
        EXPECT_FALSE(logging::isStringEnabled());
        SXV_LOG_DEBUG << "marker for " << c.value;
        logging::disableFileLog();
        const std::string text = readFile(c.file);
        EXPECT_EQ(text.find("old content"), std::string::npos) << c.value;
        EXPECT_NE(text.find("marker for " + c.value), std::string::npos) << c.value;
    }
}

TEST_F(LogOption, UnacceptablePathsAreRefusedWithTheValueAsTyped)
{
    fs::create_directories(dir / "existing");
    const char* values[] = {
        "missing/dir/x.log", // parent directory does not exist
        "existing",          // a directory
        ".hidden",           // leading dot
        "-dash.log",         // leading dash
        "trailing.",         // trailing dot
        "with space.log",    // outside the portable characters
        "star*.log",
        "existing/", // no file name at all
    };
    for (const char* value : values) {
        EXPECT_EQ(apply(value), std::string("Error: Invalid debug LogFile given: ") + value);
        EXPECT_FALSE(logging::isFileEnabled()) << value;
        EXPECT_TRUE(logging::isStringEnabled()) << value;
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(LogOption, LinkIsNeverFollowed)
{
    const fs::path target = dir / "target.txt";
    std::ofstream(target.string()) << "keep me\n";
    fs::create_symlink(target, dir / "link.log");
    fs::create_symlink(dir / "nowhere.txt", dir / "dangling.log");

    EXPECT_EQ(apply("link.log"), "Error: Invalid debug LogFile given: link.log");
    EXPECT_EQ(apply("dangling.log"), "Error: Invalid debug LogFile given: dangling.log");
    EXPECT_EQ(readFile(target), "keep me\n");
    EXPECT_FALSE(fs::exists(dir / "nowhere.txt"));
}

// A link in the folder part used to stop "-log /var/run/p.log" (on Debian /var/run is a
// link to /run), a home folder reached through a link and "$PWD/x.log" after a cd through
// one. Such links are followed; one that another user placed in a shared sticky folder is
// not, as the kernel's fs.protected_symlinks would not.
TEST_F(LogOption, LinkedFolderIsFollowedUnlessAnotherUserPlacedItInASharedFolder)
{
    fs::create_directories(dir / "run" / "inner");
    fs::create_directory_symlink(dir / "run", dir / "var-run");
    fs::create_directory_symlink("run/inner", dir / "home");
    const struct {
        std::string value;
        fs::path written;
    } cases[] = {
        {"var-run/p.log", dir / "run" / "p.log"},
        {"home/x.log", dir / "run" / "inner" / "x.log"},
        {(dir / "var-run" / "inner" / "y.log").string(), dir / "run" / "inner" / "y.log"},
        {"var-run/inner/../z.log", dir / "run" / "z.log"},
        {"./var-run//inner/w.log", dir / "run" / "inner" / "w.log"},
    };
    for (const auto& c : cases) {
        std::ofstream(c.written.string()) << "old content\n";
        EXPECT_EQ(apply(c.value), "") << c.value;
        SXV_LOG_DEBUG << "marker for " << c.value;
        logging::disableFileLog();
        const std::string text = readFile(c.written);
        EXPECT_EQ(text.find("old content"), std::string::npos) << c.value;
        EXPECT_NE(text.find("marker for " + c.value), std::string::npos) << c.value;
    }

    if (!otherusers::canActAsOthers())
        GTEST_SKIP() << "needs root to give a link to another user";
    otherusers::makeFolder(dir / "tmp", 01777, 0);
    otherusers::makeLink(dir / "run", dir / "tmp" / "theirs", otherusers::OTHER);
    EXPECT_EQ(apply("tmp/theirs/p2.log"), "Error: Invalid debug LogFile given: tmp/theirs/p2.log");
    EXPECT_FALSE(logging::isFileEnabled());
    EXPECT_FALSE(fs::exists(dir / "run" / "p2.log"));
}

// With fs.protected_regular at 0 another user's file in /tmp was written into; a sysctl
// or sysfs file took the log (the zero-length write test lets them through).
TEST_F(LogOption, AnotherUsersFileInASharedFolderAndAPseudoFileAreRefused)
{
    const std::string name = readFile("/proc/self/comm");
    EXPECT_EQ(apply("/proc/self/comm"), "Error: Invalid debug LogFile given: /proc/self/comm");
    EXPECT_EQ(readFile("/proc/self/comm"), name);
    EXPECT_FALSE(logging::isFileEnabled());

    if (!otherusers::canActAsOthers())
        GTEST_SKIP() << "needs root to give a file to another user";
    otherusers::makeFolder(dir / "tmp", 01777, 0);
    std::ofstream((dir / "tmp" / "pel.log").string()) << "theirs\n";
    ASSERT_EQ(::chmod((dir / "tmp" / "pel.log").c_str(), 0666), 0);
    otherusers::giveTo(dir / "tmp" / "pel.log", otherusers::OTHER);
    EXPECT_EQ(apply("tmp/pel.log"), "Error: Invalid debug LogFile given: tmp/pel.log");
    EXPECT_EQ(readFile(dir / "tmp" / "pel.log"), "theirs\n");
    EXPECT_FALSE(logging::isFileEnabled());
    EXPECT_TRUE(logging::isStringEnabled());
}

TEST_F(LogOption, OnlyRegularFilesAreWritten)
{
    ASSERT_EQ(::mkfifo((dir / "pipe.log").c_str(), 0600), 0);
    EXPECT_EQ(apply("pipe.log"), "Error: Invalid debug LogFile given: pipe.log");
    EXPECT_EQ(apply("/dev/null"), "Error: Invalid debug LogFile given: /dev/null");
    EXPECT_FALSE(logging::isFileEnabled());
}

// A hard link given to "-log" used to have its target emptied and filled with the log.
TEST_F(LogOption, WhatIsPlantedAtTheNameIsRefusedAndLeftAlone)
{
    const fs::path victim = dir / "victim.txt";
    for (const plantedtest::Planted& planted : plantedtest::allKinds()) {
        SCOPED_TRACE(planted.name);
        fs::remove_all(dir / "planted.log");
        if (!plantedtest::plant(planted.kind, dir / "planted.log", victim)) {
            std::cout << "[ NOTE     ] " << planted.name << " cannot be made here; case left out\n";
            continue;
        }
        EXPECT_EQ(apply("planted.log"), "Error: Invalid debug LogFile given: planted.log");
        EXPECT_FALSE(logging::isFileEnabled());
        EXPECT_TRUE(logging::isStringEnabled());
        EXPECT_TRUE(plantedtest::unchanged(planted.kind, dir / "planted.log", victim));
    }
}

} // namespace
