/*
 * Drives the RAID library through its single exported entry point, reached through a
 * shared-library connection. open loads the library, resolves the entry point and sends one probe
 * command with a 68-byte zeroed buffer. isOpen requires the entry point to be set, so the
 * connection counts as open only when the probe returns 0. processLibCommand forwards each command
 * block to that entry point, and clones share the same library object.
 */
#include "connections/common/connection_lsi/Connection_LSI.h"

#include <cstring>
#include <vector>

#include "core/Logging.h"

namespace sxv {
namespace connections {
namespace common {
namespace lsi {

Connection::Connection(const std::shared_ptr<common::dll::Connection>& library) : library(library) {}

Connection::~Connection()
{
    // A connection built around a null library has nothing to close.
    if (library) {
        library->close();
    }
}

bool Connection::isOpen()
{
    return library && library->isOpen() && entryPoint != nullptr;
}

core::Status Connection::open()
{
    core::Status status;
    if (isOpen()) {
        SXV_LOG_DEBUG << "Connection already opened for " << library->getPath();
        return status;
    }
    // With no library there is nothing to load, so this is reported as a failed function load.
    if (!library) {
        return core::statuses::dllFunctionLoadFailed();
    }
    status = library->open();
    if (!status.succeeded()) {
        SXV_LOG_ERROR << "Failed to open LSI Connection: " << status.toString();
        return status;
    }
    entryPoint = reinterpret_cast<ProcessLibCommandFunction>(library->loadFunction("ProcessLibCommand"));
    if (entryPoint == nullptr) {
        SXV_LOG_ERROR << "Failed to load ProcessLibCommand";
        return core::statuses::dllFunctionLoadFailed();
    }
    // The probe addresses no controller: its type and code are both 0, and every other field stays
    // zeroed apart from the buffer size and address.
    LsiLibraryCommand probe;
    std::memset(&probe, 0, sizeof(probe));
    std::vector<uint8_t> buffer(PROBE_BUFFER_SIZE, 0);
    probe.commandType = command_types::NO_TARGET;
    probe.commandCode = command_codes::PROBE;
    probe.dataSize = PROBE_BUFFER_SIZE;
    probe.data = buffer.data();
    const int32_t returned = processLibCommand(&probe);
    if (returned != 0) {
        // A library that does not answer the probe is not used: no command reaches it.
        entryPoint = nullptr;
        // The library's nonzero return value becomes the status code under the RAID library
        // category.
        return core::Status(core::Status::CATEGORY_RAID_LIBRARY, returned, "LSI failure reported.");
    }
    SXV_LOG_INFO << "Loaded ProcessLibCommand";
    return status;
}

core::Status Connection::close()
{
    return core::Status();
}

std::unique_ptr<core::Connection> Connection::clone() const
{
    // The copy is built around the same library object, so both see the same load state.
    std::unique_ptr<Connection> copy(new Connection(library));
    copy->copyFrom(*this);
    return copy;
}

void Connection::copyFrom(const Connection& other)
{
    core::Connection::copyFrom(other);
}

int32_t Connection::processLibCommand(LsiLibraryCommand* command)
{
    if (entryPoint == nullptr) {
        // A return of 28 tells the caller that no entry point is loaded, either because open never
        // ran or because the probe failed.
        return NO_ENTRY_POINT;
    }
    return entryPoint(command);
}

void* Connection::loadFunction(const std::string& name)
{
    return library ? library->loadFunction(name) : nullptr;
}

} // namespace lsi
} // namespace common
} // namespace connections
} // namespace sxv
