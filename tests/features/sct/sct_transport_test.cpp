// The SCT transport against a scripted drive: the key sector it writes, the
// pieces and offsets of the data phase, what it refuses before sending, and
// how a failed, short or overlong piece ends a request.
#include "features/sct/SCT.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "core/Record.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::features::sct::SCT;
namespace sct = sxv::features::sct;
namespace props = sxv::core::properties;
namespace core = sxv::core;

// SMART feature values that let the fake's handler tell the key-sector write from the data-phase
// reads.
const int SMART_READ_LOG = 0xD5;
const int SMART_WRITE_LOG = 0xD6;

// The byte every sector of the data phase is filled with: its place in the
// whole request, so a piece copied to the wrong offset shows.
uint8_t sectorMark(uint64_t sector)
{
    // Marks run from 1 to 251 and are never 0, so a zero-filled sector never passes; they repeat
    // every 251 sectors, not every 255, so sector 255 (mark 5) differs from sector 0 (mark 1) and
    // a piece placed one whole piece off shows.
    return static_cast<uint8_t>(sector % 251 + 1);
}

std::shared_ptr<core::ProtocolResult> registers(uint8_t count, uint8_t lbaLow)
{
    auto result = std::make_shared<sxv::protocol_results::ata::ProtocolResult>();
    // Only the count and LBA low vary; with 0x05 and 0x0A the transport reports 0x0A05, with the
    // count as the low byte.
    uint8_t taskFile[8] = {0, count, lbaLow, 0x4F, 0xC2, 0, 0x50, 0};
    result->setCurrentTaskFile(taskFile);
    return result;
}

// A maker's ATA drive that answers the key sector with the returned value
// 0x0A05 and each data read with its sectors, marked by their place.
class SctDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = makeDevice(script, {"ATA"});
        setFlag(*device, props::Tavlo(), true);
        // Routed through answer so that tests replacing the handler can still call answer to serve
        // data.
        script->handler = [this](const core::Command& command) { return answer(command); };
    }

    Reply answer(const core::Command& command)
    {
        // No request here needs more reads than this: a transport that loops
        // without progress is stopped, and fails, rather than hanging the test.
        if (script->sent.size() > 1000) {
            ADD_FAILURE() << "the transport kept reading";
            return Reply::fail(core::statuses::ataCommandProblem());
        }
        // The key-sector write gets a success with registers; every other command is treated as a
        // data read.
        if (ataFeatures(command) == SMART_WRITE_LOG) {
            Reply reply = Reply::ok();
            reply.registers = registers(0x05, 0x0A);
            return reply;
        }
        // The current command is already last in sent, and its block count sets the reply size;
        // sectorsServed numbers the sectors across pieces.
        const uint32_t count = script->sent.back().ata()->getTransferBlocks();
        Payload data(count * sectorSize);
        for (uint32_t i = 0; i < data.size(); ++i) {
            data[i] = sectorMark(sectorsServed + i / sectorSize);
        }
        // Advanced so the next piece's marks follow on from this one.
        sectorsServed += count;
        return Reply::ok(data);
    }

    std::vector<const SentCommand*> reads() const
    {
        std::vector<const SentCommand*> found;
        for (const SentCommand& sent : script->sent) {
            // Only data-phase reads are kept, so the key-sector write is never counted as a piece.
            if (ataFeatures(*sent.command) == SMART_READ_LOG) {
                found.push_back(&sent);
            }
        }
        return found;
    }

    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<core::Device> device;
    // The fake's own sector size, kept apart from the device attribute so that a case can give the
    // device 0 and still get 512-byte replies.
    uint32_t sectorSize = 512;
    uint64_t sectorsServed = 0;
};

