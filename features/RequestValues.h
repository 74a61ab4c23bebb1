#pragma once

// Reading a value that arrived in a request (a job's property, a script's
// parameter) before it reaches a drive. The value is taken whole, by the
// width it was stored with: a number that does not fit where it is going is
// refused by its range check, never cut to the low bits and sent as another
// number; a boolean is exactly one byte, 0 or 1.

#include <cstdint>

#include "core/Attribute.h"
#include "core/Status.h"

namespace sxv {
namespace features {
namespace request_values {

// The whole value as an unsigned number (1 to 8 bytes, little-endian).
// Status 40 "Invalid value type provided for the attribute." when it is empty
// or longer than 8 bytes.
core::Status readUnsigned(const core::Attribute& property, uint64_t& out);

// The whole value as a signed number, sign-extended from the width it was
// stored with (1, 2, 4 or 8 bytes); status 40 for any other width.
core::Status readSigned(const core::Attribute& property, int64_t& out);

// Exactly one byte, 0 (false) or 1 (true); status 40 otherwise.
core::Status readBool(const core::Attribute& property, bool& out);

// The value read by the property's type name: booleans by readBool, "sint*"
// types by readSigned, every other number by readUnsigned. Status 40 for a
// type that is not a number or a boolean.
core::Status readNumber(const core::Attribute& property, int64_t& out);

// True when `value` lies in [low, high].
inline bool inRange(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

// The whole check of one request property against the template it must
// match: 10/36 "Invalid property specified." for another key or type name,
// status 40 for a value that cannot be read, `outOfRange()` for one outside
// [low, high]. `out` is written only on success.
core::Status readChecked(const core::Attribute& property, const core::Attribute& templ, int64_t low, int64_t high,
                         core::Status (*outOfRange)(), int64_t& out);

} // namespace request_values
} // namespace features
} // namespace sxv
