#include "core/Process.h"

#include "core/System.h"
#include "tests/support/HostlessTests.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <unistd.h>

#include <fstream>

#include <string>
#include <vector>

namespace process = sxv::core::process;
namespace fs = boost::filesystem;
using Lines = std::vector<std::string>;

namespace {

class TempDir {
public:
    TempDir() : path(fs::temp_directory_path() / fs::unique_path("process-%%%%-%%%%")) { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Both runners cut the output the same way.
struct SplitCase {
    const char* output; // printf format, printed as is
    Lines expected;
};

const std::vector<SplitCase> splitCases = {
    {"a\nb\n", {"a", "b"}},
    {"a\nlast", {"a", "last"}},       // a last line without a line end still counts
    {"\n\na\n\n\nb\n\n", {"a", "b"}}, // blank lines contribute nothing
    {"dos\r\n", {"dos\r"}},           // a carriage return stays part of the line
    {"", {}},
};

// The layer that starts programs is tested by starting some: small, quick ones that every
// host has (the rest of the unit tests may start none).
class RunProgram : public ::testing::Test {
    testsupport::HostProgramsAllowed allowed;
};
using RunCommand = RunProgram;

TEST_F(RunProgram, CutsOutputIntoNonEmptyLinesAfterEarlierEntries)
{
    for (const SplitCase& c : splitCases) {
        Lines lines = {"earlier"};
        ASSERT_TRUE(process::runProgram({"printf", c.output}, lines)) << c.output;
        Lines expected = {"earlier"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(lines, expected) << c.output;
    }
}

// Outside text (a device name, a mount point) must reach the program as one argument and
// never be read by a shell.
TEST_F(RunProgram, PassesShellMetacharactersLiterally)
{
    TempDir dir;
    const fs::path marker = dir.path / "touched";
    const std::vector<std::string> hostile = {
        "/dev/sda; touch " + marker.string(),
        "$(touch " + marker.string() + ")",
        "`touch " + marker.string() + "`",
        "/mnt/x | touch " + marker.string(),
        "it's \"quoted\" && touch " + marker.string(),
        "  spaced   out  ",
    };
    for (const std::string& argument : hostile) {
        Lines lines;
        ASSERT_TRUE(process::runProgram({"printf", "%s\n", argument}, lines));
        EXPECT_EQ(lines, Lines{argument});
    }
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(RunProgram, ReadsAFileWhoseNameHoldsBlanksAndSemicolons)
{
    TempDir dir;
    const fs::path file = dir.path / "a name; with $(parts)";
    {
        std::ofstream(file.string()) << "content\n";
    }
    Lines lines;
    ASSERT_TRUE(process::runProgram({"cat", file.string()}, lines));
    EXPECT_EQ(lines, Lines{"content"});
}

TEST_F(RunProgram, MissingProgramFailsAndLeavesTheListAlone)
{
    Lines lines = {"keep"};
#ifndef PELMORA_EMULATOR
    // User-mode QEMU runs a spawned child as a copy instead of in the parent's memory, so
    // a failed exec cannot be reported back there; under it only the list is judged.
    EXPECT_FALSE(process::runProgram({"no-such-program-in-any-path"}, lines));
#else
    process::runProgram({"no-such-program-in-any-path"}, lines);
#endif
    EXPECT_FALSE(process::runProgram({}, lines));
    EXPECT_EQ(lines, Lines{"keep"});
}

TEST_F(RunProgram, DiscardsStandardErrorAndIgnoresExitStatus)
{
    Lines lines;
    ASSERT_TRUE(process::runProgram({"sh", "-c", "echo out; echo err >&2; exit 3"}, lines));
    EXPECT_EQ(lines, Lines{"out"});
}

TEST_F(RunProgram, ChildGetsNoInput)
{
    // With the caller's standard input the child could wait for, or eat, a user's answer.
    Lines lines;
    ASSERT_TRUE(process::runProgram({"cat"}, lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(RunProgram, CollectsOutputLargerThanThePipeBuffer)
{
    Lines lines;
    ASSERT_TRUE(process::runProgram({"seq", "1", "100000"}, lines));
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.front(), "1");
    EXPECT_EQ(lines.back(), "100000");
}

TEST_F(RunCommand, ShellFormCutsLinesTheSameWay)
{
    for (const SplitCase& c : splitCases) {
        Lines lines = {"earlier"};
        ASSERT_TRUE(process::runCommand(std::string("printf '") + c.output + "'", lines));
        Lines expected = {"earlier"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(lines, expected) << c.output;
    }
}

TEST_F(RunCommand, RunsFixedPipelinesAndIgnoresFailures)
{
    Lines lines;
    ASSERT_TRUE(process::runCommand("echo abc | tr b x", lines));
    EXPECT_EQ(lines, Lines{"axc"});

    lines.clear();
    EXPECT_TRUE(process::runCommand("no-such-program-in-any-path 2>/dev/null", lines));
    EXPECT_TRUE(lines.empty());
}

TEST(StartCheck, ARefusedStartFailsLikeAMissingProgramAndSeesTheWholeCommand)
{
    std::vector<Lines> asked;
    const process::StartCheck before = process::setStartCheck([&asked](const Lines& arguments) {
        asked.push_back(arguments);
        return false;
    });
    Lines lines = {"keep"};
    EXPECT_FALSE(process::runProgram({"printf", "a b;c"}, lines));
    EXPECT_FALSE(process::runCommand("echo abc | tr b x", lines));
    process::setStartCheck(before);
    EXPECT_EQ(lines, Lines{"keep"});
    EXPECT_EQ(asked, (std::vector<Lines>{{"printf", "a b;c"}, {"/bin/sh", "-c", "echo abc | tr b x"}}));
}

void startHostProgram()
{
    Lines lines;
    EXPECT_FALSE(process::runProgram({"uname", "-r"}, lines));
    EXPECT_TRUE(lines.empty());
}

void runHostCommand()
{
    Lines lines;
    EXPECT_FALSE(process::runCommand("lsb_release -i", lines));
}

TEST(UnitTestHost, AProgramStartedByATestFailsItAndTheSystemAnswersAreFixed)
{
    EXPECT_NONFATAL_FAILURE(startHostProgram(), "a unit test started a program of the host: uname -r");
    EXPECT_NONFATAL_FAILURE(runHostCommand(), "a unit test started a program of the host: /bin/sh -c lsb_release -i");
    EXPECT_EQ(sxv::core::System().getVersion(), testsupport::HOST_KERNEL_RELEASE);
    EXPECT_EQ(sxv::core::System().getOS(), sxv::core::operatingSystems::Linux);
}

TEST(ExecutableDirectory, IsTheDirectoryOfThisProgramWithTrailingSlash)
{
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(process::getExecutableDirectory(), self.parent_path().string() + "/");
}

TEST(ExecutableDirectory, LongLinkTargetsAreReadWhole)
{
    TempDir dir;
    for (std::size_t length : {10u, 1022u, 1023u, 1024u, 3000u}) {
        const std::string target = "/" + std::string(length - 1, 'd');
        const fs::path link = dir.path / ("link" + std::to_string(length));
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        EXPECT_EQ(process::detail::readLink(link.string()), target) << length;
    }
    EXPECT_EQ(process::detail::readLink((dir.path / "missing").string()), "");
}

TEST(ExecutableDirectory, DirectoryKeepsTheLastSlash)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/opt/tool/pelmora", "/opt/tool/"},
        {"/pelmora", "/"},
        {"pelmora", "pelmora"},
        {"/opt/tool/", "/opt/tool/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(process::detail::directoryOf(c.first), c.second) << c.first;
}

} // namespace
