/*
 * Defines the telemetry property accessors that the matching header declares.
 */
#include "features/telemetry/Properties.h"

namespace sxv::features::telemetry {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_TELEMETRY_PROPERTY_LIST)

} // namespace sxv::features::telemetry
