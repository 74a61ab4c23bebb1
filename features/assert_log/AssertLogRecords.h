#pragma once

// Header fields of the firmware assert log that steer its reading.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace features {
namespace assert_log {

#pragma pack(push, 1)

// First sector of the ATA assert log.
struct ATAAssertLogHeader {
    uint32_t signature; // ATA_ASSERT_LOG_SIGNATURE when the header is valid
    uint32_t reserved4;
    uint32_t length; // of the whole assert log, in bytes
};
static_assert(sizeof(ATAAssertLogHeader) == 12, "ATA assert log header fields");
static_assert(offsetof(ATAAssertLogHeader, signature) == 0, "signature at byte 0");
static_assert(offsetof(ATAAssertLogHeader, length) == 8, "length at byte 8");

// Start of the 4096-byte header of the NVMe assert log (vendor log page 2).
struct NVMeAssertLogHeader {
    uint32_t reserved0;
    uint32_t headerSize; // NVME_ASSERT_LOG_HEADER_SIZE
    uint32_t reserved8;
    uint32_t coreEntryCount;
};
static_assert(sizeof(NVMeAssertLogHeader) == 16, "NVMe assert log header fields");
static_assert(offsetof(NVMeAssertLogHeader, headerSize) == 4, "header size at byte 4");
static_assert(offsetof(NVMeAssertLogHeader, coreEntryCount) == 12, "core entry count at byte 12");

// One core's entry in the NVMe assert log header, the first at byte 16.
struct NVMeAssertCoreEntry {
    uint32_t offsetDwords; // of the core's log within the log page
    uint32_t lengthDwords;
    uint32_t reserved8;
};
static_assert(sizeof(NVMeAssertCoreEntry) == 12, "NVMe assert core entry");
static_assert(offsetof(NVMeAssertCoreEntry, offsetDwords) == 0, "core log offset at byte 0");
static_assert(offsetof(NVMeAssertCoreEntry, lengthDwords) == 4, "core log length at byte 4");

#pragma pack(pop)

} // namespace assert_log
} // namespace features
} // namespace sxv
