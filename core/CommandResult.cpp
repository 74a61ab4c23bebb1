/*
 * Implements the record of one sent command and the bounded history that keeps such records. A
 * record owns deep copies, made through clone(), of its command, protocol result and command path.
 * Its payloads are plain Payload copies that share their bytes, so copying a record clones those
 * three objects each time but never the payload bytes. The history is a deque guarded by one mutex
 * and trimmed from the front, so it keeps the newest maxSize records. It hands out copies, never
 * references.
 */
#include "core/CommandResult.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/ProtocolResult.h"
#include "core/Strings.h"

namespace sxv {
namespace core {

namespace {

// Null stays null, so a record without a command, protocol result or path copies to one without
// it.
template <typename T>
std::unique_ptr<T> cloneOf(const T* object)
{
    return object != nullptr ? object->clone() : nullptr;
}

// Bytes per line handed to strings::hexDump in each payload section.
const uint32_t HEX_DUMP_BYTES_PER_LINE = 16;

// "<label> Payload (<size> bytes)", the hex dump of the payload and a blank line.
std::string payloadSection(const char* label, const Payload& payload)
{
    // For a 4-byte input payload the header reads "Input Payload (4 bytes)".
    std::string text = std::string(label) + " Payload (" + strings::toString(payload.size()) + " bytes)\n";
    text += strings::hexDump(payload, HEX_DUMP_BYTES_PER_LINE);
    text += "\n\n";
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// CommandResult

CommandResult::CommandResult()
    : command(), status(), inputPayload(), outputPayload(), protocolResult(), duration(0, 0, 0, 0),
      startTime(boost::posix_time::not_a_date_time), endTime(boost::posix_time::not_a_date_time), commandPath(),
      quietToXml(false)
{
}

// Each owned object is cloned, not shared, so the copy and the source can be changed or destroyed
// apart from each other; the payloads share their bytes with the source.
CommandResult::CommandResult(const CommandResult& other)
    : command(cloneOf(other.command.get())), status(other.status), inputPayload(other.inputPayload),
      outputPayload(other.outputPayload), protocolResult(cloneOf(other.protocolResult.get())), duration(other.duration),
      startTime(other.startTime), endTime(other.endTime), commandPath(cloneOf(other.commandPath.get())),
      quietToXml(other.quietToXml)
{
}

CommandResult& CommandResult::operator=(const CommandResult& other)
{
    if (&other == this) {
        return *this;
    }
    // Clone first, so that a failing clone leaves this record as it was.
    std::unique_ptr<Command> newCommand = cloneOf(other.command.get());
    std::unique_ptr<ProtocolResult> newProtocolResult = cloneOf(other.protocolResult.get());
    std::unique_ptr<CommandPath> newCommandPath = cloneOf(other.commandPath.get());
    // Only plain assignments remain from here on; the three clones are moved in last.
    status = other.status;
    inputPayload = other.inputPayload;
    outputPayload = other.outputPayload;
    duration = other.duration;
    startTime = other.startTime;
    endTime = other.endTime;
    quietToXml = other.quietToXml;
    command = std::move(newCommand);
    protocolResult = std::move(newProtocolResult);
    commandPath = std::move(newCommandPath);
    return *this;
}

// Moves hand over the owned objects without cloning; the moved-from record is left with null
// command, protocol result and path.
CommandResult::CommandResult(CommandResult&& other) noexcept = default;

CommandResult& CommandResult::operator=(CommandResult&& other) noexcept = default;

CommandResult::~CommandResult() = default;

const Command* CommandResult::getCommand() const
{
    return command.get();
}

const ProtocolResult* CommandResult::getProtocolResult() const
{
    return protocolResult.get();
}

const CommandPath* CommandResult::getCommandPath() const
{
    return commandPath.get();
}

const Status& CommandResult::getStatus() const
{
    return status;
}

const Payload& CommandResult::getInputPayload() const
{
    return inputPayload;
}

const Payload& CommandResult::getOutputPayload() const
{
    return outputPayload;
}

const boost::posix_time::time_duration& CommandResult::getDuration() const
{
    return duration;
}

const boost::posix_time::ptime& CommandResult::getStartTime() const
{
    return startTime;
}

const boost::posix_time::ptime& CommandResult::getEndTime() const
{
    return endTime;
}

bool CommandResult::isQuietToXml() const
{
    return quietToXml;
}

// The previous command is freed when the new clone replaces it.
void CommandResult::setCommand(const Command& value)
{
    command = value.clone();
}

void CommandResult::setProtocolResult(const ProtocolResult& value)
{
    protocolResult = value.clone();
}

void CommandResult::setCommandPath(const CommandPath& value)
{
    commandPath = value.clone();
}

void CommandResult::setStatus(const Status& value)
{
    status = value;
}

void CommandResult::setInputPayload(const Payload& data)
{
    inputPayload = data;
}

void CommandResult::setOutputPayload(const Payload& data)
{
    outputPayload = data;
}

void CommandResult::setDuration(const boost::posix_time::time_duration& value)
{
    duration = value;
}

void CommandResult::setStartTime(const boost::posix_time::ptime& time)
{
    startTime = time;
}

void CommandResult::setEndTime(const boost::posix_time::ptime& time)
{
    endTime = time;
}

void CommandResult::setQuietToXml(bool quiet)
{
    quietToXml = quiet;
}

// Sections for a missing command, protocol result or path are left out, but both payload sections
// and the three status lines always appear, even for empty payloads.
std::string CommandResult::toString() const
{
    std::string text;
    if (command) {
        text += command->describe();
        text += "\n";
    }
    text += payloadSection("Input", inputPayload);
    if (protocolResult) {
        text += protocolResult->describe();
        text += "\n";
    }
    text += payloadSection("Output", outputPayload);
    // Code and category are printed as signed 32-bit numbers.
    text += "Status Code: " + strings::toString(static_cast<int32_t>(status.getCode())) + "\n";
    text += "Status Category: " + strings::toString(static_cast<int32_t>(status.getCategory())) + "\n";
    text += "Status Message: " + status.getMessage() + "\n";
    // to_simple_string gives hours, minutes, seconds and fractional seconds; one and a half
    // seconds prints as 00:00:01.500000.
    text += "Duration: " + boost::posix_time::to_simple_string(duration) + "\n";
    if (commandPath) {
        text += "Command Path Name: " + commandPath->getName() + "\n";
        text += "Command Path Timeout (seconds): " + strings::toString(commandPath->getTimeout()) + "\n";
    }
    return text;
}

// ---------------------------------------------------------------------------
// CommandHistory

CommandHistory::CommandHistory() : maxSize(1), results() {}

// Only the source's mutex is taken: this object is still under construction, so no other thread
// can reach it. The new mutex is default-constructed, never copied.
CommandHistory::CommandHistory(const CommandHistory& other) : maxSize(1), results()
{
    std::lock_guard<std::mutex> lock(other.mutex);
    maxSize = other.maxSize;
    results = other.results;
}

CommandHistory& CommandHistory::operator=(const CommandHistory& other)
{
    if (&other == this) {
        return *this;
    }
    // Copy under the source's lock only, then replace under our own: never
    // two history locks at once.
    int32_t otherMaxSize;
    std::deque<CommandResult> otherResults;
    {
        std::lock_guard<std::mutex> lock(other.mutex);
        otherMaxSize = other.maxSize;
        otherResults = other.results;
    }
    std::lock_guard<std::mutex> lock(mutex);
    maxSize = otherMaxSize;
    // swap leaves the old records in otherResults, which is destroyed after the lock below is
    // released, so freeing their clones happens outside this history's lock.
    results.swap(otherResults);
    return *this;
}

CommandHistory::~CommandHistory() = default;

int32_t CommandHistory::getMaxSize() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return maxSize;
}

std::size_t CommandHistory::size() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return results.size();
}

void CommandHistory::setMaxSize(int32_t value)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A negative value is stored as 0; setMaxSize(-3) empties the history, and later pushes do
    // nothing.
    maxSize = value < 0 ? 0 : value;
    // Trims from the front, the oldest end: with 5 records and a new maximum of 2, the three
    // oldest go.
    while (results.size() > static_cast<std::size_t>(maxSize)) {
        results.pop_front();
    }
}

void CommandHistory::push(const CommandResult& result)
{
    // Copy outside the lock: the copy clones the command, protocol result and
    // path, which may take a while.
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The early check avoids cloning a record that would only be dropped.
        if (maxSize <= 0) {
            return;
        }
    }
    CommandResult copy(result);
    std::lock_guard<std::mutex> lock(mutex);
    // Checked again: another thread may have lowered the maximum to 0 while the lock was released
    // for the copy.
    if (maxSize <= 0) {
        return;
    }
    // Uses >= to make room for the record about to be added: with maxSize 3 and 3 records, one is
    // dropped and the count stays at 3.
    while (results.size() >= static_cast<std::size_t>(maxSize)) {
        results.pop_front();
    }
    results.push_back(std::move(copy));
}

void CommandHistory::pop()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!results.empty()) {
        results.pop_front();
    }
}

CommandResult CommandHistory::front() const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (results.empty()) {
        throw statuses::commandHistoryEmpty();
    }
    // The copy is made under the lock, so it stays valid whatever other threads push or pop
    // afterwards.
    return results.front();
}

CommandResult CommandHistory::back() const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (results.empty()) {
        throw statuses::commandHistoryEmpty();
    }
    return results.back();
}

void CommandHistory::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    // maxSize is kept; only the records go.
    results.clear();
}

} // namespace core
} // namespace sxv
