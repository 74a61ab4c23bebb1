#pragma once

// Write-cache state and reordering state; whether the cache is enabled is the
// device property `WriteCacheEnabled`.

#include "core/Properties.h"
#include "core/PropertiesTable.h"

#define SXV_WRITE_CACHE_PROPERTY_LIST(P, N, F)                                                                         \
    P(WriteCacheReorderingStateEnabled, boolean)                                                                       \
    P(WriteCacheState, uint16)

namespace sxv::features::write_cache {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_WRITE_CACHE_PROPERTY_LIST)

// Taken over unchanged from the area that owns the definition.
namespace properties {
using ::sxv::core::properties::WriteCacheEnabled;
} // namespace properties

} // namespace sxv::features::write_cache
