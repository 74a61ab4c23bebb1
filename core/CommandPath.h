#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CommandResult.h"
#include "core/Connection.h"
#include "core/Payload.h"
#include "core/Status.h"

namespace sxv {
namespace core {

class AsyncEngine;
class AttributeList;
class Command;

// Delivers the commands of one command set to one device. Clones share the
// connection; each path owns its own asynchronous engine, if any.
class CommandPath {
public:
    static const int32_t DEFAULT_TIMEOUT = 5;

    CommandPath(const std::shared_ptr<Connection>& connection, const std::string& name);
    // Stops the engine (joining its threads) before it is freed. A subclass
    // whose engine sends through this path's sendCommand stops the engine in
    // its own destructor already: by the time this one runs, the subclass
    // part the senders would call into is gone.
    virtual ~CommandPath();

    // statuses::deviceHasPartitions() when the device behind the path has
    // partitions, any other status otherwise.
    virtual Status checkPartitions() = 0;
    // A new path of the same class on the same connection, name and time-out.
    virtual std::unique_ptr<CommandPath> clone() const = 0;
    // A complete record: status, both payloads, protocol result (may be
    // absent), times and duration. Runs on the caller's thread and, for queued
    // commands, on engine sender threads at the same time.
    virtual CommandResult sendCommand(const Command& command, const Payload& data, AttributeList& options) = 0;
    // True when a harmless probe sent through this path succeeds.
    virtual bool test(AttributeList& options) = 0;
    // Copies name and time-out, shares the other's connection, and clones the
    // other's engine when it has one.
    virtual void copyFrom(const CommandPath& other);

    std::string getName() const;
    int32_t getTimeout() const;
    void setTimeout(int32_t seconds);

    std::shared_ptr<Connection>& getConnection();
    const std::shared_ptr<Connection>& getConnection() const;
    // The delivery layer creates the engine through this reference.
    std::unique_ptr<AsyncEngine>& getAsyncEngine();
    const std::unique_ptr<AsyncEngine>& getAsyncEngine() const;

    // The connection's open/isOpen/close. Without a connection, open and close
    // fail and isConnectionOpen is false.
    Status openConnection();
    bool isConnectionOpen();
    Status closeConnection();

protected:
    CommandPath(const CommandPath&) = delete;
    CommandPath& operator=(const CommandPath&) = delete;

private:
    std::shared_ptr<Connection> connection;
    std::string name;
    std::unique_ptr<AsyncEngine> asyncEngine;
    int32_t timeout;
};

} // namespace core
} // namespace sxv
