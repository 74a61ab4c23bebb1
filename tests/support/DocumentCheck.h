// Checks printed documents with strict parsers of their own, in the test's process (no
// outside interpreter is started), so a test sees what a strict consumer of the tool's
// output would see: a document that is not well-formed JSON or XML (or not UTF-8) fails.
// The canonical forms are those Python's json and ElementTree would write for the document.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// On success `canonical` holds the whole document in canonical form and `error` stays empty. On
// failure `parse` clears `canonical` and copies the reader's first fault into `error`, for example
// "'>' expected at offset 12".
struct ParsedDocument {
    bool ok = false;
    std::string canonical; // the parsed document written back in one canonical form
    std::string error;
};

namespace detail {

// One UTF-8 sequence at `at`: its code point, and `at` moved past it; false for a byte that
// starts no well-formed sequence (overlong forms and surrogates included).
inline bool nextCodePoint(const std::string& text, std::size_t& at, uint32_t& code)
{
    // Bytes are read as unsigned so that the masks and the comparisons with 0x80 hold for bytes
    // above 0x7F, which a plain char may hold as negative values.
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    std::size_t length = 0;
    uint32_t minimum = 0;
    // The lead byte gives the length and the first bits. For C3 A9, C3 & E0 is C0, so the length
    // is 2, the code starts as 0x03 and the minimum is 0x80. The continuation A9 then adds its low
    // six bits: (0x03 << 6) | 0x29 = 0xE9.
    if (lead < 0x80) {
        code = lead;
        ++at;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // A sequence cut short by the end of the text fails, so no continuation byte is read past the
    // end.
    if (at + length > text.size())
        return false;
    // Each continuation byte must have the form 10xxxxxx, and its low six bits are shifted into
    // the code.
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80. `at` moves only
    // on success, so a caller's error offset points at the offending byte.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    at += length;
    return true;
}

// This is the inverse of nextCodePoint. Callers pass only values that nextCodePoint, a joined
// surrogate pair or allowedCharacter has produced, so every value is at most 0x10FFFF and fits the
// four-byte form. Example: 0xE9 becomes C3 A9.
inline void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Writes lowercase hex, zero-padded to at least `digits`: hex(0x1F, 4) gives "001f". Twelve bytes
// hold the eight digits of any 32-bit value plus the terminator.
inline std::string hex(uint32_t value, int digits)
{
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%0*x", digits, static_cast<unsigned>(value));
    return buffer;
}

// Python's repr of a str: single quotes unless the text holds one and no double quote;
// controls and the non-printable spaces and format characters escaped.
inline std::string pythonRepr(const std::string& text)
{
    // The text it's is written "it's". A text holding both quote marks keeps single quotes and
    // escapes its ' as \'.
    const bool doubleQuoted = text.find('\'') != std::string::npos && text.find('"') == std::string::npos;
    const char quote = doubleQuoted ? '"' : '\'';
    std::string out(1, quote);
    for (std::size_t at = 0; at < text.size();) {
        uint32_t code = 0;
        // nextCodePoint leaves `at` on the bad byte, so `at++` here steps over exactly that one
        // byte.
        if (!nextCodePoint(text, at, code)) {
            // Not UTF-8: Python would hold no such text; the byte is shown, not lost.
            out += "\\x" + hex(static_cast<uint8_t>(text[at++]), 2);
            continue;
        }
        // Code points in these ranges are written as escapes rather than as themselves. Everything
        // else above 0x20 is copied as UTF-8.
        const bool unprintable = code < 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0xAD || code == 0x1680 ||
                                 (code >= 0x2000 && code <= 0x200F) || (code >= 0x2028 && code <= 0x202F) ||
                                 (code >= 0x205F && code <= 0x2064) || code == 0x3000 || code == 0xFEFF ||
                                 (code >= 0xE000 && code <= 0xF8FF);
        // Only the backslash and the chosen quote are escaped; the other quote mark is written as
        // it stands.
        if (code == '\\' || code == static_cast<uint32_t>(quote)) {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == '\t') {
            out += "\\t";
        } else if (code == '\n') {
            out += "\\n";
        } else if (code == '\r') {
            out += "\\r";
        } else if (unprintable) {
            out += code <= 0xFF ? "\\x" + hex(code, 2) : "\\u" + hex(code, 4);
        } else {
            appendUtf8(out, code);
        }
    }
    return out + quote;
}

// What both readers share: the text, the place reached and the first fault met.
class TextReader {
public:
    // Holds the first fault only. It is public so that `parse` can copy it out after `read` fails.
    std::string error;

protected:
    // The text is held by reference, so the reader must not outlive the string it was given;
    // `parse` keeps both in one scope.
    explicit TextReader(const std::string& text) : text(text) {}

    // Later faults do not overwrite the first one. Returning false lets a caller write `return
    // fail(...)` and end its step in one line; the offset is where reading stood when the fault
    // was found.
    bool fail(const std::string& what)
    {
        if (error.empty())
            error = what + " at offset " + std::to_string(at);
        return false;
    }
    // Blanks as JSON and XML both have them.
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // Stops at the end of the text, so callers must still check `at` against the size before
    // reading a character.
    void skipBlanks()
    {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    }
    // Steps over `c` after any blanks; fails where another character stands.
    bool expect(char c)
    {
        // Blanks before `c` are allowed, which is how `"a" : 1` and `<a b = "1">` get their
        // spacing.
        skipBlanks();
        if (at >= text.size() || text[at] != c)
            return fail(std::string("'") + c + "' expected");
        ++at;
        return true;
    }

    const std::string& text;
    // The one cursor that every step moves. Every fault message reports its position.
    std::size_t at = 0;
};

// JSON as RFC 8259 has it (Python's json.load adds NaN and Infinity, which no document of
// the tool may hold). The canonical form is json.dumps(ensure_ascii=False): ", " and ": "
// between items, keys in their first place with their last value.
class JsonReader : public TextReader {
public:
    explicit JsonReader(const std::string& text) : TextReader(text) {}

    // The document is one value with optional blanks around it. Anything after that value fails as
    // "extra data", as in "{} {}".
    bool read(std::string& canonical)
    {
        skipBlanks();
        if (!value(canonical, 0))
            return false;
        skipBlanks();
        return at == text.size() || fail("extra data");
    }

private:
    // compare clips at the end of the text, so a truncated word such as "tru" fails. The word is
    // copied to the output unchanged.
    bool literal(const char* word, std::string& out)
    {
        const std::string expected = word;
        if (text.compare(at, expected.size(), expected) != 0)
            return fail("unexpected value");
        at += expected.size();
        out += expected;
        return true;
    }

    // The first character picks the kind of value, and anything else is handed to `number`, which
    // reports "value expected" where no digit stands. The depth limit makes more than 500 nested
    // arrays or objects fail instead of using up the stack.
    bool value(std::string& out, int depth)
    {
        if (depth > 500)
            return fail("nesting too deep");
        if (at >= text.size())
            return fail("value expected");
        const char c = text[at];
        if (c == '{')
            return object(out, depth);
        if (c == '[')
            return array(out, depth);
        if (c == '"') {
            std::string decoded;
            if (!string(decoded))
                return false;
            out += quoted(decoded);
            return true;
        }
        if (c == 't')
            return literal("true", out);
        if (c == 'f')
            return literal("false", out);
        if (c == 'n')
            return literal("null", out);
        return number(out);
    }

    // Members are kept in the order of their first appearance, and a repeated name replaces the
    // earlier value in place. So {"a":1,"b":2,"a":3} becomes {"a": 3, "b": 2}.
    bool object(std::string& out, int depth)
    {
        ++at;
        std::vector<std::pair<std::string, std::string>> members;
        skipBlanks();
        // An empty object, blanks inside included, is written as "{}".
        if (at < text.size() && text[at] == '}') {
            ++at;
            out += "{}";
            return true;
        }
        for (;;) {
            skipBlanks();
            if (at >= text.size() || text[at] != '"')
                return fail("name expected");
            std::string name;
            if (!string(name))
                return false;
            if (!expect(':'))
                return false;
            skipBlanks();
            std::string member;
            if (!value(member, depth + 1))
                return false;
            bool replaced = false;
            for (auto& earlier : members) {
                if (earlier.first == name) {
                    earlier.second = member;
                    replaced = true;
                }
            }
            if (!replaced)
                members.emplace_back(name, member);
            skipBlanks();
            // After a comma the loop demands a name again, so a trailing comma such as {"a":1,}
            // fails with "name expected".
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size() && text[at] == '}') {
                ++at;
                break;
            }
            return fail("',' or '}' expected");
        }
        // The object is written only after its closing brace, because a later duplicate may still
        // change an earlier member's value.
        out += '{';
        for (std::size_t i = 0; i < members.size(); ++i)
            out += (i ? ", " : "") + quoted(members[i].first) + ": " + members[i].second;
        out += '}';
        return true;
    }

    // Unlike an object, an array is written straight into `out` while it is read. Any partial text
    // left by a failure is cleared by `parse`.
    bool array(std::string& out, int depth)
    {
        ++at;
        out += '[';
        skipBlanks();
        if (at < text.size() && text[at] == ']') {
            ++at;
            out += ']';
            return true;
        }
        // The ", " separator is added before every element but the first.
        for (bool first = true;; first = false) {
            skipBlanks();
            if (!first)
                out += ", ";
            if (!value(out, depth + 1))
                return false;
            skipBlanks();
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (at < text.size() && text[at] == ']') {
                ++at;
                out += ']';
                return true;
            }
            return fail("',' or ']' expected");
        }
    }

    // Reads exactly four hex digits of either case and moves `at` past them: "00E9" gives 0xE9.
    // Fewer than four characters left, or any non-hex digit, fails.
    bool hexQuad(uint32_t& code)
    {
        if (at + 4 > text.size())
            return fail("bad \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text[at++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return fail("bad \\u escape");
            code = code * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    }

    // `decoded` receives the text with its escapes resolved. Raw bytes below 0x20 are refused, and
    // every other unescaped byte must belong to well-formed UTF-8.
    bool string(std::string& decoded)
    {
        ++at;
        for (;;) {
            if (at >= text.size())
                return fail("unterminated string");
            const uint8_t c = static_cast<uint8_t>(text[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c < 0x20)
                return fail("control character in string");
            if (c != '\\') {
                uint32_t code = 0;
                // On a bad sequence `at` still points at it, so the error offset names that byte.
                if (!nextCodePoint(text, at, code))
                    return fail("not UTF-8");
                appendUtf8(decoded, code);
                continue;
            }
            if (++at >= text.size())
                return fail("unterminated string");
            const char escape = text[at++];
            // The two strings run in parallel: an escape letter's position in `simple` gives its
            // character in `meaning`, so 'n' at index 5 yields '\n'.
            const std::string simple = "\"\\/bfnrt";
            const std::string meaning = "\"\\/\b\f\n\r\t";
            const std::size_t which = simple.find(escape);
            if (which != std::string::npos) {
                decoded += meaning[which];
                continue;
            }
            if (escape != 'u')
                return fail("bad escape");
            uint32_t code = 0;
            if (!hexQuad(code))
                return false;
            if (code >= 0xD800 && code <= 0xDBFF && text.compare(at, 2, "\\u") == 0) {
                at += 2;
                uint32_t low = 0;
                if (!hexQuad(low))
                    return false;
                if (low < 0xDC00 || low > 0xDFFF)
                    return fail("lone surrogate");
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else if (code >= 0xD800 && code <= 0xDFFF) {
                // Python reads it, but cannot write it as UTF-8 again.
                return fail("lone surrogate");
            }
            appendUtf8(decoded, code);
        }
    }

    // The grammar is an optional '-', then either a lone '0' or digits, then an optional fraction
    // and exponent. In "01" the number ends after the 0, and the caller then fails on the 1.
    bool number(std::string& out)
    {
        const std::size_t start = at;
        const auto digits = [&] {
            const std::size_t first = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                ++at;
            return at - first;
        };
        if (at < text.size() && text[at] == '-')
            ++at;
        if (at < text.size() && text[at] == '0') {
            ++at;
        } else if (digits() == 0) {
            return fail("value expected");
        }
        bool integer = true;
        if (at < text.size() && text[at] == '.') {
            ++at;
            integer = false;
            if (digits() == 0)
                return fail("digits expected after '.'");
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            integer = false;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
                ++at;
            if (digits() == 0)
                return fail("digits expected in the exponent");
        }
        const std::string written = text.substr(start, at - start);
        // Integers are copied as written, so values beyond a double's precision stay exact. "-0"
        // becomes "0", since an integer has no negative zero.
        if (integer) {
            out += written == "-0" ? "0" : written;
            return true;
        }
        // Other numbers are rewritten from their double value, so 1.50 becomes 1.5 and 1e2 becomes
        // 100.0. 1e999 overflows in strtod to infinity and is written "Infinity".
        out += floatRepr(std::strtod(written.c_str(), nullptr));
        return true;
    }

    // Python's repr of a float: the shortest digits that read back the same, with an
    // exponent below 1e-4 and from 1e16 on.
    static std::string floatRepr(double value)
    {
        // NaN is the only value unequal to itself. For an infinity, value - value is NaN, so it is
        // not 0 and also lands here.
        if (value != value || value - value != 0)
            return value != value ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
        char buffer[40];
        // Tries 1 to 17 significant digits, and 17 always reads a double back exactly. For 0.1,
        // "%.0e" gives "1e-01", which reads back equal, so the loop stops at one digit.
        for (int precision = 1; precision <= 17; ++precision) {
            std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
            if (std::strtod(buffer, nullptr) == value)
                break;
        }
        std::string scientific = buffer; // [-]d[.ddd]e[+-]xx
        const std::size_t e = scientific.find('e');
        // Splits the shortest form: "1.5e+00" gives exponent 0 and the digits "15".
        const int exponent = std::atoi(scientific.c_str() + e + 1);
        std::string digitsOnly;
        for (std::size_t i = 0; i < e; ++i)
            if (scientific[i] >= '0' && scientific[i] <= '9')
                digitsOnly += scientific[i];
        // The sign is taken from the value, because digitsOnly drops the '-'. signbit keeps
        // negative zero, which comes out as "-0.0".
        const std::string sign = value < 0 || (value == 0 && std::signbit(value)) ? "-" : "";
        // Scientific form, with the exponent padded to two digits: 1e-05 gives "1e-05" and 1e16
        // gives "1e+16".
        if (exponent < -4 || exponent >= 16) {
            std::string mantissa = digitsOnly.substr(0, 1);
            if (digitsOnly.size() > 1)
                mantissa += "." + digitsOnly.substr(1);
            const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
            return sign + mantissa + "e" + (exponent < 0 ? "-" : "+") + (power.size() < 2 ? "0" : "") + power;
        }
        // Exponents from -1 to -4 get -exponent - 1 zeros after the point: 0.00015 has the digits
        // "15" and the exponent -4, giving "0." + "000" + "15".
        if (exponent < 0)
            return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digitsOnly;
        // `whole` is the number of digits before the point. For 100.0 (the digits "1", exponent 2,
        // whole 3) the digits are padded to "100.0". For 1.5 (whole 1) the digits are split into
        // "1.5".
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digitsOnly.size() <= whole)
            return sign + digitsOnly + std::string(whole - digitsOnly.size(), '0') + ".0";
        return sign + digitsOnly.substr(0, whole) + "." + digitsOnly.substr(whole);
    }

    // A string as json.dumps writes it with ensure_ascii off. Written apart from the tool's
    // own escaping on purpose: a check that shared it would pass the faults it should find.
    static std::string quoted(const std::string& decoded)
    {
        std::string out = "\"";
        for (const char c : decoded) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<uint8_t>(c) < 0x20)
                    out += "\\u" + hex(static_cast<uint8_t>(c), 4);
                else
                    out += c;
            }
        }
        return out + "\"";
    }
};

