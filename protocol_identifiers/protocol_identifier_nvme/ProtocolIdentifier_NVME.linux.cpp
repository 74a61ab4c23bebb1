#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"

#include "core/Logging.h"
#include "device_finders/linux/NamespaceIdQuery.h"

namespace sxv {
namespace protocol_identifiers {
namespace nvme {

// NVME_IOCTL_ID on the node under the path's connection: a device file's descriptor, or
// the user-space driver's socket, which forwards the request.
int32_t ProtocolIdentifier::readNamespaceId(core::CommandPath& namespacePath)
{
    const std::shared_ptr<core::Connection>& connection = namespacePath.getConnection();
    if (!connection) {
        return -1;
    }
    return device_finders::queryNamespaceId(*connection);
}

} // namespace nvme
} // namespace protocol_identifiers
} // namespace sxv
