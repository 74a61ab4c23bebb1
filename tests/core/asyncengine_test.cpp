/*
 * Tests AsyncEngine by queueing AsyncEngineCommands built around a fake command path whose answer
 * echoes the payload, takes its status code from the second data byte and reports 250 us. A
 * TestEngine subclass sends each command through that path from its sendCommand override and
 * records starts, stops, sends and the highest slot in a shared Probe. A Gate in the probe can
 * hold a sender so that commands pile up behind it. Owner's callback records every completion
 * under a mutex so that tests can wait for a count and inspect ids, codes, payloads and durations.
 * Together they check ordering, thread counts, both queue limits, cancellation on stop and
 * destruction, refusal after stop, cloning, option copies and log lines.
 */
#include "core/AsyncEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "tests/support/CoreFakes.h"

using namespace std::chrono_literals;
using sxv::core::AsyncEngine;
using sxv::core::AsyncEngineCommand;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::core::CommandResult;
using sxv::core::Payload;
using sxv::core::QueueableCommand;
using sxv::core::Status;
using testsupport::FakeCommandPath;
using testsupport::FakeQueueableCommand;
using testsupport::Gate;

namespace {

// Upper bound for waits that are expected to succeed, so that a stalled engine fails the test
// instead of hanging it.
const std::chrono::milliseconds LIMIT = 5000ms;

// Polls a condition until it holds or the limit passes.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = LIMIT)
{
    // The deadline is taken once from steady_clock, so changes to the wall clock cannot stretch or
    // cut the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition is tested before the deadline, so a condition that already holds returns
        // true even with a zero limit.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Yielding instead of sleeping keeps the delay between a change and its detection short,
        // at the cost of a busy loop.
        std::this_thread::yield();
    }
    return true;
}

// A copy of the queue parameters taken when the callback ran, so that the data outlives the
// command that carried it.
struct Completion {
    uint32_t id;
    int32_t statusCode;
    Payload data;
    double duration;
};

// The owner of the queued commands: its callback keeps what each completion
// carried. An optional gate holds the callback of one command.
class Owner {
public:
    // Runs on an engine callback thread; the context is the Owner that command() stored in the
    // parameters, and spare1 carries the test's id.
    static void callback(QueueableCommand::QueueParameters* parameters)
    {
        Owner* owner = static_cast<Owner*>(parameters->context);
        // A holdId of -1 never matches. For the matching id, held is set before the wait so that
        // the test can see this callback thread is blocked while no completion has been recorded
        // yet.
        if (owner->holdId >= 0 && parameters->spare1 == static_cast<uint32_t>(owner->holdId)) {
            owner->held = true;
            owner->holdGate.wait();
        }
        {
            // Completions can arrive from several callback threads at once, so the vector is only
            // touched under the mutex; notification happens after the lock is released.
            std::lock_guard<std::mutex> lock(owner->mutex);
            owner->completions.push_back(
                {parameters->spare1, parameters->statusCode, parameters->data, parameters->duration});
        }
        owner->changed.notify_all();
    }

    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate guards against spurious wakeups; the call returns false if count
        // completions have not arrived within LIMIT.
        return changed.wait_for(lock, LIMIT, [&] { return completions.size() >= count; });
    }

    std::vector<Completion> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy, so that callers can read it without holding the lock while callbacks
        // keep appending.
        return completions;
    }

    // Returns the first completion recorded with this id, or nullptr if that id never reached the
    // callback.
    const Completion* find(uint32_t id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Completion& completion : completions) {
            if (completion.id == id) {
                return &completion;
            }
        }
        return nullptr;
    }

    // Id whose callback blocks on holdGate; it is set before any command is added so that the
    // callback thread reads a settled value.
    int holdId = -1;
    // Atomic because it is written on a callback thread and polled from the test thread.
    std::atomic<bool> held{false};
    Gate holdGate;

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Completion> completions;
};

// What the test engine saw, kept apart from the engine so that it can be read
// after the engine is gone.
struct Probe {
    // Held through a shared_ptr by TestEngine, so that counts such as stops can still be read
    // after the engine is destroyed.
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    std::atomic<int> sends{0};
    // Number of sends that have reached the gate; once it is one with a single sender, that sender
    // is blocked and no longer taking from the submission queue.
    std::atomic<int> inGate{0};
    // Stays -1 until the first send; afterwards it is the highest sender slot used, which shows
    // how many sender threads really sent.
    std::atomic<int> maxSlot{-1};
    Gate* gate = nullptr;
};

