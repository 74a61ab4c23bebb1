/*
 * Text helpers used across the kit: ASCII case folding and classification, splitting and joining,
 * decimal and hexadecimal formatting, lenient and strict number parsing, hex conversion of byte
 * buffers and payloads, and byte-wise wide/narrow conversion. Formatting runs through hand-written
 * digit loops (decimal, hex64) that share one zero-fill rule. Parsing runs through saturating
 * digit readers (readDecimalDigits, readHexDigits) shared by the lenient parsers, which fall back
 * to 0 or a clamped value on bad input, and by the strict tryParseInteger, which reports failure
 * instead.
 */
#include "core/Strings.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>

#include <boost/regex.hpp>

namespace sxv {
namespace core {
namespace strings {

namespace {

// Upper-case digit table indexed by a nibble value 0..15, so every hex text this file writes is
// upper case.
const char HEX_DIGITS[] = "0123456789ABCDEF";

// ASCII-only case mapping that does not consult the C locale: anything outside 'a'..'z', including
// bytes 0x80 and above, passes through unchanged; the wide overloads below follow the same rule so
// narrow and wide comparisons fold alike.
char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

wchar_t lowerAscii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

wchar_t upperAscii(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Value of a hexadecimal digit of either case, or -1.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The six characters the "C" locale's isspace accepts; used to skip leading white space, and
// trailing white space in tryParseInteger.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool hasHexPrefix(const std::string& text)
{
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Pads with leading zeros up to width; a width of zero or less, or one the digits already reach,
// leaves them as they are, so nothing is ever cut: "1F" at width 4 gives "001F".
std::string zeroFill(const std::string& digits, int width)
{
    if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
        return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
    }
    return digits;
}

// Writes digits from the end of the buffer backwards; 24 bytes hold the 20 digits of UINT64_MAX
// plus a sign, and the do-while makes zero print as "0".
std::string decimal(uint64_t magnitude, bool negative, int width)
{
    char buffer[24];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        *--p = '-';
    }
    // The fill goes in front of the sign too, as a stream with a '0' fill
    // and the default adjustment would write it.
    return zeroFill(std::string(p, end), width);
}

// The magnitude is the two's-complement negation done in unsigned arithmetic, so INT64_MIN gives
// 9223372036854775808 without the signed overflow that -value would hit.
std::string signedDecimal(int64_t value, int width)
{
    bool negative = value < 0;
    uint64_t magnitude = negative ? (~static_cast<uint64_t>(value) + 1) : static_cast<uint64_t>(value);
    return decimal(magnitude, negative, width);
}

// Sixteen bytes hold the sixteen nibbles of a 64-bit value; no prefix is written, and 255 at width
// 4 gives "00FF".
std::string hex64(uint64_t value, int width)
{
    char buffer[16];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    do {
        *--p = HEX_DIGITS[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return zeroFill(std::string(p, end), width);
}

// Accumulates decimal digits from `text[pos]`; saturates at UINT64_MAX.
// Returns the number of digits read.
std::size_t readDecimalDigits(const std::string& text, std::size_t pos, uint64_t& value, bool& overflow)
{
    std::size_t start = pos;
    value = 0;
    overflow = false;
    for (; pos < text.size() && isDecimalDigit(text[pos]); ++pos) {
        unsigned digit = static_cast<unsigned>(text[pos] - '0');
        // This is value * 10 + digit > UINT64_MAX rearranged so the test itself cannot overflow:
        // from 1844674407370955161, digit 5 still fits (giving UINT64_MAX) and digit 6 trips it.
        // After that the value stays at UINT64_MAX and later digits are only consumed, so the
        // returned count still covers them.
        if (value > (UINT64_MAX - digit) / 10) {
            overflow = true;
            value = UINT64_MAX;
        } else if (!overflow) {
            value = value * 10 + digit;
        }
    }
    return pos - start;
}

// Accumulates hexadecimal digits from `text[pos]`; saturates at UINT64_MAX.
std::size_t readHexDigits(const std::string& text, std::size_t pos, uint64_t& value, bool& overflow)
{
    std::size_t start = pos;
    value = 0;
    overflow = false;
    for (; pos < text.size() && hexValue(text[pos]) >= 0; ++pos) {
        // Shifting by four would drop high bits once value exceeds UINT64_MAX >> 4; leading zeros
        // keep the value at zero, so a long run of zeros before a small number does not count as
        // overflow.
        if (value > (UINT64_MAX >> 4)) {
            overflow = true;
        }
        if (overflow) {
            value = UINT64_MAX;
        } else {
            value = (value << 4) | static_cast<uint64_t>(hexValue(text[pos]));
        }
    }
    return pos - start;
}

// A decimal reading in the manner of a stream extraction: leading white
// space, an optional sign, digits up to the first non-digit.
struct DecimalReading {
    bool negative = false;
    uint64_t magnitude = 0;
    bool overflow = false;
    std::size_t digits = 0;
    std::size_t end = 0;
};

// Reads like a stream extraction and stops after the digits: "  -12abc" gives negative, magnitude
// 12, two digits and end 5. A sign with no digits after it gives zero digits, which the callers
// turn into 0.
DecimalReading readSignedDecimal(const std::string& text)
{
    DecimalReading reading;
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos])) {
        ++pos;
    }
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        reading.negative = text[pos] == '-';
        ++pos;
    }
    reading.digits = readDecimalDigits(text, pos, reading.magnitude, reading.overflow);
    reading.end = pos + reading.digits;
    return reading;
}

// Clamps to the int64 range: a negative magnitude may reach 2^63, so "-9223372036854775808" yields
// INT64_MIN exactly and anything larger saturates to it; positive values clamp at INT64_MAX, and
// no digits give 0.
int64_t toSignedSaturated(const DecimalReading& reading)
{
    const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (reading.digits == 0) {
        return 0;
    }
    if (reading.negative) {
        if (reading.overflow || reading.magnitude > maxPositive + 1) {
            return std::numeric_limits<int64_t>::min();
        }
        // For a magnitude of 2^63 the unsigned negation yields the bit pattern of INT64_MIN, which
        // no signed negation could produce.
        return static_cast<int64_t>(~reading.magnitude + 1);
    }
    if (reading.overflow || reading.magnitude > maxPositive) {
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(reading.magnitude);
}

} // namespace

// ---------------------------------------------------------------- booleans

std::string toString(bool value)
{
    // Capitalised words; isBool and isTrue both fold case, so these texts read back.
    return value ? "True" : "False";
}

bool isBool(const std::string& text)
{
    return text == "0" || text == "1" || equals(text, "true", true) || equals(text, "false", true);
}

bool isTrue(std::string text)
{
    // Only the word true, in any ASCII case; "1", which isBool accepts, reads as false here.
    return toLower(text) == "true";
}

// ------------------------------------------------ comparison, classification

namespace {

// Case folding covers the ASCII letters only, for narrow and wide texts alike.
template <typename Text>
bool equalText(const Text& a, const Text& b, bool caseInsensitive)
{
    // The size test lets the loop index both texts; the upperAscii overload chosen by the
    // character type keeps wide folding ASCII-only too.
    if (a.size() != b.size()) {
        return false;
    }
    if (!caseInsensitive) {
        return a == b;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

bool equals(const std::string& a, const std::string& b, bool caseInsensitive)
{
    return equalText(a, b, caseInsensitive);
}

bool equals(const std::wstring& a, const std::wstring& b, bool caseInsensitive)
{
    return equalText(a, b, caseInsensitive);
}

bool startsWith(std::string text, std::string prefix, bool caseInsensitive)
{
    // The length test uses the original texts, which is sound because ASCII folding never changes
    // a length.
    if (text.size() < prefix.size()) {
        return false;
    }
    if (caseInsensitive) {
        text = toLower(text);
        prefix = toLower(prefix);
    }
    // Compared as NUL-terminated texts: a NUL in either ends the comparison.
    return std::strncmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

bool endsWith(std::string text, std::string suffix, bool caseInsensitive)
{
    if (text.size() < suffix.size()) {
        return false;
    }
    if (caseInsensitive) {
        text = toLower(text);
        suffix = toLower(suffix);
    }
    // The start offset is in range thanks to the length test above; unlike startsWith, embedded
    // NULs take part in this comparison.
    return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool contains(std::string text, std::string needle, bool caseInsensitive)
{
    if (caseInsensitive) {
        text = toLower(text);
        needle = toLower(needle);
    }
    // An empty needle is found in any text, including an empty one, since find of an empty string
    // succeeds at position 0.
    return text.find(needle) != std::string::npos;
}

bool contains(std::wstring text, std::wstring needle, bool caseInsensitive)
{
    if (caseInsensitive) {
        for (auto& c : text) {
            c = lowerAscii(c);
        }
        for (auto& c : needle) {
            c = lowerAscii(c);
        }
    }
    return text.find(needle) != std::wstring::npos;
}

// boost::regex_match requires the whole text to match, not just a part of it. A pattern boost
// cannot compile throws, and the catch turns that and any other throw during matching into false,
// so a bad pattern reads the same as a non-match.
bool regexMatch(std::string text, std::string pattern)
{
    try {
        boost::regex expression(pattern);
        return boost::regex_match(text, expression);
    } catch (...) {
        return false;
    }
}

// True for control characters below 0x20 and for 0x7F and above; a space counts as printable here.
bool isNotAscii(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte > 0x7E;
}

// An empty text is not digits, and no sign is allowed, so "-1" fails.
bool isDigits(const std::string& text)
{
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!isDecimalDigit(c)) {
            return false;
        }
    }
    return true;
}

// Allows one leading minus and at most one decimal point; no plus sign, exponent or white space,
// so "1e5" and " 1" fail.
bool isNumber(const std::string& text)
{
    std::size_t pos = (!text.empty() && text[0] == '-') ? 1 : 0;
    bool seenPoint = false;
    for (; pos < text.size(); ++pos) {
        if (text[pos] == '.') {
            if (seenPoint) {
                return false;
            }
            seenPoint = true;
        } else if (!isDecimalDigit(text[pos])) {
            return false;
        }
    }
    return true;
}

// An optional 0x prefix, then hex digits of either case; a digits-only text also passes, which is
// why the parsers below test isDigits first.
bool isHex(const std::string& text)
{
    std::size_t pos = hasHexPrefix(text) ? 2 : 0;
    for (; pos < text.size(); ++pos) {
        if (hexValue(text[pos]) < 0) {
            return false;
        }
    }
    return true;
}

std::string toUpper(std::string text)
{
    for (auto& c : text) {
        c = upperAscii(c);
    }
    return text;
}

std::string toLower(std::string text)
{
    for (auto& c : text) {
        c = lowerAscii(c);
    }
    return text;
}

// ----------------------------------------------------------------- editing

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty pattern would match at every position without advancing, so it is refused up front.
    if (from.empty()) {
        return;
    }
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Resumes after the inserted text so it is never rescanned: replacing "a" with "aa" in
        // "aa" gives "aaaa" and ends.
        pos += to.size();
    }
}

// Drops every character isNotAscii flags from the whole text, not only at the ends, so "A\tB"
// becomes "AB"; only then are leading and trailing spaces stripped, and a text left with nothing
// but spaces becomes empty.
std::string trim(std::string text)
{
    std::string printable;
    printable.reserve(text.size());
    for (char c : text) {
        if (!isNotAscii(c)) {
            printable.push_back(c);
        }
    }
    std::size_t first = printable.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    std::size_t last = printable.find_last_not_of(' ');
    return printable.substr(first, last - first + 1);
}

namespace {

// Splits at each single character of the delimiter set, not at the set as one string: "a,b;c" with
// ",;" gives three pieces. Adjacent delimiters yield empty pieces, and the result always holds at
// least one piece, the whole text when no delimiter occurs or the set is empty.
template <typename Text>
std::vector<Text> splitText(const Text& text, const Text& delimiterText)
{
    // The delimiter set ends at its first NUL.
    Text delimiters(delimiterText.c_str());
    std::vector<Text> pieces;
    std::size_t start = 0;
    if (!delimiters.empty()) {
        std::size_t pos;
        while ((pos = text.find_first_of(delimiters, start)) != Text::npos) {
            pieces.push_back(text.substr(start, pos - start));
            // Each delimiter is one character long, so the next piece starts one past it.
            start = pos + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

std::vector<std::string> split(const std::string& text, const std::string& delimiters)
{
    return splitText(text, delimiters);
}

std::vector<std::wstring> split(const std::wstring& text, const std::wstring& delimiters)
{
    return splitText(text, delimiters);
}

// The separator goes only between items: an empty list gives an empty text and a single item comes
// back as it is.
std::string join(const std::vector<std::string>& items, const std::string& separator)
{
    std::string result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            result += separator;
        }
        result += items[i];
    }
    return result;
}

// --------------------------------------------------------- numbers to text

std::string toString(int8_t value, int width)
{
    // Every signed width is widened to int64_t so one formatting path serves all of them; int8_t
    // -5 at width 4 gives "00-5".
    return signedDecimal(value, width);
}
std::string toString(int8_t value)
{
    return signedDecimal(value, 0);
}
std::string toString(int16_t value, int width)
{
    return signedDecimal(value, width);
}
std::string toString(int16_t value)
{
    return signedDecimal(value, 0);
}
std::string toString(int32_t value, int width)
{
    return signedDecimal(value, width);
}
std::string toString(int32_t value)
{
    return signedDecimal(value, 0);
}
std::string toString(int64_t value, int width)
{
    return signedDecimal(value, width);
}
std::string toString(int64_t value)
{
    return signedDecimal(value, 0);
}
std::string toString(uint8_t value, int width)
{
    // Unsigned values go in as magnitudes with no sign.
    return decimal(value, false, width);
}
std::string toString(uint8_t value)
{
    return decimal(value, false, 0);
}
std::string toString(uint16_t value, int width)
{
    return decimal(value, false, width);
}
std::string toString(uint16_t value)
{
    return decimal(value, false, 0);
}
std::string toString(uint32_t value, int width)
{
    return decimal(value, false, width);
}
std::string toString(uint32_t value)
{
    return decimal(value, false, 0);
}
std::string toString(uint64_t value, int width)
{
    return decimal(value, false, width);
}
std::string toString(uint64_t value)
{
    return decimal(value, false, 0);
}
#if !defined(__LP64__) && !defined(_LP64)
// Only built where long is not 64 bits; there unsigned long matches none of the fixed-width
// overloads exactly, so a call with one would otherwise be ambiguous.
std::string toString(unsigned long value)
{
    return decimal(value, false, 0);
}
#endif

// The classic locale keeps the decimal separator a '.', whatever the process locale; fixed
// notation with precision digits after the point, zero-filled on the left to width, so (3.14159,
// 6, 2) gives "003.14".
std::string toString(double value, int width, int precision)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setfill('0') << std::setw(width) << std::fixed << std::setprecision(precision) << value;
    return text.str();
}

std::string toHexString(int8_t value, int width)
{
    // Signed values are sign-extended to 64 bits before formatting, so int8_t -1 prints as sixteen
    // F digits, not "FF"; width only pads and never cuts.
    return hex64(static_cast<uint64_t>(static_cast<int64_t>(value)), width);
}
std::string toHexString(int16_t value, int width)
{
    return hex64(static_cast<uint64_t>(static_cast<int64_t>(value)), width);
}
std::string toHexString(int32_t value, int width)
{
    return hex64(static_cast<uint64_t>(static_cast<int64_t>(value)), width);
}
std::string toHexString(int64_t value, int width)
{
    return hex64(static_cast<uint64_t>(value), width);
}
std::string toHexString(uint8_t value, int width)
{
    return hex64(value, width);
}
std::string toHexString(uint16_t value, int width)
{
    return hex64(value, width);
}
std::string toHexString(uint32_t value, int width)
{
    return hex64(value, width);
}
std::string toHexString(uint64_t value, int width)
{
    return hex64(value, width);
}

std::string toByteSizeString(uint64_t bytes, bool decimalUnits, bool wholeNumber)
{
    // The first two divisions turn bytes into MB, and each later step moves up one unit while the
    // value is still at least one step, stopping at PB. With decimal units 1 500 000 000 000 bytes
    // gives 1 500 000 MB, then 1500 GB, then "1.50 TB", or "1 TB" with wholeNumber, which
    // truncates toward zero; under one megabyte the text stays in MB, as in "0.50 MB".
    const double step = decimalUnits ? 1000.0 : 1024.0;
    double size = static_cast<double>(bytes) / step / step;
    const char* unit = "MB";
    if (size >= step) {
        size /= step;
        unit = "GB";
        if (size >= step) {
            size /= step;
            unit = "TB";
            if (size >= step) {
                size /= step;
                unit = "PB";
            }
        }
    }
    std::string number = wholeNumber ? toString(static_cast<int64_t>(size)) : toString(size, 0, 2);
    return number + " " + unit;
}

// --------------------------------------------------------- text to numbers

uint64_t parseHex(const std::string& text)
{
    // Lenient: skips leading white space and one 0x prefix, reads hex digits up to the first other
    // character and ignores the rest, so " 0x1Fzz" gives 31, text with no digits gives 0, and too
    // many digits saturate at UINT64_MAX.
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos])) {
        ++pos;
    }
    if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        pos += 2;
    }
    uint64_t value = 0;
    bool overflow = false;
    readHexDigits(text, pos, value, overflow);
    return value;
}

