#pragma once
// The kit's process-wide logger.
//
// Every part of the kit logs through Boost's trivial logger; this header owns the output
// side of it (one synchronous sink whose text-stream backend writes to the console, an
// in-memory text and a log file) and the statements the rest of the code writes:
//
//     SXV_LOG(info) << "Sent " << count << " commands";
//     SXV_LOG_ERROR << "Open failed: " << status.toString();
//     SXV_LOG_SCOPE();   // first statement of a traced method: "Entering" / "Exiting"
//
// A record reads "<file>(<line>) <method>: <text>" and is written as
// "HH:MM:SS:ffffff [severity] <record>". A statement below the threshold, or any statement
// while logging is off, costs one check: none of its text is built.

#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/trivial.hpp>

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace sxv {
namespace core {
namespace global_logging {

using SeverityLevel = boost::log::trivial::severity_level;

// The in-memory log keeps at most this much text; older lines are dropped first.
constexpr std::size_t STRING_LOG_LIMIT = 1024 * 1024;

// Process-wide state of the output side. Configuration calls are made while no other
// thread logs (the tool configures logging before it starts any thread).
extern std::shared_ptr<boost::log::sinks::text_ostream_backend> backend;
extern std::shared_ptr<std::ostream> consoleLog;
extern std::shared_ptr<std::stringstream> stringLog;
extern std::string fileLogName;
extern std::shared_ptr<std::ostream> fileLog;
extern bool fileLogAppend;
extern SeverityLevel severityLevel;
extern bool consoleEnabled;
extern bool stringEnabled;
extern bool fileEnabled;

// Builds (or rebuilds) the one sink. A repeated call replaces the previous sink instead of
// adding a second one: the console and file streams that are enabled stay attached, the
// in-memory log starts empty (attached again if it was enabled). Logging is left off and
// the filter passes every severity until setSeverityLevel is called.
void setUp();

void enableLogging();
void disableLogging();

void setSeverityLevel(SeverityLevel level);
SeverityLevel getSeverityLevel();

void enableConsoleLog();
void disableConsoleLog();

void enableStringLog();
void disableStringLog();
// The in-memory stream itself (a std::stringstream); read its text through its buffer.
std::shared_ptr<std::ostream> getStringLog();
void clearStringLog();

// Stores the log file's path and open mode; when the file log is enabled it is reopened
// at once. Returns false when that reopening failed (see enableFileLog), true otherwise.
bool setFileLog(const std::string& path, bool append);
// Opens fileLogName (appending or emptying it as fileLogAppend says) and attaches it. The
// file is opened as every file the tool writes is (core::files::openPathForWriting): only a
// regular file of its own, made with mode 0644. Returns false, and leaves the file log
// disabled, when the name is empty or the file cannot be opened (errno set): the caller
// reports that instead of losing the records unseen.
bool enableFileLog();
// Attaches a file the caller has opened for writing (core::files::openForWriting) as the
// file log, so that what was checked is what receives the records; `path` is its name for
// later calls. The logger owns the descriptor from here on, also when this fails (false,
// file log disabled). A later enableFileLog reopens `path` appending, never emptying it.
bool setFileLogDescriptor(int descriptor, const std::string& path);
void disableFileLog();
// True when the log file lost a record: a write to it failed (a full disk, say) since it
// was opened. The caller says so instead of ending as if the log were complete.
bool fileLogFailed();
// How the log file's bytes reach its descriptor: write(2), unless a test puts a stand-in
// in force (a disk that fills up). Returns what write(2) would. nullptr: write(2) again.
// Returns the one in force before.
using FileLogWrite = std::function<ssize_t(int descriptor, const char* data, std::size_t size)>;
FileLogWrite setFileLogWrite(FileLogWrite write);

bool isConsoleEnabled();
bool isStringEnabled();
bool isFileEnabled();

// "dir/Device.cpp" -> "Device.cpp"; "Device::sendCommand" -> "sendCommand".
std::string fileNameOf(const std::string& path);
std::string methodNameOf(const std::string& name);

// The cheap check every log statement makes before it opens a record: logging switched
// on and the level at or above the filter's threshold.
namespace detail {
extern std::atomic<bool> enabled;
extern std::atomic<int> threshold;

// What a record names its source by, taken from __FILE__ and __func__ without building a
// string: the text after the last '/' and after the last ':'. They point into the literal
// itself, so a record costs no allocation for them (the logger runs at the lowest severity
// during every command, a read scan's reads included).
constexpr const char* afterLast(const char* text, char separator)
{
    const char* tail = text;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == separator)
            tail = p + 1;
    }
    return tail;
}

constexpr const char* recordFileName(const char* path)
{
    return afterLast(path, '/');
}

constexpr const char* recordMethodName(const char* name)
{
    return afterLast(name, ':');
}
} // namespace detail

inline bool passes(SeverityLevel level)
{
    return detail::enabled.load(std::memory_order_relaxed) &&
           static_cast<int>(level) >= detail::threshold.load(std::memory_order_relaxed);
}

} // namespace global_logging

// Traces a method: logs "Entering" (with the line) when made and "Exiting" when destroyed,
// both at debug. Use SXV_LOG_SCOPE() rather than naming it directly.
class LogScope {
public:
    LogScope(const std::string& fileName, int line, const std::string& methodName);
    ~LogScope();

    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

    std::string fileName;
    std::string methodName;
};

} // namespace core
} // namespace sxv

#define SXV_LOG(level)                                                                                                 \
    if (!::sxv::core::global_logging::passes(::boost::log::trivial::level)) {                                          \
    } else                                                                                                             \
        BOOST_LOG_TRIVIAL(level) << ::sxv::core::global_logging::detail::recordFileName(__FILE__) << "(" << __LINE__   \
                                 << ") " << ::sxv::core::global_logging::detail::recordMethodName(__func__) << ": "

#define SXV_LOG_TRACE SXV_LOG(trace)
#define SXV_LOG_DEBUG SXV_LOG(debug)
#define SXV_LOG_INFO SXV_LOG(info)
#define SXV_LOG_WARNING SXV_LOG(warning)
#define SXV_LOG_ERROR SXV_LOG(error)
#define SXV_LOG_FATAL SXV_LOG(fatal)

#define SXV_LOG_SCOPE_JOIN2(a, b) a##b
#define SXV_LOG_SCOPE_JOIN(a, b) SXV_LOG_SCOPE_JOIN2(a, b)
// The reduced names are worked out once per traced method, not on every call.
#define SXV_LOG_SCOPE()                                                                                                \
    static const std::string SXV_LOG_SCOPE_JOIN(sxvLogScopeFile_, __LINE__) =                                          \
        ::sxv::core::global_logging::fileNameOf(__FILE__);                                                             \
    static const std::string SXV_LOG_SCOPE_JOIN(sxvLogScopeMethod_, __LINE__) =                                        \
        ::sxv::core::global_logging::methodNameOf(__func__);                                                           \
    ::sxv::core::LogScope SXV_LOG_SCOPE_JOIN(sxvLogScope_, __LINE__)(                                                  \
        SXV_LOG_SCOPE_JOIN(sxvLogScopeFile_, __LINE__), __LINE__, SXV_LOG_SCOPE_JOIN(sxvLogScopeMethod_, __LINE__))
