/*
 * Builds the column templates for SMART records and the SMARTAttribute record itself, a named
 * property list tied to the device's properties. Each store whose key equals "Raw" (any case) runs
 * decodeRaw after storing. On Tavlo devices, decodeRaw splits the raw value into sub-field
 * properties chosen by the record's name and the product, OEM and generation flags. Setting Raw
 * again re-decodes and overwrites sub-fields that have the same keys.
 */
#include "features/smart/SMARTAttribute.h"

#include "core/Properties.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "features/product_identifiers/ProductNames.h"

namespace sxv {
namespace features {
namespace smart {

namespace columns {

namespace {
// Key and display name are the same word, e.g. "Raw" for both.
core::Attribute column(const char* word, const std::string& type)
{
    return core::Attribute(word, word, type);
}
} // namespace

core::Attribute ID()
{
    return column("ID", core::attribute_types::String());
}
core::Attribute Description()
{
    return column("Description", core::attribute_types::String());
}
core::Attribute Raw()
{
    return column("Raw", core::attribute_types::Uint64());
}
core::Attribute Normalized()
{
    return column("Normalized", core::attribute_types::Uint32());
}
core::Attribute Worst()
{
    return column("Worst", core::attribute_types::Uint32());
}
core::Attribute Threshold()
{
    return column("Threshold", core::attribute_types::Uint32());
}
core::Attribute Status()
{
    return column("Status", core::attribute_types::Uint32());
}
core::Attribute Action()
{
    return column("Action", core::attribute_types::String());
}
core::Attribute Units()
{
    return column("Units", core::attribute_types::String());
}

} // namespace columns

namespace {

namespace products = ::sxv::features::product_identifiers::tavlo_ssd::products;
namespace oems = ::sxv::features::product_identifiers::tavlo_ssd::oems;

// The sub-fields decoded from raw values.
enum SubField {
    // Each value indexes SUB_FIELDS, so the two must stay in the same order, row for row.
    CurrentTemperature,
    HighestTemperature,
    LowestTemperature,
    OverTemperatureCounter,
    MinimumEraseCycles,
    MaximumEraseCycles,
    AverageEraseCycles,
    LastTestResult,
    TimeSinceLastTest,
    TotalTests,
    ThrottleStatus,
    ThrottlingEventCount,
    CorrectedReadErrors,
    LBAsRead,
};

struct SubFieldRow {
    const char* key;
    const char* displayName;
    const char* type;
    // When present, holds the unit text such as "degree C".
    const char* description; // null: none
};

const SubFieldRow SUB_FIELDS[] = {
    {"CurrentTemperature", "Current Temperature", "uint16", "degree C"},
    {"HighestTemperature", "Highest Temperature", "uint16", "degree C"},
    {"LowestTemperature", "Lowest Temperature", "uint16", "degree C"},
    {"OverTemperatureCounter", "Over Temperature Counter", "uint16", nullptr},
    {"MinimumEraseCycles", "Minimum erase cycles", "uint16", nullptr},
    {"MaximumEraseCycles", "Maximum erase cycles", "uint16", nullptr},
    {"AverageEraseCycles", "Average erase cycles", "uint16", nullptr},
    {"LastTestResult", "Last Test Result", "uint16", "microseconds"},
    {"TimeSinceLastTest", "Time Since Last Test", "uint16", "Minutes"},
    {"TotalTests", "Total Tests", "uint16", nullptr},
    {"ThrottleStatus", "Throttle Status", "uint16", "%"},
    {"ThrottlingEventCount", "Throttling Event Count", "uint16", nullptr},
    {"CorrectedReadErrors", "Corrected Read Errors", "uint16", nullptr},
    {"LBAsRead", "LBAs Read this Cycle", "uint32", nullptr},
};

// Bits first..last of the raw value.
uint64_t bits(uint64_t raw, unsigned first, unsigned last)
{
    // Requires first <= last. Example: bits(raw, 16, 31) has width 16 and mask 0xFFFF. A width of
    // 64 takes the full mask because shifting 1 by 64 is undefined.
    const unsigned width = last - first + 1;
    const uint64_t mask = width >= 64 ? ~uint64_t(0) : ((uint64_t(1) << width) - 1);
    return (raw >> first) & mask;
}

// Every sub-field value is stored as eight bytes, whatever its type name.
void storeSubField(core::AttributeList& list, SubField field, uint64_t value)
{
    const SubFieldRow& row = SUB_FIELDS[field];
    core::Attribute attribute(row.key, row.displayName, row.type);
    if (row.description != nullptr) {
        attribute.setDescription(row.description);
    }
    attribute.setValue(value);
    list.set(attribute);
}

bool isOneOf(const std::string& product, std::initializer_list<const std::string*> names)
{
    for (const std::string* name : names) {
        if (product == *name) {
            return true;
        }
    }
    return false;
}

} // namespace

SMARTAttribute::SMARTAttribute(const std::string& name, const core::AttributeList& deviceProperties)
    : properties(), deviceProperties(deviceProperties), name(name)
{
}

void SMARTAttribute::store(const core::Attribute& attribute)
{
    properties.set(attribute);
    // Stores first, so decodeRaw finds the new value.
    if (core::strings::equals(attribute.getKey(), "Raw", true)) {
        decodeRaw();
    }
}

void SMARTAttribute::setProperty(const core::Attribute& templ, uint8_t value)
{
    store(core::Attribute(templ, value));
}

void SMARTAttribute::setProperty(const core::Attribute& templ, uint32_t value)
{
    store(core::Attribute(templ, value));
}

void SMARTAttribute::setProperty(const core::Attribute& templ, uint64_t value)
{
    store(core::Attribute(templ, value));
}

void SMARTAttribute::setProperty(const core::Attribute& templ, const std::string& value)
{
    store(core::Attribute(templ, value));
}

void SMARTAttribute::setProperty(const core::Attribute& templ, const char* value)
{
    store(core::Attribute(templ, std::string(value)));
}

bool SMARTAttribute::hasProperty(const core::Attribute& templ) const
{
    // Matches by key only.
    return properties.has(templ.getKey());
}

void SMARTAttribute::removeProperty(const core::Attribute& templ)
{
    properties.remove(templ);
}

std::string SMARTAttribute::getText(const core::Attribute& templ) const
{
    return properties.getString(templ);
}

std::unique_ptr<core::xml::XmlObject> SMARTAttribute::toXml() const
{
    std::unique_ptr<core::xml::XmlObject> object = core::XmlConverter::attributeListToXml(properties);
    (*object)["name"] = "SMART Attribute";
    (*object)["key"] = name;
    return object;
}

void SMARTAttribute::decodeRaw()
{
    // Raw values of devices not flagged Tavlo are never split.
    if (!deviceProperties.getBool(core::properties::Tavlo())) {
        return;
    }
    const std::string product = deviceProperties.getString(core::properties::Product());
    const std::string oem = deviceProperties.getString(core::properties::OEM());

    auto rawEntry = properties.find("Raw");
    if (rawEntry == properties.end()) {
        return;
    }
    const uint64_t raw = rawEntry->second.getUInt64();

    // Matches the record's name, not its ID column, ignoring case.
    auto is = [this](const char* id) { return core::strings::equals(name, id, true); };

    // Only relabels the Raw value; it stores no sub-fields.
    if (is("C2")) {
        rawEntry->second.setDescription("degree C (direct from PCB without offset)");
    } else if (is("BE")) {
        const bool gen3Sata = deviceProperties.getBool(core::properties::TavloGen3SATA());
        // Layout of three 16-bit fields: current, highest, lowest. Example: raw 0x001400320019
        // gives current 25, highest 50, lowest 20.
        if (isOneOf(product, {&products::Villal, &products::Rutkon, &products::Nesgur, &products::Manluk,
                              &products::ManlukRefresh, &products::ManlukRefresh535})) {
            storeSubField(properties, CurrentTemperature, bits(raw, 0, 15));
            storeSubField(properties, HighestTemperature, bits(raw, 16, 31));
            storeSubField(properties, LowestTemperature, bits(raw, 32, 47));
        } else if (gen3Sata && oem == oems::Nelfor) {
            storeSubField(properties, CurrentTemperature, bits(raw, 0, 15));
            storeSubField(properties, LowestTemperature, bits(raw, 16, 31));
            storeSubField(properties, HighestTemperature, bits(raw, 32, 47));
        } else if (gen3Sata) {
            storeSubField(properties, CurrentTemperature, bits(raw, 0, 7));
            storeSubField(properties, LowestTemperature, bits(raw, 16, 23));
            storeSubField(properties, HighestTemperature, bits(raw, 24, 31));
            storeSubField(properties, OverTemperatureCounter, bits(raw, 32, 47));
        }
    } else if (is("AD")) {
        storeSubField(properties, MinimumEraseCycles, bits(raw, 0, 15));
        storeSubField(properties, MaximumEraseCycles, bits(raw, 16, 31));
        storeSubField(properties, AverageEraseCycles, bits(raw, 32, 47));
    } else if (is("AF")) {
        storeSubField(properties, LastTestResult, bits(raw, 0, 15));
        storeSubField(properties, TimeSinceLastTest, bits(raw, 16, 31));
        storeSubField(properties, TotalTests, bits(raw, 32, 47));
    } else if (is("EA")) {
        // Example: raw 0x000305 gives status 5 and 3 events.
        storeSubField(properties, ThrottleStatus, bits(raw, 0, 7));
        storeSubField(properties, ThrottlingEventCount, bits(raw, 8, 31));
    } else if (is("0D") || is("D")) {
        if (deviceProperties.getBool(core::properties::TavloNVMe())) {
            storeSubField(properties, CorrectedReadErrors, bits(raw, 32, 47));
            storeSubField(properties, LBAsRead, bits(raw, 0, 31));
        }
    }
}

} // namespace smart
} // namespace features
} // namespace sxv
