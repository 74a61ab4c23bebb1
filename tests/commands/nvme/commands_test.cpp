// The NVMe command family: every class's opcode, queue and flags, the dword setters, the text
// and XML descriptions and cloning.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "commands/nvme/NvmeCommands.h"
#include "core/xml/XmlElement.h"

using namespace sxv::commands;

namespace {

// Serializes a command's whole XML tree into one string, so two descriptions can be compared in a
// single check.
std::string xmlText(const sxv::core::Command& command)
{
    std::string text;
    command.describeXml()->serializeTo(text);
    return text;
}

// Flags a new command has: In, Out, None, Bi, Admin, Asynchronous.
constexpr unsigned IN = 1, OUT = 2, NONE = 4, BI = 8, ADMIN = 16, ASYNC = 32;

// Packs the six flag booleans into one mask using the constants above, so a row can give its
// expected flags as one number, e.g. NONE | ADMIN is 4 | 16 = 20.
unsigned flagsOf(const nvme::Command& command)
{
    const nvme::CommandFlags& f = *command.getFlags();
    return (f.DataIn ? IN : 0) | (f.DataOut ? OUT : 0) | (f.DataNone ? NONE : 0) | (f.DataBi ? BI : 0) |
           (f.Admin ? ADMIN : 0) | (f.Asynchronous ? ASYNC : 0);
}

// One expected state of a newly built command: the name getCommandName should return, a factory,
// the opcode, the flag mask, the starting transfer bytes and CDW10.
struct Row {
    const char* name;
    std::function<std::unique_ptr<nvme::Command>()> make;
    uint8_t opcode;
    unsigned flags;
    uint64_t transferBytes;
    uint32_t cdw10;
};

// Returns a factory that builds a fresh T on each call, typed as the base pointer so rows of
// different classes fit one vector.
template <class T>
std::function<std::unique_ptr<nvme::Command>()> make()
{
    return [] { return std::unique_ptr<nvme::Command>(new T()); };
}

// The class name is stringized as the expected command name; rows where the name differs from the
// class, FirmwareCommit named FirmwareActivate and the BiDirectionalCommand named Mixed, are
// written out by hand.
#define ROW(Class, opcode, flags, bytes, cdw10)                                                                        \
    {                                                                                                                  \
#Class, make < nvme::Class>(), opcode, flags, bytes, cdw10                                                     \
    }

// Built once on first use. Admin and I/O opcodes overlap (Write and CreateIOSubmissionQueue are
// both 0x01), so only the ADMIN bit tells such rows apart. A few classes start with data sizes:
// Identify and namespace commands 4096, reservations 16 or 8, and VUChangeDefinition 512 with
// CDW10 1.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        ROW(Abort, 0x08, NONE | ADMIN, 0, 0),
        ROW(AsynchronousEventRequest, 0x0C, NONE | ADMIN | ASYNC, 0, 0),
        ROW(CreateIOCompletionQueue, 0x05, OUT | ADMIN, 0, 0),
        ROW(CreateIOSubmissionQueue, 0x01, OUT | ADMIN, 0, 0),
        ROW(DeleteIOCompletionQueue, 0x04, NONE | ADMIN, 0, 0),
        ROW(DeleteIOSubmissionQueue, 0x00, NONE | ADMIN, 0, 0),
        ROW(DeviceSelfTest, 0x14, NONE | ADMIN, 0, 0),
        ROW(DirectiveReceive, 0x1A, IN | ADMIN, 0, 0),
        ROW(DirectiveSend, 0x19, OUT | ADMIN, 0, 0),
        {"FirmwareActivate", make<nvme::FirmwareCommit>(), 0x10, NONE | ADMIN, 0, 0},
        ROW(FirmwareImageDownload, 0x11, OUT | ADMIN, 0, 0),
        ROW(FormatNVM, 0x80, NONE | ADMIN, 0, 0),
        ROW(GetFeatures, 0x0A, IN | ADMIN, 0, 0),
        ROW(GetLogPage, 0x02, IN | ADMIN, 0, 0),
        ROW(Identify, 0x06, IN | ADMIN, 4096, 0),
        ROW(KeepAlive, 0x18, NONE | ADMIN, 0, 0),
        ROW(NVMeMIReceive, 0x1E, IN | ADMIN, 0, 0),
        ROW(NVMeMISend, 0x1D, OUT | ADMIN, 0, 0),
        ROW(NamespaceAttachment, 0x15, OUT | ADMIN, 4096, 0),
        ROW(NamespaceManagement, 0x0D, OUT | ADMIN, 4096, 0),
        ROW(Sanitize, 0x84, NONE | ADMIN, 0, 0),
        ROW(SecurityReceive, 0x82, IN | ADMIN, 0, 0),
        ROW(SecuritySend, 0x81, OUT | ADMIN, 0, 0),
        ROW(SetFeatures, 0x09, OUT | ADMIN, 0, 0),
        ROW(VirtualizationManagement, 0x1C, NONE | ADMIN, 0, 0),
        ROW(Compare, 0x05, OUT, 0, 0),
        ROW(DatasetManagement, 0x09, OUT, 0, 0),
        ROW(Flush, 0x00, NONE, 0, 0),
        ROW(Read, 0x02, IN, 0, 0),
        ROW(ReservationAcquire, 0x11, OUT, 16, 0),
        ROW(ReservationRegister, 0x0D, OUT, 16, 0),
        ROW(ReservationRelease, 0x15, OUT, 8, 0),
        ROW(ReservationReport, 0x0E, IN, 0, 0),
        ROW(Write, 0x01, OUT, 0, 0),
        ROW(WriteUncorrectable, 0x04, NONE, 0, 0),
        ROW(WriteZeroes, 0x08, NONE, 0, 0),
        ROW(TestCmdRead, 0xE2, IN | ADMIN, 0, 0),
        ROW(TestCmdWrite, 0xE1, OUT | ADMIN, 0, 0),
        ROW(VUChangeDefinition, 0xCD, OUT | ADMIN, 512, 1),
        ROW(VUNonDataCommand, 0xC0, NONE | ADMIN, 0, 0),
        ROW(VUReadCommand, 0xC2, IN | ADMIN, 0, 0),
        ROW(VUStartForceFlush, 0xF3, NONE | ADMIN, 0, 0),
        ROW(VUStopForceFlush, 0xF4, NONE | ADMIN, 0, 0),
        ROW(AdminCommand, 0x00, NONE | ADMIN, 0, 0),
        {"Mixed", [] { return std::unique_ptr<nvme::Command>(new nvme::BiDirectionalCommand("Mixed")); }, 0x00, BI, 0,
         0},
    };
    return table;
}

