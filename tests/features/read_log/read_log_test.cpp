/*
 * Tests the ATA and NVMe log readers against scripted fake devices whose handler answers each sent
 * command. Each test builds a Script, wraps it in a device with a command set, sets the reader's
 * inputs, calls sendCommand, and then checks script->sent along with the reader's log data and
 * status. For ATA, the helpers skip the two preliminary commands and rebuild each READ LOG EXT
 * piece's page from the current and previous task files. For NVMe, they collect every sent
 * command's dwords and transfer size. Refusals are checked by status code and by an empty sent
 * list.
 */
#include "features/read_log/ReadLog.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Properties.h"
#include "features/read_log/Properties.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::features::read_log::ATAReadLog;
using sxv::features::read_log::NVMeReadLog;
namespace props = sxv::core::properties;

// Command byte that marks a log read: the ATA handlers answer only these with data, and every
// other command gets an empty success.
constexpr uint8_t READ_LOG_EXT = 0x2F;

// One log read as the reader split it: its first page and its page count, taken from the transfer
// blocks.
struct Piece {
    uint32_t page;
    uint32_t count;
};

// The READ LOG EXT pieces sent after the two preliminary commands.
std::vector<Piece> logPieces(const Script& script)
{
    std::vector<Piece> pieces;
    // Starts at index 2 because the first two commands sent are the preliminary ReadDMA and the
    // one-block ReadLogExtended, so callers use it only when both were sent.
    for (std::size_t i = 2; i < script.sent.size(); ++i) {
        const auto* ata = script.sent[i].ata();
        // The page spans 16 bits: the current task file's LBA mid gives the low byte and the
        // previous one gives the high byte, so page 260 reads as 0x04 current and 0x01 previous.
        const uint32_t page = ata->getCurrentTaskFile().lbaMid | (ata->getPreviousTaskFile().lbaMid << 8);
        pieces.push_back({page, ata->getTransferBlocks()});
    }
    return pieces;
}

// An ATA drive whose log pages each read as 512 bytes filled with the page's
// low byte, so the order of the data shows.
std::shared_ptr<sxv::core::Device> ataLogDrive(const std::shared_ptr<Script>& script)
{
    auto device = makeDevice(script, {"ATA"});
    // Replaces any earlier handler; later tests keep this one and wrap it to inject failures.
    script->handler = [](const sxv::core::Command& command) {
        const auto* ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
        if (ata->getCurrentTaskFile().command != READ_LOG_EXT) {
            return Reply::ok();
        }
        // Each 512-byte block of the reply is filled with (first + block) truncated to a byte, so
        // page 4 fills its block with 4 and page 303 fills its block with 47.
        const uint32_t first = ata->getCurrentTaskFile().lbaMid | (ata->getPreviousTaskFile().lbaMid << 8);
        Payload data(512 * ata->getTransferBlocks());
        for (uint32_t i = 0; i < data.size(); ++i) {
            data.at(i) = static_cast<uint8_t>(first + i / 512);
        }
        return Reply::ok(data);
    };
    return device;
}

TEST(ATAReadLog, ReadsInPiecesAfterTwoPreliminaryCommands)
{
    auto script = std::make_shared<Script>();
    ATAReadLog reader(ataLogDrive(script));
    reader.setLogAddress(0xA0);
    reader.setPageNum(4);
    reader.setSectorCount(300);
    reader.setSectorsPerTransfer(128);
    // A default Status means success, and the assertion compares against exactly that.
    ASSERT_EQ(Status(), reader.sendCommand());

    ASSERT_GE(script->sent.size(), 2u);
    EXPECT_EQ("ReadDMA", script->sent[0].name());
    EXPECT_EQ("ReadLogExtended", script->sent[1].name());
    // The preliminary ReadLogExtended reads a single block.
    EXPECT_EQ(1u, script->sent[1].ata()->getTransferBlocks());
    std::vector<Piece> pieces = logPieces(*script);
    // Page 4, 300 pages, 128 per transfer: the pieces start at 4, 132 and 260, with counts 128,
    // 128 and 300 - 256 = 44.
    ASSERT_EQ(3u, pieces.size());
    EXPECT_EQ(4u, pieces[0].page);
    EXPECT_EQ(128u, pieces[0].count);
    EXPECT_EQ(132u, pieces[1].page);
    EXPECT_EQ(260u, pieces[2].page);
    EXPECT_EQ(44u, pieces[2].count);
    EXPECT_EQ(0xA0, script->sent[2].ata()->getCurrentTaskFile().lbaLow);

    // The three replies are joined in order, so the last block, at 299 * 512, holds page 303's
    // fill byte.
    ASSERT_EQ(300u * 512, reader.getLogData().size());
    EXPECT_EQ(4, reader.getLogData().at(0));
    EXPECT_EQ(static_cast<uint8_t>(303), reader.getLogData().at(299 * 512));
}

