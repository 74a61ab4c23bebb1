#pragma once

// One panic header record of an ATA drive behind an LSI controller.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace features {
namespace panic_log {

#pragma pack(push, 1)

struct PanicHeader {
    uint8_t headerPrefix[8];
    uint32_t transactionNumber;
    uint32_t syncCode;
    uint32_t unlockLevel;
    uint32_t size;
    uint32_t dataSize;
    uint32_t ePageAddress;
    uint16_t valid; // 1 in a slot that holds a panic record
    uint16_t crc;
};
static_assert(sizeof(PanicHeader) == 36, "a panic header record is 36 bytes");
static_assert(offsetof(PanicHeader, transactionNumber) == 8, "Transaction Number at byte 8");
static_assert(offsetof(PanicHeader, syncCode) == 12, "Sync Code at byte 12");
static_assert(offsetof(PanicHeader, unlockLevel) == 16, "Unlock Level at byte 16");
static_assert(offsetof(PanicHeader, size) == 20, "Size at byte 20");
static_assert(offsetof(PanicHeader, dataSize) == 24, "Data Size at byte 24");
static_assert(offsetof(PanicHeader, ePageAddress) == 28, "E Page Address at byte 28");
static_assert(offsetof(PanicHeader, valid) == 32, "Valid at byte 32");
static_assert(offsetof(PanicHeader, crc) == 34, "CRC at byte 34");

#pragma pack(pop)

} // namespace panic_log
} // namespace features
} // namespace sxv
