/*
 * Expands the rows of AtaCommands.def into a constexpr Signature table and the constructor of each
 * concrete class, and lets a row be applied to a command. A constructor first runs its kind base
 * under the row's name, which sets the data-direction flags. It then calls signatures::apply,
 * which writes COMMAND, FEATURE, the row's fixed registers and three flags, and fixes a one-block
 * transfer when the row says so. Lookup by Id indexes the table directly, which works because the
 * Id enum and the table come from the same rows in the same order. The file also holds the
 * vendor-unique direction setters and a few class-specific setters.
 */
#include "commands/ata/AtaCommands.h"

#include <initializer_list>

namespace sxv {
namespace commands {
namespace ata {
namespace signatures {

namespace {

// Register indexes of RegisterValue.
const uint8_t COUNT = 1, LBA_LOW = 2, LBA_MID = 3, LBA_HIGH = 4;
// Indexes from 8 up select the previous task file. For example, 11 is the previous task file, and
// 11 % 8 = 3 is LBA mid.
const uint8_t PREVIOUS = 8;

// The kind of each kind base.
template <class Base>
constexpr Kind kindOf();
// Each kind base maps to its Kind. A row whose base has no specialisation cannot be evaluated in
// the constexpr table.
template <>
constexpr Kind kindOf<NonDataCommand>()
{
    return Kind::NonData;
}
template <>
constexpr Kind kindOf<PIOReadCommand>()
{
    return Kind::PIORead;
}
template <>
constexpr Kind kindOf<PIOWriteCommand>()
{
    return Kind::PIOWrite;
}
template <>
constexpr Kind kindOf<DMAReadCommand>()
{
    return Kind::DMARead;
}
template <>
constexpr Kind kindOf<DMAWriteCommand>()
{
    return Kind::DMAWrite;
}
template <>
constexpr Kind kindOf<VendorUniqueExternalCommand>()
{
    return Kind::VendorUnique;
}
template <>
constexpr Kind kindOf<Command>()
{
    return Kind::Generic;
}

// A row's register list as the count and the values.
#define SXV_ATA_REGISTER_LIST(...)                                                                                     \
    static_cast<uint8_t>(std::initializer_list<RegisterValue>{__VA_ARGS__}.size()),                                    \
    {                                                                                                                  \
        __VA_ARGS__                                                                                                    \
    }

// In Id order, since both come from the same rows.
constexpr Signature table[] = {
#define SXV_ATA_COMMAND_NAMED(Class, name, Base, command, feature, extended, oneBlock, registers, deviceDiagnostic,    \
                              clearPriorStickyAbort, ...)                                                              \
    {Id::Class,        name,                                                                                           \
     kindOf<Base>(),   command,                                                                                        \
     feature,          extended,                                                                                       \
     oneBlock,         SXV_ATA_REGISTER_LIST registers,                                                                \
     deviceDiagnostic, clearPriorStickyAbort},
#include "commands/ata/AtaCommands.def"
#undef SXV_ATA_COMMAND_NAMED
};

#undef SXV_ATA_REGISTER_LIST

const std::size_t tableSize = sizeof(table) / sizeof(table[0]);

// The index selects the task file with index < 8, and the register with index % 8 in toBytes
// order. Any remainder of 7 falls to the default case and selects extra.
uint8_t& registerAt(Command& command, uint8_t index)
{
    TaskFile& file = index < PREVIOUS ? command.getCurrentTaskFile() : command.getPreviousTaskFile();
    switch (index % PREVIOUS) {
    case 0: return file.features;
    case 1: return file.sectorCount;
    case 2: return file.lbaLow;
    case 3: return file.lbaMid;
    case 4: return file.lbaHigh;
    case 5: return file.device;
    case 6: return file.command;
    default: return file.extra;
    }
}

} // namespace

const Signature& signature(Id id)
{
    // id must be an enumerator of Id, whose value is its row's position in the table.
    return table[static_cast<std::size_t>(id)];
}

// count receives the number of rows; the returned pointer is to the static table itself.
const Signature* all(std::size_t& count)
{
    count = tableSize;
    return table;
}

void apply(Command& command, Id id)
{
    const Signature& row = signature(id);
    // COMMAND and FEATURE are written before the row's register list, so a listed register can
    // override FEATURE. The direction and DMA flags set by the kind base are left alone.
    command.getCurrentTaskFile().command = row.command;
    command.getCurrentTaskFile().features = row.feature;
    for (uint8_t i = 0; i < row.registerCount; ++i) {
        registerAt(command, row.registers[i].index) = row.registers[i].value;
    }
    CommandFlags& flags = command.getFlags();
    flags.extended = row.extended ? 1 : 0;
    flags.deviceDiagnostic = row.deviceDiagnostic ? 1 : 0;
    // This flag is always overwritten by the row, so a row that clears it wins over the kind base,
    // including the vendor-unique base that sets it to 1.
    flags.clearPriorStickyAbort = row.clearPriorStickyAbort ? 1 : 0;
    // Without oneBlock, transferBlocks keeps whatever the kind base left, which is 0 for every
    // base here until a setter changes it.
    if (row.oneBlock) {
        command.setTransferBlocks(1);
    }
}

} // namespace signatures

namespace {

// Writes only the three direction flags and dma, leaving the others as they are.
void setDirection(CommandFlags& flags, bool in, bool out, bool none, bool dma)
{
    flags.dataIn = in ? 1 : 0;
    flags.dataOut = out ? 1 : 0;
    flags.dataNone = none ? 1 : 0;
    flags.dma = dma ? 1 : 0;
}

} // namespace

NonDataCommand::NonDataCommand(const std::string& commandName) : Command(commandName)
{
    setDirection(getFlags(), false, false, true, false);
    setTransferBlocks(0);
}

PIOReadCommand::PIOReadCommand(const std::string& commandName) : Command(commandName)
{
    setDirection(getFlags(), true, false, false, false);
}

PIOWriteCommand::PIOWriteCommand(const std::string& commandName) : Command(commandName)
{
    setDirection(getFlags(), false, true, false, false);
}

DMAReadCommand::DMAReadCommand(const std::string& commandName) : Command(commandName)
{
    setDirection(getFlags(), true, false, false, true);
}

DMAWriteCommand::DMAWriteCommand(const std::string& commandName) : Command(commandName)
{
    setDirection(getFlags(), false, true, false, true);
}

VendorUniqueExternalCommand::VendorUniqueExternalCommand(const std::string& commandName) : Command(commandName)
{
    // No direction is chosen until setDataIn, setDataOut or setDataNone is called, and dma stays
    // 0.
    setDirection(getFlags(), false, false, false, false);
    // Vendor-unique commands do not use LBA addressing.
    getCurrentTaskFile().device = 0x00;
    getFlags().clearPriorStickyAbort = 1;
}

void VendorUniqueExternalCommand::setDataIn()
{
    // Each of the three direction setters sets exactly one direction flag and leaves dma as it is.
    getFlags().dataIn = 1;
    getFlags().dataOut = 0;
    getFlags().dataNone = 0;
}

void VendorUniqueExternalCommand::setDataOut()
{
    getFlags().dataIn = 0;
    getFlags().dataOut = 1;
    getFlags().dataNone = 0;
}

void VendorUniqueExternalCommand::setDataNone()
{
    getFlags().dataIn = 0;
    getFlags().dataOut = 0;
    getFlags().dataNone = 1;
}

// Every concrete constructor: the kind base under the row's name, then the row.
#define SXV_ATA_COMMAND_NAMED(Class, name, Base, ...)                                                                  \
    Class::Class() : Base(name)                                                                                        \
    {                                                                                                                  \
        signatures::apply(*this, signatures::Id::Class);                                                               \
    }
#include "commands/ata/AtaCommands.def"
#undef SXV_ATA_COMMAND_NAMED

// The 32-bit pattern fills current LBA low, mid and high and then previous LBA low. For example,
// 0x11223344 gives 0x44, 0x33, 0x22 and then 0x11. The recorded lba does not change.
void SanitizeOverwriteExtended::setOverwritePattern(uint32_t pattern)
{
    getCurrentTaskFile().lbaLow = static_cast<uint8_t>(pattern);
    getCurrentTaskFile().lbaMid = static_cast<uint8_t>(pattern >> 8);
    getCurrentTaskFile().lbaHigh = static_cast<uint8_t>(pattern >> 16);
    getPreviousTaskFile().lbaLow = static_cast<uint8_t>(pattern >> 24);
}

void SanitizeOverwriteExtended::setOverwritePassCount(uint8_t count)
{
    uint8_t& reg = getCurrentTaskFile().sectorCount;
    // The pass count takes the low nibble of COUNT and the high nibble is kept, so counts above 15
    // lose their upper bits.
    reg = static_cast<uint8_t>((reg & 0xF0) | (count & 0x0F));
}

void SetDateAndTimeExtended::setTimeStamp(uint64_t milliseconds)
{
    // The bytes are split the same way as writeLba48, but the recorded lba is not updated. Bits
    // above 47 are dropped.
    getCurrentTaskFile().lbaLow = static_cast<uint8_t>(milliseconds);
    getCurrentTaskFile().lbaMid = static_cast<uint8_t>(milliseconds >> 8);
    getCurrentTaskFile().lbaHigh = static_cast<uint8_t>(milliseconds >> 16);
    getPreviousTaskFile().lbaLow = static_cast<uint8_t>(milliseconds >> 24);
    getPreviousTaskFile().lbaMid = static_cast<uint8_t>(milliseconds >> 32);
    getPreviousTaskFile().lbaHigh = static_cast<uint8_t>(milliseconds >> 40);
}

void Generic48::setPreviousSectorCount(uint8_t value)
{
    getPreviousTaskFile().sectorCount = value;
    // Only bits 8-15 of transferBlocks are replaced. For example, 0x05 with value 0x02 becomes
    // 0x0205.
    setTransferBlocks((getTransferBlocks() & ~0xFF00u) | (static_cast<uint32_t>(value) << 8));
}

} // namespace ata
} // namespace commands
} // namespace sxv