// XML 1.0 well-formedness as a non-validating parser checks it: one root element, matching
// tags, quoted and unique attributes, the predefined and character references only, no
// "<" or "&" out of place, bound namespace prefixes. Comments, processing instructions and
// a document type without an internal subset are read and left out. The canonical form lists
// every element as ElementTree gives it: its path of local names, its attributes sorted,
// and the text before its first child with line ends and tabs stripped from both ends.
class XmlReader : public TextReader {
public:
    explicit XmlReader(const std::string& text) : TextReader(text) {}

    // The prolog is read in a fixed order: an optional byte order mark, the XML declaration,
    // comments and instructions, an optional document type, the root element, then trailing
    // comments and instructions up to the end.
    bool read(std::string& canonical)
    {
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            at = 3;
        // The declaration is skipped like any processing instruction; its version and encoding are
        // not checked.
        if (text.compare(at, 5, "<?xml") == 0 && !processingInstruction())
            return false;
        if (!misc())
            return false;
        // The document type is skipped up to its first '>'. A '[' before that point marks an
        // internal subset, which is refused.
        if (text.compare(at, 9, "<!DOCTYPE") == 0) {
            const std::size_t end = text.find('>', at);
            if (end == std::string::npos || text.find('[', at) < end)
                return fail("document type with an internal subset");
            at = end + 1;
            if (!misc())
                return false;
        }
        if (at >= text.size() || text[at] != '<')
            return fail("no root element");
        // The root starts with an empty parent path and no prefixes bound.
        if (!element(canonical, "", {}, 0))
            return false;
        if (!misc())
            return false;
        return at == text.size() || fail("junk after the root element");
    }

private:
    using Namespaces = std::vector<std::pair<std::string, std::string>>; // prefix, URI

