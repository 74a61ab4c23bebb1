#pragma once
// The integer types of a document, each with a value at its limit (read whole) and one just
// past it (refused, never cut to the type's width), for the tests of what reads documents
// from outside: job requests and firmware modules' answers.

#include <string>

namespace sxv {
namespace test {

struct NumberWidth {
    const char* type;
    std::string limit;
    std::string beyond;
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
};

} // namespace test
} // namespace sxv
