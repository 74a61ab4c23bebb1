#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Command.h"

// Whole-block reads and writes through the operating system's block device: no protocol bytes,
// only the first block, the number of blocks, the direction and whether to queue the command.
namespace sxv {
namespace commands {
namespace block {

inline const std::string commandSetName = "Block";

struct CommandFlags {
    bool Read = false;
    bool Write = false;
    bool Asynchronous = false;  // the command path queues it on its asynchronous engine
};

class Command : public core::QueueableCommand {
public:
    explicit Command(const std::string& commandName);
    ~Command() override;

    CommandFlags* getFlags() { return &flags; }
    const CommandFlags* getFlags() const { return &flags; }
    uint32_t getTransferBlocks() const { return transferBlocks; }
    void setTransferBlocks(uint32_t blocks) { transferBlocks = blocks; }
    uint64_t getLBA() const { return lba; }
    void setLBA(uint64_t address) { lba = address; }

    // Always a block::Command.
    std::unique_ptr<core::Command> clone() const override;
    // The name, "LBA: <decimal>" and "Blocks: <decimal>".
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::QueueableCommand::copyFrom;
    virtual void copyFrom(const Command& other);

protected:
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;

private:
    CommandFlags flags;
    uint32_t transferBlocks = 0;
    uint64_t lba = 0;
};

class Read : public Command {
public:
    Read();
};

class Write : public Command {
public:
    Write();
};

}  // namespace block
}  // namespace commands
}  // namespace sxv
