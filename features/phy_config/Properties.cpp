/*
 * Defines the phy_config properties that the SXV_PHY_CONFIG_PROPERTY_LIST declares.
 */
#include "features/phy_config/Properties.h"

namespace sxv::features::phy_config {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_PHY_CONFIG_PROPERTY_LIST)

} // namespace sxv::features::phy_config
