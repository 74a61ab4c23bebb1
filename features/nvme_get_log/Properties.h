#pragma once

// Inputs of the NVMe Get Log Page features: log identifier, DWORDs to read,
// offset into the page and the namespace.

#include "core/Properties.h"
#include "core/PropertiesTable.h"

#define SXV_NVME_GET_LOG_PROPERTY_LIST(P, N, F)                                                                        \
    N(NumDWORDs, uint16, "NumDWORDs")                                                                                  \
    P(LogId, uint32)                                                                                                   \
    P(LogPageOffset, uint64)

namespace sxv::features::nvme_get_log {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_NVME_GET_LOG_PROPERTY_LIST)

// Taken over unchanged from the area that owns the definition.
namespace properties {
using ::sxv::core::properties::NamespaceId;
} // namespace properties

} // namespace sxv::features::nvme_get_log
