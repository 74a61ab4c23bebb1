/*
 * Defines the accessors for the Get Log Page input properties.
 */
#include "features/nvme_get_log/Properties.h"

namespace sxv::features::nvme_get_log {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_NVME_GET_LOG_PROPERTY_LIST)

} // namespace sxv::features::nvme_get_log
