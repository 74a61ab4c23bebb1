/*
 * Tests the Linux SCSI generic pass-through paths, for SCSI and for ATA carried in SCSI, against a
 * fake ioctl that records each request header and answers through a callback. answerWith turns an
 * Answer into that callback, which either fails the call with errno or writes back status,
 * residue, sense and data, clipped to the room the path offered. The fixture resets the records to
 * sg_io_hdr_t size and shares one node between both paths, so header() reads what the path really
 * sent. The cases cover the request record, the status and sense rules, register recovery, buffer
 * sharing and both probes.
 */
#include <gtest/gtest.h>

#include <scsi/sg.h>

#include <sstream>

#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"
#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"
#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "commands/scsi/ScsiCommands.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"
#include "tests/command_paths/FakeIoctl.h"

using namespace sxv;

namespace {

// A SCSI command with a CDB of cdbLength bytes starting with 0x28, exactly one of in, out and none
// set, and its size given both as blocks and as bytes.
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

// A non-data ATA command with command register 0xE5; extended marks it 48-bit, which the path
// sends with a 16-byte CDB.
struct AtaTestCommand : commands::ata::Command {
    explicit AtaTestCommand(bool extended) : Command("AtaTestCommand")
    {
        getFlags().dataNone = 1;
        getFlags().extended = extended ? 1 : 0;
        getCurrentTaskFile().command = 0xE5;
    }
};

// What the fake kernel answers to one SG_IO request.
struct Answer {
    // A nonzero value makes the ioctl itself return it with errno set to error, and the header is
    // left as the path filled it.
    int returned = 0;
    int error = 0;
    // Written as masked_status and, shifted left by one, as status, the way the two fields relate
    // in sg: 1 gives 2 and 4 gives 8.
    uint8_t maskedStatus = 0;
    uint16_t hostStatus = 0;
    uint16_t driverStatus = 0;
    int resid = 0;
    std::vector<uint8_t> sense;
    std::vector<uint8_t> data;
};

// Returns the header recorded by the given call; at() throws if fewer calls were made, so tests
// that expect none check calls.empty() instead.
const sg_io_hdr_t& header(std::size_t call = 0)
{
    return *reinterpret_cast<const sg_io_hdr_t*>(fake_ioctl::state().calls.at(call).record.data());
}

void answerWith(const Answer& answer)
{
    // The Answer is captured by value, so later changes to the caller's copy take effect only
    // through another answerWith call, as ShortTransferKeepsOnlyTheBytesThatArrived does.
    fake_ioctl::state().respond = [answer](unsigned long, void* argument) {
        auto* h = static_cast<sg_io_hdr_t*>(argument);
        if (answer.returned != 0) {
            errno = answer.error;
            return answer.returned;
        }
        h->masked_status = answer.maskedStatus;
        h->status = static_cast<unsigned char>(answer.maskedStatus << 1);
        h->host_status = answer.hostStatus;
        h->driver_status = answer.driverStatus;
        h->resid = answer.resid;
        // Sense and data are clipped to mx_sb_len and dxfer_len, never written past the room the
        // path offered, and sb_len_wr reports how much sense arrived; with 18 bytes of sense and
        // 32 offered, 18 are written.
        const std::size_t senseLength = std::min<std::size_t>(answer.sense.size(), h->mx_sb_len);
        if (senseLength != 0) {
            std::memcpy(h->sbp, answer.sense.data(), senseLength);
        }
        h->sb_len_wr = static_cast<unsigned char>(senseLength);
        const std::size_t dataLength = std::min<std::size_t>(answer.data.size(), h->dxfer_len);
        if (dataLength != 0) {
            std::memcpy(h->dxferp, answer.data.data(), dataLength);
        }
        return 0;
    };
}

// Fixed-layout sense of 18 bytes: additional length 10 at byte 7 (18 - 8), key at byte 2, ASC at
// byte 12; code replaces the response code, as the deferred case does with 0x71.
std::vector<uint8_t> fixedSense(uint8_t key, uint8_t asc, uint8_t code = 0x70)
{
    std::vector<uint8_t> sense(18, 0);
    sense[0] = code;
    sense[2] = key;
    sense[7] = 10;
    sense[12] = asc;
    return sense;
}

// Descriptor sense with the ATA status return descriptor first.
std::vector<uint8_t> ataDescriptorSense(uint8_t status, bool extend = false)
{
    // Descriptor-layout sense of 22 bytes: an 8-byte header whose byte 7 gives the 14 bytes that
    // follow, then one descriptor starting at byte 8.
    std::vector<uint8_t> sense(22, 0);
    sense[0] = 0x72;
    sense[1] = 0x01;
    sense[2] = 0x00;
    sense[3] = 0x1D;
    sense[7] = 14;
    sense[8] = 0x09;
    sense[9] = 0x0C;
    // Set only by extend, which only the extended-register test passes; that test reads back the
    // upper bytes 0xA2 and 0xB4-0xB8.
    sense[10] = extend ? 1 : 0;
    sense[11] = 0x04; // error
    sense[12] = 0xA2; // count 15:8
    sense[13] = 0x02; // count
    // Each LBA byte comes as a pair, upper then lower (0xB4/0x14, 0xB6/0x16, 0xB8/0x18);
    // AtaRegistersComeBackFromDescriptorSense shows the path splitting them into the previous and
    // current task files.
    sense[14] = 0xB4;
    sense[15] = 0x14;
    sense[16] = 0xB6;
    sense[17] = 0x16;
    sense[18] = 0xB8;
    sense[19] = 0x18;
    sense[20] = 0x40; // device
    sense[21] = status;
    return sense;
}

class SgPaths : public ::testing::Test {
protected:
    // Records are sized to sg_io_hdr_t so header() can reinterpret them; tests that send more than
    // once reset first, so call 0 is the send under test.
    void SetUp() override { fake_ioctl::reset(sizeof(sg_io_hdr_t)); }
    // One node serves both paths, so state the ATA path leaves on it, such as an access refusal,
    // can be read through node.
    std::shared_ptr<connections::path::Connection> node = fake_ioctl::connection();
    command_paths::scsi::sg::CommandPath scsiPath{node};
    command_paths::ata::scsi_sg::CommandPath ataPath{node};
    core::AttributeList noOptions;

