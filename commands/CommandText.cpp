#include "commands/CommandText.h"

#include "core/Attribute.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"

namespace sxv {
namespace commands {
namespace text {

std::string valueLine(const std::string& label, uint64_t value, int hexDigits)
{
    // Every command and answer is described for the debug log, which runs during every
    // command: the line is put together in one string instead of five temporaries.
    static const char HEX[] = "0123456789ABCDEF";
    char hex[16];
    int hexCount = 0;
    for (uint64_t rest = value; hexCount == 0 || rest != 0; rest >>= 4)
        hex[hexCount++] = HEX[rest & 0xF];
    char digits[20];
    int digitCount = 0;
    for (uint64_t rest = value; digitCount == 0 || rest != 0; rest /= 10)
        digits[digitCount++] = static_cast<char>('0' + rest % 10);

    std::string line;
    const std::size_t padding = hexDigits > hexCount ? static_cast<std::size_t>(hexDigits - hexCount) : 0;
    line.reserve(label.size() + padding + static_cast<std::size_t>(hexCount + digitCount) + 4);
    line += label;
    line.append(padding, '0');
    while (hexCount > 0)
        line += hex[--hexCount];
    line += " (";
    while (digitCount > 0)
        line += digits[--digitCount];
    line += ")\n";
    return line;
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
