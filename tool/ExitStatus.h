// The program's exit status for a result's error code.
#pragma once

#include <cstdint>

namespace plm {

// The status for an error code that an exit status cannot carry (below 0 or
// above 255): the shell sees only the low byte, which could read as success.
constexpr int EXIT_STATUS_OUT_OF_RANGE = 255;

// 0 to 255 pass unchanged; every other code becomes EXIT_STATUS_OUT_OF_RANGE,
// so a failing result never exits with 0.
int toExitStatus(int32_t errorCode);

} // namespace plm
