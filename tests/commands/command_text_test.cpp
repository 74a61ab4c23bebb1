// The value lines every command and answer description is made of.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "commands/CommandText.h"
#include "core/Strings.h"

namespace text = sxv::commands::text;

// valueLine joins the label, the value in hex zero-filled to at least the given digit count, and
// the decimal value in parentheses, then ends with a newline.
TEST(CommandText, ValueLineIsLabelZeroFilledHexAndDecimal)
{
    struct Case {
        std::string label;
        uint64_t value;
        int digits;
        std::string line;
    };
    // Edge cases: 0xABC asked for 2 digits keeps all three, UINT64_MAX checks the full 64-bit
    // range in both forms, and digits of 0 or -1 add no padding, so 10 prints as A.
    const Case cases[] = {
        {"  LBA Low          : 0x", 0, 2, "  LBA Low          : 0x00 (0)\n"},
        {"x: 0x", 0x50, 2, "x: 0x50 (80)\n"},
        {"x: 0x", 0xABC, 2, "x: 0xABC (2748)\n"}, // wider than asked: nothing is cut
        {"x: 0x", 0xFF001F40, 8, "x: 0xFF001F40 (4278198080)\n"},
        {"x: 0x", UINT64_MAX, 16, "x: 0xFFFFFFFFFFFFFFFF (18446744073709551615)\n"},
        {"", 7, 0, "7 (7)\n"},
        {"x: 0x", 10, -1, "x: 0xA (10)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line, text::valueLine(c.label, c.value, c.digits)) << c.line;
        // The C-string overload appends after text already in the buffer rather than replacing it.
        std::string appended = "before\n";
        text::appendValueLine(appended, c.label.c_str(), c.value, c.digits);
        EXPECT_EQ("before\n" + c.line, appended);
        // The buffer is emptied so the std::string overload is checked starting from nothing.
        appended.clear();
        text::appendValueLine(appended, c.label, c.value, c.digits);
        EXPECT_EQ(c.line, appended);
        // The same text as the kit's own number forms.
        EXPECT_EQ(c.label + sxv::core::strings::toHexString(c.value, c.digits) + " (" +
                      sxv::core::strings::toString(c.value) + ")\n",
                  text::valueLine(c.label, c.value, c.digits));
    }
}
