/*
 * Tests how a command path handles its timeout, connection, cloning and asynchronous engine. The
 * fake paths and connections come from the shared test support, and a CountingEngine answers
 * commands itself while counting stops and sends through an EngineCounters block that its clones
 * share. Completions counts queue callbacks under a mutex, so the destruction test can check that
 * every queued command's owner was called back before the path went away. Each engine's counters
 * are declared before the path that owns the engine, because the engine's onStop writes to them
 * while the path is being destroyed.
 */
#include "core/CommandPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/AsyncEngine.h"
#include "core/AttributeList.h"
#include "core/ProtocolResult.h"
#include "tests/support/CoreFakes.h"

using sxv::core::AsyncEngine;
using sxv::core::AsyncEngineCommand;
using sxv::core::AttributeList;
using sxv::core::CommandPath;
using sxv::core::CommandResult;
using sxv::core::Payload;
using sxv::core::QueueableCommand;
using testsupport::FakeCommandPath;
using testsupport::FakeConnection;
using testsupport::FakeQueueableCommand;

namespace {

// Atomic because onStop and sendCommand may run on the engine's own threads. The engine keeps a
// raw pointer to this block, so the block must outlive the engine.
struct EngineCounters {
    std::atomic<int> stops{0};
    std::atomic<int> sends{0};
};

// Answers every command itself (it never calls back into the path, which may
// be half destroyed when the base destructor stops it); stopping is left to
// the owner.
class CountingEngine : public AsyncEngine {
public:
    CountingEngine(uint32_t senders, uint32_t callbacks, EngineCounters* counters)
        : AsyncEngine(senders, callbacks), counters(counters)
    {
    }

    std::unique_ptr<AsyncEngine> clone() const override
    {
        // The clone keeps the same sender and callback thread counts and points at the same
        // counters, so stops and sends made by clones add to the original's totals.
        return std::unique_ptr<AsyncEngine>(new CountingEngine(getSenderThreads(), getCallbackThreads(), counters));
    }
    void onStart() override {}
    void onStop() override { counters->stops++; }
    void sendCommand(int, std::unique_ptr<AsyncEngineCommand>& command) override
    {
        counters->sends++;
        // A default Status marks the command as done, and the 8-byte payload is its answer;
        // nothing is sent to a device.
        command->getStatus() = sxv::core::Status();
        command->setPayload(Payload(8));
    }

