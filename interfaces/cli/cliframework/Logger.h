// The framework's own small logger: a level threshold, one optional channel and a
// scope tracer. It is independent of the kit's logging; with no channel attached every
// message is built and dropped.
#pragma once

#include <ostream>
#include <sstream>
#include <string>

namespace cli {
namespace framework {

// One log record. Smaller levels are more important: 0 errors, 2 the default, 3 tracing.
class LogMessage {
public:
    LogMessage() = default;
    LogMessage(int level, const std::string& text) : level_(level), text_(text) {}

    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    std::string getText() const { return text_; }
    void setText(const std::string& text) { text_ = text; }
    std::string getFile() const { return file_; }
    void setFile(const std::string& file) { file_ = file; }
    int getLine() const { return line_; }
    void setLine(int line) { line_ = line; }

private:
    int level_ = 3;
    std::string text_;
    std::string file_;
    int line_ = 0;
};

class LogChannelBase {
public:
    virtual ~LogChannelBase() {}
    virtual void writeMessage(const LogMessage& message) = 0;
};

// Writes "<level>: <text>\n" to a stream it does not own.
class StreamChannel : public LogChannelBase {
public:
    explicit StreamChannel(std::ostream* out) : out_(out) {}
    void writeMessage(const LogMessage& message) override;

private:
    std::ostream* out_;
};

class Logger {
public:
    Logger& setChannel(LogChannelBase* channel);
    LogChannelBase* getChannel() const { return channel; }
    Logger& setLevel(int threshold);
    int getLevel() const { return level; }

    void dispatch(const LogMessage& message);
    void log(int messageLevel, const std::string& text);
    void logEntering(const std::string& text, const std::string& file, int line);
    void logExiting(const std::string& text);

    // Turns everything written into `stream` since the last flush into one message of
    // level `streamLevel`, then empties the stream.
    void flushStream();

    std::stringstream stream;
    int streamLevel = 2;

private:
    LogChannelBase* channel = nullptr;
    int level = 2;
};

// The one framework logger. An inline variable, so it is ready before any static
// initialiser of a source that includes this header can log through it.
inline Logger logger;

// Logs "Entering <name>" when built and "Exiting <name>" when destroyed.
class TraceScope {
public:
    TraceScope(const std::string& file, const std::string& name, int line);
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    std::string name_;
};

} // namespace framework
} // namespace cli

// Traces the enclosing operation for its whole duration.
#define CLI_TRACE(name) ::cli::framework::TraceScope cliTraceScope_(__FILE__, name, __LINE__)
// Traces an operation with both messages before its work.
#define CLI_TRACE_NOW(name) ::cli::framework::TraceScope(__FILE__, name, __LINE__)
