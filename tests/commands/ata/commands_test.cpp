// The ATA command family: every class's register signature, the setter forms, the text and XML
// descriptions, cloning, and the SMART re-tagged classes.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "commands/ata/AtaCommands.h"
#include "commands/smart/SmartCommands.h"
#include "core/xml/XmlElement.h"

using namespace sxv::commands;
using sxv::core::xml::XmlObject;

namespace {

// Serializes a command's XML description into one string, so two commands' XML can be compared
// with a single equality check in the clone test.
std::string xmlText(const sxv::core::Command& command)
{
    std::string text;
    command.describeXml()->serializeTo(text);
    return text;
}

// Gives a task file's eight register bytes. The signature test joins two of these into one 16-byte
// picture.
std::array<uint8_t, 8> bytesOf(const ata::TaskFile& file)
{
    return file.toBytes();
}

// Kind of a class: direction flags and DMA.
enum Kind { ND, PI, PO, DI, DO, VU, GEN };

// One expected default signature per class. It holds a factory for a fresh instance, the kind that
// decides the expected direction and DMA flags, the COMMAND and FEATURE bytes, whether the 48-bit
// flag is set, and the block count a freshly built command reports.
struct Row {
    const char* className;
    // Each test calls the factory itself, so no command state is shared between tests or rows,
    // even though the table is static.
    std::function<std::unique_ptr<ata::Command>()> make;
    Kind kind;
    // Expected at byte 0 of the current task file. FEATURE is expected at byte 6.
    uint8_t command;
    uint8_t feature;
    bool extended;
    // Compared with getTransferBlocks() on an untouched command. For example, IdentifyDevice
    // expects 1 while ReadPIO expects 0 until a count is set.
    uint32_t blocks;
    const char* commandName; // nullptr: the class name
};

// Returns a factory that default-constructs T and hands it out through the ata::Command base
// pointer. T must be default-constructible and derive from ata::Command.
template <class T>
std::function<std::unique_ptr<ata::Command>()> make()
{
    return [] { return std::unique_ptr<ata::Command>(new T()); };
}

// Stringizes the class identifier, so the trace label and the expected command name are exactly
// the identifier. A null commandName means "expect the class name". Only the two vendor-unique
// rows spell their entries out to override it.
#define ROW(Class, kind, cmd, feat, ext, blocks)                                                                       \
    {                                                                                                                  \
#Class, make < ata::Class>(), kind, cmd, feat, ext, blocks, nullptr                                            \
    }

// Function-local static table, built on first use and shared by the signature and clone tests.
// Rows are grouped by kind. The first test pins the size to 98 and to the library's own signature
// count.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        ROW(CFAEraseSectors, ND, 0xC0, 0, false, 0),
        ROW(CFARequestExtendedErrorCode, ND, 0x03, 0, false, 0),
        ROW(CheckPowerMode, ND, 0xE5, 0, false, 0),
        ROW(ConfigureStream, ND, 0x51, 0, true, 0),
        ROW(DCOFreezeLock, ND, 0xB1, 0xC1, false, 0),
        ROW(DCORestore, ND, 0xB1, 0xC0, false, 0),
        ROW(DeviceReset, ND, 0x08, 0, false, 0),
        ROW(ExecuteDeviceDiagnostic, ND, 0x90, 0, false, 0),
        ROW(FlushCache, ND, 0xE7, 0, false, 0),
        ROW(FlushCacheExtended, ND, 0xEA, 0, true, 0),
        ROW(FreezeAccessibleMaxAddressExtended, ND, 0x78, 0x02, true, 0),
        ROW(GetNativeMaxAddressExtended, ND, 0x78, 0, true, 0),
        ROW(Idle, ND, 0xE3, 0, false, 0),
        ROW(IdleImmediate, ND, 0xE1, 0, false, 0),
        ROW(NOP, ND, 0x00, 0, false, 0),
        ROW(ReadNativeMaxAddress, ND, 0xF8, 0, false, 0),
        ROW(ReadNativeMaxAddressExtended, ND, 0x27, 0, true, 0),
        ROW(ReadVerifySectors, ND, 0x40, 0, false, 0),
        ROW(ReadVerifySectorsExtended, ND, 0x42, 0, true, 0),
        ROW(Recalibrate, ND, 0x10, 0, false, 0),
        ROW(RequestSenseDataExtended, ND, 0x0B, 0, true, 0),
        ROW(SanitizeAntiFreezeLockExtended, ND, 0xB4, 0x40, true, 0),
        ROW(SanitizeBlockEraseExtended, ND, 0xB4, 0x12, true, 0),
        ROW(SanitizeCryptoScrambleExtended, ND, 0xB4, 0x11, true, 0),
        ROW(SanitizeFreezeLockExtended, ND, 0xB4, 0x20, true, 0),
        ROW(SanitizeOverwriteExtended, ND, 0xB4, 0x14, true, 0),
        ROW(SanitizeStatusExtended, ND, 0xB4, 0x00, true, 0),
        ROW(SecurityErasePrepare, ND, 0xF3, 0, false, 0),
        ROW(SecurityFreezeLock, ND, 0xF5, 0, false, 0),
        ROW(Seek, ND, 0x70, 0, false, 0),
        ROW(SetAccessibleMaxAddressExtended, ND, 0x78, 0x01, true, 0),
        ROW(SetDateAndTimeExtended, ND, 0x77, 0, true, 0),
        ROW(SetFeatures, ND, 0xEF, 0, false, 0),
        ROW(SetMaxAddress, ND, 0xF9, 0, false, 0),
        ROW(SetMaxAddressExtended, ND, 0x37, 0, true, 0),
        ROW(SetMultipleMode, ND, 0xC6, 0, false, 0),
        ROW(Sleep, ND, 0xE6, 0, false, 0),
        ROW(SMARTAttributeAutosave, ND, 0xB0, 0xD2, false, 0),
        ROW(SMARTDisableOperations, ND, 0xB0, 0xD9, false, 0),
        ROW(SMARTEnableOperations, ND, 0xB0, 0xD8, false, 0),
        ROW(SMARTExecuteOfflineImmediate, ND, 0xB0, 0xD4, false, 0),
        ROW(SMARTReturnStatus, ND, 0xB0, 0xDA, false, 0),
        ROW(Standby, ND, 0xE2, 0, false, 0),
        ROW(StandbyImmediate, ND, 0xE0, 0, false, 0),
        ROW(TrustedNonData, ND, 0x5B, 0, false, 0),
        ROW(WriteUncorrectableExtended, ND, 0x45, 0, true, 0),
        ROW(DCOIdentify, PI, 0xB1, 0xC2, false, 1),
        ROW(IdentifyDevice, PI, 0xEC, 0, false, 1),
        ROW(ReadBuffer, PI, 0xE4, 0, false, 1),
        ROW(ReadLogExtended, PI, 0x2F, 0, true, 0),
        ROW(ReadMultiple, PI, 0xC4, 0, false, 0),
        ROW(ReadMultipleExtended, PI, 0x29, 0, true, 0),
        ROW(ReadPIO, PI, 0x20, 0, false, 0),
        ROW(ReadPIOExtended, PI, 0x24, 0, true, 0),
        ROW(SMARTReadData, PI, 0xB0, 0xD0, false, 1),
        ROW(SMARTReadLog, PI, 0xB0, 0xD5, false, 0),
        ROW(SMARTReadThresholds, PI, 0xB0, 0xD1, false, 1),
        ROW(TrustedReceive, PI, 0x5C, 0, false, 0),
        ROW(DCOSet, PO, 0xB1, 0xC3, false, 1),
        ROW(DownloadMicrocode, PO, 0x92, 0, false, 0),
        ROW(InitializeDeviceParameters, PO, 0x91, 0, false, 0),
        ROW(SecurityDisablePassword, PO, 0xF6, 0, false, 1),
        ROW(SecurityEraseUnit, PO, 0xF4, 0, false, 1),
        ROW(SecuritySetPassword, PO, 0xF1, 0, false, 1),
        ROW(SecurityUnlock, PO, 0xF2, 0, false, 1),
        ROW(SMARTWriteLog, PO, 0xB0, 0xD6, false, 0),
        ROW(TrustedSend, PO, 0x5E, 0, false, 0),
        ROW(WriteBuffer, PO, 0xE8, 0, false, 1),
        ROW(WriteLogExtended, PO, 0x3F, 0, true, 0),
        ROW(WriteMultiple, PO, 0xC5, 0, false, 0),
        ROW(WriteMultipleExtended, PO, 0x39, 0, true, 0),
        ROW(WriteMultipleFUAExtended, PO, 0xCE, 0, true, 0),
        ROW(WritePIO, PO, 0x30, 0, false, 0),
        ROW(WritePIOExtended, PO, 0x34, 0, true, 0),
        ROW(DCOIdentifyDMA, DI, 0xB1, 0xC4, false, 1),
        ROW(ReadDMA, DI, 0xC8, 0, false, 0),
        ROW(ReadDMAExtended, DI, 0x25, 0, true, 0),
        ROW(ReadFPDMAQueued, DI, 0x60, 0, true, 0),
        ROW(ReadLogDMAExtended, DI, 0x47, 0, true, 0),
        ROW(ReceiveFPDMAQueued, DI, 0x65, 0, true, 0),
        ROW(TrustedReceiveDMA, DI, 0x5D, 0, false, 0),
        ROW(VendorReadDMA, DI, 0x83, 0, false, 0),
        ROW(VendorReadDMAExtended, DI, 0x82, 0, true, 0),
        ROW(DataSetManagement, DO, 0x06, 0, true, 0),
        ROW(DCOSetDMA, DO, 0xB1, 0xC5, false, 1),
        ROW(DownloadMicrocodeDMA, DO, 0x93, 0, false, 0),
        ROW(SendFPDMAQueued, DO, 0x64, 0, true, 0),
        ROW(TrustedSendDMA, DO, 0x5F, 0, false, 0),
        ROW(VendorDataSetManagement, DO, 0x84, 0, false, 0),
        ROW(WriteDMA, DO, 0xCA, 0, false, 0),
        ROW(WriteDMAExtended, DO, 0x35, 0, true, 0),
        ROW(WriteDMAFUAExtended, DO, 0x3D, 0, true, 0),
        ROW(WriteFPDMAQueued, DO, 0x61, 0, true, 0),
        ROW(WriteLogDMAExtended, DO, 0x57, 0, true, 0),
        {"VUCommandF0Series", make<ata::VUCommandF0Series>(), VU, 0xF0, 0, false, 0, "VendorUniqueF0SeriesCommand"},
        {"VUCommandFBSeries", make<ata::VUCommandFBSeries>(), VU, 0xFB, 0, false, 0, "VendorUniqueFBSeriesCommand"},
        ROW(Generic28, GEN, 0x00, 0, false, 0),
        ROW(Generic48, GEN, 0x00, 0, true, 0),
    };
    // Returns a reference to the static table, so callers iterate it without copying the rows or
    // their factories.
    return table;
}

