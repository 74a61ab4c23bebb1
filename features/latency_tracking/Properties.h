#pragma once

// Latency tracking on or off, and whether read-command statistics are asked for.

#include "core/PropertiesTable.h"

#define SXV_LATENCY_TRACKING_PROPERTY_LIST(P, N, F)                                                                    \
    P(LatencyStatisticsForReadCommands, boolean)                                                                       \
    P(LatencyTrackingEnabled, boolean)

namespace sxv::features::latency_tracking {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_LATENCY_TRACKING_PROPERTY_LIST)

} // namespace sxv::features::latency_tracking
