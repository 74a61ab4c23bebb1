/*
 * Tests PanicLog on an ATA drive with the props::LSI() flag, and the free function
 * parsePanicHeaders, which turns a header buffer into one XML child per 36-byte record. Reads go
 * through key sectors written with SMART WRITE LOG, choosing function 0 for the headers or
 * function 1 plus a pass number for the log, followed by SMART READ LOG commands that fetch the
 * data. The fake PanicDrive remembers the function and pass of the last key, answers reads
 * accordingly, and can be told to fail one pass or the header read. Headers must be read before
 * getParsedLogHeaders has anything to parse.
 */
#include "features/panic_logs/PanicLog.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "tests/support/DriveLogFakes.h"

namespace {

using namespace drivelogtest;
using featuretest::putLe;
using featuretest::setFlag;
using featuretest::setText;
using sxv::core::xml::XmlObject;
using sxv::features::panic_log::PanicLog;
using sxv::features::panic_log::parsePanicHeaders;
namespace props = sxv::core::properties;

// Returns the value of the first property with the given name, or "<missing>" so an absent field
// fails the comparison visibly.
std::string property(const XmlObject& object, const std::string& name)
{
    for (const auto& p : object.properties) {
        if (p->getAttribute("name") == name) {
            return p->getAttribute("value");
        }
    }
    return "<missing>";
}

// --- Parsing the headers --------------------------------------------------------

Payload headerRecord(uint32_t slot)
{
    // Each record is 36 bytes: an 8-byte prefix 00 11 .. 77, then little-endian fields at 8, 12,
    // 16, 20, 24, 28 (4 bytes each) and 32, 34 (2 bytes each). Only slot 0 has transaction number
    // 0 and only slot 3 is marked valid, so tests can tell records apart.
    Payload record(36);
    for (uint32_t i = 0; i < 8; ++i) {
        record.at(i) = static_cast<uint8_t>(0x11 * i);
    }
    putLe(record, 8, slot == 0 ? 0 : 0xDEADBEEF, 4);
    putLe(record, 12, 0x0000ABC0, 4);
    putLe(record, 16, 0x10, 4);
    putLe(record, 20, 0x7FFFFFFF, 4);
    putLe(record, 24, 1, 4);
    putLe(record, 28, 0x00F00000, 4);
    putLe(record, 32, slot == 3 ? 1 : 0, 2);
    putLe(record, 34, 0xABCD, 2);
    return record;
}

Payload headerBuffer(uint32_t records, uint32_t total)
{
    std::vector<Payload> parts;
    for (uint32_t slot = 0; slot < records; ++slot) {
        parts.push_back(headerRecord(slot));
    }
    // Sixteen records fill 576 bytes; the result is then cut to total bytes so tests can feed
    // short or long buffers.
    Payload buffer = concat(parts);
    return slice(buffer, 0, total);
}

TEST(PanicHeaders, FieldsAreWrittenAsHexadecimalText)
{
    XmlObject parent;
    ASSERT_TRUE(parsePanicHeaders(headerBuffer(16, 1024), parent).succeeded());
    ASSERT_EQ(16u, parent.objects.size());
    const XmlObject& first = *parent.objects[0];
    EXPECT_EQ("Panic Header 0", first.getAttribute("name"));
    EXPECT_EQ("Panic Header 0", first.getAttribute("key"));
    ASSERT_EQ(10u, first.properties.size());
    EXPECT_EQ("Slot", first.properties[0]->getAttribute("name"));
    EXPECT_EQ("CRC", first.properties[9]->getAttribute("name"));

    // Fields print as uppercase hex without leading zeros, except the prefix, which keeps all 16
    // digits; Slot is the record's index rather than a stored field.
    const std::pair<const char*, const char*> expected[] = {
        {"Slot", "0"},
        {"Header Prefix", "0011223344556677"},
        {"Transaction Number", "0"},
        {"Sync Code", "ABC0"},
        {"Unlock Level", "10"},
        {"Size", "7FFFFFFF"},
        {"Data Size", "1"},
        {"E Page Address", "F00000"},
        {"Valid", "0"},
        {"CRC", "ABCD"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.second, property(first, e.first)) << e.first;
    }
    EXPECT_EQ("DEADBEEF", property(*parent.objects[15], "Transaction Number"));
    EXPECT_EQ("1", property(*parent.objects[3], "Valid"));
    EXPECT_EQ("15", property(*parent.objects[15], "Slot"));
    EXPECT_EQ("Panic Header 15", parent.objects[15]->getAttribute("name"));
}

TEST(PanicHeaders, OnlyWholeRecordsAreRead)
{
    struct Case {
        uint32_t bytes;
        std::size_t objects;
        int code;
    };
    // Records are counted as bytes / 36 capped at 16: 575 / 36 gives 15, and anything from 576 up
    // gives 16; fewer than 36 bytes is code 33 with no object.
    const Case cases[] = {
        {0, 0, 33},                  // nothing read
        {35, 0, 33},                 // not one whole record
        {36, 1, 0},   {575, 15, 0},  // the 16th record is one byte short
        {576, 16, 0}, {4096, 16, 0}, // bytes past the 16 records are not read
    };
    for (const Case& c : cases) {
        XmlObject parent;
        const Status result = parsePanicHeaders(headerBuffer(16, c.bytes), parent);
        EXPECT_EQ(c.code, result.getCode()) << c.bytes;
        EXPECT_EQ(c.objects, parent.objects.size()) << c.bytes;
    }
}

TEST(PanicLogFeature, ParsingBeforeAnyReadAnswers33AndAddsNothing)
{
    ATALogDrive drive;
    PanicLog panic(drive.device);
    auto parent = std::make_unique<XmlObject>();
    const Status result = panic.getParsedLogHeaders(parent);
    // With no headers read, parsing fails with category 10, code 33, stores that status and sends
    // no command.
    EXPECT_EQ(33, result.getCode());
    EXPECT_EQ(10, result.getCategory());
    EXPECT_EQ(33, panic.getStatus().getCode());
    EXPECT_TRUE(parent->isEmpty());
    EXPECT_TRUE(drive.script->sent.empty());
}

TEST(PanicLogFeature, DrivesWithoutTheLsiMarkAreRefused)
{
    // -1 leaves the props::LSI() flag unset, 0 sets it false and 2 stores it with an empty value;
    // each form is refused with code 3 by canRun and by both reads before any command.
    for (int mark : {-1, 0, 2}) {
        ATALogDrive drive;
        if (mark == 0) {
            setFlag(*drive.device, props::LSI(), false);
        } else if (mark == 2) {
            drive.device->setAttribute(sxv::core::Attribute(props::LSI(), Payload()));
        }
        PanicLog panic(drive.device);
        EXPECT_EQ(3, panic.canRun().getCode()) << mark;
        EXPECT_EQ(3, panic.readPanicLogHeaders().getCode()) << mark;
        EXPECT_EQ(3, panic.readPanicLog().getCode()) << mark;
        EXPECT_EQ(0u, panic.getPanicLogHeaders().size());
        EXPECT_EQ(0u, panic.getPanicLog().size());
        EXPECT_TRUE(drive.script->sent.empty()) << mark;
    }
}

// ATA SMART command opcode; its feature values D5 and D6 select SMART READ LOG and SMART WRITE
// LOG.
constexpr uint8_t SMART = 0xB0;
constexpr uint8_t SMART_READ_LOG = 0xD5;
constexpr uint8_t SMART_WRITE_LOG = 0xD6;

// An ATA drive behind an LSI controller that answers the panic-log SCT
// requests: the headers for function 0, pass p of the log for function 1.
struct PanicDrive {
    ATALogDrive drive;
    Payload headers = headerBuffer(16, 1024);
    uint16_t function = 0;
    uint16_t pass = 0;
    // Pass number whose key write fails, or -1 to fail none.
    int failPass = -1;
    bool failHeaders = false;