#undef ROW

// Register values beyond COMMAND and FEATURE: {index, value}, index 8-15 the previous file.
struct Special {
    // Must match a Row's className exactly. Overlays are found by string comparison, not by type.
    const char* className;
    // Each pair overwrites one byte of the 16-byte expected array. For example, {10, 0x43} sets
    // byte 2 of the previous file, which the description test prints as the previous LBA Low 0x43
    // for SanitizeCryptoScrambleExtended.
    std::vector<std::pair<int, uint8_t>> registers;
};

// Overlays applied after the defaults. A class missing here is expected to hold zeros everywhere
// except FEATURE, DEVICE and COMMAND. IdentifyDevice's {1, 0x01} is the sector count that its text
// and XML descriptions print as 1. SanitizeOverwriteExtended overlays only previous-file bytes.
const std::vector<Special> specials = {
    {"SanitizeAntiFreezeLockExtended", {{2, 0x69}, {3, 0x74}, {4, 0x6E}, {10, 0x41}}},
    {"SanitizeBlockEraseExtended", {{2, 0x72}, {3, 0x45}, {4, 0x6B}, {10, 0x42}}},
    {"SanitizeCryptoScrambleExtended", {{2, 0x70}, {3, 0x79}, {4, 0x72}, {10, 0x43}}},
    {"SanitizeFreezeLockExtended", {{2, 0x6B}, {3, 0x4C}, {4, 0x72}, {10, 0x46}}},
    {"SanitizeOverwriteExtended", {{11, 0x57}, {12, 0x4F}}},
    {"IdentifyDevice", {{1, 0x01}}},
    {"SMARTAttributeAutosave", {{3, 0x4F}, {4, 0xC2}}},
    {"SMARTDisableOperations", {{3, 0x4F}, {4, 0xC2}}},
    {"SMARTEnableOperations", {{3, 0x4F}, {4, 0xC2}}},
    {"SMARTExecuteOfflineImmediate", {{3, 0x4F}, {4, 0xC2}}},
    {"SMARTReturnStatus", {{3, 0x4F}, {4, 0xC2}}},
    {"SMARTReadData", {{3, 0x4F}, {4, 0xC2}}},
    {"SMARTReadLog", {{3, 0x4F}, {4, 0xC2}}},
    {"SMARTReadThresholds", {{3, 0x4F}, {4, 0xC2}}},
    {"SMARTWriteLog", {{3, 0x4F}, {4, 0xC2}}},
};

} // namespace

