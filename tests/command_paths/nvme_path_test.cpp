/*
 * Checks the Linux NVMe command path against a scripted ioctl that records each request number and
 * a copy of the record passed with it. Tests send NVMe commands and read back the captured
 * nvme_admin_cmd to check opcode, namespace, data length and timeout. They then check how the
 * ioctl's return value and errno become the status, completion entry and output. Further cases
 * cover access refusals kept on the connection, driver requests sent without a record, and the
 * test() probe. The rest cover queueing of asynchronous event requests on the path's engine, and
 * cloning.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"
#include "commands/linux_nvme_driver/DriverCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "commands/scsi/ScsiCommands.h"
#include "core/AsyncEngine.h"
#include "core/AttributeList.h"
#include "core/Properties.h"
#include "protocol_results/driver/DriverProtocolResult.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/command_paths/FakeIoctl.h"

// After the command headers, which name constants like the kernel's macros.
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

using namespace sxv;
using command_paths::nvme::CommandPath;

namespace {

// An NVMe command with the direction, queue and size a case needs.
struct TestCommand : commands::nvme::Command {
    // Sets the direction flags, with DataNone only when there is neither input nor output. Also
    // sets the block and byte counts and an opcode chosen by direction.
    TestCommand(bool admin, bool in, bool out, uint32_t blocks, uint64_t bytes) : Command("TestCommand")
    {
        getFlags()->Admin = admin;
        getFlags()->DataIn = in;
        getFlags()->DataOut = out;
        getFlags()->DataNone = !in && !out;
        setTransferBlocks(blocks);
        setTransferBytes64(bytes);
        setOpcode(out ? 0x01 : 0x02);
    }
};

core::AttributeList withSectorSize(uint32_t size)
{
    core::AttributeList options;
    options.set(core::Attribute(core::properties::SectorSize(), size));
    return options;
}

const nvme_admin_cmd& record(std::size_t call = 0)
{
    // Reinterprets the bytes captured for the given call as an admin pass-through record. at()
    // throws if that call never happened.
    return *reinterpret_cast<const nvme_admin_cmd*>(fake_ioctl::state().calls.at(call).record.data());
}

class NvmePath : public ::testing::Test {
protected:
    // The fake is reset before each test, given the size of an nvme_admin_cmd.
    void SetUp() override { fake_ioctl::reset(sizeof(nvme_admin_cmd)); }
    // node must be declared before path: members initialise in declaration order, and path is
    // built from node.
    std::shared_ptr<connections::path::Connection> node = fake_ioctl::connection();
    CommandPath path{node};
    core::AttributeList noOptions;
};

} // namespace

TEST_F(NvmePath, IdentifyControllerFillsThePassThroughRecord)
{
    commands::nvme::Identify identify;
    identify.setControllerNamespaceStructure(1);
    identify.setNamespaceId(7);
    // The scripted answer writes 0xAB into the buffer the record points at and sets the result
    // field.
    fake_ioctl::state().respond = [](unsigned long, void* argument) {
        auto* command = static_cast<nvme_admin_cmd*>(argument);
        static_cast<uint8_t*>(reinterpret_cast<void*>(static_cast<uintptr_t>(command->addr)))[0] = 0xAB;
        command->result = 0x1234;
        return 0;
    };
    const core::CommandResult result = path.sendCommand(identify, core::Payload(), noOptions);

    ASSERT_EQ(1u, fake_ioctl::state().calls.size());
    EXPECT_EQ(NVME_IOCTL_ADMIN_CMD, fake_ioctl::state().calls[0].request);
    const nvme_admin_cmd& sent = record();
    // 0x06 is the NVMe Identify opcode. CNS 1 goes in cdw10, the identify data is 4096 bytes, and
    // the default timeout appears as 5000 ms.
    EXPECT_EQ(0x06, sent.opcode);
    EXPECT_EQ(7u, sent.nsid);
    EXPECT_EQ(1u, sent.cdw10);
    EXPECT_EQ(4096u, sent.data_len);
    EXPECT_EQ(5000u, sent.timeout_ms);
    EXPECT_EQ(0u, sent.metadata_len);

    EXPECT_EQ(core::Status(), result.getStatus());
    ASSERT_EQ(4096u, result.getOutputPayload().size());
    EXPECT_EQ(0xAB, result.getOutputPayload().data()[0]);
    const auto* completion = dynamic_cast<const protocol_results::nvme::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, completion);
    // The result 0x1234 becomes dword 0 of the 16-byte completion entry, stored little-endian as
    // 0x34 then 0x12.
    ASSERT_EQ(16u, completion->getCompletionQueueEntry().size());
    EXPECT_EQ(0x34, completion->getCompletionQueueEntry().data()[0]);
    EXPECT_EQ(0x12, completion->getCompletionQueueEntry().data()[1]);
    EXPECT_NE(nullptr, result.getCommand());
    EXPECT_FALSE(result.getEndTime().is_not_a_date_time());
}

TEST_F(NvmePath, IoCommandsUseTheIoRequest)
{
    TestCommand read(false, true, false, 1, 0);
    path.sendCommand(read, core::Payload(), noOptions);
    // Without the Admin flag, the command goes out with the I/O request instead of the admin one.
    EXPECT_EQ(NVME_IOCTL_IO_CMD, fake_ioctl::state().calls.at(0).request);
}

TEST_F(NvmePath, BufferSizeComesFromBlocksAndSectorSize)
{
    struct Case {
        uint32_t blocks;
        uint64_t bytes;
        bool withSector;
        uint32_t sector;
        uint32_t expected;
    };
    // 8 blocks × 4096 = 32768. With no sector size, or zero, 512 is used, so 8 blocks give 4096.
    // With no blocks, the byte count (0 or 100) becomes the length.
    const Case cases[] = {
        {8, 0, true, 4096, 32768}, {8, 0, false, 0, 4096},  {8, 0, true, 0, 4096}, // 0 counts as 512
        {0, 0, false, 0, 0},       {0, 100, false, 0, 100},
    };
    for (const Case& c : cases) {
        // Each case resets the fake so that record() reads that case's only call.
        fake_ioctl::reset(sizeof(nvme_admin_cmd));
        core::AttributeList options = c.withSector ? withSectorSize(c.sector) : core::AttributeList();
        TestCommand read(true, true, false, c.blocks, c.bytes);
        path.sendCommand(read, core::Payload(), options);
        EXPECT_EQ(c.expected, record().data_len) << c.blocks << " blocks, " << c.bytes << " bytes";
    }
}

TEST_F(NvmePath, TransfersOf4GiBOrMoreAreRefusedNotCut)
{
    // data_len is 32 bits wide, so 2^32 would become 0 and 2^32 + 0x100 would become 0x100. Both
    // are refused before any ioctl.
    const uint64_t sizes[] = {0x100000000ull, 0x100000100ull};
    for (uint64_t size : sizes) {
        fake_ioctl::reset(sizeof(nvme_admin_cmd));
        TestCommand read(true, true, false, 0, size);
        const core::CommandResult result = path.sendCommand(read, core::Payload(), noOptions);
        EXPECT_TRUE(fake_ioctl::state().calls.empty());
        EXPECT_EQ(core::statuses::invalidArguments(), result.getStatus());
    }
    // Blocks times sector size is worked out without wrapping: 2^23 blocks of 512 bytes is 4 GiB.
    fake_ioctl::reset(sizeof(nvme_admin_cmd));
    // 0x800000 blocks × 512 bytes = 2^32, which must be refused rather than wrap to 0.
    TestCommand many(true, true, false, 0x800000, 0);
    EXPECT_EQ(core::statuses::invalidArguments(), path.sendCommand(many, core::Payload(), noOptions).getStatus());
    EXPECT_TRUE(fake_ioctl::state().calls.empty());
}

TEST_F(NvmePath, DataOutSendsTheInputCutOrPaddedToTheTransfer)
{
    std::vector<uint8_t> seen;
    fake_ioctl::state().respond = [&seen](unsigned long, void* argument) {
        auto* command = static_cast<nvme_admin_cmd*>(argument);
        const uint8_t* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(command->addr));
        seen.assign(data, data + command->data_len);
        return 0;
    };
    // Input bytes run from 1 to 100. A 64-byte transfer sends the first 64, ending in 64. A
    // 128-byte transfer sends all 100 followed by 28 zero bytes.
    std::vector<uint8_t> input(100);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<uint8_t>(i + 1);
    }
    TestCommand shortWrite(true, false, true, 0, 64);
    const core::CommandResult result = path.sendCommand(shortWrite, core::Payload(input.data(), 100), noOptions);
    ASSERT_EQ(64u, seen.size());
    EXPECT_EQ(64, seen[63]);
    EXPECT_EQ(0u, result.getOutputPayload().size()); // nothing comes back from a write

    TestCommand longWrite(true, false, true, 0, 128);
    path.sendCommand(longWrite, core::Payload(input.data(), 100), noOptions);
    ASSERT_EQ(128u, seen.size());
    EXPECT_EQ(100, seen[99]);
    EXPECT_EQ(0, seen[100]);
    EXPECT_EQ(0, seen[127]);
}

TEST_F(NvmePath, NvmeStatusBecomesCompletionEntryAndFailure)
{
    TestCommand read(true, true, false, 0, 512);
    read.getSubmissionQueueEntry()->commandId = 0x21;
    // A positive ioctl return is taken as the NVMe status. The command fails with
    // nvmeCommandProblem but keeps its 512-byte output.
    fake_ioctl::state().respond = [](unsigned long, void*) { return 0x0002; };
    const core::CommandResult result = path.sendCommand(read, core::Payload(), noOptions);
    EXPECT_EQ(core::statuses::nvmeCommandProblem(), result.getStatus());
    EXPECT_EQ(512u, result.getOutputPayload().size());
    const auto* completion = dynamic_cast<const protocol_results::nvme::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, completion);
    uint32_t dword3 = 0;
    std::memcpy(&dword3, completion->getCompletionQueueEntry().data() + 12, 4);
    // Dword 3 holds the status shifted left 17 bits, 0x0002 << 17 = 0x40000, with the command
    // identifier 0x21 in the low 16 bits.
    EXPECT_EQ(0x00040000u + 0x21u, dword3);
}

TEST_F(NvmePath, FailedIoctlReportsErrnoAndNoOutput)
{
    TestCommand read(true, true, false, 0, 512);
    fake_ioctl::state().respond = [](unsigned long, void*) {
        errno = ENODEV;
        return -1;
    };
    core::CommandResult result = path.sendCommand(read, core::Payload(), noOptions);
    // A -1 return turns errno into a system status, with no output and no protocol result.
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, ENODEV, ""), result.getStatus());
    EXPECT_EQ(0u, result.getOutputPayload().size());
    EXPECT_EQ(nullptr, result.getProtocolResult());

    // A failure that leaves errno 0 still is one: its return value becomes the code.
    fake_ioctl::state().respond = [](unsigned long, void*) { return -1; };
    // With errno left at 0, the status code is the return value -1 itself.
    result = path.sendCommand(read, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, -1, ""), result.getStatus());
}

// EACCES and EPERM are the system refusing the request (an admin command without
// CAP_SYS_ADMIN, say), not the drive failing: the status names the node, and the node keeps
// the first refusal for the finder to read after a failed probe. Other errors are not one.
TEST_F(NvmePath, RefusedRequestsNameTheNodeAndTheNodeKeepsTheFirst)
{
    TestCommand identify(true, true, false, 0, 512);
    const auto failWith = [](int error) {
        fake_ioctl::state().respond = [error](unsigned long, void*) {
            errno = error;
            return -1;
        };
    };

    // ENODEV is not a refusal, so the node's stored refusal stays a success.
    failWith(ENODEV);
    EXPECT_FALSE(core::isAccessRefused(path.sendCommand(identify, core::Payload(), noOptions).getStatus()));
    EXPECT_TRUE(node->getAccessRefusal().succeeded());

    // The first EACCES, met here through test(), is stored on the node. Its message names the
    // node's path.
    failWith(EACCES);
    EXPECT_FALSE(path.test(noOptions));
    const core::Status refusal = node->getAccessRefusal();
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, EACCES, ""), refusal);
    EXPECT_EQ("Permission denied: the system refused access to /dev/fake0.", refusal.getMessage());

    // A later EPERM gets the same message in its own status but does not replace the stored
    // EACCES.
    failWith(EPERM);
    const core::Status second = path.sendCommand(identify, core::Payload(), noOptions).getStatus();
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, EPERM, ""), second);
    EXPECT_EQ("Permission denied: the system refused access to /dev/fake0.", second.getMessage());
    EXPECT_EQ(EACCES, node->getAccessRefusal().getCode()) << "the first refusal is kept";
}

TEST_F(NvmePath, OtherCommandSetsAreRefusedWithoutAnIoctl)
{
    commands::scsi::RequestSense requestSense;
    // A SCSI command is refused with onlyNvmeCommands before any ioctl is made.
    const core::CommandResult result = path.sendCommand(requestSense, core::Payload(), noOptions);
    EXPECT_EQ(core::statuses::onlyNvmeCommands(), result.getStatus());
    EXPECT_TRUE(fake_ioctl::state().calls.empty());
}

TEST_F(NvmePath, DriverRequestsGoOutBareWithTheirReturnCode)
{
    commands::linux_nvme_driver::NVMeReset reset;
    fake_ioctl::state().respond = [](unsigned long, void*) { return 0; };
    core::CommandResult result = path.sendCommand(reset, core::Payload(), noOptions);
    ASSERT_EQ(1u, fake_ioctl::state().calls.size());
    // A driver command goes out under its own request number. Its raw return code lands in a
    // driver protocol result.
    EXPECT_EQ(0x4E44u, fake_ioctl::state().calls[0].request);
    EXPECT_EQ(core::Status(), result.getStatus());
    const auto* driver = dynamic_cast<const protocol_results::driver::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, driver);
    EXPECT_EQ(0, driver->getReturnCode());

    fake_ioctl::state().respond = [](unsigned long, void*) {
        errno = EACCES;
        return -1;
    };
    // On failure the status comes from errno, while the driver result still holds the -1 return.
    result = path.sendCommand(reset, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, EACCES, ""), result.getStatus());
    driver = dynamic_cast<const protocol_results::driver::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, driver);
    EXPECT_EQ(-1, driver->getReturnCode());
}

TEST_F(NvmePath, TestSendsIdentifyControllerAndJudgesItsStatus)
{
    // test() sends Identify with CNS 1 in the low byte of cdw10. A zero status passes; a nonzero
    // NVMe status makes it false.
    EXPECT_TRUE(path.test(noOptions));
    EXPECT_EQ(1u, record().cdw10 & 0xFF);
    fake_ioctl::state().respond = [](unsigned long, void*) { return 0x4002; };
    EXPECT_FALSE(path.test(noOptions));
}

namespace {
// Set on engine callback threads and read by the test thread, hence atomic. completionStatus keeps
// the status code of the last completion.
std::atomic<int> completions{0};
std::atomic<int32_t> completionStatus{-1};
void onCompletion(core::QueueableCommand::QueueParameters* parameters)
{
    completionStatus = parameters->statusCode;
    ++completions;
}
} // namespace

TEST_F(NvmePath, EventRequestsAreQueuedOnTheEngineAndCompleteThroughIt)
{
    completions = 0;
    commands::nvme::AsynchronousEventRequest request;
    // This request is Asynchronous when constructed, so sendCommand queues it and returns
    // aerCommandQueued. It creates an engine with 16 sender and 16 callback threads.
    ASSERT_TRUE(request.getFlags()->Asynchronous);
    request.getQueueParameters().callback = &onCompletion;
    fake_ioctl::state().respond = [](unsigned long, void*) { return 0; };

    const core::CommandResult result = path.sendCommand(request, core::Payload(), noOptions);
    EXPECT_EQ(core::statuses::aerCommandQueued(), result.getStatus());
    ASSERT_TRUE(path.getAsyncEngine());
    EXPECT_EQ(16u, path.getAsyncEngine()->getSenderThreads());
    EXPECT_EQ(16u, path.getAsyncEngine()->getCallbackThreads());
    core::AsyncEngine* engine = path.getAsyncEngine().get();
    // A second request reuses the same engine instead of creating another.
    path.sendCommand(request, core::Payload(), noOptions);
    EXPECT_EQ(engine, path.getAsyncEngine().get());

    // Waits up to 200 × 10 ms = 2 s for both callbacks.
    for (int i = 0; i < 200 && completions < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(2, completions.load());
    EXPECT_EQ(0, completionStatus.load());
}

TEST_F(NvmePath, AsynchronousCommandOfAnotherNameIsSentAtOnce)
{
    // Only the asynchronous event request is queued. Another command with the Asynchronous flag
    // goes straight to the ioctl, and no engine is created.
    TestCommand read(true, true, false, 0, 512);
    read.getFlags()->Asynchronous = true;
    const core::CommandResult result = path.sendCommand(read, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(), result.getStatus());
    EXPECT_EQ(1u, fake_ioctl::state().calls.size());
    EXPECT_FALSE(path.getAsyncEngine());
}

TEST_F(NvmePath, ClonesShareTheConnectionAndKeepTheirName)
{
    // A clone keeps its path's name and timeout and shares the same connection object. This path
    // reports deviceHasNoPartitions from checkPartitions.
    command_paths::nvme_namespace::CommandPath namespacePath(node);
    namespacePath.setTimeout(9);
    std::unique_ptr<core::CommandPath> copy = namespacePath.clone();
    EXPECT_EQ("nvme_namespace", copy->getName());
    EXPECT_EQ(9, copy->getTimeout());
    EXPECT_EQ(node, copy->getConnection());
    EXPECT_EQ("nvme", path.clone()->getName());
    EXPECT_EQ(core::statuses::deviceHasNoPartitions(), path.checkPartitions());
}
