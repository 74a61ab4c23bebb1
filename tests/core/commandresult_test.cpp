/*
 * Tests CommandResult, the record of one sent command, and CommandHistory, the bounded queue of
 * such records that a device keeps. The record tests check its defaults, how copies clone the
 * command, protocol result and path while sharing payload bytes, and the exact text that toString
 * writes, including how durations are formatted. The history tests push records tagged by status
 * code and read them back in order through codesOf. They cover the size limit, empty reads,
 * resizing, copies and concurrent pushes.
 */
#include "core/CommandResult.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/CommandPath.h"
#include "core/Strings.h"
#include "tests/support/CoreFakes.h"

using boost::posix_time::microseconds;
using boost::posix_time::milliseconds;
using boost::posix_time::seconds;
using boost::posix_time::time_duration;
using sxv::core::CommandHistory;
using sxv::core::CommandResult;
using sxv::core::Payload;
using sxv::core::Status;
using testsupport::FakeCommand;
using testsupport::FakeCommandPath;
using testsupport::FakeProtocolResult;

namespace {

// A record whose status code tells records apart.
CommandResult numbered(int number)
{
    // Status takes the category first and the code second, so numbered(3) has category 0, code 3
    // and a command named "Command3".
    CommandResult result;
    result.setStatus(Status(0, number, "record"));
    result.setCommand(FakeCommand("Command" + std::to_string(number)));
    return result;
}

std::vector<int> codesOf(CommandHistory history)
{
    // codesOf takes the history by value and drains that copy with pop, so the caller's history is
    // unchanged; the codes come out oldest first.
    std::vector<int> codes;
    while (history.size() > 0) {
        codes.push_back(history.front().getStatus().getCode());
        history.pop();
    }
    return codes;
}

} // namespace

TEST(CommandResultTest, DefaultRecord)
{
    CommandResult result;
    EXPECT_EQ(nullptr, result.getCommand());
    EXPECT_EQ(nullptr, result.getProtocolResult());
    EXPECT_EQ(nullptr, result.getCommandPath());
    EXPECT_EQ(Status(), result.getStatus());
    EXPECT_EQ(0u, result.getInputPayload().size());
    EXPECT_EQ(0u, result.getOutputPayload().size());
    // A new record has a zero duration, and its start and end times are not set.
    EXPECT_EQ(time_duration(0, 0, 0), result.getDuration());
    EXPECT_TRUE(result.getStartTime().is_not_a_date_time());
    EXPECT_TRUE(result.getEndTime().is_not_a_date_time());
    EXPECT_FALSE(result.isQuietToXml());
}

TEST(CommandResultTest, CopiesOwnSeparateClonesAndShareThePayloads)
{
    std::shared_ptr<testsupport::FakeConnection> connection = std::make_shared<testsupport::FakeConnection>();
    FakeCommandPath path(connection, "Sg");
    CommandResult original;
    original.setCommand(FakeCommand("Inquiry"));
    original.setProtocolResult(FakeProtocolResult(3));
    original.setCommandPath(path);
    original.setOutputPayload(Payload(8));
    original.setQuietToXml(true);

    // The copy constructor and copy assignment are both checked by the same loop below.
    CommandResult copy(original);
    CommandResult assigned;
    assigned = original;
    for (const CommandResult* other : {&copy, &assigned}) {
        ASSERT_NE(nullptr, other->getCommand());
        // A different pointer with the same name shows that the command was cloned and not shared.
        EXPECT_NE(original.getCommand(), other->getCommand());
        EXPECT_EQ("Inquiry", other->getCommand()->getCommandName());
        ASSERT_NE(nullptr, other->getProtocolResult());
        EXPECT_NE(original.getProtocolResult(), other->getProtocolResult());
        // The cast reads the fake's value field to prove that the clone kept the protocol result's
        // contents.
        EXPECT_EQ(3, dynamic_cast<const FakeProtocolResult*>(other->getProtocolResult())->value);
        ASSERT_NE(nullptr, other->getCommandPath());
        EXPECT_EQ("Sg", other->getCommandPath()->getName());
        // The cloned path still uses the original connection object.
        EXPECT_EQ(connection.get(), other->getCommandPath()->getConnection().get());
        EXPECT_TRUE(other->isQuietToXml());
    }

    // The payload bytes are shared; replacing one record's payload is not.
    original.getOutputPayload()[0] = 0x77;
    // Writing a byte through the original is seen through the copy, so the payload storage is
    // shared.
    EXPECT_EQ(0x77, copy.getOutputPayload()[0]);
    copy.setOutputPayload(Payload(2));
    // After setOutputPayload the copy holds a new 2-byte buffer; the original and the assigned
    // record still hold the old 8-byte one.
    EXPECT_EQ(8u, original.getOutputPayload().size());
    EXPECT_EQ(8u, assigned.getOutputPayload().size());
}