// Sends through the command's path, as the engines of the delivery layer do.
void sendThroughPath(Probe* probe, int slot, std::unique_ptr<AsyncEngineCommand>& command)
{
    // compare_exchange_weak reloads seen on failure, so the loop ends once slot is stored or
    // another thread has stored something at least as high. For example, with seen 0 and slot 1, 1
    // is stored; if another sender stored 1 first, seen becomes 1 and the loop ends.
    probe->sends++;
    int seen = probe->maxSlot.load();
    while (slot > seen && !probe->maxSlot.compare_exchange_weak(seen, slot)) {
    }
    // When a gate is set, every send blocks here until it opens, which keeps the sender busy so
    // that later commands stay queued.
    if (probe->gate != nullptr) {
        probe->inGate++;
        probe->gate->wait();
    }
    // The results are written back into the AsyncEngineCommand, which is what the callback later
    // receives. The 250 us duration from the fake path arrives as 250.0.
    CommandResult result =
        command->getCommandPath()->sendCommand(*command->getCommand(), command->getPayload(), *command->getOptions());
    command->getStatus() = result.getStatus();
    command->setPayload(result.getOutputPayload());
    command->setDuration(static_cast<double>(result.getDuration().total_microseconds()));
}

// Calls stop() in its own destructor, so the threads end while the derived object and its probe
// still exist; the same probe is passed to clones.
class TestEngine : public AsyncEngine {
public:
    TestEngine(uint32_t senders, uint32_t callbacks, std::shared_ptr<Probe> probe)
        : AsyncEngine(senders, callbacks), probe(probe)
    {
    }
    ~TestEngine() override { stop(); }

    std::unique_ptr<AsyncEngine> clone() const override
    {
        // The clone shares the probe, so its starts and stops would add to the same counters.
        return std::unique_ptr<AsyncEngine>(new TestEngine(getSenderThreads(), getCallbackThreads(), probe));
    }
    void onStart() override { probe->starts++; }
    void onStop() override { probe->stops++; }
    void sendCommand(int slot, std::unique_ptr<AsyncEngineCommand>& command) override
    {
        sendThroughPath(probe.get(), slot, command);
    }

    std::shared_ptr<Probe> probe;
};

// An engine that leaves stopping to the base destructor.
class BareEngine : public AsyncEngine {
public:
    // Holds a raw probe owned by the test, so that the engine's threads are stopped only by
    // AsyncEngine's own destructor.
    BareEngine(Probe* probe) : AsyncEngine(1, 1), probe(probe) {}

    std::unique_ptr<AsyncEngine> clone() const override { return std::unique_ptr<AsyncEngine>(new BareEngine(probe)); }
    void onStart() override {}
    void onStop() override {}
    void sendCommand(int slot, std::unique_ptr<AsyncEngineCommand>& command) override
    {
        Probe* local = probe;
        sendThroughPath(local, slot, command);
    }

    Probe* probe;
};

class AsyncEngineTest : public ::testing::Test {
protected:
    AsyncEngineTest() : probe(std::make_shared<Probe>())
    {
        // Status code from the second data byte, output = input, 250 us.
        path.answer = [](const sxv::core::Command& command, const Payload& data, AttributeList&) {
            CommandResult result;
            result.setCommand(command);
            // For example, command(7, true, 25) puts 25 in data[1], so the status code is 25. A
            // payload of one byte or less gives code 0.
            result.setStatus(Status(0, data.size() > 1 ? data[1] : 0, "answer"));
            result.setInputPayload(data);
            result.setOutputPayload(data);
            result.setDuration(boost::posix_time::microseconds(250));
            return result;
        };
    }

    // The FakeQueueableCommand is local: AsyncEngineCommand keeps its own clone, as the last tests
    // check. data[0] holds only the low byte of the id, while spare1 carries the full id to the
    // callback.
    std::unique_ptr<AsyncEngineCommand> command(uint32_t id, bool withCallback = true, uint8_t answer = 0)
    {
        FakeQueueableCommand queued("Queued");
        QueueableCommand::QueueParameters& parameters = queued.getQueueParameters();
        parameters.context = &owner;
        parameters.callback = withCallback ? &Owner::callback : nullptr;
        parameters.spare1 = id;
        Payload data(4);
        data[0] = static_cast<uint8_t>(id);
        data[1] = answer;
        return std::unique_ptr<AsyncEngineCommand>(new AsyncEngineCommand(&path, &queued, data, &options));
    }

