/*
 * Decodes two log pages from the bytes kept by NVMeGetLog. The SMART / Health decoder first needs
 * a whole NvmeSmartLog record at offset 0. It then walks HEALTH_FIELDS and turns each row into one
 * attribute according to the row's kind; the list it builds feeds getXml. The temperature
 * statistics decoder checks that logData holds a whole TavloNvmeTempStatistics record. It then
 * walks TEMP_STATISTICS_ROWS, reads 8 bytes at each row's offset and writes them as a name/value
 * property, signed or unsigned. Both getXml overrides return an empty object when the data is too
 * short.
 */
#include "features/nvme_get_log/NVMeGetLogDecoders.h"

#include <cstddef>

#include "commands/nvme/NvmeRecords.h"
#include "core/Memory.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "features/smart/Properties.h"

namespace sxv {
namespace features {
namespace nvme_get_log {

namespace {

namespace sp = ::sxv::features::smart::properties;
using commands::nvme::NvmeSmartLog;
using commands::nvme::TavloNvmeTempStatistics;

using PropertyFunction = core::Attribute (*)();

// Byte is one byte at an offset, WarningBit is a mask tested against critical_warning, Counter is
// a 16-byte counter, and Temperature is a 16-bit kelvin value.
enum class Field { Byte, WarningBit, Counter, Temperature };

// One decoded value: where it sits in the page and how it is stored.
struct HealthField {
    // Supplies the key, type, display name and description of the attribute built for this row.
    PropertyFunction property;
    Field kind;
    uint32_t offset; // the field's offset in NvmeSmartLog; for WarningBit its NvmeCriticalWarning bit
};

// Gives a member's byte offset inside NvmeSmartLog, which is also its offset in the page, because
// the record is read from offset 0.
#define SXV_SMART_FIELD(member) static_cast<uint32_t>(offsetof(NvmeSmartLog, member))

// In the order the values are stored.
const HealthField HEALTH_FIELDS[] = {
    {sp::AvailableSpare, Field::Byte, SXV_SMART_FIELD(avail_spare)},
    {sp::AvailableSpareThreshold, Field::Byte, SXV_SMART_FIELD(spare_thresh)},
    {sp::AvailableSpareWarning, Field::WarningBit, commands::nvme::NVME_CRITICAL_WARNING_SPARE},
    {sp::ControllerBusyTime, Field::Counter, SXV_SMART_FIELD(ctrl_busy_time)},
    {sp::CriticalWarnings, Field::Byte, SXV_SMART_FIELD(critical_warning)},
    {sp::DataUnitsRead, Field::Counter, SXV_SMART_FIELD(data_units_read)},
    {sp::DataUnitsWritten, Field::Counter, SXV_SMART_FIELD(data_units_written)},
    {sp::HostReadCommands, Field::Counter, SXV_SMART_FIELD(host_reads)},
    {sp::HostWriteCommands, Field::Counter, SXV_SMART_FIELD(host_writes)},
    {sp::MediaErrors, Field::Counter, SXV_SMART_FIELD(media_errors)},
    {sp::NumErrorInfoLogEntries, Field::Counter, SXV_SMART_FIELD(num_err_log_entries)},
    {sp::PercentageUsed, Field::Byte, SXV_SMART_FIELD(percent_used)},
    {sp::PowerCycles, Field::Counter, SXV_SMART_FIELD(power_cycles)},
    {sp::PowerOnHours, Field::Counter, SXV_SMART_FIELD(power_on_hours)},
    {sp::ReadOnlyWarning, Field::WarningBit, commands::nvme::NVME_CRITICAL_WARNING_READ_ONLY},
    {sp::ReliabilityWarning, Field::WarningBit, commands::nvme::NVME_CRITICAL_WARNING_RELIABILITY},
    {sp::Temperature, Field::Temperature, SXV_SMART_FIELD(temperature)},
    {sp::TemperatureWarning, Field::WarningBit, commands::nvme::NVME_CRITICAL_WARNING_TEMPERATURE},
    {sp::UnsafeShutdowns, Field::Counter, SXV_SMART_FIELD(unsafe_shutdowns)},
    {sp::VolatileMemoryWarning, Field::WarningBit, commands::nvme::NVME_CRITICAL_WARNING_VOLATILE_MEMORY},
};

#undef SXV_SMART_FIELD

// The 128-bit counters, kept as their sixteen bytes.
using CounterBytes = uint8_t[sizeof(NvmeSmartLog::power_cycles)];

// One printed line of the temperature statistics page.
struct TempStatisticsRow {
    const char* name;
    uint32_t offset; // of the field in TavloNvmeTempStatistics
    // When true, the 8 bytes are printed as a signed number instead of an unsigned one.
    bool isSigned;
};

#define SXV_TEMPERATURES(member) static_cast<uint32_t>(offsetof(TavloNvmeTempStatistics, member))

// The rows are printed in this order.
const TempStatisticsRow TEMP_STATISTICS_ROWS[] = {
    {"Current Temperature", SXV_TEMPERATURES(currentTemperature), false},
    {"Overtemp shutdown Flag for Last Drive Overheat", SXV_TEMPERATURES(overtempShutdownLast), false},
    {"Overtemp shutdown Flag for Life Drive Overheat", SXV_TEMPERATURES(overtempShutdownLife), false},
    {"Highest Temperature", SXV_TEMPERATURES(highestTemperature), false},
    {"Lowest Temperature", SXV_TEMPERATURES(lowestTemperature), false},
    {"Maximum operating temperature", SXV_TEMPERATURES(maxOperatingTemperature), false},
    {"Minimum operating temperature", SXV_TEMPERATURES(minOperatingTemperature), false},
    {"Estimated offset in Celsius", SXV_TEMPERATURES(estimatedOffset), true},
};

#undef SXV_TEMPERATURES

} // namespace

// Fixes the log id to the SMART / Health page and passes 128 as the dword count.
NVMeGetLog_SMARTHealthLog::NVMeGetLog_SMARTHealthLog(const std::shared_ptr<core::Device>& device)
    : NVMeGetLog(device, static_cast<uint8_t>(log_ids::SMART_HEALTH), 128)
{
    setNamespaceId(0xFFFFFFFFu);
}

NVMeGetLog_SMARTHealthLog::~NVMeGetLog_SMARTHealthLog() = default;

// Decodes whatever the last successful read stored; before any read this gives an empty list.
core::AttributeList NVMeGetLog_SMARTHealthLog::toAttributeList()
{
    return decode(logData);
}

core::AttributeList NVMeGetLog_SMARTHealthLog::decode(const core::Payload& page)
{
    core::AttributeList list;
    NvmeSmartLog log;
    // A page shorter than one NvmeSmartLog record gives an empty list, not a partial one.
    if (!core::readRecord(page, 0, log)) {
        return list;
    }
    // Every field below lies inside the record just read, so none of these reads fails.
    for (const HealthField& field : HEALTH_FIELDS) {
        const core::Attribute templ = field.property();
        switch (field.kind) {
        case Field::Byte: {
            uint8_t value = 0;
            // Byte fields are read from the page at the row's offset, not from the copied record.
            core::byte_order::readLe8(page, field.offset, value);
            list.set(core::Attribute(templ, value));
            break;
        }
        case Field::WarningBit:
            // For example, when critical_warning has the row's mask bit set the value is 1, and
            // otherwise 0.
            list.set(core::Attribute(templ, static_cast<uint8_t>((log.critical_warning & field.offset) != 0 ? 1 : 0)));
            break;
        case Field::Counter: {
            CounterBytes counter = {};
            // The counter's 16 bytes are copied from the page and then passed through
            // byte_order::reverse before they are stored.
            core::readRecord(page, field.offset, counter);
            core::byte_order::reverse(counter, sizeof(counter));
            list.set(core::Attribute(templ, counter, static_cast<int>(sizeof(counter))));
            break;
        }
        case Field::Temperature: {
            // Below 0 degrees Celsius the value is negative: it is stored and
            // typed as a signed 32-bit number so that it also reads negative.
            uint16_t kelvin = 0;
            core::byte_order::readLe16(page, field.offset, kelvin);
            // For example, 300 K gives 27, and 250 K gives -23.
            const int32_t celsius = static_cast<int32_t>(kelvin) - KELVIN_TO_CELCIUS_CONSTANT;
            // The attribute keeps the property's key, display name and description, but its type
            // becomes Sint32.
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
    // XML is built from the decoded list, so a short or missing page gives an empty object.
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
    // logData must hold a whole TavloNvmeTempStatistics record from offset 0, or the object stays
    // empty.
    if (!core::byte_order::inRange(logData, 0, sizeof(TavloNvmeTempStatistics))) {
        return object;
    }
    (*object)["name"] = "Temp Statistics";
    (*object)["key"] = (*object)["name"];
    for (const TempStatisticsRow& row : TEMP_STATISTICS_ROWS) {
        uint64_t value = 0;
        // Every row is read as 8 little-endian bytes at its offset.
        core::byte_order::readLe64(logData, row.offset, value); // inside the record checked above
        auto property = std::make_unique<core::xml::XmlProperty>();
        (*property)["name"] = row.name;
        (*property)["value"] =
            row.isSigned ? core::strings::toString(static_cast<int64_t>(value)) : core::strings::toString(value);
        object->properties.push_back(std::move(property));
    }
    return object;
}

} // namespace nvme_get_log
} // namespace features
} // namespace sxv
