/*
 * Exercises the Linux block command path against a 64 KiB temporary regular file used as the
 * device, with contents set so each byte can be checked against its offset. Most tests send block
 * Read or Write commands through the fixture's path with a 512-byte sector size. They then check
 * the status, the output payload and the byte count in the block protocol result. Other cases
 * build their own connections (never opened, a FIFO, an empty file) to probe refusals. The queued
 * and timed-out cases drive the path's asynchronous engine and its timeout.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "command_paths/linux/block/command_path_block/CommandPath_Block.h"
#include "commands/block/BlockCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "core/AsyncEngine.h"
#include "core/AttributeList.h"
#include "core/Properties.h"
#include "protocol_results/block/BlockProtocolResult.h"

using namespace sxv;
namespace fs = boost::filesystem;

namespace {

// A regular file standing in for the block device: byte i of the file holds i % 251.
class BlockPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unique name keeps concurrent runs apart. Each byte holds its offset modulo 251, so
        // any read can be checked from its byte offset alone.
        file = (fs::temp_directory_path() / fs::unique_path("block-%%%%-%%%%")).string();
        std::vector<char> bytes(64 * 1024);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>(i % 251);
        }
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        node = std::make_shared<connections::path::Connection>(file);
        // A fatal failure here skips the test body, so no test runs against a node that failed to
        // open.
        ASSERT_EQ(core::Status(), node->open());
        path.reset(new command_paths::block::CommandPath(node));
        options.set(core::Attribute(core::properties::SectorSize(), uint32_t(512)));
    }
    void TearDown() override
    {
        // The path is released before its connection closes, and the file is removed last.
        path.reset();
        node->close();
        fs::remove(file);
    }

    std::string file;
    std::shared_ptr<connections::path::Connection> node;
    std::unique_ptr<command_paths::block::CommandPath> path;
    core::AttributeList options;
};

// Returns the transferred count of a block protocol result. If the result has none, or has one of
// another kind, it returns UINT64_MAX, which no expected count in these tests equals.
uint64_t bytesOf(const core::CommandResult& result)
{
    const auto* bytes = dynamic_cast<const protocol_results::block::ProtocolResult*>(result.getProtocolResult());
    return bytes != nullptr ? bytes->getBytesTransferred() : UINT64_MAX;
}

} // namespace

TEST_F(BlockPath, ReadsTheBlocksAtTheirByteOffset)
{
    commands::block::Read read;
    read.setTransferBlocks(8);
    // LBA 2 with 512-byte sectors starts at byte 1024, and 8 blocks make 4096 bytes. So the first
    // output byte is 1024 % 251 and the last is (1024 + 4095) % 251.
    read.setLBA(2);
    const core::CommandResult result = path->sendCommand(read, core::Payload(), options);
    ASSERT_EQ(core::Status(), result.getStatus()) << result.getStatus().toString();
    ASSERT_EQ(4096u, result.getOutputPayload().size());
    EXPECT_EQ(1024 % 251, result.getOutputPayload().data()[0]);
    EXPECT_EQ((1024 + 4095) % 251, result.getOutputPayload().data()[4095]);
    EXPECT_EQ(4096u, bytesOf(result));
    EXPECT_NE(nullptr, result.getCommand());
}

TEST_F(BlockPath, AReadLandsInTheCallersBufferOnlyWhenItHasTheTransfersSize)
{
    // A scan hands the same buffer to every read: the read fills it in place and the result
    // shares it. A buffer of any other size is left alone and the read gets one of its own.
    struct Case {
        uint32_t callerBytes;
        bool shared;
    };
    // Only 4096, the size of this 8-block transfer, is shared. Larger, smaller and empty caller
    // buffers each get a fresh one.
    const Case cases[] = {{4096, true}, {8192, false}, {512, false}, {0, false}};
    for (const Case& c : cases) {
        const core::Payload caller(c.callerBytes);
        if (c.callerBytes > 0)
            caller.data()[0] = 0xEE;
        commands::block::Read read;
        read.setTransferBlocks(8);
        read.setLBA(2);
        const core::CommandResult result = path->sendCommand(read, caller, options);
        ASSERT_EQ(core::Status(), result.getStatus()) << c.callerBytes;
        ASSERT_EQ(4096u, result.getOutputPayload().size()) << c.callerBytes;
        EXPECT_EQ(1024 % 251, result.getOutputPayload().data()[0]) << c.callerBytes;
        EXPECT_EQ(c.shared, result.getOutputPayload().data() == caller.data()) << c.callerBytes;
        // An unused caller buffer must keep its 0xEE marker, showing the read never wrote into it.
        if (c.callerBytes > 0 && !c.shared) {
            EXPECT_EQ(0xEE, caller.data()[0]) << c.callerBytes;
        }
    }
}

TEST_F(BlockPath, MissingOrZeroSectorSizeMeans512)
{
    // The two cases are no SectorSize attribute and one set to zero. Both act as 512, so LBA 1
    // starts at byte 512 and its first byte is 512 % 251.
    const core::AttributeList cases[] = {core::AttributeList(), [] {
                                             core::AttributeList zero;
                                             zero.set(core::Attribute(core::properties::SectorSize(), uint32_t(0)));
                                             return zero;
                                         }()};
    for (core::AttributeList sectorOptions : cases) {
        commands::block::Read read;
        read.setTransferBlocks(1);
        read.setLBA(1);
        const core::CommandResult result = path->sendCommand(read, core::Payload(), sectorOptions);
        ASSERT_EQ(512u, result.getOutputPayload().size());
        EXPECT_EQ(512 % 251, result.getOutputPayload().data()[0]);
    }
}

TEST_F(BlockPath, WritesTheCallersDataAndReturnsNoOutput)
{
    commands::block::Write write;
    write.setTransferBlocks(1);
    write.setLBA(4);
    std::vector<uint8_t> data(512, 0xA5);
    const core::Payload input(data.data(), 512);
    const core::CommandResult result = path->sendCommand(write, input, options);
    ASSERT_EQ(core::Status(), result.getStatus()) << result.getStatus().toString();
    EXPECT_EQ(0u, result.getOutputPayload().size());
    // The result's input payload points at the caller's own data.
    EXPECT_EQ(input.data(), result.getInputPayload().data());

    commands::block::Read read;
    read.setTransferBlocks(1);
    read.setLBA(4);
    // Reading LBA 4 back finds the written 0xA5 at the sector's last byte.
    EXPECT_EQ(0xA5, path->sendCommand(read, core::Payload(), options).getOutputPayload().data()[511]);
}

TEST_F(BlockPath, WriteWhoseDataIsShorterThanTheBlocksIsRefused)
{
    commands::block::Write write;
    // Two blocks need 1024 bytes but only 512 are given. The write is refused with no protocol
    // result.
    write.setTransferBlocks(2);
    std::vector<uint8_t> data(512, 0xA5);
    const core::CommandResult result = path->sendCommand(write, core::Payload(data.data(), 512), options);
    EXPECT_EQ(core::statuses::bufferTooSmall(), result.getStatus());
    EXPECT_EQ(nullptr, result.getProtocolResult());
}

TEST_F(BlockPath, ShortReadReportsTheRequestsOwnOutcome)
{
    // The file ends 512 bytes into this read.
    commands::block::Read read;
    read.setTransferBlocks(8);
    // The file has 128 sectors. LBA 127 plus 8 blocks asks for 4096 bytes from byte 65024, but
    // only 512 exist. The result is ioDataShort, a count of 512 and no output.
    read.setLBA(127);
    errno = EBADF; // a stale errno of the thread must not become the answer
    const core::CommandResult result = path->sendCommand(read, core::Payload(), options);
    EXPECT_EQ(core::statuses::ioDataShort(), result.getStatus());
    EXPECT_EQ(512u, bytesOf(result));
    EXPECT_EQ(0u, result.getOutputPayload().size());
}

TEST_F(BlockPath, ClosedConnectionIsNotReadAsStandardInput)
{
    // This connection is never opened, so the read must fail with EBADF rather than read
    // descriptor 0.
    auto closed = std::make_shared<connections::path::Connection>(file);
    command_paths::block::CommandPath closedPath(closed);
    commands::block::Read read;
    read.setTransferBlocks(1);
    const core::CommandResult result = closedPath.sendCommand(read, core::Payload(), options);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, EBADF, ""), result.getStatus());
}

// A node that is not block storage (a pipe here, a driver's socket in the field) would keep
// the read waiting for a peer forever: the path refuses it at once.
TEST_F(BlockPath, NodeThatIsNotBlockStorageIsRefusedWithoutWaiting)
{
    const std::string fifo = file + ".fifo";
    // The FIFO is not block storage. Both sendCommand and test() must refuse it with ENOTBLK
    // instead of blocking on the pipe.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    auto pipeNode = std::make_shared<connections::path::Connection>(fifo);
    ASSERT_EQ(core::Status(), pipeNode->open());
    command_paths::block::CommandPath pipePath(pipeNode);
    commands::block::Read read;
    read.setTransferBlocks(1);
    const core::CommandResult result = pipePath.sendCommand(read, core::Payload(), options);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, ENOTBLK, ""), result.getStatus());
    EXPECT_FALSE(pipePath.test(options));
    pipeNode->close();
    ::unlink(fifo.c_str());
}

TEST_F(BlockPath, HugeTransfersAndOffsetsAreRefusedNotWrapped)
{
    core::AttributeList large;
    large.set(core::Attribute(core::properties::SectorSize(), uint32_t(4096)));
    commands::block::Read read;
    // 0x100000 sectors of 4096 bytes is exactly 2^32 bytes, which is refused with
    // invalidArguments.
    read.setTransferBlocks(0x100000); // 4 GiB of 4096-byte sectors
    EXPECT_EQ(core::statuses::invalidArguments(), path->sendCommand(read, core::Payload(), large).getStatus());
    read.setTransferBlocks(1);
    // UINT64_MAX / 2 times 4096 does not fit in 64 bits, so no byte offset can be formed and the
    // read is refused.
    read.setLBA(UINT64_MAX / 2);
    EXPECT_EQ(core::statuses::invalidArguments(), path->sendCommand(read, core::Payload(), large).getStatus());
}

TEST_F(BlockPath, OffsetsBeyond4GiBReachTheDeviceWhole)
{
    // Past the end of the file: the read returns 0 bytes instead of wrapping to the start.
    commands::block::Read read;
    read.setTransferBlocks(1);
    // 0x800001 × 512 = 2^32 + 512. Cut to 32 bits, that offset would be byte 512 and the read
    // would succeed. The whole offset lies past the file's end, so 0 bytes come back.
    read.setLBA(0x800001); // byte offset 2^32 + 512
    const core::CommandResult result = path->sendCommand(read, core::Payload(), options);
    EXPECT_EQ(core::statuses::ioDataShort(), result.getStatus());
    EXPECT_EQ(0u, bytesOf(result));
}

TEST_F(BlockPath, OtherCommandSetsAreRefusedWithTimes)
{
    // A command of another set is refused with no command in the result, yet its end time is still
    // stamped.
    commands::nvme::Identify identify;
    const core::CommandResult result = path->sendCommand(identify, core::Payload(), options);
    EXPECT_EQ(core::statuses::onlyBlockCommands(), result.getStatus());
    EXPECT_EQ(nullptr, result.getCommand());
    EXPECT_FALSE(result.getEndTime().is_not_a_date_time());
}

TEST_F(BlockPath, TestReadsTheFirstBlock)
{
    // test() reads the first block: the 64 KiB file passes, and the empty file, which has no first
    // block, fails.
    EXPECT_TRUE(path->test(options));
    auto empty = std::make_shared<connections::path::Connection>(file + ".empty");
    std::ofstream(file + ".empty");
    ASSERT_EQ(core::Status(), empty->open());
    command_paths::block::CommandPath emptyPath(empty);
    EXPECT_FALSE(emptyPath.test(options));
    empty->close();
    fs::remove(file + ".empty");
}

namespace {
// Written on the engine's callback thread and read by the test thread, hence atomic. completed is
// reset at the start of the test that uses it.
std::atomic<int> completed{0};
std::atomic<uint32_t> completedBytes{0};
void onCompletion(core::QueueableCommand::QueueParameters* parameters)
{
    completedBytes = parameters->bytesTransferred;
    ++completed;
}
} // namespace

TEST_F(BlockPath, QueuedReadsRunOnTheEngine)
{
    completed = 0;
    commands::block::Read read;
    read.setTransferBlocks(2);
    // With the Asynchronous flag and a callback set, sendCommand returns blockCommandQueued at
    // once. It creates the path's engine with 32 sender and 2 callback threads.
    read.getFlags()->Asynchronous = true;
    read.getQueueParameters().callback = &onCompletion;
    const core::CommandResult result = path->sendCommand(read, core::Payload(), options);
    EXPECT_EQ(core::statuses::blockCommandQueued(), result.getStatus());
    ASSERT_TRUE(path->getAsyncEngine());
    EXPECT_EQ(32u, path->getAsyncEngine()->getSenderThreads());
    EXPECT_EQ(2u, path->getAsyncEngine()->getCallbackThreads());
    // Polls for up to 300 × 10 ms = 3 s. Two 512-byte blocks should report 1024 bytes.
    for (int i = 0; i < 300 && completed == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(1, completed.load());
    EXPECT_EQ(1024u, completedBytes.load());
}

TEST_F(BlockPath, TimedOutRequestIsCancelledAndWaitedFor)
{
    // With no time to wait, a large read is usually still running when the wait gives up; the
    // path must cancel it and wait for it before its buffer goes away (a sanitizer build shows
    // a use after free otherwise). Either way the answer is a clean one.
    {
        // Appends 32 MiB so a 32 MiB read from LBA 0 finds enough data. That read usually outlasts
        // a zero timeout.
        std::ofstream grow(file, std::ios::binary | std::ios::app);
        std::vector<char> chunk(1 << 20, 1);
        for (int i = 0; i < 32; ++i) {
            grow.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
    }
    path->setTimeout(0);
    commands::block::Read read;
    // 32 × 2048 blocks of 512 bytes is 32 MiB, that is 32 << 20.
    read.setTransferBlocks(32 * 2048);
    // Five attempts, since timing decides the outcome. It is either the full read, or EAGAIN with
    // neither output nor protocol result.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const core::CommandResult result = path->sendCommand(read, core::Payload(), options);
        if (result.getStatus() == core::Status()) {
            EXPECT_EQ(32u << 20, result.getOutputPayload().size());
        } else {
            EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, EAGAIN, ""), result.getStatus());
            EXPECT_EQ(nullptr, result.getProtocolResult());
            EXPECT_EQ(0u, result.getOutputPayload().size());
        }
    }
}
