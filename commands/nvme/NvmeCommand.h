#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Command.h"

namespace sxv {
namespace commands {
namespace nvme {

// Routes NVMe commands to the device's "NVME" command path.
inline const std::string commandSetName = "NVME";

// The 64-byte NVMe submission queue entry, little-endian as the drive receives it. The command
// paths copy it over the start of the operating system's pass-through record.
struct SubmissionQueueEntry {
    uint8_t opcode = 0;     // CDW0 7:0
    uint8_t flags = 0;      // CDW0 15:8: FUSE in bits 1:0
    uint16_t commandId = 0; // CDW0 31:16
    uint32_t nsid = 0;      // CDW1
    uint32_t cdw2 = 0;
    uint32_t cdw3 = 0;
    uint64_t metadata = 0; // CDW4-5
    uint64_t prp1 = 0;     // CDW6-7
    uint64_t prp2 = 0;     // CDW8-9
    uint32_t cdw10 = 0;
    uint32_t cdw11 = 0;
    uint32_t cdw12 = 0;
    uint32_t cdw13 = 0;
    uint32_t cdw14 = 0;
    uint32_t cdw15 = 0;
};
static_assert(sizeof(SubmissionQueueEntry) == 64, "a submission queue entry is 64 bytes");
static_assert(offsetof(SubmissionQueueEntry, metadata) == 16, "MPTR at byte 16");
static_assert(offsetof(SubmissionQueueEntry, cdw10) == 40, "CDW10 at byte 40");

// How the command path delivers the command.
struct CommandFlags {
    bool DataIn = false;
    bool DataOut = false;
    bool DataNone = false;
    bool DataBi = false;
    bool Admin = false;        // administration queue; false: I/O queue
    bool Asynchronous = false; // completes later (Asynchronous Event Request)
};

// The record of one NVMe command: the submission entry, the delivery flags and the size of the
// data phase (transferBlocks x sector size when not 0, else transferBytes). The concrete classes
// differ only in their constructors and the setters of their command dwords.
class Command : public core::QueueableCommand {
public:
    explicit Command(const std::string& commandName);
    ~Command() override;

    SubmissionQueueEntry* getSubmissionQueueEntry() { return &entry; }
    const SubmissionQueueEntry* getSubmissionQueueEntry() const { return &entry; }
    CommandFlags* getFlags() { return &flags; }
    const CommandFlags* getFlags() const { return &flags; }
    uint32_t getTransferBlocks() const { return transferBlocks; }
    uint64_t getTransferBytes() const { return transferBytes; }
    uint16_t getSubmissionQueueId() const { return submissionQueueId; }
    bool isDataIn() const { return flags.DataIn; }
    // The vendor-specific opcode ranges: C0h and up for administration, 80h and up for I/O.
    bool isVendorSpecific() const;

    void setOpcode(uint8_t opcode) { entry.opcode = opcode; }
    void setNamespaceId(uint32_t nsid) { entry.nsid = nsid; }
    void setDword10(uint32_t value) { entry.cdw10 = value; }
    void setDword11(uint32_t value) { entry.cdw11 = value; }
    void setDword12(uint32_t value) { entry.cdw12 = value; }
    void setDword13(uint32_t value) { entry.cdw13 = value; }
    void setDword14(uint32_t value) { entry.cdw14 = value; }
    void setDword15(uint32_t value) { entry.cdw15 = value; }
    void setMetadataPointer(uint64_t value) { entry.metadata = value; }
    void setPrpEntry1(uint64_t value) { entry.prp1 = value; }
    void setPrpEntry2(uint64_t value) { entry.prp2 = value; }
    void setTransferBytes(uint32_t bytes) { transferBytes = bytes; }
    void setDataIn();
    void setDataOut();
    void setDataNone();

    // Always an nvme::Command with every field, flag and entry byte of this one.
    std::unique_ptr<core::Command> clone() const override;
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::QueueableCommand::copyFrom;
    virtual void copyFrom(const Command& other);

protected:
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;
    // For families routed apart from "NVME" (Open-Channel SSD).
    Command(const std::string& commandSetName, const std::string& commandName);

    // (dword with bits low..low+width-1 cleared) | ((value & mask) << low).
    static void insertField(uint32_t& dword, int low, int width, uint32_t value);
    static void writeFlag(uint32_t& dword, int bit, bool value);
    void setTransferBlocks(uint32_t blocks) { transferBlocks = blocks; }
    void setTransferBytes64(uint64_t bytes) { transferBytes = bytes; }

private:
    SubmissionQueueEntry entry;
    CommandFlags flags;
    uint32_t transferBlocks = 0;
    uint64_t transferBytes = 0;
    uint16_t submissionQueueId = 0;
};

} // namespace nvme
} // namespace commands
} // namespace sxv
