/*
 * Sends log records to at most one channel, keeping only those whose level is no greater than the
 * threshold. Trace scopes log at level 3, so with the default threshold of 2 they are built and
 * then dropped. Text written into `stream` leaves only when flushStream sends it.
 */
#include "interfaces/cli/cliframework/Logger.h"

namespace cli {
namespace framework {

void StreamChannel::writeMessage(const LogMessage& message)
{
    // A channel built with a null stream silently drops every message.
    if (out_ == nullptr)
        return;
    *out_ << message.getLevel() << ": " << message.getText() << "\n";
}

Logger& Logger::setChannel(LogChannelBase* newChannel)
{
    channel = newChannel;
    return *this;
}

Logger& Logger::setLevel(int threshold)
{
    level = threshold;
    return *this;
}

void Logger::dispatch(const LogMessage& message)
{
    if (channel == nullptr)
        return;
    // Larger levels are less important: with threshold 2, levels 0 to 2 pass and tracing at 3 is
    // dropped.
    if (message.getLevel() > level)
        return;
    channel->writeMessage(message);
}

void Logger::log(int messageLevel, const std::string& text)
{
    dispatch(LogMessage(messageLevel, text));
}

void Logger::logEntering(const std::string& text, const std::string& file, int line)
{
    LogMessage message(3, text);
    message.setFile(file);
    message.setLine(line);
    dispatch(message);
}

void Logger::logExiting(const std::string& text)
{
    log(3, text);
}

void Logger::flushStream()
{
    std::string text = stream.str();
    dispatch(LogMessage(streamLevel, text));
    // clear() resets the stream's error flags and str("") empties its buffer; both are needed for
    // later writes to start fresh.
    stream.clear();
    stream.str(std::string());
}

TraceScope::TraceScope(const std::string& file, const std::string& name, int line) : name_(name)
{
    logger.logEntering("Entering " + name_, file, line);
}

TraceScope::~TraceScope()
{
    logger.logExiting("Exiting " + name_);
}

} // namespace framework
} // namespace cli
