/*
 * Declares the ATA command classes and the table describing them, both generated from the rows of
 * AtaCommands.def through the SXV_ATA_COMMAND_NAMED macro. Here the rows expand once into the Id
 * enum and once into one class per row. AtaCommands.cpp expands the same rows into the Signature
 * table and the constructors, so an Id, its table entry, its class and its constructor come from
 * one row. A row gives the class, its name, its kind base, the register signature and a trailing
 * list of setter-group macros pasted into the class body. The setter-group macros are undefined at
 * the end of this header.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/ata/AtaCommand.h"

// The ATA command classes. Each class is a named register signature (command code, FEATURE
// subcommand, fixed register values, 48-bit flag, fixed block count) plus the setters for the
// fields its caller chooses, written as one row of AtaCommands.def. The kind bases fix the
// data-phase protocol. Nothing here adds a field or overrides the family's operations.
namespace sxv {
namespace commands {
namespace ata {

namespace signatures {

// The data-phase protocol a kind base gives its classes.
enum class Kind : uint8_t { NonData, PIORead, PIOWrite, DMARead, DMAWrite, VendorUnique, Generic };

// One value per row of AtaCommands.def, in row order.
enum class Id : uint16_t {
// Each row expands to its class name, so the enumerators count up from 0 in row order, which
// signature() uses as the table index.
#define SXV_ATA_COMMAND_NAMED(Class, ...) Class,
#include "commands/ata/AtaCommands.def"
#undef SXV_ATA_COMMAND_NAMED
};

// A register of the pair of task files: 0-7 the current task file in byte order, 8-15 the
// previous one.
struct RegisterValue {
    // 0-7 selects a register of the current task file and 8-15 one of the previous task file, each
    // in toBytes order.
    uint8_t index;
    // The value apply writes into that register, after COMMAND and FEATURE.
    uint8_t value;
};

// One row of the class table.
struct Signature {
    // This equals the row's position in the table.
    Id id;
    // This is the name the row's kind base is constructed under.
    const char* commandName;
    // The Kind comes from the row's base class through kindOf.
    Kind kind;
    // This value goes to the current COMMAND register.
    uint8_t command;
    // This value is written to the current FEATURE even when it is 0, replacing any earlier value.
    uint8_t feature;
    // This is copied to flags.extended, which makes describe also print the previous task file.
    bool extended;
    // When set, apply sets transferBlocks to 1. Otherwise apply leaves transferBlocks untouched.
    bool oneBlock; // the command always moves one block
    // This is the number of used entries in registers, counted from the row's parenthesised list.
    // A row listing more than four values does not fit the array.
    uint8_t registerCount;
    // Entries past registerCount are zero-filled and apply ignores them.
    RegisterValue registers[4]; // signature values beyond COMMAND and FEATURE
    // Copied to flags.deviceDiagnostic by apply.
    bool deviceDiagnostic;
    // Copied to flags.clearPriorStickyAbort by apply, overriding the kind base's setting.
    bool clearPriorStickyAbort;
};

// Returns the row of id by direct indexing.
const Signature& signature(Id id);
// Every row, in table order.
const Signature* all(std::size_t& count);
// Writes a row's registers and flags over a command built by its kind base.
void apply(Command& command, Id id);

} // namespace signatures

// Kind bases: an empty command of the kind under any name.
class NonDataCommand : public Command {
public:
    // Sets only dataNone among the direction flags and sets transferBlocks to 0.
    explicit NonDataCommand(const std::string& commandName);
};

class PIOReadCommand : public Command {
public:
    // Sets dataIn without DMA. transferBlocks stays 0 until a setter or a one-block row changes
    // it.
    explicit PIOReadCommand(const std::string& commandName);
};

class PIOWriteCommand : public Command {
public:
    // Sets dataOut without DMA.
    explicit PIOWriteCommand(const std::string& commandName);
};

class DMAReadCommand : public Command {
public:
    // Sets dataIn and dma.
    explicit DMAReadCommand(const std::string& commandName);
};

class DMAWriteCommand : public Command {
public:
    // Sets dataOut and dma.
    explicit DMAWriteCommand(const std::string& commandName);
};

// Vendor-unique commands choose their direction at run time.
class VendorUniqueExternalCommand : public Command {
public:
    // Starts with all direction flags and dma clear, and with DEVICE at 0, so the LBA bit is not
    // set.
    explicit VendorUniqueExternalCommand(const std::string& commandName);
    // Each of these three setters sets one direction flag and clears the other two; dma is never
    // changed by them.
    void setDataIn();
    void setDataOut();
    void setDataNone();
    // Because DEVICE starts at 0 here, only LBA bits 24-27 end up in DEVICE, in its low nibble.
    void setLBA(uint32_t value) { writeLba28(value); }
    // The subcommand goes to the current FEATURE only.
    void setSubCommand(uint8_t value) { writeFeatures8(value); }
    // Writes the count to COUNT and to transferBlocks alike, so 0 means no blocks.
    void setSectorCount(uint8_t value) { writeCountCounted(value); }
};

// Setter groups shared by several classes.
#define SXV_ATA_LBA28                                                                                                  \
    void setLBA(uint32_t value)                                                                                        \
    {                                                                                                                  \
        writeLba28(value);                                                                                             \
    }
// Writes six LBA bytes over both task files. flags.extended comes from the row, not from this
// setter.
#define SXV_ATA_LBA48                                                                                                  \
    void setLBA(uint64_t value)                                                                                        \
    {                                                                                                                  \
        writeLba48(value);                                                                                             \
    }
// Adds a 28-bit setLBA together with an 8-bit count, where 0 requests 256 blocks.
#define SXV_ATA_TRANSFER28                                                                                             \
    SXV_ATA_LBA28 void setSectorCount(uint8_t value)                                                                   \
    {                                                                                                                  \
        writeCount8Transfer(value);                                                                                    \
    }
// Adds a 48-bit setLBA together with a 16-bit count split across both COUNT registers, where 0
// requests 65536 blocks.
#define SXV_ATA_TRANSFER48                                                                                             \
    SXV_ATA_LBA48 void setSectorCount(uint16_t value)                                                                  \
    {                                                                                                                  \
        writeCount16Transfer(value);                                                                                   \
    }
// The count sets transferBlocks exactly, so 0 stays 0. The page number is split across both LBA
// mid registers, and the log address goes to LBA low. For example, page 0x0102 gives current mid
// 0x02 and previous mid 0x01.
#define SXV_ATA_LOG_PAGES                                                                                              \
    void setSectorCount(uint16_t value)                                                                                \
    {                                                                                                                  \
        writeCount16Counted(value);                                                                                    \
    }                                                                                                                  \
    void setPageNumber(uint16_t value)                                                                                 \
    {                                                                                                                  \
        writePageNumber(value);                                                                                        \
    }                                                                                                                  \
    void setLogAddress(uint8_t value)                                                                                  \
    {                                                                                                                  \
        writeLogAddress(value);                                                                                        \
    }
// The security protocol goes to FEATURE, and the 16-bit protocol-specific value goes to LBA mid
// (low byte) and LBA high (high byte). For example, 0x0100 gives mid 0x00 and high 0x01.
#define SXV_ATA_TRUSTED                                                                                                \
    void setSecurityProtocol(uint8_t value)                                                                            \
    {                                                                                                                  \
        writeFeatures8(value);                                                                                         \
    }                                                                                                                  \
    void setSPSpecific(uint16_t value)                                                                                 \
    {                                                                                                                  \
        writeLbaMidHigh(value);                                                                                        \
    }
// Adds a transfer length to the trusted setters. Its low byte goes to COUNT and its high byte to
// LBA low, and transferBlocks takes the value exactly.
#define SXV_ATA_TRUSTED_DATA                                                                                           \
    SXV_ATA_TRUSTED void setTransferLength(uint16_t value)                                                             \
    {                                                                                                                  \
        writeCountAndLbaLow(value);                                                                                    \
    }
// The subcommand goes to FEATURE. The block count is split over COUNT and LBA low and also sets
// transferBlocks, and the buffer offset is split over LBA mid and LBA high.
#define SXV_ATA_MICROCODE                                                                                              \
    void setSubCommand(uint8_t value)                                                                                  \
    {                                                                                                                  \
        writeFeatures8(value);                                                                                         \
    }                                                                                                                  \
    void setBlockCount(uint16_t value)                                                                                 \
    {                                                                                                                  \
        writeCountAndLbaLow(value);                                                                                    \
    }                                                                                                                  \
    void setBufferOffset(uint16_t value)                                                                               \
    {                                                                                                                  \
        writeLbaMidHigh(value);                                                                                        \
    }
// The count goes to the FEATURE pair, where 0 means 65536 blocks. The tag goes to bits 3-7 of the
// current COUNT, and the priority to bits 6-7 of the previous COUNT. Each setter keeps the other
// bits of its register.
#define SXV_ATA_QUEUED                                                                                                 \
    void setSectorCount(uint16_t value)                                                                                \
    {                                                                                                                  \
        writeCountQueued(value);                                                                                       \
    }                                                                                                                  \
    void setPriority(uint8_t value)                                                                                    \
    {                                                                                                                  \
        writePriority(value);                                                                                          \
    }                                                                                                                  \
    void setTag(uint8_t value)                                                                                         \
    {                                                                                                                  \
        writeTag(value);                                                                                               \
    }
// FUA is bit 7 of the current DEVICE; the other bits, including the LBA bit 6, are kept.
#define SXV_ATA_FUA                                                                                                    \
    void setFUA(bool value)                                                                                            \
    {                                                                                                                  \
        writeBit(getCurrentTaskFile().device, 7, value);                                                               \
    }
// Generates a bool setter with the given name for one bit of the current COUNT. bit must be 0-7,
// and the other bits are kept.
#define SXV_ATA_COUNT_BIT(name, bit)                                                                                   \
    void name(bool value)                                                                                              \
    {                                                                                                                  \
        writeBit(getCurrentTaskFile().sectorCount, bit, value);                                                        \
    }

// The registers of the generic commands, one setter each.
#define SXV_ATA_GENERIC_SETTERS                                                                                        \
    void setFeatures(uint8_t value)                                                                                    \
    {                                                                                                                  \
        getCurrentTaskFile().features = value;                                                                         \
    }                                                                                                                  \
    void setSectorCount(uint8_t value)                                                                                 \
    {                                                                                                                  \
        writeCountCounted(value);                                                                                      \
    }                                                                                                                  \
    void setLBALow(uint8_t value)                                                                                      \
    {                                                                                                                  \
        getCurrentTaskFile().lbaLow = value;                                                                           \
    }                                                                                                                  \
    void setLBAMid(uint8_t value)                                                                                      \
    {                                                                                                                  \
        getCurrentTaskFile().lbaMid = value;                                                                           \
    }                                                                                                                  \
    void setLBAHigh(uint8_t value)                                                                                     \
    {                                                                                                                  \
        getCurrentTaskFile().lbaHigh = value;                                                                          \
    }                                                                                                                  \
    void setDevice(uint8_t value)                                                                                      \
    {                                                                                                                  \
        getCurrentTaskFile().device = value;                                                                           \
    }                                                                                                                  \
    void setCommand(uint8_t value)                                                                                     \
    {                                                                                                                  \
        getCurrentTaskFile().command = value;                                                                          \
    }                                                                                                                  \
    void setExtra(uint8_t value)                                                                                       \
    {                                                                                                                  \
        getCurrentTaskFile().extra = value;                                                                            \
    }

// Every concrete class from its row: derived from the row's kind base, with the row's setters.
#define SXV_ATA_COMMAND_NAMED(Class, name, Base, command, feature, extended, oneBlock, registers, deviceDiagnostic,    \
                              clearPriorStickyAbort, ...)                                                              \
    class Class : public Base {                                                                                        \
    public:                                                                                                            \
        Class();                                                                                                       \
        __VA_ARGS__                                                                                                    \
    };
#include "commands/ata/AtaCommands.def"
#undef SXV_ATA_COMMAND_NAMED

#undef SXV_ATA_LBA28
#undef SXV_ATA_LBA48
#undef SXV_ATA_TRANSFER28
#undef SXV_ATA_TRANSFER48
#undef SXV_ATA_LOG_PAGES
#undef SXV_ATA_TRUSTED
#undef SXV_ATA_TRUSTED_DATA
#undef SXV_ATA_MICROCODE
#undef SXV_ATA_QUEUED
#undef SXV_ATA_FUA
#undef SXV_ATA_COUNT_BIT
#undef SXV_ATA_GENERIC_SETTERS

} // namespace ata
} // namespace commands
} // namespace sxv
