/*
 * Tests memCopy's size and null checks and the byte-order helpers: ATA string swapping, byte
 * reversal and swaps, little-endian reads and writes, the checksum, and bounds-checked reads from
 * a Payload. The MemCopyTest fixture sets up logging as the tool does and clears the in-memory
 * log, so refused copies can be checked through logText. The remaining tests call each function
 * directly and compare bytes or return values.
 */
#include "core/Logging.h"
#include "core/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace bo = sxv::core::byte_order;
namespace gl = sxv::core::global_logging;
using sxv::core::memCopy;
using sxv::core::Payload;

namespace {

class MemCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Other streams are detached and the string log cleared, so logText holds only records
        // written by this test.
        gl::disableConsoleLog();
        gl::disableFileLog();
        gl::setUp();
        gl::enableLogging();
        gl::enableStringLog();
        gl::setSeverityLevel(boost::log::trivial::trace);
        gl::clearStringLog();
    }

    void TearDown() override { gl::disableLogging(); }

    // Reads the string stream through its buffer, giving all text logged so far.
    static std::string logText()
    {
        std::ostringstream text;
        text << gl::getStringLog()->rdbuf();
        return text.str();
    }
};

} // namespace

TEST_F(MemCopyTest, CopiesWhenTheSourceFitsExactly)
{
    uint8_t source[4] = {1, 2, 3, 4};
    uint8_t destination[4] = {0, 0, 0, 0};
    // Equal sizes are accepted: 0 is returned, bytes copied, nothing logged.
    EXPECT_EQ(0, memCopy(destination, 4, source, 4));
    EXPECT_EQ(0, std::memcmp(source, destination, 4));
    EXPECT_EQ("", logText());
}

TEST_F(MemCopyTest, OversizedSourceIsRefusedAndLoggedWithBothSizes)
{
    uint8_t source[5] = {1, 2, 3, 4, 5};
    uint8_t destination[4] = {9, 9, 9, 9};
    // A source one byte larger returns 34, leaves the destination untouched and logs both sizes at
    // error level.
    EXPECT_EQ(34, memCopy(destination, 4, source, 5));
    EXPECT_EQ(std::vector<uint8_t>(4, 9), std::vector<uint8_t>(destination, destination + 4));

    std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("[error]")) << log;
    EXPECT_NE(std::string::npos, log.find("Memory.cpp(")) << log;
    EXPECT_NE(std::string::npos,
              log.find("memCopy: Invalid call to memCopy: source size (5) is greater than destination size (4)"))
        << log;
}

TEST_F(MemCopyTest, NullPointersAreRefusedAfterTheSizeCheckLogs)
{
    uint8_t buffer[4] = {7, 7, 7, 7};
    // With nulls and a fitting size the result is 22 and nothing is logged.
    EXPECT_EQ(22, memCopy(buffer, 4, nullptr, 2));
    EXPECT_EQ(22, memCopy(nullptr, 4, buffer, 2));
    EXPECT_EQ(std::vector<uint8_t>(4, 7), std::vector<uint8_t>(buffer, buffer + 4));
    EXPECT_EQ("", logText());

    // With the size check failing as well, the result is still 22, but the log shows the size
    // check ran first.
    EXPECT_EQ(22, memCopy(nullptr, 1, buffer, 4));
    EXPECT_NE(std::string::npos, logText().find("source size (4) is greater than destination size (1)"));
}

TEST(SwapAtaStringTest, SwapsPairsAndBlanksEverythingOutsideBangToLowerZ)
{
    struct Case {
        std::vector<uint8_t> input;
        std::string expected;
    };
    const Case cases[] = {
        {{66, 65, 68, 67}, "ABCD"},
        {{'B', '\t', 'D', 123}, " B D"},
        {{'z', '!', 0x7F, 0x80, 0xFF, ' '}, "!z    "},
        {{0, 0}, "  "},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> buffer = c.input;
        bo::swapAtaString(buffer.data(), static_cast<uint32_t>(buffer.size()));
        EXPECT_EQ(c.expected, std::string(buffer.begin(), buffer.end()));
    }
    // A null buffer with a nonzero length must return without touching memory.
    bo::swapAtaString(nullptr, 8);
}

