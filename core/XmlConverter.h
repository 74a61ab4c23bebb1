#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/property_tree/ptree_fwd.hpp>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Payload.h"
#include "core/PropertiesTable.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace core {

class Command;
class CommandHistory;
class CommandPath;
class CommandResult;
class Device;
class DeviceManager;
class Partition;
class ProtocolResult;

// Stateless conversions between kit objects and XML element trees, and from XML text to trees.
// Every function returns a new result owned by the caller and leaves its arguments unchanged.
// The kit objects are read without locking: callers keep them unchanged during a conversion.
class XmlConverter {
public:
    // ---- kit objects to trees ----

    // Object of category "status" with the properties Category, Code and Message.
    static std::unique_ptr<xml::XmlObject> statusToXml(const Status& status);
    // Property of category "attribute" with description (when not empty), displayName, name,
    // size, type and value.
    static std::unique_ptr<xml::XmlProperty> attributeToXml(const Attribute& attribute);
    // Object of category "attributeList" with one attribute property per entry.
    static std::unique_ptr<xml::XmlObject> attributeListToXml(const AttributeList& attributes);
    // Property of category "payload": size and the bytes as upper-case hex digits.
    static std::unique_ptr<xml::XmlProperty> bytesToXml(const uint8_t* data, uint32_t length);
    static std::unique_ptr<xml::XmlProperty> payloadToXml(const Payload& payload);
    // List of category "commandSetList" of the command-set name -> command-path name map.
    static std::unique_ptr<xml::XmlList> commandSetsToXml(const std::map<std::string, std::string>& commandSets);
    // Object of category "commandPath" with the path's name and timeout.
    static std::unique_ptr<xml::XmlObject> commandPathToXml(const CommandPath& path);
    static std::unique_ptr<xml::XmlList>
    commandPathsToXml(const std::map<std::string, std::shared_ptr<CommandPath>>& paths);
    // List of category "partitionList": each partition's attribute list, category "partition".
    static std::unique_ptr<xml::XmlList> partitionsToXml(const std::vector<Partition>& partitions);
    // Object of category "device": command sets, command paths and partitions as lists, the
    // device's attributes as its one object.
    static std::unique_ptr<xml::XmlObject> deviceToXml(const Device& device);
    static std::unique_ptr<xml::XmlList> devicesToXml(const DeviceManager& manager);
    static std::unique_ptr<xml::XmlObject> commandToXml(const Command& command);
    static std::unique_ptr<xml::XmlObject> protocolResultToXml(const ProtocolResult& result);
    // Object of category "commandResult": payloads (unless quiet), quietToXml, times and
    // duration as properties; command, protocol result, status and path as objects.
    static std::unique_ptr<xml::XmlObject> commandRecordToXml(const CommandResult& result);
    // List of category "commandHistory" with maxSize and size, the records oldest first.
    static std::unique_ptr<xml::XmlList> commandHistoryToXml(const CommandHistory& history);

    // ---- trees to kit objects ----

    // The attribute a property of category "attribute" describes, or null when the category
    // or the type is not one the kit reads. Every number is kept, so that whatever the writer
    // wrote reaches the reader: a text without a number reads as 0, a text with more after its
    // leading number reads as that number, and a number the type cannot hold is cut to the
    // type's width. A document from outside (a request, a firmware module's answer) is
    // therefore checked with findNumberOutOfRange before it is acted on.
    static std::unique_ptr<Attribute> toAttribute(const xml::XmlProperty& property);
    // The first attribute property of the element, or of any element below it, whose value
    // text would reach its reader as another number; null when none would. An integer is read
    // at the type the document declares and, when one of `readAs` (the definitions its reader
    // asks for it with) defines its key, ignoring case, with an integer type, at that type
    // too. Such a property gives a number one of these types cannot hold ("256" or "0x100"
    // for a "uint8", "-1" for any unsigned type, "32768" for a "sint16"), or a text that is
    // not one whole number ("12.9", "2.6e2", "0x100 ", "+0x1F", "xyz", "0x", "-"); a decimal
    // number may have blanks around it. The empty text is not judged: it is what a requested
    // property without a value carries.
    static const xml::XmlProperty* findNumberOutOfRange(const xml::XmlElement& element,
                                                        const std::vector<property_table::Rows>& readAs = {});
    // What is wrong with such a property, for a log line, naming the type that cannot hold it:
    // "<name>" of type <type> cannot hold the value <value>
    static std::string describeNumberOutOfRange(const xml::XmlProperty& property,
                                                const std::vector<property_table::Rows>& readAs = {});
    // The readable attribute properties of an object (its lists and objects are not read); a
    // later property with the same exact key replaces an earlier one.
    static AttributeList toAttributeList(const xml::XmlObject& object);
    static AttributeList toAttributeList(const xml::XmlMessage& message);
    // Objects and messages as above; any other element gives an empty list.
    static AttributeList toAttributeList(const xml::XmlElement& element);
    // One list per child object, empty ones included.
    static std::vector<AttributeList> toAttributeLists(const xml::XmlList& list);

    // ---- text to tree ----

    // The tree of the first top-level element of the text, or null: for an empty text, a
    // root of another name (a comment included), or text that is not well-formed XML (the
    // last logs two error records).
    static std::unique_ptr<xml::XmlElement> toXml(const std::string& text);

    // Steps of toXml.
    static std::unique_ptr<xml::XmlElement> treeToElement(const boost::property_tree::ptree& node,
                                                          const std::string& name);
    static void readXmlAttributes(const boost::property_tree::ptree& node, xml::XmlElement& element);
    static void fillObject(const boost::property_tree::ptree& node, xml::XmlObject& object);
    static void fillMessage(const boost::property_tree::ptree& node, xml::XmlMessage& message);
    static void fillList(const boost::property_tree::ptree& node, xml::XmlList& list);
};

} // namespace core
} // namespace sxv
