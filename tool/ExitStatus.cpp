/*
 * Turns a result's error code into the process exit status, and after the result is written,
 * checks that both the output stream and the file log kept everything, printing a reason on the
 * error stream for each that did not.
 */
#include "tool/ExitStatus.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/Logging.h"

namespace plm {

int toExitStatus(int32_t errorCode)
{
    if (errorCode < 0 || errorCode > 255)
        return EXIT_STATUS_OUT_OF_RANGE;
    return static_cast<int>(errorCode);
}

int checkWritten(int exitStatus, std::ostream& out, std::ostream& errors)
{
    bool failed = false;
    out.flush();
    if (!out) {
        // Read at once, since the writes to `errors` below may change errno; when it is 0 the
        // message carries no reason.
        const int error = errno;
        errors << "Error: the result could not be written"
               << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << std::endl;
        failed = true;
    }
    if (sxv::core::global_logging::fileLogFailed()) {
        // The file the logger writes: the "-log" file, or the scan's own PLM_log.txt.
        errors << "Error: the log file " << sxv::core::global_logging::fileLogName << " could not be written in full"
               << std::endl;
        failed = true;
    }
    if (!failed)
        return exitStatus;
    // A failure already in `exitStatus` wins: 3 stays 3, while a successful 0 becomes 74.
    return exitStatus != 0 ? exitStatus : EXIT_STATUS_NOT_WRITTEN;
}

} // namespace plm
