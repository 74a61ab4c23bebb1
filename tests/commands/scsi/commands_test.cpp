// The SCSI command family: every class's CDB and direction, the field setters and their
// mirrors, the CDB description, cloning, and the ATA pass-through conversion.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "commands/ata/AtaCommands.h"
#include "commands/scsi/AtaPassThrough.h"
#include "commands/scsi/ScsiCommands.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"

using namespace sxv::commands;
using sxv::core::Payload;

namespace {

// Checks the SCSI command family against a table of expected CDBs. The table covers each class's
// opcode bytes, data direction and transfer lengths. The tests then check how field setters pack
// values into CDB bytes and update the LBA and transfer mirrors, the bounds check on the CDB
// payload, cloning and copyFrom, and the XML and text descriptions. The last group covers
// converting ATA commands into 12- or 16-byte pass-through CDBs. The rows() table is also the
// baseline the setter test edits, so a class's default CDB is stated there once. bytes copies a
// Payload into a vector so gtest can compare and print CDBs.
std::vector<uint8_t> bytes(const Payload& payload)
{
    return std::vector<uint8_t>(payload.data(), payload.data() + payload.size());
}

// Builds a zero-filled CDB of the given length and sets only the listed index/value pairs. For
// example, cdbWith(10, {{0, 0x28}}) is the default Read10 CDB. Indexes must be below length.
std::vector<uint8_t> cdbWith(std::size_t length, std::vector<std::pair<int, uint8_t>> set)
{
    std::vector<uint8_t> cdb(length, 0);
    for (const auto& byte : set) {
        cdb[byte.first] = byte.second;
    }
    return cdb;
}

// ND is a no-data command with DataNone set, and WR and RD are single-direction commands. NONE is
// a command with none of the three direction flags set, as GenericCommand starts.
enum Kind { ND, WR, RD, NONE };

// Expected state of a newly built command. transferBytes and transferBlocks are zero except where
// a class presets a length.
struct Row {
    const char* className;
    std::function<std::unique_ptr<scsi::Command>()> make;
    Kind kind;
    std::vector<uint8_t> cdb;
    uint64_t transferBytes;
    uint32_t transferBlocks;
};

// Returns a factory that builds a new T behind the family base pointer, so each use creates its
// own command.
template <class T>
std::function<std::unique_ptr<scsi::Command>()> make()
{
    return [] { return std::unique_ptr<scsi::Command>(new T()); };
}

// Expands to a Row: the class name stringized for the name check, a factory for scsi::Class, and
// the trailing pairs as the non-zero CDB bytes. Inside the macro, bytes is the transfer-byte count
// parameter, not the helper function.
#define ROW(Class, kind, length, bytes, blocks, ...)                                                                   \
    {                                                                                                                  \
#Class, make < scsi::Class>(), kind, cdbWith(length, {__VA_ARGS__}), bytes, blocks                             \
    }

// Built once on first call and shared by every test, which look rows up by class name. Only
// ReadCapacity10 (8 bytes), ReadCapacity16 (32 bytes) and RequestSense (one block) preset a
// transfer length.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        ROW(TestUnit, ND, 6, 0, 0),
        ROW(StartStopUnit, ND, 6, 0, 0, {0, 0x1B}),
        ROW(SendDiagnostic, ND, 6, 0, 0, {0, 0x1D}),
        ROW(Rezero, ND, 6, 0, 0, {0, 0x01}),
        ROW(GenericCommand, NONE, 0, 0, 0),
        ROW(WriteAtomic32, WR, 32, 0, 0, {0, 0x7F}, {7, 0x18}, {9, 0x0F}),
        ROW(WriteAtomic16, WR, 16, 0, 0, {0, 0x9C}),
        ROW(WriteLong16, WR, 16, 0, 0, {0, 0x9F}, {1, 0x11}),
        ROW(WriteLong10, WR, 10, 0, 0, {0, 0x3F}),
        ROW(WriteBuffer, WR, 10, 0, 0, {0, 0x3B}),
        ROW(Write32, WR, 32, 0, 0, {0, 0x7F}, {7, 0x18}, {9, 0x0B}),
        ROW(Write16, WR, 16, 0, 0, {0, 0x8A}),
        ROW(Write12, WR, 12, 0, 0, {0, 0xAA}),
        ROW(Write10, WR, 10, 0, 0, {0, 0x2A}),
        ROW(Write6, WR, 6, 0, 0, {0, 0x0A}),
        ROW(Unmap, WR, 10, 0, 0, {0, 0x42}),
        ROW(SecurityProtocolOut, WR, 12, 0, 0, {0, 0xB5}),
        ROW(Sanitize, WR, 10, 0, 0, {0, 0x48}),
        ROW(ModeSelect10, WR, 10, 0, 0, {0, 0x55}),
        ROW(FormatUnit, WR, 6, 0, 0, {0, 0x04}),
        ROW(CompareAndWrite, WR, 16, 0, 0, {0, 0x89}),
        ROW(ReadCapacity10, RD, 10, 8, 0, {0, 0x25}),
        ROW(ReadBuffer, RD, 10, 0, 0, {0, 0x3C}),
        ROW(Read32, RD, 32, 0, 0, {0, 0x7F}, {7, 0x18}, {9, 0x09}),
        ROW(Read16, RD, 16, 0, 0, {0, 0x88}),
        ROW(Read12, RD, 12, 0, 0, {0, 0xA8}),
        ROW(Read10, RD, 10, 0, 0, {0, 0x28}),
        ROW(Read6, RD, 6, 0, 0, {0, 0x08}),
        ROW(ModeSense10, RD, 10, 0, 0, {0, 0x5A}),
        ROW(LogSense, RD, 10, 0, 0, {0, 0x4D}),
        ROW(Inquiry, RD, 6, 0, 0, {0, 0x12}),
        ROW(Verify10, RD, 10, 0, 0, {0, 0x2F}),
        ROW(SynchronizeCache16, RD, 16, 0, 0, {0, 0x91}),
        ROW(SynchronizeCache10, RD, 10, 0, 0, {0, 0x35}),
        ROW(SecurityProtocolIn, RD, 12, 0, 0, {0, 0xA2}),
        // Up to 255 bytes asked for, into a buffer of one block.
        ROW(RequestSense, RD, 6, 0, 1, {0, 0x03}, {4, 0xFF}),
        ROW(ReadLong16, RD, 16, 0, 0, {0, 0x9E}, {1, 0x11}),
        ROW(ReadLong10, RD, 10, 0, 0, {0, 0x3E}),
        ROW(ReadDefectData12, RD, 12, 0, 0, {0, 0xB7}),
        ROW(ReadDefectData10, RD, 10, 0, 0, {0, 0x37}),
        // The ALLOCATION LENGTH field asks for the 32 bytes the buffer holds.
        ROW(ReadCapacity16, RD, 16, 32, 0, {0, 0x9E}, {1, 0x10}, {13, 0x20}),
    };
    return table;
}

