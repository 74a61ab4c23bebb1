#pragma once

#include <cstdint>

#include "core/Connection.h"

namespace sxv {
namespace device_finders {

// The Linux NVMe driver's request for the namespace identifier of an open node (NVME_IOCTL_ID).
const unsigned long NAMESPACE_ID_REQUEST = 0x4E40;

// Sends that request through the connection's ioctl function on its descriptor and
// returns the call's result: the namespace identifier, or a negative value when the
// connection is of a kind that cannot be asked or the call fails.
int32_t queryNamespaceId(core::Connection& connection);

} // namespace device_finders
} // namespace sxv
