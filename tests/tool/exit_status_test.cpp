// The end of a run: a result or a log file that could not be written is said on the error
// stream and fails the run, whatever the command itself reported.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include <boost/filesystem.hpp>

#include "core/Files.h"
#include "core/Logging.h"
#include "interfaces/cli/cliframework/ErrorResult.h"
#include "tests/support/FileFaults.h"
#include "tool/ExitStatus.h"
#include "tool/PelmoraFeature.h"

namespace {

namespace fs = boost::filesystem;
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
// which the line used to call "the debug log file". The "-log" file is opened as the tool
// opens it; the disk then fills up under the log.
TEST(CheckWritten, ALogFileThatLostRecordsFailsTheRunAndIsNamed)
{
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("exit-status-%%%%-%%%%");
    fs::create_directories(dir);
    const std::string given = (dir / "pel.log").string();
    const std::string toolLog = (dir / "PLM_log.txt").string();
    plm::PelmoraFeature feature;
    for (bool withOption : {true, false}) {
        SCOPED_TRACE(withOption ? "-log" : "the scan's tool log");
        if (withOption) {
            cli::framework::ParsedCommand command;
            command.targets["-log"] = given;
            ASSERT_EQ(std::unique_ptr<cli::framework::ErrorResult>(feature.applyLogOption(command)), nullptr);
        } else {
            logging::setUp();
            logging::enableLogging();
            // As the scan attaches its log: a descriptor opened by the tool, and its name.
            ASSERT_TRUE(logging::setFileLogDescriptor(sxv::core::files::openPathForWriting(toolLog, false), toolLog));
        }
        ASSERT_TRUE(logging::isFileEnabled());
        {
            const filefaults::FullLogDisk full;
            SXV_LOG_DEBUG << "a record for the full disk";
        }

        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(plm::checkWritten(0, out, errors), plm::EXIT_STATUS_NOT_WRITTEN);
        EXPECT_EQ(errors.str(),
                  "Error: the log file " + (withOption ? given : toolLog) + " could not be written in full\n");

        logging::disableFileLog();
        logging::setFileLog("", false);
        logging::disableLogging();
        std::ostringstream quiet;
        EXPECT_EQ(plm::checkWritten(0, out, quiet), 0);
        EXPECT_EQ(quiet.str(), "");
    }
    fs::remove_all(dir);
}

} // namespace