TEST_F(SctDrive, KeySectorCarriesCodesAndParametersAndKeepsTheReturnedValue)
{
    SCT transport(device);
    transport.setActionCode(sct::PANIC_LOG);
    transport.setFunctionCode(1);
    // Parameter block index i goes to key.parameters[i]; the block holds indexes 0 to 507.
    transport.getParameterBlock()[2] = 7;
    transport.getParameterBlock()[507] = 0x99;

    const Status result = transport.sendSCT();
    ASSERT_TRUE(result.succeeded()) << result.toString();
    ASSERT_EQ(1u, script->sent.size()) << "no data asked for: no read";
    const SentCommand& write = script->sent[0];
    const auto& taskFile = write.ata()->getCurrentTaskFile();
    EXPECT_EQ(0xB0, taskFile.command);
    EXPECT_EQ(SMART_WRITE_LOG, taskFile.features);
    // The key goes out at LBA low 0xE0 as one 512-byte data-out block, while data-phase reads use
    // 0xE1.
    EXPECT_EQ(0xE0, taskFile.lbaLow);
    EXPECT_EQ(0x4F, taskFile.lbaMid);
    EXPECT_EQ(0xC2, taskFile.lbaHigh);
    EXPECT_EQ(1, taskFile.sectorCount);
    EXPECT_EQ(1u, write.ata()->getTransferBlocks());
    EXPECT_EQ(1, write.ata()->getFlags().dataOut);

    sct::SCTKeySector key;
    ASSERT_EQ(512u, write.data.size());
    // readRecord parses the written sector into the key layout, and untouched parameters stay 0.
    ASSERT_TRUE(core::readRecord(write.data, 0, key));
    EXPECT_EQ(0xC601, key.actionCode);
    EXPECT_EQ(1, key.functionCode);
    EXPECT_EQ(7, key.parameters[2]);
    EXPECT_EQ(0x99, key.parameters[507]);
    EXPECT_EQ(0, key.parameters[0]);

    // 0x0A05 comes from the fake's registers; with no sectors requested, the data buffer stays
    // empty.
    EXPECT_EQ(0x0A05, transport.getReturnedValue());
    EXPECT_EQ(0u, transport.getDataBuffer().size());
}

TEST_F(SctDrive, DataPhaseIsReadInPiecesCopiedBehindEachOther)
{
    struct Case {
        uint32_t sectors;
        int transferSize; // -1: option not set
        uint32_t sectorSize;
        std::vector<uint32_t> pieces;
    };
    // 5792 sectors at transfer size 32 give 5792 / 32 = 181 pieces of 32, and 172 sectors at
    // transfer size 1 give 172 single-sector pieces.
    const std::vector<uint32_t> panicPass(181, 32);
    const std::vector<uint32_t> manufacturingList(172, 1);
    // The default transfer is 255 sectors: 600 splits into 255, 255 and 600 - 510 = 90, and 3
    // sectors of 4096 bytes at transfer size 2 split into 2 and 1.
    const Case cases[] = {
        {1, -1, 512, {1}},
        {255, -1, 512, {255}},
        {256, -1, 512, {255, 1}},
        {600, -1, 512, {255, 255, 90}},
        {5792, 32, 512, panicPass},
        {172, 1, 512, manufacturingList},
        {2, -1, 0, {2}}, // a device without a sector size reads 512-byte sectors
        {3, 2, 4096, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sectors) + " sectors of " + std::to_string(c.sectorSize));
        // The fixture is shared by all cases, so the sent commands and the sector counter are
        // reset and a new transport is made each time.
        script->sent.clear();
        sectorsServed = 0;
        // The fake answers in 512-byte sectors when the device attribute is 0, which matches the
        // transport's fallback.
        sectorSize = c.sectorSize == 0 ? 512 : c.sectorSize;
        device->setAttribute(core::Attribute(props::SectorSize(), c.sectorSize));

        SCT transport(device);
        transport.setActionCode(sct::DATA_TABLES);
        transport.setSectors(c.sectors);
        if (c.transferSize >= 0) {
            transport.setTransferSize(static_cast<uint8_t>(c.transferSize));
        }
        // The buffer is made once, at its full size, before the first piece.
        std::vector<const uint8_t*> buffers;
        // Records the buffer's address at each read; every address must equal the first, so the
        // transport never reallocates between pieces.
        script->handler = [&](const core::Command& command) {
            if (ataFeatures(command) == SMART_READ_LOG) {
                buffers.push_back(transport.getDataBuffer().data());
                EXPECT_EQ(uint64_t(c.sectors) * sectorSize, transport.getDataBuffer().size());
            }
            return answer(command);
        };

        ASSERT_TRUE(transport.sendSCT().succeeded());
        const auto pieces = reads();
        ASSERT_EQ(c.pieces.size(), pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto& taskFile = pieces[i]->ata()->getCurrentTaskFile();
            EXPECT_EQ(0xE1, taskFile.lbaLow) << "piece " << i;
            EXPECT_EQ(c.pieces[i], taskFile.sectorCount) << "piece " << i;
            EXPECT_EQ(c.pieces[i], pieces[i]->ata()->getTransferBlocks()) << "piece " << i;
            EXPECT_EQ(1, pieces[i]->ata()->getFlags().dataIn);
            EXPECT_EQ(c.pieces[i] * sectorSize, pieces[i]->data.size()) << "data-in buffer of piece " << i;
            EXPECT_EQ(buffers[0], buffers[i]);
        }
        const Payload& data = transport.getDataBuffer();
        ASSERT_EQ(uint64_t(c.sectors) * sectorSize, data.size());
        for (uint32_t sector = 0; sector < c.sectors; ++sector) {
            // The first and last byte of each sector must carry its mark, which catches a piece
            // copied to the wrong offset or cut short.
            ASSERT_EQ(sectorMark(sector), data[sector * sectorSize]) << "sector " << sector;
            ASSERT_EQ(sectorMark(sector), data[(sector + 1) * sectorSize - 1]) << "sector " << sector;
        }
    }
}

