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
    bool Asynchronous = false; // the command path queues it on its asynchronous engine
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

// Every class of the family: the command named after its class, with the flag of the same name
// set.
#define SXV_BLOCK_COMMANDS(X)                                                                                          \
    X(Read)                                                                                                            \
    X(Write)

#define SXV_BLOCK_CLASS(Class)                                                                                         \
    class Class : public Command {                                                                                     \
    public:                                                                                                            \
        Class();                                                                                                       \
    };
SXV_BLOCK_COMMANDS(SXV_BLOCK_CLASS)
#undef SXV_BLOCK_CLASS

} // namespace block
} // namespace commands
} // namespace sxv