#undef ROW

} // namespace

TEST(ScsiCommandClasses, EveryClassHasItsCdbDirectionAndTransferLengths)
{
    std::size_t count = 0;
    scsi::signatures::all(count);
    // The table must hold every signature that signatures::all counts plus GenericCommand, so a
    // new class needs a row here too.
    ASSERT_EQ(41u, rows().size());
    ASSERT_EQ(rows().size(), count + 1); // GenericCommand is built by hand

    for (const Row& row : rows()) {
        SCOPED_TRACE(row.className);
        std::unique_ptr<scsi::Command> command = row.make();
        EXPECT_EQ("SCSI", command->getCommandSetName());
        EXPECT_EQ(row.className, command->getCommandName());
        // Compares the whole CDB, so the length and every zero byte are checked, not only the
        // opcode.
        EXPECT_EQ(row.cdb, bytes(command->getCDB()));
        // A NONE row expects all three direction flags to be false.
        EXPECT_EQ(row.kind == RD, command->getFlags().DataIn);
        EXPECT_EQ(row.kind == WR, command->getFlags().DataOut);
        EXPECT_EQ(row.kind == ND, command->getFlags().DataNone);
        EXPECT_EQ(row.transferBytes, command->getTransferBytes());
        EXPECT_EQ(row.transferBlocks, command->getTransferBlocks());
        EXPECT_EQ(0u, command->getLBA());
    }
}

TEST(ScsiCommandClasses, TwoCommandsNeverShareACdb)
{
    scsi::Read10 first;
    scsi::Read10 second;
    // Editing one command's CDB must leave another instance of the same class at its default zero.
    // This shows each instance holds its own CDB bytes.
    first.getCDB()[2] = 0x55;
    EXPECT_EQ(0, second.getCDB()[2]);
}

namespace {

// changed lists the CDB bytes that differ from the class's row in rows(). transferBytes,
// transferBlocks and lba are the mirrors the setters must keep up to date.
struct SetterCase {
    const char* name;
    std::function<std::unique_ptr<scsi::Command>()> run;
    std::vector<std::pair<int, uint8_t>> changed; // bytes that differ from the new command's
    uint64_t transferBytes;
    uint32_t transferBlocks;
    uint64_t lba;
};

// Wraps a setter lambda into a factory that builds a new T, applies the setters and returns it as
// the family base.
template <class T>
std::function<std::unique_ptr<scsi::Command>()> with(std::function<void(T&)> setters)
{
    return [setters] {
        std::unique_ptr<T> command(new T());
        setters(*command);
        return std::unique_ptr<scsi::Command>(command.release());
    };
}

} // namespace

