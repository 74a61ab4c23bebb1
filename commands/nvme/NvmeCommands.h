/*
 * Declares every NVMe command class, generating one class per NvmeCommands.def row. The row's
 * trailing arguments are setter macros that become the class's members, and each one writes a
 * parameter into a submission-entry dword through insertField or writeFlag. Some setters also
 * record the data-phase size in blocks or bytes. The signatures namespace exposes the same rows as
 * a constant table, and apply copies a row's queue, opcode and fixed values onto a freshly built
 * command. The setter macros are undefined at the end, so each row's setters exist only inside its
 * own class.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/nvme/NvmeCommand.h"
#include "core/Status.h"

// The NVMe command classes. Each class with a fixed name is one row of NvmeCommands.def (name,
// kind base, opcode, queue, fixed values, and the setters that place its parameters in its
// command dwords). Field setters mask the value to the field's width and keep
// every other bit of the dword. Transfer sizes derived from counts are computed in 64 bits.
namespace sxv {
namespace commands {
namespace nvme {

namespace signatures {

// Which kind base a row derives from, recorded in the table through kindOf.
enum class Kind : uint8_t { NonData, Write, Read, VendorSpecific };

// One value per row of NvmeCommands.def, in row order.
enum class Id : uint16_t {
// Each row contributes its class name, so an enumerator's value equals its row's index in the
// table.
#define SXV_NVME_COMMAND_NAMED(Class, ...) Class,
#include "commands/nvme/NvmeCommands.def"
#undef SXV_NVME_COMMAND_NAMED
};

// A flag a class sets beyond its kind base's.
enum class ExtraFlag : uint8_t { None, DataNone, DataIn, Asynchronous };

struct Signature {
    Id id;
    const char* commandName;
    Kind kind;
    uint8_t opcode;
    // The row's queue column: true for the administration queue, false for I/O.
    bool admin;
    ExtraFlag extraFlag;
    // 0 means the constructor leaves the command's transfer size as it is.
    uint32_t transferBytes;
    // 0 means CDW10 keeps whatever the kind base left in it.
    uint32_t cdw10;
};

const Signature& signature(Id id);
// Sets count to the number of rows and returns the first; the table lives for the whole program.
const Signature* all(std::size_t& count);
// Writes a row's queue, opcode and fixed values over a command built by its kind base.
void apply(Command& command, Id id);

} // namespace signatures

// Kind bases.
class ReadCommand : public Command {
public:
    // Sets only DataIn; the queue and opcode come from apply or the caller.
    explicit ReadCommand(const std::string& commandName);
};

class WriteCommand : public Command {
public:
    // Sets only DataOut.
    explicit WriteCommand(const std::string& commandName);
};

class NonDataCommand : public Command {
public:
    // Sets only DataNone.
    explicit NonDataCommand(const std::string& commandName);
};

// Vendor-specific administration commands.
class VendorSpecific : public Command {
public:
    VendorSpecific();
    // Marks the command Admin. Rows derived from this base then have Admin reassigned by apply
    // from their queue column.
    explicit VendorSpecific(const std::string& commandName);
};

// An administration command without data whose opcode the caller sets.
class AdminCommand : public Command {
public:
    // Admin and DataNone are set with opcode 0, so the caller must call setOpcode before sending.
    AdminCommand();
};

// An I/O command with data in both directions, named by the caller.
class BiDirectionalCommand : public Command {
public:
    // Sets only DataBi; the opcode and Admin stay at their defaults.
    explicit BiDirectionalCommand(const std::string& commandName);
};

// Generates a setter for one bit field, keeping the dword's other bits. Example:
// setAccessLatency(7) on CDW13 at bit 4, width 2 keeps 7 & 3 = 3 and ORs in 0x30 after clearing
// bits 5:4.
#define SXV_NVME_FIELD(name, Type, dw, low, width)                                                                     \
    void name(Type value)                                                                                              \
    {                                                                                                                  \
        insertField(getSubmissionQueueEntry()->dw, low, width, value);                                                 \
    }
// Generates a setter that sets or clears a single bit and leaves every other bit of the dword
// unchanged.
#define SXV_NVME_FLAG(name, dw, bit)                                                                                   \
    void name(bool value)                                                                                              \
    {                                                                                                                  \
        writeFlag(getSubmissionQueueEntry()->dw, bit, value);                                                          \
    }
// Zero-based dword count in `dw`; the data phase is (count + 1) dwords.
#define SXV_NVME_ZERO_BASED_DWORDS(dw)                                                                                 \
    void setNumberOfDwords(uint32_t value)                                                                             \
    {                                                                                                                  \
        getSubmissionQueueEntry()->dw = value;                                                                         \
        setTransferBytes64(4 * (static_cast<uint64_t>(value) + 1));                                                    \
    }
// A dword count that sizes the data phase only.
#define SXV_NVME_DWORD_COUNT                                                                                           \
    void setNumberOfDwords(uint32_t value)                                                                             \
    {                                                                                                                  \
        setTransferBytes64(4 * static_cast<uint64_t>(value));                                                          \
    }
// Writes whole dwords, with the low half in CDW10 and the high half in CDW11. Example: 0x100000002
// gives CDW10 = 2 and CDW11 = 1.
#define SXV_NVME_STARTING_LBA                                                                                          \
    void setStartingLBA(uint64_t value)                                                                                \
    {                                                                                                                  \
        getSubmissionQueueEntry()->cdw10 = static_cast<uint32_t>(value);                                               \
        getSubmissionQueueEntry()->cdw11 = static_cast<uint32_t>(value >> 32);                                         \
    }
// The count is zero-based in CDW12 15:0, while transferBlocks holds the real count. Example: 7
// means 8 blocks, so 4096 bytes with 512-byte sectors. The +1 is done in 32 bits so 0xFFFF becomes
// 65536 without wrapping.
#define SXV_NVME_BLOCK_COUNT                                                                                           \
    void setNumberOfLogicalBlocks(uint16_t value)                                                                      \
    {                                                                                                                  \
        insertField(getSubmissionQueueEntry()->cdw12, 0, 16, value);                                                   \
        setTransferBlocks(static_cast<uint32_t>(value) + 1);                                                           \
    }
// Same CDW12 field as SXV_NVME_BLOCK_COUNT, but the data-phase size is left untouched; suited to
// commands that carry no block data.
#define SXV_NVME_BLOCK_COUNT_ONLY SXV_NVME_FIELD(setNumberOfLogicalBlocks, uint16_t, cdw12, 0, 16)
// CDW12 access bits: protection information in 29:26, Force Unit Access in bit 30, Limited Retry
// in bit 31; the block count in 15:0 is preserved.
#define SXV_NVME_ACCESS_CDW12                                                                                          \
    SXV_NVME_FIELD(setProtectionInformation, uint8_t, cdw12, 26, 4)                                                    \
    SXV_NVME_FLAG(setForceUnitAccess, cdw12, 30)                                                                       \
    SXV_NVME_FLAG(setLimitedRetry, cdw12, 31)
// CDW13 dataset hints: frequency in 3:0, latency in 5:4, sequential in bit 6, incompressible in
// bit 7; the upper 24 bits are kept.
#define SXV_NVME_DATASET_CDW13                                                                                         \
    SXV_NVME_FIELD(setAccessFrequency, uint8_t, cdw13, 0, 4)                                                           \
    SXV_NVME_FIELD(setAccessLatency, uint8_t, cdw13, 4, 2)                                                             \
    SXV_NVME_FLAG(setSequentialRequest, cdw13, 6)                                                                      \
    SXV_NVME_FLAG(setIncompressible, cdw13, 7)
// The reference tag fills all of CDW14; the application tag and its mask share CDW15 as low and
// high halves.
#define SXV_NVME_EXPECTED_TAGS                                                                                         \
    void setExpectedInitialLogicalBlockReferenceTag(uint32_t value)                                                    \
    {                                                                                                                  \
        setDword14(value);                                                                                             \
    }                                                                                                                  \
    SXV_NVME_FIELD(setExpectedLogicalBlockApplicationTag, uint16_t, cdw15, 0, 16)                                      \
    SXV_NVME_FIELD(setExpectedLogicalBlockApplicationTagMask, uint16_t, cdw15, 16, 16)
// Same dword positions as the expected tags, under the names written data uses.
#define SXV_NVME_WRITE_TAGS                                                                                            \
    void setInitialLogicalBlockReferenceTag(uint32_t value)                                                            \
    {                                                                                                                  \
        setDword14(value);                                                                                             \
    }                                                                                                                  \
    SXV_NVME_FIELD(setLogicalBlockApplicationTag, uint16_t, cdw15, 0, 16)                                              \
    SXV_NVME_FIELD(setLogicalBlockApplicationTagMask, uint16_t, cdw15, 16, 16)
// Queue identifier in CDW10 15:0; the upper half is kept, so a size or other field placed there by
// another setter survives.
#define SXV_NVME_QUEUE_ID SXV_NVME_FIELD(setQueueId, uint16_t, cdw10, 0, 16)
// The zero-based count takes all of CDW10, and the operation, type and directive-specific value
// share CDW11 by byte.
#define SXV_NVME_DIRECTIVE                                                                                             \
    SXV_NVME_ZERO_BASED_DWORDS(cdw10)                                                                                  \
    SXV_NVME_FIELD(setDirectiveOperation, uint8_t, cdw11, 0, 8)                                                        \
    SXV_NVME_FIELD(setDirectiveType, uint8_t, cdw11, 8, 8)                                                             \
    SXV_NVME_FIELD(setDirectiveSpecific, uint16_t, cdw11, 16, 16)
// The operation takes CDW10 7:0, and the zero-based count overwrites all of CDW11.
#define SXV_NVME_MANAGEMENT_INTERFACE                                                                                  \
    SXV_NVME_FIELD(setOperation, uint8_t, cdw10, 0, 8)                                                                 \
    SXV_NVME_ZERO_BASED_DWORDS(cdw11)
// CDW10 is divided into 7:0, 23:8 and 31:24; each setter masks to its width, so any order of calls
// gives the same dword.
#define SXV_NVME_SECURITY                                                                                              \
    SXV_NVME_FIELD(setNvmeSecuritySpecificField, uint8_t, cdw10, 0, 8)                                                 \
    SXV_NVME_FIELD(setSecurityProtocolSpecific, uint16_t, cdw10, 8, 16)                                                \
    SXV_NVME_FIELD(setSecurityProtocol, uint8_t, cdw10, 24, 8)
// The row names the 3-bit action setter in CDW10 2:0. Ignore Existing Key is bit 3 and keeps only
// the low bit of its argument.
#define SXV_NVME_RESERVATION(actionSetter)                                                                             \
    SXV_NVME_FIELD(actionSetter, uint8_t, cdw10, 0, 3)                                                                 \
    SXV_NVME_FIELD(setIgnoreExistingKey, uint8_t, cdw10, 3, 1)
// The count is not zero-based: it goes unchanged into CDW10 and sizes the data phase as 4 x count,
// so 0 means no data bytes.
#define SXV_NVME_VENDOR_DWORDS                                                                                         \
    void setNumberOfDwords(uint32_t value)                                                                             \
    {                                                                                                                  \
        setDword10(value);                                                                                             \
        setTransferBytes64(4 * static_cast<uint64_t>(value));                                                          \
    }

// Every class with a fixed name from its row: derived from the row's kind base, with the row's
// setters.
#define SXV_NVME_COMMAND_NAMED(Class, name, Base, opcode, queue, extraFlag, transferBytes, cdw10, ...)                 \
    class Class : public Base {                                                                                        \
    public:                                                                                                            \
        Class();                                                                                                       \
        __VA_ARGS__                                                                                                    \
    };
#include "commands/nvme/NvmeCommands.def"
#undef SXV_NVME_COMMAND_NAMED

#undef SXV_NVME_FIELD
#undef SXV_NVME_FLAG
#undef SXV_NVME_ZERO_BASED_DWORDS
#undef SXV_NVME_DWORD_COUNT
#undef SXV_NVME_STARTING_LBA
#undef SXV_NVME_BLOCK_COUNT
#undef SXV_NVME_BLOCK_COUNT_ONLY
#undef SXV_NVME_ACCESS_CDW12
#undef SXV_NVME_DATASET_CDW13
#undef SXV_NVME_EXPECTED_TAGS
#undef SXV_NVME_WRITE_TAGS
#undef SXV_NVME_QUEUE_ID
#undef SXV_NVME_DIRECTIVE
#undef SXV_NVME_MANAGEMENT_INTERFACE
#undef SXV_NVME_SECURITY
#undef SXV_NVME_RESERVATION
#undef SXV_NVME_VENDOR_DWORDS

} // namespace nvme
} // namespace commands
} // namespace sxv