    // Any byte of a multi-byte character counts as a name character: the tool writes
    // ASCII names.
    static bool nameStart(uint8_t c)
    {
        // ':' counts as a name character, so a prefix stays inside the tag or key for `resolve` to
        // split.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    }
    static bool nameChar(uint8_t c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    // Reads the longest run of name characters after a valid first character.
    bool name(std::string& out)
    {
        if (at >= text.size() || !nameStart(static_cast<uint8_t>(text[at])))
            return fail("name expected");
        const std::size_t start = at;
        while (at < text.size() && nameChar(static_cast<uint8_t>(text[at])))
            ++at;
        out = text.substr(start, at - start);
        return true;
    }

    // Comments, processing instructions and blanks outside the root element.
    bool misc()
    {
        // Loops until neither a comment nor an instruction follows the blanks, so any number of
        // them may stand in any order.
        for (;;) {
            skipBlanks();
            if (text.compare(at, 4, "<!--") == 0) {
                if (!comment())
                    return false;
            } else if (text.compare(at, 2, "<?") == 0) {
                if (!processingInstruction())
                    return false;
            } else {
                return true;
            }
        }
    }
    bool comment()
    {
        // The first "--" after "<!--" must start the closing "-->", so a comment holding "--"
        // fails.
        const std::size_t end = text.find("--", at + 4);
        if (end == std::string::npos || text.compare(end, 3, "-->") != 0)
            return fail("bad comment");
        at = end + 3;
        return true;
    }
    bool processingInstruction()
    {
        // An instruction is skipped whole up to "?>"; its target and content are not checked.
        const std::size_t end = text.find("?>", at + 2);
        if (end == std::string::npos)
            return fail("unterminated processing instruction");
        at = end + 2;
        return true;
    }

    // A reference after "&": the predefined entities and character references.
    bool reference(std::string& out)
    {
        // `at` stands on '&' and the body runs up to the ';'. "&amp;" yields '&', and "&#x41;"
        // yields the hex digits "41", which is 0x41.
        const std::size_t end = text.find(';', at);
        if (end == std::string::npos)
            return fail("unterminated reference");
        const std::string body = text.substr(at + 1, end - at - 1);
        static const std::pair<const char*, char> predefined[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        for (const auto& entity : predefined) {
            if (body == entity.first) {
                out += entity.second;
                at = end + 1;
                return true;
            }
        }
        // A body that is not a predefined name must be a character reference; "&#;" and "&foo;"
        // both fail here.
        if (body.size() < 2 || body[0] != '#')
            return fail("undefined entity");
        const bool hexadecimal = body[1] == 'x';
        const std::string digits = body.substr(hexadecimal ? 2 : 1);
        // At most eight digits keeps strtoul's result within 32 bits, and allowedCharacter then
        // refuses anything out of range.
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of(hexadecimal ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
            return fail("bad character reference");
        const uint32_t code = static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, hexadecimal ? 16 : 10));
        if (!allowedCharacter(code))
            return fail("reference to an invalid character");
        appendUtf8(out, code);
        at = end + 1;
        return true;
    }
    static bool allowedCharacter(uint32_t code)
    {
        // The XML 1.0 Char range: tab, line feed, carriage return and the listed blocks. It leaves
        // out the other controls, the surrogates and 0xFFFE and 0xFFFF.
        return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
               (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    }
    // One character of text or of an attribute value, checked and copied; "\r\n" and a
    // lone "\r" become "\n".
    bool character(std::string& out)
    {
        // Callers call this only while `at` is inside the text. "a\r\nb" becomes "a\nb", and so
        // does "a\rb".
        if (text[at] == '\r') {
            out += '\n';
            at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
            return true;
        }
        uint32_t code = 0;
        if (!nextCodePoint(text, at, code))
            return fail("not UTF-8");
        if (!allowedCharacter(code))
            return fail("invalid character");
        appendUtf8(out, code);
        return true;
    }

    // A tab, a line feed or a carriage return written literally becomes one space (and CRLF also
    // becomes one space), while "&#10;" stays a line feed because references bypass this step.
    bool attributeValue(std::string& out)
    {
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return fail("quoted value expected");
        const char quote = text[at++];
        for (;;) {
            if (at >= text.size())
                return fail("unterminated value");
            const char c = text[at];
            if (c == quote) {
                ++at;
                return true;
            }
            if (c == '<')
                return fail("'<' in an attribute value");
            if (c == '&') {
                if (!reference(out))
                    return false;
            } else if (isBlank(c)) {
                // Blanks written as such are spaces in the value; references keep theirs.
                out += ' ';
                at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
            } else if (!character(out)) {
                return false;
            }
        }
    }

    // The name with its prefix resolved: "{URI}local", or the local name alone without a
    // namespace; false for an unbound prefix.
    bool resolve(const std::string& qualified, const Namespaces& scope, bool isElement, std::string& out)
    {
        // Unprefixed attributes belong to no namespace even when a default namespace is declared,
        // while unprefixed elements take the nearest xmlns. The scope is searched from its end, so
        // the innermost declaration wins, and an empty URI means no namespace.
        const std::size_t colon = qualified.find(':');
        const std::string prefix = colon == std::string::npos ? "" : qualified.substr(0, colon);
        const std::string local = colon == std::string::npos ? qualified : qualified.substr(colon + 1);
        if (prefix.empty() && !isElement) {
            out = local;
            return true;
        }
        for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
            if (it->first == prefix) {
                out = it->second.empty() ? local : "{" + it->second + "}" + local;
                return true;
            }
        }
        // Only "xml" is bound without a declaration; any other undeclared prefix fails the
        // document.
        if (!prefix.empty() && prefix != "xml")
            return fail("unbound prefix " + prefix);
        out = prefix.empty() ? local : "{http://www.w3.org/XML/1998/namespace}" + local;
        return true;
    }

    // `scope` is a copy, so the declarations on this element are seen by it and its descendants
    // only.
    bool element(std::string& out, const std::string& parentPath, Namespaces scope, int depth)
    {
        if (depth > 500)
            return fail("nesting too deep");
        ++at; // "<"
        std::string tag;
        if (!name(tag))
            return false;
        std::vector<std::pair<std::string, std::string>> written; // as written, with xmlns ones
        for (;;) {
            // `before` shows whether blanks were skipped, so `<a b="1"c="2">` fails for want of a
            // blank between its attributes.
            const std::size_t before = at;
            skipBlanks();
            if (at >= text.size())
                return fail("unterminated start tag");
            if (text[at] == '>' || text.compare(at, 2, "/>") == 0)
                break;
            if (at == before)
                return fail("blank expected between attributes");
            std::string key, value;
            if (!name(key))
                return false;
            if (!expect('='))
                return false;
            skipBlanks();
            if (!attributeValue(value))
                return false;
            // This first duplicate check compares the names as written.
            for (const auto& earlier : written)
                if (earlier.first == key)
                    return fail("duplicate attribute " + key);
            written.emplace_back(key, value);
        }
        std::vector<std::pair<std::string, std::string>> attributes;
        // Every xmlns declaration is gathered before any name is resolved, so a prefix declared
        // later in the same tag still applies to attributes written before it.
        for (const auto& attribute : written) {
            if (attribute.first == "xmlns")
                scope.emplace_back("", attribute.second);
            else if (attribute.first.compare(0, 6, "xmlns:") == 0)
                scope.emplace_back(attribute.first.substr(6), attribute.second);
        }
        for (const auto& attribute : written) {
            if (attribute.first == "xmlns" || attribute.first.compare(0, 6, "xmlns:") == 0)
                continue;
            std::string key;
            if (!resolve(attribute.first, scope, false, key))
                return false;
            // The second check compares resolved names: two prefixes bound to one URI, used with
            // the same local name, clash here.
            for (const auto& earlier : attributes)
                if (earlier.first == key)
                    return fail("duplicate attribute " + key);
            attributes.emplace_back(key, attribute.second);
        }
        std::string resolved;
        if (!resolve(tag, scope, true, resolved))
            return false;
        // The path keeps local names only, with the URI dropped: "{urn:x}item" under "/root" gives
        // "/root/item".
        const std::size_t brace = resolved.rfind('}');
        const std::string path =
            parentPath + "/" + (brace == std::string::npos ? resolved : resolved.substr(brace + 1));

        std::string children;
        std::string leading; // the text before the first child
        bool childSeen = false;
        // An empty-element tag has no content and no end tag.
        if (text.compare(at, 2, "/>") == 0) {
            at += 2;
        } else {
            ++at; // ">"
            for (;;) {
                if (at >= text.size())
                    return fail("unclosed element " + tag);
                // Text before the first child collects in `leading`. After a child, text goes to
                // `discarded`, which is emptied after each step, so only the leading text is
                // reported.
                std::string& sink = childSeen ? discarded : leading;
                // The end tag must match the start tag as written, prefix included.
                if (text.compare(at, 2, "</") == 0) {
                    at += 2;
                    std::string closing;
                    if (!name(closing))
                        return false;
                    if (closing != tag)
                        return fail("mismatched tag " + closing + " for " + tag);
                    if (!expect('>'))
                        return false;
                    break;
                }
                if (text.compare(at, 4, "<!--") == 0) {
                    if (!comment())
                        return false;
                } else if (text.compare(at, 9, "<![CDATA[") == 0) {
                    // The section's contents go through `character`, so the UTF-8 checks, the Char
                    // checks and the line-end rules still apply, but '<' and '&' are taken
                    // literally.
                    const std::size_t end = text.find("]]>", at + 9);
                    if (end == std::string::npos)
                        return fail("unterminated CDATA section");
                    const std::size_t last = end;
                    at += 9;
                    while (at < last)
                        if (!character(sink))
                            return false;
                    at = end + 3;
                } else if (text.compare(at, 2, "<?") == 0) {
                    if (!processingInstruction())
                        return false;
                } else if (text[at] == '<') {
                    // The child appends its own lines to `children`, so this element's line is
                    // written before its descendants', in document order.
                    childSeen = true;
                    if (!element(children, path, scope, depth + 1))
                        return false;
                } else if (text[at] == '&') {
                    if (!reference(sink))
                        return false;
                } else if (text.compare(at, 3, "]]>") == 0) {
                    // "]]>" is forbidden in plain text.
                    return fail("']]>' in text");
                } else if (!character(sink)) {
                    return false;
                }
                discarded.clear();
            }
        }

        // Attributes are sorted by resolved name, then by value.
        std::sort(attributes.begin(), attributes.end());
        std::string list = "[";
        for (std::size_t i = 0; i < attributes.size(); ++i)
            list += (i ? ", (" : "(") + pythonRepr(attributes[i].first) + ", " + pythonRepr(attributes[i].second) + ")";
        list += "]";
        // Only line feeds and tabs are trimmed: spaces stay, and carriage returns were already
        // turned into line feeds.
        const std::size_t first = leading.find_first_not_of("\n\t");
        const std::size_t last = leading.find_last_not_of("\n\t");
        const std::string trimmed = first == std::string::npos ? "" : leading.substr(first, last - first + 1);
        // One line per element. <a x="1">hi<b/></a> gives "/a[('x', '1')]='hi'\n" followed by
        // "/a/b[]=''\n".
        out += path + list + "=" + pythonRepr(trimmed) + "\n" + children;
        return true;
    }

    // A member so that each step can drop trailing text through one reused buffer; it holds
    // nothing between steps.
    std::string discarded;
};

template <typename Reader>
ParsedDocument parse(const std::string& document)
{
    // A failed parse leaves `canonical` empty, so partial output is never compared.
    ParsedDocument parsed;
    Reader reader(document);
    parsed.ok = reader.read(parsed.canonical);
    if (!parsed.ok) {
        parsed.canonical.clear();
        parsed.error = reader.error;
    }
    return parsed;
}

} // namespace detail

// JSON: the canonical form is json.dumps with sorted keys off, so key order and value
// types (numbers bare, strings quoted) stay visible.
inline ParsedDocument parseJson(const std::string& document)
{
    // Example: `{ "b":1, "a":[true] }` gives `{"b": 1, "a": [true]}`.
    return detail::parse<detail::JsonReader>(document);
}

// XML: the canonical form lists every element as path, attributes and text.
inline ParsedDocument parseXml(const std::string& document)
{
    // Each element gives one line of path, sorted attributes and trimmed leading text, parent
    // before children.
    return detail::parse<detail::XmlReader>(document);
}

} // namespace testsupport
