/*
 * Defines every property of the extra area from its list.
 */
#include "features/extra/Properties.h"

namespace sxv::features::extra {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_EXTRA_PROPERTY_LIST)

} // namespace sxv::features::extra
