#pragma once

// The job interface's request property that asks for a device scan before the
// job runs.

#include "core/PropertiesTable.h"

#define SXV_SXVI_PROPERTY_LIST(P, N, F) P(Scan, boolean)

namespace sxv::interfaces::sxvi {

SXV_PROPERTY_AREA_INLINE(SXV_SXVI_PROPERTY_LIST)

} // namespace sxv::interfaces::sxvi