    // The fake kernel answers every request with CHECK CONDITION and this sense data.
    void answerCheckCondition(const std::vector<uint8_t>& sense)
    {
        // Resetting here drops earlier calls and the previous callback before the new one is
        // installed.
        fake_ioctl::reset(sizeof(sg_io_hdr_t));
        Answer answer;
        answer.maskedStatus = 1;
        answer.sense = sense;
        answerWith(answer);
    }
    // Sends a non-extended AtaTestCommand against that sense, the common step of the fixed-layout
    // cases.
    core::CommandResult sendAta(const std::vector<uint8_t>& sense)
    {
        answerCheckCondition(sense);
        AtaTestCommand command(false);
        return ataPath.sendCommand(command, core::Payload(), noOptions);
    }
};

// An aborted NOP (ERROR 04h, STATUS 41h, DEVICE 40h) in fixed format as two kernels return it:
// 6.1 puts the registers in bytes 8-11, 6.12 in INFORMATION (bytes 3-6) with VALID set.
const std::vector<uint8_t> abortedNopLinux61 = {0x70, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x04,
                                                0x41, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// The same error, status and device bytes 0x04, 0x41 and 0x40 as above, moved from bytes 8-10 to
// 3-5, with VALID making byte 0 0xF0 instead of 0x70.
const std::vector<uint8_t> abortedNopLinux612 = {0xF0, 0x00, 0x0B, 0x04, 0x41, 0x40, 0x00, 0x0A, 0x00,
                                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

} // namespace

// Each direction must produce SG_IO with interface 'S', a 10-byte CDB, 32 bytes of sense room, 8 ×
// 512 = 4096 bytes (0 without data), a 5000 ms timeout and no flags.
TEST_F(SgPaths, RequestRecordCarriesCdbDirectionBuffersAndTimeout)
{
    struct Case {
        bool in, out;
        int direction;
    };
    const Case cases[] = {
        {true, false, SG_DXFER_FROM_DEV}, {false, true, SG_DXFER_TO_DEV}, {false, false, SG_DXFER_NONE}};
    for (const Case& c : cases) {
        fake_ioctl::reset(sizeof(sg_io_hdr_t));
        ScsiTestCommand command(c.in, c.out, c.in || c.out ? 8 : 0, 0);
        scsiPath.sendCommand(command, core::Payload(), noOptions);
        ASSERT_EQ(1u, fake_ioctl::state().calls.size());
        EXPECT_EQ(static_cast<unsigned long>(SG_IO), fake_ioctl::state().calls[0].request);
        const sg_io_hdr_t& h = header();
        EXPECT_EQ('S', h.interface_id);
        EXPECT_EQ(c.direction, h.dxfer_direction);
        EXPECT_EQ(10, h.cmd_len);
        EXPECT_EQ(32, h.mx_sb_len);
        EXPECT_EQ(c.in || c.out ? 4096u : 0u, h.dxfer_len);
        EXPECT_EQ(5000u, h.timeout);
        EXPECT_EQ(0u, h.flags);
    }
    // Without any direction flag the record says 0.
    fake_ioctl::reset(sizeof(sg_io_hdr_t));
    ScsiTestCommand none(false, false, 0, 0);
    // Clearing DataNone leaves no direction flag set, and the record then carries 0, which is none
    // of the three SG_DXFER constants used above.
    none.getFlags().DataNone = false;
    scsiPath.sendCommand(none, core::Payload(), noOptions);
    EXPECT_EQ(0, header().dxfer_direction);
}

TEST_F(SgPaths, SectorSizeAndTransferLimits)
{
    core::AttributeList big;
    // A SectorSize option scales the block count: 8 × 4096 = 32768 bytes instead of 8 × 512.
    big.set(core::Attribute(core::properties::SectorSize(), uint32_t(4096)));
    ScsiTestCommand eight(true, false, 8, 0);
    scsiPath.sendCommand(eight, core::Payload(), big);
    EXPECT_EQ(32768u, header().dxfer_len);

    fake_ioctl::reset(sizeof(sg_io_hdr_t));
    // 0x100000200 is 4 GiB plus 512, past the 32-bit dxfer_len, so the path refuses before any
    // ioctl is made.
    ScsiTestCommand huge(true, false, 0, 0x100000200ull);
    const core::CommandResult result = scsiPath.sendCommand(huge, core::Payload(), noOptions);
    EXPECT_EQ(core::statuses::invalidArguments(), result.getStatus());
    EXPECT_TRUE(fake_ioctl::state().calls.empty());
}

// Each case answers one 512-byte read. Masked status 4 becomes a SCSI-driver status with that
// code. CHECK CONDITION is judged by its sense: a recovered key, a deferred response code and an
// aborted key without ASC pass. A nonzero ASC, a descriptor medium error, or sense that is
// missing, unknown or cut to 3 bytes fails. Host status 0x03 or driver status 0x06 gives EIO, but
// driver flag 0x08 next to recovered sense passes.
TEST_F(SgPaths, StatusesAreJudged)
{
    struct Case {
        const char* name;
        Answer answer;
        core::Status expected;
    };
    auto with = [](uint8_t masked, std::vector<uint8_t> sense, uint16_t host = 0, uint16_t driver = 0) {
        Answer a;
        a.maskedStatus = masked;
        a.sense = std::move(sense);
        a.hostStatus = host;
        a.driverStatus = driver;
        return a;
    };
    const core::Status ok;
    const core::Status problem = core::statuses::scsiCommandProblem();
    const core::Status io(core::Status::CATEGORY_SYSTEM, EIO, "");
    std::vector<uint8_t> aborted47 = fixedSense(0x0B, 0x47);
    const Case cases[] = {
        {"good", with(0, {}), ok},
        {"busy", with(4, {}), core::Status(core::Status::CATEGORY_SCSI_DRIVER, 4, "")},
        {"illegal request", with(1, fixedSense(0x05, 0x24)), problem},
        {"recovered", with(1, fixedSense(0x01, 0x00)), ok},
        {"aborted, no ASC", with(1, fixedSense(0x0B, 0x00)), ok},
        {"aborted, ASC 47h", with(1, aborted47), problem},
        {"no sense, ASC 06h", with(1, fixedSense(0x00, 0x06)), problem},
        {"deferred", with(1, fixedSense(0x03, 0x00, 0x71)), ok},
        {"descriptor medium error", with(1, {0x72, 0x03, 0x11, 0x00, 0, 0, 0, 0}), problem},
        {"check condition, no sense", with(1, {}), problem},
        {"check condition, junk sense", with(1, {0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0}), problem},
        {"check condition, cut sense", with(1, {0x70, 0x00, 0x05}), problem},
        {"host status", with(0, {}, 0x03), io},
        {"driver timeout", with(0, {}, 0, 0x06), io},
        {"driver sense flag only", with(1, fixedSense(0x01, 0x00), 0, 0x08), ok},
    };
    for (const Case& c : cases) {
        fake_ioctl::reset(sizeof(sg_io_hdr_t));
        answerWith(c.answer);
        ScsiTestCommand command(true, false, 1, 0);
        const core::CommandResult result = scsiPath.sendCommand(command, core::Payload(), noOptions);
        EXPECT_EQ(c.expected, result.getStatus()) << c.name << ": " << result.getStatus().toString();
    }
}

TEST_F(SgPaths, ShortTransferKeepsOnlyTheBytesThatArrived)
{
    Answer answer;
    // 8 × 512 = 4096 bytes were asked for and resid says 3584 were missing, so 4096 - 3584 = 512
    // bytes are kept.
    answer.resid = 3584;
    answer.data.assign(512, 0x5A);
    answerWith(answer);
    ScsiTestCommand command(true, false, 8, 0);
    const core::CommandResult result = scsiPath.sendCommand(command, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(), result.getStatus());
    ASSERT_EQ(512u, result.getOutputPayload().size());
    EXPECT_EQ(0x5A, result.getOutputPayload().data()[511]);

    // With resid 0 all 4096 bytes count, even though the fake kernel copied only 512 of them.
    answer.resid = 0;
    answerWith(answer);
    EXPECT_EQ(4096u, scsiPath.sendCommand(command, core::Payload(), noOptions).getOutputPayload().size());
}

TEST_F(SgPaths, DataInLandsInTheCallersBufferOnlyWhenItHasTheTransfersSize)
{
    // A scan hands the same buffer to every read: the kernel fills it in place and the result
    // shares it. Any other buffer is copied into a transfer buffer of the exact size, as is
    // every data-out buffer, so the caller's bytes never change under it.
    struct Case {
        bool in;
        uint32_t callerBytes;
        bool shared;
    };
    // Only a data-in buffer of exactly 8 × 512 = 4096 bytes goes to the kernel as it is; 8192 and
    // 512 bytes are copied, and so is a 4096-byte data-out buffer.
    const Case cases[] = {{true, 4096, true}, {true, 8192, false}, {true, 512, false}, {false, 4096, false}};
    for (const Case& c : cases) {
        fake_ioctl::reset(sizeof(sg_io_hdr_t));
        Answer answer;
        answer.data.assign(4096, 0x5A);
        answerWith(answer);
        const core::Payload caller(c.callerBytes);
        // 0xEE marks the caller's first byte; it turns into 0x5A only if the fake kernel wrote
        // into this very buffer.
        caller.data()[0] = 0xEE;
        ScsiTestCommand command(c.in, !c.in, 8, 0);
        const core::CommandResult result = scsiPath.sendCommand(command, caller, noOptions);
        ASSERT_EQ(core::Status(), result.getStatus()) << c.callerBytes;
        EXPECT_EQ(c.shared, header().dxferp == caller.data()) << c.callerBytes;
        // The request length comes from the command, 4096 bytes, whatever the size of the caller's
        // buffer.
        EXPECT_EQ(4096u, header().dxfer_len) << c.callerBytes;
        if (c.in) {
            ASSERT_EQ(4096u, result.getOutputPayload().size()) << c.callerBytes;
            EXPECT_EQ(0x5A, result.getOutputPayload().data()[0]) << c.callerBytes;
        }
        EXPECT_EQ(c.shared ? 0x5A : 0xEE, caller.data()[0]) << c.callerBytes;
    }
}

// A failed ioctl reports errno as a system status and attaches neither a protocol result nor data.
TEST_F(SgPaths, FailedIoctlReportsErrno)
{
    Answer answer;
    answer.returned = -1;
    answer.error = EBUSY;
    answerWith(answer);
    ScsiTestCommand command(true, false, 1, 0);
    const core::CommandResult result = scsiPath.sendCommand(command, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, EBUSY, ""), result.getStatus());
    EXPECT_EQ(nullptr, result.getProtocolResult());
    EXPECT_EQ(0u, result.getOutputPayload().size());
}

// SG_IO refused by the system (EPERM: a raw command without CAP_SYS_RAWIO) fails the
// ATA probe with the refusal kept on the node, naming it.
TEST_F(SgPaths, RefusedPassThroughIsKeptOnTheNode)
{
    Answer answer;
    answer.returned = -1;
    answer.error = EPERM;
    answerWith(answer);
    EXPECT_FALSE(ataPath.test(noOptions));
    // test() only returns false; the refusal, with the node's path in its message, is read from
    // the connection.
    const core::Status refusal = node->getAccessRefusal();
    EXPECT_TRUE(core::isAccessRefused(refusal));
    EXPECT_EQ("Permission denied: the system refused access to /dev/fake0.", refusal.getMessage());
}

TEST_F(SgPaths, WrongCommandSetsAreRefused)
{
    // Both paths refuse the other command set before any ioctl, which calls.empty() confirms
    // below.
    commands::ata::NOP nop;
    EXPECT_EQ(core::statuses::onlyScsiCommands(), scsiPath.sendCommand(nop, core::Payload(), noOptions).getStatus());
    commands::scsi::RequestSense requestSense;
    EXPECT_EQ(core::statuses::onlyAtaCommands(),
              ataPath.sendCommand(requestSense, core::Payload(), noOptions).getStatus());
    EXPECT_TRUE(fake_ioctl::state().calls.empty());
}

TEST_F(SgPaths, ScsiTestAcceptsOnlyGoodSenseData)
{
    Answer answer;
    // The probe's REQUEST SENSE reply comes back through the data buffer, not the sense buffer;
    // key 0 and ASC 0 pass.
    answer.data = fixedSense(0x00, 0x00);
    answerWith(answer);
    EXPECT_TRUE(scsiPath.test(noOptions));
    EXPECT_EQ(6, header().cmd_len);      // REQUEST SENSE
    EXPECT_EQ(512u, header().dxfer_len); // one block, room for the 255 bytes asked for

    answer.data = fixedSense(0x06, 0x29); // UNIT ATTENTION
    answerWith(answer);
    EXPECT_FALSE(scsiPath.test(noOptions));

    // A short reply is not read past its end.
    answer.data = {0x70, 0x00, 0x00};
    // Of the 512 bytes offered, only 512 - 509 = 3 arrive, too few to reach the ASC at byte 12, so
    // the probe fails.
    answer.resid = 509;
    answerWith(answer);
    EXPECT_FALSE(scsiPath.test(noOptions));
}

TEST_F(SgPaths, AtaRegistersComeBackFromDescriptorSense)
{
    Answer answer;
    answer.maskedStatus = 1;
    answer.sense = ataDescriptorSense(0x50, true);
    answerWith(answer);
    AtaTestCommand command(true);
    core::CommandResult result = ataPath.sendCommand(command, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(), result.getStatus());
    const auto* registers = dynamic_cast<const protocol_results::ata::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, registers);
    // Current task file order: error 0x04, count 0x02, LBA 0x14, 0x16 and 0x18, device 0x40,
    // status 0x50; the previous one gets the upper bytes 0xA2 and 0xB4-0xB8.
    const uint8_t current[8] = {0x04, 0x02, 0x14, 0x16, 0x18, 0x40, 0x50, 0};
    const uint8_t previous[8] = {0, 0xA2, 0xB4, 0xB6, 0xB8, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(current, registers->getCurrentTaskFile(), 8));
    EXPECT_EQ(0, std::memcmp(previous, registers->getPreviousTaskFile(), 8));
    ASSERT_NE(nullptr, result.getCommand());
    // The result keeps the caller's command, found by its name.
    EXPECT_EQ("AtaTestCommand", result.getCommand()->getCommandName());
    // The pass-through CDB went out with the 16-byte form for a 48-bit command.
    EXPECT_EQ(16, header().cmd_len);

