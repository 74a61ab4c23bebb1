/*
 * Defines the accessors for the property list that Properties.h declares for the NVMe feature
 * classes.
 */
#include "features/nvme_features/Properties.h"

namespace sxv::features::nvme_features {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_NVME_FEATURES_PROPERTY_LIST)

} // namespace sxv::features::nvme_features
