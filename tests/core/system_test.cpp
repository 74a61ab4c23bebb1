/*
 * Tests how System reads the kernel release and distribution through replaceable queries.
 * SystemTest installs fake query lambdas with setQueries and puts the earlier ones back in
 * TearDown. The logging test also checks the info lines that getVersion and getOS write.
 * AnswerOnceTest places a temporary directory first in PATH with a fake lsb_release script, which
 * records each run in a file. That lets it check that AnswerOnce runs its program once and keeps
 * the lines it printed, or an empty answer on failure or when the program is missing.
 */
#include "core/System.h"

#include "core/Logging.h"
#include "tests/support/HostlessTests.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = boost::filesystem;
namespace os = sxv::core::operatingSystems;
using sxv::core::System;

namespace {

using Lines = std::vector<std::string>;

// Sets the system's answers for one test and puts the earlier ones back after it.
class SystemTest : public ::testing::Test {
protected:
    // If answer() was never called, before holds empty functions, and an empty query keeps the one
    // in force, so nothing changes.
    void TearDown() override { System::setQueries(before); }

    void answer(const Lines& kernelRelease, const Lines& distribution)
    {
        // setQueries returns the queries it replaces. The third member is nullptr, so that query
        // stays as it was.
        const sxv::core::SystemQueries earlier = System::setQueries(
            {[kernelRelease] { return kernelRelease; }, [distribution] { return distribution; }, nullptr});
        // Only the first call in a test saves the originals; a later call would hand back this
        // test's own fakes.
        if (!before.kernelRelease)
            before = earlier;
    }

