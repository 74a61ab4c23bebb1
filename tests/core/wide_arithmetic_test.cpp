/*
 * Checks the 128-bit helpers against edge values worked out by hand. multiply splits a
 * 64-by-64-bit product into high and low words, divide turns a 128-bit value back into a 64-bit
 * quotient or refuses, and less orders two such values. Where the compiler offers unsigned
 * __int128, each product is also checked against the native one.
 */
#include "core/WideArithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace wide = sxv::core::wide;

TEST(WideArithmetic, ProductsAndQuotientsAreExactAtTheEdges)
{
    const uint64_t MAX = UINT64_MAX;
    struct Case {
        uint64_t a, b;
        uint64_t high, low;
    };
    // Each row holds a, b and the expected words. 1e9 times 2e10 is 2e19, which passes 2^64 once,
    // so high is 1 and low is 2e19 minus 2^64.
    const Case products[] = {
        {0, MAX, 0, 0},
        {1, MAX, 0, MAX},
        {MAX, MAX, MAX - 1, 1},
        {0x100000000ull, 0x100000000ull, 1, 0},
        {1000000000ull, 20000000000ull, 1, 0x158E460913D00000ull},
    };
    for (const auto& c : products) {
        const wide::UInt128 p = wide::multiply(c.a, c.b);
#if defined(__SIZEOF_INT128__)
        const unsigned __int128 expected = static_cast<unsigned __int128>(c.a) * c.b;
        EXPECT_EQ(static_cast<uint64_t>(expected >> 64), p.high) << c.a << " * " << c.b;
        EXPECT_EQ(static_cast<uint64_t>(expected), p.low) << c.a << " * " << c.b;
#endif
        EXPECT_EQ(c.high, p.high) << c.a << " * " << c.b;
        EXPECT_EQ(c.low, p.low) << c.a << " * " << c.b;
    }

    uint64_t q = 7;
    EXPECT_TRUE(wide::divide(wide::multiply(MAX, MAX), MAX, q));
    EXPECT_EQ(MAX, q);
    EXPECT_TRUE(wide::divide(wide::multiply(3000000000000ull, 100), 6000000000000ull, q));
    EXPECT_EQ(50u, q);
    // This quotient comes back from a product whose high word is not zero: 2e19 divided by 512 is
    // 39062500000000000.
    EXPECT_TRUE(wide::divide(wide::multiply(1000000000ull, 20000000000ull), 512, q));
    EXPECT_EQ(39062500000000000ull, q);

    // A quotient past 64 bits and a zero divisor are refused, the result left alone.
    q = 7;
    EXPECT_FALSE(wide::divide(wide::multiply(MAX, MAX), 1, q));
    EXPECT_FALSE(wide::divide(wide::multiply(5, 5), 0, q));
    EXPECT_EQ(7u, q);

    EXPECT_TRUE(wide::less(wide::multiply(MAX, 2), wide::multiply(MAX, 3)));
    EXPECT_FALSE(wide::less(wide::multiply(MAX, 3), wide::multiply(MAX, 3)));
}
