#include "core/XmlConverter.h"

#include <exception>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include "core/Command.h"
#include "core/CommandPath.h"
#include "core/CommandResult.h"
#include "core/Device.h"
#include "core/DeviceManager.h"
#include "core/Logging.h"
#include "core/ProtocolResult.h"
#include "core/Strings.h"
#include "core/xml/Vocabulary.h"

namespace sxv {
namespace core {

using xml::XmlElement;
using xml::XmlList;
using xml::XmlMessage;
using xml::XmlObject;
using xml::XmlProperty;

namespace {

// Names only the converter writes.
const std::string MaxSize = "maxSize";
const std::string CommandHistoryCategory = "commandHistory";
const std::string CommandResultCategory = "commandResult";
const std::string Duration = "duration";
const std::string EndTime = "endTime";
const std::string InputPayload = "inputPayload";
const std::string OutputPayload = "outputPayload";
const std::string QuietToXml = "quietToXml";
const std::string StartTime = "startTime";

const std::string XML_ATTRIBUTES_NODE = "<xmlattr>";

std::unique_ptr<XmlProperty> nameValueProperty(const std::string& name, const std::string& value)
{
    auto property = std::make_unique<XmlProperty>();
    (*property)[xml::tags::Name] = name;
    (*property)[xml::tags::Value] = value;
    return property;
}

std::unique_ptr<XmlProperty> categoryValueProperty(const std::string& category, const std::string& value)
{
    auto property = std::make_unique<XmlProperty>();
    (*property)[xml::tags::Category] = category;
    (*property)[xml::tags::Value] = value;
    return property;
}

// How toAttribute reads the value text of one type.
enum class ValueReading { Boolean, Signed, Unsigned, Text, HexBytes, HexValue };

struct TypeReading {
    const char* type;
    ValueReading reading;
    unsigned widthBits; // integers only
};

// The value types XML text can carry, and how each is read. This table differs on purpose from
// Attribute::fromString's (request text): XML text is what attributeToXml wrote, so booleans
// are "true"/"false" only, hex values and byte lists are read, and signed values may be
// negative.
const TypeReading TYPE_READINGS[] = {
    {"boolean", ValueReading::Boolean, 0},      {"sint16", ValueReading::Signed, 16},
    {"sint32", ValueReading::Signed, 32},       {"sint64", ValueReading::Signed, 64},
    {"uint8", ValueReading::Unsigned, 8},       {"uint16", ValueReading::Unsigned, 16},
    {"uint32", ValueReading::Unsigned, 32},     {"uint64", ValueReading::Unsigned, 64},
    {"string", ValueReading::Text, 0},          {"vectorOfStrings", ValueReading::Text, 0},
    {"bytepointer", ValueReading::HexBytes, 0}, {"list_uint64", ValueReading::HexBytes, 0},
    {"hexValue", ValueReading::HexValue, 0},
};

const TypeReading* findTypeReading(const std::string& type)
{
    for (const auto& reading : TYPE_READINGS) {
        if (type == reading.type)
            return &reading;
    }
    return nullptr;
}

// Stores the number the text gives, cut to the type's width. Reading never drops a property: a
// text that holds no number reads as 0 and a value wider than the type keeps its low bits, so
// whatever the writer wrote still reaches the reader. Unsigned text is read with the unsigned
// parser so that 64-bit values above the signed range come back whole; for every other text it
// gives the same bits as the signed one.
void setInteger(Attribute& attribute, const std::string& text, unsigned widthBits, bool isSigned)
{
    const uint64_t bits = isSigned ? static_cast<uint64_t>(strings::parseInt64(text)) : strings::parseUInt64(text);
    switch (widthBits) {
    case 8: attribute.setValue(static_cast<uint8_t>(bits)); break;
    case 16:
        if (isSigned)
            attribute.setValue(static_cast<int16_t>(static_cast<uint16_t>(bits)));
        else
            attribute.setValue(static_cast<uint16_t>(bits));
        break;
    case 32:
        if (isSigned)
            attribute.setValue(static_cast<int32_t>(static_cast<uint32_t>(bits)));
        else
            attribute.setValue(static_cast<uint32_t>(bits));
        break;
    default:
        if (isSigned)
            attribute.setValue(static_cast<int64_t>(bits));
        else
            attribute.setValue(bits);
        break;
    }
}

bool isIntegerReading(const TypeReading* reading)
{
    return reading != nullptr &&
           (reading->reading == ValueReading::Signed || reading->reading == ValueReading::Unsigned);
}

// What the reader finds in the value text of an integer type.
enum class NumberText {
    None,    // no number: reads as 0
    Whole,   // the text is one number
    Partial, // a leading number with more after it; the rest is not read
};

// The number the reader takes from a value text of an integer type, as text in `number`: the
// whole text when it is all decimal or all hexadecimal digits (an optional "0x" before the
// latter), else its leading decimal number with its sign. Only that leading number is read, so
// a text is one whole number only when nothing but blanks follows it: "0x100 ", " 0x100" and
// "+0x1F" read as 0, "12.9" as 12 and "2.6e2" as 2.
NumberText xmlIntegerNumberText(const std::string& text, std::string& number)
{
    const auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (strings::isDigits(text) || strings::isHex(text)) {
        const bool prefixed = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        if (text.size() <= (prefixed ? 2u : 0u))
            return NumberText::None;
        number = text;
        return NumberText::Whole;
    }
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    std::size_t end = first;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    const std::size_t digitsStart = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == digitsStart)
        return NumberText::None;
    number = text.substr(first, end - first);
    std::size_t rest = end;
    while (rest < text.size() && isBlank(text[rest]))
        ++rest;
    return rest == text.size() ? NumberText::Whole : NumberText::Partial;
}

// The type that cannot take the number the property gives, or null when every type it is read
// at holds it. An attribute of an integer type is read at the type the document declares, and
// then, when a definition of `readAs` has its key (matched without regard to case, as the
// lists' look-ups match), at the definition's type: the type the reader asks for. Only a text
// that is one whole number is taken; any other text is refused at the type the property is
// asked for at, but for the empty one, which a requested property without a value carries (the
// kit itself writes every integer as a number, an empty one as "0" or "-1").
const char* unfitType(const XmlProperty& property, const std::vector<property_table::Rows>& readAs)
{
    if (property.getAttribute(xml::tags::Category) != xml::categories::Attribute)
        return nullptr;
    const TypeReading* declared = findTypeReading(property.getAttribute(xml::tags::Type));
    if (!isIntegerReading(declared))
        return nullptr;
    std::vector<const TypeReading*> readings = {declared};
    const std::string name = property.getAttribute(xml::tags::Name);
    for (const property_table::Rows& rows : readAs) {
        for (const property_table::Row& row : rows) {
            const TypeReading* own = findTypeReading(row.type);
            if (isIntegerReading(own) && strings::equals(row.key, name, true))
                readings.push_back(own);
        }
    }
    const std::string text = property.getAttribute(xml::tags::Value);
    std::string number;
    switch (xmlIntegerNumberText(text, number)) {
    case NumberText::None: return text.empty() ? nullptr : readings.back()->type;
    case NumberText::Partial: return readings.back()->type;
    case NumberText::Whole: break;
    }
    for (const TypeReading* reading : readings) {
        uint64_t bits = 0;
        if (!strings::tryParseInteger(number, reading->widthBits, reading->reading == ValueReading::Signed, bits))
            return reading->type;
    }
    return nullptr;
}

template <class Container>
const XmlProperty* findNumberOutOfRangeIn(const Container& container, const std::vector<property_table::Rows>& readAs)
{
    for (const auto& property : container.properties) {
        if (unfitType(*property, readAs) != nullptr)
            return property.get();
    }
    for (const auto& object : container.objects) {
        if (const XmlProperty* found = XmlConverter::findNumberOutOfRange(*object, readAs))
            return found;
    }
    for (const auto& list : container.lists) {
        if (const XmlProperty* found = XmlConverter::findNumberOutOfRange(*list, readAs))
            return found;
    }
    return nullptr;
}

// A hex value is written as "0x" and its bytes in storage order ("0x0" for zero). Text that
// reads as zero (no digits included) gives one zero byte; any other text gives its bytes, none
// when they are not whole hex pairs.
void setHexValue(Attribute& attribute, const std::string& text)
{
    std::string digits = text;
    strings::replaceAll(digits, "0x", "");
    if (strings::isZeroHex(digits) || strings::parseInt64(digits) == 0) {
        const uint8_t zero = 0;
        attribute.setValue(Payload(&zero, 1));
        return;
    }
    attribute.setValue(strings::hexToPayload(digits, ""));
}

template <class Container>
AttributeList readProperties(const Container& container)
{
    AttributeList list;
    for (const auto& property : container.properties) {
        if (auto attribute = XmlConverter::toAttribute(*property))
            list.set(*attribute);
    }
    return list;
}

template <class Container>
void fillContainer(const boost::property_tree::ptree& node, Container& container)
{
    for (const auto& child : node) {
        std::unique_ptr<XmlElement> element = XmlConverter::treeToElement(child.second, child.first);
        if (!element)
            continue;
        if (auto* list = dynamic_cast<XmlList*>(element.get())) {
            element.release();
            container.lists.emplace_back(list);
        } else if (auto* object = dynamic_cast<XmlObject*>(element.get())) {
            element.release();
            container.objects.emplace_back(object);
        } else if (auto* property = dynamic_cast<XmlProperty*>(element.get())) {
            element.release();
            container.properties.emplace_back(property);
        }
        // A nested message has no place in an object and is dropped.
    }
}

} // namespace

// ---- kit objects to trees ---------------------------------------------------------------------

std::unique_ptr<XmlObject> XmlConverter::statusToXml(const Status& status)
{
    auto object = std::make_unique<XmlObject>();
    (*object)[xml::tags::Category] = xml::categories::Status;
    object->properties.push_back(
        nameValueProperty("Category", strings::toString(static_cast<int32_t>(status.getCategory()))));
    object->properties.push_back(nameValueProperty("Code", strings::toString(static_cast<int32_t>(status.getCode()))));
    object->properties.push_back(nameValueProperty("Message", status.getMessage()));
    return object;
}

std::unique_ptr<XmlProperty> XmlConverter::attributeToXml(const Attribute& attribute)
{
    auto property = std::make_unique<XmlProperty>();
    (*property)[xml::tags::Category] = xml::categories::Attribute;
    if (!attribute.getDescription().empty()) {
        (*property)[xml::tags::Description] = attribute.getDescription();
    }
    (*property)[xml::tags::DisplayName] = attribute.getDisplayName();
    (*property)[xml::tags::Name] = attribute.getKey();
    (*property)[xml::tags::Size] = strings::toString(static_cast<uint32_t>(attribute.getSize()));
    (*property)[xml::tags::Type] = attribute.getType();
    (*property)[xml::tags::Value] = attribute.toString();
    return property;
}

std::unique_ptr<XmlObject> XmlConverter::attributeListToXml(const AttributeList& attributes)
{
    auto object = std::make_unique<XmlObject>();
    (*object)[xml::tags::Category] = xml::categories::AttributeList;
    for (const auto& entry : attributes)
        object->properties.push_back(attributeToXml(entry.second));
    return object;
}

std::unique_ptr<XmlProperty> XmlConverter::bytesToXml(const uint8_t* data, uint32_t length)
{
    auto property = std::make_unique<XmlProperty>();
    (*property)[xml::tags::Category] = xml::categories::Payload;
    (*property)[xml::tags::DisplayName] = "payload";
    (*property)[xml::tags::Name] = "payload";
    (*property)[xml::tags::Size] = strings::toString(length);
    (*property)[xml::tags::Type] = "bytepointer";
    (*property)[xml::tags::Value] =
        (data == nullptr || length == 0) ? std::string() : strings::toHexString(data, length);
    return property;
}

std::unique_ptr<XmlProperty> XmlConverter::payloadToXml(const Payload& payload)
{
    return bytesToXml(payload.data(), payload.size());
}

std::unique_ptr<XmlList> XmlConverter::commandSetsToXml(const std::map<std::string, std::string>& commandSets)
{
    auto list = std::make_unique<XmlList>();
    (*list)[xml::tags::Category] = xml::categories::CommandSetList;
    for (const auto& entry : commandSets) {
        auto object = std::make_unique<XmlObject>();
        (*object)[xml::tags::Category] = xml::categories::CommandSet;
        object->properties.push_back(nameValueProperty("name", entry.first));
        object->properties.push_back(nameValueProperty("commandPathName", entry.second));
        list->children.push_back(std::move(object));
    }
    return list;
}

std::unique_ptr<XmlObject> XmlConverter::commandPathToXml(const CommandPath& path)
{
    auto object = std::make_unique<XmlObject>();
    (*object)[xml::tags::Category] = xml::categories::CommandPath;
    object->properties.push_back(nameValueProperty("name", path.getName()));
    object->properties.push_back(
        nameValueProperty("timeout", strings::toString(static_cast<int32_t>(path.getTimeout()))));
    return object;
}

std::unique_ptr<XmlList>
XmlConverter::commandPathsToXml(const std::map<std::string, std::shared_ptr<CommandPath>>& paths)
{
    auto list = std::make_unique<XmlList>();
    (*list)[xml::tags::Category] = xml::categories::CommandPathList;
    for (const auto& entry : paths) {
        if (entry.second)
            list->children.push_back(commandPathToXml(*entry.second));
    }
    return list;
}

std::unique_ptr<XmlList> XmlConverter::partitionsToXml(const std::vector<Partition>& partitions)
{
    auto list = std::make_unique<XmlList>();
    (*list)[xml::tags::Category] = xml::categories::PartitionList;
    for (const auto& partition : partitions) {
        auto object = attributeListToXml(partition.getAttributes());
        (*object)[xml::tags::Category] = xml::categories::Partition;
        list->children.push_back(std::move(object));
    }
    return list;
}

std::unique_ptr<XmlObject> XmlConverter::deviceToXml(const Device& device)
{
    auto object = std::make_unique<XmlObject>();
    (*object)[xml::tags::Category] = xml::categories::Device;
    object->lists.push_back(commandSetsToXml(device.getCommandSets()));
    object->lists.push_back(commandPathsToXml(device.getCommandPaths()));
    object->lists.push_back(partitionsToXml(device.getPartitions()));
    object->objects.push_back(attributeListToXml(device.getAttributes()));
    return object;
}

std::unique_ptr<XmlList> XmlConverter::devicesToXml(const DeviceManager& manager)
{
    auto list = std::make_unique<XmlList>();
    (*list)[xml::tags::Category] = xml::categories::DeviceList;
    for (const auto& device : manager.getDevices()) {
        if (device)
            list->children.push_back(deviceToXml(*device));
    }
    return list;
}

std::unique_ptr<XmlObject> XmlConverter::commandToXml(const Command& command)
{
    return command.describeXml();
}

std::unique_ptr<XmlObject> XmlConverter::protocolResultToXml(const ProtocolResult& result)
{
    return result.describeXml();
}

std::unique_ptr<XmlObject> XmlConverter::commandRecordToXml(const CommandResult& result)
{
    auto object = std::make_unique<XmlObject>();
    (*object)[xml::tags::Category] = CommandResultCategory;

    if (const Command* command = result.getCommand()) {
        if (auto described = command->describeXml())
            object->objects.push_back(std::move(described));
    }
    if (const ProtocolResult* protocol = result.getProtocolResult()) {
        if (auto described = protocol->describeXml())
            object->objects.push_back(std::move(described));
    }
    object->objects.push_back(statusToXml(result.getStatus()));
    if (const CommandPath* path = result.getCommandPath()) {
        object->objects.push_back(commandPathToXml(*path));
    }

    if (!result.isQuietToXml()) {
        auto input = payloadToXml(result.getInputPayload());
        (*input)[xml::tags::Category] = InputPayload;
        object->properties.push_back(std::move(input));
        auto output = payloadToXml(result.getOutputPayload());
        (*output)[xml::tags::Category] = OutputPayload;
        object->properties.push_back(std::move(output));
    }
    object->properties.push_back(categoryValueProperty(QuietToXml, strings::toString(result.isQuietToXml())));
    object->properties.push_back(
        categoryValueProperty(StartTime, boost::posix_time::to_iso_extended_string(result.getStartTime())));
    object->properties.push_back(
        categoryValueProperty(EndTime, boost::posix_time::to_iso_extended_string(result.getEndTime())));
    object->properties.push_back(
        categoryValueProperty(Duration, boost::posix_time::to_simple_string(result.getDuration())));
    return object;
}

std::unique_ptr<XmlList> XmlConverter::commandHistoryToXml(const CommandHistory& history)
{
    // Works on a copy, so the device's history is neither changed nor held locked meanwhile.
    CommandHistory copy(history);
    auto list = std::make_unique<XmlList>();
    (*list)[xml::tags::Category] = CommandHistoryCategory;
    (*list)[MaxSize] = strings::toString(static_cast<int32_t>(copy.getMaxSize()));
    (*list)[xml::tags::Size] = strings::toString(static_cast<int32_t>(copy.size()));
    while (copy.size() > 0) {
        list->children.push_back(commandRecordToXml(copy.front()));
        copy.pop();
    }
    return list;
}

// ---- trees to kit objects ---------------------------------------------------------------------

std::unique_ptr<Attribute> XmlConverter::toAttribute(const XmlProperty& property)
{
    if (property.getAttribute(xml::tags::Category) != xml::categories::Attribute)
        return nullptr;
    const std::string type = property.getAttribute(xml::tags::Type);
    const TypeReading* reading = findTypeReading(type);
    if (reading == nullptr)
        return nullptr;

    auto attribute = std::make_unique<Attribute>(property.getAttribute(xml::tags::Name),
                                                 property.getAttribute(xml::tags::DisplayName), type);
    const std::string value = property.getAttribute(xml::tags::Value);
    switch (reading->reading) {
    case ValueReading::Boolean: attribute->setValue(strings::isTrue(value)); break;
    case ValueReading::Signed: setInteger(*attribute, value, reading->widthBits, true); break;
    case ValueReading::Unsigned: setInteger(*attribute, value, reading->widthBits, false); break;
    case ValueReading::Text: attribute->setValue(value); break;
    case ValueReading::HexBytes: attribute->setValue(strings::hexToPayload(value, "")); break;
    case ValueReading::HexValue: setHexValue(*attribute, value); break;
    }
    attribute->setDescription(property.getAttribute(xml::tags::Description));
    return attribute;
}

const XmlProperty* XmlConverter::findNumberOutOfRange(const XmlElement& element,
                                                      const std::vector<property_table::Rows>& readAs)
{
    if (const auto* property = dynamic_cast<const XmlProperty*>(&element))
        return unfitType(*property, readAs) != nullptr ? property : nullptr;
    if (const auto* object = dynamic_cast<const XmlObject*>(&element))
        return findNumberOutOfRangeIn(*object, readAs);
    if (const auto* message = dynamic_cast<const XmlMessage*>(&element))
        return findNumberOutOfRangeIn(*message, readAs);
    if (const auto* list = dynamic_cast<const XmlList*>(&element)) {
        for (const auto& child : list->children) {
            if (const XmlProperty* found = findNumberOutOfRange(*child, readAs))
                return found;
        }
    }
    return nullptr;
}

std::string XmlConverter::describeNumberOutOfRange(const XmlProperty& property,
                                                   const std::vector<property_table::Rows>& readAs)
{
    const char* unfit = unfitType(property, readAs);
    return "\"" + property.getAttribute(xml::tags::Name) + "\" of type " +
           (unfit != nullptr ? std::string(unfit) : property.getAttribute(xml::tags::Type)) +
           " cannot hold the value " + property.getAttribute(xml::tags::Value);
}

AttributeList XmlConverter::toAttributeList(const XmlObject& object)
{
    return readProperties(object);
}

AttributeList XmlConverter::toAttributeList(const XmlMessage& message)
{
    return readProperties(message);
}

AttributeList XmlConverter::toAttributeList(const XmlElement& element)
{
    if (const auto* object = dynamic_cast<const XmlObject*>(&element))
        return toAttributeList(*object);
    if (const auto* message = dynamic_cast<const XmlMessage*>(&element)) {
        return toAttributeList(*message);
    }
    return AttributeList();
}

std::vector<AttributeList> XmlConverter::toAttributeLists(const XmlList& list)
{
    std::vector<AttributeList> lists;
    lists.reserve(list.children.size());
    for (const auto& child : list.children)
        lists.push_back(toAttributeList(*child));
    return lists;
}

// ---- text to tree -----------------------------------------------------------------------------

std::unique_ptr<XmlElement> XmlConverter::toXml(const std::string& text)
{
    try {
        std::istringstream stream(text);
        boost::property_tree::ptree tree;
        boost::property_tree::read_xml(stream, tree, boost::property_tree::xml_parser::trim_whitespace);
        if (tree.empty())
            return nullptr;
        const auto& first = tree.front();
        return treeToElement(first.second, first.first);
    } catch (...) {
        SXV_LOG_ERROR << "Unable to convert the given xml string to an XmlElement";
        SXV_LOG_ERROR << text;
        return nullptr;
    }
}

std::unique_ptr<XmlElement> XmlConverter::treeToElement(const boost::property_tree::ptree& node,
                                                        const std::string& name)
{
    if (name == XmlMessage::_type) {
        auto message = std::make_unique<XmlMessage>();
        readXmlAttributes(node, *message);
        fillMessage(node, *message);
        return message;
    }
    if (name == XmlList::_type) {
        auto list = std::make_unique<XmlList>();
        readXmlAttributes(node, *list);
        fillList(node, *list);
        return list;
    }
    if (name == XmlObject::_type) {
        auto object = std::make_unique<XmlObject>();
        readXmlAttributes(node, *object);
        fillObject(node, *object);
        return object;
    }
    if (name == XmlProperty::_type) {
        auto property = std::make_unique<XmlProperty>();
        readXmlAttributes(node, *property);
        return property;
    }
    return nullptr;
}

void XmlConverter::readXmlAttributes(const boost::property_tree::ptree& node, XmlElement& element)
{
    element.readXmlAttributes(node);
}

void XmlConverter::fillObject(const boost::property_tree::ptree& node, XmlObject& object)
{
    fillContainer(node, object);
}

void XmlConverter::fillMessage(const boost::property_tree::ptree& node, XmlMessage& message)
{
    fillContainer(node, message);
}

void XmlConverter::fillList(const boost::property_tree::ptree& node, XmlList& list)
{
    for (const auto& child : node) {
        if (child.first != XmlObject::_type)
            continue;
        auto element = treeToElement(child.second, child.first);
        if (auto* object = dynamic_cast<XmlObject*>(element.get())) {
            element.release();
            list.children.emplace_back(object);
        }
    }
}

} // namespace core
} // namespace sxv