    // Checks that add succeeded and took ownership by emptying the pointer. A failed ASSERT only
    // leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void add(AsyncEngine& engine, uint32_t id, bool withCallback = true)
    {
        std::unique_ptr<AsyncEngineCommand> queued = command(id, withCallback);
        ASSERT_EQ(0, engine.add(queued).getCode());
        ASSERT_FALSE(queued);
    }

    // Command 0 held by the sender at the probe's gate, commands 1 .. the limit filling the
    // submission queue behind it.
    void fillTheSubmissionQueue(AsyncEngine& engine)
    {
        // Waiting until command 0 is at the gate ensures that it has left the submission queue, so
        // ids 1 to SUBMISSION_QUEUE_LIMIT fill the queue exactly and the next add has to wait.
        add(engine, 0);
        ASSERT_TRUE(eventually([&] { return probe->inGate.load() == 1; }));
        for (uint32_t id = 1; id <= AsyncEngine::SUBMISSION_QUEUE_LIMIT; ++id) {
            add(engine, id);
        }
    }

    std::shared_ptr<Probe> probe;
    FakeCommandPath path;
    AttributeList options;
    Owner owner;
};

// The code that add returns when it refuses a command, and the code that a cancelled command's
// callback receives.
const int CANCELLED = ECANCELED;

} // namespace

TEST_F(AsyncEngineTest, OneSenderAndOneCallbackThreadDeliverInAddOrder)
{
    {
        // Scoped so that the destructor's stop runs before stops is checked. One sender and one
        // callback thread keep completions in add order.
        TestEngine engine(1, 1, probe);
        for (uint32_t id = 0; id < 10; ++id) {
            add(engine, id);
        }
        ASSERT_TRUE(owner.waitFor(10));
        // Ten adds start the threads once.
        EXPECT_EQ(1, probe->starts.load());
    }
    std::vector<Completion> completions = owner.snapshot();
    ASSERT_EQ(10u, completions.size());
    for (uint32_t id = 0; id < 10; ++id) {
        EXPECT_EQ(id, completions[id].id);
        EXPECT_EQ(0, completions[id].statusCode);
        ASSERT_EQ(4u, completions[id].data.size());
        EXPECT_EQ(id, completions[id].data[0]);
        EXPECT_EQ(250.0, completions[id].duration);
    }
    EXPECT_EQ(1, probe->stops.load());
}

TEST_F(AsyncEngineTest, FailingCommandHandsItsStatusCodeToTheOwner)
{
    TestEngine engine(2, 2, probe);
    std::unique_ptr<AsyncEngineCommand> failing = command(7, true, 25);
    ASSERT_EQ(0, engine.add(failing).getCode());
    ASSERT_TRUE(owner.waitFor(1));
    EXPECT_EQ(25, owner.snapshot()[0].statusCode);
}

TEST_F(AsyncEngineTest, ThreadCountsOfZeroBecomeOne)
{
    struct Case {
        uint32_t senders, callbacks, expectedSenders, expectedCallbacks;
    };
    // Zero becomes one for either count, and non-zero counts are kept as given.
    for (const Case& c : {Case{0, 0, 1, 1}, Case{3, 0, 3, 1}, Case{0, 2, 1, 2}, Case{16, 16, 16, 16}}) {
        TestEngine engine(c.senders, c.callbacks, probe);
        EXPECT_EQ(c.expectedSenders, engine.getSenderThreads());
        EXPECT_EQ(c.expectedCallbacks, engine.getCallbackThreads());
    }

    TestEngine engine(4, 4, probe);
    engine.setSenderThreads(0);
    engine.setCallbackThreads(0);
    EXPECT_EQ(1u, engine.getSenderThreads());
    EXPECT_EQ(1u, engine.getCallbackThreads());
    for (uint32_t id = 0; id < 5; ++id) {
        add(engine, id);
    }
    ASSERT_TRUE(owner.waitFor(5));
    // Although the engine was built with four senders, a maxSlot of 0 shows that only slot 0 sent
    // after the setter.
    EXPECT_EQ(0, probe->maxSlot.load());
}

