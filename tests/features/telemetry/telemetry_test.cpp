/*
 * Checks the telemetry front against scripted drives. It refuses a drive with Tavlo unset or a
 * SCSI protocol. On ATA it builds an "RDT_Telemetry" entry from one two-sector vendor read, only
 * when SMI is set. On NVMe it reads log 0xC6 as "RDT_Telemetry" when SMI is set, and log 7 as
 * "Telemetry" when TelemetryLogSupported is set; log 7 is sized from the data-area block numbers
 * in its header and fetched in 4096-byte pieces. The fixtures record every command sent, and
 * several tests check that failed or repeated reads drop entries and zero buffers a caller kept.
 */
#include "features/telemetry/Telemetry.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "features/telemetry/Properties.h"
#include "tests/support/DriveLogFakes.h"

namespace {

using namespace drivelogtest;
using featuretest::putLe;
using featuretest::setFlag;
using sxv::features::telemetry::ATATelemetry;
using sxv::features::telemetry::NVMeTelemetry;
using sxv::features::telemetry::RawData;
using sxv::features::telemetry::Telemetry;
namespace props = sxv::core::properties;

// Collects the entry names in the map's own iteration order, so a test can compare the whole set
// of entries at once.
std::vector<std::string> names(const RawData& data)
{
    std::vector<std::string> out;
    for (const auto& entry : data) {
        out.push_back(entry.first);
    }
    return out;
}

// --- The front ------------------------------------------------------------------

TEST(TelemetryFront, RefusesDrivesThatAreNotTheMakersOrHaveNoProtocol)
{
    {
        NVMeLogDrive drive;
        // With Tavlo false both calls give code 3, and the empty sent list shows the refusal comes
        // before any command.
        setFlag(*drive.device, props::Tavlo(), false);
        Telemetry front(drive.device);
        EXPECT_EQ(3, front.canRun().getCode());
        EXPECT_EQ(3, front.readTelemetryData().getCode());
        EXPECT_TRUE(drive.script->sent.empty());
    }
    {
        auto script = std::make_shared<Script>();
        // A drive whose only protocol is SCSI passes the maker check but gets code 35 (category
        // 0), and getProperties gives the same code.
        auto device = featuretest::makeDevice(script, {"SCSI"});
        setFlag(*device, props::Tavlo(), true);
        Telemetry front(device);
        const Status result = front.canRun();
        EXPECT_EQ(35, result.getCode());
        EXPECT_EQ(0, result.getCategory());
        EXPECT_TRUE(front.getRawData().empty());
        sxv::core::AttributeList properties;
        EXPECT_EQ(35, front.getProperties(properties).getCode());
    }
}

// --- ATA ------------------------------------------------------------------------

struct SmiAtaTelemetry {
    ATALogDrive drive;
    uint32_t replyBytes = 1024;
    bool fail = false;

    SmiAtaTelemetry()
    {
        setFlag(*drive.device, props::SMI(), true);
        // Answers only sub-command 0x2B for exactly two blocks; anything else, or fail set,
        // returns an ATA command problem.
        drive.vendorRead = [this](uint8_t sub, uint32_t, uint32_t blocks) {
            if (fail || sub != 0x2B || blocks != 2) {
                return Reply::fail(sxv::core::statuses::ataCommandProblem());
            }
            Payload data = pattern(replyBytes, 0);
            // The eight-byte marker at offset 336 is written only when the reply reaches byte 343,
            // which the background-processing test depends on.
            if (replyBytes >= 344) {
                putLe(data, 336, 0x1122334455667788ull, 8);
            }
            return Reply::ok(data);
        };
    }
};

TEST(ATATelemetryReader, TwoVendorSectorsBecomeTheRdtEntry)
{
    SmiAtaTelemetry smi;
    Telemetry front(smi.drive.device);
    ASSERT_TRUE(front.canRun().succeeded());
    EXPECT_TRUE(front.getRawData().empty());
    ASSERT_TRUE(front.readTelemetryData().succeeded());
    EXPECT_EQ(std::vector<std::string>{"RDT_Telemetry"}, names(front.getRawData()));
    EXPECT_EQ(1024u, front.getRawData()["RDT_Telemetry"].size());

    const auto sent = smi.drive.vendorCommands();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0x2B, sent[0]->ata()->getCurrentTaskFile().features);
    EXPECT_TRUE(sent[0]->ata()->getFlags().dataIn);
    // Two 512-byte sectors give the 1024-byte buffer that becomes the whole RDT entry.
    EXPECT_EQ(1024u, sent[0]->data.size()) << "the data-in command carries room for its two sectors";
}

