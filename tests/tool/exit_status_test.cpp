// The end of a run: a result or a debug log that could not be written is said on the error
// stream and fails the run, whatever the command itself reported.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include <boost/filesystem.hpp>

#include "core/Logging.h"
#include "tool/ExitStatus.h"

namespace {

namespace logging = sxv::core::global_logging;

// A stream buffer that takes nothing, as a file on a full disk.
class FullBuffer : public std::streambuf {
protected:
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CheckWritten, AFailedWriteOfTheResultFailsTheRun)
{
    const struct {
        const char* name;
        bool full;
        int status;
        int expected;
        bool said;
    } cases[] = {
        {"written, success", false, 0, 0, false},
        {"written, failure", false, 2, 2, false},
        {"lost, success", true, 0, plm::EXIT_STATUS_NOT_WRITTEN, true},
        {"lost, failure keeps its status", true, 201, 201, true},
    };
    EXPECT_NE(plm::EXIT_STATUS_NOT_WRITTEN, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FullBuffer full;
        std::stringstream written;
        std::ostream out(c.full ? static_cast<std::streambuf*>(&full) : written.rdbuf());
        out << "result text" << std::endl;
        std::ostringstream errors;
        EXPECT_EQ(plm::checkWritten(c.status, out, errors), c.expected);
        EXPECT_EQ(errors.str().find("Error: the result could not be written") != std::string::npos, c.said)
            << errors.str();
    }
}

TEST(CheckWritten, ADebugLogThatLostRecordsFailsTheRun)
{
    if (!boost::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    logging::setUp();
    logging::enableLogging();
    logging::setFileLog("/dev/full", false);
    ASSERT_TRUE(logging::enableFileLog());
    SXV_LOG_DEBUG << "a record for the full disk";

    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(plm::checkWritten(0, out, errors), plm::EXIT_STATUS_NOT_WRITTEN);
    EXPECT_NE(errors.str().find("Error: the debug log file could not be written in full"), std::string::npos);

    logging::disableFileLog();
    logging::setFileLog("", false);
    logging::disableLogging();
    std::ostringstream quiet;
    EXPECT_EQ(plm::checkWritten(0, out, quiet), 0);
    EXPECT_EQ(quiet.str(), "");
}

} // namespace