// Checks every class's untouched state: its names, both task files, its flags, its block count and
// its LBA, each against the table.
TEST(AtaCommandClasses, EveryClassHasItsRegisterSignatureAndKind)
{
    std::size_t count = 0;
    // The library reports how many signatures it defines through count. Tying that to the table
    // size means a class added to the library fails here until a row is added.
    ata::signatures::all(count);
    // ASSERT rather than EXPECT, so a size mismatch stops the test before the loop reports
    // misleading per-row failures.
    ASSERT_EQ(98u, rows().size());
    ASSERT_EQ(rows().size(), count);

    for (const Row& row : rows()) {
        // Every class runs through one loop, so the trace labels each failure with the row's class
        // name.
        SCOPED_TRACE(row.className);
        std::unique_ptr<ata::Command> command = row.make();
        EXPECT_EQ("ATA", command->getCommandSetName());
        EXPECT_EQ(row.commandName ? row.commandName : row.className, command->getCommandName());

        // Builds the expected bytes from the defaults: FEATURE at 0, DEVICE at 5, COMMAND at 6.
        // DEVICE is 0x40 (the LBA bit, per the setter cases) for every kind except VU, whose
        // DEVICE starts at 0.
        std::array<uint8_t, 16> expected{};
        expected[0] = row.feature;
        expected[5] = row.kind == VU ? 0x00 : 0x40;
        expected[6] = row.command;
        // Linear search over the overlays. If a name appeared twice, both overlays would apply in
        // table order, and the later one would win on shared indexes.
        for (const Special& special : specials) {
            if (std::string(special.className) == row.className) {
                for (const auto& reg : special.registers) {
                    expected[reg.first] = reg.second;
                }
            }
        }
        // Current bytes fill indexes 0 to 7 and previous bytes fill 8 to 15. One EXPECT_EQ then
        // compares both files and prints all sixteen bytes on a mismatch.
        std::array<uint8_t, 16> actual{};
        const std::array<uint8_t, 8> current = bytesOf(command->getCurrentTaskFile());
        const std::array<uint8_t, 8> previous = bytesOf(command->getPreviousTaskFile());
        std::copy(current.begin(), current.end(), actual.begin());
        std::copy(previous.begin(), previous.end(), actual.begin() + 8);
        EXPECT_EQ(expected, actual);

        // Kinds map to flags as follows: PI and DI expect dataIn, PO and DO expect dataOut, and
        // only ND expects dataNone. So VU and GEN rows expect all three direction flags clear.
        const ata::CommandFlags& flags = command->getFlags();
        EXPECT_EQ(row.kind == PI || row.kind == DI, flags.dataIn != 0);
        EXPECT_EQ(row.kind == PO || row.kind == DO, flags.dataOut != 0);
        EXPECT_EQ(row.kind == ND, flags.dataNone != 0);
        EXPECT_EQ(row.kind == DI || row.kind == DO, flags.dma != 0);
        EXPECT_EQ(row.extended, flags.extended != 0);
        EXPECT_EQ(0, flags.ignoreDriverLimitations);
        // In the table, RequestSenseDataExtended is the one class expected to set deviceDiagnostic
        // and clear clearPriorStickyAbort. Every other row expects the reverse.
        const bool senseData = std::string(row.className) == "RequestSenseDataExtended";
        EXPECT_EQ(senseData, flags.deviceDiagnostic != 0);
        EXPECT_EQ(!senseData, flags.clearPriorStickyAbort != 0);
        EXPECT_EQ(row.blocks, command->getTransferBlocks());
        // Zero even for the sanitize classes, whose LBA registers are nonzero. The LBA returned
        // here is kept apart from the register bytes.
        EXPECT_EQ(0u, command->getLBA());
    }
}

