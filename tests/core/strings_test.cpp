/*
 * Exercises the core string helpers: boolean words, comparison with ASCII-only case folding,
 * whole-text regex matching, and classing text as digits, numbers or hex. It also covers editing
 * (replaceAll, trim, split, join), decimal, hex and byte-size formatting, lenient and checked
 * integer parsing, and hex-to-payload conversion. The rest covers copying into a caller's buffer
 * with size status codes, hex dumps, and narrow-to-wide round trips. Most tests are tables of
 * cases run under SCOPED_TRACE so a failure names its input. contents() turns a Payload into a
 * vector so results can be compared with EXPECT_EQ.
 */
#include "core/Strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace strings = sxv::core::strings;
using sxv::core::Payload;
using sxv::core::Status;

namespace {

std::vector<uint8_t> contents(const Payload& payload)
{
    // Copies size() bytes starting at data(), so an empty payload gives an empty vector.
    return std::vector<uint8_t>(payload.data(), payload.data() + payload.size());
}

} // namespace

TEST(StringsBoolTest, IsBoolAcceptsOnlyZeroOneTrueFalse)
{
    struct Case {
        const char* text;
        bool isBool;
        bool isTrue;
    };
    // isBool takes "0", "1", "true" and "false" in any case, but isTrue takes only the word: "1"
    // is a bool yet not true. There is no trimming, so " true" is refused.
    const Case cases[] = {
        {"true", true, true},  {"TrUe", true, true},    {"FALSE", true, false}, {"0", true, false},
        {"1", true, false},    {"", false, false},      {"10", false, false},   {" true", false, false},
        {"yes", false, false}, {"truex", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.isBool, strings::isBool(c.text));
        EXPECT_EQ(c.isTrue, strings::isTrue(c.text));
    }
    // The boolean text form starts with a capital letter.
    EXPECT_EQ("True", strings::toString(true));
    EXPECT_EQ("False", strings::toString(false));
}

TEST(StringsCompareTest, CaseFoldingTouchesAsciiLettersOnly)
{
    EXPECT_TRUE(strings::equals("ModelNumber", "MODELNUMBER", true));
    EXPECT_FALSE(strings::equals("ModelNumber", "MODELNUMBER", false));
    // A shorter text is never equal to a longer one, even when it is a prefix of it.
    EXPECT_FALSE(strings::equals("abc", "abcd", true));
    // '@' and '`' sit next to the letters; folding them would make them equal
    // to other characters.
    EXPECT_FALSE(strings::equals("a@", "a`", true));
    // 0xE9 and 0xC9 differ by the same bit as a lowercase and uppercase letter, but they lie above
    // ASCII, so folding leaves them distinct.
    EXPECT_FALSE(strings::equals(std::string("\xE9"), std::string("\xC9"), true));
    EXPECT_TRUE(strings::equals(std::wstring(L"Key"), std::wstring(L"kEY"), true));
    EXPECT_FALSE(strings::equals(std::wstring(L"Key"), std::wstring(L"kEY"), false));
}

TEST(StringsCompareTest, StartsEndsContains)
{
    EXPECT_TRUE(strings::startsWith("TAVLO SSD", "tavlo", true));
    EXPECT_FALSE(strings::startsWith("TAVLO SSD", "tavlo", false));
    EXPECT_FALSE(strings::startsWith("TAV", "TAVLO", false));
    // An empty prefix always matches; the empty suffix and substring cases below follow the same
    // rule.
    EXPECT_TRUE(strings::startsWith("anything", "", false));
    EXPECT_FALSE(strings::startsWith("SSDPE2", "SSD*", false));
    // '*' is an ordinary character here, not a wildcard: "SSDPE2" fails, while text that really
    // has "SSD*" matches.
    EXPECT_TRUE(strings::startsWith("SSD*2", "SSD*", false));
    // Compared as NUL-terminated texts.
    EXPECT_TRUE(strings::startsWith(std::string("AB\0X", 4), std::string("AB\0Y", 4), false));

    EXPECT_TRUE(strings::endsWith("firmware.BIN", ".bin", true));
    EXPECT_FALSE(strings::endsWith("firmware.BIN", ".bin", false));
    // A suffix longer than the text never matches.
    EXPECT_FALSE(strings::endsWith("in", ".bin", true));
    EXPECT_TRUE(strings::endsWith("x", "", false));

    EXPECT_TRUE(strings::contains("Model ABC123 rev", "abc", true));
    EXPECT_FALSE(strings::contains("Model ABC123 rev", "abc", false));
    EXPECT_TRUE(strings::contains("x", "", false));
    EXPECT_TRUE(strings::contains(std::wstring(L"Drive NVMe"), std::wstring(L"nvme"), true));
    EXPECT_FALSE(strings::contains(std::wstring(L"Drive NVMe"), std::wstring(L"nvme"), false));
}