// Drive data and the buffers around it are never touched past the length the
// caller gave, odd or not.
TEST(SwapAtaStringTest, NeverTouchesBytesAtOrPastTheLength)
{
    std::vector<uint8_t> buffer = {'B', 'A', 'C', 0x01, 0x02};
    // With length 3 only the first pair is swapped; the odd last byte is kept, and bytes 3 and 4
    // stay as they are.
    bo::swapAtaString(buffer.data(), 3);
    EXPECT_EQ((std::vector<uint8_t>{'A', 'B', 'C', 0x01, 0x02}), buffer);

    std::vector<uint8_t> lone = {0x05, 'Q'};
    // A single byte is only range-checked: 0x05 becomes a space and 'Q' past the length is kept.
    bo::swapAtaString(lone.data(), 1);
    EXPECT_EQ((std::vector<uint8_t>{' ', 'Q'}), lone);

    std::vector<uint8_t> none = {'Y', 'X'};
    bo::swapAtaString(none.data(), 0);
    EXPECT_EQ((std::vector<uint8_t>{'Y', 'X'}), none);
}

TEST(SwapAtaStringTest, PlainTextPassedWithEvenLengthGetsBlankFill)
{
    uint8_t buffer[8] = {};
    std::memcpy(buffer, "ABC", 3);
    // "ABC\0" swapped gives 'B','A',0,'C', and the 0 is blanked, giving "BA C"; byte 4 stays 0.
    bo::swapAtaString(buffer, 4);
    EXPECT_EQ(std::string("BA C"), std::string(reinterpret_cast<char*>(buffer), 4));
    EXPECT_EQ(0, buffer[4]);
}

TEST(ByteOrderTest, ReverseAndSwaps)
{
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    bo::reverse(bytes.data(), bytes.size());
    EXPECT_EQ((std::vector<uint8_t>{5, 4, 3, 2, 1}), bytes);
    // Lengths 1 and 0 leave the bytes unchanged.
    bo::reverse(bytes.data(), 1);
    bo::reverse(bytes.data(), 0);
    EXPECT_EQ((std::vector<uint8_t>{5, 4, 3, 2, 1}), bytes);

    EXPECT_EQ(0x0807060504030201ull, bo::swap64(0x0102030405060708ull));
    EXPECT_EQ(0x78563412u, bo::swap32(0x12345678u));
    EXPECT_EQ(0xFF00000000000000ull, bo::swap64(0xFFull));
}

TEST(ByteOrderTest, LittleEndianReadsTakeEveryByteUnsigned)
{
    const uint8_t wide[8] = {0, 0, 0, 128, 1, 0, 0, 0};
    // Byte 3 is 128 and byte 4 is 1, so the value is 2^31 + 2^32; 128 must not sign-extend.
    EXPECT_EQ((1ull << 32) + (1ull << 31), bo::readUInt64(wide, 0));

    const uint8_t high[6] = {0xAA, 0xFF, 0xFE, 0xFD, 0xFC, 0xBB};
    EXPECT_EQ(0xFEFFu, bo::readUInt16(high, 1));
    EXPECT_EQ(0xFCFDFEFFu, bo::readUInt32(high, 1));
    const char* characters = reinterpret_cast<const char*>(high);
    // The char overload must read the same unsigned value as the uint8_t one.
    EXPECT_EQ(0xFCFDFEFFu, bo::readUInt32(characters, 1));
}

TEST(ByteOrderTest, WritesReadBackUnchanged)
{
    const uint64_t values[] = {0, 1, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 0x0123456789ABCDEFull};
    for (uint64_t value : values) {
        uint8_t buffer[12] = {};
        // Eight bytes at offset 3 occupy 3..10, so bytes 2 and 11 must stay 0.
        bo::writeUInt64(value, buffer, 3);
        EXPECT_EQ(value, bo::readUInt64(buffer, 3));
        EXPECT_EQ(0, buffer[2]);
        EXPECT_EQ(0, buffer[11]);
    }
    uint8_t small[6] = {};
    bo::writeUInt16(0xBEEF, small, 0);
    bo::writeUInt32(0xCAFEF00Du, small, 2);
    // Both writes store the low byte first.
    EXPECT_EQ((std::vector<uint8_t>{0xEF, 0xBE, 0x0D, 0xF0, 0xFE, 0xCA}), std::vector<uint8_t>(small, small + 6));
}

