#include "core/AsyncEngine.h"

#include <cerrno>
#include <chrono>
#include <utility>

#include "core/AttributeList.h"
#include "core/Command.h"
#include "core/Logging.h"

namespace sxv {
namespace core {

namespace {

// How long an idle sender waits before it looks at its running mark again,
// even without a notification.
const std::chrono::milliseconds SENDER_IDLE_WAIT(500);

uint32_t atLeastOne(uint32_t count)
{
    return count == 0 ? 1 : count;
}

} // namespace

// ---------------------------------------------------------------------------
// AsyncEngineCommand

AsyncEngineCommand::AsyncEngineCommand(CommandPath* path, const Command* command, const Payload& data,
                                       const AttributeList* options)
    : options(options != nullptr ? new AttributeList(*options) : nullptr), commandPath(path),
      command(command != nullptr ? command->clone() : nullptr), data(data), duration(0.0), status()
{
}

AsyncEngineCommand::~AsyncEngineCommand() = default;

AttributeList* AsyncEngineCommand::getOptions() const
{
    return options.get();
}

CommandPath* AsyncEngineCommand::getCommandPath() const
{
    return commandPath;
}

std::unique_ptr<Command>& AsyncEngineCommand::getCommand()
{
    return command;
}

Payload& AsyncEngineCommand::getPayload()
{
    return data;
}

void AsyncEngineCommand::setPayload(const Payload& payload)
{
    data = payload;
}

Status& AsyncEngineCommand::getStatus()
{
    return status;
}

double AsyncEngineCommand::getDuration() const
{
    return duration;
}

void AsyncEngineCommand::setDuration(double value)
{
    duration = value;
}

void AsyncEngineCommand::deliverCompletion()
{
    QueueableCommand* queueable = dynamic_cast<QueueableCommand*>(command.get());
    if (queueable == nullptr) {
        return;
    }
    QueueableCommand::QueueParameters& parameters = queueable->getQueueParameters();
    if (parameters.callback == nullptr) {
        return;
    }
    parameters.data = data;
    parameters.statusCode = status.getCode();
    parameters.duration = duration;
    parameters.callback(&parameters);
}

// ---------------------------------------------------------------------------
// AsyncEngine

AsyncEngine::AsyncEngine(uint32_t senderThreads, uint32_t callbackThreads)
    : senderThreads(atLeastOne(senderThreads)), callbackThreads(atLeastOne(callbackThreads)), sendersRunning(false),
      callbacksRunning(false), stopped(false)
{
}

AsyncEngine::~AsyncEngine()
{
    // The subclass part is gone already, so onStop cannot be called here; the
    // threads are still stopped and joined, and whatever was never sent is
    // handed back to its owner as cancelled.
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
    joinThreads();
}

uint32_t AsyncEngine::getSenderThreads() const
{
    return senderThreads;
}

uint32_t AsyncEngine::getCallbackThreads() const
{
    return callbackThreads;
}

void AsyncEngine::setSenderThreads(uint32_t count)
{
    stop();
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
    stopped.exchange(false);
    senderThreads = atLeastOne(count);
}

void AsyncEngine::setCallbackThreads(uint32_t count)
{
    stop();
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
    stopped.exchange(false);
    callbackThreads = atLeastOne(count);
}

Status AsyncEngine::cancelledStatus()
{
    return Status(Status::CATEGORY_SYSTEM, ECANCELED, "The command was cancelled: its asynchronous engine stopped.");
}

bool AsyncEngine::isStopped() const
{
    return stopped.load();
}

Status AsyncEngine::add(std::unique_ptr<AsyncEngineCommand>& command)
{
    if (!command) {
        return statuses::invalidArguments();
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
            if (stopped.load()) {
                return cancelledStatus();
            }
            if (!sendersRunning.load()) {
                SXV_LOG_DEBUG << "Sender and callback threads not created. Doing so now.";
                startThreads();
            }
        }
        {
            std::unique_lock<std::mutex> lock(submissionMutex);
            submissionSpace.wait(lock, [this] {
                return stopped.load() || !sendersRunning.load() || submissionQueue.size() < SUBMISSION_QUEUE_LIMIT;
            });
            // A stop that came while this call waited for room: the senders are
            // leaving and nothing queued now would ever be sent.
            if (stopped.load()) {
                return cancelledStatus();
            }
            // Stopped and reset by a thread-count setter meanwhile: start the
            // threads again before queueing.
            if (!sendersRunning.load()) {
                continue;
            }
            submissionQueue.push_back(std::move(command));
        }
        submissionAvailable.notify_one();
        return statuses::completedSuccessfully();
    }
}

void AsyncEngine::startThreads()
{
    sendersRunning.exchange(true);
    callbacksRunning.exchange(true);
    onStart();
    for (uint32_t slot = 0; slot < senderThreads; ++slot) {
        senders.emplace_back(&AsyncEngine::ioSender, this, static_cast<int>(slot));
    }
    for (uint32_t slot = 0; slot < callbackThreads; ++slot) {
        callbacks.emplace_back(&AsyncEngine::ioCallback, this, static_cast<int>(slot));
    }
}

bool AsyncEngine::stop()
{
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex);
    joinThreads();
    onStop();
    return true;
}

