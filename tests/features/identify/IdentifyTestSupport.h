// Helpers shared by the identify tests: identify buffers built in place, device
// property lists, look-ups in description trees, and a scripted command path.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Command.h"
#include "core/CommandResult.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "tests/support/CoreFakes.h"

namespace identifytest {

using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::core::Payload;
using sxv::core::xml::XmlElement;
using sxv::core::xml::XmlObject;
using sxv::core::xml::XmlProperty;

// A zero-filled identify buffer with little-endian writers.
struct Buffer {
    // Every byte starts at zero, so writers only set the nonzero fields. The size fixes the valid
    // offsets for each writer below.
    explicit Buffer(uint32_t size) : payload(size) {}

    Buffer& byte(uint32_t offset, uint8_t value)
    {
        payload[offset] = value;
        return *this;
    }
    // Writes the low byte first: le16(4, 0x1234) puts 0x34 at byte 4 and 0x12 at byte 5. Offsets
    // are not checked here, so offset + 1 must stay below the size.
    Buffer& le16(uint32_t offset, uint16_t value)
    {
        payload[offset] = static_cast<uint8_t>(value);
        payload[offset + 1] = static_cast<uint8_t>(value >> 8);
        return *this;
    }
    // Makes two le16 writes, low half first, so le32(0, 0x12345678) gives bytes 78 56 34 12.
    Buffer& le32(uint32_t offset, uint32_t value)
    {
        le16(offset, static_cast<uint16_t>(value));
        return le16(offset + 2, static_cast<uint16_t>(value >> 16));
    }
    // Addresses by 16-bit word number rather than by byte: word(59, v) writes bytes 118 and 119.
    Buffer& word(uint32_t w, uint16_t value) { return le16(2 * w, value); }
    // Copies one character per byte with no terminator or padding, so bytes past the string keep
    // their earlier values.
    Buffer& text(uint32_t offset, const std::string& value)
    {
        for (std::size_t i = 0; i < value.size(); ++i) {
            payload[offset + static_cast<uint32_t>(i)] = static_cast<uint8_t>(value[i]);
        }
        return *this;
    }
    // The range is inclusive at both ends, so fill(0, 511, x) covers a whole 512-byte buffer; last
    // must be below the size.
    Buffer& fill(uint32_t first, uint32_t last, uint8_t value)
    {
        for (uint32_t i = first; i <= last; ++i) {
            payload[i] = value;
        }
        return *this;
    }

    Payload payload;
};

inline void setFlag(AttributeList& list, const Attribute& definition, bool value = true)
{
    list.set(Attribute(definition, value));
}

inline void setText(AttributeList& list, const Attribute& definition, const std::string& value)
{
    list.set(Attribute(definition, value));
}

inline std::string attr(const XmlElement& element, const std::string& name)
{
    return element.getAttribute(name);
}

inline std::string value(const XmlElement& element)
{
    return element.getAttribute("value");
}

// Returns names in the parent's stored order, one per child object, with duplicates kept; tests
// compare these lists to check item order.
inline std::vector<std::string> objectNames(const XmlObject& parent)
{
    std::vector<std::string> names;
    for (const auto& object : parent.objects) {
        names.push_back(object->getAttribute("name"));
    }
    return names;
}

inline std::vector<std::string> propertyNames(const XmlObject& parent)
{
    std::vector<std::string> names;
    for (const auto& property : parent.properties) {
        names.push_back(property->getAttribute("name"));
    }
    return names;
}

// The occurrence-th child object named `name` (items may share a name, e.g.
// two "Byte 514-515" alternatives); null when there is none.
inline const XmlObject* findObject(const XmlObject& parent, const std::string& name, int occurrence = 0)
{
    // The post-decrement counts down only on name matches, so occurrence 1 skips the first match
    // and returns the second.
    for (const auto& object : parent.objects) {
        if (object->getAttribute("name") == name && occurrence-- == 0) {
            return object.get();
        }
    }
    return nullptr;
}

inline const XmlProperty* findProperty(const XmlObject& parent, const std::string& name)
{
    for (const auto& property : parent.properties) {
        if (property->getAttribute("name") == name) {
            return property.get();
        }
    }
    return nullptr;
}

// The value of `item`'s bit child `bit`; "<missing>" when absent.
inline std::string childValue(const XmlObject& parent, const std::string& item, const std::string& bit)
{
    // An absent item gives "<missing item>" and an absent bit gives "<missing>", so a failed check
    // shows which level was missing.
    const XmlObject* object = findObject(parent, item);
    if (object == nullptr) {
        return "<missing item>";
    }
    const XmlProperty* property = findProperty(*object, bit);
    return property ? value(*property) : "<missing>";
}

// Reads the item's own value attribute, not any child's.
inline std::string itemValue(const XmlObject& parent, const std::string& item)
{
    const XmlObject* object = findObject(parent, item);
    return object ? value(*object) : "<missing item>";
}

inline const XmlObject& asObject(const std::unique_ptr<XmlElement>& element)
{
    // A reference dynamic_cast throws std::bad_cast when the element is not an XmlObject, so a
    // wrong element type fails the test.
    return dynamic_cast<const XmlObject&>(*element);
}

// A command path that answers from a script and keeps a copy of every command
// it receives.
class ScriptedPath : public testsupport::FakeCommandPath {
public:
    // Holds what the script returns for one command: the status and the output bytes that go into
    // the result.
    struct Reply {
        sxv::core::Status status;
        Payload output;
    };
    using Script = std::function<Reply(const sxv::core::Command&)>;

    // Default member initializers have already run, so commands and script are non-null here. The
    // lambda captures copies of these shared pointers, so tests can read commands and setScript
    // can swap the function later.
    ScriptedPath() : FakeCommandPath(std::make_shared<testsupport::FakeConnection>(), "ScriptedPath")
    {
        auto sent = commands;
        auto scriptHolder = script;
        // Each command is cloned and stored before the script runs, so commands also records the
        // commands whose reply fails.
        answer = [sent, scriptHolder](const sxv::core::Command& command, const Payload&, AttributeList&) {
            sent->push_back(std::shared_ptr<sxv::core::Command>(command.clone().release()));
            // With no script set, the reply is a default Status and an empty payload.
            Reply reply = *scriptHolder ? (*scriptHolder)(command) : Reply{sxv::core::Status(), Payload()};
            sxv::core::CommandResult result;
            result.setCommand(command);
            result.setStatus(reply.status);
            result.setOutputPayload(reply.output);
            return result;
        };
    }

    // Assigns through the shared pointer instead of replacing it, so the installed handler uses
    // the new script on the next command.
    void setScript(Script newScript) { *script = std::move(newScript); }

    std::shared_ptr<std::vector<std::shared_ptr<sxv::core::Command>>> commands =
        std::make_shared<std::vector<std::shared_ptr<sxv::core::Command>>>();
    std::shared_ptr<Script> script = std::make_shared<Script>();
};

// A device whose given command sets all go to one scripted path.
inline std::shared_ptr<sxv::core::Device> deviceWith(const std::shared_ptr<ScriptedPath>& path,
                                                     const std::vector<std::string>& commandSets)
{
    // Each named command set is registered under the path's name, "ScriptedPath" from its
    // constructor, so every listed set reaches this one path.
    auto device = std::make_shared<sxv::core::Device>();
    device->addCommandPath(path);
    for (const std::string& set : commandSets) {
        device->addCommandSet(set, path->getName());
    }
    return device;
}

} // namespace identifytest
