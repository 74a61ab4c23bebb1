// Keeps every printed JSON and XML document well formed: the result writers pass names
// and values through these after their own substitutions.
#pragma once

#include <string>

namespace cli {
namespace framework {

// Escapes the backslash, the double quote and every control character for a JSON
// string (a line feed becomes \n); bytes that are not UTF-8 become U+FFFD.
std::string jsonEscape(const std::string& text);

// True when the text is a number by the JSON grammar: '-0', '12', '3.5'; not '1.',
// '.5', '-01'. Callers write such values bare.
bool isJsonNumber(const std::string& text);

// Escapes &, <, > and the double quote. Tabs and line feeds stay as they are in element
// text and become character references in attribute values (`attribute` true), where a
// parser would fold them; a carriage return is always a reference, and the control
// characters XML cannot carry at all, like bytes that are not UTF-8, become U+FFFD.
std::string xmlEscape(const std::string& text, bool attribute = false);

// Makes a valid XML element name: every character other than an ASCII letter or digit,
// "_", "-" or "." becomes one "_", and a name that does not start with a letter or "_"
// gets a leading "_".
std::string xmlName(const std::string& text);

} // namespace framework
} // namespace cli

namespace cli {
namespace framework {

// The JSON form of a value text: a JSON number bare, true/false (any case) as the
// literal, anything else as a string with its double quotes turned into apostrophes.
std::string jsonValue(const std::string& value);

} // namespace framework
} // namespace cli
