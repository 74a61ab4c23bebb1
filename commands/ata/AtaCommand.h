#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Command.h"

namespace sxv {
namespace commands {
namespace ata {

// Routes ATA commands to the device's "ATA" command path. Inline, so that a command built by a
// static initialiser elsewhere already sees it.
inline const std::string commandSetName = "ATA";

// The ATA register block, byte for byte in this order; the text and XML descriptions and the
// pass-through conversion walk it as eight bytes.
struct TaskFile {
    uint8_t features = 0;    // FEATURE out, ERROR in
    uint8_t sectorCount = 0; // COUNT
    uint8_t lbaLow = 0;
    uint8_t lbaMid = 0;
    uint8_t lbaHigh = 0;
    uint8_t device = 0;
    uint8_t command = 0; // COMMAND out, STATUS in
    uint8_t extra = 0;   // CONTROL byte of a pass-through CDB; TRIM bit of SEND FPDMA

    // The eight registers in byte order.
    std::array<uint8_t, 8> toBytes() const
    {
        return {features, sectorCount, lbaLow, lbaMid, lbaHigh, device, command, extra};
    }

    // Eight lines, "  <label padded to 17>: 0x<HH> (<decimal>)\n" each.
    std::string toString() const;
};
static_assert(sizeof(TaskFile) == 8, "the task file is an eight-byte register block");

// How the command path moves the data phase; each byte 0 or 1.
struct CommandFlags {
    uint8_t dataIn = 0;
    uint8_t dataOut = 0;
    uint8_t dataNone = 0;
    uint8_t deviceDiagnostic = 0;
    uint8_t dma = 0;
    uint8_t extended = 0; // 48-bit: the previous task file is in use
    uint8_t ignoreDriverLimitations = 0;
    uint8_t clearPriorStickyAbort = 1;
};
static_assert(sizeof(CommandFlags) == 8, "eight flag bytes");

// The record of one ATA command: the current and previous task files (48-bit commands keep the
// high-order bytes in the previous one), the flags, the number of blocks the data phase moves
// and a copy of the last address given to an LBA setter. The concrete classes only differ in
// what their constructors and setters write; clone, describe and copy are implemented here once.
class Command : public core::Command {
public:
    explicit Command(const std::string& commandName);
    ~Command() override;

    TaskFile& getCurrentTaskFile() { return currentTaskFile; }
    const TaskFile& getCurrentTaskFile() const { return currentTaskFile; }
    TaskFile& getPreviousTaskFile() { return previousTaskFile; }
    const TaskFile& getPreviousTaskFile() const { return previousTaskFile; }
    CommandFlags& getFlags() { return flags; }
    const CommandFlags& getFlags() const { return flags; }

    uint32_t getTransferBlocks() const { return transferBlocks; }
    void setTransferBlocks(uint32_t blocks) { transferBlocks = blocks; }
    uint64_t getLBA() const { return lba; }

    // Always an ata::Command, whatever the class of this command.
    std::unique_ptr<core::Command> clone() const override;
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::Command::copyFrom;
    virtual void copyFrom(const Command& other);

protected:
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;

    // Moves the command to another command set (SMART commands are ATA commands routed apart).
    void setCommandSetName(const std::string& name);

    // The setter forms the concrete classes expose under their own names. A form writes only
    // the registers it names; values wider than a field lose their upper bits.
    void writeLba28(uint32_t value);
    void writeLba48(uint64_t value);
    void writeCountPlain(uint8_t value);
    void writeCountCounted(uint8_t value);
    void writeCount8Transfer(uint8_t value);
    void writeCount16Transfer(uint16_t value);
    void writeCount16Counted(uint16_t value);
    void writeCount16Plain(uint16_t value);
    void writeCountQueued(uint16_t value); // NCQ: the count lives in FEATURE
    void writeFeatures8(uint8_t value);
    void writeFeatures16(uint16_t value);
    void writeCountAndLbaLow(uint16_t value); // 16-bit field in COUNT / LBA low, sets blocks
    void writeLbaMidHigh(uint16_t value);     // 16-bit field in LBA mid / LBA high
    void writeLogAddress(uint8_t value);
    void writePageNumber(uint16_t value);
    static void writeBit(uint8_t& reg, int bit, bool value);
    void writeTag(uint8_t value);
    void writePriority(uint8_t value);
    void writeQueuedSubCommand(uint8_t value);

private:
    TaskFile currentTaskFile;
    TaskFile previousTaskFile;
    CommandFlags flags;
    uint32_t transferBlocks = 0;
    uint64_t lba = 0;
};

} // namespace ata
} // namespace commands
} // namespace sxv
