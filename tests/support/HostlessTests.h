// What every unit test program sets before its first test: the questions to the operating
// system get fixed answers, and a test that would start one of the host's programs fails
// instead (the start is refused). The answers are those of a plain Debian host.
#pragma once

#include <string>
#include <vector>

#include "core/Process.h"
#include "core/System.h"

namespace testsupport {

inline const std::string HOST_KERNEL_RELEASE = "6.1.0-unit-amd64";
inline const std::string HOST_DISTRIBUTION = "Distributor ID:\tDebian";
// Root with every capability, as the tool is meant to run.
inline const sxv::core::Privileges HOST_PRIVILEGES{0, ~uint64_t(0)};

// Puts the fixed answers and the failing start check in force.
void forbidHostPrograms();

// For the tests of the layer that starts programs: while one lives, starts go ahead.
class HostProgramsAllowed {
public:
    HostProgramsAllowed() : before(sxv::core::process::setStartCheck(nullptr)) {}
    ~HostProgramsAllowed() { sxv::core::process::setStartCheck(before); }
    HostProgramsAllowed(const HostProgramsAllowed&) = delete;
    HostProgramsAllowed& operator=(const HostProgramsAllowed&) = delete;

private:
    sxv::core::process::StartCheck before;
};

} // namespace testsupport
