/*
 * Defines each SCT property that the header's list declares.
 */
#include "features/sct/Properties.h"

namespace sxv::features::sct {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_SCT_PROPERTY_LIST)

} // namespace sxv::features::sct
