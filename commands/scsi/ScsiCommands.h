/*
 * Declares the SCSI command class hierarchy. Each include of ScsiCommands.def expands the same
 * rows with a different SXV_SCSI_COMMAND_NAMED: here for the Id enum and for one class per row,
 * and in the .cpp for the Signature table and the constructors. A concrete class derives from the
 * NonData, Write or Read kind base, whose protected Id constructor builds the row's CDB. The class
 * adds only setters, which the macros below expand from the row's trailing arguments. Setters
 * write through the scsi::Command helpers, and those tied to a length or an address also update
 * the matching mirror.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/scsi/ScsiCommand.h"

// The SCSI command classes. Each class is one row of ScsiCommands.def (name, kind base, CDB
// length, fixed bytes, fixed transfer lengths, and the setters of its CDB fields). The kind bases
// fix the direction of the data phase.
namespace sxv {
namespace commands {
namespace scsi {

namespace signatures {

// Records which kind base a row derives from, so a reader of the table knows the direction without
// building the command.
enum class Kind : uint8_t { NonData, Write, Read };

// One value per row of ScsiCommands.def, in row order.
enum class Id : uint16_t {
// Each row contributes its class name as an enumerator, so the first row is 0 and the values count
// up in row order. The table in the .cpp is indexed by this value.
#define SXV_SCSI_COMMAND_NAMED(Class, ...) Class,
#include "commands/scsi/ScsiCommands.def"
#undef SXV_SCSI_COMMAND_NAMED
};

// One byte that the table constructor writes into the new CDB: its position and its value.
struct FixedByte {
    uint8_t offset;
    uint8_t value;
};

// One row of the class table.
struct Signature {
    // Equal to the row's position, which is also its index in the table.
    Id id;
    // The name a command gets when it is built from this row.
    const char* commandName;
    // Filled by kindOf from the row's base class.
    Kind kind;
    // Passed to makeCdb, so it also decides which standard layout the block-access setters use.
    uint8_t cdbLength;
    // Only this many entries of fixed are written. A row with more than four fixed bytes does not
    // compile.
    uint8_t fixedCount;
    FixedByte fixed[4];     // operation code, service action, ...
    uint32_t transferBytes; // what the CDB asks for when no setter is called
    // Mirrored into transferBlocks by the table constructor, next to transferBytes.
    uint32_t transferBlocks;
};

// Returns the row for id; every Id value comes from a row, so each has an entry.
const Signature& signature(Id id);
// Returns the whole table, with its length in count.
const Signature* all(std::size_t& count);

} // namespace signatures

// Kind bases: an empty CDB, one direction flag.
class NonDataCommand : public Command {
public:
    // Sets DataNone and zero lengths, for commands that are not table rows, such as converted ATA
    // commands.
    explicit NonDataCommand(const std::string& commandName);

protected:
    // A class of the table: its CDB, fixed bytes and transfer lengths.
    explicit NonDataCommand(signatures::Id id);
};

class WriteCommand : public Command {
public:
    // Sets DataOut only; the caller assigns the CDB and the length, as convertAtaCommand does.
    explicit WriteCommand(const std::string& commandName);

protected:
    // Protected, so only the generated classes build a command from a table row.
    explicit WriteCommand(signatures::Id id);
};

class ReadCommand : public Command {
public:
    // Sets DataIn only.
    explicit ReadCommand(const std::string& commandName);

protected:
    explicit ReadCommand(signatures::Id id);
};

// A CDB its user builds whole: assign it through getCDB, set one flag through getFlags and the
// length through setTransferBlocks.
class GenericCommand : public Command {
public:
    // The command is named "GenericCommand" rather than after the command it carries.
    GenericCommand();
};

// Each setter macro expands to one inline member function of the generated class, which writes at
// the offset given in the row.
#define SXV_SCSI_CONTROL(offset)                                                                                       \
    void setControl(uint8_t value)                                                                                     \
    {                                                                                                                  \
        writeByte(offset, value);                                                                                      \
    }
// Writes the length big-endian in the given number of bytes and mirrors it as transferBytes, so
// the command path sizes its buffer from the same number.
#define SXV_SCSI_ALLOCATION(offset, bytes, Type)                                                                       \
    void setAllocationLength(Type value)                                                                               \
    {                                                                                                                  \
        writeField(offset, bytes, value);                                                                              \
        mirrorBytes(value);                                                                                            \
    }
// Uses the same write-and-mirror as the allocation length, for commands that send a parameter
// list.
#define SXV_SCSI_PARAMETER_LIST(offset, bytes, Type)                                                                   \
    void setParameterListLength(Type value)                                                                            \
    {                                                                                                                  \
        writeField(offset, bytes, value);                                                                              \
        mirrorBytes(value);                                                                                            \
    }
// The width is fixed at 2 bytes, so any uint16_t fits.
#define SXV_SCSI_BYTE_TRANSFER(offset)                                                                                 \
    void setByteTransferLength(uint16_t value)                                                                         \
    {                                                                                                                  \
        writeField(offset, 2, value);                                                                                  \
        mirrorBytes(value);                                                                                            \
    }
// Mirrors the address into lba next to the CDB, so getLBA matches what was written.
#define SXV_SCSI_LBA(offset, bytes, Type)                                                                              \
    void setLogicalBlockAddress(Type value)                                                                            \
    {                                                                                                                  \
        writeField(offset, bytes, value);                                                                              \
        mirrorLba(value);                                                                                              \
    }
// Writes a field narrower than a byte, keeping the other bits of that byte.
#define SXV_SCSI_BITS(name, Type, offset, low, width)                                                                  \
    void name(Type value)                                                                                              \
    {                                                                                                                  \
        writeBits(offset, low, width, value);                                                                          \
    }
// Writes without mirroring, so the transfer length and lba stay untouched.
#define SXV_SCSI_FLAG(name, offset, bit)                                                                               \
    void name(bool value)                                                                                              \
    {                                                                                                                  \
        writeFlag(offset, bit, value);                                                                                 \
    }
#define SXV_SCSI_BYTE(name, offset)                                                                                    \
    void name(uint8_t value)                                                                                           \
    {                                                                                                                  \
        writeByte(offset, value);                                                                                      \
    }

// The common read/write fields at the positions of the class's CDB length.
#define SXV_SCSI_BLOCK_ACCESS(LbaType, LengthType)                                                                     \
    void setDisablePageOut(bool value)                                                                                 \
    {                                                                                                                  \
        writeStandardDpo(value);                                                                                       \
    }                                                                                                                  \
    void setForceUnitAccess(bool value)                                                                                \
    {                                                                                                                  \
        writeStandardFua(value);                                                                                       \
    }                                                                                                                  \
    void setForceUnitAccessNonVolatile(bool value)                                                                     \
    {                                                                                                                  \
        writeStandardFuaNv(value);                                                                                     \
    }                                                                                                                  \
    void setLogicalBlockAddress(LbaType value)                                                                         \
    {                                                                                                                  \
        writeStandardLba(value);                                                                                       \
    }                                                                                                                  \
    void setTransferLength(LengthType value)                                                                           \
    {                                                                                                                  \
        writeStandardTransferLength(value);                                                                            \
    }                                                                                                                  \
    void setGroupNumber(uint8_t value)                                                                                 \
    {                                                                                                                  \
        writeStandardGroupNumber(value);                                                                               \
    }                                                                                                                  \
    void setControl(uint8_t value)                                                                                     \
    {                                                                                                                  \
        writeStandardControl(value);                                                                                   \
    }
// The 6-byte CDB has only these three standard fields. writeStandardLba keeps 21 bits of the
// address and writeStandardTransferLength one byte of the count.
#define SXV_SCSI_BLOCK_ACCESS6                                                                                         \
    void setLogicalBlockAddress(uint32_t value)                                                                        \
    {                                                                                                                  \
        writeStandardLba(value);                                                                                       \
    }                                                                                                                  \
    void setTransferLength(uint8_t value)                                                                              \
    {                                                                                                                  \
        writeStandardTransferLength(value);                                                                            \
    }                                                                                                                  \
    void setControl(uint8_t value)                                                                                     \
    {                                                                                                                  \
        writeStandardControl(value);                                                                                   \
    }
// Writes bits 7-5 of the standard flags byte, the same bits as setWriteProtect.
#define SXV_SCSI_READ_PROTECT                                                                                          \
    void setReadProtect(uint8_t value)                                                                                 \
    {                                                                                                                  \
        writeStandardProtect(value);                                                                                   \
    }
#define SXV_SCSI_WRITE_PROTECT                                                                                         \
    void setWriteProtect(uint8_t value)                                                                                \
    {                                                                                                                  \
        writeStandardProtect(value);                                                                                   \
    }
// The fixed offsets 20 to 27 lie within a 32-byte CDB. For example, a reference tag of 0x0A0B0C0D
// lands in bytes 20-23 as 0A 0B 0C 0D.
#define SXV_SCSI_TAGS                                                                                                  \
    void setExpectedInitialLogicalBlockReferenceTag(uint32_t value)                                                    \
    {                                                                                                                  \
        writeField(20, 4, value);                                                                                      \
    }                                                                                                                  \
    void setExpectedLogicalBlockApplicationTag(uint16_t value)                                                         \
    {                                                                                                                  \
        writeField(24, 2, value);                                                                                      \
    }                                                                                                                  \
    void setLogicalBlockApplicationTagMask(uint16_t value)                                                             \
    {                                                                                                                  \
        writeField(26, 2, value);                                                                                      \
    }
// Uses the 12-byte layout: protocol in byte 1, protocol-specific bytes 2-3, INC_512 in byte 4, the
// length in bytes 6-9 and control in byte 11. This setTransferLength takes bytes, not blocks, and
// mirrors transferBytes. The order of calls with setInc512 does not matter, since setInc512
// rewrites the length.
#define SXV_SCSI_SECURITY                                                                                              \
    SXV_SCSI_BYTE(setSecurityProtocol, 1)                                                                              \
    void setSecurityProtocolSpecific(uint16_t value)                                                                   \
    {                                                                                                                  \
        writeField(2, 2, value);                                                                                       \
    }                                                                                                                  \
    void setInc512(bool value)                                                                                         \
    {                                                                                                                  \
        writeInc512(value);                                                                                            \
    }                                                                                                                  \
    void setTransferLength(uint32_t bytes)                                                                             \
    {                                                                                                                  \
        writeSecurityTransferLength(bytes);                                                                            \
    }                                                                                                                  \
    SXV_SCSI_CONTROL(11)
// Uses the 10-byte layout: mode in bits 4-0 of byte 1, buffer id in byte 2, a 24-bit offset in
// bytes 3-5 and control in byte 9. An offset above 0xFFFFFF loses its top byte.
#define SXV_SCSI_BUFFER                                                                                                \
    SXV_SCSI_BITS(setMode, uint8_t, 1, 0, 5)                                                                           \
    SXV_SCSI_BYTE(setBufferId, 2)                                                                                      \
    void setBufferOffset(uint32_t value)                                                                               \
    {                                                                                                                  \
        writeField(3, 3, value);                                                                                       \
    }                                                                                                                  \
    SXV_SCSI_CONTROL(9)

// Every concrete class from its row: derived from the row's kind base, with the row's setters.
#define SXV_SCSI_COMMAND_NAMED(Class, name, Base, cdbLength, fixed, transferBytes, transferBlocks, ...)                \
    class Class : public Base {                                                                                        \
    public:                                                                                                            \
        Class();                                                                                                       \
        __VA_ARGS__                                                                                                    \
    };
#include "commands/scsi/ScsiCommands.def"
#undef SXV_SCSI_COMMAND_NAMED

#undef SXV_SCSI_CONTROL
#undef SXV_SCSI_ALLOCATION
#undef SXV_SCSI_PARAMETER_LIST
#undef SXV_SCSI_BYTE_TRANSFER
#undef SXV_SCSI_LBA
#undef SXV_SCSI_BITS
#undef SXV_SCSI_FLAG
#undef SXV_SCSI_BYTE
#undef SXV_SCSI_BLOCK_ACCESS
#undef SXV_SCSI_BLOCK_ACCESS6
#undef SXV_SCSI_READ_PROTECT
#undef SXV_SCSI_WRITE_PROTECT
#undef SXV_SCSI_TAGS
#undef SXV_SCSI_SECURITY
#undef SXV_SCSI_BUFFER

} // namespace scsi
} // namespace commands
} // namespace sxv
