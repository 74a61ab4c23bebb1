#pragma once

// The SATA PHY speed setting.

#include "core/PropertiesTable.h"

#define SXV_PHY_SPEED_PROPERTY_LIST(P, N, F) P(PhySpeed, string)

namespace sxv::features::phy_speed {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_PHY_SPEED_PROPERTY_LIST)

} // namespace sxv::features::phy_speed
