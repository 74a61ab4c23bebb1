/*
 * Instantiates the firmware update's property area from the shared property list.
 */
#include "features/firmware_update/Properties.h"

namespace sxv::features::firmware_update {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_FIRMWARE_UPDATE_PROPERTY_LIST)

} // namespace sxv::features::firmware_update
