/*
 * Defines the accessors of the maximum-address feature's properties from its property list.
 */
#include "features/max_address/Properties.h"

namespace sxv::features::max_address {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_MAX_ADDRESS_PROPERTY_LIST)

} // namespace sxv::features::max_address
