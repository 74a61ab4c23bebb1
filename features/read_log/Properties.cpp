/*
 * Defines each read log input property named in the shared property list.
 */
#include "features/read_log/Properties.h"

namespace sxv::features::read_log {

SXV_PROPERTY_AREA_DEFINITIONS(SXV_READ_LOG_PROPERTY_LIST)

} // namespace sxv::features::read_log
