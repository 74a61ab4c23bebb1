/*
 * Emits the definitions for the write-cache property list declared in the header.
 */
#include "features/write_cache/Properties.h"

namespace sxv::features::write_cache {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_WRITE_CACHE_PROPERTY_LIST)

} // namespace sxv::features::write_cache
