/*
 * Tests the event log front and its ATA and NVMe readers against scripted drives. The front picks
 * a reader from the maker, SMI and LSI flags and the command sets. The maker NVMe log is read as a
 * 4096-byte header followed by the rest in 4096-byte pieces, within a 64 MiB cap. The SMI logs on
 * both protocols are read as a header or count sector followed by one command per event. The ATA
 * log address and sector count depend on product, firmware and sector size. A failed read leaves
 * the reader with what came before the failure, while the front keeps nothing.
 */
#include "features/event_log/EventLog.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "features/event_log/ATAEventLog.h"
#include "features/event_log/NVMeEventLog.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/support/DriveLogFakes.h"

namespace {

using namespace drivelogtest;
using featuretest::putLe;
using featuretest::setFlag;
using featuretest::setText;
using sxv::features::event_log::ATAEventLog;
using sxv::features::event_log::EventLog;
using sxv::features::event_log::NVMeEventLog;
namespace props = sxv::core::properties;
namespace products = sxv::features::product_identifiers::tavlo_ssd::products;

// CAP is 64 MiB (67108864 bytes), the largest log the readers accept. A log of exactly CAP is
// read, and one dword or one event more is refused with code 93.
constexpr uint64_t CAP = 64ull * 1024 * 1024;

// --- Choosing the reader --------------------------------------------------------

TEST(EventLogFront, ChoosesTheReaderByPropertiesAndCommandSets)
{
    // line is the log message the front writes for the reader it picks. Both maker flags lead to
    // ATA, and SMI follows whichever set the drive has. LSI picks ATA even without the ATA set,
    // which the reader then refuses. With no flag, or SMI with no set, both getStatus() and
    // readEventLog() give 35.
    struct Case {
        const char* what;
        std::vector<std::string> sets;
        bool gen3Sata, tavloNvme, smi, lsi;
        const char* line; // nullptr: no reader
    };
    const Case cases[] = {
        {"both maker flags", {"ATA", "NVME"}, true, true, false, false, "Drive has ATA protocol."},
        {"maker NVMe", {"NVME"}, false, true, false, false, "Drive has NVMe protocol."},
        {"SMI on ATA", {"ATA"}, false, false, true, false, "Drive has ATA protocol."},
        {"SMI on NVMe", {"NVME"}, false, false, true, false, "Drive has NVMe protocol."},
        {"SMI without either set", {}, false, false, true, false, nullptr},
        {"LSI without the ATA set", {}, false, false, false, true, "Drive has ATA protocol."},
        {"no flag", {"ATA", "NVME"}, false, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto script = std::make_shared<Script>();
        auto device = featuretest::makeDevice(script, c.sets);
        setFlag(*device, props::TavloGen3SATA(), c.gen3Sata);
        setFlag(*device, props::TavloNVMe(), c.tavloNvme);
        setFlag(*device, props::SMI(), c.smi);
        setFlag(*device, props::LSI(), c.lsi);
        EventLog front(device);
        if (c.line) {
            EXPECT_TRUE(front.getStatus().succeeded()) << c.what;
            EXPECT_TRUE(log.has(c.line)) << c.what;
        } else {
            EXPECT_EQ(35, front.getStatus().getCode()) << c.what;
            EXPECT_EQ(35, front.readEventLog().getCode()) << c.what;
        }
        // Only the refused cases are held to sending nothing. A chosen reader is not read here
        // either, but the check allows it.
        EXPECT_TRUE(script->sent.empty() || c.line) << c.what;
    }
}

// The front picks the ATA reader on the LSI flag alone. The reader then refuses the missing ATA
// set with code 35 before sending.
TEST(EventLogFront, LsiDriveWithoutTheAtaSetIsRefusedByItsReader)
{
    auto script = std::make_shared<Script>();
    auto device = featuretest::makeDevice(script, {});
    setFlag(*device, props::LSI(), true);
    EventLog front(device);
    EXPECT_EQ(35, front.readEventLog().getCode());
    EXPECT_TRUE(script->sent.empty());
}

// An error string such as "ASSERT" stops the read with category 10, code 2, before any command.
// With an empty string on the same drive, the LSI log at 0xB7 is read in full.
TEST(EventLogFront, ErrorStringStopsTheReadUnlessItHoldsOnlyItsTerminator)
{
    ATALogDrive drive;
    setFlag(*drive.device, props::LSI(), true);
    drive.logs[0xB7] = pattern(16 * 512, 3);

    setText(*drive.device, props::ErrorString(), "ASSERT");
    EventLog asserted(drive.device);
    EXPECT_EQ(2, asserted.readEventLog().getCode());
    EXPECT_EQ(10, asserted.getStatus().getCategory());
    EXPECT_TRUE(drive.script->sent.empty());

    setText(*drive.device, props::ErrorString(), "");
    EventLog healthy(drive.device);
    ASSERT_TRUE(healthy.readEventLog().succeeded());
    EXPECT_TRUE(healthy.getEventLogData().equals(drive.logs[0xB7]));
}

// getXml() is empty before a read. Afterwards it carries the name and key "Event Log" and a single
// property.
TEST(EventLogFront, XmlHoldsTheDataOnlyAfterARead)
{
    ATALogDrive drive;
    setFlag(*drive.device, props::LSI(), true);
    drive.logs[0xB7] = pattern(16 * 512, 1);
    EventLog front(drive.device);
    EXPECT_TRUE(front.getXml()->isEmpty());
    ASSERT_TRUE(front.readEventLog().succeeded());
    auto xml = front.getXml();
    EXPECT_EQ("Event Log", xml->getAttribute("name"));
    EXPECT_EQ("Event Log", xml->getAttribute("key"));
    ASSERT_EQ(1u, xml->properties.size());
}

// The header claims 100 dwords past its 1024, but every read with a nonzero cdw13 fails. The front
// returns 25 and stores nothing, while the reader keeps the header in the same situation.
TEST(EventLogFront, FrontTakesNoDataFromAFailedRead)
{
    NVMeLogDrive drive;
    Payload header(4096);
    putLe(header, 4, 1024, 4);
    putLe(header, 8, 1024 + 100, 4);
    drive.pages[1] = header; // the rest of the log is missing: its read fails
    drive.fails = [](const sxv::core::Command& command) { return entryOf(command)->cdw13 != 0; };
    EventLog front(drive.device);
    EXPECT_EQ(25, front.readEventLog().getCode());
    EXPECT_EQ(0u, front.getEventLogData().size());
}

// --- The maker's NVMe event log -------------------------------------------------

Payload makerHeader(uint32_t headerDwords, uint32_t logDwords)
{
    // Offset 4 holds the header size and offset 8 the whole log size, both in dwords and
    // little-endian. The rest of the 4096 bytes is pattern filler.
    Payload header = pattern(4096, 9);
    putLe(header, 4, headerDwords, 4);
    putLe(header, 8, logDwords, 4);
    return header;
}

// 1024 + 2500 dwords is 14096 bytes. The header is read at dword 0 as 4096 bytes. The remaining
// 10000 bytes come in pieces at dword offsets 1024, 2048 and 3072, and the last piece is 10000 −
// 8192 = 1808 bytes.
TEST(NVMeMakerEventLog, ReadsTheHeaderThenTheRestBehindIt)
{
    NVMeLogDrive drive;
    const uint32_t logDwords = 1024 + 2500; // 10000 bytes behind the header
    Payload log = concat({makerHeader(1024, logDwords), pattern(10000, 77)});
    drive.pages[1] = log;
    EventLog front(drive.device);
    ASSERT_TRUE(front.readEventLog().succeeded());
    EXPECT_TRUE(front.getEventLogData().equals(log));

    const auto reads = drive.vendorLogReads();
    ASSERT_EQ(4u, reads.size());
    EXPECT_EQ(0u, reads[0].dwordOffset);
    EXPECT_EQ(4096u, reads[0].bytes);
    EXPECT_EQ(1024u, reads[1].dwordOffset);
    EXPECT_EQ(2048u, reads[2].dwordOffset);
    EXPECT_EQ(3072u, reads[3].dwordOffset);
    EXPECT_EQ(10000u - 8192u, reads[3].bytes);
}

// When the log size equals the header size, only the header read is made, and the 4096 bytes are
// stored with a log line.
TEST(NVMeMakerEventLog, HeaderAloneWhenTheLogIsOnlyItsHeader)
{
    LogCapture capture;
    NVMeLogDrive drive;
    drive.pages[1] = makerHeader(1024, 1024);
    EventLog front(drive.device);
    ASSERT_TRUE(front.readEventLog().succeeded());
    EXPECT_EQ(4096u, front.getEventLogData().size());
    EXPECT_EQ(1u, drive.vendorLogReads().size());
    EXPECT_TRUE(capture.has("Storing the Event Log data"));
}

// A header size other than 1024 dwords, a log smaller than its header, a zero size, 0xFFFFFFFF
// dwords, or CAP/4 + 1 dwords each give category 10, code 93. Only the header is read, and no data
// is kept. A header size mismatch also writes its own log line.
TEST(NVMeMakerEventLog, HostileHeadersAreRefusedWithInvalidEventLogData)
{
    struct Case {
        const char* what;
        uint32_t headerDwords, logDwords;
    };
    const Case cases[] = {
        {"header size 512", 512, 2048},
        {"log smaller than its header (would wrap)", 1024, 1023},
        {"log size zero", 1024, 0},
        {"log of 16 GiB", 1024, 0xFFFFFFFFu},
        {"one dword past the cap", 1024, static_cast<uint32_t>(CAP / 4 + 1)},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        NVMeLogDrive drive;
        drive.pages[1] = makerHeader(c.headerDwords, c.logDwords);
        NVMeEventLog reader(drive.device);
        const Status result = reader.readEventLog();
        EXPECT_EQ(93, result.getCode()) << c.what;
        EXPECT_EQ(10, result.getCategory()) << c.what;
        EXPECT_EQ(1u, drive.script->sent.size()) << c.what << ": only the header is read";
        EXPECT_EQ(0u, reader.getEventLogData().size()) << c.what;
    }
    LogCapture capture;
    NVMeLogDrive drive;
    drive.pages[1] = makerHeader(512, 2048);
    NVMeEventLog(drive.device).readEventLog();
    EXPECT_TRUE(capture.has("Event log header size did not match the expected size"));
}

// CAP/4 dwords takes CAP/4096 = 16384 reads, header included. The last read starts at dword CAP/4
// − 1024 and is a full 4096 bytes.
TEST(NVMeMakerEventLog, ALogOfExactlyTheCapIsReadWhole)
{
    NVMeLogDrive drive;
    drive.pages[1] = makerHeader(1024, static_cast<uint32_t>(CAP / 4));
    NVMeEventLog reader(drive.device);
    ASSERT_TRUE(reader.readEventLog().succeeded());
    EXPECT_EQ(CAP, reader.getEventLogData().size());
    const auto reads = drive.vendorLogReads();
    ASSERT_EQ(CAP / 4096, reads.size());
    EXPECT_EQ(CAP / 4 - 1024, reads.back().dwordOffset);
    EXPECT_EQ(4096u, reads.back().bytes);
}

// The log is 1024 + 2048 dwords, so the rest needs two 4096-byte pieces. Failing the third command
// fails the second piece. The reader returns 25 and keeps only the header, dropping the first
// piece that was read before the failure.
TEST(NVMeMakerEventLog, FailedRestLeavesTheHeaderWithTheReader)
{
    NVMeLogDrive drive;
    drive.pages[1] = concat({makerHeader(1024, 1024 + 2048), pattern(8192, 5)});
    int reads = 0;
    drive.fails = [&](const sxv::core::Command&) { return ++reads == 3; };
    NVMeEventLog reader(drive.device);
    EXPECT_EQ(25, reader.readEventLog().getCode());
    EXPECT_TRUE(reader.getEventLogData().equals(makerHeader(1024, 1024 + 2048)));
}

// --- NVMe drives with an SMI controller -----------------------------------------

struct SmiNvme {
    NVMeLogDrive drive{false};
    // The header is 8192 bytes. headerBytes is how much of it a header read returns, and failEvent
    // is the event number whose read fails, with −1 meaning none.
    Payload header = pattern(8192, 40);
    uint32_t headerBytes = 8192;
    int failEvent = -1;

    SmiNvme(uint8_t units, uint16_t events)
    {
        setFlag(*drive.device, props::SMI(), true);
        // Byte 3 holds the unit count for each event. Bytes 670–671 hold the event count, high
        // byte first.
        header.at(3) = units;
        header.at(670) = static_cast<uint8_t>(events >> 8);
        header.at(671) = static_cast<uint8_t>(events);
        // Sub-code 0x40 returns the header. Sub-code 0x57 returns pattern(bytes, event) unless the
        // event is failEvent. Anything else fails.
        drive.vendorRead = [this](uint32_t sub, uint32_t event, uint64_t bytes) {
            if (sub == 0x40) {
                return Reply::ok(slice(header, 0, headerBytes));
            }
            if (sub == 0x57 && static_cast<int>(event) != failEvent) {
                return Reply::ok(pattern(static_cast<uint32_t>(bytes), event));
            }
            return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
        };
    }
};

TEST(SMINVMeEventLog, EventSizeFollowsHeaderByteThree)
{
    // For units 0, 1, 2, 4, 16 and 255 the event read's cdw10 must be 0, 129, 257, 512, 2048 and
    // 32641, with a buffer of 4 × cdw10 bytes. For example, 1 unit gives 129 and 516 bytes, so the
    // stored log is 8192 + 516 bytes.
    const std::pair<uint8_t, uint32_t> cases[] = {{0, 0}, {1, 129}, {2, 257}, {4, 512}, {16, 2048}, {255, 32641}};
    for (const auto& c : cases) {
        SmiNvme smi(c.first, 1);
        NVMeEventLog reader(smi.drive.device);
        ASSERT_TRUE(reader.readEventLog().succeeded()) << int(c.first);
        const auto& sent = smi.drive.script->sent;
        ASSERT_EQ(2u, sent.size());
        EXPECT_EQ(0x40u, sent[0].nvme()->getSubmissionQueueEntry()->cdw12);
        EXPECT_EQ(2048u, sent[0].nvme()->getSubmissionQueueEntry()->cdw10);
        EXPECT_EQ(c.second, sent[1].nvme()->getSubmissionQueueEntry()->cdw10) << int(c.first);
        EXPECT_EQ(0x57u, sent[1].nvme()->getSubmissionQueueEntry()->cdw12);
        // Each data-in command carries a buffer of its whole transfer.
        EXPECT_EQ(8192u, sent[0].data.size());
        EXPECT_EQ(4 * c.second, sent[1].data.size()) << int(c.first);
        EXPECT_EQ(8192u + 4 * c.second, reader.getEventLogData().size());
    }
}

// 0x0102 is 258 events, so 259 commands go out: the header, then events 0 through 257 with their
// number in cdw13. The log is 8192 + 258 × 516 bytes.
TEST(SMINVMeEventLog, EventCountIsBigEndianAndEveryEventIsAsked)
{
    SmiNvme smi(1, 0x0102);
    NVMeEventLog reader(smi.drive.device);
    ASSERT_TRUE(reader.readEventLog().succeeded());
    const auto& sent = smi.drive.script->sent;
    ASSERT_EQ(1u + 258u, sent.size());
    EXPECT_EQ(0u, sent[1].nvme()->getSubmissionQueueEntry()->cdw13);
    EXPECT_EQ(257u, sent.back().nvme()->getSubmissionQueueEntry()->cdw13);
    EXPECT_EQ(8192u + 258u * 516u, reader.getEventLogData().size());
}

// Event 5 of 10 fails. Reading stops there with code 25, after 7 commands. The header and events
// 0–4 stay, and the failing event number is logged.
TEST(SMINVMeEventLog, FailedEventKeepsTheHeaderAndTheEventsBefore)
{
    LogCapture capture;
    SmiNvme smi(1, 10);
    smi.failEvent = 5;
    NVMeEventLog reader(smi.drive.device);
    EXPECT_EQ(25, reader.readEventLog().getCode());
    std::vector<Payload> expected = {smi.header};
    for (uint32_t event = 0; event < 5; ++event) {
        expected.push_back(pattern(516, event));
    }
    EXPECT_TRUE(reader.getEventLogData().equals(concat(expected)));
    EXPECT_TRUE(capture.has("Reading event log failed. Event number: 5"));
    EXPECT_EQ(1u + 6u, smi.drive.script->sent.size());
}

TEST(SMINVMeEventLog, BadHeadersStoreNothing)
{
    struct Case {
        const char* what;
        uint32_t headerBytes;
        uint8_t units;
        uint16_t events;
        int code;
    };
    // A header reply of any size other than 8192 gives 33. 255 units × 65535 events, or 8192
    // events of 8192 bytes (past CAP together with the header), give 93. In every case only the
    // header command is sent and nothing is stored.
    const Case cases[] = {
        {"short header", 8188, 1, 1, 33},
        {"long header", 8196, 1, 1, 33},
        {"no header", 0, 1, 1, 33},
        {"65535 events of 255 units", 8192, 255, 65535, 93},
        {"events just past the cap", 8192, 16, static_cast<uint16_t>((CAP - 8192) / 8192 + 1), 93},
    };
    for (const Case& c : cases) {
        SmiNvme smi(c.units, c.events);
        smi.headerBytes = c.headerBytes;
        NVMeEventLog reader(smi.drive.device);
        EXPECT_EQ(c.code, reader.readEventLog().getCode()) << c.what;
        EXPECT_EQ(1u, smi.drive.script->sent.size()) << c.what;
        EXPECT_EQ(0u, reader.getEventLogData().size()) << c.what;
    }
}

TEST(SMINVMeEventLog, EventsUpToTheCapAreRead)
{
    // 8191 events of 8192 bytes and the header make the cap exactly.
    SmiNvme smi(16, static_cast<uint16_t>((CAP - 8192) / 8192));
    // The replacement handler answers each event with zero bytes of the requested length, keeping
    // the 64 MiB read cheap to build.
    smi.drive.vendorRead = [&smi](uint32_t sub, uint32_t, uint64_t bytes) {
        return Reply::ok(sub == 0x40 ? smi.header : Payload(static_cast<uint32_t>(bytes)));
    };
    NVMeEventLog reader(smi.drive.device);
    ASSERT_TRUE(reader.readEventLog().succeeded());
    EXPECT_EQ(CAP, reader.getEventLogData().size());
}

// A drive with the NVME set but no flag gives 3. The TavloNVMe flag on an ATA-only drive gives 35.
TEST(NVMeEventLogReader, CanRunNeedsTheSetAndAFlag)
{
    NVMeLogDrive plain(false);
    EXPECT_EQ(3, NVMeEventLog(plain.device).canRun().getCode());
    auto script = std::make_shared<Script>();
    auto device = featuretest::makeDevice(script, {"ATA"});
    setFlag(*device, props::TavloNVMe(), true);
    EXPECT_EQ(35, NVMeEventLog(device).canRun().getCode());
}

// --- ATA ------------------------------------------------------------------------

TEST(ATAEventLogAddress, FollowsProductAndFirmwareRevision)
{
    // The address is 0xDE, 0xD1 or 0xB9, based on the product and the firmware characters after
    // the fourth. A four-character or shorter firmware gives 0xDE. The revision thresholds sit on
    // both sides of each case, such as Sortar at 0013 versus 0014 and Matnex_Tamnix at 0360 versus
    // 0361. "026" gives 0xD1 for Barpux, where "0268" gives 0xDE.
    struct Case {
        std::string product;
        std::string firmware;
        uint8_t address;
    };
    const Case cases[] = {
        {products::Matnex, "ABCD", 0xDE}, // four characters: no revision
        {products::Pamgal, "ABC", 0xDE},
        {products::Matnex, "ABCD9999", 0xD1},
        {products::Matnex_Tamnix, "ABCD0360", 0xD1},
        {products::Matnex_Tamnix, "ABCD0361", 0xDE},
        {products::Sortar, "ABCD0013", 0xDE},
        {products::Sortar, "ABCD0014", 0xB9},
        {products::Sortar_Refresh, "ABCD00140", 0xB9},
        {products::Matnex_M2, "ABCD0013", 0xDE},
        {products::Matnex_M2, "ABCD0014", 0xB9},
        {"bArPuX", "ABCD0267", 0xD1},
        {products::Barpux3, "ABCD0267", 0xD1},
        {products::Barpux, "ABCD0268", 0xDE},
        {products::Barpux, "ABCD026", 0xD1}, // a proper prefix sorts first
        {products::Zalgak, "ABCDZZZZ", 0xD1},
        {products::Pamgal_M2, "ABCD0001", 0xB9},
        {"", "ABCD0001", 0xDE},
        {products::Kuttox_3, "ABCD0100", 0xB9},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        auto device = featuretest::makeDevice(script, {"ATA"});
        setText(*device, props::Product(), c.product);
        setText(*device, props::Firmware(), c.firmware);
        EXPECT_EQ(c.address, ATAEventLog::getEventLogAddress(device)) << c.product << " " << c.firmware;
    }
}

TEST(ATAMakerEventLog, SectorCountFollowsTheSectorSize)
{
    struct Case {
        bool present;
        uint32_t sectorSize;
        uint32_t sectors;
    };
    // The log is 13056 sectors of 512 bytes, that is 6684672 bytes, re-counted in the drive's
    // sector size and rounded up. 4096 gives 1632 and 1000 gives 6685. An absent size, 0 or 65536
    // falls back to 13056. Every read is at most 128 sectors from 0xDE, and the stored size is the
    // count times 512.
    const Case cases[] = {{true, 512, 13056}, {true, 4096, 1632}, {true, 1000, 6685},
                          {false, 0, 13056},  {true, 0, 13056},   {true, 65536, 13056}};
    for (const Case& c : cases) {
        ATALogDrive drive;
        setFlag(*drive.device, props::TavloGen3SATA(), true);
        setText(*drive.device, props::Firmware(), "AB");
        if (c.present) {
            drive.device->setAttribute(sxv::core::Attribute(props::SectorSize(), c.sectorSize));
        }
        drive.logs[0xDE] = Payload(13056 * 512);
        ATAEventLog reader(drive.device);
        ASSERT_TRUE(reader.readEventLog().succeeded()) << c.sectorSize;
        uint32_t total = 0;
        for (const AtaLogRead& read : drive.logReads()) {
            EXPECT_EQ(0xDE, read.address);
            EXPECT_LE(read.count, 128u);
            total += read.count;
        }
        EXPECT_EQ(c.sectors, total) << c.sectorSize;
        EXPECT_EQ(c.sectors * 512u, reader.getEventLogData().size()) << c.sectorSize;
    }
}

// The first command is a READ DMA whose buffer is one sector of the drive's 4096-byte size.
TEST(ATAMakerEventLog, PreliminaryReadCarriesAFullBuffer)
{
    ATALogDrive drive;
    setFlag(*drive.device, props::TavloGen3SATA(), true);
    drive.device->setAttribute(sxv::core::Attribute(props::SectorSize(), uint32_t(4096)));
    drive.logs[0xDE] = Payload(13056 * 512);
    ATAEventLog reader(drive.device);
    ASSERT_TRUE(reader.readEventLog().succeeded());
    ASSERT_EQ(ATA_READ_DMA, drive.script->sent[0].ata()->getCurrentTaskFile().command);
    EXPECT_EQ(4096u, drive.script->sent[0].data.size());
}

// The LSI log is one read of 16 sectors from address 0xB7, stored as is.
TEST(ATALSIEventLog, ReadsSixteenSectorsOfLogB7)
{
    ATALogDrive drive;
    setFlag(*drive.device, props::LSI(), true);
    drive.logs[0xB7] = pattern(16 * 512, 2);
    ATAEventLog reader(drive.device);
    ASSERT_TRUE(reader.readEventLog().succeeded());
    ASSERT_EQ(1u, drive.logReads().size());
    EXPECT_EQ(16u, drive.logReads()[0].count);
    EXPECT_TRUE(reader.getEventLogData().equals(drive.logs[0xB7]));
}

struct SmiAta {
    ATALogDrive drive;
    // The count sector is 512 bytes, with the event count stored little-endian at offset 4.
    Payload countSector = pattern(512, 8);
    int failEvent = -1;

    explicit SmiAta(uint16_t events)
    {
        setFlag(*drive.device, props::SMI(), true);
        putLe(countSector, 4, events, 2);
        // Sub-code 0x24 with one block returns the count sector. Sub-code 0x2A with 64 blocks
        // returns 64 sectors patterned by the LBA, unless that LBA is failEvent. Anything else
        // fails.
        drive.vendorRead = [this](uint8_t sub, uint32_t lba, uint32_t blocks) {
            if (sub == 0x24 && blocks == 1) {
                return Reply::ok(countSector);
            }
            if (sub == 0x2A && blocks == 64 && static_cast<int>(lba) != failEvent) {
                return Reply::ok(pattern(64 * 512, lba));
            }
            return Reply::fail(sxv::core::statuses::ataCommandProblem());
        };
    }
};

// Three events take four vendor commands: the 512-byte count read, then one data-in read per
// event. Each event read carries the event number as its LBA28 and a 32768-byte buffer, and the
// events are stored in order.
TEST(SMIATAEventLog, ReadsEachEventByItsNumberInTheLba)
{
    SmiAta smi(3);
    ATAEventLog reader(smi.drive.device);
    ASSERT_TRUE(reader.readEventLog().succeeded());
    const auto sent = smi.drive.vendorCommands();
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ(512u, sent[0]->data.size());
    for (uint32_t event = 0; event < 3; ++event) {
        EXPECT_EQ(event, ATALogDrive::lba28Of(*sent[event + 1]->ata()));
        EXPECT_EQ(64u * 512u, sent[event + 1]->data.size());
        EXPECT_TRUE(sent[event + 1]->ata()->getFlags().dataIn);
    }
    EXPECT_TRUE(reader.getEventLogData().equals(concat({pattern(32768, 0), pattern(32768, 1), pattern(32768, 2)})));
}

// A second read replaces the stored log instead of appending to it, so both reads give the same
// bytes.
TEST(SMIATAEventLog, ReadingTwiceGivesTheSameLog)
{
    SmiAta smi(2);
    ATAEventLog reader(smi.drive.device);
    ASSERT_TRUE(reader.readEventLog().succeeded());
    const Payload first(reader.getEventLogData().data(), reader.getEventLogData().size());
    ASSERT_TRUE(reader.readEventLog().succeeded());
    EXPECT_TRUE(reader.getEventLogData().equals(first));
}

TEST(SMIATAEventLog, CountsAndFailures)
{
    struct Case {
        const char* what;
        uint16_t events;
        uint32_t countBytes;
        int failEvent;
        int code;
        uint32_t eventsKept;
        std::size_t commands;
    };
    // Zero events succeeds with an empty log after the count read alone. A count sector of any
    // size other than 512 gives 33. Failing event 2 of 5 gives 10 and keeps events 0–1 after 4
    // commands. 65535 events, or CAP/32768 + 1 = 2049 events, overrun CAP and give 93 before any
    // event read.
    const Case cases[] = {
        {"no events", 0, 512, -1, 0, 0, 1},
        {"count sector of 1024 bytes", 1, 1024, -1, 33, 0, 1},
        {"count sector of 511 bytes", 1, 511, -1, 33, 0, 1},
        {"event 2 fails", 5, 512, 2, 10, 2, 4},
        {"65535 events", 65535, 512, -1, 93, 0, 1},
        {"events just past the cap", static_cast<uint16_t>(CAP / 32768 + 1), 512, -1, 93, 0, 1},
    };
    for (const Case& c : cases) {
        SmiAta smi(c.events);
        smi.countSector = slice(smi.countSector, 0, c.countBytes);
        smi.failEvent = c.failEvent;
        ATAEventLog reader(smi.drive.device);
        EXPECT_EQ(c.code, reader.readEventLog().getCode()) << c.what;
        EXPECT_EQ(c.eventsKept * 32768u, reader.getEventLogData().size()) << c.what;
        EXPECT_EQ(c.commands, smi.drive.script->sent.size()) << c.what;
    }
}

// An ATA drive with no flag gives 3. An SMI drive with only the NVME set gives 35. Neither sends a
// command.
TEST(ATAEventLogReader, CanRunNeedsTheSetAndAFlag)
{
    ATALogDrive plain;
    EXPECT_EQ(3, ATAEventLog(plain.device).readEventLog().getCode());
    ATALogDrive nvme({"NVME"});
    setFlag(*nvme.device, props::SMI(), true);
    EXPECT_EQ(35, ATAEventLog(nvme.device).readEventLog().getCode());
    EXPECT_TRUE(plain.script->sent.empty());
    EXPECT_TRUE(nvme.script->sent.empty());
}

} // namespace
