// A scripted drive for the firmware update tests: a command path that records every command
// with the data it carried and the time-out it ran under, answers through a test's handler
// (a status, data and optionally an NVMe completion entry), and a protocol identifier that
// gives the drive the firmware revision a test scripts for each identification.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/ata/AtaCommand.h"
#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommand.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/Attribute.h"
#include "core/CommandPath.h"
#include "core/CommandResult.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/ProtocolIdentifier.h"
#include "core/Status.h"
#include "features/firmware_update/SendFirmware.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/support/FeatureFakes.h"

namespace fwtest {

using sxv::core::Payload;
using sxv::core::Status;

struct Answer {
    Status status;
    Payload data;
    Payload completion; // 16-byte NVMe completion entry, when the test gives one
};

struct Sent {
    std::shared_ptr<sxv::core::Command> command;
    Payload data;
    int timeout;

    const sxv::commands::ata::Command* ata() const
    {
        return dynamic_cast<const sxv::commands::ata::Command*>(command.get());
    }
    const sxv::commands::nvme::Command* nvme() const
    {
        return dynamic_cast<const sxv::commands::nvme::Command*>(command.get());
    }
    std::string name() const { return command->getCommandName(); }
    // Bytes copied out, so that later writes to a shared buffer cannot change the record.
    std::vector<uint8_t> bytes() const
    {
        return data.data() ? std::vector<uint8_t>(data.data(), data.data() + data.size()) : std::vector<uint8_t>();
    }
};

struct Drive {
    std::function<Answer(const sxv::core::Command&)> handler;
    std::vector<Sent> sent;

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Sent& s : sent)
            result.push_back(s.name());
        return result;
    }
    std::vector<const Sent*> named(const std::string& name) const
    {
        std::vector<const Sent*> result;
        for (const Sent& s : sent) {
            if (s.name() == name)
                result.push_back(&s);
        }
        return result;
    }
};

class RecordingPath : public sxv::core::CommandPath {
public:
    RecordingPath(const std::string& name, std::shared_ptr<Drive> drive)
        : CommandPath(std::make_shared<featuretest::NullConnection>(), name), drive(std::move(drive))
    {
        setTimeout(30);
    }
    Status checkPartitions() override { return sxv::core::statuses::deviceHasNoPartitions(); }
    std::unique_ptr<sxv::core::CommandPath> clone() const override
    {
        auto copy = std::make_unique<RecordingPath>(getName(), drive);
        copy->copyFrom(*this);
        return copy;
    }
    sxv::core::CommandResult sendCommand(const sxv::core::Command& command, const Payload& data,
                                         sxv::core::AttributeList&) override
    {
        Payload copy = data.data() ? Payload(data.data(), data.size()) : Payload();
        drive->sent.push_back(Sent{std::shared_ptr<sxv::core::Command>(command.clone()), copy, getTimeout()});
        Answer answer = drive->handler ? drive->handler(command) : Answer();
        sxv::core::CommandResult result;
        result.setCommand(command);
        result.setInputPayload(data);
        result.setStatus(answer.status);
        result.setOutputPayload(answer.data);
        if (answer.completion.data()) {
            sxv::protocol_results::nvme::ProtocolResult protocol;
            protocol.setCompletionQueueEntry(answer.completion);
            result.setProtocolResult(protocol);
        }
        return result;
    }
    bool test(sxv::core::AttributeList&) override { return true; }

    std::shared_ptr<Drive> drive;
};

// Sets "Firmware" to the next scripted revision on every identification (the last one
// stays) and answers the scripted status: a failing identification may leave a revision read
// halfway.
class RevisionIdentifier : public sxv::core::ProtocolIdentifier {
public:
    struct Script {
        std::vector<std::string> revisions;
        Status failure; // success: identification works
        std::size_t calls = 0;
    };
    explicit RevisionIdentifier(std::shared_ptr<Script> script) : script(std::move(script)) {}
    Status identify(sxv::core::Device& device) override
    {
        const std::size_t index = script->calls++;
        if (!script->revisions.empty()) {
            const std::string& revision = script->revisions[std::min(index, script->revisions.size() - 1)];
            device.setAttribute(sxv::core::Attribute(sxv::core::properties::Firmware(), revision));
        }
        return script->failure;
    }
    std::unique_ptr<sxv::core::ProtocolIdentifier> clone() const override
    {
        return std::make_unique<RevisionIdentifier>(script);
    }
    std::shared_ptr<Script> script;
};

// A maker's drive on one recording path with the given command sets.
inline std::shared_ptr<sxv::core::Device> makeDrive(const std::shared_ptr<Drive>& drive,
                                                    const std::vector<std::string>& commandSets)
{
    auto device = std::make_shared<sxv::core::Device>();
    device->addCommandPath(std::make_shared<RecordingPath>("recording", drive));
    for (const std::string& set : commandSets)
        device->addCommandSet(set, "recording");
    device->setAttribute(sxv::core::Attribute(sxv::core::properties::Tavlo(), true));
    device->setAttribute(sxv::core::Attribute(sxv::core::properties::SerialNumber(), std::string("SN0001")));
    return device;
}

inline std::shared_ptr<sxv::core::Device> makeAtaDrive(const std::shared_ptr<Drive>& drive)
{
    auto device = makeDrive(drive, {sxv::commands::ata::commandSetName});
    device->setAttribute(sxv::core::Attribute(sxv::core::properties::DownloadMicrocodePossible(), true));
    device->setAttribute(sxv::core::Attribute(sxv::core::properties::SMARTEnabled(), true));
    device->setAttribute(sxv::core::Attribute(sxv::core::properties::SectorSize(), static_cast<uint32_t>(512)));
    return device;
}

inline std::shared_ptr<sxv::core::Device> makeNvmeDrive(const std::shared_ptr<Drive>& drive)
{
    return makeDrive(drive, {sxv::commands::nvme::commandSetName});
}

// An image of `size` bytes, byte i = i * 7 + 1 (never a run of zeros).
inline Payload image(uint32_t size)
{
    Payload bytes(size);
    for (uint32_t i = 0; i < size; ++i)
        bytes.at(i) = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

// The senders' settling wait, recorded instead of slept, for the life of the object.
struct NoWait {
    std::vector<uint32_t> waits;
    NoWait()
    {
        sxv::features::firmware_update::SendFirmware::setSettleWait([this](uint32_t s) { waits.push_back(s); });
    }
    ~NoWait() { sxv::features::firmware_update::SendFirmware::setSettleWait(nullptr); }
};

// An NVMe completion entry whose status field (dword 3, bits 31:17) has the given type and code.
inline Payload completion(uint8_t statusCodeType, uint8_t statusCode)
{
    Payload entry(16);
    const uint16_t field = static_cast<uint16_t>((statusCodeType & 7) << 9 | statusCode << 1);
    entry.at(14) = static_cast<uint8_t>(field);
    entry.at(15) = static_cast<uint8_t>(field >> 8);
    return entry;
}

inline Status nvmeFailure()
{
    return sxv::core::statuses::nvmeCommandProblem();
}

} // namespace fwtest