TEST(StringsCompareTest, RegexMustCoverTheWholeTextAndBadPatternsAreFalse)
{
    // The pattern must cover the whole text, so the same model number with a character on each
    // side fails.
    EXPECT_TRUE(strings::regexMatch("TVL-P4510", "TVL-P\\d{4}"));
    EXPECT_FALSE(strings::regexMatch("xTVL-P4510x", "TVL-P\\d{4}"));
    // A malformed pattern, such as an unclosed group or a reversed range "[z-a]", gives false
    // rather than letting an error out of the call.
    EXPECT_FALSE(strings::regexMatch("abc", "(ab"));
    EXPECT_FALSE(strings::regexMatch("abc", "[z-a]"));
}

TEST(StringsClassifyTest, DigitsNumbersAndHex)
{
    struct Case {
        const char* text;
        bool digits;
        bool number;
        bool hex;
    };
    // Empty text counts as a number and as hex but not as digits. isNumber allows an optional
    // leading '-' and one '.', so "-", "." and "-." pass, while '+', a second '.' or an exponent
    // fail. isHex allows an optional 0x or 0X and then hex digits only, so "0x" passes, "1e5"
    // passes because 'e' is a hex digit, and 'g', a space or a bare 'x' fail.
    const Case cases[] = {
        {"", false, true, true},       {"0x", false, false, true},    {"0X1f", false, false, true},
        {"123", true, true, true},     {"-12.5", false, true, false}, {"1.2.3", false, false, false},
        {"-", false, true, false},     {".", false, true, false},     {"-.", false, true, false},
        {"+1", false, false, false},   {"1e5", false, false, true},   {"aBcDeF", false, false, true},
        {"0xg1", false, false, false}, {"0x 1", false, false, false}, {"x12", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.digits, strings::isDigits(c.text));
        EXPECT_EQ(c.number, strings::isNumber(c.text));
        EXPECT_EQ(c.hex, strings::isHex(c.text));
    }
    // Tab, DEL (0x7F) and 0x80 are reported, while space and '~' are not, so only 0x20 to 0x7E
    // pass.
    EXPECT_TRUE(strings::isNotAscii('\t'));
    EXPECT_TRUE(strings::isNotAscii('\x7F'));
    EXPECT_TRUE(strings::isNotAscii('\x80'));
    EXPECT_FALSE(strings::isNotAscii(' '));
    EXPECT_FALSE(strings::isNotAscii('~'));
}

TEST(StringsEditTest, ReplaceAllNeverRescansInsertedText)
{
    std::string xml = "<a><b>";
    // The search starts again after each inserted replacement, so inserted text is never matched
    // again.
    strings::replaceAll(xml, "<", "&lt;");
    EXPECT_EQ("&lt;a>&lt;b>", xml);

    std::string doubled = "banana";
    // banana has three 'a's, so there are exactly three replacements and the call ends; a rescan
    // would keep finding the new 'a's.
    strings::replaceAll(doubled, "a", "aa");
    EXPECT_EQ("baanaanaa", doubled);

    std::string amp = "&&";
    // The '&' inside each inserted "&amp;" is not escaped a second time.
    strings::replaceAll(amp, "&", "&amp;");
    EXPECT_EQ("&amp;&amp;", amp);
}

TEST(StringsEditTest, TrimDropsUnprintableBytesEverywhereAndBlanksAtTheEnds)
{
    // Whitespace and control bytes at both ends are removed.
    EXPECT_EQ("Model X", strings::trim("\t  Model X\r\n "));
    // Unprintable bytes are dropped wherever they stand, even mid-word: 0x01 and 0xFF vanish, and
    // "a" and "b" join into "ab".
    EXPECT_EQ("ab cd", strings::trim("a\x01"
                                     "b c\xFF"
                                     "d"));
    EXPECT_EQ("", strings::trim("    "));
    EXPECT_EQ("", strings::trim(""));
    // Inner spaces are kept, double space included; only the ends are cut.
    EXPECT_EQ("a  b", strings::trim("  a  b  "));
}