TEST(ScsiCommandSetters, WriteTheirFieldsAndMirrors)
{
    const std::vector<SetterCase> cases = {
        {"inquiry allocation length",
         with<scsi::Inquiry>([](scsi::Inquiry& c) { c.setAllocationLength(128); }),
         {{4, 0x80}},
         128,
         0,
         0},
        {"read capacity 16 allocation length",
         with<scsi::ReadCapacity16>([](scsi::ReadCapacity16& c) { c.setAllocationLength(0x01020304); }),
         {{10, 0x01}, {11, 0x02}, {12, 0x03}, {13, 0x04}},
         0x01020304,
         0,
         0},
        {"read 10 address and length, big-endian",
         with<scsi::Read10>([](scsi::Read10& c) {
             // Big-endian: 0x01020304 fills bytes 2-5 as 01 02 03 04, and length 0x0506 fills
             // bytes 7-8. The length is mirrored as transfer blocks.
             c.setLogicalBlockAddress(0x01020304);
             c.setTransferLength(0x0506);
         }),
         {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 5}, {8, 6}},
         0,
         0x0506,
         0x01020304},
        {"read 16 address is eight bytes",
         with<scsi::Read16>([](scsi::Read16& c) {
             // The eight-byte address fills bytes 2-9. Length 9 lands in byte 13, the last byte of
             // the four-byte length field.
             c.setLogicalBlockAddress(0x0102030405060708ULL);
             c.setTransferLength(9);
         }),
         {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {13, 9}},
         0,
         9,
         0x0102030405060708ULL},
        {"write 32 fields sit after the variable-length header",
         with<scsi::Write32>([](scsi::Write32& c) {
             // The 32-byte form puts its fields past the header. The LBA ends at byte 19 and the
             // length at byte 31. Protect 7 goes to bits 7-5 of byte 10 (0xE0) and FUA adds 0x08,
             // giving 0xE8. The three tags end at bytes 23, 25 and 27.
             c.setLogicalBlockAddress(0x11);
             c.setTransferLength(0x22);
             c.setWriteProtect(7);
             c.setForceUnitAccess(true);
             c.setGroupNumber(0x1F);
             c.setControl(0x44);
             c.setExpectedInitialLogicalBlockReferenceTag(0x55);
             c.setExpectedLogicalBlockApplicationTag(0x66);
             c.setLogicalBlockApplicationTagMask(0x77);
         }),
         {{19, 0x11}, {31, 0x22}, {10, 0xE8}, {6, 0x1F}, {1, 0x44}, {23, 0x55}, {25, 0x66}, {27, 0x77}},
         0,
         0x22,
         0x11},
        {"write 12 protect keeps bits 4-0",
         with<scsi::Write12>([](scsi::Write12& c) {
             // Protect 5 shifted into bits 7-5 is 0xA0, and FUA adds 0x08, giving 0xA8 in byte 1.
             c.setForceUnitAccess(true);
             c.setWriteProtect(5);
         }),
         {{1, 0xA8}},
         0,
         0,
         0},
        {"write 16 group number is five bits",
         with<scsi::Write16>([](scsi::Write16& c) { c.setGroupNumber(33); }),
         {{14, 0x01}},
         0,
         0,
         0},
        {"write atomic 16 group number is six bits",
         with<scsi::WriteAtomic16>([](scsi::WriteAtomic16& c) {
             // Group number 33 is kept whole here, while Write16 above masks it to five bits and
             // stores 1. Length 0x0102 lands in bytes 12-13.
             c.setGroupNumber(33);
             c.setTransferLength(0x0102);
         }),
         {{14, 33}, {12, 1}, {13, 2}},
         0,
         0x0102,
         0},
        {"6-byte address keeps 21 bits in the CDB and all in the mirror",
         with<scsi::Write6>([](scsi::Write6& c) { c.setLogicalBlockAddress((1u << 21) + 1); }),
         {{3, 0x01}},
         0,
         0,
         (1u << 21) + 1},
        {"6-byte address bits 20-16 go to byte 1",
         with<scsi::Read6>([](scsi::Read6& c) {
             // 0x1F0203 splits as 0x1F into byte 1 and 02 03 into bytes 2-3. In the Write6 case
             // above, (1 << 21) + 1 loses bit 21 in the CDB, so only byte 3 changes, but getLBA
             // still reports the full value.
             c.setLogicalBlockAddress(0x1F0203);
             c.setTransferLength(255);
         }),
         {{1, 0x1F}, {2, 0x02}, {3, 0x03}, {4, 0xFF}},
         0,
         255,
         0x1F0203},
        {"sanitize immediate and service action",
         with<scsi::Sanitize>([](scsi::Sanitize& c) {
             // Immediate is bit 7 (0x80) and service action 2 fills the low bits of the same byte
             // 1, giving 0x82.
             c.setImmediate(true);
             c.setServiceAction(2);
         }),
         {{1, 0x82}},
         0,
         0,
         0},
        {"buffer offset is 24 bits",
         with<scsi::ReadBuffer>([](scsi::ReadBuffer& c) { c.setBufferOffset(0x123456); }),
         {{3, 0x12}, {4, 0x34}, {5, 0x56}},
         0,
         0,
         0},
        {"write buffer parameter list length",
         with<scsi::WriteBuffer>([](scsi::WriteBuffer& c) {
             // Mode 0x1F goes to byte 1. The 24-bit length fills bytes 6-8 and also becomes
             // transferBytes.
             c.setMode(0x1F);
             c.setParameterListLength(0x010203);
         }),
         {{1, 0x1F}, {6, 1}, {7, 2}, {8, 3}},
         0x010203,
         0,
         0},
        {"defect data 10 request primary list",
         with<scsi::ReadDefectData10>([](scsi::ReadDefectData10& c) { c.setRequestPrimaryList(true); }),
         {{2, 0x10}},
         0,
         0,
         0},
        {"defect data 12 list format",
         with<scsi::ReadDefectData12>([](scsi::ReadDefectData12& c) { c.setDefectListFormat(5); }),
         {{1, 0x05}},
         0,
         0,
         0},
        {"format unit reference tag own request then cleared",
         with<scsi::FormatUnit>([](scsi::FormatUnit& c) {
             // Clearing the reference-tag bit must remove only that bit, leaving the long-list
             // value 0x20 in byte 1.
             c.setLongList(true);
             c.setReferenceTagOwnRequest(true);
             c.setReferenceTagOwnRequest(false);
         }),
         {{1, 0x20}},
         0,
         0,
         0},
        {"verify length counts blocks",
         with<scsi::Verify10>([](scsi::Verify10& c) { c.setVerificationLength(8); }),
         {{8, 0x08}},
         0,
         8,
         0},
        {"mode sense page control and code share byte 2",
         with<scsi::ModeSense10>([](scsi::ModeSense10& c) {
             // Page control 3 in bits 7-6 (0xC0) plus code 0x3F gives 0xFF in byte 2. Allocation
             // 512 is 0x0200, so only byte 7 differs from zero, and 512 also becomes
             // transferBytes.
             c.setPageControl(3);
             c.setPageCode(0x3F);
             c.setAllocationLength(512);
         }),
         {{2, 0xFF}, {7, 0x02}},
         512,
         0,
         0},
        {"compare and write block count",
         with<scsi::CompareAndWrite>([](scsi::CompareAndWrite& c) { c.setNumberOfLogicalBlocks(4); }),
         {{13, 4}},
         0,
         4,
         0},
        {"start stop unit power condition",
         with<scsi::StartStopUnit>([](scsi::StartStopUnit& c) {
             // Power condition 0xF goes to the high nibble of byte 4 and start to bit 0, giving
             // 0xF1.
             c.setPowerCondition(0xF);
             c.setStart(true);
         }),
         {{4, 0xF1}},
         0,
         0,
         0},
    };
    for (const SetterCase& setterCase : cases) {
        SCOPED_TRACE(setterCase.name);
        std::unique_ptr<scsi::Command> command = setterCase.run();
        // The expectation: a new command of the same class with the changed bytes.
        std::vector<uint8_t> expected;
        // Starts from the class's default CDB, found by name in rows(), so each case lists only
        // the bytes its setters changed.
        for (const Row& row : rows()) {
            if (command->getCommandName() == row.className) {
                expected = row.cdb;
            }
        }
        for (const auto& byte : setterCase.changed) {
            expected[byte.first] = byte.second;
        }
        EXPECT_EQ(expected, bytes(command->getCDB()));
        EXPECT_EQ(setterCase.transferBytes, command->getTransferBytes());
        EXPECT_EQ(setterCase.transferBlocks, command->getTransferBlocks());
        EXPECT_EQ(setterCase.lba, command->getLBA());
    }
}