#undef ROW

} // namespace

TEST(NvmeCommandClasses, EveryClassHasItsOpcodeQueueAndFlags)
{
    std::size_t count = 0;
    // signatures::all reports its class count through the out parameter.
    nvme::signatures::all(count);
    ASSERT_EQ(45u, rows().size());
    // The table must hold exactly two rows more than that count, so a class added to the family
    // without a row here makes this fail.
    ASSERT_EQ(rows().size(), count + 2); // AdminCommand and BiDirectionalCommand are built by hand

    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<nvme::Command> command = row.make();
        EXPECT_EQ("NVME", command->getCommandSetName());
        EXPECT_EQ(row.name, command->getCommandName());
        EXPECT_EQ(row.opcode, command->getSubmissionQueueEntry()->opcode);
        EXPECT_EQ(row.flags, flagsOf(*command));
        EXPECT_EQ(row.transferBytes, command->getTransferBytes());
        // The block count starts at 0 for every class, even those that start with a nonzero byte
        // count.
        EXPECT_EQ(0u, command->getTransferBlocks());
        EXPECT_EQ(row.cdw10, command->getSubmissionQueueEntry()->cdw10);
        EXPECT_EQ(0u, command->getSubmissionQueueEntry()->nsid);
        // Every new command targets submission queue 0 and namespace 0.
        EXPECT_EQ(0, command->getSubmissionQueueId());
        // Every text starts with the command name.
        EXPECT_EQ(0u, command->describe().find(std::string(row.name) + "\n"));
    }
}