TEST(ByteOrderTest, ChecksumCompletesTheByteSumToZero)
{
    std::vector<uint8_t> identify(512, 0);
    for (int i = 0; i < 511; ++i) {
        identify[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    // Overwrites the last byte filled by the loop.
    identify[510] = 0xA5;
    uint32_t checksum = 0;
    ASSERT_TRUE(bo::computeChecksum(identify.data(), 511, 0xFF, checksum));
    // The checksum byte makes all 512 bytes sum to a multiple of 256.
    identify[511] = static_cast<uint8_t>(checksum);
    unsigned total = 0;
    for (uint8_t byte : identify) {
        total += byte;
    }
    EXPECT_EQ(0u, total % 256);

    std::vector<uint8_t> balanced(511, 0);
    balanced[0] = 200;
    balanced[1] = 56;
    ASSERT_TRUE(bo::computeChecksum(balanced.data(), 511, 0xFF, checksum));
    // 200 + 56 = 256 already sums to 0 modulo 256, so the checksum is 0.
    EXPECT_EQ(0u, checksum);

    uint32_t untouched = 77;
    // A null buffer returns false and leaves the output unchanged.
    EXPECT_FALSE(bo::computeChecksum(nullptr, 511, 0xFF, untouched));
    EXPECT_EQ(77u, untouched);
}

TEST(CheckedReadTest, ReadsInsideThePayloadAndRefusesAnythingReachingPastIt)
{
    const uint8_t bytes[10] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA};
    Payload payload(bytes, 10);

    uint16_t v16 = 0;
    uint32_t v32 = 0;
    uint64_t v64 = 0;
    uint8_t v8 = 0;
    // Offset 8 reads bytes 8 and 9, low first: 0xAA99.
    EXPECT_TRUE(bo::readLe16(payload, 8, v16));
    EXPECT_EQ(0xAA99, v16);
    EXPECT_TRUE(bo::readLe32(payload, 6, v32));
    EXPECT_EQ(0xAA998877u, v32);
    // Offset 2 reads bytes 2..9, the last eight in the payload.
    EXPECT_TRUE(bo::readLe64(payload, 2, v64));
    EXPECT_EQ(0xAA99887766554433ull, v64);
    EXPECT_TRUE(bo::readLe8(payload, 9, v8));
    EXPECT_EQ(0xAA, v8);

    struct Case {
        uint64_t offset;
        const char* why;
    };
    const Case beyond[] = {
        {10, "at the end"},
        {9, "straddling the end"},
        {0xFFFFFFFFull, "32-bit maximum"},
        {0xFFFFFFFFFFFFFFFEull, "would wrap when the width is added"},
    };
    for (const auto& c : beyond) {
        SCOPED_TRACE(c.why);
        uint64_t out = 5;
        EXPECT_FALSE(bo::readLe64(payload, c.offset, out));
        // A refused read must leave the output at its previous value.
        EXPECT_EQ(5u, out);
        uint16_t out16 = 5;
        EXPECT_FALSE(bo::readLe16(payload, c.offset, out16));
        EXPECT_EQ(5, out16);
    }
    // Offset 7 with width 4 needs byte 10, one past the end.
    EXPECT_FALSE(bo::readLe32(payload, 7, v32));
    EXPECT_FALSE(bo::readLe8(Payload(), 0, v8));
    // A one-byte payload cannot supply a 16-bit value.
    EXPECT_FALSE(bo::readLe16(Payload(1), 0, v16));
    // A span ending exactly at byte 10 is in range; one ending at 11 is not.
    EXPECT_TRUE(bo::inRange(payload, 10, 0));
    EXPECT_FALSE(bo::inRange(payload, 11, 0));
}
