// The program when its result cannot be written: standard output on a full device.
#include <gtest/gtest.h>

#include <string>

#include <boost/filesystem.hpp>

#include "tests/support/RunProgram.h"

namespace {

TEST(OutputFailure, AResultThatCannotBeWrittenIsSaidAndFailsTheRun)
{
    if (!boost::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const char* command : {"version", "help"}) {
        SCOPED_TRACE(command);
        const testsupport::ProgramRun run =
            testsupport::runBuiltProgram(PELMORA_BIN, {command}, "", nullptr, "/dev/full");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find("Error: the result could not be written: No space left on device"), std::string::npos)
            << run.err;
    }
}

} // namespace