TEST_F(SctDrive, SizesThatCannotBeHeldAreRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* what;
        uint32_t sectorSize;
        uint32_t sectors;
        bool emptyTransferSize;
        int transferSize; // -1: option not set
        uint32_t parameterBlockSize;
        int code;
    };
    // Code 14 covers a sector size of 65537 even for one sector, and totals reaching 2^32
    // (0x80000000 * 2 and 65536 * 65536 are exactly 2^32); code 36 covers a zero or empty transfer
    // size and a 509-byte parameter block.
    const Case cases[] = {
        {"sector size past any drive's", 65537, 1, false, -1, 508, 14},
        {"sector size near 4 GiB", 0xFFFFFFFFu, 2, false, -1, 508, 14},
        {"exactly 4 GiB", 0x80000000u, 2, false, -1, 508, 14},
        {"many sectors", 65536, 65536, false, -1, 508, 14},
        {"most sectors at the largest sector size", 0xFFFFFFFFu, 0xFFFFFFFFu, false, -1, 508, 14},
        {"transfer size 0", 512, 600, false, 0, 508, 36},
        {"empty transfer size", 512, 600, true, -1, 508, 36},
        {"parameter block past the key sector", 512, 0, false, -1, 509, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script->sent.clear();
        device->setAttribute(core::Attribute(props::SectorSize(), c.sectorSize));
        SCT transport(device);
        transport.setSectors(c.sectors);
        if (c.transferSize >= 0) {
            transport.setTransferSize(static_cast<uint8_t>(c.transferSize));
        }
        if (c.emptyTransferSize) {
            // An empty Payload under TransferSize is a different case from the option being unset,
            // which falls back to 255.
            transport.getProperties().set(core::Attribute(sct::properties::TransferSize(), Payload()));
        }
        // Replaced in each case, so one case's size does not carry into the next.
        transport.getParameterBlock() = Payload(c.parameterBlockSize);

        const Status result = transport.sendSCT();
        EXPECT_EQ(0, result.getCategory());
        EXPECT_EQ(c.code, result.getCode());
        EXPECT_EQ(c.code, transport.getStatus().getCode());
        EXPECT_TRUE(script->sent.empty());
    }
}

