// Small stand-ins for the command, delivery and engine families, for tests of
// the kit core that must not depend on a real command set or device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/CommandResult.h"
#include "core/Connection.h"
#include "core/Payload.h"
#include "core/ProtocolResult.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"

namespace testsupport {

// A command with a command block that callers fill and reuse, as the real
// families do with their CDBs and task files.
class FakeCommand : public sxv::core::Command {
public:
    // The block starts as blockSize bytes, 8 by default.
    explicit FakeCommand(const std::string& name = "Fake", uint32_t blockSize = 8)
        : Command("FAKE", name), block(blockSize)
    {
    }

    // The copy is built with a zero-size block because copyFrom then replaces the block with a
    // copy of this one's and copies the base state.
    std::unique_ptr<sxv::core::Command> clone() const override
    {
        std::unique_ptr<FakeCommand> copy(new FakeCommand(getCommandName(), 0));
        copy->copyFrom(*this);
        return copy;
    }
    std::string describe() const override { return "Fake command " + getCommandName(); }
    std::unique_ptr<sxv::core::xml::XmlObject> describeXml() const override
    {
        return std::unique_ptr<sxv::core::xml::XmlObject>(new sxv::core::xml::XmlObject(describe(), "", ""));
    }

    using Command::copyFrom;
    // The using-declaration keeps the base overload visible. This overload copies the block
    // through copyBuffer, then the base Command state.
    virtual void copyFrom(const FakeCommand& other)
    {
        block = copyBuffer(other.block);
        Command::copyFrom(other);
    }

    // Public so tests can fill it and reuse it between sends.
    sxv::core::Payload block;
};

// A queueable command, as the NVMe and block families are.
class FakeQueueableCommand : public sxv::core::QueueableCommand {
public:
    explicit FakeQueueableCommand(const std::string& name = "FakeQueued", uint32_t blockSize = 8)
        : QueueableCommand("FAKEQ", name), block(blockSize)
    {
    }

    // Built with a zero-size block, which copyFrom then overwrites, as in FakeCommand::clone.
    std::unique_ptr<sxv::core::Command> clone() const override
    {
        std::unique_ptr<FakeQueueableCommand> copy(new FakeQueueableCommand(getCommandName(), 0));
        copy->copyFrom(*this);
        return copy;
    }
    std::string describe() const override { return "Fake queued command " + getCommandName(); }
    std::unique_ptr<sxv::core::xml::XmlObject> describeXml() const override
    {
        return std::unique_ptr<sxv::core::xml::XmlObject>(new sxv::core::xml::XmlObject(describe(), "", ""));
    }

    using QueueableCommand::copyFrom;
    // Copies the block, then the QueueableCommand base state.
    virtual void copyFrom(const FakeQueueableCommand& other)
    {
        block = copyBuffer(other.block);
        QueueableCommand::copyFrom(other);
    }

    sxv::core::Payload block;
};

class FakeProtocolResult : public sxv::core::ProtocolResult {
public:
    // value lets a test see which answer came back. The default path sets it from the first byte
    // of the sent data.
    explicit FakeProtocolResult(int value = 0) : ProtocolResult("FAKE"), value(value) {}

    // Default-constructed, then copyFrom copies value and the base state.
    std::unique_ptr<sxv::core::ProtocolResult> clone() const override
    {
        std::unique_ptr<FakeProtocolResult> copy(new FakeProtocolResult());
        copy->copyFrom(*this);
        return copy;
    }
    std::string describe() const override { return "Fake answer " + std::to_string(value); }
    std::unique_ptr<sxv::core::xml::XmlObject> describeXml() const override
    {
        return std::unique_ptr<sxv::core::xml::XmlObject>(new sxv::core::xml::XmlObject(describe(), "", ""));
    }

    using ProtocolResult::copyFrom;
    virtual void copyFrom(const FakeProtocolResult& other)
    {
        value = other.value;
        ProtocolResult::copyFrom(other);
    }

    int value;
};

// Only tracks an opened flag; it performs no input or output.
class FakeConnection : public sxv::core::Connection {
public:
    sxv::core::Status open() override
    {
        opened = true;
        return sxv::core::Status();
    }
    sxv::core::Status close() override
    {
        opened = false;
        return sxv::core::Status();
    }
    bool isOpen() override { return opened; }
    // The copy starts in the same open or closed state as this connection.
    std::unique_ptr<sxv::core::Connection> clone() const override
    {
        std::unique_ptr<FakeConnection> copy(new FakeConnection());
        copy->copyFrom(*this);
        return copy;
    }
    using Connection::copyFrom;
    virtual void copyFrom(const FakeConnection& other)
    {
        opened = other.opened;
        Connection::copyFrom(other);
    }

    bool opened = false;
};

// A command path that answers every command at once with `answer` (by
// default: success, output = the input data, a protocol result carrying the
// first byte of the data).
class FakeCommandPath : public sxv::core::CommandPath {
public:
    using Answer = std::function<sxv::core::CommandResult(const sxv::core::Command&, const sxv::core::Payload&,
                                                          sxv::core::AttributeList&)>;

    // By default each path gets a new FakeConnection.
    explicit FakeCommandPath(
        const std::shared_ptr<sxv::core::Connection>& connection = std::make_shared<FakeConnection>(),
        const std::string& name = "FakePath")
        : CommandPath(connection, name)
    {
    }

    // Every path reports that the device has no partitions.
    sxv::core::Status checkPartitions() override { return sxv::core::statuses::deviceHasNoPartitions(); }

    // Passes this path's connection and name to the copy, then copyFrom copies answer and the base
    // state.
    std::unique_ptr<sxv::core::CommandPath> clone() const override
    {
        std::unique_ptr<FakeCommandPath> copy(new FakeCommandPath(getConnection(), getName()));
        copy->copyFrom(*this);
        return copy;
    }

    // When answer is set it decides the whole result. Otherwise the data is echoed as both input
    // and output. For example, data starting with byte 0x2A gives FakeProtocolResult(42), and
    // empty data gives 0.
    sxv::core::CommandResult sendCommand(const sxv::core::Command& command, const sxv::core::Payload& data,
                                         sxv::core::AttributeList& options) override
    {
        if (answer) {
            return answer(command, data, options);
        }
        sxv::core::CommandResult result;
        result.setCommand(command);
        result.setInputPayload(data);
        result.setOutputPayload(data);
        result.setProtocolResult(FakeProtocolResult(data.size() > 0 ? data[0] : 0));
        return result;
    }

    // Always passes, whatever the options hold.
    bool test(sxv::core::AttributeList&) override { return true; }

    using CommandPath::copyFrom;
    // Copying answer lets a clone reply to commands the same way as the original.
    virtual void copyFrom(const FakeCommandPath& other)
    {
        answer = other.answer;
        CommandPath::copyFrom(other);
    }

    // Empty by default, which selects the echo reply in sendCommand.
    Answer answer;
};

// A gate that threads wait at until the test opens it. Every wait is bounded,
// so a fault shows as a failed expectation, not a hung test.
class Gate {
public:
    // The flag is set under the lock, and every waiter is woken after the lock is released.
    // Nothing ever closes the gate, so each later wait returns at once.
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            isOpen = true;
        }
        changed.notify_all();
    }
    // Returns true if the gate opens within limit and false on timeout. The predicate covers
    // spurious wakeups and a gate that opened before the wait began.
    bool wait(std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, [this] { return isOpen; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    // Read and written only while mutex is held.
    bool isOpen = false;
};

} // namespace testsupport
