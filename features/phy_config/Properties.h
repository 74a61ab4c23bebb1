#pragma once

// SATA PHY settings: amplitude pre-emphasis and slew rate for D1, D2 and D4.
// The configuration itself is the device property `PhyConfig`.

#include "core/Properties.h"
#include "core/PropertiesTable.h"

#define SXV_PHY_CONFIG_PROPERTY_LIST(P, N, F)                                                                          \
    N(AmplitudePreEmphasisD1, uint16, "Amplitude Pre-Emphasis D1")                                                     \
    N(AmplitudePreEmphasisD2, uint16, "Amplitude Pre-Emphasis D2")                                                     \
    N(AmplitudePreEmphasisD4, uint16, "Amplitude Pre-Emphasis D4")                                                     \
    P(SlewRateD1, uint16)                                                                                              \
    P(SlewRateD2, uint16)                                                                                              \
    P(SlewRateD4, uint16)

namespace sxv::features::phy_config {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_PHY_CONFIG_PROPERTY_LIST)

// Taken over unchanged from the area that owns the definition.
namespace properties {
using ::sxv::core::properties::PhyConfig;
} // namespace properties

} // namespace sxv::features::phy_config
