/*
 * Implements the shared ATA command record: building it under the ATA command set, copying and
 * cloning it, describing it as text and XML, and the register-level setter forms that the concrete
 * classes expose under their own names. Construction sets the DEVICE LBA bit in the current task
 * file. Setters then write single bytes into the current and previous task files, and some of them
 * also update transferBlocks or the recorded lba. describe and describeXml only read that state.
 * copyFrom copies the ATA fields first and the core part last.
 */
#include "commands/ata/AtaCommand.h"

#include "commands/CommandText.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace commands {
namespace ata {

namespace {

// Indexed in TaskFile::toBytes order, so entry 7 labels the extra byte.
const char* const taskFileLabels[8] = {
    "  Feature / Error  : 0x", "  Sector Count     : 0x", "  LBA Low          : 0x", "  LBA Mid          : 0x",
    "  LBA High         : 0x", "  Device           : 0x", "  Command / Status : 0x", "  Unused           : 0x",
};

// Same order as the values array in describe, which follows the CommandFlags field order; the two
// must be changed together.
const char* const flagLabels[8] = {
    "  Data In   (From Drive)    : ", "  Data Out    (To Drive)    : ", "  Data None                 : ",
    "  Device Diagnostic         : ", "  DMA                       : ", "  Extended                  : ",
    "  Ignore Driver Limitations : ", "  Clear Prior Sticky Abort  : ",
};

// Bit 6 of DEVICE selects LBA addressing.
const uint8_t DEVICE_LBA = 0x40;

} // namespace

std::string TaskFile::toString() const
{
    std::string text;
    // Eight lines of roughly forty characters each; the reservation only avoids regrowth and does
    // not limit the length.
    text.reserve(8 * 40);
    const std::array<uint8_t, 8> bytes = toBytes();
    for (int i = 0; i < 8; ++i) {
        text::appendValueLine(text, taskFileLabels[i], bytes[i], 2);
    }
    return text;
}

Command::Command(const std::string& commandName) : core::Command(ata::commandSetName, commandName)
{
    // Every command starts with LBA addressing selected. The kind bases and the table rows may
    // overwrite DEVICE afterwards, as the vendor-unique base does. writeLba28 keeps the upper
    // nibble, so this bit survives it.
    currentTaskFile.device = DEVICE_LBA;
}

Command::~Command() = default;

// Carrier is a throwaway core::Command that carries the new set name and the current command name
// into core::Command::copyFrom. Its overrides return empty values because nothing calls them
// during the copy.
void Command::setCommandSetName(const std::string& name)
{
    // The names live in the core part, which only copyFrom writes after construction.
    struct Carrier : core::Command {
        Carrier(const std::string& set, const std::string& command) : core::Command(set, command) {}
        std::unique_ptr<core::Command> clone() const override { return nullptr; }
        std::string describe() const override { return std::string(); }
        std::unique_ptr<core::xml::XmlObject> describeXml() const override { return nullptr; }
    };
    core::Command::copyFrom(Carrier(name, getCommandName()));
}

std::unique_ptr<core::Command> Command::clone() const
{
    // The copy is always a plain ata::Command built under this command's name. The copyFrom(const
    // Command&) overload is chosen for *this, so the registers, flags, counts and core part,
    // including a set name changed by setCommandSetName, all come across.
    std::unique_ptr<Command> copy(new Command(getCommandName()));
    copy->copyFrom(*this);
    return copy;
}

void Command::copyFrom(const Command& other)
{
    // The ATA fields are copied one by one, and the core part is copied last through the base
    // overload.
    currentTaskFile = other.currentTaskFile;
    flags = other.flags;
    lba = other.lba;
    previousTaskFile = other.previousTaskFile;
    transferBlocks = other.transferBlocks;
    core::Command::copyFrom(other);
}

std::string Command::describe() const
{
    // The output is the name, the current task file, the previous task file only for 48-bit
    // commands, and then eight flag lines.
    std::string result = getCommandName() + "\n";
    result += "Current Task File:\n" + currentTaskFile.toString() + "\n";
    // The previous task file appears only when the extended flag is set, while describeXml always
    // writes both task files.
    if (flags.extended) {
        result += "Previous Task File:\n" + previousTaskFile.toString() + "\n";
    }
    result += "Flags:\n";
    const uint8_t values[8] = {flags.dataIn,
                               flags.dataOut,
                               flags.dataNone,
                               flags.deviceDiagnostic,
                               flags.dma,
                               flags.extended,
                               flags.ignoreDriverLimitations,
                               flags.clearPriorStickyAbort};
    for (int i = 0; i < 8; ++i) {
        result += text::flagLine(flagLabels[i], values[i] != 0);
    }
    return result;
}

// The element comes from text::commandObject. Both task files are added as eight bytes each, along
// with transferBlocks; the flags are not written here.
std::unique_ptr<core::xml::XmlObject> Command::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object = text::commandObject(*this);
    const std::array<uint8_t, 8> current = currentTaskFile.toBytes();
    const std::array<uint8_t, 8> previous = previousTaskFile.toBytes();
    text::appendBytes(*object, "currentTaskFile", current.data(), 8);
    text::appendBytes(*object, "previousTaskFile", previous.data(), 8);
    text::appendNumber(*object, "transferBlocks", transferBlocks, 4);
    return object;
}

