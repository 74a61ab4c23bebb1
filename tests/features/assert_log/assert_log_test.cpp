/*
 * Fake drives serve log bytes from buffers and record each command sent, and these tests check the
 * assert-log readers against them. The AssertLog front must read only when the error string
 * contains "assert" in any case, and must pick the ATA reader when a drive has both command sets.
 * The ATA reader sizes its read from a one-sector header and then reads in pieces of at most 128
 * sectors. The NVMe reader reads a 4096-byte header, then each core it lists, zero-filling failed
 * cores and refusing impossible headers before any core read. Each test calls readAssertLog and
 * inspects code, category, stored data and the commands sent.
 */
#include "features/assert_log/AssertLog.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "tests/support/DriveLogFakes.h"

namespace {

using namespace drivelogtest;
using featuretest::putLe;
using featuretest::setFlag;
using featuretest::setText;
using sxv::features::assert_log::AssertLog;
using sxv::features::assert_log::ATAAssertLog;
using sxv::features::assert_log::NVMeAssertLog;
namespace props = sxv::core::properties;

// 64 MiB, 67,108,864 bytes. Two cores of CAP/8 dwords are CAP/2 bytes each, so together they reach
// the cap and must be refused.
constexpr uint64_t CAP = 64ull * 1024 * 1024;

// --- The front ------------------------------------------------------------------

TEST(AssertLogFront, OnlyAnAssertedDriveIsRead)
{
    struct Case {
        const char* what;
        bool present;
        std::string errorString;
        int code;
    };
    // Absent, empty and unrelated strings must all give code 172 in category 10. "assert" in lower
    // or mixed case, even inside other words, must let the read go ahead.
    const Case cases[] = {
        {"absent", false, "", 172},
        {"empty", true, "", 172},
        {"other error", true, "BAD CONTEXT", 172},
        {"lower case", true, "drive in assert mode", 0},
        {"mixed case", true, "AsSeRt", 0},
    };
    for (const Case& c : cases) {
        ATALogDrive drive;
        setFlag(*drive.device, props::TavloGen3SATA(), true);
        if (c.present) {
            setText(*drive.device, props::ErrorString(), c.errorString);
        }
        // The pattern header lacks the signature value, so the reader falls back to 500 sectors.
        // That is exactly the buffer given here, which is why success expects 500 × 512 bytes.
        drive.logs[0xDE] = pattern(500 * 512, 1);
        AssertLog front(drive.device);
        const Status result = front.readAssertLog();
        EXPECT_EQ(c.code, result.getCode()) << c.what;
        // getStatus must report the same code readAssertLog returned.
        EXPECT_EQ(result.getCode(), front.getStatus().getCode()) << c.what;
        if (c.code != 0) {
            EXPECT_EQ(10, result.getCategory()) << c.what;
            // A refused drive must see no command at all and leave an empty XML element.
            EXPECT_TRUE(drive.script->sent.empty()) << c.what;
            EXPECT_TRUE(front.getXml()->isEmpty()) << c.what;
        } else {
            EXPECT_EQ(500u * 512u, front.getAssertLogData().size()) << c.what;
            EXPECT_EQ("Assert Log", front.getXml()->getAttribute("name")) << c.what;
        }
    }
}

TEST(AssertLogFront, ReaderChoice)
{
    {
        // The front logs its reader choice on construction. Here both command sets and both flags
        // are present, and the ATA line must appear.
        LogCapture log;
        ATALogDrive drive({"ATA", "NVME"});
        setFlag(*drive.device, props::TavloGen3SATA(), true);
        setFlag(*drive.device, props::TavloNVMe(), true);
        AssertLog front(drive.device);
        EXPECT_TRUE(log.has("Drive has ATA protocol."));
    }
    {
        ATALogDrive drive;
        setText(*drive.device, props::ErrorString(), "ASSERT");
        AssertLog front(drive.device);
        // Without the SATA flag an ATA drive gets code 35 with category 0, and so does a second
        // call on the same object.
        EXPECT_EQ(35, front.readAssertLog().getCode());
        EXPECT_EQ(0, front.readAssertLog().getCategory());
    }
    {
        ATALogDrive drive({"NVME"});
        setFlag(*drive.device, props::TavloGen3SATA(), true);
        setText(*drive.device, props::ErrorString(), "ASSERT");
        // The SATA flag on an NVMe-only drive does not make it readable: still code 35.
        EXPECT_EQ(35, AssertLog(drive.device).readAssertLog().getCode());
    }
}

// --- ATA ------------------------------------------------------------------------

struct AtaAssert {
    ATALogDrive drive;
    explicit AtaAssert(const Payload& header, uint32_t logSectors = 600)
    {
        setFlag(*drive.device, props::TavloGen3SATA(), true);
        setText(*drive.device, props::ErrorString(), "ASSERT");
        // The log holds the header sector plus logSectors − 1 pattern sectors. The default 600
        // exceeds the 500-sector fallback, so any over-read would show in the data compared.
        drive.logs[0xDE] = concat({header, pattern(512 * (logSectors - 1), 3)});
    }
};

// Bytes 0–3 hold either the signature value or another word, and bytes 8–11 the byte length. Both
// are little-endian, and the rest is pattern.
Payload ataHeader(bool signature, uint32_t length)
{
    Payload header = pattern(512, 11);
    putLe(header, 0, signature ? 0x41535254u : 0x12345678u, 4);
    putLe(header, 8, length, 4);
    return header;
}

TEST(ATAAssertLogReader, SectorCountFromTheHeader)
{
    struct Case {
        const char* what;
        bool signature;
        uint32_t length;
        bool sectorSizePresent;
        uint32_t sectorSize;
        uint32_t sectors;
    };
    // The count is the length rounded up to whole sectors. 65537 bytes at 512 gives 128 full
    // sectors plus 1, so 129; at 4096 it gives 16 plus 1, so 17. A missing sector size counts as
    // 512, a length of 0 still reads one sector, and no signature falls back to 500.
    const Case cases[] = {
        {"no signature", false, 1, true, 512, 500},           {"65537 bytes", true, 65537, true, 512, 129},
        {"no sector size", true, 65537, false, 0, 129},       {"4096-byte sectors", true, 65537, true, 4096, 17},
        {"length 0 reads one sector", true, 0, true, 512, 1},
    };
    for (const Case& c : cases) {
        AtaAssert assertLog(ataHeader(c.signature, c.length));
        if (c.sectorSizePresent) {
            assertLog.drive.device->setAttribute(sxv::core::Attribute(props::SectorSize(), c.sectorSize));
        }
        AssertLog front(assertLog.drive.device);
        ASSERT_TRUE(front.readAssertLog().succeeded()) << c.what;
        const auto reads = assertLog.drive.logReads();
        ASSERT_GE(reads.size(), 2u) << c.what;
        // Every case must read the header alone first, then read again from page 0 in pieces of at
        // most 128 whose counts add up to the sector count.
        EXPECT_EQ(1u, reads[0].count) << c.what << ": the header alone first";
        uint32_t total = 0;
        for (std::size_t i = 1; i < reads.size(); ++i) {
            EXPECT_LE(reads[i].count, 128u) << c.what;
            total += reads[i].count;
        }
        EXPECT_EQ(c.sectors, total) << c.what;
        EXPECT_EQ(0u, reads[1].page) << c.what << ": the full read starts at the header";
        EXPECT_TRUE(front.getAssertLogData().equals(slice(assertLog.drive.logs[0xDE], 0, 512 * c.sectors))) << c.what;
    }
}

TEST(ATAAssertLogReader, LengthBeyondTheLogsPagesIsRefused)
{
    struct Case {
        uint32_t length;
        uint32_t sectorSize;
        int code;
    };
    // Worked numbers: 0xFFFFFFFF is exactly 65535 × 65537, so even the largest sectors need
    // 65,537. 0x7FFFFFFF over 65535 rounds up to 32,769 sectors, within the limit.
    const Case cases[] = {
        {65536u * 512u, 512, 0},                                // exactly the 65,536 pages
        {65536u * 512u + 1, 512, 92},                           // one byte more
        {0xFFFFFFFFu, 512, 92},       {0xFFFFFFFFu, 65535, 92}, // 65,537 sectors even of the largest size
        {0x7FFFFFFFu, 65535, 0},                                // large sectors keep the count small
    };
    for (const Case& c : cases) {
        AtaAssert assertLog(ataHeader(true, c.length), 1);
        assertLog.drive.device->setAttribute(sxv::core::Attribute(props::SectorSize(), c.sectorSize));
        // The drive answers every page with zeros past what the test holds.
        ATAAssertLog reader(assertLog.drive.device);
        const Status result = reader.readAssertLog();
        EXPECT_EQ(c.code, result.getCode()) << c.length;
        if (c.code == 92) {
            EXPECT_EQ(10, result.getCategory());
            // On refusal only the header read has gone out and no data is stored.
            EXPECT_EQ(1u, assertLog.drive.logReads().size()) << c.length << ": only the header is read";
            EXPECT_EQ(0u, reader.getAssertLogData().size());
        }
    }
}

TEST(ATAAssertLogReader, FailedReadsStoreNothing)
{
    // Failing read 1 is the header read, failing read 2 the first piece of the full read. Both
    // must give code 10 and store no bytes.
    for (int failing : {1, 2}) {
        AtaAssert assertLog(ataHeader(true, 1024));
        int reads = 0;
        assertLog.drive.fails = [&](const sxv::core::Command& command) {
            const auto& registers = dynamic_cast<const sxv::commands::ata::Command&>(command).getCurrentTaskFile();
            // Only READ LOG EXT on log 0xDE advances the counter, so other commands never shift
            // which read fails.
            return registers.command == ATA_READ_LOG_EXT && registers.lbaLow == 0xDE && ++reads == failing;
        };
        AssertLog front(assertLog.drive.device);
        EXPECT_EQ(10, front.readAssertLog().getCode()) << failing;
        EXPECT_EQ(0u, front.getAssertLogData().size()) << failing;
    }
}

// --- NVMe -----------------------------------------------------------------------

struct Core {
    uint32_t offsetDwords;
    uint32_t lengthDwords;
};

// A 4096-byte header with the header size at byte 4 and the core count at byte 12. Core i's offset
// and length go at 16 + 12i and 20 + 12i. The count is written apart from the list, so a header
// can claim more cores than it describes. Since 16 + 12 × 340 = 4096, at most 340 entries fit.
Payload nvmeHeader(uint32_t headerSize, uint32_t count, const std::vector<Core>& cores)
{
    Payload header = pattern(4096, 21);
    putLe(header, 4, headerSize, 4);
    putLe(header, 12, count, 4);
    for (std::size_t i = 0; i < cores.size(); ++i) {
        putLe(header, 16 + 12 * static_cast<uint32_t>(i), cores[i].offsetDwords, 4);
        putLe(header, 20 + 12 * static_cast<uint32_t>(i), cores[i].lengthDwords, 4);
    }
    return header;
}

struct NvmeAssert {
    NVMeLogDrive drive;
    explicit NvmeAssert(const Payload& header, uint32_t logBytes = 64 * 1024)
    {
        setText(*drive.device, props::ErrorString(), "ASSERT");
        // Log page 2 is the header followed by logBytes of pattern. Core offsets count dwords from
        // the page's start, so offset 1024 with a 1024-dword header is the first byte after it.
        drive.pages[2] = concat({header, pattern(logBytes, 31)});
    }
    Payload coreLog(const Core& core) const
    {
        // The dword values are widened to 64 bits before × 4, so large lengths cannot wrap.
        return slice(drive.pages.at(2), uint64_t(core.offsetDwords) * 4, uint64_t(core.lengthDwords) * 4);
    }
};

TEST(NVMeAssertLogReader, HeaderThenEveryCoreInOrder)
{
    // Core 1 is 2000 dwords, 8000 bytes, and takes two reads; cores 0 and 2 take one each. The
    // data follows the header's list order, not offset order.
    const std::vector<Core> cores = {{1024, 100}, {3000, 2000}, {1200, 1}};
    NvmeAssert assertLog(nvmeHeader(1024, 3, cores));
    AssertLog front(assertLog.drive.device);
    ASSERT_TRUE(front.readAssertLog().succeeded());
    EXPECT_TRUE(front.getAssertLogData().equals(concat({nvmeHeader(1024, 3, cores), assertLog.coreLog(cores[0]),
                                                        assertLog.coreLog(cores[1]), assertLog.coreLog(cores[2])})));
    const auto reads = assertLog.drive.vendorLogReads();
    ASSERT_EQ(1u + 1u + 2u + 1u, reads.size());
    EXPECT_EQ(2u, reads[0].page);
    EXPECT_EQ(4096u, reads[0].bytes);
    // The second piece of core 1 starts 1024 dwords, 4096 bytes, past its offset of 3000.
    EXPECT_EQ(3000u + 1024u, reads[3].dwordOffset);
}

TEST(NVMeAssertLogReader, NoCoresGiveSuccessWithoutData)
{
    NvmeAssert assertLog(nvmeHeader(1024, 0, {}));
    AssertLog front(assertLog.drive.device);
    ASSERT_TRUE(front.readAssertLog().succeeded());
    // With no cores, not even the header is stored.
    EXPECT_EQ(0u, front.getAssertLogData().size());
}

// The saved log must match its own header: a core that cannot be read keeps its place as
// zeros of the length the header gives it, so every core after it lies where the header's
// lengths put it (core 2 behind the header and the lengths of cores 0 and 1).
TEST(NVMeAssertLogReader, FailedCoresKeepTheirPlaceAsZerosAndAreReported)
{
    const std::vector<Core> cores = {{1024, 10}, {2048, 7}, {3072, 5}};
    // The header is 4096 bytes, core 0 is 10 dwords (40 bytes), core 1 is 7 (28 bytes) and core 2
    // is 5 (20 bytes), giving 4164 bytes in all.
    const uint64_t places[] = {4096, 4096 + 40, 4096 + 40 + 28};
    for (uint32_t failing : {0u, 1u, 2u}) {
        SCOPED_TRACE(failing);
        NvmeAssert assertLog(nvmeHeader(1024, 3, cores));
        assertLog.drive.fails = [&](const sxv::core::Command& command) {
            // cdw13 carries the dword offset, and each core here fits one read. This fails exactly
            // one core, never the header read at offset 0.
            return entryOf(command)->cdw13 == cores[failing].offsetDwords;
        };
        AssertLog front(assertLog.drive.device);
        const Status result = front.readAssertLog();
        // A failed core gives code 25 both returned and stored, and getMissingCores names just
        // that index.
        EXPECT_EQ(25, result.getCode());
        EXPECT_EQ(25, front.getStatus().getCode());
        EXPECT_EQ(std::vector<uint32_t>{failing}, front.getMissingCores());
        const Payload& data = front.getAssertLogData();
        ASSERT_EQ(4096u + 40u + 28u + 20u, data.size());
        EXPECT_TRUE(slice(data, 0, 4096).equals(nvmeHeader(1024, 3, cores)));
        for (uint32_t i = 0; i < 3; ++i) {
            const uint64_t bytes = uint64_t(cores[i].lengthDwords) * 4;
            const Payload expected = i == failing ? Payload(static_cast<uint32_t>(bytes)) : assertLog.coreLog(cores[i]);
            EXPECT_TRUE(slice(data, places[i], bytes).equals(expected)) << "core " << i;
        }
    }
}

TEST(NVMeAssertLogReader, HostileHeadersAreRefusedBeforeAnyCoreIsRead)
{
    struct Case {
        const char* what;
        uint32_t headerSize;
        uint32_t count;
        std::vector<Core> cores;
    };
    // 341 entries end at byte 4108, past the 4096-byte header. 0x40000001 dwords × 4 is
    // 0x100000004, which wraps to 4 in 32 bits. 0xFFFFFFFF dwords is nearly 16 GiB.
    const Case cases[] = {
        {"header size 512", 512, 1, {{1024, 1}}},
        {"341 cores", 1024, 341, {}},
        {"core count 0xFFFFFFFF", 1024, 0xFFFFFFFFu, {}},
        {"length whose bytes wrap 32 bits", 1024, 1, {{1024, 0x40000001u}}},
        {"length of 16 GiB", 1024, 1, {{1024, 0xFFFFFFFFu}}},
        {"cores together past the cap",
         1024,
         2,
         {{1024, static_cast<uint32_t>(CAP / 8)}, {1024, static_cast<uint32_t>(CAP / 8)}}},
    };
    for (const Case& c : cases) {
        NvmeAssert assertLog(nvmeHeader(c.headerSize, c.count, c.cores));
        AssertLog front(assertLog.drive.device);
        const Status result = front.readAssertLog();
        EXPECT_EQ(92, result.getCode()) << c.what;
        EXPECT_EQ(10, result.getCategory()) << c.what;
        // The single command sent is the header read.
        EXPECT_EQ(1u, assertLog.drive.script->sent.size()) << c.what;
        EXPECT_EQ(0u, front.getAssertLogData().size()) << c.what;
    }
}

TEST(NVMeAssertLogReader, ThreeHundredFortyCoresFitTheHeader)
{
    std::vector<Core> cores(340, Core{1024, 1});
    NvmeAssert assertLog(nvmeHeader(1024, 340, cores));
    AssertLog front(assertLog.drive.device);
    ASSERT_TRUE(front.readAssertLog().succeeded());
    // The 340 entries end exactly at byte 4096, and the data is the header plus 340 one-dword
    // cores.
    EXPECT_EQ(4096u + 340u * 4u, front.getAssertLogData().size());
}

TEST(NVMeAssertLogReader, HeaderSizeMismatchIsLoggedAsAnError)
{
    LogCapture log;
    // A header size of 512 instead of 1024 must also leave this error line in the log, besides the
    // refusal above.
    NvmeAssert assertLog(nvmeHeader(512, 1, {{1024, 1}}));
    AssertLog(assertLog.drive.device).readAssertLog();
    EXPECT_TRUE(log.has("Assert log header size did not match the expected size"));
}

TEST(NVMeAssertLogReader, NeedsTheMakersNVMeFlag)
{
    NVMeLogDrive drive(false);
    setFlag(*drive.device, props::TavloGen3SATA(), false);
    // The NVMe reader built directly on this drive returns code 3 and sends nothing.
    EXPECT_EQ(3, NVMeAssertLog(drive.device).readAssertLog().getCode());
    EXPECT_TRUE(drive.script->sent.empty());
}

} // namespace