TEST_F(AsyncEngineTest, NothingStartsBeforeTheFirstAddAndStopIsRepeatable)
{
    TestEngine engine(2, 2, probe);
    EXPECT_EQ(0, probe->starts.load());
    // Threads are created lazily on the first add, so stop before any add calls onStop each time
    // but onStart never runs.
    EXPECT_TRUE(engine.stop());
    EXPECT_TRUE(engine.stop());
    EXPECT_EQ(0, probe->starts.load());
    EXPECT_EQ(2, probe->stops.load());
}

TEST_F(AsyncEngineTest, CommandWithoutCallbackIsSentButNotHandedOff)
{
    TestEngine engine(1, 1, probe);
    add(engine, 1, false);
    add(engine, 2, true);
    ASSERT_TRUE(owner.waitFor(1));
    // With one sender, command 1 is sent before command 2, so two sends are counted by the time
    // command 2 completes, yet only command 2 reaches the callback.
    EXPECT_EQ(2, probe->sends.load());
    std::vector<Completion> completions = owner.snapshot();
    ASSERT_EQ(1u, completions.size());
    EXPECT_EQ(2u, completions[0].id);
}

// Queued commands are sent later, on another thread: they must see the
// options as they were when queued, even after the device dropped its list.
TEST_F(AsyncEngineTest, EachQueuedCommandKeepsItsOwnCopyOfTheOptions)
{
    const Attribute answerKey("Answer", "Answer", sxv::core::attribute_types::Uint32());
    std::unique_ptr<AttributeList> deviceOptions(new AttributeList());
    deviceOptions->set(Attribute(answerKey, uint32_t(7)));

    FakeQueueableCommand queued;
    queued.getQueueParameters().context = &owner;
    queued.getQueueParameters().callback = &Owner::callback;
    std::unique_ptr<AsyncEngineCommand> pending(
        new AsyncEngineCommand(&path, &queued, Payload(4), deviceOptions.get()));
    // The options are copied when the command is built, so changing the value to 9 and then
    // deleting the device list do not reach the copy.
    EXPECT_NE(deviceOptions.get(), pending->getOptions());

    deviceOptions->set(Attribute(answerKey, uint32_t(9)));
    deviceOptions.reset();

    // Replaced before the engine exists, so the first send already uses it; the status code
    // reports the Answer value that the send saw.
    path.answer = [&](const sxv::core::Command&, const Payload& data, AttributeList& seen) {
        CommandResult result;
        result.setStatus(Status(0, static_cast<int>(seen.getUInt32(answerKey)), "answer"));
        return result;
    };
    TestEngine engine(1, 1, probe);
    ASSERT_EQ(0, engine.add(pending).getCode());
    ASSERT_TRUE(owner.waitFor(1));
    EXPECT_EQ(7, owner.snapshot()[0].statusCode);
}

TEST_F(AsyncEngineTest, AddWaitsWhileTheSubmissionQueueIsFull)
{
    Gate gate;
    probe->gate = &gate;
    TestEngine engine(1, 1, probe);
    ASSERT_NO_FATAL_FAILURE(fillTheSubmissionQueue(engine));

    std::future<int> extra = std::async(std::launch::async, [&] {
        std::unique_ptr<AsyncEngineCommand> queued = command(65);
        return engine.add(queued).getCode();
    });
    // The extra add is still blocked after 100 ms because the queue is full and the sender is
    // held.
    EXPECT_EQ(std::future_status::timeout, extra.wait_for(100ms));

    // Once the gate opens, the sender drains the queue, the blocked add gets room and succeeds,
    // and every command, including the extra one, completes.
    gate.open();
    ASSERT_EQ(std::future_status::ready, extra.wait_for(LIMIT));
    EXPECT_EQ(0, extra.get());
    ASSERT_TRUE(owner.waitFor(66));
}

TEST_F(AsyncEngineTest, SenderWaitsWhileTheCompletionQueueIsFull)
{
    owner.holdId = 0;
    TestEngine engine(1, 1, probe);
    add(engine, 0);
    ASSERT_TRUE(eventually([&] { return owner.held.load(); }));
    // The only callback thread is held: 128 completions fill the queue, the
    // next sent command cannot be queued, and its sender takes no further one.
    const uint32_t total = 1 + AsyncEngine::COMPLETION_QUEUE_LIMIT + 2;
    for (uint32_t id = 1; id < total; ++id) {
        add(engine, id);
    }
    // Command 0, whose callback is held, plus COMPLETION_QUEUE_LIMIT completions that fill the
    // queue, plus one more that is sent but cannot be queued. The last added command stays unsent.
    const int expectedSends = 1 + AsyncEngine::COMPLETION_QUEUE_LIMIT + 1;
    ASSERT_TRUE(eventually([&] { return probe->sends.load() == expectedSends; }));
    // The pause shows that the send count stays put rather than merely having reached the expected
    // value on its way up.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(expectedSends, probe->sends.load());

    owner.holdGate.open();
    ASSERT_TRUE(owner.waitFor(total));
}