uint64_t parseUInt64(const std::string& text)
{
    // Order matters: pure digits are read as decimal, then anything isHex accepts as hexadecimal,
    // so "10" is ten but "1e5" is 0x1E5, 485, and "ff" is 255. Other text falls back to a
    // stream-like decimal reading: no digits give 0, overflow gives UINT64_MAX, and "-1" gives
    // UINT64_MAX through the wrap below.
    if (isDigits(text)) {
        uint64_t value = 0;
        bool overflow = false;
        readDecimalDigits(text, 0, value, overflow);
        return value;
    }
    if (isHex(text)) {
        return parseHex(text);
    }
    DecimalReading reading = readSignedDecimal(text);
    if (reading.digits == 0) {
        return 0;
    }
    if (reading.overflow) {
        return UINT64_MAX;
    }
    // A minus sign negates modulo 2^64, as an unsigned stream extraction does.
    return reading.negative ? (~reading.magnitude + 1) : reading.magnitude;
}

int64_t parseInt64(const std::string& text)
{
    // Same order as parseUInt64. Decimal saturates to the int64 range, while hexadecimal is read
    // as a 64-bit pattern and reinterpreted, so "FFFFFFFFFFFFFFFF" gives -1 but
    // "18446744073709551615" gives INT64_MAX.
    if (isDigits(text)) {
        DecimalReading reading;
        reading.digits = readDecimalDigits(text, 0, reading.magnitude, reading.overflow);
        return toSignedSaturated(reading);
    }
    if (isHex(text)) {
        return static_cast<int64_t>(parseHex(text));
    }
    return toSignedSaturated(readSignedDecimal(text));
}

