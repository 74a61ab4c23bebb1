#include "core/System.h"

#include "core/Logging.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = boost::filesystem;
namespace os = sxv::core::operatingSystems;
using sxv::core::System;

namespace {

// Puts fake `lsb_release` and `uname` programs first in PATH. Each prints the answer file
// next to it, but only when called with the one expected argument, and writes noise to
// standard error, which must not reach the result.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / fs::unique_path("system-%%%%-%%%%");
        fs::create_directories(dir);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }

    void TearDown() override
    {
        ::setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }

    void fake(const std::string& program, const std::string& argument, const std::string& answer)
    {
        const fs::path script = dir / program;
        std::ofstream(script.string()) << "#!/bin/sh\n"
                                       << "[ \"$#\" = 1 ] && [ \"$1\" = \"" << argument << "\" ] || exit 2\n"
                                       << "echo 'noise: not an answer' >&2\n"
                                       << "cat \"$(dirname \"$0\")/" << program << ".answer\"\n";
        fs::permissions(script, fs::owner_all);
        std::ofstream((dir / (program + ".answer")).string(), std::ios::binary) << answer;
    }

    fs::path dir;
    std::string oldPath;
};

TEST_F(SystemTest, DistributionIsMatchedWholeWithoutRegardToCase)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Distributor ID:\tUbuntu\n", os::Ubuntu},
        {"Distributor ID:\tubuntu\n", os::Ubuntu},
        {"Distributor ID:\tREDHAT\n", os::RedHat},
        {"Distributor ID:\tsuse\n", os::SUSE},
        {"Distributor ID:\tCentOS\r\n", os::CentOS},              // control bytes do not count
        {"Distributor ID:\tCentOS\nRelease:\t7.9\n", os::CentOS}, // first line only
        {"\n\nDistributor ID:  Ubuntu  \n", os::Ubuntu},          // blank lines are skipped
        {"Distributor ID:\tUbuntu Linux\n", os::Linux},           // longer name
        {"Distributor ID:\tRedHatEnterpriseServer\n", os::Linux},
        {"Distributor ID:\tDebian\n", os::Linux},
        {"Distributor ID:\tUbuntu:extra\n", os::Linux}, // two colons
        {"Ubuntu\n", os::Linux},                        // no colon
        {"", os::Linux},
    };
    for (const auto& c : cases) {
        fake("lsb_release", "-i", c.first);
        EXPECT_EQ(System().getOS(), c.second) << c.first;
    }
}

TEST_F(SystemTest, MissingLsbReleaseMeansLinux)
{
    ::setenv("PATH", dir.string().c_str(), 1); // nothing to find
    EXPECT_EQ(System().getOS(), os::Linux);
    EXPECT_EQ(System().getVersion(), "");
}

TEST_F(SystemTest, KernelVersionIsTheFirstLineAndIsLogged)
{
    namespace gl = sxv::core::global_logging;
    gl::setUp();
    gl::enableLogging();
    gl::enableStringLog();
    gl::setSeverityLevel(boost::log::trivial::trace);

    fake("uname", "-r", "6.1.0-test-amd64\nsecond line\n");
    EXPECT_EQ(System().getVersion(), "6.1.0-test-amd64");
    fake("lsb_release", "-i", "Distributor ID:\tSuse\n");
    EXPECT_EQ(System().getOS(), os::SUSE);

    const std::string log = std::static_pointer_cast<std::stringstream>(gl::getStringLog())->str();
    gl::disableStringLog();
    gl::disableLogging();
    EXPECT_NE(log.find("[info] System.linux.cpp("), std::string::npos) << log;
    EXPECT_NE(log.find(") getVersion: Kernel Version = 6.1.0-test-amd64\n"), std::string::npos) << log;
    EXPECT_NE(log.find(") getOS: OS Version = Suse\n"), std::string::npos) << log;
}

TEST(System, RescanSucceedsOnLinux)
{
    EXPECT_EQ(System().rescan(), sxv::core::statuses::completedSuccessfully());
}

} // namespace
