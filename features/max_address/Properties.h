#pragma once

// The native maximum LBA, the text by which a request gives a new maximum
// address (`MaximumLBA`), and the forms the request is turned into: back to
// native, a percentage, a capacity or an LBA value.

#include "core/PropertiesTable.h"

#define SXV_MAX_ADDRESS_PROPERTY_LIST(P, N, F)                                                                         \
    P(Native, boolean)                                                                                                 \
    P(Capacity, uint64)                                                                                                \
    P(NativeMaxLBA, uint64)                                                                                            \
    P(Percent, uint64)                                                                                                 \
    P(Value, uint64)                                                                                                   \
    P(MaximumLBA, string)

namespace sxv::features::max_address {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_MAX_ADDRESS_PROPERTY_LIST)

} // namespace sxv::features::max_address
