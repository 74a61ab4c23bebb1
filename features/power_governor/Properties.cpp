/*
 * Expands the shared power-governor property list into this area's definitions.
 */
#include "features/power_governor/Properties.h"

namespace sxv::features::power_governor {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_POWER_GOVERNOR_PROPERTY_LIST)

} // namespace sxv::features::power_governor