TEST(ATAReadLog, DefaultsAndWholeRange)
{
    struct Case {
        uint32_t pageNum;
        uint32_t sectorCount;
        std::size_t pieces;
        Piece last;
    };
    // The default transfer is 255 pages: the whole range of 65536 pages gives 257 full pieces plus
    // one, and the last piece starts at 257 * 255 = 65535.
    const Case cases[] = {
        {0, 0, 1, {0, 1}},           // a count of 0 reads one page
        {0, 16, 1, {0, 16}},         // 255 per transfer by default
        {0, 65536, 258, {65535, 1}}, // the whole page range
        {65535, 1, 1, {65535, 1}},   // the last page alone
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        // Empty successful replies: only the pieces sent matter here, not their data.
        script->handler = [](const sxv::core::Command&) { return Reply::ok(); };
        ATAReadLog reader(makeDevice(script, {"ATA"}));
        reader.setPageNum(static_cast<uint16_t>(c.pageNum));
        reader.setSectorCount(c.sectorCount);
        ASSERT_EQ(Status(), reader.sendCommand()) << c.sectorCount;
        std::vector<Piece> pieces = logPieces(*script);
        ASSERT_EQ(c.pieces, pieces.size()) << c.sectorCount;
        EXPECT_EQ(c.last.page, pieces.back().page) << c.sectorCount;
        EXPECT_EQ(c.last.count, pieces.back().count) << c.sectorCount;
    }
}

TEST(ATAReadLog, PreliminaryReadCarriesABufferOfItsWholeTransfer)
{
    struct Case {
        bool present;
        uint32_t sectorSize;
        std::size_t buffer; // 0: the preliminary read is not sent
    };
    // The sector size sets the size of the preliminary ReadDMA's buffer, and 512 is used when it
    // is absent; an all-ones size skips the preliminary read, so the first command sent is the log
    // read itself.
    const Case cases[] = {
        {false, 0, 512},
        {true, 512, 512},
        {true, 4096, 4096},
        {true, 0xFFFFFFFFu, 0}, // a sector size no drive has: no 4 GiB buffer
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        auto device = ataLogDrive(script);
        if (c.present) {
            device->setAttribute(sxv::core::Attribute(props::SectorSize(), c.sectorSize));
        }
        ATAReadLog reader(device);
        reader.setSectorCount(1);
        ASSERT_EQ(Status(), reader.sendCommand()) << c.sectorSize;
        if (c.buffer == 0) {
            EXPECT_EQ("ReadLogExtended", script->sent[0].name()) << c.sectorSize;
            EXPECT_EQ(1u, reader.getLogData().size() / 512) << c.sectorSize;
        } else {
            EXPECT_EQ("ReadDMA", script->sent[0].name()) << c.sectorSize;
            EXPECT_EQ(c.buffer, script->sent[0].data.size()) << c.sectorSize;
        }
    }
}

TEST(ATAReadLog, RangePastTheLastPageIsRefusedBeforeSending)
{
    // Each range ends past page 65535; the last pair sums past 32 bits and wraps to 99, and it
    // must still be refused.
    const std::pair<uint16_t, uint32_t> ranges[] = {{65535, 2}, {1, 65536}, {0, 65537}, {100, 0xFFFFFFFFu}};
    for (const auto& range : ranges) {
        auto script = std::make_shared<Script>();
        ATAReadLog reader(makeDevice(script, {"ATA"}));
        reader.setPageNum(range.first);
        reader.setSectorCount(range.second);
        Status result = reader.sendCommand();
        // A refusal is category 0, code 14; it is also stored as the reader's status, and no
        // command reaches the script.
        EXPECT_EQ(0, result.getCategory());
        EXPECT_EQ(14, result.getCode()) << range.first << "+" << range.second;
        EXPECT_EQ(result, reader.getStatus());
        EXPECT_TRUE(script->sent.empty());
    }
}

