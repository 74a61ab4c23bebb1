/*
 * Reads and writes a drive's PHY configuration through pc::PhyConfig. getProperties reports, for
 * each drive it asks, the configuration number as a property and the parsed signal values as an
 * object keyed by serial number. runMethod and setProperty write to exactly one selected drive:
 * configurationOf checks the value first, and a successful write has its message replaced by the
 * power-cycle request. runMethod builds the feature with the whole request parameter list, which
 * setProperty does not pass.
 */
#include "interfaces/sxvi/jobs/PhyConfigJob.h"

#include "commands/ata/AtaCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/RequestValues.h"
#include "features/phy_config/PhyConfig.h"
#include "features/phy_config/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace pc = features::phy_config;

const std::string PHY_CONFIG_POWER_CYCLE_MESSAGE = "Please power cycle the device.";

// The configuration of a "PhyConfig" property: its whole value, one byte zero-extended;
// one that is no 16-bit number is refused, not cut to its low bytes.
core::Status configurationOf(const core::Attribute& property, uint16_t& config)
{
    int64_t value = 0;
    const core::Status read = features::request_values::readChecked(property, pc::properties::PhyConfig(), 0, 0xFFFF,
                                                                    features::statuses::invalidPhyConfigValue, value);
    if (read.succeeded()) {
        config = static_cast<uint16_t>(value);
    }
    return read;
}

} // namespace

PhyConfigJob::PhyConfigJob() : Job(jobs::PhyConfig)
{
    setRequestDefinitions({pc::propertyRows(),
                           core::property_table::rowNamed(core::propertyRows(), pc::properties::PhyConfig().getKey())});
}

PhyConfigJob::~PhyConfigJob() = default;

std::unique_ptr<Job> PhyConfigJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> PhyConfigJob::describeXml() const
{
    return job_helpers::setPropertyJobObject(jobs::PhyConfig, pc::properties::PhyConfig());
}

core::Status PhyConfigJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    const core::AttributeList requested = getRequestedProperties();
    const DeviceList devices = getDevices();
    // With no drive selected the loop does not run and noDeviceSelected is returned.
    core::Status result =
        devices.empty() ? features::statuses::noDeviceSelected() : core::statuses::completedSuccessfully();
    for (const auto& device : devices) {
        const std::string serial = job_helpers::serialNumberOf(*device);
        SXV_LOG_DEBUG << "Device SN = " << serial;
        // With nothing named, only drives supporting the ATA command set are asked. With names
        // given, every drive is asked exactly when "PhyConfig" is among them. A drive that is not
        // asked adds nothing to the output.
        const bool asked = requested.empty() ? device->supportsCommandSet(commands::ata::commandSetName)
                                             : requested.has(pc::properties::PhyConfig().getKey());
        if (!asked) {
            continue;
        }
        pc::PhyConfig phyConfig(device);
        // The configuration number itself, as a property of the reply, so a
        // caller that asks for "PhyConfig" by key finds it.
        uint16_t config = 0;
        // The number's read status shows only in the property; the request's status follows parse.
        const core::Status got = phyConfig.get(config);
        core::AttributeList number;
        if (got.succeeded()) {
            core::Attribute value(pc::properties::PhyConfig(), config);
            // The description is the configuration type name that getConfigTypeName gives for the
            // number.
            value.setDescription(pc::PhyConfig::getConfigTypeName(config));
            number.set(value);
        } else {
            number.set(job_helpers::textProperty(pc::properties::PhyConfig(), got.getMessage()));
        }
        job_helpers::appendProperties(*output, number);
        std::unique_ptr<core::xml::XmlObject> element;
        // A drive that cannot be read answers with its status in its place and
        // the request goes on, but the request's status is the first failure.
        const core::Status read = phyConfig.parse(element);
        job_helpers::keepFirstFailure(result, read);
        if (!read.succeeded()) {
            element = core::XmlConverter::statusToXml(read);
        }
        (*element)[core::xml::tags::Key] = serial;
        output->objects.push_back(std::move(element));
    }
    return result;
}

core::Status PhyConfigJob::runMethod(std::unique_ptr<core::xml::XmlObject>&)
{
    SXV_LOG_SCOPE();
    const DeviceList devices = getDevices();
    SXV_LOG_INFO << "Number of devices = " << devices.size();
    // Exactly one drive is required; none or several give noDeviceSelected and nothing is written.
    core::Status result = features::statuses::noDeviceSelected();
    if (devices.size() == 1) {
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*devices.front());
        const core::AttributeList parameters =
            getRequest() ? core::XmlConverter::toAttributeList(*getRequest()) : core::AttributeList();
        pc::PhyConfig phyConfig(devices.front(), parameters);
        phyConfig.setCallbacks(getFeatureCallbacks());
        // Stays invalidProperty when the request has no "PhyConfig" parameter.
        result = features::statuses::invalidProperty();
        auto given = parameters.find(pc::properties::PhyConfig().getKey());
        uint16_t config = 0;
        if (given != parameters.end()) {
            SXV_LOG_INFO << "PhyConfig Property given.";
            result = configurationOf(given->second, config);
            if (result.succeeded()) {
                result = phyConfig.set(config);
            }
        }
        // The power-cycle message replaces the success message only; a failing status keeps its
        // own.
        if (result.succeeded()) {
            result.setMessage(PHY_CONFIG_POWER_CYCLE_MESSAGE);
        }
    }
    // Unlike setProperty, the method also records its outcome as the job's status.
    setStatus(result);
    return result;
}

core::Status PhyConfigJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    core::Status result = features::statuses::noDeviceSelected();
    const DeviceList devices = getDevices();
    if (devices.size() == 1) {
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*devices.front());
        pc::PhyConfig phyConfig(devices.front());
        result = features::statuses::invalidProperty();
        uint16_t config = 0;
        // A property other than "PhyConfig" gives invalidProperty. Here the feature is built from
        // the drive alone, with no request parameters.
        if (property == pc::properties::PhyConfig()) {
            SXV_LOG_INFO << "PhyConfig Property given.";
            result = configurationOf(property, config);
            if (result.succeeded()) {
                result = phyConfig.set(config);
            }
        }
        if (result.succeeded()) {
            result.setMessage(PHY_CONFIG_POWER_CYCLE_MESSAGE);
        }
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
