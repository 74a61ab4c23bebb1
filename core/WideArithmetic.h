#pragma once

#include <cstdint>

namespace sxv {
namespace core {
namespace wide {

// Unsigned 128-bit products and quotients for sizes and LBAs, written out so that the
// 32-bit build (which has no 128-bit integer type) computes exactly what the 64-bit one does.
struct UInt128 {
    uint64_t high;
    uint64_t low;
};

// The exact product of two 64-bit values.
inline UInt128 multiply(uint64_t a, uint64_t b)
{
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highHigh = aHigh * bHigh;
    const uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
    UInt128 result;
    result.low = (middle << 32) | (lowLow & 0xFFFFFFFFu);
    result.high = highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32);
    return result;
}

inline bool less(const UInt128& a, const UInt128& b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// The quotient of `value` by a non-zero `divisor`; false (and `quotient` untouched) when the
// divisor is zero or the quotient does not fit in 64 bits.
inline bool divide(const UInt128& value, uint64_t divisor, uint64_t& quotient)
{
    if (divisor == 0 || value.high >= divisor) {
        return false;
    }
    // Long division, one bit at a time: the remainder stays below the divisor.
    uint64_t remainder = value.high;
    uint64_t result = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const bool carry = (remainder >> 63) != 0;
        remainder = (remainder << 1) | ((value.low >> bit) & 1u);
        result <<= 1;
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            result |= 1u;
        }
    }
    quotient = result;
    return true;
}

} // namespace wide
} // namespace core
} // namespace sxv
