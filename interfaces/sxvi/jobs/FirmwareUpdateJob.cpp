#include "interfaces/sxvi/jobs/FirmwareUpdateJob.h"

#include <set>
#include <string>
#include <utility>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace cx = core::xml;
namespace fw = features::firmware_update;

// The drives to update: each selected device once, followed by its members. A drive reached
// twice (selected directly and through its volume, or selected twice) is updated once; a
// drive is known by its serial number, or by the object when it has none.
DeviceList updateList(const DeviceList& selected)
{
    DeviceList list;
    std::set<const core::Device*> objects;
    std::set<std::string> serials;
    auto add = [&](const std::shared_ptr<core::Device>& device) {
        const std::string serial = job_helpers::serialNumberOf(*device);
        if (objects.count(device.get()) != 0 || (!serial.empty() && serials.count(serial) != 0)) {
            return false;
        }
        objects.insert(device.get());
        if (!serial.empty()) {
            serials.insert(serial);
        }
        list.push_back(device);
        return true;
    };
    for (const auto& device : selected) {
        if (add(device)) {
            for (const auto& member : device->getChildDevices()) {
                add(member);
            }
        }
    }
    return list;
}

// A selected RAID volume is in the update list only for its members, which follow it: the
// volume itself takes no firmware and refuses, which says nothing about the job. A volume
// without members is all there is to its selection, and its refusal stands.
bool volumeStandsForItsMembers(const core::Device& device)
{
    return device.getAttributes().getBool(core::properties::RAID()) && !device.getChildDevices().empty();
}

} // namespace

FirmwareUpdateJob::FirmwareUpdateJob() : Job(jobs::FirmwareUpdate)
{
    setSendsProgressReplies(true);
    setRequestDefinitions({fw::propertyRows()});
}

FirmwareUpdateJob::~FirmwareUpdateJob() = default;

const std::string& FirmwareUpdateJob::successMessage()
{
    static const std::string message = "Firmware Updated Successfully. Please reboot the system.";
    return message;
}

std::unique_ptr<Job> FirmwareUpdateJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> FirmwareUpdateJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::FirmwareUpdate, xml::tags::types::Method);
    const core::Attribute parameters[] = {fw::properties::AdditionalModuleDirs(), fw::properties::FirmwareFile(),
                                          fw::properties::TargetModuleAudience()};
    for (const auto& parameter : parameters) {
        description->properties.push_back(core::XmlConverter::attributeToXml(parameter));
    }
    return description;
}

core::Status FirmwareUpdateJob::runMethod(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result;
    const core::AttributeList options =
        getRequest() ? core::XmlConverter::toAttributeList(*getRequest()) : core::AttributeList();
    const DeviceList selected = getDevices();
    SXV_LOG_INFO << "Number of selected devices = " << selected.size();
    const DeviceList devices = updateList(selected);
    SXV_LOG_INFO << "Number of devices to update = " << devices.size();

    for (const auto& device : devices) {
        const std::string name = device->getAttributes().getString(core::properties::ProductFamily());
        const std::string serial = job_helpers::serialNumberOf(*device);
        SXV_LOG_DEBUG << "Device SN = " << serial;
        fw::FirmwareUpdate update(device, options);
        update.setCallbacks(getFeatureCallbacks());
        core::Status outcome = update.updateFirmware();
        if (outcome.succeeded()) {
            outcome.setMessage(successMessage());
        }
        if (volumeStandsForItsMembers(*device)) {
            SXV_LOG_INFO << "RAID volume " << serial << ": its members' results make the job's.";
        } else {
            job_helpers::keepFirstFailure(result, outcome);
        }
        auto status = core::XmlConverter::statusToXml(outcome);
        (*status)[cx::tags::Name] = name;
        (*status)[cx::tags::Key] = serial;
        output->objects.push_back(std::move(status));
    }
    if (selected.empty()) {
        result = features::statuses::noDeviceSelected();
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status FirmwareUpdateJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    // The availability is the property's value; reading it is no failure of the request.
    core::Status result;
    core::AttributeList requested = getRequest() ? getRequestedProperties() : core::AttributeList();
    if (requested.empty()) {
        requested.set(fw::properties::FirmwareUpdateAvailable());
    }
    const core::AttributeList options =
        getRequest() ? core::XmlConverter::toAttributeList(*getRequest()) : core::AttributeList();
    for (const auto& device : getDevices()) {
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*device);
        core::AttributeList values;
        fw::FirmwareUpdate update(device, options);
        if (requested.has(fw::properties::FirmwareUpdateAvailable())) {
            const core::Status availability = update.getUpdateStatus();
            core::Attribute available(fw::properties::FirmwareUpdateAvailable());
            if (availability == features::statuses::firmwareUpdateAvailable()) {
                available.setValue(update.getMappingAttributes()->getString(fw::properties::Destination()));
            } else {
                available.setValue(availability.getMessage());
            }
            values.set(available);
        }
        job_helpers::appendProperties(*output, values);
    }
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
