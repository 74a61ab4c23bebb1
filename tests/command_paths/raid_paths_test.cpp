/*
 * Exercises the SCSI and ATA RAID-library command paths against the library named by
 * FAKE_RAID_LIBRARY, opened through an LSI connection wrapped around a dynamic-library connection.
 * Each test queues bytes that the library will place at given offsets of the frame it returns,
 * then sends one command. It then reads back the frame and the command block the library last
 * received, and checks their layout along with the status, payload and registers the path reports.
 * The fixture skips unless the library file is owned by root, opens the connection, clears the
 * library's recorded state and sets the ids that every send carries.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "command_paths/common/ata/command_path_ata_lsi/CommandPath_ATA_LSI.h"
#include "command_paths/common/scsi/command_path_scsi_lsi/CommandPath_SCSI_LSI.h"
#include "commands/ata/AtaCommands.h"
#include "commands/scsi/ScsiCommands.h"
#include "connections/common/connection_lsi/Connection_LSI.h"
#include "connections/linux/connection_dll_linux/Connection_DLL_Linux.h"
#include "core/AttributeList.h"
#include "core/Properties.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"

using namespace sxv;
using connections::common::lsi::LsiLibraryCommand;

namespace {

// Holds the library's control entry points, looked up once by symbol name; the constructor calls
// reset so replies, results and recorded frames start cleared.
struct FakeRaid {
    void (*reset)();
    void (*setResult)(int32_t);
    void (*addReply)(uint32_t, const uint8_t*, uint32_t);
    uint32_t (*lastBlock)(uint8_t*, uint32_t);
    uint32_t (*lastFrame)(uint8_t*, uint32_t);

    FakeRaid()
    {
        void* handle = dlopen(FAKE_RAID_LIBRARY, RTLD_NOW);
        EXPECT_NE(nullptr, handle) << dlerror();
        reset = reinterpret_cast<void (*)()>(dlsym(handle, "fake_raid_reset"));
        setResult = reinterpret_cast<void (*)(int32_t)>(dlsym(handle, "fake_raid_set_result"));
        addReply = reinterpret_cast<void (*)(uint32_t, const uint8_t*, uint32_t)>(dlsym(handle, "fake_raid_add_reply"));
        lastBlock = reinterpret_cast<uint32_t (*)(uint8_t*, uint32_t)>(dlsym(handle, "fake_raid_last_block"));
        lastFrame = reinterpret_cast<uint32_t (*)(uint8_t*, uint32_t)>(dlsym(handle, "fake_raid_last_frame"));
        reset();
    }

    // Queues bytes for one frame offset: the tests use 28 for SCSI sense, 40 for the
    // device-to-host FIS, 32 and 36 for ATA length fields, 60 for ATA data or the SCSI length
    // field, and 64 for SCSI data.
    void reply(uint32_t offset, std::vector<uint8_t> bytes)
    {
        addReply(offset, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    std::vector<uint8_t> frame()
    {
        std::vector<uint8_t> bytes(1 << 20);
        bytes.resize(lastFrame(bytes.data(), static_cast<uint32_t>(bytes.size())));
        return bytes;
    }

    LsiLibraryCommand block()
    {
        LsiLibraryCommand sent;
        lastBlock(reinterpret_cast<uint8_t*>(&sent), sizeof(sent));
        return sent;
    }
};

// A SCSI command with a CDB of cdbLength bytes starting with 0x28, exactly one of the in, out and
// none flags set, and its size given both as blocks and as bytes.
struct ScsiTestCommand : commands::scsi::Command {
    ScsiTestCommand(bool in, bool out, uint32_t blocks, uint64_t bytes, uint32_t cdbLength = 10)
        : Command("ScsiTestCommand")
    {
        makeCdb(cdbLength);
        writeByte(0, 0x28);
        getFlags().DataIn = in;
        getFlags().DataOut = out;
        getFlags().DataNone = !in && !out;
        mirrorBlocks(blocks);
        mirrorBytes(bytes);
    }
};

// An ATA command whose current and previous task files hold distinct known bytes, so the FIS the
// path builds and the registers it returns can be matched byte by byte; data commands move one
// block, non-data ones none.
struct AtaTestCommand : commands::ata::Command {
    AtaTestCommand(bool in, bool out, bool extended, bool ignoreLimits = false) : Command("AtaTestCommand")
    {
        getFlags().dataIn = in;
        getFlags().dataOut = out;
        getFlags().dataNone = !in && !out;
        getFlags().extended = extended;
        getFlags().ignoreDriverLimitations = ignoreLimits;
        getCurrentTaskFile() = {0x01, 0x02, 0x03, 0x04, 0x05, 0xE0, 0x25, 0};
        getPreviousTaskFile() = {0x11, 0x12, 0x13, 0x14, 0x15, 0, 0, 0};
        setTransferBlocks(in || out ? 1 : 0);
    }
};

// Fixed-layout sense of 18 bytes with only the response code, sense key and ASC set, at bytes 0, 2
// and 12.
std::vector<uint8_t> fixedSense(uint8_t code, uint8_t key, uint8_t asc)
{
    std::vector<uint8_t> sense(18, 0);
    sense[0] = code;
    sense[2] = key;
    sense[12] = asc;
    return sense;
}

class RaidPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat status;
        if (stat(FAKE_RAID_LIBRARY, &status) != 0 || status.st_uid != 0) {
            GTEST_SKIP() << "the stand-in library must be owned by root to be loaded";
        }
        ASSERT_EQ(core::Status(), connection->open());
        fake.reset();
        // Both ids travel with every send; ScsiFrameAndBlock checks that they arrive in the
        // command block as 3 and 0x0123.
        options.set(core::Attribute(core::properties::LSIControllerId(), uint32_t(3)));
        options.set(core::Attribute(core::properties::LSIDeviceId(), uint16_t(0x0123)));
    }

    FakeRaid fake;
    std::shared_ptr<connections::common::lsi::Connection> connection =
        std::make_shared<connections::common::lsi::Connection>(
            std::make_shared<connections::dll::Connection>(FAKE_RAID_LIBRARY));
    command_paths::scsi::lsi::CommandPath scsiPath{connection};
    command_paths::ata::lsi::CommandPath ataPath{connection};
    core::AttributeList options;
};

} // namespace

// Two blocks of 512 bytes ask for 1024 bytes, yet the frame comes out 1088 bytes long. So 1088 -
// 1024 = 64 bytes lie ahead of the data, which is exactly where the data reply queued at offset 64
// is read back from.
TEST_F(RaidPaths, ScsiFrameAndBlock)
{
    ScsiTestCommand read(true, false, 2, 0);
    fake.reply(28, fixedSense(0x70, 0x00, 0x00));
    std::vector<uint8_t> data(1024, 0x6B);
    fake.reply(64, data);
    const core::CommandResult result = scsiPath.sendCommand(read, core::Payload(), options);
    EXPECT_EQ(core::Status(), result.getStatus());
    ASSERT_EQ(1024u, result.getOutputPayload().size());
    EXPECT_EQ(0x6B, result.getOutputPayload().data()[1023]);

    const std::vector<uint8_t> frame = fake.frame();
    ASSERT_EQ(1088u, frame.size());
    EXPECT_EQ(0x23, frame[0]);
    EXPECT_EQ(1, frame[2]);
    EXPECT_EQ(0x02, frame[4]);
    EXPECT_EQ(5, frame[8]);
    EXPECT_EQ(10, frame[11]);
    EXPECT_EQ(0x28, frame[12]);
    // The data length is stored low byte first: 1024 is 0x00 at byte 60 and 0x04 at byte 61.
    EXPECT_EQ(1024u, frame[60] | (frame[61] << 8));
    const LsiLibraryCommand block = fake.block();
    EXPECT_EQ(6, block.commandType);
    EXPECT_EQ(0, block.commandCode);
    EXPECT_EQ(3u, block.controllerId);
    EXPECT_EQ(0x0123, block.deviceId);
    EXPECT_EQ(1088u, block.dataSize);
}

TEST_F(RaidPaths, ScsiSenseIsJudgedInBothFormats)
{
    struct Case {
        std::vector<uint8_t> sense;
        core::Status expected;
    };
    // The descriptor layout holds key and ASC at bytes 1 and 2 instead of 2 and 12, so judging
    // both correctly needs the path to read each layout in its own place.
    std::vector<uint8_t> descriptorError = {0x72, 0x05, 0x24, 0x00, 0, 0, 0, 0};
    std::vector<uint8_t> descriptorRecovered = {0x72, 0x01, 0x00, 0x00, 0, 0, 0, 0};
    // A nonzero ASC fails even with key 0, while key 0x0B with ASC 0 passes, so neither field
    // decides alone.
    const Case cases[] = {
        {fixedSense(0x70, 0x05, 0x24), core::statuses::scsiCommandProblem()},
        {fixedSense(0x70, 0x0B, 0x00), core::Status()},
        {fixedSense(0x70, 0x00, 0x06), core::statuses::scsiCommandProblem()},
        {descriptorError, core::statuses::scsiCommandProblem()},
        {descriptorRecovered, core::Status()},
    };
    for (const Case& c : cases) {
        fake.reset();
        fake.reply(28, c.sense);
        ScsiTestCommand read(true, false, 1, 0);
        EXPECT_EQ(c.expected, scsiPath.sendCommand(read, core::Payload(), options).getStatus())
            << std::hex << int(c.sense[0]);
    }
}

TEST_F(RaidPaths, ScsiLimitsAndLibraryFailures)
{
    ScsiTestCommand longCdb(true, false, 1, 0, 32);
    core::CommandResult result = scsiPath.sendCommand(longCdb, core::Payload(), options);
    EXPECT_EQ(core::statuses::cdbTooLarge(), result.getStatus());
    EXPECT_EQ(nullptr, result.getCommand());

    // 0x100000200 is 4 GiB plus 512 bytes, beyond a 32-bit length, so sizing fails with
    // invalidArguments.
    ScsiTestCommand huge(true, false, 0, 0x100000200ull);
    EXPECT_EQ(core::statuses::invalidArguments(), scsiPath.sendCommand(huge, core::Payload(), options).getStatus());

    // A nonzero library return becomes a RAID-library status with the same code; the payload is
    // empty, yet a protocol result is still attached.
    fake.setResult(9);
    ScsiTestCommand read(true, false, 1, 0);
    result = scsiPath.sendCommand(read, core::Payload(), options);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_RAID_LIBRARY, 9, ""), result.getStatus());
    EXPECT_EQ(0u, result.getOutputPayload().size());
    EXPECT_NE(nullptr, result.getProtocolResult());

    // An ATA command on the SCSI path is refused with no command in the result, and this path
    // reports that the device has no partitions.
    commands::ata::NOP nop;
    result = scsiPath.sendCommand(nop, core::Payload(), options);
    EXPECT_EQ(core::statuses::onlyScsiCommands(), result.getStatus());
    EXPECT_EQ(nullptr, result.getCommand());
    EXPECT_EQ(core::statuses::deviceHasNoPartitions(), scsiPath.checkPartitions());
}

TEST_F(RaidPaths, ScsiReturnedLengthIsBoundedByTheDataArea)
{
    // The bytes FF FF FF 7F, read little-endian, give 0x7FFFFFFF; the payload is still cut to the
    // 512 bytes the one-block read asked for.
    fake.reply(60, {0xFF, 0xFF, 0xFF, 0x7F}); // the library claims 2 GiB came back
    ScsiTestCommand read(true, false, 1, 0);
    const core::CommandResult result = scsiPath.sendCommand(read, core::Payload(), options);
    EXPECT_EQ(512u, result.getOutputPayload().size());
}

TEST_F(RaidPaths, ScsiTestJudgesTheFrameSense)
{
    fake.reply(28, fixedSense(0x70, 0x00, 0x00));
    EXPECT_TRUE(scsiPath.test(options));
    fake.reset();
    EXPECT_FALSE(scsiPath.test(options)); // no sense at all
}

// A non-data command goes out as a one-sector DMA read. The frame holds 512 data bytes after its
// 60-byte header, and the command in the result carries dataIn, dma and one block while the
// caller's still says dataNone. With ignoreDriverLimitations set, it goes out as given: a 60-byte
// frame with no data area.
TEST_F(RaidPaths, AtaNonDataGoesOutAsOneSectorDmaRead)
{
    AtaTestCommand nonData(false, false, false);
    fake.reply(40, {0x34, 0x00, 0x50});
    core::CommandResult result = ataPath.sendCommand(nonData, core::Payload(), options);
    EXPECT_EQ(core::Status(), result.getStatus());
    std::vector<uint8_t> frame = fake.frame();
    ASSERT_EQ(512u + 60u, frame.size());
    EXPECT_EQ(0x02, frame[1]);
    EXPECT_EQ(0x21u, frame[4]);
    EXPECT_EQ(20u, frame[32]);
    EXPECT_EQ(512u, frame[36] | (frame[37] << 8));
    const auto* sent = dynamic_cast<const commands::ata::Command*>(result.getCommand());
    ASSERT_NE(nullptr, sent);
    EXPECT_TRUE(sent->getFlags().dataIn);
    EXPECT_TRUE(sent->getFlags().dma);
    EXPECT_EQ(1u, sent->getTransferBlocks());
    EXPECT_TRUE(nonData.getFlags().dataNone); // the caller's command is untouched

    fake.reset();
    AtaTestCommand ignoring(false, false, false, true);
    ataPath.sendCommand(ignoring, core::Payload(), options);
    frame = fake.frame();
    ASSERT_EQ(60u, frame.size());
    EXPECT_EQ(0x00, frame[1]);
    EXPECT_EQ(0x14u, frame[4]);
}

TEST_F(RaidPaths, AtaFisBothWays)
{
    // With the extended flag set, the outgoing FIS at frame byte 8 carries the previous task file
    // bytes 0x11-0x15 next to the current ones 0x01-0x05, 0xE0 and 0x25.
    AtaTestCommand read(true, false, true);
    // Device-to-host FIS: status 0x50, error 0, LBA 0xA1.., count 0x01/0x02.
    fake.reply(40, {0x34, 0x00, 0x50, 0x00, 0xA1, 0xA2, 0xA3, 0xE0, 0xB1, 0xB2, 0xB3, 0x00, 0x01, 0x02});
    const core::CommandResult result = ataPath.sendCommand(read, core::Payload(), options);
    EXPECT_EQ(core::Status(), result.getStatus());
    const std::vector<uint8_t> frame = fake.frame();
    const uint8_t fis[14] = {0x27, 0x80, 0x25, 0x01, 0x03, 0x04, 0x05, 0xE0, 0x13, 0x14, 0x15, 0x11, 0x02, 0x12};
    EXPECT_EQ(0, std::memcmp(fis, &frame[8], sizeof(fis)));
    const auto* registers = dynamic_cast<const protocol_results::ata::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, registers);
    // The reply maps back into task-file order: error 0, count 0x01, LBA 0xA1-0xA3, device 0xE0,
    // status 0x50; the previous task file takes count 0x02 and LBA 0xB1-0xB3.
    const uint8_t current[8] = {0x00, 0x01, 0xA1, 0xA2, 0xA3, 0xE0, 0x50, 0};
    const uint8_t previous[8] = {0, 0x02, 0xB1, 0xB2, 0xB3, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(current, registers->getCurrentTaskFile(), 8));
    EXPECT_EQ(0, std::memcmp(previous, registers->getPreviousTaskFile(), 8));
    EXPECT_EQ(512u, result.getOutputPayload().size());
}

// The drive's status is judged before the library's code: status 0x51 gives ataCommandProblem
// despite code 4, while with 0x50 the code 4 is reported.
TEST_F(RaidPaths, AtaStatusBeforeLibraryResult)
{
    fake.reply(40, {0x34, 0x00, 0x51});
    fake.setResult(4);
    AtaTestCommand read(true, false, false);
    EXPECT_EQ(core::statuses::ataCommandProblem(), ataPath.sendCommand(read, core::Payload(), options).getStatus());
    fake.reset();
    fake.reply(40, {0x34, 0x00, 0x50});
    fake.setResult(4);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_RAID_LIBRARY, 4, ""),
              ataPath.sendCommand(read, core::Payload(), options).getStatus());
}

TEST_F(RaidPaths, AtaReturnedDataStaysInsideTheFrame)
{
    // F0 FF 00 00, read little-endian, gives 0xFFF0 = 65520, far beyond the frame, so no data is
    // returned at all.
    fake.reply(32, {0xF0, 0xFF, 0x00, 0x00}); // a FIS length far past the frame
    AtaTestCommand read(true, false, false);
    EXPECT_EQ(0u, ataPath.sendCommand(read, core::Payload(), options).getOutputPayload().size());
    fake.reset();
    // 00 00 01 00 reads as 0x10000 = 65536; the payload is cut to the 512 bytes of one sector.
    fake.reply(36, {0x00, 0x00, 0x01, 0x00}); // 64 KiB claimed for one sector
    EXPECT_EQ(512u, ataPath.sendCommand(read, core::Payload(), options).getOutputPayload().size());
}

TEST_F(RaidPaths, AtaTestNeedsAValidIdentifyIntegrityWord)
{
    std::vector<uint8_t> identify(512, 0x01);
    identify[510] = 0xA5;
    uint32_t sum = 0;
    for (int i = 0; i < 511; ++i) {
        sum += identify[i];
    }
    // Byte 511 makes the 512-byte sum a multiple of 256. Bytes 0-509 add to 510 and 0xA5 adds 165,
    // 675 in all; 675 & 0xFF is 163, so byte 511 is 256 - 163 = 93.
    identify[511] = static_cast<uint8_t>(0x100 - (sum & 0xFF));
    fake.reply(40, {0x34, 0x00, 0x50});
    fake.reply(60, identify);
    EXPECT_TRUE(ataPath.test(options));

    identify[510] = 0;
    fake.reset();
    fake.reply(40, {0x34, 0x00, 0x50});
    fake.reply(60, identify);
    EXPECT_FALSE(ataPath.test(options));

    commands::scsi::RequestSense requestSense;
    EXPECT_EQ(core::statuses::onlyAtaCommands(),
              ataPath.sendCommand(requestSense, core::Payload(), options).getStatus());
}

// A connection built but never opened makes a send fail with RAID-library code 28, not with a
// system status.
TEST_F(RaidPaths, NeverOpenedConnectionGivesLibraryCode28)
{
    auto closed = std::make_shared<connections::common::lsi::Connection>(
        std::make_shared<connections::dll::Connection>(FAKE_RAID_LIBRARY));
    command_paths::scsi::lsi::CommandPath path(closed);
    ScsiTestCommand read(true, false, 1, 0);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_RAID_LIBRARY, 28, ""),
              path.sendCommand(read, core::Payload(), options).getStatus());
}
