// The command-version readers against a scripted drive: the vendor commands
// they send, what a failed, short or overlong answer leaves, and which drives
// the front serves.
#include "features/command_versions/CommandVersions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Properties.h"
#include "features/command_versions/ATACommandVersions.h"
#include "features/command_versions/NVMeCommandVersions.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::features::command_versions::CommandVersions;
namespace cv = sxv::features::command_versions;
namespace props = sxv::core::properties;
namespace core = sxv::core;

Payload filled(uint32_t size, uint8_t value)
{
    Payload data(size);
    for (uint32_t i = 0; i < size; ++i) {
        data[i] = static_cast<uint8_t>(value + i);
    }
    return data;
}

std::shared_ptr<core::Device> markedDevice(const std::shared_ptr<Script>& script, const std::vector<std::string>& sets)
{
    auto device = makeDevice(script, sets);
    setFlag(*device, props::SMI(), true);
    return device;
}

// The NVMe reader sends exactly one command for the whole table: opcode 0xC2, cdw10 of 256, cdw12
// of 0, and a 1024-byte data-in transfer. Only a reply of exactly that length is taken as the
// table.
TEST(NVMeCommandVersions, OneVendorReadOfTheWholeTable)
{
    auto script = std::make_shared<Script>();
    // filled(1024, 3) and filled(1024, 9) start their ramps at different values, so equals() can
    // tell the first table from the second.
    const Payload table = filled(1024, 3);
    // The handler captures the table by reference and answers every command with it. The table
    // outlives each read made in this test.
    script->handler = [&](const core::Command&) { return Reply::ok(table); };
    CommandVersions versions(markedDevice(script, {"NVME"}));

    ASSERT_TRUE(versions.readCommandVersions().succeeded());
    ASSERT_EQ(1u, script->sent.size());
    const SentCommand& sent = script->sent[0];
    ASSERT_NE(nullptr, sent.nvme());
    EXPECT_EQ(0xC2, sent.nvme()->getSubmissionQueueEntry()->opcode);
    EXPECT_EQ(256u, sent.nvme()->getSubmissionQueueEntry()->cdw10);
    EXPECT_EQ(0u, sent.nvme()->getSubmissionQueueEntry()->cdw12);
    EXPECT_EQ(1024u, sent.nvme()->getTransferBytes());
    EXPECT_TRUE(sent.nvme()->getFlags()->DataIn);
    EXPECT_EQ(1024u, sent.data.size()) << "a data-in command goes with a buffer of its full length";
    EXPECT_TRUE(versions.getData().equals(table));

    // A second read replaces the table rather than adding to it.
    const Payload newer = filled(1024, 9);
    // Swapping the handler only changes what later commands get. The same reader object is read
    // again, so a stale or appended table would fail the next check.
    script->handler = [&](const core::Command&) { return Reply::ok(newer); };
    ASSERT_TRUE(versions.readCommandVersions().succeeded());
    EXPECT_TRUE(versions.getData().equals(newer));
}

// A failed command gives code 25, a reply shorter than 1024 bytes gives 49, and a longer one gives
// 37. The category is 0 in every case, even for the failed command, and the stored data stays
// empty.
TEST(NVMeCommandVersions, AnAnswerOfAnyOtherLengthIsNoTable)
{
    struct Case {
        bool fails;
        uint32_t size;
        int code;
    };
    // The lengths on both sides of 1024 show the boundary: 1023 gives 49 and 1025 gives 37, so
    // only exactly 1024 bytes passes.
    const Case cases[] = {
        {true, 0, 25}, {false, 0, 49}, {false, 4, 49}, {false, 1023, 49}, {false, 1025, 37}, {false, 4096, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.fails ? " failed" : ""));
        auto script = std::make_shared<Script>();
        // The handler captures c by reference. This is sound only because the script and the
        // reader both die inside the same loop pass.
        script->handler = [&](const core::Command&) {
            return c.fails ? Reply::fail(core::statuses::nvmeCommandProblem()) : Reply::ok(filled(c.size, 1));
        };
        CommandVersions versions(markedDevice(script, {"NVME"}));
        const Status result = versions.readCommandVersions();
        EXPECT_EQ(0, result.getCategory());
        EXPECT_EQ(c.code, result.getCode());
        EXPECT_EQ(0u, versions.getData().size());
    }
}