TEST_F(AsyncEngineTest, StopCancelsEveryUnsentCommandThroughItsCallback)
{
    Gate gate;
    probe->gate = &gate;
    TestEngine engine(1, 1, probe);
    add(engine, 0);
    ASSERT_TRUE(eventually([&] { return probe->inGate.load() == 1; }));
    add(engine, 1);
    add(engine, 2);

    // stop runs on its own thread because it cannot return while the sender is held at the gate.
    // isStopped turns true before stop returns.
    std::future<bool> stopping = std::async(std::launch::async, [&] { return engine.stop(); });
    ASSERT_TRUE(eventually([&] { return engine.isStopped(); }));
    // Opening the gate lets command 0 finish with code 0, while commands 1 and 2, never sent, are
    // cancelled through their callbacks.
    gate.open();
    ASSERT_EQ(std::future_status::ready, stopping.wait_for(LIMIT));
    EXPECT_TRUE(stopping.get());

    // Everything was handed off by the time stop returned.
    std::vector<Completion> completions = owner.snapshot();
    ASSERT_EQ(3u, completions.size());
    EXPECT_EQ(0, owner.find(0)->statusCode);
    EXPECT_EQ(CANCELLED, owner.find(1)->statusCode);
    EXPECT_EQ(CANCELLED, owner.find(2)->statusCode);
    EXPECT_EQ(1, probe->sends.load());
    EXPECT_EQ(1, probe->stops.load());
}

TEST_F(AsyncEngineTest, StopReleasesAnAddWaitingForRoom)
{
    Gate gate;
    probe->gate = &gate;
    TestEngine engine(1, 1, probe);
    ASSERT_NO_FATAL_FAILURE(fillTheSubmissionQueue(engine));
    std::future<std::pair<int, bool>> waiting = std::async(std::launch::async, [&] {
        std::unique_ptr<AsyncEngineCommand> queued = command(99);
        int code = engine.add(queued).getCode();
        return std::make_pair(code, static_cast<bool>(queued));
    });
    EXPECT_EQ(std::future_status::timeout, waiting.wait_for(50ms));

    // Starting stop releases the add that was waiting for room with CANCELLED and leaves the
    // command with its caller, even though stop itself waits for the held sender.
    std::future<bool> stopping = std::async(std::launch::async, [&] { return engine.stop(); });
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(LIMIT));
    std::pair<int, bool> refused = waiting.get();
    EXPECT_EQ(CANCELLED, refused.first);
    EXPECT_TRUE(refused.second) << "a refused command stays with the caller";

    gate.open();
    ASSERT_EQ(std::future_status::ready, stopping.wait_for(LIMIT));
    // Command 0 and every queued command are handed to the callback; the refused command 99 never
    // is.
    EXPECT_EQ(1u + AsyncEngine::SUBMISSION_QUEUE_LIMIT, owner.snapshot().size());
    EXPECT_EQ(nullptr, owner.find(99));
}

TEST_F(AsyncEngineTest, AddAfterStopIsRefusedUntilTheEngineIsReset)
{
    TestEngine engine(1, 1, probe);
    // Stopping before the first add means that later adds are refused without taking the command
    // and without starting threads.
    engine.stop();
    std::unique_ptr<AsyncEngineCommand> late = command(1);
    Status refused = engine.add(late);
    EXPECT_EQ(CANCELLED, refused.getCode());
    EXPECT_EQ(AsyncEngine::cancelledStatus(), refused);
    ASSERT_TRUE(late);
    EXPECT_EQ(0, probe->starts.load());
    EXPECT_TRUE(owner.snapshot().empty());

    // A thread-count setter returns the engine to "not started".
    engine.setSenderThreads(1);
    // After the setter, the same add succeeds, starts the engine and the command completes with
    // code 0.
    ASSERT_EQ(0, engine.add(late).getCode());
    ASSERT_TRUE(owner.waitFor(1));
    EXPECT_EQ(0, owner.snapshot()[0].statusCode);
}

