#pragma once

// A 64-bit value the ATA telemetry reader takes from the drive's telemetry data.

#include "core/PropertiesTable.h"

#define SXV_TELEMETRY_PROPERTY_LIST(P, N, F) P(BackgroundProcessing, uint64)

namespace sxv::features::telemetry {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_TELEMETRY_PROPERTY_LIST)

} // namespace sxv::features::telemetry
