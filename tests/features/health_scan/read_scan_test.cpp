// The read scan against a scripted drive (ranges, last LBA, the retry ladder,
// command choice, buffers, refusals) and against a regular file standing in
// for a block device.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <boost/filesystem.hpp>

#include "command_paths/linux/block/command_path_block/CommandPath_Block.h"
#include "commands/ata/AtaCommands.h"
#include "commands/block/BlockCommands.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "core/Properties.h"
#include "core/xml/Vocabulary.h"
#include "features/health_scan/Properties.h"
#include "features/health_scan/ReadScan.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/support/DriveLogFakes.h"
#include "tests/support/FeatureFakes.h"

using namespace featuretest;
using drivelogtest::LogCapture;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::core::Status;
using sxv::features::health_scan::ReadScan;
namespace hs = sxv::features::health_scan;
namespace props = sxv::core::properties;
namespace tags = sxv::core::xml::tags;

namespace {

// Records one command as the script saw it: its name, the LBA and count decoded from it, and the
// size of the buffer it carried.
struct Read {
    std::string name;
    uint64_t lba;
    uint32_t count;
    uint32_t bytes;
};

// Block commands report their LBA directly. For ATA, 0xC8 is the 28-bit READ DMA, whose bits 24-27
// sit in the low nibble of the device register; other reads use 48-bit addressing, with bits 24-47
// in the previous task file.
uint64_t lbaOf(const sxv::core::Command& command)
{
    if (auto block = dynamic_cast<const sxv::commands::block::Command*>(&command))
        return block->getLBA();
    auto ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
    const auto& now = ata->getCurrentTaskFile();
    const auto& before = ata->getPreviousTaskFile();
    uint64_t lba = now.lbaLow | (now.lbaMid << 8) | (now.lbaHigh << 16);
    if (ataOpcode(command) == 0xC8)
        return lba | (static_cast<uint64_t>(now.device & 0x0F) << 24);
    return lba | (static_cast<uint64_t>(before.lbaLow) << 24) | (static_cast<uint64_t>(before.lbaMid) << 32) |
           (static_cast<uint64_t>(before.lbaHigh) << 40);
}

// ATA counts follow the register rule that zero means the maximum: 256 for the 8-bit count of
// 0xC8, and 65536 for the 16-bit count of the extended reads.
uint32_t countOf(const sxv::core::Command& command)
{
    if (auto block = dynamic_cast<const sxv::commands::block::Command*>(&command))
        return block->getTransferBlocks();
    auto ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
    uint32_t count = ata->getCurrentTaskFile().sectorCount;
    if (ataOpcode(command) == 0xC8)
        return count == 0 ? 256 : count;
    count |= ata->getPreviousTaskFile().sectorCount << 8;
    return count == 0 ? 65536 : count;
}

// A maker drive answering reads through the handler `fail` leaves alone.
struct ScanDrive {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;
    // Returns the error for a read of count LBAs at lba, or a success Status. When it is unset,
    // every read succeeds.
    std::function<Status(uint64_t lba, uint32_t count)> fail;
    // How many bytes of a good read arrive, given the buffer's size (all of them when unset).
    std::function<uint32_t(uint64_t lba, uint32_t count, uint32_t bytes)> arrived;
    std::vector<Read> reads;
    std::vector<int> progress;
    bool cancel = false;

    // The default last LBA of 999 makes a 1000-LBA drive.
    explicit ScanDrive(std::vector<std::string> sets = {"ATA"}, uint64_t lastLba = 999)
    {
        device = makeDevice(script, sets);
        setFlag(*device, props::Tavlo(), true);
        device->setAttribute(Attribute(props::MaximumLBA(), lastLba));
        script->handler = [this](const sxv::core::Command& command) {
            const uint64_t lba = lbaOf(command);
            const uint32_t count = countOf(command);
            // The size is taken from the command just recorded, before the reply is built, so
            // Read.bytes shows what the scan allocated, not what came back.
            const uint32_t bytes = script->sent.back().data.size();
            reads.push_back({command.getCommandName(), lba, count, bytes});
            const Status status = fail ? fail(lba, count) : Status();
            // A good read returns arrived() bytes when that is set, and the whole buffer
            // otherwise. A failing read returns the Status from fail.
            return status.succeeded() ? Reply::ok(sxv::core::Payload(arrived ? arrived(lba, count, bytes) : bytes))
                                      : Reply::fail(status);
        };
    }

