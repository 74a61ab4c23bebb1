/*
 * Serves the latency-tracking job's three requests, building a fresh LatencyTracking feature
 * object for each drive it touches. getProperties reports the enabled state of every selected
 * drive, setProperty switches tracking on or off for exactly one drive, and runMethod fetches read
 * or write latency statistics per drive. Boolean request values pass through booleanOf, which also
 * checks their type. Each request records its status with setStatus before returning it.
 */
#include "interfaces/sxvi/jobs/LatencyTrackingJob.h"

#include "core/Logging.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/latency_tracking/LatencyTracking.h"
#include "features/latency_tracking/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace lt = features::latency_tracking;

// A boolean counts only as the one byte 1; a value of another type or width
// is no boolean at all.
bool booleanOf(const core::Attribute& property, bool& value)
{
    // The type of LatencyTrackingEnabled serves as the boolean template; a value of any other
    // type, such as a text "true", is refused rather than read.
    if (property.getType() != lt::properties::LatencyTrackingEnabled().getType()) {
        return false;
    }
    // An empty value still counts as a boolean and reads as false.
    value = property.getSize() != 0 && property.getValue()[0] == 1;
    return true;
}

} // namespace

LatencyTrackingJob::LatencyTrackingJob() : Job(jobs::LatencyTracking)
{
    setRequestDefinitions({lt::propertyRows()});
}

LatencyTrackingJob::~LatencyTrackingJob() = default;

std::unique_ptr<Job> LatencyTrackingJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> LatencyTrackingJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::LatencyTracking, xml::tags::types::SetProperty);
    description->properties.push_back(core::XmlConverter::attributeToXml(lt::properties::LatencyTrackingEnabled()));
    return description;
}

core::Status LatencyTrackingJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    core::AttributeList requested = getRequestedProperties();
    // A request naming no property is treated as asking for LatencyTrackingEnabled.
    if (requested.empty()) {
        requested.set(lt::properties::LatencyTrackingEnabled());
    }
    const bool asked = requested.has(lt::properties::LatencyTrackingEnabled().getKey());
    for (const auto& device : getDevices()) {
        // When the request names only other properties, no drive is queried, the output stays
        // unchanged and success is returned.
        if (!asked) {
            break;
        }
        lt::LatencyTracking tracking(device);
        core::AttributeList out;
        bool enabled = false;
        result = tracking.isEnabled(enabled);
        if (result.succeeded()) {
            out.set(core::Attribute(lt::properties::LatencyTrackingEnabled(), enabled));
        } else {
            // A drive whose state cannot be read still gets the property, as a string carrying the
            // failure message, so the answer holds one entry per drive.
            out.set(job_helpers::textProperty(lt::properties::LatencyTrackingEnabled(), result.getMessage()));
        }
        job_helpers::appendProperties(*output, out);
    }
    setStatus(result);
    return result;
}

core::Status LatencyTrackingJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    // This status stays for any drive count other than one, so a setting is never applied to
    // several drives at once.
    core::Status result = features::statuses::noDeviceSelected();
    const DeviceList devices = getDevices();
    if (devices.size() == 1) {
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*devices.front());
        lt::LatencyTracking tracking(devices.front());
        tracking.setCallbacks(getFeatureCallbacks());
        // The status starts as invalid property, so a wrong key or a non-boolean value is refused
        // without touching the drive.
        result = features::statuses::invalidProperty();
        bool on = false;
        if (property == lt::properties::LatencyTrackingEnabled() && booleanOf(property, on)) {
            SXV_LOG_INFO << "LatencyTrackingEnabled Property given.";
            result = on ? tracking.enable() : tracking.disable();
        }
    }
    SXV_LOG_INFO << result.toString();
    setStatus(result);
    return result;
}

core::Status LatencyTrackingJob::runMethod(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    // A request without LatencyStatisticsForReadCommands, or with a non-boolean value for it,
    // keeps this status and adds nothing to the output.
    core::Status result = core::statuses::invalidArguments();
    const DeviceList devices = getDevices();
    SXV_LOG_INFO << "Number of devices = " << devices.size();
    const core::AttributeList parameters =
        getRequest() ? core::XmlConverter::toAttributeList(*getRequest()) : core::AttributeList();
    auto choice = parameters.find(lt::properties::LatencyStatisticsForReadCommands().getKey());
    bool reads = false;
    // true selects read statistics and false selects write statistics, for every drive alike.
    if (choice != parameters.end() && booleanOf(choice->second, reads)) {
        // With no drive the loop below does nothing, and this status is the one returned.
        if (devices.empty()) {
            result = features::statuses::noDeviceSelected();
        }
        for (const auto& device : devices) {
            const std::string serial = job_helpers::serialNumberOf(*device);
            SXV_LOG_DEBUG << "Device SN = " << serial;
            lt::LatencyTracking tracking(device);
            tracking.setCallbacks(getFeatureCallbacks());
            std::unique_ptr<core::xml::XmlElement> element;
            result = reads ? tracking.getReadLatencyStatistics(element) : tracking.getWriteLatencyStatistics(element);
            std::unique_ptr<core::xml::XmlObject> object;
            // The feature hands back a general element, but only an object can carry the serial
            // key and join the output. Anything else, or a failure, is replaced by the status in
            // object form.
            if (result.succeeded() && dynamic_cast<core::xml::XmlObject*>(element.get()) != nullptr) {
                object.reset(static_cast<core::xml::XmlObject*>(element.release()));
            } else {
                object = core::XmlConverter::statusToXml(result);
            }
            (*object)[core::xml::tags::Key] = serial;
            output->objects.push_back(std::move(object));
        }
    }
    setStatus(result);
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
