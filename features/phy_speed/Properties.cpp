/*
 * Defines the phy_speed property that the SXV_PHY_SPEED_PROPERTY_LIST declares.
 */
#include "features/phy_speed/Properties.h"

namespace sxv::features::phy_speed {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_PHY_SPEED_PROPERTY_LIST)

} // namespace sxv::features::phy_speed
