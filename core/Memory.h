#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Payload.h"

namespace sxv {
namespace core {

// Result codes of memCopy (the errno values they mirror).
const int MEMCOPY_SUCCESS = 0;
const int MEMCOPY_NULL_POINTER = 22;     // EINVAL
const int MEMCOPY_SOURCE_TOO_LARGE = 34; // ERANGE

// Size-checked memory copy: copies `sourceSize` bytes into a destination of
// `destinationSize` bytes. Returns MEMCOPY_NULL_POINTER for a null pointer,
// MEMCOPY_SOURCE_TOO_LARGE (after logging) when the source does not fit, and
// MEMCOPY_SUCCESS otherwise. On failure the destination is untouched.
int memCopy(void* destination, uint32_t destinationSize, const void* source, uint32_t sourceSize);

namespace byte_order {

// Turns ATA identify text (two characters per word, swapped) into plain text
// in place, and back. Every byte outside '!'..'z' becomes a blank. Only bytes
// below `length` are touched: with an odd length the last byte has no partner
// and is only blanked if unprintable, so callers converting plain text to the
// ATA form pass the length rounded up to even.
void swapAtaString(uint8_t* buffer, uint32_t length);

// Reverses the order of `length` bytes in place.
void reverse(uint8_t* buffer, uint64_t length);

uint64_t swap64(uint64_t value);
uint32_t swap32(uint32_t value);

// Stores mask & (mask + 1 - sum of the first `length` bytes) in `result`.
// False (and `result` untouched) for a null data pointer.
bool computeChecksum(const uint8_t* data, int32_t length, uint32_t mask, uint32_t& result);

// Little-endian reads and writes at a byte offset. These trust the offset;
// for offsets that come from drive data use the checked readers below.
uint16_t readUInt16(const uint8_t* buffer, uint32_t offset);
uint32_t readUInt32(const uint8_t* buffer, uint32_t offset);
uint32_t readUInt32(const char* buffer, uint32_t offset);
uint64_t readUInt64(const uint8_t* buffer, uint32_t offset);
void writeUInt16(uint16_t value, uint8_t* buffer, uint32_t offset);
void writeUInt32(uint32_t value, uint8_t* buffer, uint32_t offset);
void writeUInt64(uint64_t value, uint8_t* buffer, uint32_t offset);

// Bounds-checked little-endian reads over a payload. Return false and leave
// `out` untouched when the value would not lie wholly inside the payload
// (the offset is 64-bit so a huge offset from drive data cannot wrap).
bool readLe8(const Payload& payload, uint64_t offset, uint8_t& out);
bool readLe16(const Payload& payload, uint64_t offset, uint16_t& out);
bool readLe32(const Payload& payload, uint64_t offset, uint32_t& out);
bool readLe64(const Payload& payload, uint64_t offset, uint64_t& out);

// True when `length` bytes starting at `offset` lie inside the payload.
bool inRange(const Payload& payload, uint64_t offset, uint64_t length);

} // namespace byte_order
} // namespace core
} // namespace sxv