double parseDouble(const std::string& text)
{
    // Find the longest prefix of the form [ws][sign]digits[.digits][e[sign]digits]
    // and let strtod read exactly that (the process keeps the "C" locale).
    std::size_t pos = 0;
    while (pos < text.size() && isSpace(text[pos])) {
        ++pos;
    }
    std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    std::size_t mantissaDigits = 0;
    while (pos < text.size() && isDecimalDigit(text[pos])) {
        ++pos;
        ++mantissaDigits;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && isDecimalDigit(text[pos])) {
            ++pos;
            ++mantissaDigits;
        }
    }
    // A sign or point with no digit, and words such as "inf" or "nan", give 0.0 without reaching
    // strtod.
    if (mantissaDigits == 0) {
        return 0.0;
    }
    std::size_t end = pos;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        std::size_t exponentDigits = exponent;
        while (exponentDigits < text.size() && isDecimalDigit(text[exponentDigits])) {
            ++exponentDigits;
        }
        // An 'e' with no digits after it is left out of the number, so "2e" and "2e+" read as 2.
        if (exponentDigits > exponent) {
            end = exponentDigits;
        }
    }
    // strtod sees only the checked prefix, so trailing text never changes the result: "1.5e3xyz"
    // gives 1500.
    std::string number = text.substr(start, end - start);
    return std::strtod(number.c_str(), nullptr);
}

