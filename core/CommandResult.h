#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "core/Payload.h"
#include "core/Status.h"

namespace sxv {
namespace core {

class Command;
class CommandPath;
class ProtocolResult;

// The record of one command sent to a device. The record owns its copies of
// the command, the protocol result and the command path; the payloads are
// shared with whoever handed them in.
class CommandResult {
public:
    CommandResult();
    CommandResult(const CommandResult& other);
    CommandResult& operator=(const CommandResult& other);
    CommandResult(CommandResult&& other) noexcept;
    CommandResult& operator=(CommandResult&& other) noexcept;
    ~CommandResult();

    // Null when the record holds no such copy.
    const Command* getCommand() const;
    const ProtocolResult* getProtocolResult() const;
    const CommandPath* getCommandPath() const;

    const Status& getStatus() const;
    const Payload& getInputPayload() const;
    const Payload& getOutputPayload() const;
    const boost::posix_time::time_duration& getDuration() const;
    const boost::posix_time::ptime& getStartTime() const;
    const boost::posix_time::ptime& getEndTime() const;
    bool isQuietToXml() const;

    // Store a clone of the argument, replacing the copy held before.
    void setCommand(const Command& command);
    void setProtocolResult(const ProtocolResult& result);
    void setCommandPath(const CommandPath& path);

    void setStatus(const Status& status);
    // Share the given buffer.
    void setInputPayload(const Payload& data);
    void setOutputPayload(const Payload& data);
    void setDuration(const boost::posix_time::time_duration& duration);
    void setStartTime(const boost::posix_time::ptime& time);
    void setEndTime(const boost::posix_time::ptime& time);
    void setQuietToXml(bool quiet);

    // Text dump of the whole record; ends with a line feed.
    std::string toString() const;

private:
    std::unique_ptr<Command> command;
    Status status;
    Payload inputPayload;
    Payload outputPayload;
    std::unique_ptr<ProtocolResult> protocolResult;
    boost::posix_time::time_duration duration;
    boost::posix_time::ptime startTime;
    boost::posix_time::ptime endTime;
    std::unique_ptr<CommandPath> commandPath;
    bool quietToXml;
};

// A device's bounded queue of its latest command records, oldest first.
// Every operation holds the history's mutex; no operation holds two histories'
// mutexes at once.
class CommandHistory {
public:
    CommandHistory();
    CommandHistory(const CommandHistory& other);
    CommandHistory& operator=(const CommandHistory& other);
    ~CommandHistory();

    int32_t getMaxSize() const;
    std::size_t size() const;
    // Removes the oldest records until no more than maxSize are left; a
    // negative maximum keeps none.
    void setMaxSize(int32_t maxSize);

    // Keeps a copy as the newest record, dropping the oldest when full; does
    // nothing when the maximum is 0.
    void push(const CommandResult& result);
    // Removes the oldest record; nothing on an empty history.
    void pop();
    // Copies of the oldest and the newest record; throw
    // statuses::commandHistoryEmpty() on an empty history.
    CommandResult front() const;
    CommandResult back() const;
    void clear();

private:
    int32_t maxSize;
    std::deque<CommandResult> results;
    mutable std::mutex mutex;
};

} // namespace core
} // namespace sxv
