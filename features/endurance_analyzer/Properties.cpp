/*
 * Defines the endurance analyzer area's single string property from its property list.
 */
#include "features/endurance_analyzer/Properties.h"

namespace sxv::features::endurance_analyzer {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_ENDURANCE_ANALYZER_PROPERTY_LIST)

} // namespace sxv::features::endurance_analyzer
