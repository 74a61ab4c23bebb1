#include "features/nvme_get_log/NVMeGetLogDecoders.h"

#include "core/Memory.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "features/smart/Properties.h"

namespace sxv {
namespace features {
namespace nvme_get_log {

namespace {

namespace sp = ::sxv::features::smart::properties;

using PropertyFunction = core::Attribute (*)();

enum class Field { Byte, WarningBit, Counter, Temperature };

// One decoded value: where it sits in the page and how it is stored.
struct HealthField
{
    PropertyFunction property;
    Field kind;
    uint32_t offset; // byte offset, or the bit of byte 0 for WarningBit
};

// In the order the values are stored.
const HealthField HEALTH_FIELDS[] = {
    {sp::AvailableSpare, Field::Byte, 3},
    {sp::AvailableSpareThreshold, Field::Byte, 4},
    {sp::AvailableSpareWarning, Field::WarningBit, 0},
    {sp::ControllerBusyTime, Field::Counter, 96},
    {sp::CriticalWarnings, Field::Byte, 0},
    {sp::DataUnitsRead, Field::Counter, 32},
    {sp::DataUnitsWritten, Field::Counter, 48},
    {sp::HostReadCommands, Field::Counter, 64},
    {sp::HostWriteCommands, Field::Counter, 80},
    {sp::MediaErrors, Field::Counter, 160},
    {sp::NumErrorInfoLogEntries, Field::Counter, 176},
    {sp::PercentageUsed, Field::Byte, 5},
    {sp::PowerCycles, Field::Counter, 112},
    {sp::PowerOnHours, Field::Counter, 128},
    {sp::ReadOnlyWarning, Field::WarningBit, 3},
    {sp::ReliabilityWarning, Field::WarningBit, 2},
    {sp::Temperature, Field::Temperature, 1},
    {sp::TemperatureWarning, Field::WarningBit, 1},
    {sp::UnsafeShutdowns, Field::Counter, 144},
    {sp::VolatileMemoryWarning, Field::WarningBit, 4},
};

constexpr uint32_t COUNTER_SIZE = 16;

struct TempStatisticsRow
{
    const char* name;
    uint32_t offset;
    bool isSigned;
};

const TempStatisticsRow TEMP_STATISTICS_ROWS[] = {
    {"Current Temperature", 0, false},
    {"Overtemp shutdown Flag for Last Drive Overheat", 8, false},
    {"Overtemp shutdown Flag for Life Drive Overheat", 16, false},
    {"Highest Temperature", 24, false},
    {"Lowest Temperature", 32, false},
    {"Maximum operating temperature", 80, false},
    {"Minimum operating temperature", 96, false},
    {"Estimated offset in Celsius", 104, true},
};

} // namespace

NVMeGetLog_SMARTHealthLog::NVMeGetLog_SMARTHealthLog(const std::shared_ptr<core::Device>& device)
    : NVMeGetLog(device, static_cast<uint8_t>(log_ids::SMART_HEALTH), 128)
{
    setNamespaceId(0xFFFFFFFFu);
}

NVMeGetLog_SMARTHealthLog::~NVMeGetLog_SMARTHealthLog() = default;

core::AttributeList NVMeGetLog_SMARTHealthLog::toAttributeList()
{
    return decode(logData);
}

core::AttributeList NVMeGetLog_SMARTHealthLog::decode(const core::Payload& page)
{
    core::AttributeList list;
    if (page.data() == nullptr || page.size() < SMART_HEALTH_PAGE_SIZE) {
        return list;
    }
    const uint8_t* bytes = page.data();
    for (const HealthField& field : HEALTH_FIELDS) {
        const core::Attribute templ = field.property();
        switch (field.kind) {
        case Field::Byte:
            list.set(core::Attribute(templ, bytes[field.offset]));
            break;
        case Field::WarningBit:
            list.set(core::Attribute(templ, static_cast<uint8_t>((bytes[0] >> field.offset) & 1u)));
            break;
        case Field::Counter: {
            uint8_t counter[COUNTER_SIZE];
            for (uint32_t i = 0; i < COUNTER_SIZE; ++i) {
                counter[i] = bytes[field.offset + i];
            }
            core::byte_order::reverse(counter, COUNTER_SIZE);
            list.set(core::Attribute(templ, counter, static_cast<int>(COUNTER_SIZE)));
            break;
        }
        case Field::Temperature: {
            // Below 0 degrees Celsius the value is negative: it is stored and
            // typed as a signed 32-bit number so that it also reads negative.
            const int32_t celsius = static_cast<int32_t>(core::byte_order::readUInt16(bytes, field.offset)) -
                                    KELVIN_TO_CELCIUS_CONSTANT;
            core::Attribute signedTempl(templ.getKey(), templ.getDisplayName(), core::attribute_types::Sint32());
            signedTempl.setDescription(templ.getDescription());
            list.set(core::Attribute(signedTempl, celsius));
            break;
        }
        }
    }
    return list;
}

std::unique_ptr<core::xml::XmlObject> NVMeGetLog_SMARTHealthLog::getXml()
{
    auto object = std::make_unique<core::xml::XmlObject>();
    core::AttributeList list = toAttributeList();
    if (list.empty()) {
        return object;
    }
    (*object)["name"] = "SMART and Health Information";
    (*object)["key"] = (*object)["name"];
    for (const auto& entry : list) {
        std::unique_ptr<core::xml::XmlProperty> property = core::XmlConverter::attributeToXml(entry.second);
        (*property)["name"] = entry.second.getDisplayName();
        object->properties.push_back(std::move(property));
    }
    return object;
}

NVMeGetLog_TempStatistics::NVMeGetLog_TempStatistics(const std::shared_ptr<core::Device>& device)
    : NVMeGetLog(device, static_cast<uint8_t>(log_ids::TEMP_STATISTICS), 128)
{
}

NVMeGetLog_TempStatistics::~NVMeGetLog_TempStatistics() = default;

std::unique_ptr<core::xml::XmlObject> NVMeGetLog_TempStatistics::getXml()
{
    auto object = std::make_unique<core::xml::XmlObject>();
    if (logData.data() == nullptr || logData.size() < TEMP_STATISTICS_DECODED_SIZE) {
        return object;
    }
    (*object)["name"] = "Temp Statistics";
    (*object)["key"] = (*object)["name"];
    for (const TempStatisticsRow& row : TEMP_STATISTICS_ROWS) {
        const uint64_t value = core::byte_order::readUInt64(logData.data(), row.offset);
        auto property = std::make_unique<core::xml::XmlProperty>();
        (*property)["name"] = row.name;
        (*property)["value"] = row.isSigned ? core::strings::toString(static_cast<int64_t>(value))
                                            : core::strings::toString(value);
        object->properties.push_back(std::move(property));
    }
    return object;
}

} // namespace nvme_get_log
} // namespace features
} // namespace sxv