// Takes one representative per kind. A pointer dynamic_cast yields null when the object does not
// derive from the target, so each EXPECT_NE passes only for a real base class.
TEST(AtaCommandClasses, KindBasesAreTheDeclaredBaseClasses)
{
    ata::IdentifyDevice identify;
    ata::ReadDMAExtended readDma;
    ata::WriteDMA writeDma;
    ata::WritePIO writePio;
    ata::NOP nop;
    ata::VUCommandF0Series vendor;
    EXPECT_NE(nullptr, dynamic_cast<ata::PIOReadCommand*>(&identify));
    EXPECT_NE(nullptr, dynamic_cast<ata::DMAReadCommand*>(&readDma));
    EXPECT_NE(nullptr, dynamic_cast<ata::DMAWriteCommand*>(&writeDma));
    EXPECT_NE(nullptr, dynamic_cast<ata::PIOWriteCommand*>(&writePio));
    EXPECT_NE(nullptr, dynamic_cast<ata::NonDataCommand*>(&nop));
    EXPECT_NE(nullptr, dynamic_cast<ata::VendorUniqueExternalCommand*>(&vendor));
}

// The clone's dynamic type is exactly ata::Command, not the concrete subclass. Its names, text,
// XML and block count must still match the original, so all of these must travel as object state.
TEST(AtaCommandClasses, CloneIsTheFamilyBaseAndDescribesItselfIdentically)
{
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.className);
        std::unique_ptr<ata::Command> command = row.make();
        std::unique_ptr<sxv::core::Command> clone = command->clone();
        // typeid on a dereferenced polymorphic object gives its dynamic type, so this fails if
        // clone() returns the subclass.
        EXPECT_EQ(typeid(ata::Command), typeid(*clone));
        EXPECT_EQ(command->getCommandName(), clone->getCommandName());
        EXPECT_EQ(command->getCommandSetName(), clone->getCommandSetName());
        EXPECT_EQ(command->describe(), clone->describe());
        EXPECT_EQ(xmlText(*command), xmlText(*clone));
        // The cast reaches getTransferBlocks through ata::Command, which the typeid check above
        // shows to be the clone's actual type.
        EXPECT_EQ(command->getTransferBlocks(), static_cast<ata::Command&>(*clone).getTransferBlocks());
    }
}

// 0x123456789A needs 37 bits. It would come back changed if the clone rebuilt the address from
// 28-bit registers or kept only 32 bits.
TEST(AtaCommandClasses, CloneKeepsTheAddressCopy)
{
    ata::ReadDMAExtended read;
    read.setLBA(0x123456789AULL);
    std::unique_ptr<sxv::core::Command> clone = read.clone();
    EXPECT_EQ(0x123456789AULL, static_cast<ata::Command&>(*clone).getLBA());
}

