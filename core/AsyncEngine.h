#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Payload.h"
#include "core/Status.h"

namespace sxv {
namespace core {

class AttributeList;
class Command;
class CommandPath;

// One queued command: the engine's private clone of the command, the path
// that sends it, the data, a copy of the device's options and the outcome.
// The path outlives it (the path owns the engine and stops it first).
class AsyncEngineCommand {
public:
    // Stores a clone of `command` (the caller keeps its own), shares the data
    // buffer and copies the options: the command is sent later, on another
    // thread, and must see the options as they were when it was queued, even
    // if the device changes or drops its list meanwhile. The command must be
    // a QueueableCommand: its queue parameters carry the completion hand-off.
    AsyncEngineCommand(CommandPath* path, const Command* command, const Payload& data, const AttributeList* options);
    virtual ~AsyncEngineCommand();

    AsyncEngineCommand(const AsyncEngineCommand&) = delete;
    AsyncEngineCommand& operator=(const AsyncEngineCommand&) = delete;

    // This command's own copy of the options; null when none were given.
    AttributeList* getOptions() const;
    CommandPath* getCommandPath() const;
    std::unique_ptr<Command>& getCommand();
    Payload& getPayload();
    void setPayload(const Payload& data);
    Status& getStatus();
    double getDuration() const;
    void setDuration(double duration);

    // Hands the outcome to the owner: when the clone's queue parameters name
    // a callback, their data, status code and duration are filled and the
    // callback is called with them. Nothing happens without a callback.
    void deliverCompletion();

private:
    std::unique_ptr<AttributeList> options;
    CommandPath* commandPath;
    std::unique_ptr<Command> command;
    Payload data;
    double duration;
    Status status;
};

// Sends commands on threads of its own and hands their outcome back to their
// owners on further threads. Sender threads take commands from a bounded
// submission queue and call sendCommand; callback threads take the sent
// commands from a bounded completion queue and deliver them. The threads start
// on the first add.
//
// Once stopped, an engine accepts nothing and every command it still holds
// unsent is handed back to its owner as cancelled, so no owner waits forever
// for a callback. The destructor stops the engine; a subclass whose
// sendCommand uses members of its own calls stop() in its own destructor, so
// that no sender runs into a half-destroyed object.
class AsyncEngine {
public:
    static const std::size_t SUBMISSION_QUEUE_LIMIT = 64;
    static const std::size_t COMPLETION_QUEUE_LIMIT = 128;

    AsyncEngine(uint32_t senderThreads, uint32_t callbackThreads);
    virtual ~AsyncEngine();

    AsyncEngine(const AsyncEngine&) = delete;
    AsyncEngine& operator=(const AsyncEngine&) = delete;

    // A new, not started engine of the same class with the same thread counts.
    virtual std::unique_ptr<AsyncEngine> clone() const = 0;
    // Called once per start, before any thread starts.
    virtual void onStart() = 0;
    // Called by stop after every thread has been joined.
    virtual void onStop() = 0;
    // Sends one command synchronously through its path and records status,
    // output data and duration in it. Runs on sender thread `slot`; must not
    // throw; leaves the command in the engine's ownership.
    virtual void sendCommand(int slot, std::unique_ptr<AsyncEngineCommand>& command) = 0;

    uint32_t getSenderThreads() const;
    uint32_t getCallbackThreads() const;
    // Stop the engine and store the count (0 becomes 1); the next add starts
    // it again with the new counts.
    void setSenderThreads(uint32_t count);
    void setCallbackThreads(uint32_t count);

    // Takes the command (the caller's pointer is left empty), starts the
    // threads on first use and queues it, waiting while the submission queue
    // is full. A stopped engine refuses the command: it stays with the caller
    // and the returned status is cancelledStatus().
    Status add(std::unique_ptr<AsyncEngineCommand>& command);

    // Stops and joins all threads, completes every command that was sent and
    // hands every unsent one back as cancelled, then calls onStop. Must not be
    // called from one of the engine's own threads (or its callbacks).
    bool stop();

    // Thread bodies.
    void ioSender(int slot);
    void ioCallback(int slot);

    // The status of a command that the engine cancelled or refused because it
    // was stopped.
    static Status cancelledStatus();

    // True from stop (or destruction) until a thread-count setter resets it.
    bool isStopped() const;

private:
    void startThreads();
    void joinThreads();
    void cancelQueued(std::deque<std::unique_ptr<AsyncEngineCommand>>& queue);

    uint32_t senderThreads;
    uint32_t callbackThreads;
    std::atomic<bool> sendersRunning;
    std::atomic<bool> callbacksRunning;
    std::vector<std::thread> senders;
    std::vector<std::thread> callbacks;
    std::deque<std::unique_ptr<AsyncEngineCommand>> submissionQueue;
    std::deque<std::unique_ptr<AsyncEngineCommand>> completionQueue;
    std::mutex submissionMutex;
    std::condition_variable submissionAvailable;
    std::condition_variable submissionSpace;
    std::mutex completionMutex;
    std::condition_variable completionSpace;
    std::condition_variable completionAvailable;
    std::atomic<bool> stopped;
    // Serialises starting and stopping, so that two first adds start the
    // threads once and a stop never misses threads that are being started.
    std::mutex lifecycleMutex;
};

} // namespace core
} // namespace sxv