TEST(ATATelemetryReader, BackgroundProcessingNeedsBytes336To343)
{
    // 1024 and 344 bytes both cover bytes 336 to 343, so the property is present; 343 bytes stop
    // one short, so it is absent while getProperties still succeeds.
    for (uint32_t bytes : {1024u, 344u, 343u}) {
        SmiAtaTelemetry smi;
        smi.replyBytes = bytes;
        Telemetry front(smi.drive.device);
        sxv::core::AttributeList properties;
        ASSERT_TRUE(front.getProperties(properties).succeeded()) << bytes;
        const bool expected = bytes >= 344;
        EXPECT_EQ(expected, properties.has(sxv::features::telemetry::properties::BackgroundProcessing())) << bytes;
        if (expected) {
            EXPECT_EQ(0x1122334455667788ull,
                      properties.getUInt64(sxv::features::telemetry::properties::BackgroundProcessing()));
        }
    }
}

TEST(ATATelemetryReader, WithoutSmiNothingIsRead)
{
    // A plain ATA drive without SMI passes canRun, but readTelemetryData gives code 3 and sends
    // nothing.
    ATALogDrive drive;
    Telemetry front(drive.device);
    ASSERT_TRUE(front.canRun().succeeded());
    EXPECT_EQ(3, front.readTelemetryData().getCode());
    EXPECT_TRUE(front.getRawData().empty());
    EXPECT_TRUE(drive.script->sent.empty());
}

TEST(ATATelemetryReader, AFailedReadLeavesNoZeroedEntry)
{
    SmiAtaTelemetry smi;
    Telemetry front(smi.drive.device);
    ASSERT_TRUE(front.readTelemetryData().succeeded());
    const Payload held = front.getRawData()["RDT_Telemetry"];
    smi.fail = true;
    // The second read fails with code 10, and the map is emptied rather than left holding the
    // earlier entry.
    EXPECT_EQ(10, front.readTelemetryData().getCode());
    EXPECT_TRUE(front.getRawData().empty());
    // Whoever kept the earlier buffer sees it wiped.
    EXPECT_TRUE(held.equals(Payload(1024)));
}

// --- NVMe -----------------------------------------------------------------------

Payload telemetryLog(uint16_t area1, uint16_t area2, uint16_t area3, uint32_t bytes)
{
    // Writes the last block numbers of data areas 1, 2 and 3 as little-endian 16-bit values at
    // header offsets 8, 10 and 12 over a filler pattern.
    Payload log = pattern(bytes, 50);
    putLe(log, 8, area1, 2);
    putLe(log, 10, area2, 2);
    putLe(log, 12, area3, 2);
    return log;
}

struct NvmeTelemetry {
    // Puts a 2048-byte log 0xC6 on the drive, of which only the first 1028 bytes are read.
    NVMeLogDrive drive{false};
    NvmeTelemetry(bool smi, bool telemetrySupported)
    {
        setFlag(*drive.device, props::SMI(), smi);
        setFlag(*drive.device, props::TelemetryLogSupported(), telemetrySupported);
        drive.logs[0xC6] = pattern(2048, 7);
    }
    std::vector<uint64_t> telemetryOffsets() const
    {
        std::vector<uint64_t> offsets;
        for (const SentCommand& sent : drive.script->sent) {
            const auto* entry = sent.nvme()->getSubmissionQueueEntry();
            // Picks out only the Get Log Page commands for log 7, and expects each to ask for 1024
            // dwords (NUMDL 1023), that is, a 4096-byte piece.
            if (entry->opcode == NVME_GET_LOG_PAGE && (entry->cdw10 & 0xFF) == 7) {
                EXPECT_EQ(1023u, entry->cdw10 >> 16);
                // The 64-bit byte offset is split across cdw12 (low half) and cdw13 (high half).
                offsets.push_back(entry->cdw12 | (uint64_t(entry->cdw13) << 32));
            }
        }
        return offsets;
    }
};

