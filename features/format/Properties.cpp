/*
 * Defines the format feature's properties from the list macro in its header.
 */
#include "features/format/Properties.h"

namespace sxv::features::format {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_FORMAT_PROPERTY_LIST)

} // namespace sxv::features::format