namespace {

// One setter scenario: a builder that applies the setters, the expected current and previous bytes
// in the register order given in the test below, and the expected block count and LBA.
struct SetterCase {
    const char* name;
    std::function<std::unique_ptr<ata::Command>()> run;
    std::array<uint8_t, 8> current;
    std::array<uint8_t, 8> previous;
    uint32_t blocks;
    uint64_t lba;
};

// Wraps a setter lambda into a factory. The lambda receives the concrete type, so subclass-only
// setters such as setTag are reachable. The result is still returned as the common base pointer.
template <class T>
std::function<std::unique_ptr<ata::Command>()> with(std::function<void(T&)> setters)
{
    // Captures setters by value, so the returned factory stays valid after the with() call's
    // argument is gone.
    return [setters] {
        std::unique_ptr<T> command(new T());
        setters(*command);
        // release() hands ownership straight to the new base-typed unique_ptr, so the object has
        // an owner at every step.
        return std::unique_ptr<ata::Command>(command.release());
    };
}

} // namespace

// Worked traces for the cases below. ReadDMA's 0x12345678 puts 0x78, 0x56 and 0x34 in the LBA
// bytes and ORs bits 27:24 (0x2) into DEVICE, giving 0x42, while getLBA still returns the full
// value. The 48-bit 0x123456789ABC puts BC, 9A, 78 in the current file and 56, 34, 12 in the
// previous file. For ReadFPDMAQueued, tag 5 gives COUNT 0x28 (5 shifted left 3), priority 2 gives
// previous COUNT 0x80 (2 shifted left 6), and FUA raises DEVICE from 0x40 to 0xC0.
TEST(AtaCommandSetters, WriteTheirRegistersAndCounts)
{
    // Registers in byte order: features, count, lbaLow, lbaMid, lbaHigh, device, command, extra.
    const std::vector<SetterCase> cases = {
        {"28-bit LBA keeps the LBA bit and drops bits 31:28 from the registers",
         with<ata::ReadDMA>([](ata::ReadDMA& c) { c.setLBA(0x12345678); }),
         {0, 0, 0x78, 0x56, 0x34, 0x42, 0xC8, 0},
         {},
         0,
         0x12345678},
        {"48-bit LBA spreads over both task files and leaves DEVICE",
         with<ata::ReadDMAExtended>([](ata::ReadDMAExtended& c) { c.setLBA(0x123456789ABCULL); }),
         {0, 0, 0xBC, 0x9A, 0x78, 0x40, 0x25, 0},
         {0, 0, 0x56, 0x34, 0x12, 0, 0, 0},
         0,
         0x123456789ABCULL},
        {"8-bit transfer count 0 moves 256 blocks",
         with<ata::ReadPIO>([](ata::ReadPIO& c) { c.setSectorCount(0); }),
         {0, 0, 0, 0, 0, 0x40, 0x20, 0},
         {},
         256,
         0},
        {"16-bit transfer count 0 moves 65536 blocks",
         with<ata::WriteDMAExtended>([](ata::WriteDMAExtended& c) { c.setSectorCount(0); }),
         {0, 0, 0, 0, 0, 0x40, 0x35, 0},
         {},
         65536,
         0},
        {"16-bit transfer count splits over both files",
         with<ata::WriteDMAExtended>([](ata::WriteDMAExtended& c) { c.setSectorCount(0x1234); }),
         {0, 0x34, 0, 0, 0, 0x40, 0x35, 0},
         {0, 0x12, 0, 0, 0, 0, 0, 0},
         0x1234,
         0},
        {"counted form with 0 moves nothing",
         with<ata::SMARTReadLog>([](ata::SMARTReadLog& c) {
             // Called before setLogAddress, and the log address lands in LBA low without
             // disturbing the default bytes. The count of 0 means no blocks move, unlike ReadPIO,
             // where 0 means 256.
             c.setSectorCount(0);
             c.setLogAddress(0xA0);
         }),
         {0xD5, 0, 0xA0, 0x4F, 0xC2, 0x40, 0xB0, 0},
         {},
         0,
         0},
        {"a no-data command still copies a counted value",
         with<ata::SetMultipleMode>([](ata::SetMultipleMode& c) { c.setSectorCount(16); }),
         {0, 16, 0, 0, 0, 0x40, 0xC6, 0},
         {},
         16,
         0},
        {"read log: 16-bit features, count, page number and log address",
         with<ata::ReadLogExtended>([](ata::ReadLogExtended& c) {
             // Each 16-bit value splits with its low byte in the current file and its high byte in
             // the previous file. Features 0x0102 become 0x02/0x01, count 0x0304 becomes
             // 0x04/0x03, and page 0x0506 becomes LBA Mid 0x06/0x05.
             c.setFeatures(0x0102);
             c.setSectorCount(0x0304);
             c.setPageNumber(0x0506);
             c.setLogAddress(0x07);
         }),
         {0x02, 0x04, 0x07, 0x06, 0, 0x40, 0x2F, 0},
         {0x01, 0x03, 0, 0x05, 0, 0, 0, 0},
         0x0304,
         0},
        {"plain 16-bit count leaves the block count",
         with<ata::ReadVerifySectorsExtended>([](ata::ReadVerifySectorsExtended& c) { c.setSectorCount(0x0201); }),
         {0, 0x01, 0, 0, 0, 0x40, 0x42, 0},
         {0, 0x02, 0, 0, 0, 0, 0, 0},
         0,
         0},
        {"queued count lives in FEATURE; tag then priority",
         with<ata::ReadFPDMAQueued>([](ata::ReadFPDMAQueued& c) {
             // The queued count goes to FEATURE (0x10 current, 0x08 previous), so COUNT is left
             // free for the tag. The expected block count is still 0x0810.
             c.setSectorCount(0x0810);
             c.setTag(5);
             c.setPriority(2);
             c.setFUA(true);
         }),
         {0x10, 0x28, 0, 0, 0, 0xC0, 0x60, 0},
         {0x08, 0x80, 0, 0, 0, 0, 0, 0},
         0x0810,
         0},
        {"priority 0 clears only the priority bits",
         with<ata::ReadFPDMAQueued>([](ata::ReadFPDMAQueued& c) {
             // Setting priority 2 and then 0 leaves previous COUNT at 0 while the tag bits 0x28 in
             // current COUNT stay, so clearing priority touches only its own bits.
             c.setTag(5);
             c.setPriority(2);
             c.setPriority(0);
         }),
         {0, 0x28, 0, 0, 0, 0x40, 0x60, 0},
         {},
         0,
         0},
        {"queued subcommand keeps priority bits; trim in the extra byte",
         with<ata::SendFPDMAQueued>([](ata::SendFPDMAQueued& c) {
             // Previous COUNT 0xDF is 0xC0 from priority 3 plus 0x1F. Only the low five bits of
             // 0x3F reach the register. Trim is the only setter here that writes the extra byte,
             // giving 0x01.
             c.setPriority(3);
             c.setSubCommand(0x3F);
             c.setTrim(true);
         }),
         {0, 0, 0, 0, 0, 0x40, 0x64, 0x01},
         {0, 0xDF, 0, 0, 0, 0, 0, 0},
         0,
         0},
        {"overwrite pass count keeps COUNT bits 7:4",
         with<ata::SanitizeOverwriteExtended>([](ata::SanitizeOverwriteExtended& c) {
             // COUNT 0x9F is the two flag bits 0x80 and 0x10 plus the low four bits of pass count
             // 0x1F. Pattern 0xA1B2C3D4 fills current LBA Low/Mid/High with D4, C3, B2 and
             // previous LBA Low with A1. The default previous bytes 0x57 and 0x4F stay.
             c.setInvertPattern(true);
             c.setFailureMode(true);
             c.setOverwritePassCount(0x1F);
             c.setOverwritePattern(0xA1B2C3D4);
         }),
         {0x14, 0x9F, 0xD4, 0xC3, 0xB2, 0x40, 0xB4, 0},
         {0, 0, 0xA1, 0x57, 0x4F, 0, 0, 0},
         0,
         0},
        {"time stamp fills the six LBA bytes and not the address copy",
         with<ata::SetDateAndTimeExtended>([](ata::SetDateAndTimeExtended& c) { c.setTimeStamp(0xFF010203040506ULL); }),
         {0, 0, 0x06, 0x05, 0x04, 0x40, 0x77, 0},
         {0, 0, 0x03, 0x02, 0x01, 0, 0, 0},
         0,
         0},
        {"trusted: protocol in FEATURE, SP specific in LBA mid/high, length in COUNT/LBA low",
         with<ata::TrustedReceive>([](ata::TrustedReceive& c) {
             // Protocol 0xEF goes to FEATURE. SP specific 0x0102 fills LBA Mid/High as 0x02/0x01.
             // Length 0x0304 fills COUNT/LBA Low as 0x04/0x03 and also becomes the block count.
             c.setSecurityProtocol(0xEF);
             c.setSPSpecific(0x0102);
             c.setTransferLength(0x0304);
         }),
         {0xEF, 0x04, 0x03, 0x02, 0x01, 0x40, 0x5C, 0},
         {},
         0x0304,
         0},
        {"trusted receive bit is DEVICE bit 0",
         with<ata::TrustedNonData>([](ata::TrustedNonData& c) { c.setTrustedReceive(true); }),
         {0, 0, 0, 0, 0, 0x41, 0x5B, 0},
         {},
         0,
         0},
        {"microcode: subcommand, block count, buffer offset",
         with<ata::DownloadMicrocodeDMA>([](ata::DownloadMicrocodeDMA& c) {
             // Block count 0x0201 fills COUNT/LBA Low as 0x01/0x02, offset 0x0403 fills LBA
             // Mid/High as 0x03/0x04, and the block count reported is 0x0201.
             c.setSubCommand(0x0E);
             c.setBlockCount(0x0201);
             c.setBufferOffset(0x0403);
         }),
         {0x0E, 0x01, 0x02, 0x03, 0x04, 0x40, 0x93, 0},
         {},
         0x0201,
         0},
        {"SMART attribute autosave enable",
         with<ata::SMARTAttributeAutosave>([](ata::SMARTAttributeAutosave& c) { c.enable(); }),
         {0xD2, 0xF1, 0, 0x4F, 0xC2, 0x40, 0xB0, 0},
         {},
         0,
         0},
        {"SMART offline immediate subcommand in LBA low",
         with<ata::SMARTExecuteOfflineImmediate>([](ata::SMARTExecuteOfflineImmediate& c) { c.setSubCommand(2); }),
         {0xD4, 0, 0x02, 0x4F, 0xC2, 0x40, 0xB0, 0},
         {},
         0,
         0},
        {"set max address volatile bit and 48-bit address",
         with<ata::SetMaxAddressExtended>([](ata::SetMaxAddressExtended& c) {
             // Volatile sets COUNT to 0x01. The 40-bit address 0x0102030405 fills 05, 04, 03 in
             // the current file and 02, 01 in the previous file, while the previous LBA High stays
             // 0.
             c.setValueVolatile(true);
             c.setLBA(0x0102030405ULL);
         }),
         {0, 0x01, 0x05, 0x04, 0x03, 0x40, 0x37, 0},
         {0, 0, 0x02, 0x01, 0, 0, 0, 0},
         0,
         0x0102030405ULL},
        {"data set management trim bit keeps FEATURE",
         with<ata::DataSetManagement>(
             [](ata::DataSetManagement& c) {
                 // Trim sets FEATURE to 0x01, and the count of 1 is reported as one block.
                 c.setTrim(true);
                 c.setSectorCount(1);
             }),
         {0x01, 0x01, 0, 0, 0, 0x40, 0x06, 0},
         {},
         1,
         0},
        {"generic 48: current then previous count gives the 16-bit block count",
         with<ata::Generic48>([](ata::Generic48& c) {
             // The block count is assembled from the previous count as the high byte (0x12) and
             // the current count as the low byte (0x34), giving 0x1234. setDevice(0xE0) replaces
             // the default 0x40 instead of ORing into it.
             c.setCommand(0x25);
             c.setSectorCount(0x34);
             c.setPreviousSectorCount(0x12);
             c.setPreviousFeatures(1);
             c.setPreviousLBALow(2);
             c.setPreviousLBAMid(3);
             c.setPreviousLBAHigh(4);
             c.setDevice(0xE0);
             c.setExtra(9);
         }),
         {0, 0x34, 0, 0, 0, 0xE0, 0x25, 9},
         {1, 0x12, 2, 3, 4, 0, 0, 0},
         0x1234,
         0},
        {"vendor unique: 28-bit LBA over DEVICE 0, counted count",
         with<ata::VUCommandFBSeries>([](ata::VUCommandFBSeries& c) {
             // DEVICE starts at 0 for vendor-unique commands, so bits 27:24 of 0x0A0B0C0D give
             // DEVICE 0x0A with no 0x40 added. The subcommand 7 lands in FEATURE and the count 3
             // is reported as three blocks.
             c.setLBA(0x0A0B0C0D);
             c.setSubCommand(7);
             c.setSectorCount(3);
         }),
         {0x07, 0x03, 0x0D, 0x0C, 0x0B, 0x0A, 0xFB, 0},
         {},
         3,
         0x0A0B0C0D},
    };
    // Each case builds a fresh command through its factory, so setters from one case never leak
    // into the next.
    for (const SetterCase& setterCase : cases) {
        SCOPED_TRACE(setterCase.name);
        std::unique_ptr<ata::Command> command = setterCase.run();
        EXPECT_EQ(setterCase.current, command->getCurrentTaskFile().toBytes());
        EXPECT_EQ(setterCase.previous, command->getPreviousTaskFile().toBytes());
        EXPECT_EQ(setterCase.blocks, command->getTransferBlocks());
        EXPECT_EQ(setterCase.lba, command->getLBA());
    }
}