TEST_F(AsyncEngineTest, NullCommandIsRejected)
{
    TestEngine engine(1, 1, probe);
    std::unique_ptr<AsyncEngineCommand> nothing;
    // An empty pointer is refused with a non-zero code and does not start the threads.
    EXPECT_NE(0, engine.add(nothing).getCode());
    EXPECT_EQ(0, probe->starts.load());
}

TEST_F(AsyncEngineTest, DestructorStopsTheThreadsAndCancelsUnsentCommands)
{
    Gate gate;
    Probe bareProbe;
    bareProbe.gate = &gate;
    std::unique_ptr<AsyncEngine> engine(new BareEngine(&bareProbe));
    add(*engine, 0);
    ASSERT_TRUE(eventually([&] { return bareProbe.inGate.load() == 1; }));
    add(*engine, 1);

    // unique_ptr::reset empties engine before the old object is deleted, so the raw pointer is
    // kept to watch the engine stop.
    AsyncEngine* base = engine.get();
    // Destruction runs on another thread because the base destructor stops the engine, which waits
    // for the sender held at the gate.
    std::future<void> destroying = std::async(std::launch::async, [&] { engine.reset(); });
    ASSERT_TRUE(eventually([&] { return base->isStopped(); }));
    gate.open();
    ASSERT_EQ(std::future_status::ready, destroying.wait_for(LIMIT));

    std::vector<Completion> completions = owner.snapshot();
    ASSERT_EQ(2u, completions.size());
    EXPECT_EQ(0, owner.find(0)->statusCode);
    // Command 1 was never sent, so the base destructor cancelled it through its callback.
    EXPECT_EQ(CANCELLED, owner.find(1)->statusCode);
    EXPECT_EQ(1, bareProbe.sends.load());
}

TEST_F(AsyncEngineTest, SimultaneousFirstAddsStartTheThreadsOnce)
{
    TestEngine engine(2, 2, probe);
    const uint32_t threads = 8;
    const uint32_t perThread = 8;
    // All adders spin on go so that their first adds race each other to start the engine.
    std::atomic<bool> go{false};
    std::vector<std::thread> adders;
    for (uint32_t t = 0; t < threads; ++t) {
        adders.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (uint32_t i = 0; i < perThread; ++i) {
                std::unique_ptr<AsyncEngineCommand> queued = command(t * perThread + i);
                engine.add(queued);
            }
        });
    }
    go = true;
    for (std::thread& adder : adders) {
        adder.join();
    }
    ASSERT_TRUE(owner.waitFor(threads * perThread));
    // Despite the race, onStart ran once, each of the 64 ids was delivered, and no slot beyond the
    // two senders was used.
    EXPECT_EQ(1, probe->starts.load());
    std::set<uint32_t> ids;
    for (const Completion& completion : owner.snapshot()) {
        ids.insert(completion.id);
    }
    EXPECT_EQ(threads * perThread, ids.size());
    EXPECT_LE(probe->maxSlot.load(), 1);
}

TEST_F(AsyncEngineTest, CloneIsANewIdleEngineWithTheSameCounts)
{
    TestEngine engine(3, 2, probe);
    add(engine, 0);
    ASSERT_TRUE(owner.waitFor(1));
    // The clone is taken from a running engine but is itself idle: same counts, not stopped, and
    // it has not started any threads.
    std::unique_ptr<AsyncEngine> copy = engine.clone();
    EXPECT_EQ(3u, copy->getSenderThreads());
    EXPECT_EQ(2u, copy->getCallbackThreads());
    EXPECT_FALSE(copy->isStopped());
    EXPECT_EQ(1, probe->starts.load());
}

TEST(AsyncEngineCommandTest, KeepsAPrivateCloneAndSharesTheData)
{
    FakeCommandPath path;
    FakeQueueableCommand original("Original");
    original.block[0] = 1;
    Payload data(8);
    AsyncEngineCommand queued(&path, &original, data, nullptr);
    // Changed after construction to show that the command holds a clone taken when it was built.
    original.block[0] = 2;

    ASSERT_TRUE(queued.getCommand());
    EXPECT_NE(&original, queued.getCommand().get());
    EXPECT_EQ(1, dynamic_cast<FakeQueueableCommand&>(*queued.getCommand()).block[0]);
    // The payload shares its buffer with the caller's, and null options are kept as null.
    EXPECT_EQ(data.data(), queued.getPayload().data());
    EXPECT_EQ(&path, queued.getCommandPath());
    EXPECT_EQ(nullptr, queued.getOptions());
    EXPECT_EQ(0, queued.getStatus().getCode());
    EXPECT_EQ(0.0, queued.getDuration());
}

