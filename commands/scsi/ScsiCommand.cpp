/*
 * Holds one SCSI CDB with its direction flags, its mirrored transfer length and its LBA, and gives
 * the concrete command classes the byte, field and bit writers they build their setters from. The
 * write-standard helpers look up in readWriteLayouts where the common read/write fields sit for
 * the CDB's current length, so one setter serves every CDB size. The 6-byte form is handled
 * separately where it has the field at all; any other length with no entry leaves the CDB
 * untouched. describe renders the CDB through static DecodeRow tables chosen by the same length,
 * and clone and copyFrom give a copy a CDB buffer of its own.
 */
#include "commands/scsi/ScsiCommand.h"

#include "commands/CommandText.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace commands {
namespace scsi {

namespace {

// Where the common read/write fields sit for each CDB length.
struct ReadWriteLayout {
    // This is the CDB length the entry applies to; layoutFor matches it exactly.
    uint32_t length;
    uint32_t lbaOffset;
    // These are widths in bytes of big-endian fields. For example, the 16-byte CDB has an 8-byte
    // LBA at offset 2 and a 4-byte length at offset 10.
    uint32_t lbaBytes;
    uint32_t transferOffset;
    uint32_t transferBytes;
    uint32_t groupOffset;
    uint32_t controlOffset;
    uint32_t flagsOffset; // RDPROTECT/WRPROTECT, DPO, FUA, FUA_NV
};

// There is no 6-byte entry, because that form packs its LBA into byte 1 and has no group or
// protect field. In the 32-byte entry, the control byte is 1 and the flags byte is 10.
const ReadWriteLayout readWriteLayouts[] = {
    {10, 2, 4, 7, 2, 6, 9, 1},
    {12, 2, 4, 6, 4, 10, 11, 1},
    {16, 2, 8, 10, 4, 14, 15, 1},
    {32, 12, 8, 28, 4, 6, 1, 10},
};

// Runs a linear search over the four entries and returns nullptr for any other length; each
// write-standard helper reads nullptr as "write nothing".
const ReadWriteLayout* layoutFor(uint32_t length)
{
    for (const ReadWriteLayout& layout : readWriteLayouts) {
        if (layout.length == length) {
            return &layout;
        }
    }
    return nullptr;
}

// One line of the decoded CDB: either one line per byte of a range, labelled with the byte's
// usual role, or one field decoded from a range of bytes (big-endian, then shifted and masked).
struct DecodeRow {
    // When true, the row prints one output line per byte from first to last; when false, it
    // combines those bytes into a single value.
    bool perByte;
    const char* text;
    uint8_t first;
    uint8_t last;
    uint8_t shift;
    uint64_t mask; // 0: the whole value
    int digits;
};

// These macros keep each table row on one line. END's null text is what stops decode.
#define BYTES(first, last, role)                                                                                       \
    {                                                                                                                  \
        true, role, first, last, 0, 0, 2                                                                               \
    }
#define FIELD(name, first, last, shift, mask, digits)                                                                  \
    {                                                                                                                  \
        false, name, first, last, shift, mask, digits                                                                  \
    }
#define END                                                                                                            \
    {                                                                                                                  \
        false, nullptr, 0, 0, 0, 0, 0                                                                                  \
    }

// Decoded for every length of 6 or more, ahead of the length's own rows: byte 0 splits into the
// group code (bits 7-5) and the command code (bits 4-0).
const DecodeRow operationCodeRows[] = {
    BYTES(0, 0, "Op Code"),
    FIELD("Command Code", 0, 0, 0, 0x1F, 2),
    FIELD("Group Code", 0, 0, 5, 0x7, 1),
    END,
};

// Log Block Addr joins bytes 1-3 and keeps 21 bits. For example, bytes E1 23 45 give 0xE12345 &
// 0x1FFFFF = 0x012345.
const DecodeRow sixByteRows[] = {
    BYTES(1, 1, "Misc/LBA"),
    FIELD("Misc CDB Info", 1, 1, 5, 0x7, 1),
    BYTES(2, 3, "LBA"),
    FIELD("Log Block Addr", 1, 3, 0, 0x1FFFFF, 6),
    BYTES(4, 4, "Alloc Len"),
    BYTES(5, 5, "Control"),
    END,
};

const DecodeRow tenByteRows[] = {
    BYTES(1, 1, "Misc/SerAct"),
    FIELD("Misc CDB Info", 1, 1, 5, 0x7, 1),
    FIELD("Serv Action", 1, 1, 0, 0x1F, 2),
    BYTES(2, 5, "LBA"),
    FIELD("Log Block Addr", 2, 5, 0, 0, 8),
    BYTES(6, 6, "Misc Info"),
    BYTES(7, 8, "Alloc Len"),
    FIELD("Alloc Length", 7, 8, 0, 0, 4),
    BYTES(9, 9, "Control"),
    END,
};

const DecodeRow twelveByteRows[] = {
    BYTES(1, 1, "Misc/SerAct"),
    FIELD("Misc CDB Info", 1, 1, 5, 0x7, 1),
    FIELD("Serv Action", 1, 1, 0, 0x1F, 2),
    BYTES(2, 5, "LBA"),
    FIELD("Log Block Addr", 2, 5, 0, 0, 8),
    BYTES(6, 9, "Alloc Len"),
    FIELD("Alloc Length", 6, 9, 0, 0, 8),
    BYTES(10, 10, "Misc Info"),
    BYTES(11, 11, "Control"),
    END,
};

const DecodeRow sixteenByteRows[] = {
    BYTES(1, 1, "Misc/SerAct"),
    FIELD("Misc CDB Info", 1, 1, 0, 0, 2),
    BYTES(2, 9, "LBA"),
    FIELD("Log Block Addr", 2, 9, 0, 0, 16),
    BYTES(10, 13, "Alloc Len"),
    FIELD("Alloc Length", 10, 13, 0, 0, 8),
    BYTES(14, 14, "Misc Info"),
    BYTES(15, 15, "Control"),
    END,
};

// Byte 10 is listed once with an empty role and then split into four bit fields. The LBA at bytes
// 12-19 and the length at 28-31 match the 32-byte entry of readWriteLayouts.
const DecodeRow variableLengthRows[] = {
    BYTES(1, 1, "Control"),
    BYTES(2, 6, "CDB Info"),
    BYTES(7, 7, "Add CDB Len"),
    BYTES(8, 9, "Serv Action"),
    FIELD("Service Action", 8, 9, 0, 0, 4),
    BYTES(10, 10, ""),
    FIELD("Misc Info (Low)", 10, 10, 0, 0x7, 1),
    FIELD("Forced Unit Acc", 10, 10, 3, 0x1, 1),
    FIELD("Disable Page Out", 10, 10, 4, 0x1, 1),
    FIELD("Misc Info (high)", 10, 10, 5, 0x7, 1),
    BYTES(11, 11, "Misc Info"),
    BYTES(12, 19, "LBA"),
    FIELD("Log Block Addr", 12, 19, 0, 0, 16),
    BYTES(20, 27, "Misc Info"),
    FIELD("Misc CDB Info", 20, 27, 0, 0, 16),
    BYTES(28, 31, "Alloc Len"),
    FIELD("Alloc Length", 28, 31, 0, 0, 8),
    END,
};

// Any other length shows only byte 1 after the operation code.
const DecodeRow unknownLengthRows[] = {
    BYTES(1, 1, "Misc/SerAct"),
    END,
};

#undef BYTES
#undef FIELD
#undef END

// Labels are 25 characters ending in "0x", so that every value starts in one column.
// Every command sent is described in the debug log, so a label is built in place.
void padLabel(std::string& text)
{
    // For example, "    Group Code:" is 15 characters, so 8 spaces follow. A longer label is kept
    // whole, and its value column moves right.
    if (text.size() < 23) {
        text.append(23 - text.size(), ' ');
    }
    text += "0x";
}

std::string fieldLabel(const char* name)
{
    std::string text;
    text.reserve(32);
    text += "    ";
    text += name;
    text += ':';
    padLabel(text);
    return text;
}

// An empty role drops the parentheses, giving "  CDB 10:" for byte 10 of the 32-byte table.
std::string byteLabel(unsigned index, const char* role)
{
    std::string text;
    text.reserve(32);
    text += "  CDB ";
    text += std::to_string(index);
    if (role[0] != '\0') {
        text += " (";
        text += role;
        text += ')';
    }
    text += ':';
    padLabel(text);
    return text;
}

void decode(const core::Payload& cdb, const DecodeRow* rows, std::string& out)
{
    for (const DecodeRow* row = rows; row->text != nullptr; ++row) {
        if (row->perByte) {
            for (unsigned i = row->first; i <= row->last; ++i) {
                text::appendValueLine(out, byteLabel(i, row->text), cdb[i], 2);
            }
            continue;
        }
        uint64_t value = 0;
        // Bytes are read big-endian, so bytes 2-5 holding 00 00 01 02 give 0x102. The 8-byte LBA
        // rows fill the whole 64-bit value.
        for (unsigned i = row->first; i <= row->last; ++i) {
            value = (value << 8) | cdb[i];
        }
        // The shift comes before the mask, so Group Code (shift 5, mask 0x7) takes bits 7-5 of
        // byte 0.
        value >>= row->shift;
        if (row->mask != 0) {
            value &= row->mask;
        }
        text::appendValueLine(out, fieldLabel(row->text), value, row->digits);
    }
}

// The table is chosen by CDB length, not by operation code, so its labels are the usual roles for
// that size.
const DecodeRow* layoutRows(uint32_t length)
{
    switch (length) {
    case 6: return sixByteRows;
    case 10: return tenByteRows;
    case 12: return twelveByteRows;
    case 16: return sixteenByteRows;
    case 32: return variableLengthRows;
    default: return unknownLengthRows;
    }
}

} // namespace

Command::Command(const std::string& commandName) : core::Command(scsi::commandSetName, commandName) {}

Command::~Command() = default;

// Builds a plain scsi::Command, not the concrete class, and then copies every field into it.
std::unique_ptr<core::Command> Command::clone() const
{
    std::unique_ptr<Command> copy(new Command(getCommandName()));
    copy->copyFrom(*this);
    return copy;
}

void Command::copyFrom(const Command& other)
{
    // copyBuffer gives the copy its own CDB bytes; the other fields are plain values.
    cdb = core::Command::copyBuffer(other.cdb);
    flags = other.flags;
    lba = other.lba;
    transferBlocks = other.transferBlocks;
    transferBytes = other.transferBytes;
    core::Command::copyFrom(other);
}

std::string Command::describe() const
{
    const uint32_t length = cdb.size();
    std::string out = getCommandName() + "\n";
    out += text::dump(cdb.data(), length) + "\n";
    out += "\nSCSI Command Descriptor Block (Typical " + std::to_string(length) + "-byte CDB):\n";
    // Below 6 bytes, only the hex dump is printed and no decode table is used.
    if (length >= 6) {
        decode(cdb, operationCodeRows, out);
        decode(cdb, layoutRows(length), out);
    }
    out += "\nFlags:\n";
    out += text::flagLine("  Data In   (From Drive)    : ", flags.DataIn);
    out += text::flagLine("  Data Out    (To Drive)    : ", flags.DataOut);
    out += text::flagLine("  Data None                 : ", flags.DataNone);
    return out;
}

// Writes the raw CDB and the three mirrors; lba and transferBytes get 8 digits and transferBlocks
// gets 4.
std::unique_ptr<core::xml::XmlObject> Command::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object = text::commandObject(*this);
    text::appendBytes(*object, "cdb", cdb.data(), cdb.size());
    text::appendNumber(*object, "lba", lba, 8);
    text::appendNumber(*object, "transferBlocks", transferBlocks, 4);
    text::appendNumber(*object, "transferBytes", transferBytes, 8);
    return object;
}

