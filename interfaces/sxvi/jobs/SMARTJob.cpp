/*
 * Reads the SMART attributes of each selected drive and builds a fresh Parser-typed answer that
 * replaces output. A drive that was refused, or whose read fails, contributes its status object.
 * Every other drive contributes a named object keyed by its serial number, holding one object per
 * attribute record. The records are first filtered by the requested properties and then, if the
 * request has an ID, by attribute name. The returned status is the first failure across drives, or
 * noDeviceSelected when no drive is selected.
 */
#include "interfaces/sxvi/jobs/SMARTJob.h"

#include <utility>

#include "core/Logging.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/smart/Properties.h"
#include "features/smart/SMART.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {
namespace cx = core::xml;
// Name of every per-drive object; drives are told apart by the Key, their serial number.
const std::string DEVICE_OBJECT_NAME = "SMART Attributes";
} // namespace

SMARTJob::SMARTJob() : Job(jobs::SMART) {}

SMARTJob::~SMARTJob() = default;

std::unique_ptr<Job> SMARTJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> SMARTJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::SMART, xml::tags::types::Parser);
    return description;
}

core::Status SMARTJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // Built apart from output and moved into it at the end, so whatever output held before is
    // discarded.
    auto root = job_helpers::jobObject(jobs::SMART, xml::tags::types::Parser);

    const DeviceList devices = getDevices();
    SXV_LOG_INFO << "Number of devices = " << devices.size();

    const core::AttributeList requested = getRequestedProperties();
    std::string id;
    if (getRequest()) {
        // Stays empty without a request or without an ID parameter, and then no record is filtered
        // out by name.
        id = core::XmlConverter::toAttributeList(*getRequest()).getString(features::smart::properties::ID());
    }

    for (const auto& device : devices) {
        const std::string serial = job_helpers::serialNumberOf(*device);
        SXV_LOG_DEBUG << "Device SN = " << serial;

        features::smart::SMART smart(device);
        // Callbacks must be set before readSmart so the read can report through them.
        smart.setCallbacks(getFeatureCallbacks());
        // A drive the system refused has nothing to read: the refusal is its answer.
        const core::Status& refusal = device->getAccessRefusal();
        // A refused drive is never read; its refusal counts as the read status.
        const core::Status read = refusal.succeeded() ? smart.readSmart() : refusal;
        job_helpers::keepFirstFailure(result, read);

        if (!read.succeeded()) {
            root->objects.push_back(core::XmlConverter::statusToXml(read));
            continue;
        }
        auto deviceObject = std::make_unique<cx::XmlObject>();
        (*deviceObject)[cx::tags::Name] = DEVICE_OBJECT_NAME;
        (*deviceObject)[cx::tags::Key] = serial;
        for (const auto& record : smart.getFilteredSmartAttributes(requested)) {
            // Names are compared ignoring case, so an ID of "temperature" keeps a record named
            // "Temperature".
            if (!id.empty() && !core::strings::equals(id, record->getName(), true)) {
                continue;
            }
            deviceObject->objects.push_back(record->toXml());
        }
        root->objects.push_back(std::move(deviceObject));
    }

    // With no drive, the answer holds just this status object.
    if (devices.empty()) {
        result = features::statuses::noDeviceSelected();
        root->objects.push_back(core::XmlConverter::statusToXml(result));
    }
    output = std::move(root);
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