// The ATA reader always sends two one-sector reads, first 0xF0 and then 0xFB. Each sector is
// appended to the data only if its own reply was exactly 512 bytes. A failure of either command
// gives code 10, a short reply gives 49, and a long reply gives 37.
TEST(ATACommandVersions, EachSeriesSectorIsKeptWhenItsOwnCommandGaveIt)
{
    // Good returns the right 512-byte sector, Failed fails the command, Short returns its first
    // 511 bytes, and Long returns 1024 bytes.
    enum Answer { Good, Failed, Short, Long };
    struct Case {
        Answer f0;
        Answer fb;
        int code;
        bool keepsF0;
        bool keepsFB;
    };
    const Case cases[] = {
        // A failed 0xF0 read fails the whole read even when the 0xFB one succeeds.
        {Good, Good, 0, true, true},        {Failed, Good, 10, false, true}, {Good, Failed, 10, true, false},
        {Short, Good, 49, false, true},     {Good, Short, 49, true, false},  {Good, Long, 37, true, false},
        {Failed, Failed, 10, false, false},
    };
    const Payload f0Sector = filled(512, 0x10);
    const Payload fbSector = filled(512, 0x80);
    for (const Case& c : cases) {
        SCOPED_TRACE("F0 " + std::to_string(c.f0) + ", FB " + std::to_string(c.fb));
        auto script = std::make_shared<Script>();
        // One handler serves both commands and tells them apart only by the ATA opcode. Each
        // opcode has its own outcome and its own sector.
        script->handler = [&](const core::Command& command) {
            const bool f0 = ataOpcode(command) == 0xF0;
            const Payload& sector = f0 ? f0Sector : fbSector;
            switch (f0 ? c.f0 : c.fb) {
            case Failed: return Reply::fail(core::statuses::ataCommandProblem());
            case Short: return Reply::ok(Payload(sector.data(), 511));
            case Long: return Reply::ok(filled(1024, 0));
            default: return Reply::ok(sector);
            }
        };
        CommandVersions versions(markedDevice(script, {"ATA"}));
        const Status result = versions.readCommandVersions();
        EXPECT_EQ(c.code, result.getCode());

        // Two commands are sent even when the first one fails. A 0xF0 failure therefore does not
        // stop the 0xFB sector from being kept.
        ASSERT_EQ(2u, script->sent.size());
        const int opcodes[] = {0xF0, 0xFB};
        for (int i = 0; i < 2; ++i) {
            const auto* ata = script->sent[i].ata();
            ASSERT_NE(nullptr, ata);
            EXPECT_EQ(opcodes[i], ata->getCurrentTaskFile().command);
            EXPECT_EQ(0, ata->getCurrentTaskFile().features);
            EXPECT_EQ(1, ata->getCurrentTaskFile().sectorCount);
            EXPECT_EQ(1u, ata->getTransferBlocks());
            EXPECT_EQ(1, ata->getFlags().dataIn);
            EXPECT_EQ(512u, script->sent[i].data.size());
        }
        // The expected data keeps the send order, F0 then FB. With both sectors it is 1024 bytes,
        // and with neither it is empty.
        Payload expected;
        if (c.keepsF0)
            expected.append(f0Sector);
        if (c.keepsFB)
            expected.append(fbSector);
        EXPECT_TRUE(versions.getData().equals(expected)) << versions.getData().size() << " bytes kept";
    }
}