void Command::makeCdb(uint32_t length)
{
    // Replaces the whole CDB and drops any bytes written before, so fixed bytes must be written
    // after this call.
    cdb = core::Payload(length);
}

void Command::writeByte(uint32_t offset, uint8_t value)
{
    cdb[offset] = value;
}

void Command::writeField(uint32_t offset, uint32_t bytes, uint64_t value)
{
    for (uint32_t i = 0; i < bytes; ++i) {
        // Byte i gets bits 8*(bytes-1-i) and up. For example, writeField(3, 3, 0x012345) stores 01
        // 23 45 in bytes 3-5; bits above the field's width are dropped.
        cdb[offset + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    }
}

void Command::writeBits(uint32_t offset, int lowBit, int width, uint32_t value)
{
    // For example, lowBit 5 and width 3 give mask 0xE0. Bits outside the mask keep their old
    // values, and bits of value beyond width are discarded.
    const uint32_t mask = ((1u << width) - 1u) << lowBit;
    uint8_t& byte = cdb[offset];
    byte = static_cast<uint8_t>((byte & ~mask) | ((value << lowBit) & mask));
}

void Command::writeFlag(uint32_t offset, int bit, bool value)
{
    writeBits(offset, bit, 1, value ? 1 : 0);
}

void Command::writeStandardLba(uint64_t address)
{
    if (cdb.size() == 6) {
        // 21-bit address: byte 1 bits 4-0, bytes 2-3.
        writeBits(1, 0, 5, static_cast<uint32_t>(address >> 16));
        // Only the low 16 bits go here. For example, 0x012345 puts 0x01 in byte 1 and 23 45 in
        // bytes 2-3; address bits above 21 never reach the CDB.
        writeField(2, 2, address);
    } else if (const ReadWriteLayout* layout = layoutFor(cdb.size())) {
        writeField(layout->lbaOffset, layout->lbaBytes, address);
    }
    // The mirror takes the full address even when the CDB holds fewer bits or no layout matched.
    lba = address;
}

void Command::writeStandardTransferLength(uint32_t blocks)
{
    if (cdb.size() == 6) {
        // The 6-byte form has a one-byte length, so a count above 255 keeps only its low byte.
        writeByte(4, static_cast<uint8_t>(blocks));
    } else if (const ReadWriteLayout* layout = layoutFor(cdb.size())) {
        writeField(layout->transferOffset, layout->transferBytes, blocks);
    }
    // Mirrored whatever the CDB length, including lengths with no layout.
    transferBlocks = blocks;
}

void Command::writeStandardGroupNumber(uint8_t group)
{
    if (const ReadWriteLayout* layout = layoutFor(cdb.size())) {
        // The group number goes in bits 4-0 of its byte; the 6-byte CDB has no entry, so nothing
        // is written there.
        writeBits(layout->groupOffset, 0, 5, group);
    }
}

void Command::writeStandardControl(uint8_t control)
{
    if (cdb.size() == 6) {
        writeByte(5, control);
    } else if (const ReadWriteLayout* layout = layoutFor(cdb.size())) {
        // Control is the last byte for the 10-, 12- and 16-byte forms, but byte 1 for the 32-byte
        // form.
        writeByte(layout->controlOffset, control);
    }
}

void Command::writeStandardProtect(uint8_t protect)
{
    if (const ReadWriteLayout* layout = layoutFor(cdb.size())) {
        // The protect field uses bits 7-5 of the flags byte: byte 1 for the 10-, 12- and 16-byte
        // forms, and byte 10 for 32.
        writeBits(layout->flagsOffset, 5, 3, protect);
    }
}

void Command::writeStandardDpo(bool value)
{
    if (const ReadWriteLayout* layout = layoutFor(cdb.size())) {
        // DPO is bit 4 of the flags byte, FUA bit 3 and FUA_NV bit 1.
        writeFlag(layout->flagsOffset, 4, value);
    }
}

void Command::writeStandardFua(bool value)
{
    if (const ReadWriteLayout* layout = layoutFor(cdb.size())) {
        writeFlag(layout->flagsOffset, 3, value);
    }
}

void Command::writeStandardFuaNv(bool value)
{
    if (const ReadWriteLayout* layout = layoutFor(cdb.size())) {
        writeFlag(layout->flagsOffset, 1, value);
    }
}

void Command::writeSecurityTransferLength(uint32_t bytes)
{
    // The unit follows INC_512 as it stands at this call. writeInc512 rewrites the length whenever
    // the flag changes.
    if (cdb[4] & 0x80) {
        // Whole 512-byte units, rounded up; computed in 64 bits so that no count wraps.
        const uint64_t units = (static_cast<uint64_t>(bytes) + 511u) / 512u;
        writeField(6, 4, units);
        // The mirror is the rounded byte count: 1000 bytes gives 2 units and transferBytes 1024.
        transferBytes = units * 512u;
    } else {
        writeField(6, 4, bytes);
        transferBytes = bytes;
    }
}

void Command::writeInc512(bool value)
{
    // The flag is written first so the rewrite below sees it, and the last byte count is then
    // re-expressed in the new unit. For example, 1000 bytes and then INC_512 on gives bytes 6-9 =
    // 2 and transferBytes 1024; turning the flag off again keeps 1024.
    writeFlag(4, 7, value);
    writeSecurityTransferLength(static_cast<uint32_t>(transferBytes));
}

} // namespace scsi
} // namespace commands
} // namespace sxv