// A fresh vendor-unique command has no direction. Each direction setter clears the other two, so
// the last call decides, and none of them sets dma.
TEST(AtaCommandSetters, VendorUniqueDirectionIsExclusive)
{
    ata::VUCommandFBSeries command;
    // A const reference to the live flags, so reads after each setter see its effect without
    // calling getFlags again.
    const ata::CommandFlags& flags = command.getFlags();
    EXPECT_EQ(0, flags.dataIn + flags.dataOut + flags.dataNone);
    command.setDataIn();
    command.setDataOut();
    EXPECT_EQ(0, flags.dataIn);
    EXPECT_EQ(1, flags.dataOut);
    EXPECT_EQ(0, flags.dataNone);
    EXPECT_EQ(0, flags.dma);
    command.setDataNone();
    EXPECT_EQ(0, flags.dataOut);
    EXPECT_EQ(1, flags.dataNone);
}

// Exact text for a 28-bit command. The current file has one row per byte in hex and decimal, then
// a blank line, then eight flag rows. There is no previous-file section. The values match the
// table and overlay: count 1, DEVICE 0x40, COMMAND 0xEC.
TEST(AtaCommandDescription, IdentifyDeviceText)
{
    const std::string expected = "IdentifyDevice\n"
                                 "Current Task File:\n"
                                 "  Feature / Error  : 0x00 (0)\n"
                                 "  Sector Count     : 0x01 (1)\n"
                                 "  LBA Low          : 0x00 (0)\n"
                                 "  LBA Mid          : 0x00 (0)\n"
                                 "  LBA High         : 0x00 (0)\n"
                                 "  Device           : 0x40 (64)\n"
                                 "  Command / Status : 0xEC (236)\n"
                                 "  Unused           : 0x00 (0)\n"
                                 "\n"
                                 "Flags:\n"
                                 "  Data In   (From Drive)    : True\n"
                                 "  Data Out    (To Drive)    : False\n"
                                 "  Data None                 : False\n"
                                 "  Device Diagnostic         : False\n"
                                 "  DMA                       : False\n"
                                 "  Extended                  : False\n"
                                 "  Ignore Driver Limitations : False\n"
                                 "  Clear Prior Sticky Abort  : True\n";
    EXPECT_EQ(expected, ata::IdentifyDevice().describe());
}