bool tryParseInteger(const std::string& text, unsigned widthBits, bool isSigned, uint64_t& bits)
{
    // Strict counterpart of the parsers above: the whole text, apart from surrounding white space,
    // must be one number that fits widthBits bits. The result is that width's raw bit pattern for
    // the caller to reinterpret; on any failure false is returned and bits is left untouched.
    if (widthBits == 0 || widthBits > 64) {
        return false;
    }
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(text[first])) {
        ++first;
    }
    while (last > first && isSpace(text[last - 1])) {
        --last;
    }
    std::string number = text.substr(first, last - first);
    if (number.empty()) {
        return false;
    }

    // Shifting by 64 is undefined, so the full width takes UINT64_MAX directly; at 8 bits mask is
    // 0xFF and signedMax 0x7F.
    const uint64_t mask = widthBits == 64 ? UINT64_MAX : ((uint64_t(1) << widthBits) - 1);
    const uint64_t signedMax = mask >> 1;

    bool negative = false;
    bool decimalText = false;
    std::string digits = number;
    if (number[0] == '+' || number[0] == '-') {
        // A sign is only read with decimal digits.
        negative = number[0] == '-';
        digits = number.substr(1);
        if (!isDigits(digits)) {
            return false;
        }
        decimalText = true;
    } else if (isDigits(number)) {
        decimalText = true;
    } else if (isHex(number)) {
        digits = hasHexPrefix(number) ? number.substr(2) : number;
        // "0x" alone passes isHex but leaves no digits, so it is refused here.
        if (digits.empty()) {
            return false;
        }
    } else {
        return false;
    }

    uint64_t magnitude = 0;
    bool overflow = false;
    if (decimalText) {
        readDecimalDigits(digits, 0, magnitude, overflow);
    } else {
        readHexDigits(digits, 0, magnitude, overflow);
    }
    // Digits that overflow 64 bits fail at every width, before any range test.
    if (overflow) {
        return false;
    }

    if (!decimalText) {
        // Hexadecimal text is a bit pattern of the width.
        if (magnitude > mask) {
            // At 8 bits "0xFF" is accepted whether signed or not, giving bits 0xFF, and "0x100" is
            // refused.
            return false;
        }
        bits = magnitude;
        return true;
    }
    // Negative decimal: unsigned widths accept only "-0", and signed widths accept magnitudes up
    // to signedMax + 1, so "-128" at 8 bits gives 0x80 through (~128 + 1) & 0xFF while "-129"
    // fails.
    if (negative) {
        if (magnitude != 0 && (!isSigned || magnitude > signedMax + 1)) {
            return false;
        }
        bits = (~magnitude + 1) & mask;
        return true;
    }
    // Positive decimal must fit the signed or the unsigned range: "128" fails at 8 bits signed and
    // passes unsigned.
    if (magnitude > (isSigned ? signedMax : mask)) {
        return false;
    }
    bits = magnitude;
    return true;
}

