#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Command.h"
#include "core/Payload.h"

namespace sxv {
namespace commands {
namespace scsi {

// Routes SCSI commands to the device's "SCSI" command path.
inline const std::string commandSetName = "SCSI";

// Direction of the data phase.
struct CommandFlags {
    bool DataIn = false;
    bool DataOut = false;
    bool DataNone = false;
};

// The record of one SCSI command: the CDB exactly as it goes to the drive, the direction, and
// the transfer length the command path sizes its buffer from (in blocks, else in bytes). The
// CDB is the truth; transferBlocks, transferBytes and lba are mirrors that the field setters of
// the concrete classes keep beside it.
//
// Field setters write through Payload::operator[], so an index past the CDB throws the
// out-of-bounds Status. Multi-byte fields are big-endian; fields narrower than a byte keep the
// other bits of their byte.
class Command : public core::Command {
public:
    explicit Command(const std::string& commandName);
    ~Command() override;

    core::Payload& getCDB() { return cdb; }
    const core::Payload& getCDB() const { return cdb; }
    CommandFlags& getFlags() { return flags; }
    const CommandFlags& getFlags() const { return flags; }
    uint32_t getTransferBlocks() const { return transferBlocks; }
    void setTransferBlocks(uint32_t blocks) { transferBlocks = blocks; }
    uint64_t getTransferBytes() const { return transferBytes; }
    uint64_t getLBA() const { return lba; }

    // Always a scsi::Command with a CDB of its own: reusing this command afterwards never
    // changes what a clone (for example the one kept in the command history) recorded.
    std::unique_ptr<core::Command> clone() const override;
    // Name, hex dump of the CDB, the CDB decoded by its typical layout for its length, flags.
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::Command::copyFrom;
    // Copies the CDB bytes into a buffer of this command's own.
    virtual void copyFrom(const Command& other);

protected:
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;

    // A new zero-filled CDB of the given length, shared with nothing.
    void makeCdb(uint32_t length);
    void writeByte(uint32_t offset, uint8_t value);
    // The low `bytes` bytes of value, most significant byte first.
    void writeField(uint32_t offset, uint32_t bytes, uint64_t value);
    // The low `width` bits of value at bit position lowBit of one byte.
    void writeBits(uint32_t offset, int lowBit, int width, uint32_t value);
    void writeFlag(uint32_t offset, int bit, bool value);
    void mirrorBlocks(uint32_t blocks) { transferBlocks = blocks; }
    void mirrorBytes(uint64_t bytes) { transferBytes = bytes; }
    void mirrorLba(uint64_t address) { lba = address; }

    // The common read/write fields at their positions for this CDB's length.
    void writeStandardLba(uint64_t address);
    void writeStandardTransferLength(uint32_t blocks);
    void writeStandardGroupNumber(uint8_t group);
    void writeStandardControl(uint8_t control);
    void writeStandardProtect(uint8_t protect);
    void writeStandardDpo(bool value);
    void writeStandardFua(bool value);
    void writeStandardFuaNv(bool value);

    // SECURITY PROTOCOL IN/OUT: transfer length in bytes 6-9, counted in 512-byte units while
    // INC_512 (byte 4 bit 7) is set.
    void writeSecurityTransferLength(uint32_t bytes);
    void writeInc512(bool value);

private:
    core::Payload cdb;
    CommandFlags flags;
    uint32_t transferBlocks = 0;
    uint64_t transferBytes = 0;
    uint64_t lba = 0;
};

} // namespace scsi
} // namespace commands
} // namespace sxv
