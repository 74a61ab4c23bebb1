#pragma once

// Read and write error-recovery timers (the same as the device properties of
// the same keys).

#include "core/PropertiesTable.h"

#define SXV_ERROR_RECOVERY_CONTROL_PROPERTY_LIST(P, N, F)                                                              \
    P(ReadErrorRecoveryTimer, uint16)                                                                                  \
    P(WriteErrorRecoveryTimer, uint16)

namespace sxv::features::error_recovery_control {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_ERROR_RECOVERY_CONTROL_PROPERTY_LIST)

} // namespace sxv::features::error_recovery_control