    // Only the status byte changes, 0x51 for 0x50, and the same reply becomes ataCommandProblem.
    answer.sense = ataDescriptorSense(0x51);
    answerWith(answer);
    result = ataPath.sendCommand(command, core::Payload(), noOptions);
    EXPECT_EQ(core::statuses::ataCommandProblem(), result.getStatus());
}

TEST_F(SgPaths, AtaRegistersComeBackFromFixedSense)
{
    // 32 bytes with additional length 24 (32 - 8); the registers come from bytes 8-11 and 17-19
    // and land in task-file order, as the array below shows.
    std::vector<uint8_t> sense(32, 0);
    sense[0] = 0x70;
    sense[2] = 0x01;
    sense[7] = 24;
    sense[8] = 0x11;  // error
    sense[9] = 0x50;  // status
    sense[10] = 0xE0; // device
    sense[11] = 0x22; // count
    sense[17] = 0x33;
    sense[18] = 0x44;
    sense[19] = 0x55;
    Answer answer;
    answer.maskedStatus = 1;
    answer.sense = sense;
    answerWith(answer);
    AtaTestCommand command(false);
    const core::CommandResult result = ataPath.sendCommand(command, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(), result.getStatus());
    const auto* registers = dynamic_cast<const protocol_results::ata::ProtocolResult*>(result.getProtocolResult());
    ASSERT_NE(nullptr, registers);
    const uint8_t current[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0xE0, 0x50, 0};
    EXPECT_EQ(0, std::memcmp(current, registers->getCurrentTaskFile(), 8));
}