TEST(ScsiCommandSetters, SecurityTransferLengthFollowsInc512)
{
    struct Case {
        bool inc512;
        uint32_t bytes;
        uint32_t field;
        uint64_t transferBytes;
    };
    // With inc512 set, the field counts 512-byte blocks rounded up: 513 bytes gives 2 and a
    // transfer of 1024. Without it, the field is the byte count itself.
    const Case cases[] = {
        {true, 513, 2, 1024},
        {true, 512, 1, 512},
        {true, 0, 0, 0},
        {false, 1000, 1000, 1000},
        // Rounding up must not wrap for the largest byte count.
        {true, 0xFFFFFFFFu, 0x800000, 0x100000000ULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        scsi::SecurityProtocolIn command;
        command.setInc512(c.inc512);
        command.setTransferLength(c.bytes);
        const Payload& cdb = command.getCDB();
        // The transfer length field is the big-endian four bytes 6-9.
        const uint32_t field = (cdb[6] << 24) | (cdb[7] << 16) | (cdb[8] << 8) | cdb[9];
        EXPECT_EQ(c.field, field);
        EXPECT_EQ(c.transferBytes, command.getTransferBytes());
    }

    // Toggling inc512 re-encodes the length from the stored transfer bytes. 1000 becomes 2 blocks
    // and 1024 bytes, and clearing the flag afterwards writes 1024, not the requested 1000.
    scsi::SecurityProtocolOut out;
    out.setTransferLength(1000);
    out.setInc512(true);
    EXPECT_EQ(2, out.getCDB()[9]);
    EXPECT_EQ(1024u, out.getTransferBytes());
    out.setInc512(false);
    EXPECT_EQ(0x04, out.getCDB()[8]); // 1024, not 1000
    EXPECT_EQ(1024u, out.getTransferBytes());
}

TEST(ScsiCommandRecord, WritesPastTheCdbThrowOutOfBounds)
{
    // A named command with no CDB has an empty payload, so even index 0 is out of range. Indexing
    // past the end throws a Status with code 14, even when writing.
    scsi::Command empty("X");
    EXPECT_EQ(0u, empty.getCDB().size());
    try {
        empty.getCDB()[0] = 1;
        FAIL() << "no throw";
    } catch (const sxv::core::Status& status) {
        EXPECT_EQ(14, status.getCode());
        EXPECT_EQ("Request is out of bounds.", status.getMessage());
    }
    scsi::Read6 read;
    // Read6 holds six bytes, so index 6 is the first that throws.
    EXPECT_THROW(read.getCDB()[6] = 1, sxv::core::Status);
}

TEST(ScsiCommandRecord, CloneIsTheFamilyBaseWithACdbOfItsOwn)
{
    scsi::Inquiry inquiry;
    inquiry.setAllocationLength(128);
    std::unique_ptr<sxv::core::Command> copy = inquiry.clone();
    // clone returns the scsi::Command base type, not Inquiry, yet keeps the name, CDB bytes, flags
    // and transfer length.
    ASSERT_EQ(typeid(scsi::Command), typeid(*copy));
    scsi::Command& clone = static_cast<scsi::Command&>(*copy);
    EXPECT_EQ("Inquiry", clone.getCommandName());
    EXPECT_EQ(bytes(inquiry.getCDB()), bytes(clone.getCDB()));
    EXPECT_TRUE(clone.getFlags().DataIn);
    EXPECT_EQ(128u, clone.getTransferBytes());
    EXPECT_EQ(inquiry.describe(), clone.describe());

    // Reusing the command for the next request must not rewrite what the clone recorded.
    inquiry.setAllocationLength(36);
    inquiry.getCDB()[2] = 0x80;
    // The clone still holds allocation length 128 in byte 4 and zero in byte 2. Its transferBytes
    // is not changed by the original's setter.
    EXPECT_EQ(0x80, clone.getCDB()[4]);
    EXPECT_EQ(0x00, clone.getCDB()[2]);
    EXPECT_EQ(128u, clone.getTransferBytes());

    // Separation holds in both directions: writing the clone leaves the original's byte 5 at zero.
    clone.getCDB()[5] = 0x11;
    EXPECT_EQ(0x00, inquiry.getCDB()[5]);
}

TEST(ScsiCommandRecord, CopyFromCopiesTheCdbBytes)
{
    scsi::Read10 source;
    source.setLogicalBlockAddress(7);
    scsi::Command target("Other");
    // copyFrom takes the CDB bytes, the LBA mirror and the command name from source. The later
    // change to source does not reach target.
    target.copyFrom(source);
    source.setLogicalBlockAddress(9);
    EXPECT_EQ(7, target.getCDB()[5]);
    EXPECT_EQ(7u, target.getLBA());
    EXPECT_EQ("Read10", target.getCommandName());
}

TEST(ScsiCommandRecord, XmlHoldsTheCdbAndTheThreeNumbers)
{
    scsi::Command empty("Nothing");
    // A bare command describes itself as four properties: the CDB, with its byte count as size,
    // then lba, transferBlocks and transferBytes with their integer types, all zero here.
    std::unique_ptr<sxv::core::xml::XmlObject> xml = empty.describeXml();
    EXPECT_EQ("command", xml->getAttribute("category"));
    EXPECT_EQ("Nothing", xml->getAttribute("name"));
    EXPECT_EQ("SCSI", xml->getAttribute("type"));
    ASSERT_EQ(4u, xml->properties.size());
    EXPECT_EQ("cdb", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("0", xml->properties[0]->getAttribute("size"));
    const char* names[] = {"lba", "transferBlocks", "transferBytes"};
    const char* types[] = {"uint64", "uint32", "uint64"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names[i], xml->properties[i + 1]->getAttribute("name"));
        EXPECT_EQ(types[i], xml->properties[i + 1]->getAttribute("type"));
        EXPECT_EQ("0", xml->properties[i + 1]->getAttribute("value"));
    }

    scsi::Inquiry inquiry;
    inquiry.setAllocationLength(128);
    xml = inquiry.describeXml();
    // The CDB value is its bytes as hex with no separators: 12 00 00 00 80 00 for Inquiry with
    // length 128. The third property, transferBytes, shows 128.
    EXPECT_EQ("120000008000", xml->properties[0]->getAttribute("value"));
    EXPECT_EQ("6", xml->properties[0]->getAttribute("size"));
    EXPECT_EQ("128", xml->properties[3]->getAttribute("value"));
}

TEST(ScsiCdbDescription, InquiryText)
{
    scsi::Inquiry inquiry;
    inquiry.setAllocationLength(128);
    // Name, then a hex dump with offset and printable column, then the 6-byte breakdown, then the
    // three direction flags. Opcode 0x12 splits into command code 0x12 (its low five bits) and
    // group code 0 (its top three bits).
    const std::string expected = "Inquiry\n"
                                 "0000: 12 00 00 00 80 00  ......\n"
                                 "\n"
                                 "SCSI Command Descriptor Block (Typical 6-byte CDB):\n"
                                 "  CDB 0 (Op Code):     0x12 (18)\n"
                                 "    Command Code:      0x12 (18)\n"
                                 "    Group Code:        0x0 (0)\n"
                                 "  CDB 1 (Misc/LBA):    0x00 (0)\n"
                                 "    Misc CDB Info:     0x0 (0)\n"
                                 "  CDB 2 (LBA):         0x00 (0)\n"
                                 "  CDB 3 (LBA):         0x00 (0)\n"
                                 "    Log Block Addr:    0x000000 (0)\n"
                                 "  CDB 4 (Alloc Len):   0x80 (128)\n"
                                 "  CDB 5 (Control):     0x00 (0)\n"
                                 "\n"
                                 "Flags:\n"
                                 "  Data In   (From Drive)    : True\n"
                                 "  Data Out    (To Drive)    : False\n"
                                 "  Data None                 : False\n";
    EXPECT_EQ(expected, inquiry.describe());
}

TEST(ScsiCdbDescription, LayoutFollowsTheCdbLength)
{
    // Expected flag block for GenericCommand, which sets none of the directions.
    const std::string flags = "\nFlags:\n  Data In   (From Drive)    : False\n  Data Out    (To Drive)    : False\n"
                              "  Data None                 : False\n";
    scsi::GenericCommand generic;
    EXPECT_EQ("GenericCommand\n\n\nSCSI Command Descriptor Block (Typical 0-byte CDB):\n" + flags, generic.describe());

    // A 5-byte CDB gets no per-byte lines at all.
    generic.getCDB() = Payload(5);
    EXPECT_EQ(std::string::npos, generic.describe().find("CDB 0"));

    // Lengths 8 and 20 get only the first two bytes broken down, with byte 1 labeled Misc/SerAct,
    // and nothing from CDB 2 on.
    for (uint32_t length : {8u, 20u}) {
        generic.getCDB() = Payload(length);
        const std::string text = generic.describe();
        const std::string tail = "    Group Code:        0x0 (0)\n  CDB 1 (Misc/SerAct): 0x00 (0)\n" + flags;
        EXPECT_EQ(tail, text.substr(text.size() - tail.size())) << length;
        EXPECT_EQ(std::string::npos, text.find("CDB 2"));
    }

    // The 10-byte layout reads a four-byte LBA from bytes 2-5 and a two-byte length from bytes
    // 7-8, so 0x02 in byte 7 gives 0x0200, or 512. This layout also prints a service action line.
    scsi::Read10 read10;
    read10.setLogicalBlockAddress(0x01020304);
    read10.getCDB()[7] = 0x02;
    std::string text = read10.describe();
    EXPECT_NE(std::string::npos, text.find("    Log Block Addr:    0x01020304 (16909060)\n"));
    EXPECT_NE(std::string::npos, text.find("    Alloc Length:      0x0200 (512)\n"));
    EXPECT_NE(std::string::npos, text.find("    Serv Action:       0x00 (0)\n"));

    // Opcode 0x88 splits into command code 0x08 (0x88 & 0x1F) and group 4 (0x88 >> 5). The 16-byte
    // layout has an eight-byte LBA through byte 9 and no service action line.
    scsi::Read16 read16;
    read16.setLogicalBlockAddress(0x0102030405060708ULL);
    text = read16.describe();
    EXPECT_NE(std::string::npos, text.find("    Log Block Addr:    0x0102030405060708 (72623859790382856)\n"));
    EXPECT_NE(std::string::npos, text.find("    Command Code:      0x08 (8)\n    Group Code:        0x4 (4)\n"));
    EXPECT_NE(std::string::npos, text.find("  CDB 9 (LBA):         0x08 (8)\n"));
    EXPECT_NE(std::string::npos, text.find("  CDB 10 (Alloc Len):  0x00 (0)\n"));
    EXPECT_EQ(std::string::npos, text.find("Serv Action"));
    // ReadCapacity16's default byte 1 value 0x10 shows under Misc CDB Info.
    scsi::ReadCapacity16 capacity;
    EXPECT_NE(std::string::npos, capacity.describe().find("    Misc CDB Info:     0x10 (16)\n"));

    // The 32-byte layout splits byte 10 into bit fields: 0x18 sets bits 3 and 4, reported as FUA
    // and DPO. Bytes 8-9 give service action 9.
    scsi::Read32 read32;
    read32.getCDB()[10] = 0x18;
    text = read32.describe();
    EXPECT_NE(std::string::npos, text.find("  CDB 10:              0x18 (24)\n"
                                           "    Misc Info (Low):   0x0 (0)\n"
                                           "    Forced Unit Acc:   0x1 (1)\n"
                                           "    Disable Page Out:  0x1 (1)\n"
                                           "    Misc Info (high):  0x0 (0)\n"));
    EXPECT_NE(std::string::npos, text.find("    Service Action:    0x0009 (9)\n"));
}

// ATA pass-through conversion.

namespace {

// A null result means the ATA command could not be expressed in one pass-through CDB.
std::unique_ptr<scsi::Command> convert(const ata::Command& command)
{
    return scsi::convertAtaCommand(command);
}

} // namespace

TEST(AtaPassThrough, IdentifyDeviceBecomesATwelveByteRead)
{
    ata::IdentifyDevice identify;
    std::unique_ptr<scsi::Command> result = convert(identify);
    ASSERT_TRUE(result);
    // The result is a ReadCommand subclass with a 12-byte CDB starting 0xA1. It has a transfer of
    // one block and zero bytes, with device 0x40 in byte 8 and the ATA command in byte 9.
    EXPECT_NE(nullptr, dynamic_cast<scsi::ReadCommand*>(result.get()));
    EXPECT_EQ("IdentifyDevice", result->getCommandName());
    EXPECT_EQ("SCSI", result->getCommandSetName());
    EXPECT_EQ(std::vector<uint8_t>({0xA1, 0x08, 0x2E, 0x00, 0x01, 0x00, 0x00, 0x00, 0x40, 0xEC, 0x00, 0x00}),
              bytes(result->getCDB()));
    EXPECT_EQ(1u, result->getTransferBlocks());
    EXPECT_EQ(0u, result->getTransferBytes());
    EXPECT_EQ(0u, result->getLBA());
}

TEST(AtaPassThrough, ProtocolDirectionAndLengthAgreeWithTheDataPhase)
{
    // byte1 and byte2 are the expected CDB bytes 1 and 2. In byte 2, 0x20 is always set, 0x08
    // marks data from the device, and non-zero low two bits mark a counted transfer, so a non-data
    // command leaves only 0x20. Byte 1's low bit marks the 16-byte form.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ata::Command>()> make;
        uint8_t byte1;
        uint8_t byte2;
        Kind kind;
        uint32_t blocks;
    };
    const std::vector<Case> cases = {
        {"48-bit DMA read",
         [] {
             auto c = std::unique_ptr<ata::ReadDMAExtended>(new ata::ReadDMAExtended());
             c->setSectorCount(8);
             return std::unique_ptr<ata::Command>(c.release());
         },
         0x0D, 0x2E, RD, 8},
        {"48-bit DMA write",
         [] {
             auto c = std::unique_ptr<ata::WriteDMAExtended>(new ata::WriteDMAExtended());
             c->setSectorCount(8);
             return std::unique_ptr<ata::Command>(c.release());
         },
         0x0D, 0x26, WR, 8},
        {"28-bit PIO write",
         [] {
             auto c = std::unique_ptr<ata::WritePIO>(new ata::WritePIO());
             c->setSectorCount(1);
             return std::unique_ptr<ata::Command>(c.release());
         },
         0x0A, 0x26, WR, 1},
        {"28-bit non-data", [] { return std::unique_ptr<ata::Command>(new ata::FlushCache()); }, 0x06, 0x20, ND, 0},
        {"device diagnostic",
         [] {
             // Setting deviceDiagnostic alone changes byte 1 to 0x10, while the non-data byte 2
             // stays 0x20.
             auto c = std::unique_ptr<ata::Command>(new ata::FlushCache());
             c->getFlags().deviceDiagnostic = 1;
             return c;
         },
         0x10, 0x20, ND, 0},
        // No direction at all: nothing moves, so no transfer length either.
        {"no direction flag", [] { return std::unique_ptr<ata::Command>(new ata::VUCommandF0Series()); }, 0x06, 0x20,
         ND, 0},
        // A read that moves no blocks has no data phase.
        {"read of zero blocks",
         [] {
             // ReadLogExtended is a 48-bit command, so byte 1 keeps its low bit (0x09). Zero
             // sectors, however, turn the result into a no-data command.
             auto c = std::unique_ptr<ata::ReadLogExtended>(new ata::ReadLogExtended());
             c->setSectorCount(0);
             return std::unique_ptr<ata::Command>(c.release());
         },
         0x09, 0x20, ND, 0},
        // Queued commands use the FPDMA protocol with the count in FEATURE.
        {"NCQ read",
         [] {
             // Byte 2 ends in binary 01 (0x2D, 0x25) rather than 10, while 0x08 still separates
             // the read from the write.
             auto c = std::unique_ptr<ata::ReadFPDMAQueued>(new ata::ReadFPDMAQueued());
             c->setSectorCount(16);
             return std::unique_ptr<ata::Command>(c.release());
         },
         0x19, 0x2D, RD, 16},
        {"NCQ write",
         [] {
             auto c = std::unique_ptr<ata::WriteFPDMAQueued>(new ata::WriteFPDMAQueued());
             c->setSectorCount(16);
             return std::unique_ptr<ata::Command>(c.release());
         },
         0x19, 0x25, WR, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ata::Command> command = c.make();
        std::unique_ptr<scsi::Command> result = convert(*command);
        ASSERT_TRUE(result);
        EXPECT_EQ(c.byte1, result->getCDB()[1]);
        EXPECT_EQ(c.byte2, result->getCDB()[2]);
        EXPECT_EQ(c.kind == RD, result->getFlags().DataIn);
        EXPECT_EQ(c.kind == WR, result->getFlags().DataOut);
        EXPECT_EQ(c.kind == ND, result->getFlags().DataNone);
        EXPECT_EQ(c.blocks, result->getTransferBlocks());
    }
}

TEST(AtaPassThrough, RefusesWhatOneCdbCannotCarry)
{
    // Setting both dataIn and dataOut cannot map to one direction, so conversion returns null
    // instead of throwing.
    ata::Generic28 both;
    both.setCommand(0x20);
    both.setSectorCount(1);
    both.getFlags().dataIn = 1;
    both.getFlags().dataOut = 1;
    EXPECT_FALSE(convert(both));

    // A queued command needs FEATURE 15:8 for its count.
    ata::Generic28 queued;
    queued.setCommand(0x60);
    queued.getFlags().dataIn = 1;
    queued.getFlags().dma = 1;
    queued.setSectorCount(1);
    EXPECT_FALSE(convert(queued));
}

TEST(AtaPassThrough, SixteenByteCdbCarriesBothTaskFiles)
{
    // The 16-byte form puts each register's previous (high) byte before its current byte. Count
    // 0x0102 fills bytes 5-6, and LBA 0xABCDEF123456 gives EF 56, CD 34, AB 12 in bytes 7-12.
    // Device 0x40 and command 0x25 follow in bytes 13-14.
    ata::ReadDMAExtended read;
    read.setLBA(0xABCDEF123456ULL);
    read.setSectorCount(0x0102);
    std::unique_ptr<scsi::Command> result = convert(read);
    ASSERT_TRUE(result);
    EXPECT_EQ(std::vector<uint8_t>(
                  {0x85, 0x0D, 0x2E, 0x00, 0x00, 0x01, 0x02, 0xEF, 0x56, 0xCD, 0x34, 0xAB, 0x12, 0x40, 0x25, 0x00}),
              bytes(result->getCDB()));

    // The 12-byte form ignores the previous task file.
    ata::Generic28 generic;
    // setExtra lands in the last CDB byte, 11, and the previous task file's 0x77 must appear
    // nowhere in the 12 bytes.
    generic.setCommand(0xE7);
    generic.getFlags().dataNone = 1;
    generic.getPreviousTaskFile().lbaHigh = 0x77;
    generic.setExtra(0x5A);
    result = convert(generic);
    ASSERT_TRUE(result);
    EXPECT_EQ(12u, result->getCDB().size());
    EXPECT_EQ(0x5A, result->getCDB()[11]);
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_NE(0x77, result->getCDB()[i]);
    }
}

