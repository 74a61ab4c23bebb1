#pragma once

// The telemetry fields the kit reads; the logs themselves are stored as they
// come.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace features {
namespace telemetry {

#pragma pack(push, 1)

// Header of the Telemetry Host-Initiated log (log identifier 07h), as far as
// the data area bounds. A telemetry block is 512 bytes; block 0 is the header.
struct TelemetryHostInitiatedHeader {
    uint8_t logIdentifier;
    uint8_t reserved1[4];
    uint8_t ieeeOuiIdentifier[3];
    uint16_t dataArea1LastBlock;
    uint16_t dataArea2LastBlock;
    uint16_t dataArea3LastBlock;
};
static_assert(sizeof(TelemetryHostInitiatedHeader) == 14, "telemetry header through data area 3");
static_assert(offsetof(TelemetryHostInitiatedHeader, ieeeOuiIdentifier) == 5, "IEEE OUI at byte 5");
static_assert(offsetof(TelemetryHostInitiatedHeader, dataArea1LastBlock) == 8, "data area 1 last block at byte 8");
static_assert(offsetof(TelemetryHostInitiatedHeader, dataArea2LastBlock) == 10, "data area 2 last block at byte 10");
static_assert(offsetof(TelemetryHostInitiatedHeader, dataArea3LastBlock) == 12, "data area 3 last block at byte 12");

// The vendor telemetry of an ATA drive with an SMI controller, as far as the
// one value the kit takes from it.
struct SMIATATelemetry {
    uint8_t reserved0[336];
    uint64_t backgroundProcessing;
};
static_assert(sizeof(SMIATATelemetry) == 344, "SMI ATA telemetry through background processing");
static_assert(offsetof(SMIATATelemetry, backgroundProcessing) == 336, "background processing at byte 336");

#pragma pack(pop)

} // namespace telemetry
} // namespace features
} // namespace sxv
