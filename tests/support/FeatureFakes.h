// A scripted drive for feature tests: a command path that answers each
// command through a test's handler and remembers what it was sent, and the
// helpers to put a device together around it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Attribute.h"
#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/CommandResult.h"
#include "core/Connection.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/ProtocolResult.h"
#include "core/Status.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

namespace featuretest {

using sxv::core::Payload;
using sxv::core::Status;

// What the drive answers: a status, for a successful read the data, and the
// registers it returned when a test gives them.
struct Reply {
    Status status;
    Payload data;
    std::shared_ptr<sxv::core::ProtocolResult> registers;

    static Reply ok(const Payload& data = Payload()) { return Reply{Status(), data, nullptr}; }
    static Reply fail(const Status& status) { return Reply{status, Payload(), nullptr}; }
};

// A record of one command the path was given, with the data it came with.
struct SentCommand {
    std::shared_ptr<sxv::core::Command> command;
    int timeout;
    // The data buffer the command was sent with.
    Payload data;

    const sxv::commands::ata::Command* ata() const
    {
        return dynamic_cast<const sxv::commands::ata::Command*>(command.get());
    }
    const sxv::commands::nvme::Command* nvme() const
    {
        return dynamic_cast<const sxv::commands::nvme::Command*>(command.get());
    }
    std::string name() const { return command->getCommandName(); }
};

struct Script {
    std::function<Reply(const sxv::core::Command&)> handler;
    std::vector<SentCommand> sent;

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const SentCommand& s : sent) {
            result.push_back(s.name());
        }
        return result;
    }
};

class NullConnection : public sxv::core::Connection {
public:
    Status open() override { return Status(); }
    Status close() override { return Status(); }
    bool isOpen() override { return true; }
    std::unique_ptr<sxv::core::Connection> clone() const override { return std::make_unique<NullConnection>(); }
};

class ScriptedPath : public sxv::core::CommandPath {
public:
    ScriptedPath(const std::string& name, std::shared_ptr<Script> script)
        : CommandPath(std::make_shared<NullConnection>(), name), script(std::move(script))
    {
    }
    Status checkPartitions() override { return sxv::core::statuses::deviceHasNoPartitions(); }
    std::unique_ptr<sxv::core::CommandPath> clone() const override
    {
        auto copy = std::make_unique<ScriptedPath>(getName(), script);
        copy->copyFrom(*this);
        return copy;
    }
    sxv::core::CommandResult sendCommand(const sxv::core::Command& command, const Payload& data,
                                         sxv::core::AttributeList&) override
    {
        script->sent.push_back(SentCommand{std::shared_ptr<sxv::core::Command>(command.clone()), getTimeout(), data});
        Reply reply = script->handler ? script->handler(command) : Reply::ok();
        sxv::core::CommandResult result;
        result.setCommand(command);
        result.setInputPayload(data);
        result.setStatus(reply.status);
        result.setOutputPayload(reply.data);
        if (reply.registers) {
            result.setProtocolResult(*reply.registers);
        }
        return result;
    }
    bool test(sxv::core::AttributeList&) override { return true; }

    std::shared_ptr<Script> script;
};

// A device whose listed command sets all go to one scripted path.
inline std::shared_ptr<sxv::core::Device> makeDevice(const std::shared_ptr<Script>& script,
                                                     const std::vector<std::string>& commandSets)
{
    auto device = std::make_shared<sxv::core::Device>();
    device->addCommandPath(std::make_shared<ScriptedPath>("scripted", script));
    for (const std::string& set : commandSets) {
        device->addCommandSet(set, "scripted");
    }
    return device;
}

inline void setFlag(sxv::core::Device& device, const sxv::core::Attribute& property, bool value)
{
    device.setAttribute(sxv::core::Attribute(property, value));
}

inline void setText(sxv::core::Device& device, const sxv::core::Attribute& property, const std::string& value)
{
    device.setAttribute(sxv::core::Attribute(property, value));
}

// A buffer of `size` zero bytes.
inline Payload zeros(uint32_t size)
{
    return Payload(size);
}

inline void putLe(Payload& buffer, uint32_t offset, uint64_t value, uint32_t width)
{
    for (uint32_t i = 0; i < width; ++i) {
        buffer.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The registers of an NVMe command's completion: a 16-byte entry whose first
// double word (command specific) is `dword0`.
inline std::shared_ptr<sxv::protocol_results::nvme::ProtocolResult> nvmeCompletion(uint32_t dword0)
{
    auto result = std::make_shared<sxv::protocol_results::nvme::ProtocolResult>();
    Payload entry(16);
    putLe(entry, 0, dword0, 4);
    result->setCompletionQueueEntry(entry);
    return result;
}

// The features register of an ATA command, to tell SMART sub-commands apart.
inline int ataFeatures(const sxv::core::Command& command)
{
    auto ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
    return ata ? ata->getCurrentTaskFile().features : -1;
}

inline int ataOpcode(const sxv::core::Command& command)
{
    auto ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
    return ata ? ata->getCurrentTaskFile().command : -1;
}

// The log page a Get Log Page command asks for; -1 for anything else.
inline int nvmeLogId(const sxv::core::Command& command)
{
    auto nvme = dynamic_cast<const sxv::commands::nvme::Command*>(&command);
    if (!nvme || nvme->getSubmissionQueueEntry()->opcode != 0x02) {
        return -1;
    }
    return static_cast<int>(nvme->getSubmissionQueueEntry()->cdw10 & 0xFF);
}

} // namespace featuretest