// The ATA sector length comes from the SectorSize property. When it is absent or 0, 512 is used,
// and 4096 is taken as given. With 65537 or 0x7FFFFFFF the read returns code 14 before sending
// anything and stores nothing.
TEST(ATACommandVersions, OneSectorIsTheDrivesSectorSize)
{
    struct Case {
        int sectorSize; // -1: property absent
        uint32_t expected;
        int code;
    };
    const Case cases[] = {
        {-1, 512, 0}, {0, 512, 0}, {4096, 4096, 0}, {65537, 0, 14}, {0x7FFFFFFF, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectorSize);
        auto script = std::make_shared<Script>();
        // The reply is sized to the expected sector length, so every valid case gets an
        // exact-length answer.
        script->handler = [&](const core::Command&) { return Reply::ok(filled(c.expected, 1)); };
        auto device = markedDevice(script, {"ATA"});
        if (c.sectorSize >= 0) {
            device->setAttribute(core::Attribute(props::SectorSize(), static_cast<uint32_t>(c.sectorSize)));
        }
        CommandVersions versions(device);
        EXPECT_EQ(c.code, versions.readCommandVersions().getCode());
        EXPECT_EQ(c.code == 0 ? 2u : 0u, script->sent.size()) << "a corrupt sector size sizes no buffer";
        for (const SentCommand& sent : script->sent) {
            EXPECT_EQ(c.expected, sent.data.size());
        }
        // On success the data is two sectors, for example 2 × 4096 = 8192 bytes. On code 14 it is
        // 0.
        EXPECT_EQ(c.code == 0 ? 2 * c.expected : 0u, versions.getData().size());
    }
}

// Without the SMI flag, whether absent or false, the read returns category 10, code 3. With the
// flag set but neither the ATA nor the NVME set present, it returns category 0, code 35. The same
// status is kept for getStatus(), and no command goes out either way.
TEST(CommandVersions, OnlyMarkedDrivesWithACommandSetAreServed)
{
    struct Case {
        const char* what;
        int smi; // -1: property absent
        std::vector<std::string> sets;
        int category;
        int code;
    };
    const Case cases[] = {
        {"no mark", -1, {"ATA"}, 10, 3},
        {"mark false", 0, {"NVME"}, 10, 3},
        {"no command set", 1, {"SCSI"}, 0, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto script = std::make_shared<Script>();
        // makeDevice is used here rather than markedDevice, so the SMI flag can be left absent or
        // set false.
        auto device = makeDevice(script, c.sets);
        if (c.smi >= 0) {
            setFlag(*device, props::SMI(), c.smi == 1);
        }
        CommandVersions versions(device);
        EXPECT_EQ(0u, versions.getData().size()) << "nothing before a read";
        const Status result = versions.readCommandVersions();
        EXPECT_EQ(c.category, result.getCategory());
        EXPECT_EQ(c.code, result.getCode());
        EXPECT_EQ(c.code, versions.getStatus().getCode());
        EXPECT_TRUE(script->sent.empty());
        EXPECT_EQ(0u, versions.getData().size());
    }
}

// On a drive with both ATA and NVME, the front uses the ATA reader and sends its two reads. Each
// reader used directly refuses a drive lacking its own set with code 35 and sends nothing.
TEST(CommandVersions, TheFrontPrefersATAAndEachReaderChecksItsOwnSet)
{
    auto script = std::make_shared<Script>();
    script->handler = [](const core::Command&) { return Reply::ok(filled(512, 0)); };
    CommandVersions versions(markedDevice(script, {"ATA", "NVME"}));
    ASSERT_TRUE(versions.readCommandVersions().succeeded());
    ASSERT_EQ(2u, script->sent.size());
    EXPECT_NE(nullptr, script->sent[0].ata());

    // All three devices share one script, so the final count of 2 proves the two refused readers
    // sent nothing.
    auto nvmeOnly = markedDevice(script, {"NVME"});
    cv::ATACommandVersions ata(nvmeOnly);
    EXPECT_EQ(35, ata.readCommandVersions().getCode());
    cv::NVMeCommandVersions nvme(markedDevice(script, {"ATA"}));
    EXPECT_EQ(35, nvme.readCommandVersions().getCode());
    EXPECT_EQ(2u, script->sent.size());
}

} // namespace
