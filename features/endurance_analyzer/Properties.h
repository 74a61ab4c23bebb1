#pragma once

// The drive's estimated lifespan (years, or a status text when it cannot be
// worked out).

#include "core/PropertiesTable.h"

#define SXV_ENDURANCE_ANALYZER_PROPERTY_LIST(P, N, F) P(EnduranceAnalyzer, string)

namespace sxv::features::endurance_analyzer {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_ENDURANCE_ANALYZER_PROPERTY_LIST)

} // namespace sxv::features::endurance_analyzer