// For every class, clone yields plain nvme::Command, yet its text, XML and byte count match the
// original; CDW12 is set first so a non-default entry field must be carried across.
TEST(NvmeCommandClasses, CloneIsTheFamilyBaseAndDescribesItselfIdentically)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<nvme::Command> command = row.make();
        command->setDword12(0x12345678);
        std::unique_ptr<sxv::core::Command> clone = command->clone();
        EXPECT_EQ(typeid(nvme::Command), typeid(*clone));
        EXPECT_EQ(command->describe(), clone->describe());
        EXPECT_EQ(xmlText(*command), xmlText(*clone));
        EXPECT_EQ(command->getTransferBytes(), static_cast<nvme::Command&>(*clone).getTransferBytes());
    }
}

// A command with only a name has an all-zero entry: its text starts with the name, then a hex dump
// of the 64-byte entry at 8 bytes per line, from 0000 up to 0038 (56, the eighth line), then the
// decoded dwords and the flags.
TEST(NvmeCommandRecord, NewCommandText)
{
    nvme::Command command("Blank");
    const std::string text = command.describe();
    const std::string dumpLine = "0000: 00 00 00 00 00 00 00 00  ........\n";
    EXPECT_EQ(0u, text.find("Blank\n" + dumpLine));
    EXPECT_NE(std::string::npos, text.find("0038: 00 00 00 00 00 00 00 00  ........\n\nNVMe Admin Command:\n"
                                           "  DWord 0:           0x00000000 (0)\n"
                                           "    OPC:             0x00000000 (0)\n"));
    EXPECT_NE(std::string::npos, text.find("  DWord 15:          0x00000000 (0)\n\nFlags:\n"
                                           "  Data In   (From Drive)    : False\n"
                                           "  Data Out    (To Drive)    : False\n"
                                           "  Data None                 : False\n"
                                           "  Data Bi   (In and Out)    : False\n"
                                           "  Admin                     : False\n"
                                           "  Asynchronous              : False\n"));
    // The text's final character is its last newline, so nothing follows the flags block.
    EXPECT_EQ(text.size() - 1, text.rfind('\n'));
}

// DWord 0 packs CID into bits 31:16, the flags byte into 15:8 and the opcode into 7:0, so 0x1234,
// 0x0D and 0xC2 give 0x12340DC2; 0x0D splits into FUSE from its low two bits (1) and the rest
// shifted down by two (3).
TEST(NvmeCommandRecord, TextDecodesTheEntryFields)
{
    nvme::Command command("Fields");
    nvme::SubmissionQueueEntry& entry = *command.getSubmissionQueueEntry();
    entry.opcode = 0xC2;
    entry.flags = 0x0D; // FUSE 1, reserved 3
    entry.commandId = 0x1234;
    command.setNamespaceId(0xFFFFFFFF);
    command.setPrpEntry1(0x1122334455667788ULL);
    const std::string text = command.describe();
    EXPECT_NE(std::string::npos, text.find("  DWord 0:           0x12340DC2 (305401282)\n"));
    EXPECT_NE(std::string::npos, text.find("    FUSE:            0x00000001 (1)\n"));
    EXPECT_NE(std::string::npos, text.find("    Reserved:        0x00000003 (3)\n"));
    EXPECT_NE(std::string::npos, text.find("    CID:             0x00001234 (4660)\n"));
    EXPECT_NE(std::string::npos, text.find("  DWord 1 (NSID):    0xFFFFFFFF (4294967295)\n"));
    // The 64-bit PRP1 is shown whole and also split in two: the low half 0x55667788 as DWord 6 and
    // the high half 0x11223344 as DWord 7.
    EXPECT_NE(std::string::npos, text.find("  PRP Entry 1:       0x1122334455667788 (1234605616436508552)\n"));
    EXPECT_NE(std::string::npos, text.find("    DWord 6 (PRP1):  0x55667788 (1432778632)\n"));
    EXPECT_NE(std::string::npos, text.find("    DWord 7 (PRP1):  0x11223344 (287454020)\n"));
}