    sxv::core::SystemQueries before;
};

TEST_F(SystemTest, DistributionIsMatchedWholeWithoutRegardToCase)
{
    // Only the first line is read. It must have a single colon, and the trimmed name after it must
    // match a known distribution in full, in any case. Anything else, including no output, gives
    // os::Linux.
    const std::pair<Lines, std::string> cases[] = {
        {{"Distributor ID:\tUbuntu"}, os::Ubuntu},
        {{"Distributor ID:\tubuntu"}, os::Ubuntu},
        {{"Distributor ID:\tREDHAT"}, os::RedHat},
        {{"Distributor ID:\tsuse"}, os::SUSE},
        {{"Distributor ID:\tCentOS\r"}, os::CentOS},                // control bytes do not count
        {{"Distributor ID:\tCentOS", "Release:\t7.9"}, os::CentOS}, // first line only
        {{"Distributor ID:  Ubuntu  "}, os::Ubuntu},
        {{"Distributor ID:\tUbuntu Linux"}, os::Linux}, // longer name
        {{"Distributor ID:\tRedHatEnterpriseServer"}, os::Linux},
        {{"Distributor ID:\tDebian"}, os::Linux},
        {{"Distributor ID:\tUbuntu:extra"}, os::Linux}, // two colons
        {{"Ubuntu"}, os::Linux},                        // no colon
        {{}, os::Linux},                                // no answer: lsb_release missing
    };
    for (const auto& c : cases) {
        answer({}, c.first);
        EXPECT_EQ(System().getOS(), c.second) << (c.first.empty() ? "(none)" : c.first.front());
        // The kernel answer is empty in every case, so the version is empty text.
        EXPECT_EQ(System().getVersion(), "");
    }
}

TEST_F(SystemTest, KernelVersionIsTheFirstLineAndIsLogged)
{
    namespace gl = sxv::core::global_logging;
    // Logging goes to an in-memory string at trace level so the info lines can be searched below.
    gl::setUp();
    gl::enableLogging();
    gl::enableStringLog();
    gl::setSeverityLevel(boost::log::trivial::trace);

    answer({"6.1.0-test-amd64", "second line"}, {"Distributor ID:\tSuse"});
    EXPECT_EQ(System().getVersion(), "6.1.0-test-amd64");
    EXPECT_EQ(System().getOS(), os::SUSE);

    // The log text is taken before the string log is disabled.
    const std::string log = std::static_pointer_cast<std::stringstream>(gl::getStringLog())->str();
    gl::disableStringLog();
    gl::disableLogging();
    EXPECT_NE(log.find("[info] System.linux.cpp("), std::string::npos) << log;
    EXPECT_NE(log.find(") getVersion: Kernel Version = 6.1.0-test-amd64\n"), std::string::npos) << log;
    EXPECT_NE(log.find(") getOS: OS Version = Suse\n"), std::string::npos) << log;
}

TEST_F(SystemTest, AnEmptyQueryKeepsTheOneInForce)
{
    answer({"6.1.0-test-amd64"}, {"Distributor ID:\tUbuntu"});
    // A null kernel query keeps the fake installed at 708, so only the distribution changes.
    System::setQueries({nullptr, [] { return Lines{"Distributor ID:\tCentOS"}; }, nullptr});
    EXPECT_EQ(System().getVersion(), "6.1.0-test-amd64");
    EXPECT_EQ(System().getOS(), os::CentOS);
}

// The real questions start a program: here a fake one first in PATH, which counts its runs
// and answers only when called with the one expected argument.
class AnswerOnceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // unique_path fills each '%' with a random hex digit, so parallel runs get separate
        // directories.
        dir = fs::temp_directory_path() / fs::unique_path("system-%%%%-%%%%");
        fs::create_directories(dir);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
        const fs::path script = dir / "lsb_release";
        // The script adds a line to "runs" each time it starts and exits with 2 unless it gets
        // exactly "-i". It also writes noise to stderr, which must not end up in the answer.
        std::ofstream(script.string()) << "#!/bin/sh\n"
                                       << "echo run >> \"$(dirname \"$0\")/runs\"\n"
                                       << "[ \"$#\" = 1 ] && [ \"$1\" = -i ] || exit 2\n"
                                       << "echo 'noise: not an answer' >&2\n"
                                       << "printf 'Distributor ID:\\tUbuntu\\nRelease:\\t22.04\\n'\n";
        // owner_all includes execute permission, which the shell needs to run the script.
        fs::permissions(script, fs::owner_all);
    }

    void TearDown() override
    {
        ::setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }

    size_t runs() const
    {
        // Each run adds one line, so the line count is the run count; a missing file reads as 0.
        std::ifstream file((dir / "runs").string());
        size_t count = 0;
        for (std::string line; std::getline(file, line);)
            ++count;
        return count;
    }

    testsupport::HostProgramsAllowed allowed;
    fs::path dir;
    std::string oldPath;
};

TEST_F(AnswerOnceTest, TheProgramRunsOnceAndEveryCallGetsItsAnswer)
{
    sxv::core::detail::AnswerOnce distribution({"lsb_release", "-i"});
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(distribution(), (Lines{"Distributor ID:\tUbuntu", "Release:\t22.04"})) << call;
    EXPECT_EQ(runs(), 1u);

    // A failed question is not asked again either.
    sxv::core::detail::AnswerOnce wrongArgument({"lsb_release", "-a"});
    // The script exits with 2 for "-a", so the answer is empty, and that empty answer is kept too:
    // runs goes from 1 to 2 and no further.
    EXPECT_EQ(wrongArgument(), Lines{});
    EXPECT_EQ(wrongArgument(), Lines{});
    EXPECT_EQ(runs(), 2u);
}

TEST_F(AnswerOnceTest, AMissingProgramAnswersNothing)
{
    ::setenv("PATH", dir.string().c_str(), 1);
    sxv::core::detail::AnswerOnce kernel({"uname", "-r"});
    EXPECT_EQ(kernel(), Lines{});
}

TEST(System, RescanSucceedsOnLinux)
{
    // On Linux, rescan reports success.
    EXPECT_EQ(System().rescan(), sxv::core::statuses::completedSuccessfully());
}

} // namespace