// Fixed-format sense as Linux 6.1 (registers in bytes 8-11) and 6.12 (SAT layout: VALID set,
// registers in INFORMATION bytes 3-6) return it, 18 bytes: the status register decides in
// both, so a success stays a success and an aborted command is never taken for one.
TEST_F(SgPaths, AtaStatusIsReadFromEitherFixedLayout)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> sense;
        core::Status expected;
        uint8_t status;
    };
    const core::Status ok;
    const core::Status ataProblem = core::statuses::ataCommandProblem();
    const Case cases[] = {
        {"6.1, IDENTIFY done",
         {0x70, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x50, 0x00, 0x01, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         ok,
         0x50},
        {"6.12, IDENTIFY done",
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         ok,
         0x50},
        {"6.1, aborted", abortedNopLinux61, ataProblem, 0x41},
        {"6.12, aborted", abortedNopLinux612, ataProblem, 0x41},
    };
    for (const Case& c : cases) {
        const core::CommandResult result = sendAta(c.sense);
        EXPECT_EQ(c.expected, result.getStatus()) << c.name << ": " << result.getStatus().toString();
        const auto* registers = dynamic_cast<const protocol_results::ata::ProtocolResult*>(result.getProtocolResult());
        ASSERT_NE(nullptr, registers) << c.name;
        // Both layouts put the status in the same task-file slot: 0x50 for the successes, 0x41 for
        // the aborts.
        EXPECT_EQ(c.status, registers->getCurrentTaskFile()[protocol_results::ata::STATUS_REGISTER]) << c.name;
    }
}