    // Every scan draws the same LBAs: a test's outcome never rests on chance.
    static constexpr uint64_t SEED = 31;

    // Seeds the scan and links its progress to this drive's progress list and its cancellation to
    // the cancel flag, then runs it. result receives the Value of the single output property.
    Status run(ReadScan& scan, std::string* result = nullptr, uint64_t seed = SEED)
    {
        scan.setSeed(seed);
        sxv::features::FeatureCallbacks callbacks;
        callbacks.context = this;
        callbacks.setProgress = [](void* c, uint8_t p) { static_cast<ScanDrive*>(c)->progress.push_back(p); };
        callbacks.setStatus = [](void*, const Status&) {};
        callbacks.isCancelled = [](void* c) { return static_cast<ScanDrive*>(c)->cancel; };
        scan.setCallbacks(callbacks);
        std::unique_ptr<sxv::core::xml::XmlObject> output(new sxv::core::xml::XmlObject());
        const Status status = scan.run(output);
        EXPECT_EQ("ReadScan", output->getAttribute(tags::Name));
        EXPECT_EQ(1u, output->properties.size());
        if (result != nullptr && !output->properties.empty())
            *result = output->properties[0]->getAttribute(tags::Value);
        return status;
    }

    // Returns each read as (lba, count) in send order, including retries.
    std::vector<std::pair<uint64_t, uint32_t>> ranges() const
    {
        std::vector<std::pair<uint64_t, uint32_t>> out;
        for (const Read& r : reads)
            out.emplace_back(r.lba, r.count);
        return out;
    }
};

AttributeList options(std::initializer_list<std::pair<Attribute, bool>> flags)
{
    AttributeList list;
    for (const auto& flag : flags)
        list.set(Attribute(flag.first, flag.second));
    return list;
}

AttributeList fullScan()
{
    return options({{hs::properties::FullScan(), true}});
}

// A category 1 error, used as the ordinary failure that a retry can recover from.
const Status OS_ERROR(1, 5, "Input/output error");

using Ranges = std::vector<std::pair<uint64_t, uint32_t>>;

} // namespace