TEST(StringsEditTest, SplitKeepsEmptyPieces)
{
    struct Case {
        std::string text;
        std::string delimiters;
        std::vector<std::string> pieces;
    };
    // There is always one more piece than there are delimiters found. A trailing ',' adds an empty
    // last piece, and empty text gives one empty piece. Each character in the delimiter text
    // splits on its own, and an empty delimiter text leaves the text whole. With ",\0;" only ','
    // splits, so the delimiter text is read up to its first NUL.
    const Case cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {",a", ",", {"", "a"}},
        {"", ",", {""}},
        {"a,b", "", {"a,b"}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"a,b;c", std::string(",\0;", 3), {"a", "b;c"}},
        {"1~2~3", "~", {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.pieces, strings::split(c.text, c.delimiters));
    }
    // Two delimiters side by side leave an empty piece between them, in wide strings too.
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"", L"b"}), strings::split(std::wstring(L"a::b"), std::wstring(L":")));

    // The separator goes only between elements: none for an empty list or for a single element.
    EXPECT_EQ("a~b~c", strings::join({"a", "b", "c"}, "~"));
    EXPECT_EQ("", strings::join({}, "~"));
    EXPECT_EQ("only", strings::join({"only"}, ", "));
}

TEST(StringsFormatTest, DecimalAndHexadecimalForms)
{
    // uint8_t is printed as a number, so 65 gives "65" and not "A".
    EXPECT_EQ("65", strings::toString(uint8_t(65)));
    EXPECT_EQ("-1", strings::toString(int8_t(-1)));
    // The width is a minimum filled with zeros and never cuts a longer number: 12345 keeps all
    // five digits.
    EXPECT_EQ("007", strings::toString(uint32_t(7), 3));
    EXPECT_EQ("12345", strings::toString(uint32_t(12345), 3));
    // The extreme values of int64_t and uint64_t print in full, without wrapping.
    EXPECT_EQ("-9223372036854775808", strings::toString(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ("18446744073709551615", strings::toString(std::numeric_limits<uint64_t>::max()));
    EXPECT_EQ("-32768", strings::toString(int16_t(-32768)));
    EXPECT_EQ("1.50", strings::toString(1.5, 0, 2));
    // Precision 1 turns 3.14159 into "3.1", and width 5 then pads it to "003.1".
    EXPECT_EQ("003.1", strings::toString(3.14159, 5, 1));

    // Signed input is sign-extended to 64 bits before printing, so int8_t -1 gives sixteen 'F's
    // even with width 2.
    EXPECT_EQ("FFFFFFFFFFFFFFFF", strings::toHexString(int8_t(-1), 2));
    EXPECT_EQ("FFFFFFFFFFFFFFFE", strings::toHexString(int32_t(-2), 0));
    EXPECT_EQ("0A", strings::toHexString(uint8_t(10), 2));
    // Zero prints as a single "0" when no width is asked for.
    EXPECT_EQ("0", strings::toHexString(uint64_t(0), 0));
    EXPECT_EQ("00BEEF", strings::toHexString(uint16_t(0xBEEF), 6));
    // Unsigned 0x80 is not sign-extended, unlike the signed cases above.
    EXPECT_EQ("80", strings::toHexString(uint8_t(0x80), 0));
}

TEST(StringsFormatTest, ByteSizes)
{
    struct Case {
        uint64_t bytes;
        bool decimalUnits;
        bool whole;
        const char* text;
    };
    // The unit steps by 1000 or by 1024. It is picked before rounding, so 999999999 bytes show as
    // "1000.00 MB" and not as 1 GB. A value under one unit can still be shown in that unit, as 512
    // KiB gives "0.50 MB". whole drops the fraction, so 1.5 GB gives "1 GB". PB is the largest
    // unit, so 2e18 bytes give "2000 PB".
    const Case cases[] = {
        {1500000000ull, true, false, "1.50 GB"},         {1500000000ull, true, true, "1 GB"},
        {512ull * 1024, false, false, "0.50 MB"},        {1024ull * 1024 * 1024 * 1024, false, false, "1.00 TB"},
        {2000000000000000000ull, true, true, "2000 PB"}, {999999999ull, true, false, "1000.00 MB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, strings::toByteSizeString(c.bytes, c.decimalUnits, c.whole));
    }
}

TEST(StringsParseTest, BaseIsChosenFromTheDigits)
{
    struct Case {
        const char* text;
        uint64_t asUnsigned;
        int64_t asSigned;
    };
    // The base comes from the text: "0x" or any letter a-f means hex, so "1A" is 26 and "ff" is
    // 255, while plain digits are decimal. Leading spaces are skipped and reading stops at the
    // first character that does not fit. The signed reading of "FFFFFFFFFFFFFFFF" is the same 64
    // bits, which is -1. For "-12" the unsigned result is 2^64 - 12.
    const Case cases[] = {
        {"12", 12, 12},
        {"1A", 26, 26},
        {"0x10", 16, 16},
        {"ff", 255, 255},
        {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull, -1},
        {"-12", 0xFFFFFFFFFFFFFFF4ull, -12},
        {"  42 apples", 42, 42},
        {"+7", 7, 7},
        // No number at the start reads as 0.
        {"", 0, 0},
        {"0x", 0, 0},
        {"apples", 0, 0},
        {"-", 0, 0},
        // Values too large for the result saturate.
        {"99999999999999999999", 0xFFFFFFFFFFFFFFFFull, std::numeric_limits<int64_t>::max()},
        {"-99999999999999999999", 0xFFFFFFFFFFFFFFFFull, std::numeric_limits<int64_t>::min()},
        {"0x1FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.asUnsigned, strings::parseUInt64(c.text));
        EXPECT_EQ(c.asSigned, strings::parseInt64(c.text));
    }
    // parseHex always reads hex, skips spaces and an optional 0x, and stops at 'z'.
    EXPECT_EQ(0x1Fu, strings::parseHex("  0x1fzz"));
    // Seventeen hex digits exceed 64 bits, so the result saturates to all ones.
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFull, strings::parseHex("123456789ABCDEF01"));
}

TEST(StringsParseTest, DoubleReadsTheLongestNumberAtTheStart)
{
    // The sign, the leading spaces and the exponent are all read, and "xyz" is ignored.
    EXPECT_DOUBLE_EQ(-1500.0, strings::parseDouble("  -1.5e3xyz"));
    EXPECT_DOUBLE_EQ(0.25, strings::parseDouble(".25"));
    // An exponent marker with no digits after it is left out, so "7e" reads as 7.
    EXPECT_DOUBLE_EQ(7.0, strings::parseDouble("7e"));
    EXPECT_DOUBLE_EQ(0.0, strings::parseDouble("abc"));
    // "inf" and the hex form "0x10" give 0, so only plain decimal forms are read.
    EXPECT_DOUBLE_EQ(0.0, strings::parseDouble("inf"));
    EXPECT_DOUBLE_EQ(0.0, strings::parseDouble("0x10"));
}

// The checked reading behind values taken from requests and replies: no
// number, stray text and values too wide for their type are refused instead
// of being stored as some other number.
TEST(StringsParseTest, CheckedIntegerReading)
{
    struct Case {
        const char* text;
        unsigned width;
        bool isSigned;
        bool accepted;
        uint64_t bits;
    };
    // Only whitespace may surround the number. The base is chosen as in the lenient parsers, so
    // "FF" is hex. The range is checked against width and signedness. A signed result is stored as
    // two's complement within its width: "-2" at 32 bits gives 0xFFFFFFFE and not 64 bits of ones.
    // Hex text may fill the width as a bit pattern, so "FFFF" is taken as signed 16-bit while
    // "1FFFF" is too wide. Unsigned "-1" is refused but "-0" is taken. A sign before a hex prefix
    // is refused. Leading zeros do not count toward the width.
    const Case cases[] = {
        {"255", 8, false, true, 0xFF},
        {"256", 8, false, false, 0},
        {"FF", 8, false, true, 0xFF},
        {"0x100", 8, false, false, 0},
        {"0x100", 16, false, true, 0x100},
        {"", 32, false, false, 0},
        {"0x", 32, false, false, 0},
        {"  ", 32, false, false, 0},
        {"12abc!", 32, false, false, 0},
        {"1 2", 32, false, false, 0},
        {" 42 ", 32, false, true, 42},
        {"-1", 32, false, false, 0},
        {"-0", 32, false, true, 0},
        {"+5", 16, false, true, 5},
        {"-2", 32, true, true, 0xFFFFFFFE},
        {"70000", 16, true, false, 0},
        {"32767", 16, true, true, 0x7FFF},
        {"32768", 16, true, false, 0},
        {"-32768", 16, true, true, 0x8000},
        {"-32769", 16, true, false, 0},
        {"FFFF", 16, true, true, 0xFFFF},
        {"1FFFF", 16, true, false, 0},
        {"-0x5", 32, true, false, 0},
        {"4294967295", 32, false, true, 0xFFFFFFFF},
        {"4294967296", 32, false, false, 0},
        {"18446744073709551615", 64, false, true, 0xFFFFFFFFFFFFFFFFull},
        {"18446744073709551616", 64, false, false, 0},
        {"9223372036854775807", 64, true, true, 0x7FFFFFFFFFFFFFFFull},
        {"9223372036854775808", 64, true, false, 0},
        {"-9223372036854775808", 64, true, true, 0x8000000000000000ull},
        {"0xFFFFFFFFFFFFFFFF", 64, true, true, 0xFFFFFFFFFFFFFFFFull},
        {"0x10000000000000000", 64, false, false, 0},
        {"000000000000000000000000042", 8, false, true, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' width " + std::to_string(c.width));
        // The sentinel start value shows that a refused input leaves the output as it was.
        uint64_t bits = 0xDEAD;
        EXPECT_EQ(c.accepted, strings::tryParseInteger(c.text, c.width, c.isSigned, bits));
        EXPECT_EQ(c.accepted ? c.bits : 0xDEADu, bits);
    }
}

TEST(StringsParseTest, ZeroHexLooksAtEveryDigit)
{
    EXPECT_TRUE(strings::isZeroHex("0x0000"));
    EXPECT_TRUE(strings::isZeroHex("0"));
    EXPECT_TRUE(strings::isZeroHex("0x"));
    // Empty text and a bare prefix have no digits at all, so they count as zero.
    EXPECT_TRUE(strings::isZeroHex(""));
    EXPECT_FALSE(strings::isZeroHex("0x1234"));
    // Wider than 64 bits: a 64-bit reading would see only the low digits.
    EXPECT_FALSE(strings::isZeroHex("0x10000000000000000"));
    // The only non-zero digit sits at the far end of a 32-digit text, so every digit must be
    // looked at.
    EXPECT_FALSE(strings::isZeroHex("00000000000000000000000000000001"));
}

TEST(StringsBytesTest, HexTextAndPayloads)
{
    const uint8_t bytes[3] = {0x01, 0xAB, 0xF0};
    // Each byte becomes two uppercase hex digits with no separator; the char overload gives the
    // same text.
    EXPECT_EQ("01ABF0", strings::toHexString(bytes, 3));
    EXPECT_EQ("01ABF0", strings::toHexString(reinterpret_cast<const char*>(bytes), 3));
    Payload payload(bytes, 3);
    EXPECT_EQ("01ABF0", strings::toHexString(payload));
    EXPECT_EQ("01ABF0", strings::toString(payload));
    EXPECT_EQ("", strings::toHexString(Payload()));

    // The delimiter text is removed wherever it occurs and the rest must be an even run of hex
    // digits. So "1--2" with "--" becomes the one byte 0x12.
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0xAB, 0xF0}), contents(strings::hexToPayload("01:ab:F0", ":")));
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x34}), contents(strings::hexToPayload("1234", "")));
    EXPECT_EQ((std::vector<uint8_t>{0x12}), contents(strings::hexToPayload("1--2", "--")));
    EXPECT_EQ(0u, strings::hexToPayload("", "").size());

    // Each bad input gives an empty payload: an odd digit count, a non-hex character, a space, a
    // 0x prefix, or a stray '-' when the delimiter is empty.
    const char* rejected[] = {"123", "0G", "12 4", "0x12", "1-2-", "zz"};
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_EQ(0u, strings::hexToPayload(text, "").size());
    }
    // Once ":" is removed, "12:3" leaves three digits, an odd count, so it is refused.
    EXPECT_EQ(0u, strings::hexToPayload("12:3", ":").size());
}