// Each case leaves no usable registers, so no protocol result is attached and the status names
// why. Masked status 4 keeps its driver code even with zeroed sense, and CHECK CONDITION without
// sense is a SCSI problem. A descriptor whose byte 8 is 0x01, or one cut to 12 bytes, gives
// ataReturnDescriptorShort. Host status 0x07 gives EIO despite good sense.
TEST_F(SgPaths, AtaPathWithoutRegistersNeverReportsSuccess)
{
    struct Case {
        const char* name;
        Answer answer;
        core::Status expected;
    };
    Answer busyNoSense;
    busyNoSense.maskedStatus = 4;
    Answer busyZeroSense = busyNoSense;
    busyZeroSense.sense.assign(32, 0);
    Answer checkConditionNoSense;
    checkConditionNoSense.maskedStatus = 1;
    Answer wrongDescriptor;
    wrongDescriptor.maskedStatus = 1;
    wrongDescriptor.sense = ataDescriptorSense(0x50);
    wrongDescriptor.sense[8] = 0x01;
    Answer cutDescriptor;
    cutDescriptor.maskedStatus = 1;
    cutDescriptor.sense = ataDescriptorSense(0x50);
    cutDescriptor.sense.resize(12);
    Answer hostError;
    hostError.hostStatus = 0x07;
    hostError.sense = ataDescriptorSense(0x50);
    const Case cases[] = {
        {"masked error, no sense", busyNoSense, core::Status(core::Status::CATEGORY_SCSI_DRIVER, 4, "")},
        {"masked error, zero sense", busyZeroSense, core::Status(core::Status::CATEGORY_SCSI_DRIVER, 4, "")},
        {"check condition, no sense", checkConditionNoSense, core::statuses::scsiCommandProblem()},
        {"not the ATA descriptor", wrongDescriptor, core::statuses::ataReturnDescriptorShort()},
        {"descriptor cut short", cutDescriptor, core::statuses::ataReturnDescriptorShort()},
        {"host adapter error", hostError, core::Status(core::Status::CATEGORY_SYSTEM, EIO, "")},
    };
    for (const Case& c : cases) {
        fake_ioctl::reset(sizeof(sg_io_hdr_t));
        answerWith(c.answer);
        AtaTestCommand command(false);
        const core::CommandResult result = ataPath.sendCommand(command, core::Payload(), noOptions);
        EXPECT_EQ(c.expected, result.getStatus()) << c.name << ": " << result.getStatus().toString();
        EXPECT_EQ(nullptr, result.getProtocolResult()) << c.name;
    }
}

