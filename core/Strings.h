#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Payload.h"
#include "core/Status.h"

namespace sxv {
namespace core {
namespace strings {

// Texts are byte strings treated as ASCII; case folding touches A-Z and a-z only.

// Booleans
std::string toString(bool value);
bool isBool(const std::string& text);
bool isTrue(std::string text);

// Comparison and classification
bool equals(const std::string& a, const std::string& b, bool caseInsensitive);
bool equals(const std::wstring& a, const std::wstring& b, bool caseInsensitive);
bool startsWith(std::string text, std::string prefix, bool caseInsensitive);
bool endsWith(std::string text, std::string suffix, bool caseInsensitive);
bool contains(std::string text, std::string needle, bool caseInsensitive);
bool contains(std::wstring text, std::wstring needle, bool caseInsensitive);
bool regexMatch(std::string text, std::string pattern);
bool isNotAscii(char c);
bool isDigits(const std::string& text);
bool isNumber(const std::string& text);
bool isHex(const std::string& text);

// ASCII case folding of a whole text.
std::string toUpper(std::string text);
std::string toLower(std::string text);

// Editing
void replaceAll(std::string& text, const std::string& from, const std::string& to);
std::string trim(std::string text);
std::vector<std::string> split(const std::string& text, const std::string& delimiters);
std::vector<std::wstring> split(const std::wstring& text, const std::wstring& delimiters);
std::string join(const std::vector<std::string>& items, const std::string& separator);

// Numbers to text: decimal, left-filled with '0' to `width` characters.
std::string toString(int8_t value, int width);
std::string toString(int8_t value);
std::string toString(int16_t value, int width);
std::string toString(int16_t value);
std::string toString(int32_t value, int width);
std::string toString(int32_t value);
std::string toString(int64_t value, int width);
std::string toString(int64_t value);
std::string toString(uint8_t value, int width);
std::string toString(uint8_t value);
std::string toString(uint16_t value, int width);
std::string toString(uint16_t value);
std::string toString(uint32_t value, int width);
std::string toString(uint32_t value);
std::string toString(uint64_t value, int width);
std::string toString(uint64_t value);
// Only declared where unsigned long is a type of its own (32-bit builds,
// where uint64_t is unsigned long long); elsewhere uint64_t covers it.
#if !defined(__LP64__) && !defined(_LP64)
std::string toString(unsigned long value);
#endif
std::string toString(double value, int width, int precision);

// Hexadecimal, upper case, no prefix, left-filled with '0' to `width`.
// Signed values are sign-extended to 64 bits first.
std::string toHexString(int8_t value, int width);
std::string toHexString(int16_t value, int width);
std::string toHexString(int32_t value, int width);
std::string toHexString(int64_t value, int width);
std::string toHexString(uint8_t value, int width);
std::string toHexString(uint16_t value, int width);
std::string toHexString(uint32_t value, int width);
std::string toHexString(uint64_t value, int width);

// "<n> MB|GB|TB|PB" in units of 1000 or 1024.
std::string toByteSizeString(uint64_t bytes, bool decimalUnits, bool wholeNumber);

// Text to numbers. These never fail: reading stops at the first character
// that does not belong to the number. A text that holds no number at its
// start (the empty text and a lone "0x" included) reads as 0; a value too
// large for the result saturates at the result's limit (UINT64_MAX, or
// INT64_MAX / INT64_MIN for signed decimal text).
uint64_t parseHex(const std::string& text);
uint64_t parseUInt64(const std::string& text);
int64_t parseInt64(const std::string& text);
double parseDouble(const std::string& text);

// Checked reading of a whole text as an integer of `widthBits` bits
// (8, 16, 32 or 64), for values that come from requests and replies.
// The base is chosen as parseInt64 chooses it: decimal digits are decimal,
// a text with a hex letter or a "0x" prefix is hexadecimal; signed decimal
// text may carry a leading '-', any decimal text a leading '+'. Surrounding
// blanks are allowed. Returns false, leaving `bits` untouched, when the text
// holds no digits (the empty text, a lone "0x"), holds anything after the
// number, or when the value does not fit the width: decimal text must fit
// the signed or unsigned range of the width, hexadecimal text is a bit
// pattern and must fit `widthBits` bits. On success `bits` holds the
// value's two's-complement pattern in the low `widthBits` bits.
bool tryParseInteger(const std::string& text, unsigned widthBits, bool isSigned, uint64_t& bits);

// True when the text, after an optional "0x"/"0X" prefix, holds no digit
// other than '0' (so the empty text counts as zero). Looks at the digits
// themselves, so a number of any length is judged correctly.
bool isZeroHex(const std::string& text);

// Bytes and payloads
std::string toHexString(const uint8_t* data, uint32_t length);
std::string toHexString(const char* data, uint32_t length);
std::string toHexString(const Payload& payload);
std::string toString(const Payload& payload);

// Removes every `separator` from the text and reads the rest as pairs of
// hexadecimal digits. An odd digit count or any non-hex character gives an
// empty payload.
Payload hexToPayload(std::string text, const std::string& separator);

std::string fromBytes(const void* data, uint32_t length);
Status copyToBuffer(const std::string& text, char* buffer, uint32_t& length);

// Lines of "<offset>: <hex bytes>  <ASCII>", no trailing line feed; a
// bytesPerLine of 0 puts everything on one line.
std::string hexDump(const uint8_t* data, uint32_t length, uint32_t bytesPerLine);
std::string hexDump(const Payload& payload, uint32_t bytesPerLine);

// Wide and narrow texts
std::wstring toWide(const std::string& text);
std::string toNarrow(const std::wstring& text);

} // namespace strings
} // namespace core
} // namespace sxv
