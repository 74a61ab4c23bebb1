/*
 * Shared helpers of the SMART feature base class: decoding little-endian raw fields, building
 * attribute records with their first four columns, and collecting the raw buffers of a read. It
 * also provides two lookups built on the subclass's getSmartAttributes. Both lookups call
 * getSmartAttributes on every call and then trim or search the list it returns, so neither keeps
 * records between calls.
 */
#include "features/smart/SMARTInterface.h"

#include "core/Logging.h"
#include "features/FeatureConstants.h"
#include "features/smart/Properties.h"

namespace sxv {
namespace features {
namespace smart {

SMARTInterface::SMARTInterface(const std::shared_ptr<core::Device>& device) : Feature(), device(device), smartData() {}

SMARTInterface::~SMARTInterface() = default;

uint64_t SMARTInterface::readLe(const uint8_t* bytes, uint32_t count)
{
    uint64_t value = 0;
    // Bytes are taken from last to first, so byte 0 ends up least significant: bytes {0x34, 0x12}
    // with count 2 give 0x1234. A count of 0 gives 0.
    for (uint32_t i = count; i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return value;
}

std::unique_ptr<SMARTAttribute> SMARTInterface::newAttributeRecord(const std::string& id, uint64_t raw,
                                                                   uint32_t normalized) const
{
    const core::AttributeList& deviceProperties = device->getAttributes();
    auto record = std::make_unique<SMARTAttribute>(id, deviceProperties);
    record->setProperty(columns::ID(), id);
    record->setProperty(columns::Description(), SMARTAttribute::getDescription(deviceProperties, id));
    // Raw is written after ID and Description; writing Raw refreshes the decoded sub-fields, using
    // the device property copy the record was built with.
    record->setProperty(columns::Raw(), raw);
    record->setProperty(columns::Normalized(), normalized);
    return record;
}

RawDataMap SMARTInterface::rawBuffers(const std::string& extraName, const core::Payload& extra) const
{
    RawDataMap raw;
    // Empty buffers are left out, so the map only names buffers that hold data.
    if (smartData.size() != 0) {
        raw[RAW_SMART_ATTRIBUTES] = smartData;
    }
    if (extra.size() != 0) {
        raw[extraName] = extra;
    }
    return raw;
}

void SMARTInterface::setIncludeNVMeSmartHealthLog(bool include)
{
    properties.set(core::Attribute(properties::IncludeNVMeSmartHealthLog(), include));
}

std::unique_ptr<SMARTAttribute> SMARTInterface::getSmartAttribute(const std::string& id)
{
    SXV_LOG_SCOPE();
    SMARTAttributeList records = getSmartAttributes();
    for (const auto& record : records) {
        if (record->getText(columns::ID()) == id) {
            // A copy is returned because the list that owns the original record is destroyed when
            // this method returns.
            return std::make_unique<SMARTAttribute>(*record);
        }
    }
    return nullptr;
}

SMARTAttributeList SMARTInterface::getFilteredSmartAttributes(const core::AttributeList& filter)
{
    SXV_LOG_SCOPE();
    SMARTAttributeList records = getSmartAttributes();
    if (filter.empty()) {
        return records;
    }
    for (auto& record : records) {
        // Unwanted columns are collected first and removed afterwards, because removing them while
        // walking the record's properties could invalidate the loop's iterator.
        std::vector<core::Attribute> unwanted;
        for (const auto& entry : record->properties) {
            if (!filter.has(entry.second.getKey())) {
                unwanted.push_back(entry.second);
            }
        }
        for (const core::Attribute& attribute : unwanted) {
            record->removeProperty(attribute);
        }
        for (const auto& entry : filter) {
            const core::Attribute& wanted = entry.second;
            if (!record->hasProperty(wanted)) {
                // A missing column is added as a String with the filter entry's key and display
                // name, so every record ends up with exactly the filter's columns.
                core::Attribute templ(wanted.getKey(), wanted.getDisplayName(), core::attribute_types::String());
                record->setProperty(templ, PROPERTY_NOT_FOUND);
            }
        }
    }
    return records;
}

} // namespace smart
} // namespace features
} // namespace sxv
