#include "core/Logging.h"

#include <boost/core/null_deleter.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <streambuf>

#include "core/Files.h"

namespace logging = boost::log;
namespace sinks = boost::log::sinks;
namespace expr = boost::log::expressions;

namespace sxv {
namespace core {
namespace global_logging {

namespace {

// The text-stream backend with one addition: after each record it keeps the in-memory
// log within STRING_LOG_LIMIT. The sink frontend calls consume() on the concrete type.
class Backend : public sinks::text_ostream_backend {
public:
    void consume(const logging::record_view& record, const string_type& formattedMessage)
    {
        sinks::text_ostream_backend::consume(record, formattedMessage);
        if (stringEnabled && stringLog)
            trimStringLog(*stringLog);
    }

private:
    // Once the text grows past the limit, the oldest lines go, down to five eighths of the
    // limit (more than half of it stays), so trimming happens once per three eighths of the
    // limit, not on every record. Each trim copies the text, and every command writes
    // several records: a read scan logs megabytes, and a smaller step would copy the whole
    // log for every few reads.
    static void trimStringLog(std::stringstream& stream)
    {
        const std::streamoff end = stream.tellp();
        if (end < 0 || static_cast<std::size_t>(end) <= STRING_LOG_LIMIT)
            return;
        std::string text = stream.str();
        std::size_t cut = text.size() - STRING_LOG_LIMIT / 8 * 5;
        const std::size_t lineEnd = text.find('\n', cut);
        if (lineEnd != std::string::npos)
            cut = lineEnd + 1;
        stream.str(text.substr(cut));
        stream.clear();
        stream.seekp(0, std::ios::end);
    }
};

using Sink = sinks::synchronous_sink<Backend>;

// "HH:MM:SS:ffffff [severity] message". Written by hand rather than with the date-time
// formatter expression: the logger runs at every severity during every command (a read
// scan writes several records per read), and the generic formatter costs a good part of
// each record.
void formatRecord(const logging::record_view& record, logging::formatting_ostream& stream)
{
    const auto time = logging::extract<boost::posix_time::ptime>("TimeStamp", record);
    if (time && !time->is_special()) {
        const boost::posix_time::time_duration day = time->time_of_day();
        const long fields[4] = {static_cast<long>(day.hours()), static_cast<long>(day.minutes()),
                                static_cast<long>(day.seconds()),
                                static_cast<long>(day.total_microseconds() % 1000000)};
        char text[16];
        char* p = text;
        for (int i = 0; i < 4; ++i) {
            const int width = i == 3 ? 6 : 2;
            long value = fields[i] < 0 ? 0 : fields[i];
            for (int d = width - 1; d >= 0; --d) {
                p[d] = static_cast<char>('0' + value % 10);
                value /= 10;
            }
            p += width;
            if (i < 3)
                *p++ = ':';
        }
        stream.write(text, p - text);
    }
    stream << " [";
    const auto severity = logging::extract<logging::trivial::severity_level>("Severity", record);
    if (severity)
        stream << *severity;
    stream << "] ";
    const auto message = logging::extract<std::string>("Message", record);
    if (message)
        stream << *message;
}

boost::shared_ptr<Sink> currentSink;

boost::shared_ptr<std::ostream> toBoost(const std::shared_ptr<std::ostream>& stream)
{
    // The backend keeps Boost shared pointers; this one keeps the standard one alive.
    return boost::shared_ptr<std::ostream>(stream.get(), [keep = stream](std::ostream*) {});
}

// The backend compares streams by address, so detaching needs a pointer to the same object
// but not the same control block.
boost::shared_ptr<std::ostream> alias(std::ostream* stream)
{
    return boost::shared_ptr<std::ostream>(stream, boost::null_deleter());
}

void attach(const std::shared_ptr<std::ostream>& stream)
{
    if (backend && stream)
        backend->add_stream(toBoost(stream));
}

void detach(std::ostream* stream)
{
    if (backend && stream)
        backend->remove_stream(alias(stream));
}

void installFilter(int level)
{
    detail::threshold.store(level, std::memory_order_relaxed);
    logging::core::get()->set_filter(logging::trivial::severity >=
                                     static_cast<logging::trivial::severity_level>(level));
}

FileLogWrite fileLogWrite;

// The bytes of one write to the log file, all of them or false with errno set.
bool writeAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = fileLogWrite ? fileLogWrite(descriptor, data, size) : ::write(descriptor, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// The log file's buffer, over a descriptor it owns and closes. The backend flushes after
// every record, so a record that did not reach the file fails its stream at once.
class FileBuffer : public std::streambuf {
public:
    explicit FileBuffer(int descriptor) : descriptor(descriptor) { setp(space, space + sizeof space); }
    ~FileBuffer() override
    {
        sync();
        ::close(descriptor);
    }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

protected:
    int overflow(int c) override
    {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    // What could not be written is dropped, not offered again with the next record.
    int sync() override
    {
        const bool written = writeAll(descriptor, pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(space, space + sizeof space);
        return written ? 0 : -1;
    }

private:
    int descriptor;
    char space[4096];
};

class FileStream : public std::ostream {
public:
    explicit FileStream(int descriptor) : std::ostream(nullptr), buffer(descriptor) { rdbuf(&buffer); }

private:
    FileBuffer buffer;
};

bool attachFileLog(int descriptor)
{
    if (descriptor < 0)
        return false;
    fileLog = std::make_shared<FileStream>(descriptor);
    attach(fileLog);
    fileEnabled = true;
    return true;
}

} // namespace

std::shared_ptr<sinks::text_ostream_backend> backend;
std::shared_ptr<std::ostream> consoleLog;
std::shared_ptr<std::stringstream> stringLog;
std::string fileLogName = "sxv.log";
std::shared_ptr<std::ostream> fileLog;
bool fileLogAppend = true;
SeverityLevel severityLevel = logging::trivial::trace;
bool consoleEnabled = false;
bool stringEnabled = false;
bool fileEnabled = false;

namespace detail {
// Closed until the first set-up: without a sink of ours, Boost's default sink would print
// every record on the console, and nothing may be written before the set-up.
std::atomic<bool> enabled{false};
std::atomic<int> threshold{static_cast<int>(logging::trivial::trace)};
} // namespace detail

void setUp()
{
    disableLogging();
    installFilter(logging::trivial::trace);
    logging::add_common_attributes();

    auto core = logging::core::get();
    if (currentSink)
        core->remove_sink(currentSink);

    auto newBackend = std::make_shared<Backend>();
    newBackend->auto_flush(true);
    // Every record ends with exactly one added newline, also one whose text ends in "\n".
    newBackend->set_auto_newline_mode(sinks::auto_newline_mode::always_insert);
    backend = newBackend;

    consoleLog = std::shared_ptr<std::ostream>(&std::clog, [](std::ostream*) {});
    stringLog = std::make_shared<std::stringstream>();

    // A rebuilt sink keeps what the enable operations attached to the previous one.
    if (consoleEnabled)
        attach(consoleLog);
    if (stringEnabled)
        attach(stringLog);
    if (fileEnabled && fileLog)
        attach(fileLog);

    auto boostBackend = boost::shared_ptr<Backend>(newBackend.get(), [keep = newBackend](Backend*) {});
    currentSink = boost::make_shared<Sink>(boostBackend);
    currentSink->set_formatter(&formatRecord);
    core->add_sink(currentSink);
}

void enableLogging()
{
    logging::core::get()->set_logging_enabled(true);
    detail::enabled.store(currentSink != nullptr, std::memory_order_relaxed);
}

void disableLogging()
{
    logging::core::get()->set_logging_enabled(false);
    detail::enabled.store(false, std::memory_order_relaxed);
}

void setSeverityLevel(SeverityLevel level)
{
    severityLevel = level;
    logging::core::get()->reset_filter();
    installFilter(level);
}

SeverityLevel getSeverityLevel()
{
    return severityLevel;
}

void enableConsoleLog()
{
    attach(consoleLog);
    consoleEnabled = true;
}

void disableConsoleLog()
{
    detach(consoleLog.get());
    consoleEnabled = false;
}

void enableStringLog()
{
    attach(stringLog);
    stringEnabled = true;
}

void disableStringLog()
{
    detach(stringLog.get());
    stringEnabled = false;
}

std::shared_ptr<std::ostream> getStringLog()
{
    return stringLog;
}

void clearStringLog()
{
    if (!stringLog)
        return;
    stringLog->str(std::string());
    stringLog->clear();
}

bool setFileLog(const std::string& path, bool append)
{
    if (!fileEnabled) {
        fileLogName = path;
        fileLogAppend = append;
        return true;
    }
    disableFileLog();
    fileLogName = path;
    fileLogAppend = append;
    if (fileLogName.empty())
        return true; // the file log was switched off on purpose
    return enableFileLog();
}

bool enableFileLog()
{
    if (fileLogName.empty())
        return false;
    if (fileLog)
        disableFileLog();
    // By the rules every file the tool writes follows: a regular file of its own, mode 0644.
    return attachFileLog(files::openPathForWriting(fileLogName, fileLogAppend));
}

bool setFileLogDescriptor(int descriptor, const std::string& path)
{
    disableFileLog();
    fileLogName = path;
    fileLogAppend = true;
    if (descriptor >= 0 && path.empty()) {
        ::close(descriptor);
        return false;
    }
    return attachFileLog(descriptor);
}

void disableFileLog()
{
    if (!fileLog)
        return;
    detach(fileLog.get());
    fileLog.reset();
    fileEnabled = false;
}

FileLogWrite setFileLogWrite(FileLogWrite write)
{
    FileLogWrite before = std::move(fileLogWrite);
    fileLogWrite = std::move(write);
    return before;
}

bool fileLogFailed()
{
    if (!fileLog)
        return false;
    fileLog->flush();
    return fileLog->fail();
}

bool isConsoleEnabled()
{
    return consoleEnabled;
}

bool isStringEnabled()
{
    return stringEnabled;
}

bool isFileEnabled()
{
    return fileEnabled;
}

std::string fileNameOf(const std::string& path)
{
    return boost::filesystem::path(path).filename().string();
}

std::string methodNameOf(const std::string& name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

} // namespace global_logging

LogScope::LogScope(const std::string& fileName, int line, const std::string& methodName)
    : fileName(fileName), methodName(methodName)
{
    if (global_logging::passes(boost::log::trivial::debug))
        BOOST_LOG_TRIVIAL(debug) << this->fileName << "(" << line << ") " << this->methodName << ": Entering";
}

LogScope::~LogScope()
{
    if (global_logging::passes(boost::log::trivial::debug))
        BOOST_LOG_TRIVIAL(debug) << fileName << " " << methodName << ": Exiting";
}

} // namespace core
} // namespace sxv
