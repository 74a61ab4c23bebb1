/*
 * String helpers for the command-line parser: token-type names, a numeric test, ASCII lowercasing,
 * blank trimming, case-insensitive comparison and splitting. splitTrimmed builds on
 * trimWhitespace, and stringsIEqual builds on toLowerCopy.
 */
#include "interfaces/cli/cliframework/CliFrameworkTypes.h"

#include <cctype>
#include <cstring>

#include "interfaces/cli/cliframework/Logger.h"

namespace cli {
namespace framework {

std::string tokenTypeToString(TokenType type)
{
    switch (type) {
    case TokenType::Value: return "Value";
    case TokenType::Verb: return "Verb";
    case TokenType::Option: return "Option";
    case TokenType::Target: return "Target";
    case TokenType::Property: return "Property";
    case TokenType::Equal: return "Equal";
    case TokenType::Comma: return "Comma";
    default: return "UNKNOWN";
    }
}

bool stringIsNumeric(const std::string& text, bool allowHex)
{
    CLI_TRACE("stringIsNumeric");
    const size_t n = text.size();
    if (n == 0)
        return false;
    // Text longer than one character that starts with '0' is either hex or rejected. Hex needs
    // allowHex, more than two characters, and "0x" followed only by hex digits, so "0x1F" is true.
    // "0.5", "012" and a bare "0x" all return false, while a lone "0" reaches the decimal loop.
    if (allowHex && n > 2) {
        if (text[0] == '0') {
            if (text[1] != 'x' && text[1] != 'X')
                return false;
            for (size_t i = 2; i < n; ++i) {
                if (!std::isxdigit(static_cast<unsigned char>(text[i])))
                    return false;
            }
            return true;
        }
    } else if (n > 1 && text[0] == '0') {
        return false;
    }
    // On the decimal path the text may have an optional leading '-', then digits and at most one
    // '.'. A digit is required somewhere, so "-" and "." give false while "-.5" gives true.
    size_t i = (text[0] == '-') ? 1 : 0;
    bool sawPoint = false;
    bool sawDigit = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            sawDigit = true;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            return false;
        }
    }
    return sawDigit;
}

std::string toLowerCopy(const std::string& text)
{
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string trimWhitespace(const std::string& text)
{
    const char* blanks = " \t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    // last cannot be npos here because first already found a non-blank. For example, "  ab " gives
    // first 2, last 3 and length 2.
    return text.substr(first, last - first + 1);
}

bool stringsIEqual(const std::string& a, const std::string& b)
{
    CLI_TRACE("stringsIEqual");
    if (a.size() != b.size())
        return false;
    return toLowerCopy(a) == toLowerCopy(b);
}

std::vector<std::string> splitTrimmed(const char* text, char delimiter)
{
    std::vector<std::string> pieces;
    const char* start = text ? text : "";
    while (true) {
        const char* end = std::strchr(start, delimiter);
        // A '\0' delimiter stops after one piece, since strchr would otherwise find the
        // terminator. With ',' the text "a,,b" yields "a", "" and "b", and a null text yields one
        // empty piece.
        if (delimiter == '\0' || end == nullptr) {
            pieces.push_back(trimWhitespace(std::string(start)));
            break;
        }
        pieces.push_back(trimWhitespace(std::string(start, end)));
        start = end + 1;
    }
    return pieces;
}

} // namespace framework
} // namespace cli