TEST(AtaCommandDescription, ExtendedCommandsPrintBothTaskFiles)
{
    ata::SanitizeCryptoScrambleExtended sanitize;
    const std::string text = sanitize.describe();
    // For an extended command, the previous-file block follows the current file's Unused row after
    // one blank line. Its LBA Low 0x43 comes from the same overlay the signature test checks.
    EXPECT_NE(std::string::npos, text.find("  Unused           : 0x00 (0)\n\nPrevious Task File:\n"
                                           "  Feature / Error  : 0x00 (0)\n  Sector Count     : 0x00 (0)\n"
                                           "  LBA Low          : 0x43 (67)\n"));
    EXPECT_NE(std::string::npos, text.find("  Extended                  : True\n"));

    ata::RequestSenseDataExtended sense;
    const std::string senseText = sense.describe();
    EXPECT_NE(std::string::npos, senseText.find("  Device Diagnostic         : True\n"));
    EXPECT_NE(std::string::npos, senseText.find("  Clear Prior Sticky Abort  : False\n"));

    // A 28-bit command prints no previous-file section at all, while its XML still carries one.
    EXPECT_EQ(std::string::npos, ata::ReadDMA().describe().find("Previous Task File"));
}

// The XML has three properties in a fixed order. The task files are serialized as sixteen
// uppercase hex digits with no separators: 00 01 00 00 00 40 EC 00 for IdentifyDevice.
TEST(AtaCommandDescription, XmlCarriesBothTaskFilesAndTheBlockCount)
{
    ata::IdentifyDevice identify;
    std::unique_ptr<XmlObject> xml = identify.describeXml();
    EXPECT_EQ("command", xml->getAttribute("category"));
    EXPECT_EQ("IdentifyDevice", xml->getAttribute("name"));
    EXPECT_EQ("ATA", xml->getAttribute("type"));
    ASSERT_EQ(3u, xml->properties.size());
    EXPECT_EQ("currentTaskFile", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("000100000040EC00", xml->properties[0]->getAttribute("value"));
    EXPECT_EQ("bytepointer", xml->properties[0]->getAttribute("type"));
    EXPECT_EQ("8", xml->properties[0]->getAttribute("size"));
    // Present even for a 28-bit command.
    EXPECT_EQ("previousTaskFile", xml->properties[1]->getAttribute("name"));
    EXPECT_EQ("0000000000000000", xml->properties[1]->getAttribute("value"));
    EXPECT_EQ("transferBlocks", xml->properties[2]->getAttribute("name"));
    EXPECT_EQ("uint32", xml->properties[2]->getAttribute("type"));
    // Matches the block count of 1 that the signature table expects for IdentifyDevice.
    EXPECT_EQ("1", xml->properties[2]->getAttribute("value"));
}

// The smart classes keep the ata registers and text but report the set name "SMART", including in
// the XML type attribute.
TEST(SmartCommands, CarryTheSmartCommandSetAndKeepItInClones)
{
    smart::SMARTReadData readData;
    EXPECT_EQ("SMART", readData.getCommandSetName());
    EXPECT_EQ("SMARTReadData", readData.getCommandName());
    EXPECT_EQ(ata::SMARTReadData().describe(), readData.describe());
    EXPECT_EQ("SMART", readData.describeXml()->getAttribute("type"));

    smart::SMARTReadThresholds thresholds;
    std::unique_ptr<sxv::core::Command> clone = thresholds.clone();
    // The clone has dynamic type ata::Command, like an ATA clone, yet it reports "SMART". So the
    // set name comes from the object's state, not from an override.
    EXPECT_EQ(typeid(ata::Command), typeid(*clone));
    EXPECT_EQ("SMART", clone->getCommandSetName());

    EXPECT_EQ("SMART", smart::SMARTEnableOperations().getCommandSetName());
    EXPECT_EQ("SMART", smart::SMARTDisableOperations().getCommandSetName());
    // Not a SMART feature command in the table above, but the smart re-tagged version keeps the
    // ATA COMMAND byte 0xEC and changes only the set name.
    smart::IdentifyDevice identify;
    EXPECT_EQ("SMART", identify.getCommandSetName());
    EXPECT_EQ(0xEC, identify.getCurrentTaskFile().command);
}