    PanicDrive()
    {
        setFlag(*drive.device, props::LSI(), true);
        drive.device->setAttribute(sxv::core::Attribute(props::SectorSize(), uint32_t(512)));
        // Anything but a SMART command fails; SMART WRITE LOG is taken as the key sector and any
        // other SMART feature as a log read.
        drive.script->handler = [this](const sxv::core::Command& command) {
            const auto* ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
            const auto& registers = ata->getCurrentTaskFile();
            if (registers.command != SMART) {
                return Reply::fail(sxv::core::statuses::ataCommandProblem());
            }
            if (registers.features == SMART_WRITE_LOG) {
                // The key being answered is the data of the command just recorded; function sits
                // little-endian in bytes 2-3 and pass in bytes 6-7.
                const Payload& key = drive.script->sent.back().data;
                function = static_cast<uint16_t>(key.at(2) | (key.at(3) << 8));
                pass = static_cast<uint16_t>(key.at(6) | (key.at(7) << 8));
                if ((static_cast<int>(pass) == failPass && function == 1) || (failHeaders && function == 0)) {
                    return Reply::fail(sxv::core::statuses::ataCommandProblem());
                }
                return Reply::ok();
            }
            // Reads return as many bytes as the command asked for: a slice of the header buffer
            // for function 0, otherwise a pattern seeded with the current pass so each pass's data
            // is recognisable.
            const uint32_t bytes = ata->getTransferBlocks() * 512;
            return Reply::ok(function == 0 ? slice(headers, 0, bytes) : pattern(bytes, pass));
        };
    }