// A translation layer that ignores CK_COND when a command succeeds answers GOOD with no
// sense data: the SCSI status says the command completed, and the registers are unknown,
// so the record carries none (not zeros a feature could take for the drive's).
TEST_F(SgPaths, AtaGoodCompletionWithoutSenseSucceedsWithUnknownRegisters)
{
    Answer answer;
    answer.data.assign(512, 0x5A);
    answerWith(answer);
    commands::ata::IdentifyDevice identify;
    const core::CommandResult result = ataPath.sendCommand(identify, core::Payload(), noOptions);
    EXPECT_EQ(core::Status(), result.getStatus()) << result.getStatus().toString();
    EXPECT_EQ(nullptr, result.getProtocolResult());
    ASSERT_EQ(512u, result.getOutputPayload().size());
    EXPECT_EQ(0x5A, result.getOutputPayload().data()[0]);
    // Unknown registers prove nothing about the pass-through: the path test still fails.
    EXPECT_FALSE(ataPath.test(noOptions));
}

// A translation layer that refuses the pass-through answers with sense of its own; registers
// that show no error must not turn that failure into a success.
TEST_F(SgPaths, AtaSenseReportingAFailureIsNotClearedByQuietRegisters)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> sense;
    };
    std::vector<uint8_t> attention = fixedSense(0x06, 0x29);
    // Byte 9 is where fixed-layout sense carries the status (see
    // AtaRegistersComeBackFromFixedSense), so this reply shows a quiet status under key 0x06.
    attention[9] = 0x50; // status: ready, no error
    const Case cases[] = {
        {"illegal request, invalid operation code, no registers", fixedSense(0x05, 0x20)},
        {"unit attention, ready status", attention},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::statuses::scsiCommandProblem(), sendAta(c.sense).getStatus()) << c.name;
    }
}

