#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Payload.h"

namespace sxv {
namespace core {

namespace xml {
class XmlObject;
}

// One drive command. The kit core records, queues and describes commands only
// through this interface; the command families (ATA, SCSI, NVMe, ...) fill in
// the rest.
//
// Cloning: every class level that declares fields adds its own virtual
// copyFrom(const Level&), which copies that level's fields and then calls the
// copyFrom of the level below directly. clone() constructs a new object and
// runs copyFrom on it.
//
// Buffers: a clone must not share any byte buffer that a later reuse of the
// source command would rewrite (command blocks, data and metadata buffers).
// Payload copies share their bytes, so a family's copyFrom copies such buffers
// with copyBuffer(); otherwise a command kept in a CommandResult would change
// when the caller fills the same command object for the next command.
class Command {
public:
    Command(const std::string& commandSetName, const std::string& commandName);
    virtual ~Command();

    // A new command owned by the caller, with the same names and family data.
    virtual std::unique_ptr<Command> clone() const = 0;
    // Multi-line human-readable text: the names and the family's fields.
    virtual std::string describe() const = 0;
    // An owned object of category "command"; dropping it frees it.
    virtual std::unique_ptr<xml::XmlObject> describeXml() const = 0;
    virtual void copyFrom(const Command& other);

    std::string getCommandSetName() const;
    std::string getCommandName() const;

    // A payload with its own copy of the source's bytes (an empty payload
    // stays empty). Use it in copyFrom for every buffer the command owns.
    static Payload copyBuffer(const Payload& source);

protected:
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;

private:
    std::string commandSetName;
    std::string commandName;
};

// A command that can also run through an asynchronous engine. The engine fills
// the completion record of the clone it queued and calls its callback.
class QueueableCommand : public Command {
public:
    struct QueueParameters {
        // Belongs to whoever set callback; handed back through the record.
        void* context = nullptr;
        // Called on an engine callback thread when the queued command completes.
        void (*callback)(QueueParameters* parameters) = nullptr;
        int32_t statusCode = 0;
        Payload data;
        uint32_t spare1 = 0;
        uint32_t bytesTransferred = 0;
        // Microseconds.
        double duration = 0.0;
        uint32_t spare2 = 0;
    };

    QueueableCommand(const std::string& commandSetName, const std::string& commandName);
    ~QueueableCommand() override;

    using Command::copyFrom;
    virtual void copyFrom(const QueueableCommand& other);

    QueueParameters& getQueueParameters();
    const QueueParameters& getQueueParameters() const;
    // Copies every field; data then shares the other record's buffer.
    void setQueueParameters(const QueueParameters& parameters);

protected:
    QueueableCommand(const QueueableCommand&) = default;
    QueueableCommand& operator=(const QueueableCommand&) = default;

private:
    QueueParameters queueParameters;
};

} // namespace core
} // namespace sxv