// The first property holds the 64-byte entry as 128 hex characters in memory order, with opcode 06
// first. CDW10 starts at byte 40, which is characters 80 to 87, where the value 1 reads 01000000.
// Three numeric properties follow, including Identify's 4096 bytes.
TEST(NvmeCommandRecord, XmlHoldsTheEntryAndThreeNumbers)
{
    nvme::Identify identify;
    identify.setControllerNamespaceStructure(1);
    std::unique_ptr<sxv::core::xml::XmlObject> xml = identify.describeXml();
    EXPECT_EQ("command", xml->getAttribute("category"));
    EXPECT_EQ("Identify", xml->getAttribute("name"));
    EXPECT_EQ("NVME", xml->getAttribute("type"));
    ASSERT_EQ(4u, xml->properties.size());
    EXPECT_EQ("nvmeCmd", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("64", xml->properties[0]->getAttribute("size"));
    const std::string value = xml->properties[0]->getAttribute("value");
    ASSERT_EQ(128u, value.size());
    EXPECT_EQ("06", value.substr(0, 2));
    EXPECT_EQ("01000000", value.substr(80, 8)); // CDW10 little-endian
    const char* names[] = {"transferBlocks", "transferBytes", "submissionQueueId"};
    const char* types[] = {"uint32", "uint64", "uint16"};
    const char* values[] = {"0", "4096", "0"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names[i], xml->properties[i + 1]->getAttribute("name"));
        EXPECT_EQ(types[i], xml->properties[i + 1]->getAttribute("type"));
        EXPECT_EQ(values[i], xml->properties[i + 1]->getAttribute("value"));
    }
}

// The vendor range depends on the Admin flag: admin opcodes count from 0xC0 and I/O opcodes from
// 0x80; each case checks one boundary or the value just below it.
TEST(NvmeCommandRecord, VendorSpecificRangesAndDirectionSetters)
{
    struct Case {
        bool admin;
        uint8_t opcode;
        bool vendor;
    };
    for (const Case& c :
         {Case{true, 0xC0, true}, Case{true, 0xBF, false}, Case{false, 0x80, true}, Case{false, 0x7F, false}}) {
        nvme::Command command("X");
        command.getFlags()->Admin = c.admin;
        command.setOpcode(c.opcode);
        EXPECT_EQ(c.vendor, command.isVendorSpecific()) << int(c.opcode);
    }

    // On a BiDirectionalCommand, each direction setter clears the other directions but leaves Bi
    // set, so after Out then In only In and Bi remain.
    nvme::BiDirectionalCommand both("Both");
    both.setDataOut();
    both.setDataIn();
    EXPECT_EQ(IN | BI, flagsOf(both));
    both.setDataNone();
    EXPECT_EQ(NONE | BI, flagsOf(both));
}

// GetLogPage counts dwords from zero, so 0xFFFFFFFF means 2^32 dwords, or 0x400000000 bytes, which
// needs more than 32 bits. copyFrom replaces the copy's 4096 with that size and takes over the
// name as well.
TEST(NvmeCommandRecord, CopyFromCarriesAWideTransferSize)
{
    nvme::GetLogPage big;
    big.setNumberOfDwords(0xFFFFFFFF);
    nvme::Command copy("Copy");
    copy.setTransferBytes(4096);
    EXPECT_EQ(4096u, copy.getTransferBytes());
    copy.copyFrom(big);
    EXPECT_EQ(0x400000000ULL, copy.getTransferBytes());
    EXPECT_EQ("GetLogPage", copy.getCommandName());
}

namespace {

// One setter scenario: a factory that builds and configures a command, then the expected CDW10 to
// CDW15, byte count and block count.
struct SetterCase {
    const char* name;
    std::function<std::unique_ptr<nvme::Command>()> run;
    uint32_t cdw10, cdw11, cdw12, cdw13, cdw14, cdw15;
    uint64_t transferBytes;
    uint32_t transferBlocks;
};

// Wraps a setter lambda in a factory that builds a T, applies the setters, then hands ownership
// back as a base pointer; the setters are captured by value, so the factory can run after the case
// list is built.
template <class T>
std::function<std::unique_ptr<nvme::Command>()> with(std::function<void(T&)> setters)
{
    return [setters] {
        std::unique_ptr<T> command(new T());
        setters(*command);
        return std::unique_ptr<nvme::Command>(command.release());
    };
}

} // namespace

