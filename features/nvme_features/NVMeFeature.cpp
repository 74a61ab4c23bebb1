/*
 * Runs NVMe Get Features and Set Features for one identifier, driven by a static table.
 * OPTION_ROWS defines the command options that the constructors store in the feature's property
 * list. DESCRIPTIONS gives each identifier its namespace rule, option defaults, drive check, way
 * of reading and settable property. A Get goes through canRun, then keeps the completion entry and
 * returned data. readProperties decodes that kept state through the row's fields. setProperty and
 * setEncoded validate a value, encode it into "DWORD11" and send a Set. createFeature maps an
 * identifier to its class through the SXV_NVME_FEATURE_CLASSES list.
 */
#include "features/nvme_features/NVMeFeature.h"

#include <utility>

#include "commands/nvme/NvmeCommand.h"
#include "commands/nvme/NvmeCommands.h"
#include "commands/nvme/NvmeRecords.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/PropertiesTable.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/RequestValues.h"
#include "features/nvme_features/NVMeFeatureDescriptions.h"
#include "features/nvme_features/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

namespace sxv {
namespace features {
namespace nvme_features {

namespace {

namespace products = product_identifiers::tavlo_ssd::products;

// The values index OPTION_ROWS, so this order must match the order of that array's rows.
enum OptionRow : std::size_t {
    FEATURE_ID_ROW,
    NAMESPACE_ID_ROW,
    DWORD11_ROW,
    DWORD12_ROW,
    NUM_DWORDS_ROW,
    TRANSFER_BYTES_ROW,
    FILE_ROW,
};

constexpr core::property_table::Row OPTION_ROWS[] = {
    {"FeatureId", "FeatureId", "uint8", "Feature Id", nullptr},
    {"NamespaceId", "NamespaceId", "uint32", "Namespace Id", nullptr},
    {"DWORD11", "DWORD11", "uint32", "DWORD11", nullptr},
    {"DWORD12", "DWORD12", "uint32", "DWORD12", nullptr},
    {"NumDWORDs", "NumDWORDs", "uint16", "NumDWORDs", nullptr},
    {"TransferBytes", "TransferBytes", "uint32", "TransferBytes", nullptr},
    {"file", "file", "string", "file", nullptr},
};

// Absolute zero in degrees Celsius, as the thresholds are given in Kelvin.
constexpr int64_t KELVIN_OFFSET = 273;

// Display names only; POWER_GOVERNOR and LATENCY_TRACKING appear here but have no row in
// DESCRIPTIONS. RESET_CRC and QUICK_FORMAT appear in neither list, so they show as "Unknown".
const struct {
    uint8_t id;
    const char* name;
} DISPLAY_NAMES[] = {
    {feature_ids::ARBITRATION, "Arbitration"},
    {feature_ids::POWER_MANAGEMENT, "Power Management"},
    {feature_ids::TEMP_THRESHOLD, "Temperature Threshold"},
    {feature_ids::ERROR_RECOVERY, "Error Recovery"},
    {feature_ids::VOLATILE_WRITE_CACHE, "Volatile Write Cache"},
    {feature_ids::NUMBER_OF_QUEUES, "Number of Queues"},
    {feature_ids::INTERRUPT_COALESCING, "Interrupt Coalescing"},
    {feature_ids::INTERRUPT_VECTOR_CONFIG, "Interrupt Vector Config"},
    {feature_ids::WRITE_ATOMICITY, "Write Atomicity"},
    {feature_ids::EVENTCONFIG, "Event Configuration"},
    {feature_ids::MAX_LBA, "Max LBA"},
    {feature_ids::NATIVE_MAX_LBA, "Native Max LBA"},
    {feature_ids::POWER_GOVERNOR, "Power Governor"},
    {feature_ids::SMBUS_ADDRESS, "SM Bus Address"},
    {feature_ids::DYNAMIC_MMIO, "Dynamic MMIO"},
    {feature_ids::LATENCY_TRACKING, "Latency Tracking"},
};

// --- The identifiers ---------------------------------------------------------

namespace p = nvme_features::properties;
namespace fs = features::statuses;

// Encode::None makes setProperty answer featureNotSupported, so every row carrying this setter is
// read-only.
constexpr Setter NO_SETTER = {nullptr, Encode::None, 0, 0, nullptr};

// There is no Raw entry, so the undecoded dword is not reported for Arbitration.
const Field ARBITRATION_FIELDS[] = {
    {p::ArbitrationBurst, Decode::Bits, 2, 0, ALWAYS},
    {p::HighPriorityWeightArbitration, Decode::Bits, 31, 24, ALWAYS},
    {p::MediumPriorityWeightArbitration, Decode::Bits, 23, 16, ALWAYS},
    {p::LowPriorityWeightArbitration, Decode::Bits, 15, 8, ALWAYS},
};
// The last three fields are reported only when deviceGates grants the listed bits. Telemetry needs
// both the 1.2 and the 1.3 bit.
const Field EVENT_CONFIG_FIELDS[] = {
    {p::Raw, Decode::Raw, 31, 0, ALWAYS},
    {p::SMARTHealthCriticalWarningsConfiguration, Decode::Bits, 7, 0, ALWAYS},
    {p::FirmwareActivationNoticesConfiguration, Decode::Flag, 9, 9, NVME_1_2},
    {p::NamespaceAttributeNoticesConfiguration, Decode::Flag, 8, 8, NVME_1_2},
    {p::TelemetryLogNoticesConfiguration, Decode::Flag, 10, 10, NVME_1_2 | NVME_1_3},
};
// The whole dword is compared with 1, so any other value, including other set bits, reads as
// disabled.
const Field DYNAMIC_MMIO_FIELDS[] = {
    {p::DynamicMMIOEnabled, Decode::DwordIsOne, 31, 0, ALWAYS},
};
const Field ERROR_RECOVERY_FIELDS[] = {
    {p::Raw, Decode::Raw, 31, 0, ALWAYS},
    {p::TimeLimitedErrorRecovery, Decode::Bits, 15, 0, ALWAYS},
};
const Field INTERRUPT_COALESCING_FIELDS[] = {
    {p::Raw, Decode::Raw, 31, 0, ALWAYS},
    {p::AggregationThreshold, Decode::Bits, 7, 0, ALWAYS},
    {p::AggregationTime, Decode::Bits, 15, 8, ALWAYS},
};
const Field INTERRUPT_VECTOR_FIELDS[] = {
    {p::Raw, Decode::Raw, 31, 0, ALWAYS},
    {p::InterruptVector, Decode::Bits, 15, 0, ALWAYS},
    {p::CoalescingDisable, Decode::Bits, 16, 16, ALWAYS},
};
const Field NUMBER_OF_QUEUES_FIELDS[] = {
    {p::Raw, Decode::Raw, 31, 0, ALWAYS},
    // Zero-based counts, as the drive keeps them.
    {p::IOCompletionQueuesRequested, Decode::Bits, 31, 16, ALWAYS},
    {p::IOSubmissionQueuesRequested, Decode::Bits, 15, 0, ALWAYS},
};
const Field POWER_MANAGEMENT_FIELDS[] = {
    {p::Raw, Decode::Raw, 31, 0, ALWAYS},
    {p::NVMePowerState, Decode::Bits, 4, 0, ALWAYS},
};
// The low 16 bits hold Kelvin, and decodeField turns them into Celsius.
const Field TEMP_THRESHOLD_FIELDS[] = {
    {p::Raw, Decode::Raw, 31, 0, ALWAYS},
    {p::TempThreshold, Decode::Kelvin, 15, 0, ALWAYS},
};
const Field VOLATILE_WRITE_CACHE_FIELDS[] = {
    {p::VolatileWriteCacheEnabled, Decode::Flag, 0, 0, ALWAYS},
};
const Field WRITE_ATOMICITY_FIELDS[] = {
    {p::Raw, Decode::Raw, 31, 0, ALWAYS},
    {p::WriteAtomicityDisableNormal, Decode::Bits, 0, 0, ALWAYS},
};
const Field SMBUS_FIELDS[] = {
    // As the drive returns it: not shifted back.
    {p::SMBusAddress, Decode::Raw, 31, 0, ALWAYS},
};

// Expands to the array and its element count, so fieldCount always follows the array as rows are
// edited.
#define SXV_FIELDS(table) table, sizeof(table) / sizeof(table[0])

// findDescription returns the first row whose id matches, so ids must stay unique. Every class in
// SXV_NVME_FEATURE_CLASSES needs a row here, because its constructor dereferences the lookup.
const FeatureDescription DESCRIPTIONS[] = {
    {feature_ids::ARBITRATION, NamespaceRule::FromDevice, 0, 0, Check::None, Reading::Dword0Fields,
     SXV_FIELDS(ARBITRATION_FIELDS), NO_SETTER},
    {feature_ids::EVENTCONFIG, NamespaceRule::FromDevice, 0, 0, Check::None, Reading::Dword0Fields,
     SXV_FIELDS(EVENT_CONFIG_FIELDS), NO_SETTER},
    {feature_ids::DYNAMIC_MMIO,
     NamespaceRule::FromDevice,
     0,
     0,
     Check::ProductIsNalzur,
     Reading::Dword0Fields,
     SXV_FIELDS(DYNAMIC_MMIO_FIELDS),
     {p::DynamicMMIOEnabled, Encode::OnOff, 0, 1, fs::invalidProperty}},
    {feature_ids::ERROR_RECOVERY, NamespaceRule::FromDevice, 0, 0, Check::None, Reading::Dword0Fields,
     SXV_FIELDS(ERROR_RECOVERY_FIELDS), NO_SETTER},
    {feature_ids::INTERRUPT_COALESCING, NamespaceRule::FromDevice, 0, 0, Check::None, Reading::Dword0Fields,
     SXV_FIELDS(INTERRUPT_COALESCING_FIELDS), NO_SETTER},
    {feature_ids::INTERRUPT_VECTOR_CONFIG, NamespaceRule::FromDevice, 0, 0, Check::None, Reading::Dword0Fields,
     SXV_FIELDS(INTERRUPT_VECTOR_FIELDS), NO_SETTER},
    {feature_ids::MAX_LBA, NamespaceRule::Zero, 0, 0, Check::None, Reading::NotSupported, nullptr, 0, NO_SETTER},
    {feature_ids::NATIVE_MAX_LBA, NamespaceRule::FromDevice, 0, 8, Check::TavloNVMe, Reading::NativeMaxLba, nullptr, 0,
     NO_SETTER},
    {feature_ids::NUMBER_OF_QUEUES, NamespaceRule::FromDevice, 0, 0, Check::None, Reading::Dword0Fields,
     SXV_FIELDS(NUMBER_OF_QUEUES_FIELDS), NO_SETTER},
    {feature_ids::POWER_MANAGEMENT, NamespaceRule::FromDevice, 0, 0, Check::None, Reading::Dword0Fields,
     SXV_FIELDS(POWER_MANAGEMENT_FIELDS), NO_SETTER},
    {feature_ids::TEMP_THRESHOLD,
     NamespaceRule::FromDevice,
     0,
     0,
     Check::None,
     Reading::Dword0Fields,
     SXV_FIELDS(TEMP_THRESHOLD_FIELDS),
     {p::TempThreshold, Encode::Kelvin, 0, 75, fs::invalidTemperatureThreshold}},
    {feature_ids::VOLATILE_WRITE_CACHE, NamespaceRule::FromDevice, 0, 0, Check::NoWriteCacheOnKalpik,
     Reading::Dword0Fields, SXV_FIELDS(VOLATILE_WRITE_CACHE_FIELDS), NO_SETTER},
    {feature_ids::WRITE_ATOMICITY, NamespaceRule::FromDevice, 0, 0, Check::None, Reading::Dword0Fields,
     SXV_FIELDS(WRITE_ATOMICITY_FIELDS), NO_SETTER},
    {feature_ids::SMBUS_ADDRESS,
     NamespaceRule::FromDevice,
     0,
     0,
     Check::TavloNVMe,
     Reading::Dword0Fields,
     SXV_FIELDS(SMBUS_FIELDS),
     {p::SMBusAddress, Encode::BusAddress, 1, 255, fs::invalidSmBusAddress}},
    // The vendor request with which the drive clears its CRC error count.
    {feature_ids::RESET_CRC,
     NamespaceRule::Zero,
     2,
     0,
     Check::CrcResetProducts,
     Reading::Nothing,
     nullptr,
     0,
     {p::ResetCRCError, Encode::TrueOnly, 1, 1, fs::invalidProperty}},
};

#undef SXV_FIELDS

// Extracts bits high..low of the dword, assuming high >= low. Example: 0x12345678 with high 15 and
// low 8 gives width 8, mask 0xFF and result 0x56.
uint32_t bitsOf(uint32_t dword, uint8_t high, uint8_t low)
{
    const uint32_t width = high - low + 1u;
    // A full 32-bit field takes the all-ones mask, because 1u << 32 is undefined behaviour.
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    return (dword >> low) & mask;
}

// Builds the field's attribute from dword 0 according to its decode kind. Raw and DwordIsOne
// ignore the bit range.
core::Attribute decodeField(const Field& field, uint32_t dword0)
{
    const core::Attribute templ = field.property();
    switch (field.decode) {
    case Decode::Raw: return core::Attribute(templ, dword0);
    case Decode::Bits: return core::Attribute(templ, bitsOf(dword0, field.high, field.low));
    case Decode::Flag: return core::Attribute(templ, bitsOf(dword0, field.high, field.low) == 1);
    case Decode::Kelvin:
        // The subtraction is done in unsigned arithmetic, then cast back to int32. 343 K gives 70
        // °C, and a reading of 250 K comes out as -23.
        return core::Attribute(templ, static_cast<int32_t>(bitsOf(dword0, field.high, field.low) - KELVIN_OFFSET));
    case Decode::DwordIsOne: return core::Attribute(templ, dword0 == 1);
    }
    // Reached only for a decode value outside the cases above; it yields the bare property
    // template with no value.
    return templ;
}

// Collects the version bits the device reports. readProperties emits a field only when every bit
// in its "require" is present in this set.
uint8_t deviceGates(const core::AttributeList& attributes)
{
    uint8_t gates = ALWAYS;
    if (attributes.getBool(core::properties::NVMe1Point2OrGreater())) {
        gates |= NVME_1_2;
    }
    if (attributes.getBool(core::properties::NVMe1Point3OrGreater())) {
        gates |= NVME_1_3;
    }
    return gates;
}

// Sunpix and Sitmon must match the whole product string; Kalpik and Detden match anywhere inside
// it.
bool clearsCrcCount(const std::string& product)
{
    return core::strings::equals(product, products::Sunpix, true) ||
           core::strings::equals(product, products::Sitmon, true) ||
           core::strings::contains(product, products::Kalpik, true) ||
           core::strings::contains(product, products::Detden, true);
}

} // namespace

namespace properties {
core::Attribute FeatureId()
{
    return core::property_table::makeDefinition(OPTION_ROWS[FEATURE_ID_ROW]);
}
core::Attribute NamespaceId()
{
    return core::property_table::makeDefinition(OPTION_ROWS[NAMESPACE_ID_ROW]);
}
core::Attribute DWORD11()
{
    return core::property_table::makeDefinition(OPTION_ROWS[DWORD11_ROW]);
}
core::Attribute DWORD12()
{
    return core::property_table::makeDefinition(OPTION_ROWS[DWORD12_ROW]);
}
core::Attribute NumDWORDs()
{
    return core::property_table::makeDefinition(OPTION_ROWS[NUM_DWORDS_ROW]);
}
core::Attribute TransferBytes()
{
    return core::property_table::makeDefinition(OPTION_ROWS[TRANSFER_BYTES_ROW]);
}
core::Attribute file()
{
    return core::property_table::makeDefinition(OPTION_ROWS[FILE_ROW]);
}
} // namespace properties

// The count is taken from the array, so added rows are picked up automatically.
core::property_table::Rows optionRows()
{
    return {OPTION_ROWS, sizeof(OPTION_ROWS) / sizeof(OPTION_ROWS[0])};
}

// Linear search; returns null for an identifier with no row, such as POWER_GOVERNOR.
const FeatureDescription* findDescription(uint8_t featureId)
{
    for (const FeatureDescription& description : DESCRIPTIONS) {
        if (description.id == featureId) {
            return &description;
        }
    }
    return nullptr;
}

const FeatureDescription* descriptions(std::size_t& count)
{
    count = sizeof(DESCRIPTIONS) / sizeof(DESCRIPTIONS[0]);
    return DESCRIPTIONS;
}

std::string featureDisplayName(uint8_t featureId)
{
    for (const auto& entry : DISPLAY_NAMES) {
        if (entry.id == featureId) {
            return entry.name;
        }
    }
    return "Unknown";
}

// Delegates, taking the namespace from the device's "NamespaceId" attribute.
NVMeFeature::NVMeFeature(const std::shared_ptr<core::Device>& device, uint8_t featureId, uint32_t dword11)
    : NVMeFeature(device, featureId, device->getAttributes().getUInt32(core::properties::NamespaceId()), dword11)
{
}

// Starts with no description, so a feature built this way has no drive check, decodes nothing and
// cannot be set. "DWORD12" is not stored here; only setDwords writes it.
NVMeFeature::NVMeFeature(const std::shared_ptr<core::Device>& device, uint8_t featureId, uint32_t namespaceId,
                         uint32_t dword11)
    : Feature(), device(device), completionEntry(), featureData(), description(nullptr)
{
    properties.set(core::Attribute(properties::FeatureId(), featureId));
    properties.set(core::Attribute(properties::NamespaceId(), namespaceId));
    properties.set(core::Attribute(properties::DWORD11(), dword11));
    properties.set(core::Attribute(properties::NumDWORDs(), static_cast<uint16_t>(0)));
    properties.set(core::Attribute(properties::TransferBytes(), static_cast<uint32_t>(0)));
}

// NamespaceRule::Zero (MAX_LBA, RESET_CRC) forces namespace 0, and every other rule reads the
// device's namespace.
NVMeFeature::NVMeFeature(const std::shared_ptr<core::Device>& device, const FeatureDescription& row)
    : NVMeFeature(device, row.id,
                  row.namespaceRule == NamespaceRule::Zero
                      ? 0u
                      : device->getAttributes().getUInt32(core::properties::NamespaceId()),
                  row.dword11)
{
    // Set after delegation, because the delegated constructor resets description to null and
    // writes TransferBytes 0. Both are then overwritten from the row.
    description = &row;
    properties.set(core::Attribute(properties::TransferBytes(), row.transferBytes));
}

NVMeFeature::~NVMeFeature() = default;

std::string NVMeFeature::getFeatureDisplayName()
{
    return featureDisplayName(properties.getUInt8(properties::FeatureId()));
}

core::Status NVMeFeature::canRun()
{
    SXV_LOG_SCOPE();
    // A feature without a row gets only the common checks.
    const Check check = description ? description->check : Check::None;
    const core::AttributeList& attributes = device->getAttributes();
    const std::string product = attributes.getString(core::properties::Product());
    core::Status result = core::statuses::completedSuccessfully();

    // This product check runs before the maker check, so a non-Nalzur drive is refused as
    // unsupported for Dynamic MMIO even when it is not a maker drive.
    if (check == Check::ProductIsNalzur && product != products::Nalzur) {
        result = statuses::driveNotSupported();
    } else if (!attributes.getBool(core::properties::Tavlo())) {
        result = statuses::driveNotFromMaker();
    } else if (!attributes.getString(core::properties::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (!device->supportsCommandSet(commands::nvme::commandSetName)) {
        result = core::statuses::commandSetNotSupported();
    } else if (check == Check::TavloNVMe && !attributes.getBool(core::properties::TavloNVMe())) {
        result = statuses::driveNotSupported();
    } else if (check == Check::CrcResetProducts && !clearsCrcCount(product)) {
        result = statuses::driveNotSupported();
    } else if (check == Check::NoWriteCacheOnKalpik && core::strings::contains(product, products::Kalpik, true)) {
        result = statuses::writeCacheNotSupported();
    }
    // Every call records its outcome through setStatus, successful or not.
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status NVMeFeature::sendGetFeature()
{
    SXV_LOG_SCOPE();
    // When canRun fails, the payloads from an earlier Get are left as they were.
    core::Status result = canRun();
    if (result.succeeded()) {
        commands::nvme::GetFeatures command;
        command.setFeatureId(properties.getUInt8(properties::FeatureId()));
        command.setNamespaceId(properties.getUInt32(properties::NamespaceId()));
        command.setDword11(properties.getUInt32(properties::DWORD11()));
        command.setNumberOfDwords(properties.getUInt16(properties::NumDWORDs()));
        // The data a Get reads is always "TransferBytes".
        command.setTransferBytes(properties.getUInt32(properties::TransferBytes()));

        const core::CommandResult commandResult = device->sendCommand(command, core::Payload());
        result = commandResult.getStatus();
        // The completion entry lives only in an NVMe protocol result. A successful send without
        // one becomes noDriverProtocolResult, so the dereference below runs only with a result.
        const auto* completion =
            dynamic_cast<const protocol_results::nvme::ProtocolResult*>(commandResult.getProtocolResult());
        if (result.succeeded() && completion == nullptr) {
            result = core::statuses::noDriverProtocolResult();
        }
        if (result.succeeded()) {
            featureData = commandResult.getOutputPayload();
            completionEntry = completion->getCompletionQueueEntry();
        } else {
            // What an earlier Get kept is no answer to this one.
            featureData = core::Payload();
            completionEntry = core::Payload();
        }
    }
    setStatus(result);
    return result;
}

core::Status NVMeFeature::sendSetFeature()
{
    SXV_LOG_SCOPE();
    // Only the command status is kept; a Set does not touch the kept completion entry or data.
    core::Status result = canRun();
    if (result.succeeded()) {
        commands::nvme::SetFeatures command;
        const uint16_t dwords = properties.getUInt16(properties::NumDWORDs());
        command.setFeatureId(properties.getUInt8(properties::FeatureId()));
        command.setNamespaceId(properties.getUInt32(properties::NamespaceId()));
        command.setNumberOfDwords(dwords);
        command.setDword11(properties.getUInt32(properties::DWORD11()));
        command.setDword12(properties.getUInt32(properties::DWORD12()));
        // The announced data phase always has a buffer behind it.
        const core::Payload data = dwords == 0 ? core::Payload() : core::Payload(4u * dwords);
        result = device->sendCommand(command, data).getStatus();
    }
    setStatus(result);
    return result;
}

// Only stores the values; nothing is sent until sendSetFeature.
void NVMeFeature::setDwords(uint32_t dword11, uint32_t dword12)
{
    properties.set(core::Attribute(properties::DWORD11(), dword11));
    properties.set(core::Attribute(properties::DWORD12(), dword12));
}

bool NVMeFeature::getDword0(uint32_t& out) const
{
    commands::nvme::NvmeCompletion entry;
    // Fails when the kept entry is shorter than one completion record, as after a failed Get,
    // which empties it.
    if (!core::readRecord(completionEntry, 0, entry)) {
        return false;
    }
    out = entry.dw0;
    return true;
}

// Decoding comes first, so a failed readProperties leaves the caller's element untouched.
core::Status NVMeFeature::getXml(std::unique_ptr<core::xml::XmlObject>& element)
{
    core::AttributeList decoded;
    const core::Status result = readProperties(decoded);
    if (result.succeeded()) {
        auto object = core::XmlConverter::attributeListToXml(decoded);
        (*object)[core::xml::tags::Name] = getFeatureDisplayName();
        element = std::move(object);
    }
    return result;
}

core::Status NVMeFeature::readProperties(core::AttributeList& out)
{
    // Rows that read nothing, and featureless objects, succeed and leave out unchanged.
    if (description == nullptr || description->reading == Reading::Nothing) {
        return core::statuses::completedSuccessfully();
    }
    if (description->reading == Reading::NotSupported) {
        return statuses::featureNotSupported();
    }
    // The value is the 8 little-endian bytes of data. When these are missing or zero, it falls
    // back to dw1:dw0 of the completion entry; zero from both means no value.
    if (description->reading == Reading::NativeMaxLba) {
        uint64_t value = 0;
        // Data shorter than the 8 bytes asked for holds no value.
        if (!core::byte_order::readLe64(featureData, 0, value) || value == 0) {
            commands::nvme::NvmeCompletion entry;
            value =
                core::readRecord(completionEntry, 0, entry) ? (static_cast<uint64_t>(entry.dw1) << 32) | entry.dw0 : 0;
        }
        if (value == 0) {
            return statuses::failedToRetrieveData();
        }
        const core::AttributeList& attributes = device->getAttributes();
        const uint64_t sectorSize = attributes.getUInt64(core::properties::SectorSize());
        // Example: 1,000,000,000 units on a 4096-byte-sector drive become 125,000,000 sectors,
        // divided by 4096/512 = 8.
        if (attributes.getBool(core::properties::TavloNVMe()) && sectorSize == 4096) {
            // The drive counts 512-byte units; the host sees 4096-byte sectors.
            value /= sectorSize / 512;
        }
        out.set(core::Attribute(p::NativeMaxLBA(), value));
        return core::statuses::completedSuccessfully();
    }

    // All other readings decode dword 0 of the kept completion entry through the row's fields, in
    // table order.
    uint32_t dword0 = 0;
    if (!getDword0(dword0)) {
        return statuses::failedToRetrieveData();
    }
    const uint8_t gates = deviceGates(device->getAttributes());
    for (std::size_t i = 0; i < description->fieldCount; ++i) {
        const Field& field = description->fields[i];
        if ((gates & field.require) == field.require) {
            out.set(decodeField(field, dword0));
        }
    }
    return core::statuses::completedSuccessfully();
}

core::Status NVMeFeature::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    // The row must carry a setter; MAX_LBA is refused here and is set only through setMaxLBA.
    if (description == nullptr || description->setter.encode == Encode::None) {
        return statuses::featureNotSupported();
    }
    const Setter& setter = description->setter;
    // Only the one property named by the setter is accepted.
    if (property != setter.property()) {
        return statuses::invalidProperty();
    }
    int64_t value = 0;
    // readNumber converts the request value to int64. Its failure status is returned unchanged,
    // and nothing is sent.
    const core::Status read = request_values::readNumber(property, value);
    if (!read.succeeded()) {
        return read;
    }
    return setEncoded(value);
}

// Callers must ensure description is non-null with a real setter. setProperty checks this, and the
// three subclass setters run on rows that carry one.
core::Status NVMeFeature::setEncoded(int64_t value)
{
    const Setter& setter = description->setter;
    // The value is logged as given, so a refused one shows in the log too.
    switch (setter.encode) {
    case Encode::Kelvin: SXV_LOG_INFO << "Temp Threshold value given = " << value; break;
    case Encode::BusAddress: SXV_LOG_INFO << "SM Bus address given = " << value; break;
    case Encode::OnOff: SXV_LOG_INFO << "Dynamic MMIO value given = " << (value != 0 ? "True" : "False"); break;
    case Encode::TrueOnly:
    case Encode::None: break;
    }
    // Limits come from the row: 0..75 °C for the temperature threshold, 1..255 for the SMBus
    // address, 0..1 for Dynamic MMIO and exactly 1 for the CRC reset.
    if (!request_values::inRange(value, setter.low, setter.high)) {
        return setter.outOfRange();
    }
    // TrueOnly keeps the row's dword 11 as the constructor stored it; only the range check
    // applies.
    uint32_t dword11 = properties.getUInt32(properties::DWORD11());
    switch (setter.encode) {
    // 50 °C is sent as 323.
    case Encode::Kelvin: dword11 = static_cast<uint32_t>(value + KELVIN_OFFSET); break;
    // The address moves up one bit, and the mask keeps bits 8..1. Address 80 (0x50) is sent as
    // 0xA0, and 255 as 0x1FE.
    case Encode::BusAddress: dword11 = static_cast<uint32_t>((value << 1) & 0x1FE); break;
    case Encode::OnOff: dword11 = value != 0 ? 1u : 0u; break;
    case Encode::TrueOnly:
    case Encode::None: break;
    }
    properties.set(core::Attribute(properties::DWORD11(), dword11));
    return sendSetFeature();
}

// --- The classes --------------------------------------------------------------

#define SXV_NVME_FEATURE_DEFINE(Class, id)                                                                             \
    Class::Class(const std::shared_ptr<core::Device>& device) : NVMeFeature(device, *findDescription(id)) {}           \
    Class::~Class() = default;
// Defines each listed class's constructor, which binds it to its row, and its destructor.
SXV_NVME_FEATURE_CLASSES(SXV_NVME_FEATURE_DEFINE)
#undef SXV_NVME_FEATURE_DEFINE

core::Status NVMeFeature_DynamicMMIO::enableMMIO(bool enable)
{
    // Maps to 1 or 0, both inside the row's 0..1 range.
    return setEncoded(enable ? 1 : 0);
}

core::Status NVMeFeature_TempThreshold::setTempThreshold(uint16_t celsius)
{
    SXV_LOG_SCOPE();
    return setEncoded(celsius);
}

core::Status NVMeFeature_SMBus::setSMBusAddress(uint16_t address)
{
    SXV_LOG_SCOPE();
    return setEncoded(address);
}

// MAX_LBA has no setter, so the value bypasses setEncoded and its range check.
core::Status NVMeFeature_MaxLBA::setMaxLBA(uint64_t maxLba)
{
    SXV_LOG_INFO << "LBA value given = " << maxLba;
    // The low half goes into "DWORD11" and the high half into "DWORD12": 0x100000010 becomes 0x10
    // and 1.
    setDwords(static_cast<uint32_t>(maxLba), static_cast<uint32_t>(maxLba >> 32));
    return sendSetFeature();
}

// Checks each listed identifier in turn and builds its class.
std::unique_ptr<NVMeFeature> createFeature(uint8_t featureId, const std::shared_ptr<core::Device>& device)
{
#define SXV_NVME_FEATURE_MAKE(Class, id)                                                                               \
    if (featureId == (id)) {                                                                                           \
        return std::make_unique<Class>(device);                                                                        \
    }
    SXV_NVME_FEATURE_CLASSES(SXV_NVME_FEATURE_MAKE)
#undef SXV_NVME_FEATURE_MAKE
    return std::make_unique<NVMeFeature>(device, featureId, 0u, 0u);
}

} // namespace nvme_features
} // namespace features
} // namespace sxv