TEST_F(SgPaths, MalformedDescriptorOnAGoodTransferIsReported)
{
    // GOOD status with sense that holds no ATA descriptor: nothing failed below, but no
    // registers came back either.
    Answer answer;
    answer.sense = ataDescriptorSense(0x50);
    // Only byte 9 changes, from 0x0C to 0x0A, which is enough for the path to find no descriptor;
    // with GOOD status that is still reported, not taken for success.
    answer.sense[9] = 0x0A;
    answerWith(answer);
    AtaTestCommand command(false);
    EXPECT_EQ(core::statuses::ataReturnDescriptorShort(),
              ataPath.sendCommand(command, core::Payload(), noOptions).getStatus());
}

// Fixed-format sense for a successful 48-bit command, from a layer that honours D_SENSE=0:
// the upper registers are not in the buffer, and byte 8 says whether they are zero. When they
// are not, the command fails instead of returning the lower half of a number. A command the
// drive failed needs none of them and is reported with its registers.
TEST_F(SgPaths, ExtendedCommandInFixedFormatFailsWhenItsUpperRegistersAreNotZero)
{
    namespace gl = core::global_logging;
    // String logging at trace level lets each case look for the path's message about nonzero upper
    // registers; the log is cleared per case and switched off at the end.
    gl::setUp();
    gl::enableLogging();
    gl::enableStringLog();
    gl::setSeverityLevel(boost::log::trivial::trace);
    const auto logText = [] {
        std::ostringstream text;
        text << gl::getStringLog()->rdbuf();
        return text.str();
    };
    struct Case {
        const char* name;
        std::unique_ptr<commands::ata::Command> command;
        std::vector<uint8_t> sense;
        core::Status expected;
        uint8_t lba[3]; // LBA 7:0, 15:8 and 23:16 of a reply that stands
    };
    // The cases differ in byte 8. With 0xA0 or 0xC0 a successful reply is refused as
    // noAtaReturnDescriptor, while with 0x80 its lower LBA bytes 0x2F, 0x7C and 0xEE from bytes
    // 9-11 stand. The last case has key 0x0B and status 0x51 and is an ATA failure despite byte 8
    // being 0xA0.
    Case cases[] = {
        {"READ NATIVE MAX ADDRESS EXT of a 240 GB drive",
         std::make_unique<commands::ata::ReadNativeMaxAddressExtended>(),
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x00, 0x0A, 0xA0, 0xAF, 0x44, 0xF2, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         core::statuses::noAtaReturnDescriptor(),
         {}},
        {"SANITIZE STATUS EXT of a running sanitize",
         std::make_unique<commands::ata::SanitizeStatusExtended>(),
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x00, 0x0A, 0xC0, 0x00, 0x80, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         core::statuses::noAtaReturnDescriptor(),
         {}},
        {"READ NATIVE MAX ADDRESS EXT of an 8 GB drive, upper registers zero",
         std::make_unique<commands::ata::ReadNativeMaxAddressExtended>(),
         {0xF0, 0x00, 0x01, 0x00, 0x50, 0x40, 0x00, 0x0A, 0x80, 0x2F, 0x7C, 0xEE, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x00},
         core::statuses::completedSuccessfully(),
         {0x2F, 0x7C, 0xEE}},
        // An abort needs no upper registers: it is reported as one, with its registers.
        {"READ NATIVE MAX ADDRESS EXT aborted, LBA upper nonzero",
         std::make_unique<commands::ata::ReadNativeMaxAddressExtended>(),
         {0xF0, 0x00, 0x0B, 0x04, 0x51, 0x40, 0x00, 0x0A, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         core::statuses::ataCommandProblem(),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gl::clearStringLog();
        answerCheckCondition(c.sense);
        const core::CommandResult result = ataPath.sendCommand(*c.command, core::Payload(), noOptions);
        EXPECT_EQ(c.expected, result.getStatus()) << result.getStatus().toString();
        // Every case is a 48-bit command, sent with the 16-byte CDB.
        EXPECT_EQ(16, header().cmd_len);
        const auto* registers = dynamic_cast<const protocol_results::ata::ProtocolResult*>(result.getProtocolResult());
        if (c.expected == core::statuses::noAtaReturnDescriptor()) {
            EXPECT_EQ(nullptr, registers);
            EXPECT_NE(std::string::npos, logText().find("upper registers are not zero")) << logText();
            continue;
        }
        ASSERT_NE(nullptr, registers);
        // ERROR and STATUS come from bytes 3 and 4 of the INFORMATION layout.
        EXPECT_EQ(c.sense[3], registers->getCurrentTaskFile()[0]); // ERROR
        EXPECT_EQ(c.sense[4], registers->getCurrentTaskFile()[protocol_results::ata::STATUS_REGISTER]);
        EXPECT_EQ(0, std::memcmp(c.lba, registers->getCurrentTaskFile() + 2, 3));
        const uint8_t zero[8] = {};
        // Fixed sense carries no upper registers, so the previous task file stays all zero.
        EXPECT_EQ(0, std::memcmp(zero, registers->getPreviousTaskFile(), 8));
    }
    gl::disableStringLog();
    gl::disableLogging();
}

// The probe passes only on an aborted reply, status 0x51 in descriptor sense or 0x41 in either
// fixed layout; 0x50 fails.
TEST_F(SgPaths, AtaTestWantsTheAbortedNop)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> sense;
        bool passes;
    };
    const Case cases[] = {
        {"descriptor, aborted", ataDescriptorSense(0x51), true},
        {"descriptor, not aborted", ataDescriptorSense(0x50), false},
        {"fixed, 6.1, aborted", abortedNopLinux61, true},
        {"fixed, 6.12, aborted", abortedNopLinux612, true},
    };
    for (const Case& c : cases) {
        // answerCheckCondition resets first, so each case sees only its own sense.
        answerCheckCondition(c.sense);
        EXPECT_EQ(c.passes, ataPath.test(noOptions)) << c.name;
    }
}

TEST_F(SgPaths, ClonesKeepClassAndConnection)
{
    // A clone keeps the concrete class, its name and the shared node.
    std::unique_ptr<core::CommandPath> copy = ataPath.clone();
    EXPECT_EQ("ata::scsi_sg", copy->getName());
    EXPECT_NE(nullptr, dynamic_cast<command_paths::ata::scsi_sg::CommandPath*>(copy.get()));
    EXPECT_EQ(node, copy->getConnection());
    EXPECT_EQ("scsi::sg", scsiPath.clone()->getName());
}