TEST(NvmeCommandSetters, PlaceTheirFieldsAndSizes)
{
    using namespace nvme;
    // Each case checks whether setters mask their inputs, keep the bits of other fields, and
    // update the transfer size; NamespaceManagement shows that select 1 drops the default 4096
    // bytes while select 0 keeps them.
    const std::vector<SetterCase> cases = {
        {"format fields in any order", with<FormatNVM>([](FormatNVM& c) {
             // The setters are called in scrambled order; 0x212 is secure erase 1 at 0x200,
             // metadata setting 1 at 0x10 and LBA format 2 at 0x2, so each setter must keep the
             // others' bits.
             c.setSecureEraseSettings(1);
             c.setProtectionInformationLocation(0);
             c.setLBAFormat(2);
             c.setProtectionInformation(0);
             c.setMetadataSettings(1);
         }),
         0x212, 0, 0, 0, 0, 0, 0, 0},
        {"read: starting LBA and zero-based block count", with<Read>([](Read& c) {
             // The LBA splits into CDW10 = 2 and CDW11 = 1. The zero-based count 7 plus limited
             // retry at bit 31 gives 0x80000007 and 8 blocks. Access latency 7 ends up as 0x30 in
             // CDW13, and the tag mask fills CDW15's upper half. Protection information set to 0xF
             // and then 0 must leave no bits behind.
             c.setStartingLBA(0x0000000100000002ULL);
             c.setNumberOfLogicalBlocks(7);
             c.setProtectionInformation(0xF);
             c.setProtectionInformation(0);
             c.setLimitedRetry(true);
             c.setAccessLatency(7);
             c.setExpectedLogicalBlockApplicationTagMask(0xBEEF);
         }),
         2, 1, 0x80000007, 0x30, 0, 0xBEEF0000, 0, 8},
        {"write zeroes keeps the block count", with<WriteZeroes>([](WriteZeroes& c) {
             // The count 7 is stored as is, with deallocate adding 0x02000000, while the transfer
             // block count stays 0.
             c.setNumberOfLogicalBlocks(7);
             c.setDeallocate(true);
         }),
         0, 0, 0x02000007, 0, 0, 0, 0, 0},
        {"write uncorrectable keeps the block count",
         with<WriteUncorrectable>([](WriteUncorrectable& c) { c.setNumberOfLogicalBlocks(7); }), 0, 0, 7, 0, 0, 0, 0,
         0},
        {"write directive fields", with<Write>([](Write& c) {
             // The directive type 0x1F keeps only 0xF, at bits 23:20 of CDW12, the
             // directive-specific value fills CDW13's upper half, and a zero-based count of 0
             // means one block.
             c.setDirectiveType(0x1F);
             c.setDirectiveSpecific(0xABCD);
             c.setNumberOfLogicalBlocks(0);
         }),
         0, 0, 0x00F00000, 0xABCD0000, 0, 0, 0, 1},
        {"get log page: LSP then count keeps LSP and RAE", with<GetLogPage>([](GetLogPage& c) {
             // 0x00FF8502 is log page 0x02, LSP 5 at 0x500, RAE at 0x8000 and count 255 in the
             // upper half; setting the count last must keep LSP and RAE, and 256 dwords make 1024
             // bytes.
             c.setLogPageId(0x02);
             c.setLogSpecificField(5);
             c.setRetainAsynchronousEvent(true);
             c.setNumberOfDwords(255);
         }),
         0x00FF8502, 0, 0, 0, 0, 0, 1024, 0},
        {"get log page: count above 16 bits", with<GetLogPage>([](GetLogPage& c) {
             // The count 0x1FFFF splits: 0xFFFF goes into CDW10's upper half and 1 into CDW11's
             // low half, next to the 0xAAAA already there; 0x20000 dwords make 0x80000 bytes, and
             // the offset splits into CDW12 = 4 and CDW13 = 5.
             c.setDword11(0xAAAA0000);
             c.setNumberOfDwords(0x1FFFF);
             c.setLogPageOffset(0x0000000500000004ULL);
         }),
         0xFFFF0000, 0xAAAA0001, 4, 5, 0, 0, 0x80000, 0},
        {"virtualization: controller id survives resource type",
         with<VirtualizationManagement>([](VirtualizationManagement& c) {
             // Resource type 0xF is cut to 7 at 0x700 without touching controller id 0x1234 in the
             // upper half; action 9 fills the low byte.
             c.setControllerId(0x1234);
             c.setResourceType(0xF);
             c.setAction(9);
         }),
         0x12340709, 0, 0, 0, 0, 0, 0, 0},
        {"reservation report", with<ReservationReport>([](ReservationReport& c) { c.setNumberOfDwords(3); }), 3, 0, 0,
         0, 0, 0, 16, 0},
        {"dataset management one range", with<DatasetManagement>([](DatasetManagement& c) { c.setNumberOfRanges(0); }),
         0, 0, 0, 0, 0, 0, 16, 0},
        {"dataset management 256 ranges", with<DatasetManagement>([](DatasetManagement& c) {
             // 255 is zero-based, so 256 ranges of 16 bytes make 4096 bytes; deallocate is bit 2
             // of CDW11, hence 4.
             c.setNumberOfRanges(255);
             c.setDeallocate(true);
         }),
         255, 4, 0, 0, 0, 0, 4096, 0},
        {"queue priority masked to two bits", with<CreateIOSubmissionQueue>([](CreateIOSubmissionQueue& c) {
             // Queue id 1 and size 63 give CDW10 0x003F0001; priority 7 is cut to 3, placed as 6,
             // beside completion queue 2 in CDW11's upper half.
             c.setQueuePriority(7);
             c.setQueueId(1);
             c.setQueueSize(63);
             c.setCompletionQueueId(2);
         }),
         0x003F0001, 0x00020006, 0, 0, 0, 0, 0, 0},
        {"persist through power loss masked", with<ReservationRegister>([](ReservationRegister& c) {
             // CPTPL 5 keeps only 1 in the top two bits (0x40000000), the key and action settle in
             // the low bits as 9, and the 16-byte size stays.
             c.setChangePersistThroughPowerLoss(5);
             c.setIgnoreExistingKey(3);
             c.setRegistrationAction(9);
         }),
         0x40000009, 0, 0, 0, 0, 0, 16, 0},
        {"namespace management delete has no data",
         with<NamespaceManagement>([](NamespaceManagement& c) { c.setSelect(1); }), 1, 0, 0, 0, 0, 0, 0, 0},
        {"namespace management create keeps 4096",
         with<NamespaceManagement>([](NamespaceManagement& c) { c.setSelect(0); }), 0, 0, 0, 0, 0, 0, 4096, 0},
        {"firmware commit", with<FirmwareCommit>([](FirmwareCommit& c) {
             // Slot 9 keeps 1, commit action 3 lands at 0x18 and the boot partition is bit 31,
             // giving 0x80000019.
             c.setFirmwareSlot(9);
             c.setCommitAction(3);
             c.setBootPartitionId(true);
         }),
         0x80000019, 0, 0, 0, 0, 0, 0, 0},
        {"security receive", with<SecurityReceive>([](SecurityReceive& c) {
             // Protocol 0xEA, specific 0x1234 and field 0x56 pack from high byte to low into
             // 0xEA123456; the allocation length fills CDW11 and also becomes the byte count.
             c.setSecurityProtocol(0xEA);
             c.setSecurityProtocolSpecific(0x1234);
             c.setNvmeSecuritySpecificField(0x56);
             c.setAllocationLength(512);
         }),
         0xEA123456, 512, 0, 0, 0, 0, 512, 0},
        {"set features", with<SetFeatures>([](SetFeatures& c) {
             // Here the count is not zero-based and lands outside CDW10: 0x40000000 dwords times 4
             // give 0x100000000 bytes, above the 32-bit range.
             c.setFeatureId(0x0B);
             c.setSave(true);
             c.setNumberOfDwords(0x40000000);
         }),
         0x8000000B, 0, 0, 0, 0, 0, 0x100000000ULL, 0},
        {"vendor read command", with<VUReadCommand>([](VUReadCommand& c) {
             // setSubCommand replaces all of CDW12, clearing the 0xFFFFFFFF set before, and the
             // count 256 is stored as is, giving 1024 bytes.
             c.setDword12(0xFFFFFFFF);
             c.setSubCommand(0x21);
             c.setNumberOfDwords(256);
             c.setDword13(0xCAFE);
         }),
         256, 0, 0x21, 0xCAFE, 0, 0, 1024, 0},
        {"test command 8-bit dword 13", with<TestCmdRead>([](TestCmdRead& c) {
             // The 8-bit overload of setDword13 fills CDW13 with 0x7F; 2 dwords make 8 bytes.
             c.setDword13(static_cast<uint8_t>(0x7F));
             c.setNumberOfDwords(2);
         }),
         2, 0, 0, 0x7F, 0, 0, 8, 0},
        {"directive receive", with<DirectiveReceive>([](DirectiveReceive& c) {
             // The zero-based count 0xFFFFFFFF means 2^32 dwords, or 0x400000000 bytes; operation
             // 1, type 2 and specific 3 pack into CDW11 as 0x00030201.
             c.setNumberOfDwords(0xFFFFFFFF);
             c.setDirectiveOperation(1);
             c.setDirectiveType(2);
             c.setDirectiveSpecific(3);
         }),
         0xFFFFFFFF, 0x00030201, 0, 0, 0, 0, 0x400000000ULL, 0},
        {"sanitize", with<nvme::Sanitize>([](nvme::Sanitize& c) {
             // Action 2, pass count 0x1F kept as 0xF at 0xF0 and no-deallocate at 0x200 add up to
             // 0x2F2; the pattern fills CDW11.
             c.setSanitizeAction(2);
             c.setOverwritePassCount(0x1F);
             c.setNoDeallocateAfterSanitize(true);
             c.setOverwritePattern(0xDEADBEEF);
         }),
         0x2F2, 0xDEADBEEF, 0, 0, 0, 0, 0, 0},
    };
    // All six command dwords and both sizes are checked for every case, so a setter writing a
    // neighbouring field also fails.
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvme::Command> command = c.run();
        const nvme::SubmissionQueueEntry& e = *command->getSubmissionQueueEntry();
        EXPECT_EQ(c.cdw10, e.cdw10);
        EXPECT_EQ(c.cdw11, e.cdw11);
        EXPECT_EQ(c.cdw12, e.cdw12);
        EXPECT_EQ(c.cdw13, e.cdw13);
        EXPECT_EQ(c.cdw14, e.cdw14);
        EXPECT_EQ(c.cdw15, e.cdw15);
        EXPECT_EQ(c.transferBytes, command->getTransferBytes());
        EXPECT_EQ(c.transferBlocks, command->getTransferBlocks());
    }
}

