/*
 * Expands the core property list through the area-definitions macro, once.
 */
#include "core/Properties.h"

namespace sxv::core {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_CORE_PROPERTY_LIST)

} // namespace sxv::core
