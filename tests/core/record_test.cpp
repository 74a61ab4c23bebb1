/*
 * Tests readRecord and readRecordPrefix, which copy a packed struct out of a Payload, or out of a
 * raw pointer, starting at an offset. readRecord succeeds only when the whole record lies inside
 * the bytes. readRecordPrefix also accepts a shorter reply that holds at least the required bytes,
 * and it reads the missing tail as zero. Each output starts filled with 0xEE by marked(), so a
 * record the call left alone is told apart from one it wrote with zeros.
 */
#include "core/Record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/Payload.h"

namespace {

using sxv::core::Payload;

// Packing makes the record six bytes with no padding and puts length at offset 1; the bytes 0x34
// and 0x12 read as 0x1234 on a little-endian host.
struct Sample {
    uint8_t code;
    uint16_t length;
    uint8_t tail[3];
} __attribute__((packed));
static_assert(sizeof(Sample) == 6, "six-byte sample record");

Payload payloadOf(const std::vector<uint8_t>& bytes)
{
    return Payload(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

Sample marked()
{
    Sample sample;
    sample.code = 0xEE;
    sample.length = 0xEEEE;
    sample.tail[0] = sample.tail[1] = sample.tail[2] = 0xEE;
    return sample;
}

// With seven bytes, offset 1 ends exactly at the end (1 + 6 = 7) and offset 2 would need eight;
// for the offset max − 2, adding 6 wraps around to 3.
TEST(ReadRecord, WholeRecordOrNothing)
{
    const Payload seven = payloadOf({1, 0x34, 0x12, 4, 5, 6, 7});
    struct Case {
        const char* name;
        uint64_t offset;
        bool read;
    };
    const Case cases[] = {
        {"at the start", 0, true},
        {"ending at the last byte", 1, true},
        {"one byte past the end", 2, false},
        {"offset past the end", 8, false},
        {"offset that would wrap", std::numeric_limits<uint64_t>::max() - 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sample out = marked();
        ASSERT_EQ(c.read, sxv::core::readRecord(seven, c.offset, out));
        if (!c.read) {
            EXPECT_EQ(0xEE, out.code);
            // The packed field is copied into a plain uint16_t because EXPECT_EQ takes its
            // arguments by reference, and a reference cannot bind to a packed member.
            EXPECT_EQ(0xEEEE, uint16_t(out.length));
        }
    }
    Sample first = marked();
    ASSERT_TRUE(sxv::core::readRecord(seven, 0, first));
    EXPECT_EQ(1, first.code);
    EXPECT_EQ(0x1234, uint16_t(first.length));
    EXPECT_EQ(6, first.tail[2]);
}

// A reply cut short keeps the fields it holds and reads the rest as zero, but only when
// it holds the part the caller needs; anything else leaves the record untouched.
TEST(ReadRecordPrefix, ShortRepliesReadAsZeroPastTheirEnd)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t required;
        bool read;
        uint8_t code;
        uint16_t length;
        uint8_t lastTail;
    };
    // For "cut inside a field", only the low byte of length is present, so it reads as 0x0034; a
    // required count of 7 is refused even with eight bytes, because it exceeds the six-byte
    // record.
    const Case cases[] = {
        {"longer than the record", {1, 0x34, 0x12, 4, 5, 6, 7, 8}, 6, true, 1, 0x1234, 6},
        {"cut inside the tail", {1, 0x34, 0x12, 4}, 3, true, 1, 0x1234, 0},
        {"cut inside a field", {1, 0x34}, 1, true, 1, 0x0034, 0},
        {"empty, nothing required", {}, 0, true, 0, 0, 0},
        {"shorter than required", {1, 0x34, 0x12}, 4, false, 0xEE, 0xEEEE, 0xEE},
        {"required beyond the record", {1, 0x34, 0x12, 4, 5, 6, 7, 8}, 7, false, 0xEE, 0xEEEE, 0xEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sample out = marked();
        ASSERT_EQ(c.read, sxv::core::readRecordPrefix(payloadOf(c.bytes), c.required, out));
        EXPECT_EQ(c.code, out.code);
        EXPECT_EQ(c.length, uint16_t(out.length));
        EXPECT_EQ(c.lastTail, out.tail[2]);
    }
    Sample fromNull = marked();
    // A null source is refused, and the record stays marked.
    EXPECT_FALSE(sxv::core::readRecordPrefix(static_cast<const uint8_t*>(nullptr), 4, 0, fromNull));
    EXPECT_EQ(0xEE, fromNull.code);
}

} // namespace
