#include "device_finders/linux/NamespaceIdQuery.h"

#include "connections/linux/connection_path/Connection_Path.h"

namespace sxv {
namespace device_finders {

// Every node connection, device file or user-space driver socket, answers through its
// own ioctl function on its descriptor: the system's ioctl, or the socket forwarder.
int32_t queryNamespaceId(core::Connection& connection)
{
    auto* node = dynamic_cast<connections::path::Connection*>(&connection);
    if (node == nullptr || node->getIoctlFunction() == nullptr) {
        return -1;
    }
    return node->getIoctlFunction()(node->getFileDescriptor(), NAMESPACE_ID_REQUEST);
}

} // namespace device_finders
} // namespace sxv