TEST(NVMeTelemetryReader, RdtAloneWhenTheTelemetryLogIsNotSupported)
{
    NvmeTelemetry nvme(true, false);
    Telemetry front(nvme.drive.device);
    ASSERT_TRUE(front.readTelemetryData().succeeded());
    RawData data = front.getRawData();
    EXPECT_EQ(std::vector<std::string>{"RDT_Telemetry"}, names(data));
    // The count in the upper half of cdw10 is one less than the dwords wanted: 256 gives 257
    // dwords, which is 1028 bytes, sent to the all-namespaces ID.
    EXPECT_EQ(1028u, data["RDT_Telemetry"].size());
    ASSERT_EQ(1u, nvme.drive.script->sent.size());
    const auto* entry = nvme.drive.script->sent[0].nvme()->getSubmissionQueueEntry();
    EXPECT_EQ(0xC6u, entry->cdw10 & 0xFF);
    EXPECT_EQ(256u, entry->cdw10 >> 16);
    EXPECT_EQ(0xFFFFFFFFu, entry->nsid);
}

TEST(NVMeTelemetryReader, NothingReadGivesStatus200AndAnEmptyMap)
{
    NvmeTelemetry nvme(false, false);
    Telemetry front(nvme.drive.device);
    const Status result = front.readTelemetryData();
    // With neither log enabled, nothing is sent, and the result is code 200 in category 10 with
    // that exact message.
    EXPECT_EQ(200, result.getCode());
    EXPECT_EQ(10, result.getCategory());
    EXPECT_EQ("Failed to retrieve telemetry data.", result.getMessage());
    EXPECT_TRUE(front.getRawData().empty());
    EXPECT_TRUE(nvme.drive.script->sent.empty());
}

TEST(NVMeTelemetryReader, LengthFromTheLastDataArea)
{
    struct Case {
        const char* what;
        uint16_t area1, area2, area3;
        std::vector<uint64_t> offsets;
        uint32_t bytes;
    };
    // The length is the last block of the highest-numbered non-empty area, plus block 0, at 512
    // bytes per block, rounded up to 4096-byte pieces. Area 1 at 7 gives 8 * 512 = 4096 (one
    // piece), while 8 gives 4608, and so 8192. Area 3 at 20 gives 10752, so 12288, even though
    // area 1 is larger. Area 2 at 9 with area 3 empty gives 5120, so 8192. The 65535 case gives
    // 65536 * 512, that is, 32 MiB.
    const Case cases[] = {
        {"all areas empty", 0, 0, 0, {0}, 4096},
        {"area 1 ends at block 7", 7, 0, 0, {0}, 4096},
        {"area 1 ends at block 8", 8, 0, 0, {0, 4096}, 8192},
        {"area 3 wins", 100, 90, 20, {0, 4096, 8192}, 12288},
        {"area 2 when area 3 is empty", 100, 9, 0, {0, 4096}, 8192},
        {"the largest log", 0, 0, 65535, {}, 32u * 1024 * 1024},
    };
    for (const Case& c : cases) {
        NvmeTelemetry nvme(false, true);
        nvme.drive.logs[7] = telemetryLog(c.area1, c.area2, c.area3, c.bytes);
        Telemetry front(nvme.drive.device);
        ASSERT_TRUE(front.readTelemetryData().succeeded()) << c.what;
        RawData data = front.getRawData();
        EXPECT_EQ(std::vector<std::string>{"Telemetry"}, names(data)) << c.what;
        EXPECT_TRUE(data["Telemetry"].equals(slice(nvme.drive.logs[7], 0, c.bytes))) << c.what;
        // The 32 MiB case is checked by count only: 32 MiB / 4096 = 8192 pieces.
        if (!c.offsets.empty()) {
            EXPECT_EQ(c.offsets, nvme.telemetryOffsets()) << c.what;
        } else {
            EXPECT_EQ(8192u, nvme.telemetryOffsets().size()) << c.what;
        }
    }
}