void AsyncEngine::joinThreads()
{
    {
        // Under the queue's mutex, so that no sender misses the wake-up
        // between testing the mark and starting to wait.
        std::lock_guard<std::mutex> lock(submissionMutex);
        stopped.exchange(true);
        sendersRunning.exchange(false);
    }
    submissionAvailable.notify_all();
    submissionSpace.notify_all();
    for (std::thread& sender : senders) {
        sender.join();
    }
    senders.clear();

    // The senders are gone, so every command they sent is in the completion
    // queue; the callback threads deliver all of it before they leave.
    {
        std::lock_guard<std::mutex> lock(completionMutex);
        callbacksRunning.exchange(false);
    }
    completionAvailable.notify_all();
    for (std::thread& callback : callbacks) {
        callback.join();
    }
    callbacks.clear();

    // Whatever is left was never handed over: commands never sent (the
    // senders stop taking work at once), and sent commands that found no
    // callback thread. Their owners still get their completion, on this
    // thread and with no engine lock held.
    std::deque<std::unique_ptr<AsyncEngineCommand>> unsent;
    {
        std::lock_guard<std::mutex> lock(submissionMutex);
        unsent.swap(submissionQueue);
    }
    std::deque<std::unique_ptr<AsyncEngineCommand>> sent;
    {
        std::lock_guard<std::mutex> lock(completionMutex);
        sent.swap(completionQueue);
    }
    for (std::unique_ptr<AsyncEngineCommand>& command : sent) {
        command->deliverCompletion();
        command.reset();
    }
    cancelQueued(unsent);
}

void AsyncEngine::cancelQueued(std::deque<std::unique_ptr<AsyncEngineCommand>>& queue)
{
    for (std::unique_ptr<AsyncEngineCommand>& command : queue) {
        command->getStatus() = cancelledStatus();
        command->setDuration(0.0);
        command->deliverCompletion();
        command.reset();
    }
    queue.clear();
}

void AsyncEngine::ioSender(int slot)
{
    SXV_LOG_DEBUG << "I am an IO sender thread and I have started";
    for (;;) {
        std::unique_ptr<AsyncEngineCommand> command;
        {
            std::unique_lock<std::mutex> lock(submissionMutex);
            while (sendersRunning.load() && submissionQueue.empty()) {
                submissionAvailable.wait_for(lock, SENDER_IDLE_WAIT);
            }
            // Once stopped, a sender finishes the command in hand and takes no
            // more: the rest is cancelled by stop.
            if (!sendersRunning.load()) {
                break;
            }
            command = std::move(submissionQueue.front());
            submissionQueue.pop_front();
        }
        submissionSpace.notify_one();

        sendCommand(slot, command);

        {
            std::unique_lock<std::mutex> lock(completionMutex);
            completionSpace.wait(lock, [this] { return completionQueue.size() < COMPLETION_QUEUE_LIMIT; });
            completionQueue.push_back(std::move(command));
        }
        completionAvailable.notify_one();
    }
    submissionAvailable.notify_all();
    SXV_LOG_DEBUG << "Leaving sender thread: slot " << slot;
}

void AsyncEngine::ioCallback(int slot)
{
    SXV_LOG_DEBUG << "I am an IO callback thread and I have started";
    for (;;) {
        std::unique_ptr<AsyncEngineCommand> command;
        {
            std::unique_lock<std::mutex> lock(completionMutex);
            completionAvailable.wait(lock, [this] { return !completionQueue.empty() || !callbacksRunning.load(); });
            // Stopped callback threads still drain the queue: these commands
            // were sent and their owners are owed the real outcome.
            if (completionQueue.empty()) {
                break;
            }
            command = std::move(completionQueue.front());
            completionQueue.pop_front();
        }
        completionSpace.notify_one();
        command->deliverCompletion();
        command.reset();
    }
    completionAvailable.notify_all();
    SXV_LOG_DEBUG << "Leaving callback thread: slot " << slot;
}

} // namespace core
} // namespace sxv
