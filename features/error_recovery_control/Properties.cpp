/*
 * Defines the read and write error recovery timer properties from the area's list.
 */
#include "features/error_recovery_control/Properties.h"

namespace sxv::features::error_recovery_control {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_ERROR_RECOVERY_CONTROL_PROPERTY_LIST)

} // namespace sxv::features::error_recovery_control