TEST(ReadScanFull, ReadsEveryLbaUpToTheLastInclusive)
{
    struct Case {
        uint64_t last;
        Ranges reads;
        std::vector<int> progress;
    };
    // 1000 LBAs go as three runs of 256 and a last run of 1000 - 768 = 232; 1001 LBAs end with
    // 233. Progress is the truncated percentage after each run: 256/1000 gives 25, 512 gives 51
    // and 768 gives 76. A last LBA of 0 still reads one LBA.
    const std::vector<Case> cases = {
        {999, {{0, 256}, {256, 256}, {512, 256}, {768, 232}}, {25, 51, 76, 100}},
        {1000, {{0, 256}, {256, 256}, {512, 256}, {768, 233}}, {25, 51, 76, 100}},
        {0, {{0, 1}}, {100}},
        {255, {{0, 256}}, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        ScanDrive drive({"ATA"}, c.last);
        LogCapture log;
        ReadScan scan(drive.device, fullScan());
        std::string result;
        EXPECT_TRUE(drive.run(scan, &result).succeeded());
        EXPECT_EQ("Completed successfully.", result);
        EXPECT_EQ(c.reads, drive.ranges());
        EXPECT_EQ(c.progress, drive.progress);
        EXPECT_TRUE(log.has("Scanning " + std::to_string(c.last + 1) + " LBAs."));
    }
}

TEST(ReadScanFull, NVMeDrivesReadInRunsOf4096OverTheBlockPath)
{
    ScanDrive drive({"NVME", "Block"}, 9999);
    ReadScan scan(drive.device, fullScan());
    EXPECT_TRUE(drive.run(scan).succeeded());
    // 10000 LBAs make two runs of 4096, then 10000 - 8192 = 1808.
    EXPECT_EQ((Ranges{{0, 4096}, {4096, 4096}, {8192, 1808}}), drive.ranges());
    EXPECT_EQ("Read", drive.reads[0].name);
}

TEST(ReadScanFull, WithoutALastLbaNothingIsReadAndTheScanFails)
{
    ScanDrive drive({"ATA"});
    // Without MaximumLBA, the scan fails before sending any read.
    drive.device->getAttributes().remove(props::MaximumLBA());
    ReadScan scan(drive.device, fullScan());
    EXPECT_FALSE(drive.run(scan).succeeded());
    EXPECT_TRUE(drive.reads.empty());
}

TEST(ReadScanRetry, ATransientErrorShortensOnlyTheFailingRegion)
{
    // The first read fails once; its retry of 127 passes and the scan goes on
    // with full reads from there.
    ScanDrive drive({"ATA"}, 999);
    int failures = 0;
    drive.fail = [&failures](uint64_t lba, uint32_t count) {
        if (lba == 0 && count == 256 && failures++ == 0)
            return OS_ERROR;
        return Status();
    };
    ReadScan scan(drive.device, fullScan());
    EXPECT_TRUE(drive.run(scan).succeeded());
    // After the 127-LBA retry, full runs start at 127, 383, 639 and 895. The last run takes the
    // 105 LBAs left up to LBA 999.
    EXPECT_EQ((Ranges{{0, 256}, {0, 127}, {127, 256}, {383, 256}, {639, 256}, {895, 105}}), drive.ranges());
}

TEST(ReadScanRetry, ABadRegionIsCrossedInShortReadsThenFullOnesResume)
{
    // LBAs 200 to 299 fail in any read of more than one LBA that covers them.
    ScanDrive drive({"ATA"}, 767);
    drive.fail = [](uint64_t lba, uint32_t count) {
        const bool covers = lba < 300 && lba + count > 200;
        return covers && count > 1 ? OS_ERROR : Status();
    };
    ReadScan scan(drive.device, fullScan());
    EXPECT_TRUE(drive.run(scan).succeeded());
    const Ranges reads = drive.ranges();
    // After the region every read is of 256 LBAs again (or the last remainder).
    ASSERT_GE(reads.size(), 3u);
    uint64_t covered = 0;
    for (const auto& r : reads) {
        // Reads that start past the bad region and fit below LBA 768 must be full length again.
        if (r.first >= 300 && r.first + 256 <= 768) {
            EXPECT_EQ(256u, r.second) << r.first;
        }
    }
    // Reads followed by a retry at the same LBA are skipped. covered ends as the end of the final
    // read, which must reach 768, the drive's LBA count.
    for (size_t i = 0; i < reads.size(); ++i) {
        if (i + 1 == reads.size() || reads[i + 1].first != reads[i].first)
            covered = reads[i].first + reads[i].second;
    }
    EXPECT_EQ(768u, covered);
}

TEST(ReadScanRetry, TheLadderAndWhichErrorsItTakes)
{
    struct Case {
        const char* name;
        uint32_t firstCount;
        Status error;
        std::vector<uint32_t> counts;
    };
    // Retries go from 256 to 127 to 1, and a first count below 127, such as 100, drops straight to
    // 1. Categories 1 and 2 are retried; 9, 10 and a single LBA are not. Every case returns code
    // 123.
    const std::vector<Case> cases = {
        {"256 keeps failing: 127, then 1", 256, OS_ERROR, {256, 127, 1}},
        {"100 of category 2: retried with 1", 100, Status(2, 1, "driver"), {100, 1}},
        {"category 9 is not retried", 256, Status(9, 2, "scsi"), {256}},
        {"category 10 is not retried", 256, Status(10, 3, "feature"), {256}},
        {"one LBA is not retried", 1, OS_ERROR, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanDrive drive({"ATA"}, 999);
        const Status error = c.error;
        drive.fail = [error](uint64_t, uint32_t) { return error; };
        ReadScan scan(drive.device);
        LogCapture log;
        uint16_t count = static_cast<uint16_t>(c.firstCount);
        sxv::core::Payload buffer(512 * 256);
        // readLBA takes count by reference and writes back the size of the last attempt. The log
        // line uses that size as the end of the failed range.
        const Status status = scan.readLBA(10, count, buffer);
        EXPECT_EQ(Status(10, 123, "An error was detected reading data from the selected Tavlo SSD."), status);
        std::vector<uint32_t> counts;
        for (const Read& r : drive.reads)
            counts.push_back(r.count);
        EXPECT_EQ(c.counts, counts);
        EXPECT_EQ(c.counts.back(), count);
        EXPECT_TRUE(log.has("Failed reading LBA between 10 and " + std::to_string(10 + c.counts.back()) + "."));
    }
}

TEST(ReadScanRetry, AFailedFullScanStopsAtTheFirstUnreadableRegion)
{
    ScanDrive drive({"ATA"}, 999);
    // Any read covering LBA 300 fails. 256+256 and 256+127 both cover it, but 256+1 passes; the
    // next read is full again from 257, and the ladder repeats. The scan steps one LBA at a time
    // up to 300, where the single-LBA read fails without a retry and ends the scan with code 123.
    drive.fail = [](uint64_t lba, uint32_t count) { return lba <= 300 && lba + count > 300 ? OS_ERROR : Status(); };
    ReadScan scan(drive.device, fullScan());
    std::string result;
    EXPECT_EQ(123, drive.run(scan, &result).getCode());
    EXPECT_EQ("An error was detected reading data from the selected Tavlo SSD.", result);
    const Ranges reads = drive.ranges();
    ASSERT_GE(reads.size(), 7u);
    EXPECT_EQ((Ranges{{0, 256}, {256, 256}, {256, 127}, {256, 1}, {257, 256}, {257, 127}, {257, 1}}),
              Ranges(reads.begin(), reads.begin() + 7));
    EXPECT_EQ(300u, drive.reads.back().lba);
}

// A read the path ended short used to count as whole: the sectors that never arrived
// passed for read and the scan went on to report a healthy drive.
TEST(ReadScanRetry, AReadThatEndsShortIsAnUnreadRegion)
{
    struct Case {
        const char* name;
        std::vector<std::string> sets;
        uint32_t arrived; // of the read that covers LBA 300
    };
    const std::vector<Case> cases = {
        {"ATA, half the bytes", {"ATA"}, 2},
        {"ATA, nothing", {"ATA"}, 0},
        {"ATA, one byte short", {"ATA"}, 1},
        {"NVMe over the block path, half the bytes", {"NVME", "Block"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanDrive drive(c.sets, 999);
        const uint32_t arrived = c.arrived;
        // Reads away from LBA 300 arrive whole. The read covering it returns half, all but one
        // byte, or none of count * 512, and each shortfall must fail the scan at or before LBA 300
        // with a log line about what came back.
        drive.arrived = [arrived](uint64_t lba, uint32_t count, uint32_t bytes) -> uint32_t {
            if (lba > 300 || lba + count <= 300)
                return bytes;
            const uint32_t asked = count * 512;
            return arrived == 2 ? asked / 2 : arrived == 1 ? asked - 1 : 0;
        };
        ReadScan scan(drive.device, fullScan());
        LogCapture log;
        std::string result;
        EXPECT_EQ(123, drive.run(scan, &result).getCode());
        EXPECT_EQ("An error was detected reading data from the selected Tavlo SSD.", result);
        EXPECT_LE(drive.reads.back().lba, 300u);

        EXPECT_TRUE(log.has("The read returned "));
    }
}

TEST(ReadScanCommands, TheCommandFollowsTheDeviceAndTheRange)
{
    struct Case {
        std::vector<std::string> sets;
        bool csmi;
        uint64_t lba;
        uint16_t count;
        std::string command;
    };
    // In these cases ReadDMA serves LBA 65535 with a count under 256. ReadDMAExtended takes over
    // once the LBA reaches 65536 or the count reaches 256. CSMI selects the vendor command, and a
    // block device gets Read. A last LBA of 2^41 keeps every case in range.
    const std::vector<Case> cases = {
        {{"ATA"}, false, 65535, 1, "ReadDMA"},          {{"ATA"}, false, 65536, 1, "ReadDMAExtended"},
        {{"ATA"}, false, 0, 256, "ReadDMAExtended"},    {{"ATA"}, false, 0, 255, "ReadDMA"},
        {{"ATA"}, true, 0, 1, "VendorReadDMAExtended"}, {{"Block"}, false, 1ull << 40, 8, "Read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " at " + std::to_string(c.lba));
        ScanDrive drive(c.sets, 1ull << 41);
        if (c.csmi)
            setFlag(*drive.device, props::CSMI(), true);
        ReadScan scan(drive.device);
        uint16_t count = c.count;
        sxv::core::Payload buffer(512 * 256);
        EXPECT_TRUE(scan.readLBA(c.lba, count, buffer).succeeded());
        ASSERT_EQ(1u, drive.reads.size());
        EXPECT_EQ(c.command, drive.reads[0].name);
        EXPECT_EQ(c.lba, drive.reads[0].lba);
        EXPECT_EQ(c.count, drive.reads[0].count);
    }
}

TEST(ReadScanCommands, EveryBufferHoldsTheWholeTransfer)
{
    struct Case {
        bool hasSectorSize;
        uint32_t sectorSize;
        uint32_t perSector;
    };
    // A missing or zero sector size falls back to 512 bytes per LBA. With 4096, each buffer must
    // hold at least count * 4096 bytes.
    for (const Case& c : std::vector<Case>{{false, 0, 512}, {true, 0, 512}, {true, 4096, 4096}}) {
        SCOPED_TRACE(c.sectorSize);
        ScanDrive drive({"ATA"}, 299);
        if (c.hasSectorSize)
            drive.device->setAttribute(Attribute(props::SectorSize(), c.sectorSize));
        ReadScan scan(drive.device, fullScan());
        EXPECT_TRUE(drive.run(scan).succeeded());
        for (const Read& r : drive.reads)
            EXPECT_GE(r.bytes, r.count * c.perSector);
    }
}

TEST(ReadScanFast, NeverSendsAnEmptyReadNorPassesTheLastLba)
{
    for (uint64_t last : {0ull, 1ull, 300ull, 5000ull}) {
        SCOPED_TRACE(last);
        ScanDrive drive({"ATA"}, last);
        ReadScan scan(drive.device);
        EXPECT_TRUE(drive.run(scan).succeeded());
        uint64_t total = 0;
        for (const Read& r : drive.reads) {
            EXPECT_GT(r.count, 0u);
            EXPECT_LE(r.lba + r.count, last + 1);
            total += r.count;
        }
        // A drive smaller than the fast-scan total is read as many LBAs as it holds.
        EXPECT_EQ(last + 1, total);
        EXPECT_EQ(100, drive.progress.back());
    }
}

TEST(ReadScanFast, ReadsThreeMillionLbasOnALargeDrive)
{
    ScanDrive drive({"NVME", "Block"}, 1ull << 32);
    LogCapture log;
    // Setting FullScan to false selects the fast scan, just as leaving it out does.
    ReadScan scan(drive.device, options({{hs::properties::FullScan(), false}}));
    EXPECT_TRUE(drive.run(scan).succeeded());
    uint64_t total = 0;
    for (const Read& r : drive.reads)
        total += r.count;
    // 3,000,000 LBAs in 733 reads fits runs of at most 4096: 732 of them cover 2,998,272, and one
    // more is needed for the remaining 1,728.
    EXPECT_EQ(3000000u, total);
    EXPECT_EQ(733u, drive.reads.size());
    EXPECT_EQ(100, drive.progress.back());
    EXPECT_TRUE(log.has("Randomly scanning 3000000 LBAs."));
}

TEST(ReadScanFast, TheSeedChoosesTheLbas)
{
    // Each call builds a fresh drive, so the ranges depend only on the seed. Seed 1 twice gives
    // the same reads, and seed 2 gives different ones.
    const auto lbas = [](uint64_t seed) {
        ScanDrive drive({"ATA"}, 1ull << 32);
        ReadScan scan(drive.device);
        EXPECT_TRUE(drive.run(scan, nullptr, seed).succeeded());
        return drive.ranges();
    };
    const auto first = lbas(1);
    EXPECT_EQ(first, lbas(1));
    EXPECT_NE(first, lbas(2));
}

TEST(ReadScanSpecific, ReadsTheListedLbasOneAtATime)
{
    struct Case {
        const char* lba;
        bool present;
        std::vector<uint64_t> reads;
        int code;
    };
    // Entries are separated by '~'. Empty and non-numeric entries are skipped, as is a value too
    // large for 64 bits. An empty or absent list yields code 36 with no read, and each listed LBA
    // is read alone.
    const std::vector<Case> cases = {
        {"5~x~9", true, {5, 9}, 0}, {"100~abc~~7", true, {100, 7}, 0},           {"", true, {}, 36},
        {"", false, {}, 36},        {"99999999999999999999999~3", true, {3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lba);
        ScanDrive drive({"ATA"}, 999);
        AttributeList list = options({{hs::properties::SpecificScan(), true}});
        if (c.present)
            list.set(Attribute(hs::properties::LBA(), std::string(c.lba)));
        ReadScan scan(drive.device, list);
        EXPECT_EQ(c.code, drive.run(scan).getCode());
        std::vector<uint64_t> lbas;
        for (const Read& r : drive.reads) {
            lbas.push_back(r.lba);
            EXPECT_EQ(1u, r.count);
        }
        EXPECT_EQ(c.reads, lbas);
    }
}

TEST(ReadScanRefusals, RefusedDrivesAreNotRead)
{
    namespace products = sxv::features::product_identifiers::tavlo_ssd::products;
    struct Case {
        const char* name;
        std::function<void(ScanDrive&)> setUp;
        AttributeList options;
        Status expected;
    };
    // Each refusal returns its Status as the result text and sends no read. FullScan and
    // SpecificScan present together, even when both are false, count as invalid arguments.
    const std::vector<Case> cases = {
        {"RAID volume",
         [](ScanDrive& d) { setFlag(*d.device, props::RAID(), true); },
         {},
         Status(10, 11,
                "This feature cannot run on a RAID volume. Select a specific RAID member to run this feature.")},
        {"another maker",
         [](ScanDrive& d) { setFlag(*d.device, props::Tavlo(), false); },
         {},
         Status(10, 1, "Drive is not an Tavlo SSD.")},
        {"RAID member of a refused family",
         [](ScanDrive& d) {
             // Galdan as a RAID member is refused with code 12, while a plain RAID volume gets 11.
             setFlag(*d.device, props::RAIDMember(), true);
             setText(*d.device, props::Product(), products::Galdan);
         },
         {},
         Status(10, 12, "This feature cannot run on a RAID member.")},
        {"disable logical",
         [](ScanDrive& d) { setText(*d.device, props::ErrorString(), "*BAD_CONTEXT"); },
         {},
         Status(10, 2, "Selected drive is in a disable logical state.")},
        {"full and specific both present", [](ScanDrive&) {},
         options({{hs::properties::FullScan(), false}, {hs::properties::SpecificScan(), false}}),
         Status(0, 36, "Invalid arguments.")},
        {"no command set a read can use",
         [](ScanDrive& d) {
             // An NVMe device without the Block set has no command set the scan can read with, so
             // the result is code 35.
             d.device = makeDevice(d.script, {"NVME"});
             setFlag(*d.device, props::Tavlo(), true);
         },
         {},
         Status(0, 35, "Device does not support this command set.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanDrive drive({"ATA"}, 999);
        c.setUp(drive);
        ReadScan scan(drive.device, c.options);
        std::string result;
        EXPECT_EQ(c.expected, drive.run(scan, &result));
        EXPECT_EQ(c.expected.getMessage(), result);
        EXPECT_TRUE(drive.reads.empty());
    }
}

TEST(ReadScanRefusals, ACancelBeforeTheFirstReadEndsTheScan)
{
    ScanDrive drive({"ATA"}, 999);
    // Cancellation is checked before the first read, and the scan ends with code 109.
    drive.cancel = true;
    ReadScan scan(drive.device, fullScan());
    std::string result;
    EXPECT_EQ(Status(10, 109, "Canceled."), drive.run(scan, &result));
    EXPECT_EQ("Canceled.", result);
    EXPECT_TRUE(drive.reads.empty());
}

TEST(ReadScanFile, AFullScanReadsARegularFileThroughTheBlockPath)
{
    namespace fs = boost::filesystem;
    // A uniquely named temp file of 1000 sectors of 512 bytes is read through a real Connection
    // and block CommandPath rather than the script.
    const std::string file = (fs::temp_directory_path() / fs::unique_path("readscan-%%%%-%%%%")).string();
    const uint64_t sectors = 1000;
    {
        std::vector<char> bytes(sectors * 512, 'x');
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    auto node = std::make_shared<sxv::connections::path::Connection>(file);
    ASSERT_TRUE(node->open().succeeded());
    auto path = std::make_shared<sxv::command_paths::block::CommandPath>(node);
    auto device = std::make_shared<sxv::core::Device>();
    device->addCommandPath(path);
    device->addCommandSet(sxv::commands::block::commandSetName, path->getName());
    setFlag(*device, props::Tavlo(), true);
    device->setAttribute(Attribute(props::SectorSize(), uint32_t(512)));

    {
        // A MaximumLBA of 999 matches the file's last sector, so the full scan succeeds.
        device->setAttribute(Attribute(props::MaximumLBA(), sectors - 1));
        ReadScan scan(device, fullScan());
        std::unique_ptr<sxv::core::xml::XmlObject> output(new sxv::core::xml::XmlObject());
        EXPECT_TRUE(scan.run(output).succeeded());
    }
    {
        // One LBA past the end of the file cannot be read.
        device->setAttribute(Attribute(props::MaximumLBA(), sectors));
        ReadScan scan(device, fullScan());
        std::unique_ptr<sxv::core::xml::XmlObject> output(new sxv::core::xml::XmlObject());
        EXPECT_EQ(123, scan.run(output).getCode());
    }
    // The path and device are released before the connection is closed and the file removed.
    path.reset();
    device.reset();
    node->close();
    fs::remove(file);
}