bool isZeroHex(const std::string& text)
{
    // An optional 0x prefix, then only '0' characters; any other digit makes it false.
    std::size_t pos = hasHexPrefix(text) ? 2 : 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] != '0') {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------- bytes and payloads

std::string toHexString(const uint8_t* data, uint32_t length)
{
    std::string text;
    // Two upper-case digits per byte, high nibble first, with no separator or prefix, so {0x0A,
    // 0xFF} gives "0AFF"; a null pointer gives an empty text whatever the length.
    if (data == nullptr) {
        return text;
    }
    text.reserve(static_cast<std::size_t>(length) * 2);
    for (uint32_t i = 0; i < length; ++i) {
        text.push_back(HEX_DIGITS[data[i] >> 4]);
        text.push_back(HEX_DIGITS[data[i] & 0xF]);
    }
    return text;
}

std::string toHexString(const char* data, uint32_t length)
{
    return toHexString(reinterpret_cast<const uint8_t*>(data), length);
}

std::string toHexString(const Payload& payload)
{
    return toHexString(payload.data(), payload.size());
}

std::string toString(const Payload& payload)
{
    // A payload's text form is its hex string.
    return toHexString(payload);
}

Payload hexToPayload(std::string text, const std::string& separator)
{
    // The separator is removed everywhere first, so "0A:FF" with ":" gives the bytes 0x0A and
    // 0xFF. What is left must be an even count of hex digits: a 0x prefix, white space or an odd
    // length yields an empty Payload rather than a partial one.
    if (!separator.empty()) {
        replaceAll(text, separator, "");
    }
    // A payload holds at most 2^32 - 1 bytes (a bound only a 64-bit build can reach).
    const uint64_t byteCount = text.size() / 2;
    if (text.size() % 2 != 0 || byteCount > UINT32_MAX) {
        return Payload();
    }
    for (char c : text) {
        if (hexValue(c) < 0) {
            // A stray character would otherwise turn into a silent wrong byte.
            return Payload();
        }
    }
    Payload result(static_cast<uint32_t>(byteCount));
    for (uint32_t i = 0; i < result.size(); ++i) {
        // Each byte comes from a pair of characters, high nibble first; the scan above guarantees
        // hexValue never returns -1 here.
        result.data()[i] = static_cast<uint8_t>((hexValue(text[2 * i]) << 4) | hexValue(text[2 * i + 1]));
    }
    return result;
}

std::string fromBytes(const void* data, uint32_t length)
{
    // Reads at most length bytes and stops at the first NUL, so a NUL-padded fixed-width field
    // comes back without its padding; with no NUL all length bytes are kept.
    if (data == nullptr) {
        return "";
    }
    const char* bytes = static_cast<const char*>(data);
    const void* nul = std::memchr(bytes, 0, length);
    std::size_t size = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : length;
    return std::string(bytes, size);
}

Status copyToBuffer(const std::string& text, char* buffer, uint32_t& length)
{
    // needed counts the terminating NUL. The size test comes before the null test, so a null
    // buffer with length 0 yields bufferTooSmall and the needed size; on every path length is set
    // to that size, capped at UINT32_MAX.
    const uint64_t needed = static_cast<uint64_t>(text.size()) + 1;
    Status result;
    if (length < needed) {
        result = statuses::bufferTooSmall();
    } else if (buffer == nullptr) {
        result = statuses::invalidArguments();
    } else {
        std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(needed));
        result = statuses::completedSuccessfully();
    }
    length = needed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(needed);
    return result;
}