    EngineCounters* counters;
};

struct Completions {
    static void callback(QueueableCommand::QueueParameters* parameters)
    {
        // The test stores a pointer to its Completions in the queue parameters' context field, and
        // the callback recovers it here.
        Completions* self = static_cast<Completions*>(parameters->context);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->count++;
        }
        // Notifying after the lock is released lets a woken waiter take the mutex at once.
        self->changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

} // namespace

TEST(CommandPathTest, NewPathHasTheDefaultTimeoutAndNoEngine)
{
    FakeCommandPath path;
    EXPECT_EQ("FakePath", path.getName());
    // Five is the timeout a new path starts with; setTimeout replaces it.
    EXPECT_EQ(5, path.getTimeout());
    EXPECT_FALSE(path.getAsyncEngine());
    path.setTimeout(30);
    EXPECT_EQ(30, path.getTimeout());
}

TEST(CommandPathTest, CloneSharesTheConnectionNameAndTimeout)
{
    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    FakeCommandPath path(connection, "Nvme");
    path.setTimeout(60);
    std::unique_ptr<CommandPath> clone = path.clone();
    EXPECT_EQ("Nvme", clone->getName());
    EXPECT_EQ(60, clone->getTimeout());
    EXPECT_EQ(path.getConnection().get(), clone->getConnection().get());

    // The clone shares the original's connection object, so opening it through the clone is seen
    // through the original, and closing it through the original is seen through the clone.
    EXPECT_EQ(0, clone->openConnection().getCode());
    EXPECT_TRUE(path.isConnectionOpen());
    EXPECT_EQ(0, path.closeConnection().getCode());
    EXPECT_FALSE(clone->isConnectionOpen());
}

TEST(CommandPathTest, PathWithoutConnectionFailsInsteadOfCrashing)
{
    FakeCommandPath path(nullptr, "Orphan");
    sxv::core::Status closed = path.closeConnection();
    // Without a connection, closing fails with code 53 in category 0 instead of dereferencing a
    // null pointer, and opening fails too.
    EXPECT_EQ(53, closed.getCode());
    EXPECT_EQ(0, closed.getCategory());
    EXPECT_EQ("There was no connection to close.", closed.getMessage());
    EXPECT_NE(0, path.openConnection().getCode());
    EXPECT_FALSE(path.isConnectionOpen());
}

TEST(CommandPathTest, CopyFromWithoutEngineKeepsTheTargetsEngine)
{
    EngineCounters counters;
    FakeCommandPath source(std::make_shared<FakeConnection>(), "Source");
    FakeCommandPath target(std::make_shared<FakeConnection>(), "Target");
    // getAsyncEngine returns the path's own pointer, so resetting it installs the engine in the
    // path.
    target.getAsyncEngine().reset(new CountingEngine(2, 1, &counters));
    AsyncEngine* kept = target.getAsyncEngine().get();

    target.copyFrom(source);
    EXPECT_EQ("Source", target.getName());
    EXPECT_EQ(source.getConnection().get(), target.getConnection().get());
    // The same pointer, together with zero stops, shows that copyFrom left the target's engine
    // running and did not replace it when the source had none.
    EXPECT_EQ(kept, target.getAsyncEngine().get());
    EXPECT_EQ(0, counters.stops.load());
}

TEST(CommandPathTest, CopyFromWithEngineGivesTheTargetItsOwnClone)
{
    EngineCounters sourceCounters;
    EngineCounters targetCounters;
    FakeCommandPath source;
    source.getAsyncEngine().reset(new CountingEngine(32, 2, &sourceCounters));
    FakeCommandPath target;
    target.getAsyncEngine().reset(new CountingEngine(1, 1, &targetCounters));

    target.copyFrom(source);
    ASSERT_TRUE(target.getAsyncEngine());
    EXPECT_NE(source.getAsyncEngine().get(), target.getAsyncEngine().get());
    // The target's new engine is a clone of the source's engine and so has 32 sender threads and 2
    // callback threads.
    EXPECT_EQ(32u, target.getAsyncEngine()->getSenderThreads());
    EXPECT_EQ(2u, target.getAsyncEngine()->getCallbackThreads());
    // The engine the target held before was stopped before it went.
    EXPECT_EQ(1, targetCounters.stops.load());

    // clone must also give the new path its own engine rather than sharing the source's engine.
    std::unique_ptr<CommandPath> clone = source.clone();
    ASSERT_TRUE(clone->getAsyncEngine());
    EXPECT_NE(source.getAsyncEngine().get(), clone->getAsyncEngine().get());
}

TEST(CommandPathTest, DestroyingAPathStopsItsRunningEngineFirst)
{
    EngineCounters counters;
    Completions completions;
    AttributeList options;
    {
        FakeCommandPath path;
        // The counters and completions are declared outside this scope, so they stay valid while
        // the path's destructor stops the engine.
        path.getAsyncEngine().reset(new CountingEngine(2, 2, &counters));
        for (int i = 0; i < 6; ++i) {
            FakeQueueableCommand queued;
            queued.getQueueParameters().context = &completions;
            queued.getQueueParameters().callback = &Completions::callback;
            std::unique_ptr<AsyncEngineCommand> pending(new AsyncEngineCommand(&path, &queued, Payload(4), &options));
            // Each of the six commands carries a callback into Completions; add must accept all of
            // them, with code 0.
            ASSERT_EQ(0, path.getAsyncEngine()->add(pending).getCode());
        }
    }
    // Leaving the scope destroyed the path, and its engine was stopped exactly once.
    EXPECT_EQ(1, counters.stops.load());
    // Sent or cancelled, every owner heard back before the path was gone.
    std::lock_guard<std::mutex> lock(completions.mutex);
    EXPECT_EQ(6, completions.count);
}
