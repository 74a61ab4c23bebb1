/*
 * The three power-governor properties are listed once, as a macro that takes per-entry callbacks,
 * so the declarations here and the definitions in Properties.cpp expand from the same list.
 */
#pragma once

// Power-governor mode with its burst and average power.

#include "core/PropertiesTable.h"

#define SXV_POWER_GOVERNOR_PROPERTY_LIST(P, N, F)                                                                      \
    P(PowerGovernorAveragePower, uint16)                                                                               \
    P(PowerGovernorBurstPower, uint16)                                                                                 \
    P(PowerGovernorMode, uint32)

namespace sxv::features::power_governor {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_POWER_GOVERNOR_PROPERTY_LIST)

} // namespace sxv::features::power_governor