TEST(AtaPassThrough, CdbFieldsAgreeWithTheResultForEveryKind)
{
    // One command of each data-phase kind, with and without blocks to move.
    std::vector<std::unique_ptr<ata::Command>> commands;
    commands.emplace_back(new ata::IdentifyDevice());
    commands.emplace_back(new ata::SMARTReadData());
    commands.emplace_back(new ata::DCOSetDMA());
    commands.emplace_back(new ata::SecurityEraseUnit());
    commands.emplace_back(new ata::SanitizeCryptoScrambleExtended());
    commands.emplace_back(new ata::CheckPowerMode());
    commands.emplace_back(new ata::RequestSenseDataExtended());
    commands.emplace_back(new ata::TrustedReceiveDMA());
    commands.emplace_back(new ata::DownloadMicrocode());
    commands.emplace_back(new ata::ReadLogDMAExtended());
    commands.emplace_back(new ata::WriteLogExtended());
    commands.emplace_back(new ata::VUCommandFBSeries());
    for (const std::unique_ptr<ata::Command>& command : commands) {
        SCOPED_TRACE(command->getCommandName());
        const std::string before = command->describe();
        std::unique_ptr<scsi::Command> result = scsi::convertAtaCommand(*command);
        ASSERT_TRUE(result);
        EXPECT_EQ(before, command->describe()); // the input is not changed

        const Payload& cdb = result->getCDB();
        const bool extended = command->getFlags().extended != 0;
        // The extended flag alone picks the form: 16 bytes with opcode 0x85 and byte 1 bit 0 set,
        // otherwise 12 bytes with 0xA1.
        ASSERT_EQ(extended ? 16u : 12u, cdb.size());
        EXPECT_EQ(extended ? 0x85 : 0xA1, cdb[0]);
        EXPECT_EQ(extended ? 1 : 0, cdb[1] & 0x01);
        EXPECT_EQ(0x20, cdb[2] & 0x20); // CK_COND always

        // Direction and counting are read back from byte 2, so the result's flags must agree with
        // its own CDB. A counted transfer exists exactly when the ATA command moves blocks.
        const bool fromDevice = (cdb[2] & 0x08) != 0;
        const bool counted = (cdb[2] & 0x03) != 0;
        EXPECT_EQ(fromDevice, result->getFlags().DataIn);
        EXPECT_EQ(counted && !fromDevice, result->getFlags().DataOut);
        EXPECT_EQ(!counted, result->getFlags().DataNone);
        EXPECT_EQ(counted, command->getTransferBlocks() != 0);
        EXPECT_EQ(counted ? command->getTransferBlocks() : 0u, result->getTransferBlocks());
        // Command and device sit in bytes 14 and 13 of the 16-byte form, and in bytes 9 and 8 of
        // the 12-byte form.
        EXPECT_EQ(command->getCurrentTaskFile().command, cdb[extended ? 14 : 9]);
        EXPECT_EQ(command->getCurrentTaskFile().device, cdb[extended ? 13 : 8]);
    }
}