void Command::writeLba28(uint32_t value)
{
    // For example, 0x0ABCDEF1 gives LBA low 0xF1, mid 0xDE, high 0xBC and DEVICE 0x4A from the
    // default 0x40. Bits above 27 never reach the registers, but lba keeps the full value.
    currentTaskFile.lbaLow = static_cast<uint8_t>(value);
    currentTaskFile.lbaMid = static_cast<uint8_t>(value >> 8);
    currentTaskFile.lbaHigh = static_cast<uint8_t>(value >> 16);
    // Only the low nibble carries address bits, and the upper nibble, with the LBA bit, is kept.
    currentTaskFile.device = static_cast<uint8_t>((currentTaskFile.device & 0xF0) | ((value >> 24) & 0x0F));
    lba = value;
}

void Command::writeLba48(uint64_t value)
{
    // The low three bytes go to the current task file and the next three to the previous one. For
    // example, 0x123456789ABC gives current 0xBC/0x9A/0x78 and previous 0x56/0x34/0x12. DEVICE and
    // flags.extended are left untouched.
    currentTaskFile.lbaLow = static_cast<uint8_t>(value);
    currentTaskFile.lbaMid = static_cast<uint8_t>(value >> 8);
    currentTaskFile.lbaHigh = static_cast<uint8_t>(value >> 16);
    previousTaskFile.lbaLow = static_cast<uint8_t>(value >> 24);
    previousTaskFile.lbaMid = static_cast<uint8_t>(value >> 32);
    previousTaskFile.lbaHigh = static_cast<uint8_t>(value >> 40);
    lba = value;
}

void Command::writeCountPlain(uint8_t value)
{
    // Only COUNT changes, and transferBlocks keeps its value.
    currentTaskFile.sectorCount = value;
}

void Command::writeCountCounted(uint8_t value)
{
    // Here transferBlocks equals the count, so 0 means no blocks, unlike writeCount8Transfer.
    currentTaskFile.sectorCount = value;
    transferBlocks = value;
}

void Command::writeCount8Transfer(uint8_t value)
{
    // A count of 0 asks the drive for 256 blocks.
    currentTaskFile.sectorCount = value;
    transferBlocks = value == 0 ? 256u : value;
}

void Command::writeCount16Plain(uint16_t value)
{
    // For example, 0x0102 puts 0x02 in the current COUNT and 0x01 in the previous one.
    currentTaskFile.sectorCount = static_cast<uint8_t>(value);
    previousTaskFile.sectorCount = static_cast<uint8_t>(value >> 8);
}

void Command::writeCount16Transfer(uint16_t value)
{
    // A count of 0 asks the drive for 65536 blocks.
    writeCount16Plain(value);
    transferBlocks = value == 0 ? 65536u : value;
}

void Command::writeCount16Counted(uint16_t value)
{
    writeCount16Plain(value);
    // Unlike writeCount16Transfer, 0 stays 0 blocks.
    transferBlocks = value;
}

void Command::writeCountQueued(uint16_t value)
{
    // The queued form keeps the count in the FEATURE pair, leaving COUNT free for the tag and
    // priority. As with the 16-bit transfer form, 0 becomes 65536 blocks.
    currentTaskFile.features = static_cast<uint8_t>(value);
    previousTaskFile.features = static_cast<uint8_t>(value >> 8);
    transferBlocks = value == 0 ? 65536u : value;
}

void Command::writeFeatures8(uint8_t value)
{
    currentTaskFile.features = value;
}

void Command::writeFeatures16(uint16_t value)
{
    currentTaskFile.features = static_cast<uint8_t>(value);
    previousTaskFile.features = static_cast<uint8_t>(value >> 8);
}

void Command::writeCountAndLbaLow(uint16_t value)
{
    // For example, 0x0203 gives COUNT 0x03 and LBA low 0x02. transferBlocks takes the value as is,
    // with no rule for 0.
    currentTaskFile.sectorCount = static_cast<uint8_t>(value);
    currentTaskFile.lbaLow = static_cast<uint8_t>(value >> 8);
    transferBlocks = value;
}

void Command::writeLbaMidHigh(uint16_t value)
{
    currentTaskFile.lbaMid = static_cast<uint8_t>(value);
    currentTaskFile.lbaHigh = static_cast<uint8_t>(value >> 8);
}

void Command::writeLogAddress(uint8_t value)
{
    currentTaskFile.lbaLow = value;
}

void Command::writePageNumber(uint16_t value)
{
    // The page number is split across the two LBA mid registers, low byte current and high byte
    // previous.
    currentTaskFile.lbaMid = static_cast<uint8_t>(value);
    previousTaskFile.lbaMid = static_cast<uint8_t>(value >> 8);
}

void Command::writeBit(uint8_t& reg, int bit, bool value)
{
    // bit selects a bit from 0 to 7 of the byte. The other bits of reg are kept.
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    reg = static_cast<uint8_t>(value ? (reg | mask) : (reg & ~mask));
}

void Command::writeTag(uint8_t value)
{
    // The tag fills bits 3-7 of COUNT and bits 0-2 are kept. For example, tag 5 gives 0x28 in the
    // upper bits, and values above 31 lose their upper bits in the cast.
    currentTaskFile.sectorCount = static_cast<uint8_t>((currentTaskFile.sectorCount & 0x07) | (value << 3));
}

void Command::writePriority(uint8_t value)
{
    // The priority fills bits 6-7 of the previous COUNT and bits 0-5 are kept. For example, value
    // 2 gives 0x80.
    previousTaskFile.sectorCount = static_cast<uint8_t>((previousTaskFile.sectorCount & 0x3F) | (value << 6));
}

void Command::writeQueuedSubCommand(uint8_t value)
{
    // The subcommand fills bits 0-4 of the previous COUNT; bits 5-7, which include the priority,
    // are kept.
    previousTaskFile.sectorCount = static_cast<uint8_t>((previousTaskFile.sectorCount & 0xE0) | (value & 0x1F));
}

} // namespace ata
} // namespace commands
} // namespace sxv
