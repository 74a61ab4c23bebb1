/*
 * A path connection whose node is a Unix socket of a user-space service. open connects through
 * user_ioctl_connect instead of ::open, and the ioctl function is set to user_ioctl at
 * construction. Closing, descriptor handling and refusal tracking come from path::Connection.
 */
#include "connections/linux/connection_path_vomu/Connection_Path_VOMU.h"

#include <cerrno>

#include "connections/linux/connection_path_vomu/UserIoctl.h"
#include "core/Logging.h"

namespace sxv {
namespace connections {
namespace path_vomu {

Connection::Connection(const std::string& devicePath) : path::Connection(devicePath)
{
    // Runs after the base constructor has installed the system ioctl, replacing it for every
    // request made through this connection.
    setIoctlFunction(&::user_ioctl);
}

Connection::~Connection()
{
    if (isOpen()) {
        close();
    }
}

core::Status Connection::open()
{
    core::Status status;
    if (isOpen()) {
        return status;
    }
    const int descriptor = user_ioctl_connect(getPath().c_str());
    if (descriptor < 0) {
        status = openFailure(errno);
        setFileDescriptor(0);
        SXV_LOG_ERROR << "uni_open error: " << status.getCode();
        return status;
    }
    setFileDescriptor(descriptor);
    return status;
}

std::unique_ptr<core::Connection> Connection::clone() const
{
    std::unique_ptr<Connection> copy(new Connection(getPath()));
    copy->copyFrom(*this);
    return copy;
}

void Connection::copyFrom(const Connection& other)
{
    path::Connection::copyFrom(other);
}

} // namespace path_vomu
} // namespace connections
} // namespace sxv