TEST(StringsBytesTest, FromBytesStopsAtNul)
{
    // At most the given length is read, and reading stops earlier at a NUL.
    EXPECT_EQ("ab", strings::fromBytes("ab\0cd", 5));
    EXPECT_EQ("abc", strings::fromBytes("abcdef", 3));
    // A null pointer gives empty text whatever length is passed.
    EXPECT_EQ("", strings::fromBytes(nullptr, 4));
}

TEST(StringsBytesTest, CopyToBufferChecksRoomBeforeTheBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));

    // length goes in as the buffer's room and comes back as the bytes needed or written, NUL
    // included, which is 6 for "hello".
    uint32_t length = 5;
    Status status = strings::copyToBuffer("hello", buffer, length);
    // 37 is bufferTooSmall in the catalogue. The needed size goes back through length and the
    // buffer stays untouched.
    EXPECT_EQ(37, status.getCode());
    EXPECT_EQ(6u, length);
    EXPECT_EQ('x', buffer[0]);

    length = 6;
    // With enough room but a null buffer, the result is 36, invalidArguments, and length still
    // reports 6.
    EXPECT_EQ(36, strings::copyToBuffer("hello", nullptr, length).getCode());
    EXPECT_EQ(6u, length);

    length = 3;
    // The size is checked before the pointer, so too little room gives 37 even when the buffer is
    // null.
    EXPECT_EQ(37, strings::copyToBuffer("hello", nullptr, length).getCode());

    length = 8;
    status = strings::copyToBuffer("hello", buffer, length);
    EXPECT_EQ(sxv::core::statuses::completedSuccessfully(), status);
    EXPECT_EQ("Completed successfully.", status.getMessage());
    EXPECT_EQ(6u, length);
    EXPECT_STREQ("hello", buffer);
    // Only the six bytes of "hello" and its NUL are written; the rest of the buffer keeps its 'x'
    // filler.
    EXPECT_EQ('x', buffer[6]);
}