TEST(CommandResultTest, AssignmentReplacesAndSelfAssignmentKeeps)
{
    CommandResult target = numbered(1);
    target.setProtocolResult(FakeProtocolResult(1));
    CommandResult empty;
    // Assigning an empty record clears the target's command and protocol result.
    target = empty;
    EXPECT_EQ(nullptr, target.getCommand());
    EXPECT_EQ(nullptr, target.getProtocolResult());

    CommandResult self = numbered(2);
    const CommandResult& alias = self;
    // Self-assignment goes through a const alias, and the record must keep its own command and
    // status.
    self = alias;
    ASSERT_NE(nullptr, self.getCommand());
    EXPECT_EQ("Command2", self.getCommand()->getCommandName());
    EXPECT_EQ(2, self.getStatus().getCode());
}

TEST(CommandResultTest, TextOfADefaultRecord)
{
    // With no command, protocol result or path, only the payload, status and duration lines are
    // written; each payload header is followed by its empty hex dump and a blank line.
    EXPECT_EQ("Input Payload (0 bytes)\n"
              "\n\n"
              "Output Payload (0 bytes)\n"
              "\n\n"
              "Status Code: 0\n"
              "Status Category: 0\n"
              "Status Message: Completed successfully.\n"
              "Duration: 00:00:00\n",
              CommandResult().toString());
}

TEST(CommandResultTest, TextOfAFullRecord)
{
    CommandResult result;
    result.setCommand(FakeCommand("Flush"));
    result.setProtocolResult(FakeProtocolResult(9));
    FakeCommandPath path;
    result.setCommandPath(path);
    Payload input(20);
    input[0] = 0x41;
    result.setInputPayload(input);
    result.setStatus(Status(1, 5, "Input/output error"));
    // 1 ms plus 500 µs is written as "00:00:00.001500".
    result.setDuration(milliseconds(1) + microseconds(500));

    // Order of the text: the command's description, the input header with a 16-byte-per-line hex
    // dump, the protocol result's text, the output header, the status code, category and message,
    // the duration, and finally the path's name and its timeout in seconds.
    const std::string expected = "Fake command Flush\n"
                                 "Input Payload (20 bytes)\n" +
                                 sxv::core::strings::hexDump(input, 16) +
                                 "\n\n"
                                 "Fake answer 9\n"
                                 "Output Payload (0 bytes)\n"
                                 "\n\n"
                                 "Status Code: 5\n"
                                 "Status Category: 1\n"
                                 "Status Message: Input/output error\n"
                                 "Duration: 00:00:00.001500\n"
                                 "Command Path Name: FakePath\n"
                                 "Command Path Timeout (seconds): 5\n";
    EXPECT_EQ(expected, result.toString());
}

TEST(CommandResultTest, DurationText)
{
    struct Case {
        time_duration duration;
        const char* text;
    };
    // Fractions are written with six digits only when they are not zero, hours of 24 or more do
    // not wrap, as in 123:04:05, and a negative span gets a leading minus sign.
    const Case cases[] = {
        {seconds(1) + milliseconds(500), "00:00:01.500000"},
        {milliseconds(1) + microseconds(500), "00:00:00.001500"},
        {time_duration(0, 0, 0), "00:00:00"},
        {time_duration(123, 4, 5), "123:04:05"},
        {-seconds(2), "-00:00:02"},
    };
    for (const Case& c : cases) {
        CommandResult result;
        result.setDuration(c.duration);
        const std::string text = result.toString();
        // The search includes the leading newline, the label and the trailing newline, so only the
        // whole duration value can match.
        EXPECT_NE(std::string::npos, text.find(std::string("\nDuration: ") + c.text + "\n")) << c.text;
    }
}

