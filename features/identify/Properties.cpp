/*
 * Emits the definitions for the identify property list, which holds only the CNS property.
 */
#include "features/identify/Properties.h"

namespace sxv::features::identify {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_IDENTIFY_PROPERTY_LIST)

} // namespace sxv::features::identify
