#pragma once

// Inputs of the SCT features (feature code, table identifier, volatile flag)
// and the settings built on SCT feature control.

#include "core/PropertiesTable.h"

#define SXV_SCT_PROPERTY_LIST(P, N, F)                                                                                 \
    P(VolatileFlag, boolean)                                                                                           \
    N(Word47, boolean, "Word 47")                                                                                      \
    P(FeatureCode, uint16)                                                                                             \
    P(PhysicalSectorSize, uint16)                                                                                      \
    P(PLITestTimeInterval, uint16)                                                                                     \
    P(TableId, uint16)                                                                                                 \
    P(TemperatureLoggingInterval, uint16)

namespace sxv::features::sct {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_SCT_PROPERTY_LIST)

} // namespace sxv::features::sct
