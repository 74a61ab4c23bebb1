/*
 * Expands the health-metrics property list into the definitions its header declares.
 */
#include "features/health_metrics/Properties.h"

namespace sxv::features::health_metrics {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_HEALTH_METRICS_PROPERTY_LIST)

} // namespace sxv::features::health_metrics
