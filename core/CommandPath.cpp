/*
 * Implements the shared part of every command path: a connection shared with clones, a name, a
 * time-out in seconds, and an optional asynchronous engine that each path owns alone. Copying
 * shares the connection but gives this path its own clone of the other path's engine. Destruction
 * and copying both stop an engine before freeing it. The connection helpers forward to the
 * connection and fail when there is none.
 */
#include "core/CommandPath.h"

#include <cerrno>

#include "core/AsyncEngine.h"

namespace sxv {
namespace core {

CommandPath::CommandPath(const std::shared_ptr<Connection>& connection, const std::string& name)
    : connection(connection), name(name), asyncEngine(), timeout(DEFAULT_TIMEOUT)
{
}

CommandPath::~CommandPath()
{
    // The engine's threads send through this path: they must be gone before
    // the path is.
    if (asyncEngine) {
        asyncEngine->stop();
        asyncEngine.reset();
    }
}

void CommandPath::copyFrom(const CommandPath& other)
{
    if (&other == this) {
        return;
    }
    name = other.getName();
    timeout = other.getTimeout();
    connection = other.getConnection();
    // The engine is replaced only when the other path has one; otherwise this path keeps the
    // engine it already had, so copyFrom never clears an engine.
    if (other.getAsyncEngine()) {
        if (asyncEngine) {
            // The old engine is stopped before it is freed, for the same reason as in the
            // destructor: its threads must be gone first.
            asyncEngine->stop();
            asyncEngine.reset();
        }
        asyncEngine = other.getAsyncEngine()->clone();
    }
}

std::string CommandPath::getName() const
{
    return name;
}

int32_t CommandPath::getTimeout() const
{
    return timeout;
}

void CommandPath::setTimeout(int32_t seconds)
{
    timeout = seconds;
}

std::shared_ptr<Connection>& CommandPath::getConnection()
{
    return connection;
}

const std::shared_ptr<Connection>& CommandPath::getConnection() const
{
    return connection;
}

std::unique_ptr<AsyncEngine>& CommandPath::getAsyncEngine()
{
    return asyncEngine;
}

const std::unique_ptr<AsyncEngine>& CommandPath::getAsyncEngine() const
{
    return asyncEngine;
}

Status CommandPath::openConnection()
{
    if (!connection) {
        // ENOTCONN in the system category; closeConnection reports its own missing connection
        // through a status from statuses instead.
        return Status(Status::CATEGORY_SYSTEM, ENOTCONN, "There is no connection to open.");
    }
    return connection->open();
}

bool CommandPath::isConnectionOpen()
{
    return connection && connection->isOpen();
}

Status CommandPath::closeConnection()
{
    if (!connection) {
        return statuses::noConnectionToClose();
    }
    return connection->close();
}

} // namespace core
} // namespace sxv