TEST(ATAReadLog, FailedPieceEndsTheReadWithTheFirstPiecesBytes)
{
    auto script = std::make_shared<Script>();
    auto device = ataLogDrive(script);
    // Keeps the drive's handler so the wrapper can pass every command but one through to it.
    auto answer = script->handler;
    int logReads = 0;
    script->handler = [&](const sxv::core::Command& command) {
        // The first log read is the preliminary one-block read, so the third is the second 10-page
        // piece; the reader keeps the first piece's 10 * 512 bytes and returns the failure's code.
        if (ataOpcode(command) == READ_LOG_EXT && ++logReads == 3) {
            return Reply::fail(sxv::core::statuses::ataCommandProblem());
        }
        return answer(command);
    };
    ATAReadLog reader(device);
    reader.setSectorCount(20);
    reader.setSectorsPerTransfer(10);
    EXPECT_EQ(10, reader.sendCommand().getCode());
    EXPECT_EQ(10u * 512, reader.getLogData().size());
    EXPECT_EQ(10, reader.getStatus().getCode());
}

TEST(ATAReadLog, NeedsTheAtaCommandSet)
{
    auto script = std::make_shared<Script>();
    ATAReadLog reader(makeDevice(script, {"NVME"}));
    // Without the ATA set, code 35 is returned, nothing is sent and the XML stays empty.
    EXPECT_EQ(35, reader.sendCommand().getCode());
    EXPECT_TRUE(script->sent.empty());
    EXPECT_TRUE(reader.getXml()->isEmpty());
}

TEST(ATAReadLog, ConstructedFromAListGetsMissingInputsAsZero)
{
    auto script = std::make_shared<Script>();
    sxv::core::AttributeList inputs;
    // Only SectorCount is given: the list constructor adds LogAddress and PageNum but leaves
    // SectorsPerTransfer unset, and the read still gives 2 * 512 bytes.
    inputs.set(sxv::core::Attribute(sxv::features::read_log::properties::SectorCount(), uint32_t(2)));
    ATAReadLog reader(ataLogDrive(script), inputs);
    EXPECT_TRUE(reader.getProperties().has("LogAddress"));
    EXPECT_TRUE(reader.getProperties().has("PageNum"));
    EXPECT_FALSE(reader.getProperties().has("SectorsPerTransfer"));
    ASSERT_EQ(Status(), reader.sendCommand());
    EXPECT_EQ(1024u, reader.getLogData().size());
    auto xml = reader.getXml();
    // The XML is named GPL and carries a single property.
    EXPECT_EQ("GPL", xml->getAttribute("name"));
    EXPECT_EQ(1u, xml->properties.size());
}

// --- NVMe ---------------------------------------------------------------------

struct NvmePiece {
    // Per NVMe piece: its command dwords 10 and 13 and the bytes it asked to transfer.
    uint32_t dword10;
    uint32_t dword13;
    uint64_t bytes;
};

std::vector<NvmePiece> nvmePieces(const Script& script)
{
    std::vector<NvmePiece> pieces;
    // Unlike the ATA helper, every sent command counts as a piece, since there is no preliminary
    // read.
    for (const SentCommand& s : script.sent) {
        const auto* entry = s.nvme()->getSubmissionQueueEntry();
        pieces.push_back({entry->cdw10, entry->cdw13, s.nvme()->getTransferBytes()});
    }
    return pieces;
}

std::shared_ptr<sxv::core::Device> nvmeLogDrive(const std::shared_ptr<Script>& script)
{
    auto device = makeDevice(script, {"NVME"});
    // Sets the maker's NVMe flag, which canRun needs; without it the reader refuses with code 3.
    setFlag(*device, props::TavloNVMe(), true);
    script->handler = [](const sxv::core::Command& command) {
        const auto* nvme = dynamic_cast<const sxv::commands::nvme::Command*>(&command);
        // Each reply is exactly the requested length, so the log data total equals the sum of the
        // piece sizes.
        return Reply::ok(Payload(static_cast<uint32_t>(nvme->getTransferBytes())));
    };
    return device;
}

