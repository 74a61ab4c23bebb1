#pragma once

// Inputs of the log readers: log address, page, sector count and sectors per
// transfer for ATA READ LOG EXT; log page, DWORD offset and byte count for the
// NVMe vendor log read.

#include "core/PropertiesTable.h"

#define SXV_READ_LOG_PROPERTY_LIST(P, N, F)                                                                            \
    P(LogAddress, uint8)                                                                                               \
    P(SectorsPerTransfer, uint8)                                                                                       \
    P(PageNum, uint16)                                                                                                 \
    P(Bytes, uint32)                                                                                                   \
    P(DWORDOffset, uint32)                                                                                             \
    P(LogPage, uint32)                                                                                                 \
    P(SectorCount, uint32)

namespace sxv::features::read_log {

SXV_PROPERTY_AREA_DECLARATIONS(SXV_READ_LOG_PROPERTY_LIST)

} // namespace sxv::features::read_log
