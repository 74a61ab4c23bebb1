/*
 * Defines every SMART property declared in Properties.h from the same shared list.
 */
#include "features/smart/Properties.h"

namespace sxv::features::smart {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_SMART_PROPERTY_LIST)

} // namespace sxv::features::smart
