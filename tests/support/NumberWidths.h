#pragma once
// The integer types of a document, each with a text read whole and one refused, for the tests
// of what reads documents from outside: job requests and firmware modules' answers. The
// refused text is a number just past the type's limit (never cut to the type's width), a text
// that is not one whole number (never read in part) or one without a number (never read as 0).

#include <string>

namespace sxv {
namespace test {

struct NumberWidth {
    const char* type;
    std::string read;
    std::string refused;
};

inline const NumberWidth NUMBER_WIDTHS[] = {
    {"uint8", "255", "256"},
    {"uint8", "0xFF", "0x100"},
    {"uint16", "65535", "65536"},
    {"uint32", "4294967295", "4294967296"},
    {"uint64", "18446744073709551615", "18446744073709551616"},
    {"uint64", "0", "-1"},
    {"sint16", "32767", "32768"},
    {"sint16", "-32768", "-32769"},
    {"sint32", "2147483647", "2147483648"},
    {"sint32", "-2147483648", "-2147483649"},
    {"sint64", "9223372036854775807", "9223372036854775808"},
    {"sint64", "-9223372036854775808", "-9223372036854775809"},
    // Only the leading number of these would be read: "0x100 " and " 0x100" as 0, "+0x1F"
    // and "-0x1" as 0, "12.9" as 12, "2.6e2" as 2. A decimal number may have blanks around it.
    {"uint16", "0x100", "0x100 "},
    {"uint16", "256", " 0x100"},
    {"uint8", "0x1F", "+0x1F"},
    {"sint32", "-1", "-0x1"},
    {"uint8", " 12 ", "12.9"},
    {"uint16", "260", "2.6e2"},
    // No number at all would read as 0: "xyz", a lone "0x", "x12", a lone sign.
    {"uint8", "0", "xyz"},
    {"uint16", "0x0", "0x"},
    {"uint32", "12", "x12"},
    {"sint32", "-12", "-"},
};

} // namespace test
} // namespace sxv
