/*
 * Formats command fields as fixed-layout text lines and as XML object properties for the command
 * families' descriptions. The value-line functions all go through one appender that writes the
 * label, a zero-padded upper-case hex value and its decimal form without building intermediate
 * strings. The XML helpers create the command object and add byte and numeric properties to it.
 */
#include "commands/CommandText.h"

#include <cstddef>
#include <string>

#include "core/Attribute.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"

namespace sxv {
namespace commands {
namespace text {

namespace {

// Digits are collected least significant first into local arrays and appended in reverse; 16 hex
// and 20 decimal places cover any 64-bit value, and the loop conditions emit a single 0 for zero.
// With hexDigits 4 and value 31, hex gives 1F, padding adds two zeros, and the line ends 001F
// (31).
void appendLine(std::string& out, const char* label, std::size_t labelLength, uint64_t value, int hexDigits)
{
    static const char HEX[] = "0123456789ABCDEF";
    char hex[16];
    int hexCount = 0;
    for (uint64_t rest = value; hexCount == 0 || rest != 0; rest >>= 4)
        hex[hexCount++] = HEX[rest & 0xF];
    char digits[20];
    int digitCount = 0;
    for (uint64_t rest = value; digitCount == 0 || rest != 0; rest /= 10)
        digits[digitCount++] = static_cast<char>('0' + rest % 10);

    const std::size_t padding = hexDigits > hexCount ? static_cast<std::size_t>(hexDigits - hexCount) : 0;
    // The extra 4 bytes are for the two-character separators around the decimal value.
    out.reserve(out.size() + labelLength + padding + static_cast<std::size_t>(hexCount + digitCount) + 4);
    out.append(label, labelLength);
    out.append(padding, '0');
    while (hexCount > 0)
        out += hex[--hexCount];
    out += " (";
    while (digitCount > 0)
        out += digits[--digitCount];
    out += ")\n";
}

} // namespace

std::string valueLine(const std::string& label, uint64_t value, int hexDigits)
{
    std::string line;
    appendLine(line, label.data(), label.size(), value, hexDigits);
    return line;
}

void appendValueLine(std::string& out, const char* label, uint64_t value, int hexDigits)
{
    // The label must be null-terminated, since its length is measured here.
    appendLine(out, label, std::char_traits<char>::length(label), value, hexDigits);
}

void appendValueLine(std::string& out, const std::string& label, uint64_t value, int hexDigits)
{
    appendLine(out, label.data(), label.size(), value, hexDigits);
}

std::string flagLine(const std::string& label, bool value)
{
    return label + core::strings::toString(value) + "\n";
}

std::string dump(const uint8_t* data, uint32_t length)
{
    return core::strings::hexDump(data, length, 8);
}

std::unique_ptr<core::xml::XmlObject> commandObject(const core::Command& command)
{
    std::unique_ptr<core::xml::XmlObject> object(new core::xml::XmlObject());
    (*object)[core::xml::tags::Category] = core::xml::categories::Command;
    (*object)[core::xml::tags::Name] = command.getCommandName();
    (*object)[core::xml::tags::Type] = command.getCommandSetName();
    return object;
}

void appendBytes(core::xml::XmlObject& object, const std::string& name, const uint8_t* data, uint32_t length)
{
    std::unique_ptr<core::xml::XmlProperty> property = core::XmlConverter::bytesToXml(data, length);
    (*property)[core::xml::tags::Name] = name;
    object.properties.push_back(std::move(property));
}

void appendNumber(core::xml::XmlObject& object, const std::string& key, uint64_t value, int width)
{
    core::Attribute attribute;
    // Widths 2 and 4 cut the value to 16 or 32 bits, so 0x12345 at width 2 becomes 0x2345; every
    // other width, 1 and 8 included, stores all 64 bits.
    switch (width) {
    case 2:
        attribute = core::Attribute(key, key, core::attribute_types::Uint16());
        attribute.setValue(static_cast<uint16_t>(value));
        break;
    case 4:
        attribute = core::Attribute(key, key, core::attribute_types::Uint32());
        attribute.setValue(static_cast<uint32_t>(value));
        break;
    default:
        attribute = core::Attribute(key, key, core::attribute_types::Uint64());
        attribute.setValue(static_cast<uint64_t>(value));
        break;
    }
    object.properties.push_back(core::XmlConverter::attributeToXml(attribute));
}

} // namespace text
} // namespace commands
} // namespace sxv