TEST_F(SctDrive, APieceThatFailsOrHasTheWrongLengthFailsTheRequest)
{
    enum class Fault { Status, Empty, Short, Long };
    struct Case {
        Fault fault;
        uint32_t failingPiece;
        int code;
    };
    // A failed status gives the drive's code 10, an empty or one-byte-short reply gives 49, and an
    // extra byte gives 37.
    const Case cases[] = {
        {Fault::Status, 0, 10}, {Fault::Status, 1, 10}, {Fault::Status, 2, 10}, {Fault::Empty, 1, 49},
        {Fault::Short, 2, 49},  {Fault::Long, 0, 37},   {Fault::Long, 2, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("piece " + std::to_string(c.failingPiece) + " fault " + std::to_string(int(c.fault)));
        script->sent.clear();
        sectorsServed = 0;
        uint32_t piece = 0;
        script->handler = [&](const core::Command& command) {
            // answer runs first, so sectorsServed advances and a faulty reply is cut from the
            // correctly marked data.
            Reply reply = answer(command);
            // By short-circuit evaluation piece++ runs only for data reads, so the key-sector
            // write never advances the piece counter.
            if (ataFeatures(command) != SMART_READ_LOG || piece++ != c.failingPiece) {
                return reply;
            }
            switch (c.fault) {
            case Fault::Status: return Reply::fail(core::statuses::ataCommandProblem());
            case Fault::Empty: return Reply::ok(Payload());
            case Fault::Short: return Reply::ok(Payload(reply.data.data(), reply.data.size() - 1));
            case Fault::Long: {
                Payload longer(reply.data.data(), reply.data.size());
                const uint8_t extra = 0xEE;
                longer.append(&extra, 1);
                return Reply::ok(longer);
            }
            }
            return reply;
        };
        SCT transport(device);
        // 600 sectors at the default 255 give three pieces, so a fault in piece 2 still leaves 510
        // sectors to check.
        transport.setSectors(600);
        const Status result = transport.sendSCT();
        EXPECT_EQ(0, result.getCategory());
        EXPECT_EQ(c.code, result.getCode());
        EXPECT_EQ(c.code, transport.getStatus().getCode()) << "the reported status is the returned one";
        EXPECT_EQ(c.failingPiece + 1, reads().size()) << "reads stop at the failing piece";
        // The pieces before it stay where they belong.
        const Payload& data = transport.getDataBuffer();
        // 255 sectors per piece at the default transfer size; only the sectors of pieces that
        // succeeded are checked.
        for (uint32_t sector = 0; sector < 255 * c.failingPiece; ++sector) {
            ASSERT_EQ(sectorMark(sector), data[sector * 512]) << "sector " << sector;
        }
    }
}

TEST_F(SctDrive, ARejectedRequestLeavesTheLastValueAndDataAlone)
{
    SCT transport(device);
    transport.setSectors(1);
    ASSERT_TRUE(transport.sendSCT().succeeded());
    const Payload before = transport.getDataBuffer();
    ASSERT_EQ(0x0A05, transport.getReturnedValue());

    script->sent.clear();
    script->handler = [](const core::Command&) { return Reply::fail(core::statuses::ataCommandProblem()); };
    // The key write fails with code 10; no data read follows, and both the returned value and the
    // buffer are kept.
    EXPECT_EQ(10, transport.sendSCT().getCode());
    EXPECT_EQ(1u, script->sent.size()) << "no read after a rejected key sector";
    EXPECT_EQ(0x0A05, transport.getReturnedValue());
    // The same address shows the buffer was not reallocated.
    EXPECT_EQ(before.data(), transport.getDataBuffer().data());

    // A write that succeeds without returned registers keeps the value too, but does not
    // give it as its own answer.
    script->handler = [](const core::Command& command) {
        // The write succeeds but carries no registers, while the read returns a full sector.
        return ataFeatures(command) == SMART_WRITE_LOG ? Reply::ok() : Reply::ok(Payload(512));
    };
    ASSERT_TRUE(transport.sendSCT().succeeded());
    EXPECT_EQ(0x0A05, transport.getReturnedValue());
    uint16_t value = 7;
    // readReturnedValue reports noSenseData after a write without registers and leaves the
    // caller's 7 in place, even though getReturnedValue still gives 0x0A05.
    EXPECT_EQ(core::statuses::noSenseData(), transport.readReturnedValue(value));
    EXPECT_EQ(7, value);
}

TEST_F(SctDrive, ParameterBytesStayForTheNextRequestUntilOverwritten)
{
    SCT transport(device);
    transport.setActionCode(sct::DEFECT_LISTS);
    transport.getParameterBlock()[0] = 1;
    transport.getParameterBlock()[100] = 0x5A;
    ASSERT_TRUE(transport.sendSCT().succeeded());
    transport.setFunctionCode(1);
    transport.getParameterBlock()[0] = 0;
    // Changing only byte 0 keeps byte 100 from the first request.
    ASSERT_TRUE(transport.sendSCT().succeeded());
    // A caller's shorter block is sent with zeros after it.
    transport.getParameterBlock() = Payload(2);
    // Assigning a 2-byte block replaces the whole block; the key sector pads it with zeros, so
    // byte 100 now goes out as 0.
    transport.getParameterBlock()[1] = 3;
    ASSERT_TRUE(transport.sendSCT().succeeded());

    ASSERT_EQ(3u, script->sent.size());
    sct::SCTKeySector keys[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(core::readRecord(script->sent[i].data, 0, keys[i]));
        // The action code is set once, and all three requests keep it.
        EXPECT_EQ(0xC603, keys[i].actionCode);
    }
    EXPECT_EQ(1, keys[0].parameters[0]);
    EXPECT_EQ(0, keys[0].functionCode);
    EXPECT_EQ(0, keys[1].parameters[0]);
    EXPECT_EQ(0x5A, keys[1].parameters[100]);
    EXPECT_EQ(1, keys[1].functionCode);
    EXPECT_EQ(3, keys[2].parameters[1]);
    EXPECT_EQ(0, keys[2].parameters[100]);
}

TEST(SctCanRun, RefusesOtherDrivesWithoutTouchingThem)
{
    struct Case {
        bool tavlo;
        bool raid;
        std::string errorString;
        std::vector<std::string> sets;
        int category;
        int code;
    };
    // Checks run in order: a missing maker flag gives code 1 even on RAID, RAID gives 11 even with
    // an error string, an error string gives 2 even on NVMe, and NVMe without ATA gives category
    // 0, code 35; a passing drive sends only its key sector.
    const Case cases[] = {
        {false, true, "", {"ATA"}, 10, 1},  {true, true, "ERR", {"ATA"}, 10, 11}, {true, false, "ERR", {"NVME"}, 10, 2},
        {true, false, "", {"NVME"}, 0, 35}, {true, false, "", {"ATA"}, 0, 0},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        auto device = makeDevice(script, c.sets);
        if (c.tavlo) {
            setFlag(*device, props::Tavlo(), true);
        }
        setFlag(*device, props::RAID(), c.raid);
        if (!c.errorString.empty()) {
            setText(*device, props::ErrorString(), c.errorString);
        }
        SCT transport(device);
        const Status result = transport.sendSCT();
        EXPECT_EQ(c.category, result.getCategory()) << c.code;
        EXPECT_EQ(c.code, result.getCode());
        EXPECT_EQ(c.code, transport.getStatus().getCode());
        // Only the passing case sends a command: with zero sectors there is no data phase.
        EXPECT_EQ(c.code == 0 ? 1u : 0u, script->sent.size());
    }
}

TEST_F(SctDrive, CommunicationInitialisationOnlyForGen3Drives)
{
    SCT transport(device);
    // Without the Gen3 flag the request is refused with category 10, code 3; since nothing was
    // sent, getStatus stays 0.
    EXPECT_EQ(3, transport.sendCommInit().getCode());
    EXPECT_EQ(10, transport.sendCommInit().getCategory());
    EXPECT_TRUE(script->sent.empty());
    EXPECT_EQ(0, transport.getStatus().getCode()) << "only a sent request reports a status";

    setFlag(*device, props::TavloGen3SATA(), true);
    transport.setActionCode(sct::PHY_SPEED);
    transport.setFunctionCode(2);
    transport.setSectors(5);
    // sendCommInit sets the action code to 0xC100 and the function code to 0, sends the key sector
    // alone despite the 5 sectors, and leaves the new action code in the properties.
    ASSERT_TRUE(transport.sendCommInit().succeeded());
    ASSERT_EQ(1u, script->sent.size()) << "no data phase";
    sct::SCTKeySector key;
    ASSERT_TRUE(core::readRecord(script->sent[0].data, 0, key));
    EXPECT_EQ(0xC100, key.actionCode);
    EXPECT_EQ(0, key.functionCode);
    EXPECT_EQ(0xC100, transport.getProperties().getUInt16(sct::properties::ActionCode()));
}

// Each option definition carries its property key, its display name and the name of its type.
TEST(SctOptions, DefinitionsNameTheirKeysAndTypes)
{
    struct Case {
        core::Attribute definition;
        const char* key;
        const char* displayName;
        const char* type;
    };
    const Case cases[] = {
        {sct::properties::ActionCode(), "ActionCode", "Action Code", "uint16"},
        {sct::properties::FunctionCode(), "FunctionCode", "Function Code", "uint16"},
        {sct::properties::Sectors(), "Sectors", "Sectors", "uint32"},
        {sct::properties::TransferSize(), "TransferSize", "Transfer Size", "uint8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, c.definition.getKey());
        EXPECT_EQ(c.displayName, c.definition.getDisplayName());
        EXPECT_EQ(c.type, c.definition.getType());
    }
}

} // namespace
