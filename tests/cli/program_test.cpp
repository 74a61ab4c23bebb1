// Black-box checks of the built program: it starts, answers and exits cleanly.
#include <gtest/gtest.h>

#include "tests/support/RunProgram.h"

TEST(Program, RunsWithoutArgumentsAndExitsCleanly)
{
    auto run = testsupport::runProgram(PELMORA_BIN, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.out.empty());
}