// This count is one-based: 1024 dwords are stored as 1023 in CDW10 and make 4096 bytes, and a
// Status code of 0 means accepted.
TEST(NvmeCommandSetters, FirmwareDownloadCounts)
{
    nvme::FirmwareImageDownload download;
    EXPECT_EQ(0, download.setNumberOfDwords(1024).getCode());
    EXPECT_EQ(1023u, download.getSubmissionQueueEntry()->cdw10);
    EXPECT_EQ(4096u, download.getTransferBytes());

    // Zero dwords has no zero-based form: refused, nothing changes.
    const sxv::core::Status refused = download.setNumberOfDwords(0);
    // The refusal comes back as status code 36, and the stored count and size from before stay as
    // they were.
    EXPECT_EQ(36, refused.getCode());
    EXPECT_EQ(1023u, download.getSubmissionQueueEntry()->cdw10);
    EXPECT_EQ(4096u, download.getTransferBytes());

    // The byte count of the largest count does not wrap.
    EXPECT_EQ(0, download.setNumberOfDwords(0x40000000).getCode());
    EXPECT_EQ(0x100000000ULL, download.getTransferBytes());

    // The offset goes to CDW11, leaving the count in CDW10 untouched.
    download.setOffset(0x200);
    EXPECT_EQ(0x200u, download.getSubmissionQueueEntry()->cdw11);
}

// Identify's setters write the entry that the base pointer sees: controller id 0x0102 in the upper
// half and CNS 1 in the low half. The clone is no longer an Identify but keeps that CDW10.
TEST(NvmeCommandSetters, ClassSlotsApplyToTheBuiltObjectOnly)
{
    nvme::Identify identify;
    nvme::Command* asBase = &identify;
    identify.setControllerNamespaceStructure(1);
    identify.setControllerId(0x0102);
    EXPECT_EQ(0x01020001u, asBase->getSubmissionQueueEntry()->cdw10);
    std::unique_ptr<sxv::core::Command> clone = identify.clone();
    EXPECT_EQ(nullptr, dynamic_cast<nvme::Identify*>(clone.get()));
    EXPECT_EQ(0x01020001u, static_cast<nvme::Command&>(*clone).getSubmissionQueueEntry()->cdw10);
}
