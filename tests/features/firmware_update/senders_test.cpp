// The firmware senders against a recording drive: ATA DOWNLOAD MICROCODE chunks, offsets and
// the preparation around them; NVMe download chunks, commit slots and actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/Properties.h"
#include "features/firmware_update/SendFirmware_ATA.h"
#include "features/firmware_update/SendFirmware_NVMe.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/features/firmware_update/FirmwareFakes.h"

using namespace fwtest;
namespace fw = sxv::features::firmware_update;
namespace fs = sxv::features::statuses;
namespace cp = sxv::core::properties;
using sxv::core::Attribute;

namespace {

// Drives the ATA and NVMe firmware senders against a fake drive that records each command it
// receives, then checks what was sent and in what order. Every case builds a fresh Drive and
// device, sets attributes, options and an image, calls sendFirmware, and reads the recorded
// commands back by name. The helpers decode ATA task-file registers into Chunk values and NVMe
// submission entries into Download values. A handler installed on the drive can fail chosen
// commands, which exercises the senders' fallbacks and cleanup order. The NoWait object in scope
// exposes a waits list that cases compare against expected waits.
const std::string DM = "DownloadMicrocode";
const std::string SMART_OFF = "SMARTDisableOperations";
const std::string SMART_ON = "SMARTEnableOperations";
const std::string STANDBY = "StandbyImmediate";

// One decoded DOWNLOAD MICROCODE command. A 256-block chunk reads as count 0 with lbaLow 1. The
// offset is in blocks, so the second chunk of a 300-block image shows offset 256. The bytes field
// is the attached data length, padding included.
struct Chunk {
    int count;  // count register
    int lbaLow; // block count bits 15:8
    int offset; // LBA mid | LBA high << 8
    uint32_t bytes;
};

// Decodes every recorded DM command in send order and requires each one to carry feature 3, so a
// wrong subcommand fails every case that inspects chunks.
std::vector<Chunk> chunks(const Drive& drive)
{
    std::vector<Chunk> result;
    for (const Sent* s : drive.named(DM)) {
        const auto& tf = s->ata()->getCurrentTaskFile();
        EXPECT_EQ(3, tf.features);
        result.push_back(Chunk{tf.sectorCount, tf.lbaLow, tf.lbaMid | tf.lbaHigh << 8, s->data.size()});
    }
    return result;
}

// Field-wise equality and the stream operator below let EXPECT_EQ compare vectors of Chunk and
// print a readable diff when they differ.
bool operator==(const Chunk& a, const Chunk& b)
{
    return a.count == b.count && a.lbaLow == b.lbaLow && a.offset == b.offset && a.bytes == b.bytes;
}

std::ostream& operator<<(std::ostream& out, const Chunk& c)
{
    return out << "{count " << c.count << ", lbaLow " << c.lbaLow << ", offset " << c.offset << ", " << c.bytes
               << " bytes}";
}

} // namespace

