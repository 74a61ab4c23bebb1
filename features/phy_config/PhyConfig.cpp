/*
 * Reads, reports and changes a drive's SATA PHY signal settings. parse reads the six values from
 * the PHY data table and turns them into XML properties. get reports the configuration number
 * stored in the device attributes. set checks the requested configuration number first and then
 * builds one SCT action whose function code is that number; for configuration 6 it also fills the
 * parameter block with the six values that the setters placed in the feature's properties. It
 * sends nothing until canRun passes. Each of canRun and set records its result with setStatus.
 */
#include "features/phy_config/PhyConfig.h"

#include <cstring>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/phy_config/Properties.h"
#include "features/sct/DataTable.h"
#include "features/sct/SCT.h"

namespace sxv {
namespace features {
namespace phy_config {

namespace {

namespace props = core::properties;

// Configuration 3 is for the server drives of this family ...
const std::string SERVER_FAMILY = "Kuttox";
// ... from this firmware on (the part of the revision from its fifth character).
const std::string SERVER_FIRMWARE_FROM = "0043";
// The number of leading firmware characters that the server check skips before it compares the
// rest.
constexpr std::size_t FIRMWARE_PREFIX_LENGTH = 4;

struct ConfigName {
    uint16_t config;
    const char* name;
};

// Only configurations 0 to 3 and 6 have names, so getConfigTypeName returns "Unknown" for 4, 5 and
// every higher number.
constexpr ConfigName CONFIG_NAMES[] = {
    {DEFAULT_ENTERPRISE_CONFIG, "(Default Enterprise Settings)"},
    {CLIENT_CONFIG, "(Client Settings)"},
    {ALTERNATE_ENTERPRISE_CONFIG, "(Alternate Enterprise Settings)"},
    {SERVER_USAGE_CONFIG, "(Server Usage)"},
    {CUSTOM_CONFIG, "(Custom Settings)"},
};

// Builds one XML property from the attribute's display name and the value written as hex text by
// toHexString with width argument 4.
std::unique_ptr<core::xml::XmlProperty> valueProperty(const core::Attribute& definition, uint16_t value)
{
    auto property = std::make_unique<core::xml::XmlProperty>();
    (*property)[core::xml::tags::Name] = definition.getDisplayName();
    (*property)[core::xml::tags::Value] = core::strings::toHexString(value, 4);
    return property;
}

} // namespace

PhyConfig::PhyConfig(const std::shared_ptr<core::Device>& device) : Feature(), device(device) {}

// Copies the given options into the inherited properties, where customSettings looks for the six
// custom values.
PhyConfig::PhyConfig(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : Feature(), device(device)
{
    properties = options;
}

PhyConfig::~PhyConfig() = default;

// Each setter stores its value as a uint16 attribute under the matching property, which is the
// form customSettings accepts for configuration 6.
void PhyConfig::setAmplitudePreEmphasisD1(uint16_t value)
{
    properties.set(core::Attribute(properties::AmplitudePreEmphasisD1(), value));
}
void PhyConfig::setSlewRateD1(uint16_t value)
{
    properties.set(core::Attribute(properties::SlewRateD1(), value));
}
void PhyConfig::setAmplitudePreEmphasisD2(uint16_t value)
{
    properties.set(core::Attribute(properties::AmplitudePreEmphasisD2(), value));
}
void PhyConfig::setSlewRateD2(uint16_t value)
{
    properties.set(core::Attribute(properties::SlewRateD2(), value));
}
void PhyConfig::setAmplitudePreEmphasisD4(uint16_t value)
{
    properties.set(core::Attribute(properties::AmplitudePreEmphasisD4(), value));
}
void PhyConfig::setSlewRateD4(uint16_t value)
{
    properties.set(core::Attribute(properties::SlewRateD4(), value));
}

// The RAID check comes first, so a RAID member that is also not a Gen3 SATA drive reports
// raidMember.
core::Status PhyConfig::canRun()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& attributes = device->getAttributes();
    core::Status result;
    if (attributes.getBool(props::RAIDMember())) {
        result = statuses::raidMember();
    } else if (!attributes.getBool(props::TavloGen3SATA())) {
        result = statuses::driveNotSupported();
    }
    setStatus(result);
    return result;
}

// The new object replaces the slot's contents on every path, so a failed check or read still
// leaves an empty object there and never a null.
core::Status PhyConfig::parse(std::unique_ptr<core::xml::XmlObject>& slot)
{
    SXV_LOG_SCOPE();
    auto element = std::make_unique<core::xml::XmlObject>();
    core::Status result = canRun();
    if (result.succeeded()) {
        core::Payload table;
        // The read is attempted only after canRun passes; its status becomes the result even when
        // the table turns out too short.
        result = sct::data_table::readTable(device, sct::PHY_CONFIGURATION_TABLE, 1, table);
        PhyConfigurationTable values;
        // A table too short for the six values yields none of them.
        if (result.succeeded() && core::readRecord(table, 0, values)) {
            element->properties.push_back(
                valueProperty(properties::AmplitudePreEmphasisD1(), values.amplitudePreEmphasisD1));
            element->properties.push_back(valueProperty(properties::SlewRateD1(), values.slewRateD1));
            element->properties.push_back(
                valueProperty(properties::AmplitudePreEmphasisD2(), values.amplitudePreEmphasisD2));
            element->properties.push_back(valueProperty(properties::SlewRateD2(), values.slewRateD2));
            element->properties.push_back(
                valueProperty(properties::AmplitudePreEmphasisD4(), values.amplitudePreEmphasisD4));
            element->properties.push_back(valueProperty(properties::SlewRateD4(), values.slewRateD4));
        }
    }
    slot = std::move(element);
    return result;
}

// Passes the feature's own checks and then the SCT transport's checks before it reads anything. No
// command is sent: the value comes from the device attributes.
core::Status PhyConfig::get(uint16_t& value)
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        sct::SCT transport(device);
        result = transport.canRun();
    }
    if (result.succeeded()) {
        const core::AttributeList& attributes = device->getAttributes();
        auto found = attributes.find(props::PhyConfig().getKey());
        // A missing or empty PhyConfig attribute gives 0, and so does configuration 0; otherwise
        // the first element of the stored value is used.
        value = (found == attributes.end() || found->second.getSize() == 0) ? 0 : found->second.getValue()[0];
    }
    return result;
}

// True only when the product string contains the server family name and the firmware passes the
// revision check.
bool PhyConfig::serverUsageAllowed() const
{
    const core::AttributeList& attributes = device->getAttributes();
    if (!core::strings::contains(attributes.getString(props::Product()), SERVER_FAMILY, true)) {
        return false;
    }
    const std::string firmware = attributes.getString(props::Firmware());
    SXV_LOG_INFO << "Firmware Check: " << firmware;
    // The check needs at least four characters. The text from the fifth character on is compared
    // as a string, so "ABCD0045" gives "0045", which is not less than "0043" and is allowed, and
    // "ABCD0042" is refused.
    return firmware.size() > FIRMWARE_PREFIX_LENGTH - 1 &&
           firmware.substr(FIRMWARE_PREFIX_LENGTH) >= SERVER_FIRMWARE_FROM;
}

// Fills settings field by field in the order of the table below. On the first missing or wrongly
// typed option it returns false, which can leave the earlier fields already written; set then
// sends nothing.
bool PhyConfig::customSettings(PhyCustomSettings& settings) const
{
    struct Field {
        core::Attribute definition;
        uint16_t* target;
    };
    const Field fields[] = {
        {properties::AmplitudePreEmphasisD1(), &settings.amplitudePreEmphasisD1},
        {properties::SlewRateD1(), &settings.slewRateD1},
        {properties::AmplitudePreEmphasisD2(), &settings.amplitudePreEmphasisD2},
        {properties::SlewRateD2(), &settings.slewRateD2},
        {properties::AmplitudePreEmphasisD4(), &settings.amplitudePreEmphasisD4},
        {properties::SlewRateD4(), &settings.slewRateD4},
    };
    for (const Field& field : fields) {
        auto found = properties.find(field.definition.getKey());
        // The value goes to the drive as it stands: it must be a 16-bit value,
        // not the first bytes of a value of some other type.
        if (found == properties.end() || found->second.getType() != field.definition.getType() ||
            found->second.getSize() != sizeof(uint16_t)) {
            SXV_LOG_INFO << field.definition.getKey() << " is missing or not a 16-bit value.";
            return false;
        }
        *field.target = properties.getUInt16(field.definition);
    }
    return true;
}

// The configuration number is checked before canRun. An out-of-range number therefore reports
// invalidPhyConfigValue even on a drive that canRun would refuse.
core::Status PhyConfig::set(uint16_t config)
{
    SXV_LOG_SCOPE();
    SXV_LOG_INFO << "Given config = " << config;
    core::Status result;
    sct::SCT transport(device);
    transport.setActionCode(sct::PHY_CONFIGURATION);
    // The action carries no sectors; custom values travel only in the parameter block.
    transport.setSectors(0);
    switch (config) {
    case DEFAULT_ENTERPRISE_CONFIG:
    case CLIENT_CONFIG:
    // For the preset configurations the function code is the configuration number itself, for
    // example 2 for the alternate enterprise settings.
    case ALTERNATE_ENTERPRISE_CONFIG: transport.setFunctionCode(config); break;
    case SERVER_USAGE_CONFIG:
        transport.setFunctionCode(config);
        // The function code is set before the server check, but a refusal keeps the result failed,
        // so sendSCT is never reached.
        if (!serverUsageAllowed()) {
            result = statuses::driveNotSupported();
        }
        break;
    case CUSTOM_CONFIG: {
        PhyCustomSettings settings;
        if (customSettings(settings)) {
            transport.setFunctionCode(config);
            // Copies the twelve bytes in the amplitude-first order of PhyCustomSettings, which
            // differs from the slew-first order of the table that parse reads.
            std::memcpy(transport.getParameterBlock().data(), &settings, sizeof(settings));
        } else {
            result = statuses::invalidPhyConfigSettings();
        }
        break;
    }
    default: result = statuses::invalidPhyConfigValue(); break;
    }
    if (result.succeeded()) {
        result = canRun();
    }
    if (result.succeeded()) {
        // The status of the action is the result; the result of sendCommInit is ignored.
        result = transport.sendSCT();
        // The link restarts with the new settings; whether this answers changes nothing.
        transport.sendCommInit();
    }
    setStatus(result);
    return result;
}

// Linear lookup in CONFIG_NAMES; for example 6 gives "(Custom Settings)" and 4 gives "Unknown".
std::string PhyConfig::getConfigTypeName(uint16_t config)
{
    for (const ConfigName& entry : CONFIG_NAMES) {
        if (entry.config == config) {
            return entry.name;
        }
    }
    return "Unknown";
}

} // namespace phy_config
} // namespace features
} // namespace sxv