TEST(AsyncEngineCommandTest, DeliverCompletionFillsTheCloneRecordOnlyWithACallback)
{
    struct Seen {
        static void callback(QueueableCommand::QueueParameters* parameters)
        {
            Seen* seen = static_cast<Seen*>(parameters->context);
            seen->calls++;
            seen->statusCode = parameters->statusCode;
            seen->duration = parameters->duration;
            seen->size = parameters->data.size();
        }
        int calls = 0;
        int32_t statusCode = 0;
        double duration = 0;
        uint32_t size = 0;
    } seen;

    FakeCommandPath path;
    FakeQueueableCommand withCallback;
    withCallback.getQueueParameters().context = &seen;
    withCallback.getQueueParameters().callback = &Seen::callback;
    AsyncEngineCommand queued(&path, &withCallback, Payload(), nullptr);
    // deliverCompletion copies status code, duration and payload into the clone's queue parameters
    // before calling the callback.
    queued.getStatus() = Status(0, 25, "NVMe command reported a problem.");
    queued.setPayload(Payload(16));
    queued.setDuration(42.0);
    queued.deliverCompletion();
    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ(25, seen.statusCode);
    EXPECT_EQ(42.0, seen.duration);
    EXPECT_EQ(16u, seen.size);
    // The owner's own command is untouched; only the clone's record is filled.
    EXPECT_EQ(0, withCallback.getQueueParameters().statusCode);

    FakeQueueableCommand silent;
    AsyncEngineCommand quiet(&path, &silent, Payload(), nullptr);
    quiet.setPayload(Payload(16));
    // Without a callback, the clone's parameters stay empty: the payload set here is not copied.
    quiet.deliverCompletion();
    const QueueableCommand& clone = dynamic_cast<const QueueableCommand&>(*quiet.getCommand());
    EXPECT_EQ(0u, clone.getQueueParameters().data.size());
}

TEST_F(AsyncEngineTest, EveryThreadLogsItsStartAndLeavingAndSendersLeaveFirst)
{
    namespace logging = sxv::core::global_logging;
    logging::setUp();
    logging::disableConsoleLog();
    logging::enableStringLog();
    // Debug level is enabled so that the thread start, leave and add messages reach the string
    // log.
    logging::setSeverityLevel(boost::log::trivial::debug);
    logging::enableLogging();
    {
        TestEngine engine(3, 2, probe);
        add(engine, 0);
        ASSERT_TRUE(owner.waitFor(1));
        engine.stop();
    }
    const std::string log = logging::stringLog->str();
    logging::disableLogging();
    logging::disableStringLog();

    auto count = [&log](const std::string& text) {
        std::size_t found = 0;
        // Searching again from at + 1 also counts overlapping matches.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    EXPECT_EQ(1u, count("add: Sender and callback threads not created. Doing so now.\n"));
    EXPECT_EQ(3u, count("ioSender: I am an IO sender thread and I have started\n"));
    EXPECT_EQ(2u, count("ioCallback: I am an IO callback thread and I have started\n"));
    std::size_t lastSender = 0;
    for (int slot = 0; slot < 3; ++slot) {
        const std::string line = "ioSender: Leaving sender thread: slot " + std::to_string(slot) + "\n";
        EXPECT_EQ(1u, count(line)) << line;
        lastSender = std::max(lastSender, log.find(line));
    }
    std::size_t firstCallback = std::string::npos;
    for (int slot = 0; slot < 2; ++slot) {
        const std::string line = "ioCallback: Leaving callback thread: slot " + std::to_string(slot) + "\n";
        EXPECT_EQ(1u, count(line)) << line;
        firstCallback = std::min(firstCallback, log.find(line));
    }
    // Every sender's leave line comes before any callback thread's leave line, so senders leave
    // first.
    EXPECT_LT(lastSender, firstCallback);
    // At least one debug record names AsyncEngine.cpp as its source.
    EXPECT_NE(std::string::npos, log.find("[debug] AsyncEngine.cpp("));
}
