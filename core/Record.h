#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/Memory.h"
#include "core/Payload.h"

namespace sxv {
namespace core {

// Wire records: every block of drive data the kit decodes (a log page, an identify
// sector, sense data, a reply header) is one packed struct whose fields carry the names
// the ATA, SCSI or NVMe standard gives them, with `static_assert`s on its size and on
// each field's offset, and is read out of a payload only through readRecord below.
// Multi-byte fields are little-endian, as in the standards' own layouts; both builds
// of the program run on little-endian x86, which this check keeps true.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "wire records are read in host order");

// Copies the record that starts `offset` bytes into `payload` into `out`. False, with
// `out` untouched, when the record would not lie wholly inside the payload; the offset
// is 64-bit, so an offset taken from drive data cannot wrap.
template <typename Record>
bool readRecord(const Payload& payload, uint64_t offset, Record& out)
{
    static_assert(std::is_trivially_copyable<Record>::value, "a wire record is plain bytes");
    if (!byte_order::inRange(payload, offset, sizeof(Record))) {
        return false;
    }
    std::memcpy(&out, payload.data() + offset, sizeof(Record));
    return true;
}

// The same over a raw buffer of `length` bytes (for data that is not held in a payload).
template <typename Record>
bool readRecord(const uint8_t* data, uint64_t length, uint64_t offset, Record& out)
{
    static_assert(std::is_trivially_copyable<Record>::value, "a wire record is plain bytes");
    if (data == nullptr || offset > length || length - offset < sizeof(Record)) {
        return false;
    }
    std::memcpy(&out, data + offset, sizeof(Record));
    return true;
}

// Reads a record that a reply may cut short (sense data, parameter data that ends at
// the device's own length): the bytes the data holds are copied and the rest of `out`
// reads as zero. False, with `out` untouched, when fewer than `required` bytes are
// there or `required` exceeds the record.
template <typename Record>
bool readRecordPrefix(const uint8_t* data, uint64_t length, uint64_t required, Record& out)
{
    static_assert(std::is_trivially_copyable<Record>::value, "a wire record is plain bytes");
    if (required > sizeof(Record) || length < required || (data == nullptr && length != 0)) {
        return false;
    }
    uint8_t bytes[sizeof(Record)] = {};
    const uint64_t present = length < sizeof(Record) ? length : sizeof(Record);
    if (present != 0) {
        std::memcpy(bytes, data, present);
    }
    std::memcpy(&out, bytes, sizeof(Record));
    return true;
}

template <typename Record>
bool readRecordPrefix(const Payload& payload, uint64_t required, Record& out)
{
    return readRecordPrefix(payload.data(), payload.size(), required, out);
}

} // namespace core
} // namespace sxv
