#include "interfaces/cli/cliframework/OutputEscaping.h"

#include <cstdio>

namespace cli {
namespace framework {

std::string jsonEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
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

bool isJsonNumber(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    auto digit = [&](size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    if (i < n && text[i] == '-') ++i;
    if (!digit(i)) return false;
    if (text[i] == '0') {
        ++i;
    } else {
        while (digit(i)) ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == n;
}

std::string xmlEscape(const std::string& text, bool attribute)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        case '\r': out += "&#13;"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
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
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        out += ok ? static_cast<char>(c) : '_';
        // A multi-byte character becomes one "_", not one per byte.
        if (c >= 0xC0) {
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    const unsigned char first = out.empty() ? 0 : static_cast<unsigned char>(out[0]);
    const bool goodStart = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_';
    if (!goodStart) out.insert(out.begin(), '_');
    return out;
}

} // namespace framework
} // namespace cli

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"

namespace cli {
namespace framework {

std::string jsonValue(const std::string& value)
{
    if (stringIsNumeric(value, false) && isJsonNumber(value)) return value;
    if (stringsIEqual(value, "true")) return "true";
    if (stringsIEqual(value, "false")) return "false";
    std::string text(value);
    for (auto& c : text) {
        if (c == '"') c = '\'';
    }
    return "\"" + jsonEscape(text) + "\"";
}

} // namespace framework
} // namespace cli
