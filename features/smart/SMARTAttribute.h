#pragma once

// One SMART attribute as the SMART features report it: its columns (ID,
// Description, Raw, Normalized, Worst, Threshold, Status, Action, Units) and
// the sub-fields decoded from its raw value, with the drive identity that the
// decoding depends on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace features {
namespace smart {

// The column templates: key and display name are the same word.
namespace columns {
core::Attribute ID();
core::Attribute Description();
core::Attribute Raw();
core::Attribute Normalized();
core::Attribute Worst();
core::Attribute Threshold();
core::Attribute Status();
core::Attribute Action();
core::Attribute Units();
} // namespace columns

// The verdict texts of the "Action" column.
inline const std::string ACTION_PASS = "Pass";
inline const std::string ACTION_FAIL = "Fail";

class SMARTAttribute {
public:
    // The producers pass the device's own property list; the record keeps a
    // copy for decoding its raw value.
    SMARTAttribute(const std::string& name, const core::AttributeList& deviceProperties);
    SMARTAttribute(const SMARTAttribute& other) = default;
    SMARTAttribute& operator=(const SMARTAttribute& other) = default;

    std::string getName() const { return name; }

    // Stores the value with the width of the argument, whatever the column's
    // type name says; writing "Raw" refreshes the decoded sub-fields.
    void setProperty(const core::Attribute& templ, uint8_t value);
    void setProperty(const core::Attribute& templ, uint32_t value);
    void setProperty(const core::Attribute& templ, uint64_t value);
    void setProperty(const core::Attribute& templ, const std::string& value);
    void setProperty(const core::Attribute& templ, const char* value);

    bool hasProperty(const core::Attribute& templ) const;
    void removeProperty(const core::Attribute& templ);

    // The text of a column (without its NUL); empty when absent.
    std::string getText(const core::Attribute& templ) const;

    // Category "attributeList", with "name" = "SMART Attribute" and "key" =
    // the record's name.
    std::unique_ptr<core::xml::XmlObject> toXml() const;

    // Splits the raw value of certain attributes of the maker's drives into
    // named sub-fields.
    void decodeRaw();

    // The description of an attribute id on a drive of the given identity;
    // "Unknown" for an id that is not listed.
    static std::string getDescription(const core::AttributeList& deviceProperties, const std::string& id);

    core::AttributeList properties;
    core::AttributeList deviceProperties;

private:
    void store(const core::Attribute& attribute);

    std::string name;
};

// The description table, as data, for whoever needs to walk it.
namespace descriptions {

enum class Condition : uint8_t {
    Gen3SataOem,    // third-generation SATA drive of the given OEM
    MakerNvmeOem,   // maker NVMe drive of the given OEM
    MakerNvme,      // any maker NVMe drive
    MakerNvmeNotOem // maker NVMe drive of any OEM but the given one
};

struct BaseRow {
    const char* id;
    const char* description;
};

struct ConditionalRow {
    const char* id;
    Condition condition;
    const std::string* oem; // null for Condition::MakerNvme
    const char* description;
};

// Every listed id with its base description, in id order.
const BaseRow* baseRows(std::size_t& count);
// The replacements, grouped by id in base order; within an id, in the order
// they are tested.
const ConditionalRow* conditionalRows(std::size_t& count);

} // namespace descriptions

} // namespace smart
} // namespace features
} // namespace sxv
