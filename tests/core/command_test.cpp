/*
 * Pins down the Command base and QueueableCommand through the FakeCommand and FakeQueueableCommand
 * doubles. clone must give an object of the same dynamic type with names, buffers and queue
 * parameters copied, while copyFrom called through a base reference copies only the names.
 * copyBuffer gives a payload a buffer of its own. CommandResult::setCommand must keep a copy that
 * later changes to the caller's command do not reach.
 */
#include "core/Command.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/CommandResult.h"
#include "tests/support/CoreFakes.h"

using sxv::core::Command;
using sxv::core::CommandResult;
using sxv::core::Payload;
using sxv::core::QueueableCommand;
using testsupport::FakeCommand;
using testsupport::FakeQueueableCommand;

namespace {

// An empty completion callback; only its address is used, to check that a clone keeps the same
// callback.
void recordCompletion(QueueableCommand::QueueParameters*) {}

} // namespace

TEST(CommandTest, NamesComeFromTheConstructorAndSurviveCloning)
{
    FakeCommand command("Identify");
    std::unique_ptr<Command> copy = command.clone();
    EXPECT_EQ("FAKE", copy->getCommandSetName());
    EXPECT_EQ("Identify", copy->getCommandName());
    EXPECT_EQ(command.describe(), copy->describe());
}

TEST(CommandTest, CopyFromThroughTheBaseCopiesOnlyTheNames)
{
    FakeCommand source("Source");
    FakeCommand target("Target");
    source.block[0] = 0x5a;
    // Through the base reference only Command's part is copied, so the name follows source while
    // block keeps its prior contents.
    static_cast<Command&>(target).copyFrom(static_cast<const Command&>(source));
    EXPECT_EQ("Source", target.getCommandName());
    EXPECT_EQ(0, target.block[0]);
}

// The buffer helper every family uses in its copyFrom.
TEST(CommandTest, CopyBufferGivesTheBytesABufferOfTheirOwn)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    Payload source(bytes, sizeof bytes);
    // copyBuffer allocates a new buffer, so the data pointers differ and a later write to the
    // source does not reach the copy.
    Payload copy = Command::copyBuffer(source);
    ASSERT_TRUE(copy.equals(source));
    EXPECT_NE(source.data(), copy.data());
    source[0] = 99;
    EXPECT_EQ(1, copy[0]);
}

TEST(CommandTest, CopyBufferKeepsTheEmptyAndTheZeroLengthPayloadsApart)
{
    // copyBuffer keeps two cases apart: null data stays null, and an allocated zero-length buffer
    // stays allocated with size zero.
    Payload empty = Command::copyBuffer(Payload());
    EXPECT_EQ(nullptr, empty.data());
    EXPECT_EQ(0u, empty.size());

    Payload zeroLength = Command::copyBuffer(Payload(uint32_t(0)));
    EXPECT_NE(nullptr, zeroLength.data());
    EXPECT_EQ(0u, zeroLength.size());
}

// A caller that reuses one command object for a series of commands must not
// rewrite what the command history already recorded.
TEST(CommandTest, ReusingACommandLeavesTheRecordedCopyAlone)
{
    FakeCommand command("Read");
    command.block[0] = 0x28;
    CommandResult record;
    // The record keeps a copy of the command with its dynamic type, so the later writes to block
    // reach neither the record nor a copy of the record.
    record.setCommand(command);
    CommandResult copyOfRecord(record);

    command.block[0] = 0x2a;
    command.block.zero();

    for (const CommandResult* kept : {&record, &copyOfRecord}) {
        const FakeCommand* recorded = dynamic_cast<const FakeCommand*>(kept->getCommand());
        ASSERT_NE(nullptr, recorded);
        EXPECT_EQ(0x28, recorded->block[0]);
    }
}

TEST(QueueableCommandTest, StartsWithAnEmptyCompletionRecord)
{
    // Every field of a fresh command's queue parameters starts null or zero.
    FakeQueueableCommand command;
    const QueueableCommand::QueueParameters& parameters = command.getQueueParameters();
    EXPECT_EQ(nullptr, parameters.context);
    EXPECT_EQ(nullptr, parameters.callback);
    EXPECT_EQ(0, parameters.statusCode);
    EXPECT_EQ(nullptr, parameters.data.data());
    EXPECT_EQ(0u, parameters.data.size());
    EXPECT_EQ(0u, parameters.spare1);
    EXPECT_EQ(0u, parameters.bytesTransferred);
    EXPECT_EQ(0.0, parameters.duration);
    EXPECT_EQ(0u, parameters.spare2);
}

TEST(QueueableCommandTest, CloneCallsBackTheSameOwnerWithTheSameNumbers)
{
    int owner = 0;
    FakeQueueableCommand command("Aer");
    QueueableCommand::QueueParameters parameters;
    parameters.context = &owner;
    parameters.callback = &recordCompletion;
    parameters.statusCode = -7;
    parameters.data = Payload(4);
    parameters.data[2] = 0x42;
    parameters.spare1 = 11;
    parameters.bytesTransferred = 512;
    parameters.duration = 12.5;
    parameters.spare2 = 13;
    command.setQueueParameters(parameters);
    // The setter shares the buffer it was given.
    EXPECT_EQ(parameters.data.data(), command.getQueueParameters().data.data());

    // The clone must carry the same context and callback, so completion reaches the same owner,
    // plus equal status, byte count, duration, spare values and data bytes.
    std::unique_ptr<Command> clone = command.clone();
    const QueueableCommand* queued = dynamic_cast<const QueueableCommand*>(clone.get());
    ASSERT_NE(nullptr, queued);
    const QueueableCommand::QueueParameters& copied = queued->getQueueParameters();
    EXPECT_EQ(&owner, copied.context);
    EXPECT_EQ(&recordCompletion, copied.callback);
    EXPECT_EQ(-7, copied.statusCode);
    EXPECT_TRUE(copied.data.equals(parameters.data));
    EXPECT_EQ(11u, copied.spare1);
    EXPECT_EQ(512u, copied.bytesTransferred);
    EXPECT_EQ(12.5, copied.duration);
    EXPECT_EQ(13u, copied.spare2);
    EXPECT_EQ("Aer", clone->getCommandName());
    EXPECT_EQ("FAKEQ", clone->getCommandSetName());
}

TEST(QueueableCommandTest, CloneDoesNotShareBuffersWithTheSource)
{
    FakeQueueableCommand command;
    command.block[1] = 0x06;
    command.getQueueParameters().data = Payload(4);
    command.getQueueParameters().data[0] = 0x11;

    // Changes to the source's block and queue data after cloning must not reach the clone, so
    // clone copies these buffers instead of sharing them the way setQueueParameters does.
    std::unique_ptr<Command> clone = command.clone();
    command.block[1] = 0x02;
    command.getQueueParameters().data[0] = 0x22;

    const FakeQueueableCommand* copied = dynamic_cast<const FakeQueueableCommand*>(clone.get());
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(0x06, copied->block[1]);
    EXPECT_EQ(0x11, copied->getQueueParameters().data[0]);
}
