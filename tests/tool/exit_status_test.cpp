// The end of a run: a result or a log file that could not be written is said on the error
// stream and fails the run, whatever the command itself reported.
#include <gtest/gtest.h>

#include <fcntl.h>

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

// The line names the file that lost records. Without "-log" that is the scan's tool log,
// which the line used to call "the debug log file".
TEST(CheckWritten, ALogFileThatLostRecordsFailsTheRunAndIsNamed)
{
    if (!boost::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string toolLog = "/work/output/12-15-2026_17-05-03-00/SystemInfo/PLM_log.txt";
    for (bool given : {true, false}) {
        SCOPED_TRACE(given ? "-log" : "the scan's tool log");
        logging::setUp();
        logging::enableLogging();
        if (given) {
            logging::setFileLog("/dev/full", false);
            ASSERT_TRUE(logging::enableFileLog());
        } else {
            // As the scan attaches its log: a descriptor opened by the tool, and its name.
            ASSERT_TRUE(logging::setFileLogDescriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC), toolLog));
        }
        SXV_LOG_DEBUG << "a record for the full disk";

        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(plm::checkWritten(0, out, errors), plm::EXIT_STATUS_NOT_WRITTEN);
        EXPECT_EQ(errors.str(), "Error: the log file " + std::string(given ? "/dev/full" : toolLog.c_str()) +
                                    " could not be written in full\n");

        logging::disableFileLog();
        logging::setFileLog("", false);
        logging::disableLogging();
        std::ostringstream quiet;
        EXPECT_EQ(plm::checkWritten(0, out, quiet), 0);
        EXPECT_EQ(quiet.str(), "");
    }
}

} // namespace
