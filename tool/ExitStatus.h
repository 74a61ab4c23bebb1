// The program's exit status for a result's error code.
#pragma once

#include <cstdint>
#include <ostream>

namespace plm {

// The status for an error code that an exit status cannot carry (below 0 or
// above 255): the shell sees only the low byte, which could read as success.
constexpr int EXIT_STATUS_OUT_OF_RANGE = 255;

// 0 to 255 pass unchanged; every other code becomes EXIT_STATUS_OUT_OF_RANGE,
// so a failing result never exits with 0.
int toExitStatus(int32_t errorCode);

// The status of a run whose result was fine but could not be written in full.
constexpr int EXIT_STATUS_NOT_WRITTEN = 74;

// The exit status once the result has gone to `out`: `exitStatus` when the result reached
// `out` and the log file (if any: the "-log" file or a scan's tool log) lost no record.
// Otherwise says on `errors` what could not be written, naming the log file, and returns a
// failing status (`exitStatus` when that already fails).
int checkWritten(int exitStatus, std::ostream& out, std::ostream& errors);

} // namespace plm