TEST(StringsBytesTest, HexDumpLayout)
{
    std::vector<uint8_t> letters;
    for (uint8_t c = 0x41; c <= 0x54; ++c) {
        letters.push_back(c);
    }
    // Each line starts with the offset in at least four hex digits. Then come up to the requested
    // count of bytes, with an extra space after the eighth, two spaces, and the text column. The
    // last line is not padded out, and there is no newline after it.
    EXPECT_EQ("0000: 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n"
              "0010: 51 52 53 54  QRST",
              strings::hexDump(letters.data(), static_cast<uint32_t>(letters.size()), 16));

    const uint8_t mixed[3] = {' ', 0x00, 0x7F};
    // Space, NUL and DEL all show as '.' in the text column, so only visible characters are
    // printed as themselves.
    EXPECT_EQ("0000: 20 00 7F  ...", strings::hexDump(Payload(mixed, 3), 8));
    EXPECT_EQ("", strings::hexDump(Payload(), 16));

    // Offsets past 0xFFFF grow a digit instead of wrapping.
    std::vector<uint8_t> big(0x10010, 0x2E);
    std::string dump = strings::hexDump(big.data(), static_cast<uint32_t>(big.size()), 16);
    // With 0x10010 bytes at 16 per line, the last line starts at offset 0x10000 and is printed
    // with five digits.
    EXPECT_EQ("10000: 2E", dump.substr(dump.rfind('\n') + 1, 9));
}

TEST(StringsWideTest, NarrowAndWideRoundTripEveryByte)
{
    std::string all;
    // Every byte except NUL is used; the loop starts at 1.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    std::wstring wide = strings::toWide(all);
    ASSERT_EQ(all.size(), wide.size());
    // Each byte becomes one wchar_t read as a signed char. Byte 0x80 sits at index 0x7F because
    // the loop starts at 1, and it widens to -128.
    EXPECT_EQ(static_cast<wchar_t>(-128), wide[0x7F]);
    EXPECT_EQ(L'A', wide[0x40]);
    // toNarrow undoes toWide exactly for all 255 bytes.
    EXPECT_EQ(all, strings::toNarrow(wide));
}
