/*
 * Expands the health-scan option list into the definitions its header declares.
 */
#include "features/health_scan/Properties.h"

namespace sxv::features::health_scan {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_HEALTH_SCAN_PROPERTY_LIST)

} // namespace sxv::features::health_scan
