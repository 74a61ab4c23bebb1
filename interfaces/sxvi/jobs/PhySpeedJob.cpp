/*
 * Reports the SATA link speed of each selected drive as text, and sets it on a single drive from
 * numeric text. speedText maps the speeds read to fixed labels. setProperty checks that the text
 * is a number before handing the parsed value to ps::PhySpeed, and a successful set asks for a
 * power cycle.
 */
#include "interfaces/sxvi/jobs/PhySpeedJob.h"

#include "core/Logging.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/phy_speed/PhySpeed.h"
#include "features/phy_speed/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace ps = features::phy_speed;

const std::string PHY_SPEED_POWER_CYCLE_MESSAGE = "Please power cycle the device.";

struct SpeedText {
    double speed;
    const char* text;
};

constexpr SpeedText SPEED_TEXTS[] = {
    {1.5, "1.5 Gbps"},
    {3.0, "3.0 Gbps"},
    {6.0, "6.0 Gbps"},
};

// Matches by exact equality, so a speed read as, say, 12.0 or 2.9 comes back as "Unknown".
std::string speedText(double speed)
{
    for (const SpeedText& entry : SPEED_TEXTS) {
        if (entry.speed == speed) {
            return entry.text;
        }
    }
    return "Unknown";
}

} // namespace

PhySpeedJob::PhySpeedJob() : Job(jobs::PhySpeed)
{
    setRequestDefinitions({ps::propertyRows()});
}

PhySpeedJob::~PhySpeedJob() = default;

std::unique_ptr<Job> PhySpeedJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> PhySpeedJob::describeXml() const
{
    return job_helpers::setPropertyJobObject(jobs::PhySpeed, ps::properties::PhySpeed());
}

core::Status PhySpeedJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    core::AttributeList requested = getRequestedProperties();
    // An empty request stands for "PhySpeed". A request that names only other keys returns success
    // with nothing added to the output.
    if (requested.empty()) {
        requested.set(ps::properties::PhySpeed());
    }
    if (!requested.has(ps::properties::PhySpeed().getKey())) {
        return result;
    }
    // Every selected drive is read, with no command-set filter, and each gets its own property
    // list.
    for (const auto& device : getDevices()) {
        core::AttributeList answer;
        ps::PhySpeed phySpeed(device);
        double speed = 0;
        // A drive that cannot be read carries the reason as its value and the
        // request goes on, but the request's status is the first failure.
        const core::Status read = phySpeed.getPhySpeed(speed);
        job_helpers::keepFirstFailure(result, read);
        if (read.succeeded()) {
            answer.set(core::Attribute(ps::properties::PhySpeed(), speedText(speed)));
        } else {
            answer.set(job_helpers::textProperty(ps::properties::PhySpeed(), read.getMessage()));
        }
        job_helpers::appendProperties(*output, answer);
    }
    return result;
}

core::Status PhySpeedJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    core::Status result = features::statuses::noDeviceSelected();
    const DeviceList devices = getDevices();
    // Exactly one drive is required; otherwise noDeviceSelected is returned.
    if (devices.size() == 1) {
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*devices.front());
        ps::PhySpeed phySpeed(devices.front());
        result = features::statuses::invalidProperty();
        if (property == ps::properties::PhySpeed()) {
            SXV_LOG_INFO << "PhySpeed Property given.";
            const std::string text = property.toString();
            // A lone sign passes the number test but is no number.
            const bool number = core::strings::isNumber(text) && text.find_first_of("0123456789") != std::string::npos;
            result =
                number ? phySpeed.setPhySpeed(core::strings::parseDouble(text)) : features::statuses::invalidPhySpeed();
        }
        // Only a success carries the power-cycle message.
        if (result.succeeded()) {
            result.setMessage(PHY_SPEED_POWER_CYCLE_MESSAGE);
        }
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