    // Data of every key write in send order, so tests can check what was asked for.
    std::vector<Payload> keySectors() const
    {
        std::vector<Payload> keys;
        for (const SentCommand& sent : drive.script->sent) {
            if (sent.ata()->getCurrentTaskFile().features == SMART_WRITE_LOG) {
                keys.push_back(sent.data);
            }
        }
        return keys;
    }
};

TEST(PanicLogOverSct, HeadersAreTwoSectorsOfFunctionZero)
{
    PanicDrive panicDrive;
    PanicLog panic(panicDrive.drive.device);
    ASSERT_TRUE(panic.readPanicLogHeaders().succeeded());
    const auto keys = panicDrive.keySectors();
    ASSERT_EQ(1u, keys.size());
    // The header read writes one key whose function bytes are 0, and the headers come back equal
    // to the fake's buffer, which parses into 16 records.
    EXPECT_EQ(0x01, keys[0].at(0));
    EXPECT_EQ(0xC6, keys[0].at(1));
    EXPECT_EQ(0, keys[0].at(2));
    EXPECT_TRUE(panic.getPanicLogHeaders().equals(panicDrive.headers));
    auto parent = std::make_unique<XmlObject>();
    ASSERT_TRUE(panic.getParsedLogHeaders(parent).succeeded());
    EXPECT_EQ(16u, parent->objects.size());
}

TEST(PanicLogOverSct, AFailedHeaderReadLeavesNothingToParse)
{
    PanicDrive panicDrive;
    PanicLog panic(panicDrive.drive.device);
    ASSERT_TRUE(panic.readPanicLogHeaders().succeeded());
    const Payload held = panic.getPanicLogHeaders();
    panicDrive.failHeaders = true;
    // A failing header read returns code 10 and empties the held headers.
    EXPECT_EQ(10, panic.readPanicLogHeaders().getCode());
    EXPECT_EQ(0u, panic.getPanicLogHeaders().size());
    // Even the copy taken before the failure is expected to read as 1024 zero bytes afterwards.
    EXPECT_TRUE(held.equals(Payload(1024))) << "the earlier headers are wiped for whoever kept them";
    auto parent = std::make_unique<XmlObject>();
    EXPECT_EQ(33, panic.getParsedLogHeaders(parent).getCode());
    EXPECT_TRUE(parent->isEmpty());
}

TEST(PanicLogOverSct, SixteenPassesMakeTheLog)
{
    PanicDrive panicDrive;
    PanicLog panic(panicDrive.drive.device);
    ASSERT_TRUE(panic.readPanicLog().succeeded());
    const auto keys = panicDrive.keySectors();
    // One key per pass, each with function 1 in byte 2 and the pass number in bytes 6-7.
    ASSERT_EQ(16u, keys.size());
    for (uint32_t pass = 0; pass < 16; ++pass) {
        EXPECT_EQ(1, keys[pass].at(2));
        EXPECT_EQ(pass, keys[pass].at(6) | (keys[pass].at(7) << 8));
    }
    // Each pass is one key write plus 181 reads of 32 sectors: 181 * 16384 = 2965504 bytes per
    // pass, and 16 passes give 47448064 bytes.
    EXPECT_EQ(16u + 16u * 181u, panicDrive.drive.script->sent.size());
    ASSERT_EQ(47448064u, panic.getPanicLog().size());
    // Every 32-sector piece of pass p reads as pattern(16384, p).
    const std::vector<Payload> lastPass(181, pattern(32 * 512, 15));
    // The last pass starts at 15 * 2965504 and holds only pattern data for pass 15.
    EXPECT_TRUE(slice(panic.getPanicLog(), 15u * 2965504u, 2965504u).equals(concat(lastPass)));
}

TEST(PanicLogOverSct, FailedPassKeepsTheEarlierPassesAndAReadAgainStartsFresh)
{
    PanicDrive panicDrive;
    panicDrive.failPass = 2;
    PanicLog panic(panicDrive.drive.device);
    EXPECT_EQ(10, panic.readPanicLog().getCode());
    // Passes 0 and 1 are kept; the key for pass 2 is the third and last written.
    EXPECT_EQ(2u * 2965504u, panic.getPanicLog().size());
    EXPECT_EQ(3u, panicDrive.keySectors().size());

    panicDrive.failPass = -1;
    // Reading again rebuilds the log from pass 0, so its size is exactly 16 passes.
    ASSERT_TRUE(panic.readPanicLog().succeeded());
    EXPECT_EQ(47448064u, panic.getPanicLog().size()) << "no zeroed bytes of the earlier read lead the log";
}

} // namespace
