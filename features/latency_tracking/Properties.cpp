/*
 * Defines the latency tracking property area from its shared property list.
 */
#include "features/latency_tracking/Properties.h"

namespace sxv::features::latency_tracking {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_LATENCY_TRACKING_PROPERTY_LIST)

} // namespace sxv::features::latency_tracking
