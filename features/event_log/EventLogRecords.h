#pragma once

// The few header fields of the drive's event logs that steer the reading. The
// logs themselves are stored undecoded.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace features {
namespace event_log {

#pragma pack(push, 1)

// Start of the 4096-byte header of the maker's NVMe event log (vendor log
// page 1). The stored log is the header followed by the rest of the log,
// logSizeDwords x 4 bytes in all.
struct NVMeEventLogHeader {
    uint32_t reserved0;
    uint32_t headerSizeDwords; // must be 1024: the header is 4096 bytes
    uint32_t logSizeDwords;    // the whole log, header included
};
static_assert(sizeof(NVMeEventLogHeader) == 12, "maker NVMe event log header fields");
static_assert(offsetof(NVMeEventLogHeader, headerSizeDwords) == 4, "header size at byte 4");
static_assert(offsetof(NVMeEventLogHeader, logSizeDwords) == 8, "log size at byte 8");

// Start of the 8192-byte header of the event log of an NVMe drive with an SMI
// controller. The event count is big-endian.
struct SMINVMeEventLogHeader {
    uint8_t reserved0[3];
    uint8_t eventTransferUnits; // one event is this many 512-byte units (plus a dword)
    uint8_t reserved4[666];
    uint8_t eventCountHigh;
    uint8_t eventCountLow;
};
static_assert(sizeof(SMINVMeEventLogHeader) == 672, "SMI NVMe event log header fields");
static_assert(offsetof(SMINVMeEventLogHeader, eventTransferUnits) == 3, "transfer units at byte 3");
static_assert(offsetof(SMINVMeEventLogHeader, eventCountHigh) == 670, "event count at bytes 670-671");
static_assert(offsetof(SMINVMeEventLogHeader, eventCountLow) == 671, "event count low byte at 671");

// Start of the count sector of the event log of an ATA drive with an SMI
// controller.
struct SMIATAEventCountSector {
    uint8_t reserved0[4];
    uint16_t eventCount;
};
static_assert(sizeof(SMIATAEventCountSector) == 6, "SMI ATA event count sector fields");
static_assert(offsetof(SMIATAEventCountSector, eventCount) == 4, "event count at bytes 4-5");

#pragma pack(pop)

} // namespace event_log
} // namespace features
} // namespace sxv
