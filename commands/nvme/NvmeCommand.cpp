/*
 * Implements the NVMe command object: a submission queue entry together with data-direction flags,
 * transfer sizes and a submission queue ID. The three direction setters keep DataIn, DataOut and
 * DataNone mutually exclusive. clone and copyFrom carry every field before the base state.
 * describe dumps the raw entry and then decodes it dword by dword; describeXml stores the raw
 * bytes and the sizes. insertField and writeFlag edit bit fields of a dword in place.
 */
#include "commands/nvme/NvmeCommand.h"

#include <cstring>

#include "commands/CommandText.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace commands {
namespace nvme {

namespace {

// Takes the first 64 bytes of the entry as laid out in memory, which is the size of an NVMe
// submission queue entry.
void entryBytes(const SubmissionQueueEntry& entry, uint8_t (&bytes)[64])
{
    std::memcpy(bytes, &entry, sizeof(bytes));
}

} // namespace

Command::Command(const std::string& commandName) : core::QueueableCommand(nvme::commandSetName, commandName) {}

// Lets a caller use a set name other than nvme::commandSetName while keeping the same fields.
Command::Command(const std::string& setName, const std::string& commandName)
    : core::QueueableCommand(setName, commandName)
{
}

Command::~Command() = default;

// NVMe reserves opcodes C0h-FFh in the admin set and 80h-FFh in the I/O set for vendors, so the
// Admin flag picks the boundary. For example, opcode 0x90 is vendor specific as an I/O command but
// not as an admin one.
bool Command::isVendorSpecific() const
{
    return flags.Admin ? entry.opcode >= 0xC0 : entry.opcode >= 0x80;
}

// Each of these three setters clears the other two, so afterwards exactly one of DataIn, DataOut
// and DataNone is set; DataBi is left as it was.
void Command::setDataIn()
{
    flags.DataIn = true;
    flags.DataOut = false;
    flags.DataNone = false;
}

void Command::setDataOut()
{
    flags.DataIn = false;
    flags.DataOut = true;
    flags.DataNone = false;
}

void Command::setDataNone()
{
    flags.DataIn = false;
    flags.DataOut = false;
    flags.DataNone = true;
}

std::unique_ptr<core::Command> Command::clone() const
{
    // The copy is a base nvme::Command, so a subclass's clone loses its dynamic type but keeps the
    // entry and the flags.
    std::unique_ptr<Command> copy(new Command(getCommandName()));
    copy->copyFrom(*this);
    return copy;
}

void Command::copyFrom(const Command& other)
{
    entry = other.entry;
    flags = other.flags;
    transferBlocks = other.transferBlocks;
    transferBytes = other.transferBytes;
    submissionQueueId = other.submissionQueueId;
    core::QueueableCommand::copyFrom(other);
}

std::string Command::describe() const
{
    uint8_t bytes[64];
    entryBytes(entry, bytes);
    // Rebuilds dword 0 from its parts: opcode in bits 7:0, flags in 15:8 and command ID in 31:16.
    // For example, opcode 0x06, flags 0 and CID 0x0001 give 0x00010006.
    const uint32_t dword0 = static_cast<uint32_t>(entry.opcode) | (static_cast<uint32_t>(entry.flags) << 8) |
                            (static_cast<uint32_t>(entry.commandId) << 16);
    // Dwords 2 and 3 are shown together as one 64-bit value, with dword 3 in the high half.
    const uint64_t reserved = (static_cast<uint64_t>(entry.cdw3) << 32) | entry.cdw2;
    // Splits the 64-bit pointers into their two dwords in entry order. For example,
    // 0x0000000112345000 gives low 0x12345000 and high 0x00000001.
    const auto low = [](uint64_t value) { return static_cast<uint32_t>(value); };
    const auto high = [](uint64_t value) { return static_cast<uint32_t>(value >> 32); };

    std::string out = getCommandName() + "\n";
    out += text::dump(bytes, 64) + "\n\n";
    out += "NVMe Admin Command:\n";
    out += text::valueLine("  DWord 0:           0x", dword0, 8);
    out += text::valueLine("    OPC:             0x", entry.opcode, 8);
    // FUSE is bits 1:0 of the flags byte, and the six bits above it print as Reserved.
    out += text::valueLine("    FUSE:            0x", entry.flags & 0x03, 8);
    out += text::valueLine("    Reserved:        0x", entry.flags >> 2, 8);
    out += text::valueLine("    CID:             0x", entry.commandId, 8);
    out += text::valueLine("  DWord 1 (NSID):    0x", entry.nsid, 8);
    out += text::valueLine("  Reserved:          0x", reserved, 8);
    out += text::valueLine("    DWord 2 (RSVD):  0x", entry.cdw2, 8);
    out += text::valueLine("    DWord 3 (RSVD):  0x", entry.cdw3, 8);
    out += text::valueLine("  Metadata Pointer:  0x", entry.metadata, 8);
    out += text::valueLine("    DWord 4 (MPTR):  0x", low(entry.metadata), 8);
    out += text::valueLine("    DWord 5 (MPTR):  0x", high(entry.metadata), 8);
    out += text::valueLine("  PRP Entry 1:       0x", entry.prp1, 8);
    out += text::valueLine("    DWord 6 (PRP1):  0x", low(entry.prp1), 8);
    out += text::valueLine("    DWord 7 (PRP1):  0x", high(entry.prp1), 8);
    out += text::valueLine("  PRP Entry 2:       0x", entry.prp2, 8);
    out += text::valueLine("    DWord 8 (PRP2):  0x", low(entry.prp2), 8);
    out += text::valueLine("    DWord 9 (PRP2):  0x", high(entry.prp2), 8);
    out += text::valueLine("  DWord 10 (NDP):    0x", entry.cdw10, 8);
    out += text::valueLine("  DWord 11 (NDM):    0x", entry.cdw11, 8);
    out += text::valueLine("  DWord 12:          0x", entry.cdw12, 8);
    out += text::valueLine("  DWord 13:          0x", entry.cdw13, 8);
    out += text::valueLine("  DWord 14:          0x", entry.cdw14, 8);
    out += text::valueLine("  DWord 15:          0x", entry.cdw15, 8);
    out += "\nFlags:\n";
    out += text::flagLine("  Data In   (From Drive)    : ", flags.DataIn);
    out += text::flagLine("  Data Out    (To Drive)    : ", flags.DataOut);
    out += text::flagLine("  Data None                 : ", flags.DataNone);
    out += text::flagLine("  Data Bi   (In and Out)    : ", flags.DataBi);
    out += text::flagLine("  Admin                     : ", flags.Admin);
    out += text::flagLine("  Asynchronous              : ", flags.Asynchronous);
    return out;
}

std::unique_ptr<core::xml::XmlObject> Command::describeXml() const
{
    uint8_t bytes[64];
    entryBytes(entry, bytes);
    std::unique_ptr<core::xml::XmlObject> object = text::commandObject(*this);
    text::appendBytes(*object, "nvmeCmd", bytes, 64);
    text::appendNumber(*object, "transferBlocks", transferBlocks, 4);
    text::appendNumber(*object, "transferBytes", transferBytes, 8);
    text::appendNumber(*object, "submissionQueueId", submissionQueueId, 2);
    return object;
}

void Command::insertField(uint32_t& dword, int low, int width, uint32_t value)
{
    // Builds a mask of `width` ones; width 32 needs a special case because 1u << 32 is undefined.
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    // Clears the field and ORs in the value trimmed to the field's width, leaving the other bits
    // untouched. For example, low 8, width 4 and value 0x1F give mask 0xF, so bits 11:8 become
    // 0xF.
    dword = (dword & ~(mask << low)) | ((value & mask) << low);
}

void Command::writeFlag(uint32_t& dword, int bit, bool value)
{
    // Sets or clears a single bit and keeps the rest; `bit` must be below 32 for the shift to be
    // defined.
    dword = value ? (dword | (1u << bit)) : (dword & ~(1u << bit));
}

} // namespace nvme
} // namespace commands
} // namespace sxv
