#pragma once

// Which NVMe Identify data structure the identify feature reads (the CNS value)
// and the namespace it reads it for.

#include "core/Properties.h"
#include "core/PropertiesTable.h"

#define SXV_IDENTIFY_PROPERTY_LIST(P, N, F) P(ControllerNamespaceStructure, uint8)

namespace sxv::features::identify {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_IDENTIFY_PROPERTY_LIST)

// Taken over unchanged from the area that owns the definition.
namespace properties {
using ::sxv::core::properties::NamespaceId;
} // namespace properties

} // namespace sxv::features::identify