TEST(NVMeTelemetryReader, AFailedLaterPieceLeavesNoTelemetryEntry)
{
    NvmeTelemetry nvme(true, true);
    nvme.drive.logs[7] = telemetryLog(0, 0, 20, 12288);
    // Fails only the third piece, at byte offset 8192 of the 12288-byte log.
    nvme.drive.fails = [](const sxv::core::Command& command) {
        const auto* entry = entryOf(command);
        return entry->opcode == NVME_GET_LOG_PAGE && entry->cdw12 == 8192;
    };
    Telemetry front(nvme.drive.device);
    // The read still succeeds because the RDT log came through, yet the partly read log 7 yields
    // no "Telemetry" entry.
    ASSERT_TRUE(front.readTelemetryData().succeeded());
    EXPECT_EQ(std::vector<std::string>{"RDT_Telemetry"}, names(front.getRawData()))
        << "no zero-filled telemetry handed out as data";

    // Without the RDT log nothing at all was read.
    NvmeTelemetry alone(false, true);
    alone.drive.logs[7] = nvme.drive.logs[7];
    alone.drive.fails = nvme.drive.fails;
    Telemetry second(alone.drive.device);
    // The same failing piece without SMI leaves nothing read, so the result drops to code 200.
    EXPECT_EQ(200, second.readTelemetryData().getCode());
    EXPECT_TRUE(second.getRawData().empty());
}

TEST(NVMeTelemetryReader, ShortOrFailedFirstReadLeavesNoTelemetryEntry)
{
    for (uint32_t bytes : {511u, 0u}) {
        LogCapture log;
        NvmeTelemetry nvme(true, true);
        nvme.drive.logs[7] = telemetryLog(0, 0, 0, 512);
        // Answers log 7 with a 511-byte reply when bytes is nonzero, or with a failure when it is
        // zero, and leaves every other command to the drive's normal answers.
        nvme.drive.script->handler = [&nvme, bytes](const sxv::core::Command& command) {
            const auto* entry = entryOf(command);
            if ((entry->cdw10 & 0xFF) == 7) {
                return bytes ? Reply::ok(Payload(bytes)) : Reply::fail(sxv::core::statuses::nvmeCommandProblem());
            }
            return nvme.drive.answer(command);
        };
        Telemetry front(nvme.drive.device);
        ASSERT_TRUE(front.readTelemetryData().succeeded());
        EXPECT_EQ(std::vector<std::string>{"RDT_Telemetry"}, names(front.getRawData())) << bytes;
        // Only the short reply is logged as passing with too little data; the failed one is not
        // checked for that message.
        if (bytes) {
            EXPECT_TRUE(log.has("Read Telemetry Status: The IO command passed, but did not return the expected "
                                "amount of data."));
        }
    }
}

TEST(NVMeTelemetryReader, ASecondReadStartsFromNothing)
{
    NvmeTelemetry nvme(true, true);
    nvme.drive.logs[7] = telemetryLog(8, 0, 0, 8192);
    Telemetry front(nvme.drive.device);
    ASSERT_TRUE(front.readTelemetryData().succeeded());
    const Payload firstTelemetry = front.getRawData()["Telemetry"];
    // From here every log 7 read fails, so the second readTelemetryData keeps only the RDT entry
    // instead of the earlier "Telemetry".
    nvme.drive.fails = [](const sxv::core::Command& command) { return (entryOf(command)->cdw10 & 0xFF) == 7; };
    ASSERT_TRUE(front.readTelemetryData().succeeded());
    EXPECT_EQ(std::vector<std::string>{"RDT_Telemetry"}, names(front.getRawData()));
    // The 8192-byte buffer kept from the first read is zeroed, so the second read does not just
    // drop the old entry.
    EXPECT_TRUE(firstTelemetry.equals(Payload(8192))) << "the earlier buffer is wiped for whoever kept it";
}

TEST(NVMeTelemetryReader, GetPropertiesIsNotImplemented)
{
    NvmeTelemetry nvme(true, true);
    Telemetry front(nvme.drive.device);
    sxv::core::AttributeList properties;
    // On NVMe, getProperties gives code 127, adds nothing and sends no command.
    EXPECT_EQ(127, front.getProperties(properties).getCode());
    EXPECT_EQ(0u, properties.size());
    EXPECT_TRUE(nvme.drive.script->sent.empty());
}

} // namespace
