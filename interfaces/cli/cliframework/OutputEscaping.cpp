/*
 * Escaping helpers for the JSON and XML output forms. The two escapers copy ASCII with
 * substitutions and pass non-ASCII bytes through only when utf8Length accepts a well-formed
 * sequence there; otherwise they emit the replacement character U+FFFD. xmlName turns any text
 * into a valid element name. jsonValue prints a value unquoted when it is a number or a boolean,
 * and as a quoted escaped string otherwise.
 */
#include "interfaces/cli/cliframework/OutputEscaping.h"

#include <cstdio>

namespace cli {
namespace framework {

namespace {

// Length of the well-formed UTF-8 sequence at `i`, or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence).
size_t utf8Length(const std::string& text, size_t i)
{
    // A position past the end reads as 0, which fails every continuation range, so a cut-off
    // sequence returns 0 without reading out of bounds.
    auto byte = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    auto cont = [&](size_t k, unsigned lo, unsigned hi) { return byte(k) >= lo && byte(k) <= hi; };
    const unsigned c = byte(i);
    if (c < 0x80)
        return 1;
    // Lead bytes C0 and C1 are left out because they can only start overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte must be A0 or more to reject overlong forms; after ED it must
        // be 9F or less to reject the surrogates.
        const unsigned lo = (c == 0xE0) ? 0xA0 : 0x80;
        const unsigned hi = (c == 0xED) ? 0x9F : 0xBF;
        return (cont(i + 1, lo, hi) && cont(i + 2, 0x80, 0xBF)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 needs a second byte of 90 or more to reject overlong forms; F4 is capped at 8F to
        // stay below U+110000.
        const unsigned lo = (c == 0xF0) ? 0x90 : 0x80;
        const unsigned hi = (c == 0xF4) ? 0x8F : 0xBF;
        return (cont(i + 1, lo, hi) && cont(i + 2, 0x80, 0xBF) && cont(i + 3, 0x80, 0xBF)) ? 4 : 0;
    }
    // Continuation bytes 80 to BF, the lead bytes C0 and C1, and F5 to FF never start a sequence.
    return 0;
}

} // namespace

std::string jsonEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // Bytes that are no UTF-8 (raw drive strings can hold any) become U+FFFD.
            const size_t length = utf8Length(text, i);
            if (length == 0) {
                out += "\\ufffd";
            } else {
                out.append(text, i, length);
                // Skips the rest of the sequence; the loop's own increment steps past its last
                // byte.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    return out;
}

// Accepts an optional minus, a lone zero or digits with no leading zero, and an optional fraction;
// there is no exponent. "-0.5" passes, while "01", "1.", "+1" and the empty text fail.
bool isJsonNumber(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    auto digit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    if (i < n && text[i] == '-')
        ++i;
    if (!digit(i))
        return false;
    // Reading text[i] is in range here because digit(i) has just succeeded.
    if (text[i] == '0') {
        ++i;
    } else {
        while (digit(i))
            ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

std::string xmlEscape(const std::string& text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // Malformed UTF-8 and the non-characters U+FFFE and U+FFFF become U+FFFD.
            const size_t length = utf8Length(text, i);
            // U+FFFE and U+FFFF are the well-formed bytes EF BF BE and EF BF BF; length 3
            // guarantees both following bytes exist.
            const bool nonCharacter = length == 3 && c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                                      static_cast<unsigned char>(text[i + 2]) >= 0xBE;
            if (length == 0 || nonCharacter) {
                out += "&#xFFFD;";
                // For a non-character the whole three-byte sequence is skipped; for malformed
                // input only the lead byte is.
                if (nonCharacter)
                    i += 2;
            } else {
                out.append(text, i, length);
                i += length - 1;
            }
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Tab and newline stay raw in element text but are written as references in attributes,
        // where XML normalisation would turn them into spaces.
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        // A carriage return is always a reference, since XML parsers rewrite raw CR line ends.
        case '\r': out += "&#13;"; break;
        default:
            // Other control characters are not allowed in XML 1.0, so they become U+FFFD.
            if (c < 0x20) {
                out += "&#xFFFD;";
            } else {
                out += ch;
            }
        }
    }
    return out;
}

std::string xmlName(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        out += ok ? static_cast<char>(c) : '_';
        // A multi-byte character becomes one "_", not one per byte.
        if (c >= 0xC0) {
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
    }
    const unsigned char first = out.empty() ? 0 : static_cast<unsigned char>(out[0]);
    const bool goodStart = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_';
    // A name must start with a letter or "_": "9x" gives "_9x", "-a" gives "_-a" and an empty text
    // gives "_".
    if (!goodStart)
        out.insert(out.begin(), '_');
    return out;
}

} // namespace framework
} // namespace cli

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"

namespace cli {
namespace framework {

std::string jsonValue(const std::string& value)
{
    // Only text that passes both checks stays unquoted: "42" prints bare, while "007" fails
    // isJsonNumber and is quoted.
    if (stringIsNumeric(value, false) && isJsonNumber(value))
        return value;
    // Booleans are matched ignoring case and printed in lower case: "TRUE" gives true.
    if (stringsIEqual(value, "true"))
        return "true";
    if (stringsIEqual(value, "false"))
        return "false";
    std::string text(value);
    for (auto& c : text) {
        // Double quotes become single quotes before escaping, so a printed string never holds an
        // escaped quote.
        if (c == '"')
            c = '\'';
    }
    return "\"" + jsonEscape(text) + "\"";
}

} // namespace framework
} // namespace cli