TEST(CommandHistoryTest, KeepsTheNewestUpToTheMaximum)
{
    struct Case {
        int32_t maxSize;
        int pushes;
        std::vector<int> kept;
    };
    // Case traced: a maximum of 3 and pushes 1 to 5 drop 1 and 2 and keep 3, 4 and 5; a maximum of
    // 0 keeps nothing; a maximum of 10 with 3 pushes keeps all three.
    const Case cases[] = {
        {1, 2, {2}},
        {0, 4, {}},
        {3, 5, {3, 4, 5}},
        {10, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        CommandHistory history;
        history.setMaxSize(c.maxSize);
        for (int i = 1; i <= c.pushes; ++i) {
            history.push(numbered(i));
        }
        EXPECT_EQ(c.kept, codesOf(history)) << "maximum " << c.maxSize;
        if (!c.kept.empty()) {
            // front is the oldest record kept and back is the newest.
            EXPECT_EQ(c.kept.front(), history.front().getStatus().getCode());
            EXPECT_EQ(c.kept.back(), history.back().getStatus().getCode());
        }
    }
}

TEST(CommandHistoryTest, NewHistoryKeepsOneRecord)
{
    CommandHistory history;
    // A new history keeps one record, so each push replaces the one before.
    EXPECT_EQ(1, history.getMaxSize());
    history.push(numbered(1));
    history.push(numbered(2));
    EXPECT_EQ(1u, history.size());
    EXPECT_EQ(2, history.front().getStatus().getCode());
    EXPECT_EQ(2, history.back().getStatus().getCode());
}

TEST(CommandHistoryTest, EmptyHistoryThrowsOnReadAndIgnoresPop)
{
    CommandHistory history;
    history.setMaxSize(0);
    history.push(numbered(1));
    EXPECT_EQ(0u, history.size());
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0) {
                // Reading front or back of an empty history throws a Status with code 13 in
                // category 0.
                history.front();
            } else {
                history.back();
            }
            ADD_FAILURE() << "no exception";
        } catch (const Status& status) {
            EXPECT_EQ(13, status.getCode());
            EXPECT_EQ(0, status.getCategory());
            EXPECT_EQ("Device's command history is empty.", status.getMessage());
        }
    }
    // pop on an empty history does nothing and does not throw.
    EXPECT_NO_THROW(history.pop());
    EXPECT_EQ(0u, history.size());
    // The history still works after the throw: its lock was released.
    history.setMaxSize(1);
    history.push(numbered(4));
    EXPECT_EQ(4, history.back().getStatus().getCode());
}

TEST(CommandHistoryTest, ShrinkingDropsTheOldestAndGrowingKeepsAll)
{
    CommandHistory history;
    history.setMaxSize(5);
    for (int i = 1; i <= 5; ++i) {
        history.push(numbered(i));
    }
    // Shrinking from 5 to 2 drops the oldest records and keeps 4 and 5; growing afterwards drops
    // nothing.
    history.setMaxSize(2);
    EXPECT_EQ((std::vector<int>{4, 5}), codesOf(history));
    history.setMaxSize(10);
    EXPECT_EQ((std::vector<int>{4, 5}), codesOf(history));
    // A negative maximum empties the history and discards every later push.
    history.setMaxSize(-3);
    EXPECT_EQ(0u, history.size());
    history.push(numbered(6));
    EXPECT_EQ(0u, history.size());
}

TEST(CommandHistoryTest, ClearKeepsTheMaximum)
{
    CommandHistory history;
    history.setMaxSize(3);
    history.push(numbered(1));
    // clear removes the records but keeps the maximum of 3.
    history.clear();
    EXPECT_EQ(0u, history.size());
    EXPECT_EQ(3, history.getMaxSize());
}

TEST(CommandHistoryTest, CopiesAreIndependent)
{
    CommandHistory source;
    source.setMaxSize(3);
    source.push(numbered(1));
    source.push(numbered(2));

    // Copies get their own records, so pushing 9 into either copy leaves the source with 1 and 2.
    CommandHistory copy(source);
    CommandHistory assigned;
    assigned = source;
    for (CommandHistory* other : {&copy, &assigned}) {
        EXPECT_EQ(3, other->getMaxSize());
        EXPECT_EQ((std::vector<int>{1, 2}), codesOf(*other));
        EXPECT_EQ("Command1", other->front().getCommand()->getCommandName());
        other->push(numbered(9));
    }
    EXPECT_EQ((std::vector<int>{1, 2}), codesOf(source));

    // Self-assignment keeps all three records, including the pushed 9.
    assigned = assigned;
    EXPECT_EQ((std::vector<int>{1, 2, 9}), codesOf(assigned));
}

// The device's history is written by whichever thread sends a command.
TEST(CommandHistoryTest, ConcurrentPushesNeverExceedTheMaximum)
{
    CommandHistory history;
    history.setMaxSize(4);
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        // Four threads push 200 records each, with codes t*1000+i so no two records have the same
        // code.
        senders.emplace_back([&history, t] {
            for (int i = 0; i < 200; ++i) {
                history.push(numbered(t * 1000 + i));
                // The size is read while other threads may still be pushing; whatever the
                // interleaving, it must stay within 4.
                EXPECT_LE(history.size(), 4u);
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    // 800 pushes against a maximum of 4 leave the history full.
    EXPECT_EQ(4u, history.size());
}