std::string hexDump(const uint8_t* data, uint32_t length, uint32_t bytesPerLine)
{
    // Each line is a zero-filled hex offset of at least four digits and a colon, the bytes as hex
    // pairs with an extra space after every eighth byte when more follow, then the bytes as text;
    // at 16 bytes per line the second line starts "0010: ". A bytesPerLine of zero puts everything
    // on one line.
    if (data == nullptr || length == 0) {
        return "";
    }
    if (bytesPerLine == 0) {
        bytesPerLine = length;
    }
    std::string dump;
    for (uint32_t lineStart = 0; lineStart < length; lineStart += bytesPerLine) {
        uint32_t lineLength = length - lineStart < bytesPerLine ? length - lineStart : bytesPerLine;
        if (lineStart > 0) {
            dump += "\n";
        }
        dump += toHexString(lineStart, 4);
        dump += ": ";
        for (uint32_t i = 0; i < lineLength; ++i) {
            uint8_t byte = data[lineStart + i];
            dump.push_back(HEX_DIGITS[byte >> 4]);
            dump.push_back(HEX_DIGITS[byte & 0xF]);
            dump.push_back(' ');
            if ((i + 1) % 8 == 0 && i + 1 < lineLength) {
                dump.push_back(' ');
            }
        }
        dump.push_back(' ');
        for (uint32_t i = 0; i < lineLength; ++i) {
            uint8_t byte = data[lineStart + i];
            // Only 0x21..0x7E show as themselves; a space byte shows as '.' like control and high
            // bytes, so the text column never holds blanks.
            dump.push_back((byte >= 0x21 && byte <= 0x7E) ? static_cast<char>(byte) : '.');
        }
        // Stops before lineStart += bytesPerLine could wrap past UINT32_MAX and start again at a
        // small offset.
        if (lineStart > UINT32_MAX - bytesPerLine) {
            break;
        }
    }
    return dump;
}

std::string hexDump(const Payload& payload, uint32_t bytesPerLine)
{
    return hexDump(payload.data(), payload.size(), bytesPerLine);
}

// -------------------------------------------------------- wide and narrow

std::wstring toWide(const std::string& text)
{
    // Byte-wise widening, not a character-set conversion: each char passes through signed char, so
    // bytes 0x80 and above become negative values carried into wchar_t. toNarrow keeps the low
    // eight bits of each wide character, so toNarrow(toWide(s)) gives back s for any s.
    std::wstring wide;
    wide.reserve(text.size());
    for (char c : text) {
        wide.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
    }
    return wide;
}

std::string toNarrow(const std::wstring& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // Wide characters above 0xFF lose their high bits: 0x141 becomes 0x41, 'A'.
        narrow.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFF));
    }
    return narrow;
}

} // namespace strings
} // namespace core
} // namespace sxv
