#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Command.h"
#include "core/xml/XmlElement.h"

// Shared parts of the command families' text and XML descriptions, so that every family
// prints its fields in the same column layout and builds the same XML object shape.
namespace sxv {
namespace commands {
namespace text {

// label + value in upper-case hex zero-filled to hexDigits + " (" + decimal + ")\n".
// The label already ends in "0x".
std::string valueLine(const std::string& label, uint64_t value, int hexDigits);
// The same line appended to `out`: the descriptions of every command sent are built for the
// debug log, so the hot ones add their lines in place instead of through a string each.
void appendValueLine(std::string& out, const char* label, uint64_t value, int hexDigits);
void appendValueLine(std::string& out, const std::string& label, uint64_t value, int hexDigits);

// label + "True"/"False" + "\n".
std::string flagLine(const std::string& label, bool value);

// The eight-bytes-per-line dump used by the command descriptions.
std::string dump(const uint8_t* data, uint32_t length);

// A new object with category "command", the command's name and its command-set name as type.
std::unique_ptr<core::xml::XmlObject> commandObject(const core::Command& command);

// Appends the payload property of the bytes, renamed to `name`.
void appendBytes(core::xml::XmlObject& object, const std::string& name, const uint8_t* data, uint32_t length);

// Appends an attribute property whose key and display name are `key`, of the given type name,
// holding `value` as `width` little-endian bytes (2, 4 or 8).
void appendNumber(core::xml::XmlObject& object, const std::string& key, uint64_t value, int width);

} // namespace text
} // namespace commands
} // namespace sxv
