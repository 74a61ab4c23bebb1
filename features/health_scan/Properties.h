#pragma once

// Options of a health scan: which scans run, whether the drive holding the
// operating system may be scanned, full or fast read scan, a read scan of
// given LBAs, and the target of the data-integrity scan.

#include "core/PropertiesTable.h"

#define SXV_HEALTH_SCAN_PROPERTY_LIST(P, N, F)                                                                         \
    P(DataIntegrityScan, boolean)                                                                                      \
    P(FullScan, boolean)                                                                                               \
    P(HealthScan, boolean)                                                                                             \
    P(IncludeOS, boolean)                                                                                              \
    P(IncludeSystemParser, boolean)                                                                                    \
    P(ReadScan, boolean)                                                                                               \
    P(SpecificScan, boolean)                                                                                           \
    P(StoreLogs, boolean)                                                                                              \
    P(Path, string)                                                                                                    \
    P(LBA, list_uint64)

namespace sxv::features::health_scan {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_HEALTH_SCAN_PROPERTY_LIST)

} // namespace sxv::features::health_scan