// Checks that the block size, IDE mode and the RAID driver decide how the image is split. It also
// checks that the chunks carry the image in order with zero padding, and that RAID members skip
// preparation.
TEST(AtaSender, ChunksAndOffsetsFollowTheDrive)
{
    struct Case {
        const char* name;
        uint32_t imageBytes;
        uint32_t sectorSize; // 0: property absent
        bool ideMode;
        std::string driver;
        bool raidMember;
        std::vector<Chunk> expected;
    };
    // Worked splits: 1000 bytes at 512 round up to two blocks, 1024 bytes. 600 blocks on the RAID
    // case go 255 + 255 + 90 at offsets 0, 255 and 510. 513 bytes with no sector size round up to
    // two 512-byte blocks. 5000 bytes at 4096 round up to two blocks, 8192 bytes. The lowercase
    // driver string falls back to the 256-block split, so the driver match is case-sensitive.
    const Case cases[] = {
        {"1000 bytes in two blocks", 1000, 512, false, "", false, {{2, 0, 0, 1024}}},
        {"300 blocks: 256 then 44", 300 * 512, 512, false, "", false, {{0, 1, 0, 256 * 512}, {44, 0, 256, 44 * 512}}},
        {"IDE mode: one block per command",
         3 * 512,
         512,
         true,
         "",
         false,
         {{1, 0, 0, 512}, {1, 0, 1, 512}, {1, 0, 2, 512}}},
        {"LSI member: 255 per command",
         600 * 512,
         512,
         false,
         "LSI API",
         true,
         {{255, 0, 0, 255 * 512}, {255, 0, 255, 255 * 512}, {90, 0, 510, 90 * 512}}},
        {"driver name in another case is another driver",
         300 * 512,
         512,
         false,
         "lsi api",
         true,
         {{0, 1, 0, 256 * 512}, {44, 0, 256, 44 * 512}}},
        {"no sector size: 512-byte blocks", 513, 0, false, "", false, {{2, 0, 0, 1024}}},
        {"4096-byte blocks", 5000, 4096, false, "", false, {{2, 0, 0, 8192}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWait noWait;
        auto drive = std::make_shared<Drive>();
        auto device = makeAtaDrive(drive);
        // The attribute is removed first so the zero-size case really lacks it, whatever the
        // device was created with.
        device->removeAttribute(cp::SectorSize());
        if (c.sectorSize)
            device->setAttribute(Attribute(cp::SectorSize(), c.sectorSize));
        device->setAttribute(Attribute(cp::ControllerIDEMode(), c.ideMode));
        device->setAttribute(Attribute(cp::DriverManufacturer(), c.driver));
        device->setAttribute(Attribute(cp::RAIDMember(), c.raidMember));
        fw::SendFirmware_ATA sender(device, sxv::core::AttributeList());
        const Payload bytes = image(c.imageBytes);
        sender.setFirmwareImage(bytes);
        ASSERT_TRUE(sender.sendFirmware().succeeded());
        EXPECT_EQ(c.expected, chunks(*drive));
        // The final progress depends on the path taken: 85 for a RAID member, which skips standby
        // and SMART switching, and 87 otherwise.
        EXPECT_EQ(c.raidMember ? 85 : 87, sender.getProgress());

        // The chunks carry the image in order; the tail of the last block is zero.
        std::vector<uint8_t> carried;
        for (const Sent* s : drive->named(DM)) {
            const auto b = s->bytes();
            carried.insert(carried.end(), b.begin(), b.end());
        }
        // Padding may make the carried data longer than the image, never shorter. Everything past
        // the image length must be zero.
        ASSERT_GE(carried.size(), c.imageBytes);
        EXPECT_TRUE(std::equal(bytes.data(), bytes.data() + c.imageBytes, carried.begin()));
        for (std::size_t i = c.imageBytes; i < carried.size(); ++i)
            ASSERT_EQ(0, carried[i]) << i;

        // A RAID member is neither put in standby nor has its SMART switched.
        const bool prepared = !c.raidMember;
        // Only the presence of the preparation commands is checked here; their order is checked in
        // the next test.
        EXPECT_EQ(prepared, !drive->named(STANDBY).empty());
        EXPECT_EQ(prepared, !drive->named(SMART_OFF).empty());
    }
}

// Checks the preparation before the download and the cleanup after it. Each failure swaps in the
// next fallback, and a failure late in the sequence decides the returned status.
TEST(AtaSender, PreparationChainAndSmartOnAfterwards)
{
    struct Case {
        const char* name;
        bool smartOn;
        std::vector<std::pair<std::string, int>> failing; // command and which occurrence of it fails
        bool succeeds;
        std::vector<std::string> expected;
    };
    // Reading the table: with SMART on, the sender first tries to switch SMART off. If that fails
    // it tries standby, then re-enabling SMART; only when all three fail is nothing downloaded.
    // After a download, standby and SMART enable follow. A failed download skips standby but still
    // re-enables SMART.
    const std::vector<Case> cases = {
        {"SMART on", true, {}, true, {SMART_OFF, DM, STANDBY, SMART_ON}},
        // A drive whose SMART is off is asked to enable it, before and after.
        {"SMART off", false, {}, true, {SMART_ON, DM, STANDBY, SMART_ON}},
        {"SMART off fails: standby instead", true, {{SMART_OFF, 0}}, true, {SMART_OFF, STANDBY, DM, STANDBY, SMART_ON}},
        {"SMART off and standby fail: SMART back on",
         true,
         {{SMART_OFF, 0}, {STANDBY, 0}},
         true,
         {SMART_OFF, STANDBY, SMART_ON, DM, STANDBY, SMART_ON}},
        {"every preparation fails: nothing sent",
         true,
         {{SMART_OFF, 0}, {STANDBY, 0}, {SMART_ON, 0}},
         false,
         {SMART_OFF, STANDBY, SMART_ON}},
        {"download fails: SMART back on", true, {{DM, 0}}, false, {SMART_OFF, DM, SMART_ON}},
        {"download fails with SMART off", false, {{DM, 0}}, false, {SMART_ON, DM, SMART_ON}},
        {"the final standby's failure is not looked at",
         true,
         {{STANDBY, 0}},
         true,
         {SMART_OFF, DM, STANDBY, SMART_ON}},
        {"failed SMART enable after a download is reported",
         true,
         {{SMART_ON, 0}},
         false,
         {SMART_OFF, DM, STANDBY, SMART_ON}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWait noWait;
        auto drive = std::make_shared<Drive>();
        std::map<std::string, int> seen;
        // seen counts each command name, so occurrence 0 is the first time that command is sent.
        // Only the matching occurrence fails, which is why the later STANDBY in the same case
        // succeeds.
        drive->handler = [&](const sxv::core::Command& command) {
            Answer answer;
            const std::string name = command.getCommandName();
            const int occurrence = seen[name]++;
            for (const auto& f : c.failing) {
                if (f.first == name && f.second == occurrence)
                    answer.status = nvmeFailure();
            }
            return answer;
        };
        auto device = makeAtaDrive(drive);
        device->setAttribute(Attribute(cp::SMARTEnabled(), c.smartOn));
        fw::SendFirmware_ATA sender(device, sxv::core::AttributeList());
        sender.setFirmwareImage(image(1000));
        const Status status = sender.sendFirmware();
        EXPECT_EQ(c.succeeds, status.succeeded()) << status.toString();
        if (!c.succeeds) {
            // The failing command's status is returned unchanged rather than replaced by a status
            // of the sender's own.
            EXPECT_EQ(nvmeFailure(), status);
        }
        EXPECT_EQ(c.expected, drive->names());
        // A wait of 5 follows only a download that itself succeeded. "failed SMART enable after a
        // download" still expects {5}, while both download-failure cases expect no wait.
        const bool downloaded = std::count(c.expected.begin(), c.expected.end(), DM) != 0 &&
                                !(c.failing.size() == 1 && c.failing[0].first == DM);
        EXPECT_EQ(downloaded ? std::vector<uint32_t>{5} : std::vector<uint32_t>{}, noWait.waits);
    }
}

// Checks that every refusal happens before any command reaches the drive, and that activation is
// never available for ATA.
TEST(AtaSender, RefusalsTouchNothing)
{
    struct Case {
        const char* name;
        std::function<void(sxv::core::Device&, sxv::core::AttributeList&, Payload&)> setUp;
        Status expected;
    };
    // DownloadMicrocodePossible set to false is reported with the IDE-mode status. In IDE mode
    // each command carries one block, so 65,537 blocks put the last command at offset 65,536, one
    // past the 16-bit offset built from lbaMid and lbaHigh.
    const Case cases[] = {
        {"no ATA command set",
         [](sxv::core::Device& d, sxv::core::AttributeList&, Payload&) {
             d.removeCommandSet(sxv::commands::ata::commandSetName);
         },
         sxv::core::statuses::commandSetNotSupported()},
        {"download microcode not possible",
         [](sxv::core::Device& d, sxv::core::AttributeList&, Payload&) {
             d.setAttribute(Attribute(cp::DownloadMicrocodePossible(), false));
         },
         sxv::core::statuses::ideModeFirmwareUpdate()},
        {"commit action given",
         [](sxv::core::Device&, sxv::core::AttributeList& o, Payload&) {
             o.set(Attribute(fw::properties::CommitAction(), static_cast<uint8_t>(1)));
         },
         sxv::core::statuses::invalidArguments()},
        {"firmware slot given",
         [](sxv::core::Device&, sxv::core::AttributeList& o, Payload&) {
             o.set(Attribute(fw::properties::FirmwareSlot(), static_cast<uint8_t>(1)));
         },
         sxv::core::statuses::invalidArguments()},
        {"no image", [](sxv::core::Device&, sxv::core::AttributeList&, Payload& p) { p = Payload(); },
         fs::noFirmwareFile()},
        {"empty image", [](sxv::core::Device&, sxv::core::AttributeList&, Payload& p) { p = Payload(0u); },
         fs::noFirmwareFile()},
        // 65,537 blocks: the last chunk of 256 would start at block 65,536.
        {"chunks past block 65,535",
         [](sxv::core::Device&, sxv::core::AttributeList&, Payload& p) { p = Payload(65537u * 512); },
         sxv::core::statuses::outOfBounds()},
        {"IDE mode: one block past the offset field",
         [](sxv::core::Device& d, sxv::core::AttributeList&, Payload& p) {
             d.setAttribute(Attribute(cp::ControllerIDEMode(), true));
             p = Payload(65537u * 512);
         },
         sxv::core::statuses::outOfBounds()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWait noWait;
        auto drive = std::make_shared<Drive>();
        auto device = makeAtaDrive(drive);
        sxv::core::AttributeList options;
        Payload bytes = image(1000);
        // setUp may replace the image, add options or change the device, so the sender is built
        // only after it runs.
        c.setUp(*device, options, bytes);
        fw::SendFirmware_ATA sender(device, options);
        sender.setFirmwareImage(bytes);
        EXPECT_EQ(c.expected, sender.sendFirmware());
        EXPECT_TRUE(drive->sent.empty());
        // activateFirmware is checked even after a refusal and must leave the drive untouched as
        // well.
        EXPECT_EQ(fs::featureNotImplemented(), sender.activateFirmware());
        EXPECT_TRUE(drive->sent.empty());
    }
}

// 65,536 blocks is the largest image the 256-block split can address: 256 chunks, the last at
// offset 65,280 = 255 × 256, with count 0 and lbaLow 1.
TEST(AtaSender, LastAddressableChunkIsSent)
{
    NoWait noWait;
    auto drive = std::make_shared<Drive>();
    auto device = makeAtaDrive(drive);
    fw::SendFirmware_ATA sender(device, sxv::core::AttributeList());
    sender.setFirmwareImage(Payload(65536u * 512));
    ASSERT_TRUE(sender.sendFirmware().succeeded());
    const std::vector<Chunk> sent = chunks(*drive);
    ASSERT_EQ(256u, sent.size());
    EXPECT_EQ((Chunk{0, 1, 65280, 256 * 512}), sent.back());
}

namespace {

// One decoded NVMe image download. numd is CDW10, the zero-based dword count. offset is CDW11 in
// dwords. bytes is the attached data length.
struct Download {
    uint32_t numd;
    uint32_t offset;
    uint32_t bytes;
};

// Every download must use opcode 0x11 and a 200 timeout; the helper checks both for each recorded
// command.
std::vector<Download> downloads(const Drive& drive)
{
    std::vector<Download> result;
    for (const Sent* s : drive.named("FirmwareImageDownload")) {
        const auto* entry = s->nvme()->getSubmissionQueueEntry();
        EXPECT_EQ(0x11, entry->opcode);
        EXPECT_EQ(200, s->timeout);
        result.push_back(Download{entry->cdw10, entry->cdw11, s->data.size()});
    }
    return result;
}

} // namespace

// Checks that the image is split into chunks of at most 1024 dwords, padded to whole dwords, and
// followed by exactly one commit with the default slot and action.
TEST(NvmeSender, DownloadsInChunksOf1024DwordsThenCommits)
{
    struct Case {
        const char* name;
        uint32_t imageBytes;
        std::vector<std::vector<uint32_t>> expected; // NUMD, OFST, bytes
    };
    // For 10,000 bytes, that is 2,500 dwords, sent as 1024, 1024 and 452 dwords. This gives NUMD
    // 1023, 1023 and 451 at OFST 0, 1024 and 2048, with the last chunk 452 × 4 = 1808 bytes. 10
    // bytes round up to three dwords, 12 bytes.
    const Case cases[] = {
        {"10,000 bytes", 10000, {{1023, 0, 4096}, {1023, 1024, 4096}, {451, 2048, 1808}}},
        {"10 bytes: one command of three dwords", 10, {{2, 0, 12}}},
        {"exactly 1024 dwords", 4096, {{1023, 0, 4096}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWait noWait;
        auto drive = std::make_shared<Drive>();
        auto device = makeNvmeDrive(drive);
        std::vector<int> progress;
        fw::SendFirmware_NVMe sender(device, sxv::core::AttributeList());
        const Payload bytes = image(c.imageBytes);
        sender.setFirmwareImage(bytes);
        ASSERT_TRUE(sender.sendFirmware().succeeded());
        std::vector<std::vector<uint32_t>> got;
        std::vector<uint8_t> carried;
        for (const Download& d : downloads(*drive))
            got.push_back({d.numd, d.offset, d.bytes});
        for (const Sent* s : drive->named("FirmwareImageDownload")) {
            const auto b = s->bytes();
            carried.insert(carried.end(), b.begin(), b.end());
        }
        EXPECT_EQ(c.expected, got);
        EXPECT_TRUE(std::equal(bytes.data(), bytes.data() + c.imageBytes, carried.begin()));
        for (std::size_t i = c.imageBytes; i < carried.size(); ++i)
            EXPECT_EQ(0, carried[i]);

        const auto commits = drive->named("FirmwareActivate");
        ASSERT_EQ(1u, commits.size());
        EXPECT_EQ(0x10, commits[0]->nvme()->getSubmissionQueueEntry()->opcode);
        EXPECT_EQ(1u | 1u << 3, commits[0]->nvme()->getSubmissionQueueEntry()->cdw10); // slot 1, action 1
        EXPECT_EQ(200, commits[0]->timeout);
        // The commands used 200, but the device's command path timeout reads 30 once sending is
        // done.
        EXPECT_EQ(30, device->getCommandPathTimeouts().begin()->second);
        EXPECT_EQ(90, sender.getProgress());
        // A successful send requests no wait.
        EXPECT_TRUE(noWait.waits.empty());
    }
}

// Checks the slot and action options: the product decides whether they are allowed, range checks
// decide the status, and together they decide the commit dword.
TEST(NvmeSender, SlotsAndActionsFromTheOptions)
{
    struct Case {
        const char* name;
        std::string product;
        int slot;   // -1: absent
        int action; // -1: absent
        Status expected;
        int commitDword; // -1: no commit sent
        bool downloads;
    };
    const std::string vangun = sxv::features::product_identifiers::tavlo_ssd::products::Vangun;
    // The commit dword is slot | action << 3, and an absent slot or action becomes 1, so slot 7
    // alone gives 7 | 8 = 15. An out-of-range slot (8) or action (4) still downloads but sends no
    // commit. With both out of range, the action's status is reported. Other products reject
    // either option before any download.
    const Case cases[] = {
        {"family that takes them: slot 2, action 3", vangun, 2, 3, Status(), 2 | 3 << 3, true},
        {"action 1 alone", vangun, -1, 1, Status(), 1 | 1 << 3, true},
        {"slot 7 alone", vangun, 7, -1, Status(), 7 | 1 << 3, true},
        {"slot 8", vangun, 8, -1, fs::invalidFirmwareSlot(), -1, true},
        {"action 4", vangun, -1, 4, fs::invalidCommitAction(), -1, true},
        {"both out of range: the action's status", vangun, 9, 9, fs::invalidCommitAction(), -1, true},
        {"other family with an action", "Sunpix", -1, 1, fs::driveNotSupported(), -1, false},
        {"other family with a slot", "", 1, -1, fs::driveNotSupported(), -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWait noWait;
        auto drive = std::make_shared<Drive>();
        auto device = makeNvmeDrive(drive);
        // The product string alone decides whether slot and action options are accepted.
        device->setAttribute(Attribute(cp::Product(), c.product));
        sxv::core::AttributeList options;
        if (c.slot >= 0)
            options.set(Attribute(fw::properties::FirmwareSlot(), static_cast<uint8_t>(c.slot)));
        if (c.action >= 0)
            options.set(Attribute(fw::properties::CommitAction(), static_cast<uint8_t>(c.action)));
        fw::SendFirmware_NVMe sender(device, options);
        sender.setFirmwareImage(image(100));
        EXPECT_EQ(c.expected, sender.sendFirmware());
        EXPECT_EQ(c.downloads, !downloads(*drive).empty());
        const auto commits = drive->named("FirmwareActivate");
        if (c.commitDword < 0) {
            EXPECT_TRUE(commits.empty());
        } else {
            ASSERT_EQ(1u, commits.size());
            EXPECT_EQ(static_cast<uint32_t>(c.commitDword), commits[0]->nvme()->getSubmissionQueueEntry()->cdw10);
        }
        // A commit that was refused or failed is followed by the settling wait.
        const bool failedAfterDownload = c.downloads && !c.expected.succeeded();
        EXPECT_EQ(failedAfterDownload ? std::vector<uint32_t>{5} : std::vector<uint32_t>{}, noWait.waits);
        // The command path timeout reads 30 on every path, refused or not.
        EXPECT_EQ(30, device->getCommandPathTimeouts().begin()->second);
    }
}

// Checks a mid-image download failure, the commit completion codes that are tolerated, and the
// refusals that send nothing.
TEST(NvmeSender, FailuresOfDownloadAndCommit)
{
    // One NoWait covers every scope below; its waits are not checked in this test.
    NoWait noWait;
    {
        SCOPED_TRACE("second chunk fails: no commit");
        auto drive = std::make_shared<Drive>();
        int downloadsSeen = 0;
        drive->handler = [&](const sxv::core::Command& command) {
            Answer answer;
            // Only the second download fails. A 10,000-byte image needs three chunks, so the third
            // is never sent.
            if (command.getCommandName() == "FirmwareImageDownload" && downloadsSeen++ == 1) {
                answer.status = nvmeFailure();
            }
            return answer;
        };
        auto device = makeNvmeDrive(drive);
        fw::SendFirmware_NVMe sender(device, sxv::core::AttributeList());
        sender.setFirmwareImage(image(10000));
        EXPECT_EQ(nvmeFailure(), sender.sendFirmware());
        EXPECT_EQ(2u, downloads(*drive).size());
        EXPECT_TRUE(drive->named("FirmwareActivate").empty());
        // Progress still reads 90 after the failed send.
        EXPECT_EQ(90, sender.getProgress());
    }
    struct Case {
        const char* name;
        bool dualPort;
        uint8_t sct;
        uint8_t sc;
        bool succeeds;
    };
    // Only status code type 1 with code 0x10 on a dual-port drive turns the failed commit into
    // success. The same code on a single-port drive, another code, or type 0 stays a failure.
    const Case cases[] = {
        {"dual port, needs a subsystem reset", true, 1, 0x10, true},
        {"single port, needs a subsystem reset", false, 1, 0x10, false},
        {"dual port, another code", true, 1, 0x07, false},
        {"dual port, generic type", true, 0, 0x10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = std::make_shared<Drive>();
        drive->handler = [&](const sxv::core::Command& command) {
            Answer answer;
            if (command.getCommandName() == "FirmwareActivate") {
                answer.status = nvmeFailure();
                // The completion supplies the status code type and code the sender inspects after
                // the failed commit.
                answer.completion = completion(c.sct, c.sc);
            }
            return answer;
        };
        auto device = makeNvmeDrive(drive);
        device->setAttribute(Attribute(cp::IsDualPort(), c.dualPort));
        fw::SendFirmware_NVMe sender(device, sxv::core::AttributeList());
        sender.setFirmwareImage(image(10));
        EXPECT_EQ(c.succeeds, sender.sendFirmware().succeeded());
    }
    {
        SCOPED_TRACE("no image: nothing sent");
        auto drive = std::make_shared<Drive>();
        auto device = makeNvmeDrive(drive);
        fw::SendFirmware_NVMe sender(device, sxv::core::AttributeList());
        // An image of zero bytes counts as no firmware file.
        sender.setFirmwareImage(Payload(0u));
        EXPECT_EQ(fs::noFirmwareFile(), sender.sendFirmware());
        EXPECT_TRUE(drive->sent.empty());
    }
    {
        SCOPED_TRACE("no NVMe command set");
        auto drive = std::make_shared<Drive>();
        // An ATA device is handed to the NVMe sender, so the command-set check refuses before
        // anything is sent.
        auto device = makeAtaDrive(drive);
        fw::SendFirmware_NVMe sender(device, sxv::core::AttributeList());
        sender.setFirmwareImage(image(10));
        EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(), sender.sendFirmware());
        EXPECT_TRUE(drive->sent.empty());
    }
}
