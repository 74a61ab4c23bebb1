// The main of every unit test program: GoogleTest's, after the host has been shut out (see
// HostlessTests.h).
#include "tests/support/HostlessTests.h"

#include "core/System.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace testsupport {

void forbidHostPrograms()
{
    sxv::core::System::setQueries({[] { return std::vector<std::string>{HOST_KERNEL_RELEASE}; },
                                   [] { return std::vector<std::string>{HOST_DISTRIBUTION}; },
                                   [] { return HOST_PRIVILEGES; }});
    sxv::core::process::setStartCheck([](const std::vector<std::string>& arguments) {
        std::string command;
        for (const std::string& argument : arguments)
            command += (command.empty() ? "" : " ") + argument;
        ADD_FAILURE() << "a unit test started a program of the host: " << command;
        return false;
    });
}

} // namespace testsupport

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    testsupport::forbidHostPrograms();
    return RUN_ALL_TESTS();
}
