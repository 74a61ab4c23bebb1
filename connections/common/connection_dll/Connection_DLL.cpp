/*
 * Holds the library path and the loaded handle for the platform subclasses; copying takes the
 * path, then defers to the base class copy, and leaves the handle untouched.
 */
#include "connections/common/connection_dll/Connection_DLL.h"

namespace sxv {
namespace connections {
namespace common {
namespace dll {

Connection::Connection(const std::string& libraryPath) : libraryPath(libraryPath) {}

Connection::~Connection() = default;

void Connection::copyFrom(const Connection& other)
{
    libraryPath = other.libraryPath;
    core::Connection::copyFrom(other);
}

} // namespace dll
} // namespace common
} // namespace connections
} // namespace sxv