TEST(NVMeReadLog, ReadsInPiecesOfAtMostFourKilobytes)
{
    struct Case {
        uint32_t logPage;
        uint32_t dwordOffset;
        uint32_t bytes;
        std::vector<NvmePiece> expected;
    };
    // 10000 bytes split into 4096, 4096 and 10000 - 8192 = 1808, and dword10 is each piece's byte
    // count over 4 (1024, 452); 6 bytes round up to one 8-byte piece with dword10 2, and 0 bytes
    // send nothing.
    const Case cases[] = {
        {0xC0, 0, 10000, {{1024, 0, 4096}, {1024, 1024, 4096}, {452, 2048, 1808}}},
        {4, 2, 8192, {{1024, 8, 4096}, {1024, 4104, 4096}}},
        {0xC0, 0, 6, {{2, 0, 8}}},
        {0xC0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        NVMeReadLog reader(nvmeLogDrive(script));
        reader.setLogPage(c.logPage);
        reader.setDWORDOffset(c.dwordOffset);
        reader.setBytes(c.bytes);
        ASSERT_EQ(Status(), reader.sendCommand()) << c.bytes;
        std::vector<NvmePiece> pieces = nvmePieces(*script);
        ASSERT_EQ(c.expected.size(), pieces.size()) << c.bytes;
        uint64_t total = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(c.expected[i].dword10, pieces[i].dword10) << c.bytes << " piece " << i;
            EXPECT_EQ(c.expected[i].dword13, pieces[i].dword13) << c.bytes << " piece " << i;
            EXPECT_EQ(c.expected[i].bytes, pieces[i].bytes) << c.bytes << " piece " << i;
            total += pieces[i].bytes;
        }
        EXPECT_EQ(total, reader.getLogData().size());
        // Only the first command is checked for its opcode, its namespace id and the log page in
        // cdw12.
        if (!script->sent.empty()) {
            const auto* entry = script->sent[0].nvme()->getSubmissionQueueEntry();
            EXPECT_EQ(0xD2, entry->opcode);
            EXPECT_EQ(0xFFFFFFFFu, entry->nsid);
            EXPECT_EQ(c.logPage, entry->cdw12);
        }
    }
}

TEST(NVMeReadLog, OffsetBeyondThirtyTwoBitsIsRefusedBeforeSending)
{
    auto script = std::make_shared<Script>();
    NVMeReadLog reader(nvmeLogDrive(script));
    reader.setLogPage(4);
    reader.setDWORDOffset(0x40000000u); // 4 GiB in bytes: past dword 13
    reader.setBytes(4096);
    // Refused with code 14 before any command is sent.
    EXPECT_EQ(14, reader.sendCommand().getCode());
    EXPECT_TRUE(script->sent.empty());
}

TEST(NVMeReadLog, NeedsTheMakersNvmeMark)
{
    auto script = std::make_shared<Script>();
    NVMeReadLog reader(makeDevice(script, {"NVME"}));
    reader.setBytes(16);
    Status result = reader.sendCommand();
    EXPECT_EQ(10, result.getCategory());
    EXPECT_EQ(3, result.getCode());
    EXPECT_TRUE(script->sent.empty());

    // A default-constructed reader has no device, and canRun gives it the same code 3.
    NVMeReadLog detached;
    EXPECT_EQ(3, detached.canRun().getCode());
}

TEST(NVMeReadLog, FailedPieceKeepsTheEarlierPieces)
{
    auto script = std::make_shared<Script>();
    auto device = nvmeLogDrive(script);
    auto answer = script->handler;
    script->handler = [&](const sxv::core::Command& command) {
        // The script already holds the current command when the handler runs, so size 2 means the
        // second piece fails; the first 4096 bytes stay, and code 25 is returned.
        return script->sent.size() == 2 ? Reply::fail(sxv::core::statuses::nvmeCommandProblem()) : answer(command);
    };
    NVMeReadLog reader(device);
    reader.setBytes(10000);
    EXPECT_EQ(25, reader.sendCommand().getCode());
    EXPECT_EQ(4096u, reader.getLogData().size());
}

} // namespace
