/*
 * Erases one selected drive. runMethod takes the request's options and "Type", and runner does the
 * work: it checks the type and the selection, then stops on the drive's access refusal. It then
 * builds the matching Format subclass and runs its format(). The result is appended as one status
 * object named by product family and keyed by serial number. The job is exclusive and sends
 * progress replies. systemRoot, set through setSystemRoot and carried over by clone, is handed to
 * every erase object.
 */
#include "interfaces/sxvi/jobs/FormatJob.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureConstants.h"
#include "features/FeatureStatuses.h"
#include "features/format/ATASanitize.h"
#include "features/format/ATASecureErase.h"
#include "features/format/Delete.h"
#include "features/format/NVMeFormat.h"
#include "features/format/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace fmt = features::format;
namespace types = features::format::types;

} // namespace

FormatJob::FormatJob() : Job(jobs::Format)
{
    setSendsProgressReplies(true);
    setExclusive(true);
    // The NVMe format takes its namespace from the drive's own definition.
    setRequestDefinitions({fmt::propertyRows(), core::property_table::rowNamed(
                                                    core::propertyRows(), fmt::properties::NamespaceId().getKey())});
}

FormatJob::~FormatJob() = default;

std::unique_ptr<Job> FormatJob::clone() const
{
    // Besides copyFrom, systemRoot is copied by hand so a cloned job reads /sys and /proc under
    // the same root.
    std::unique_ptr<FormatJob> copy(new FormatJob());
    copy->copyFrom(*this);
    copy->systemRoot = systemRoot;
    return copy;
}

std::unique_ptr<core::xml::XmlObject> FormatJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::Format, xml::tags::types::Method);
    for (const core::Attribute& property :
         {fmt::properties::Type(), fmt::properties::Force(), fmt::properties::CryptoErase(),
          fmt::properties::ReturnImmediately(), fmt::properties::EnhancedErase(), fmt::properties::LBAFormat(),
          fmt::properties::MetadataSettings(), fmt::properties::ProtectionInformation(),
          fmt::properties::ProtectionInformationLocation(), fmt::properties::SecureEraseSetting()}) {
        description->properties.push_back(core::XmlConverter::attributeToXml(property));
    }
    return description;
}

core::Status FormatJob::runMethod(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    const core::AttributeList options = core::XmlConverter::toAttributeList(*getRequest());
    // With no "Type" in the request, DELETE_TYPE is used.
    std::string type = types::DELETE_TYPE;
    if (options.has(fmt::properties::Type())) {
        type = options.getString(fmt::properties::Type());
    }
    const core::Status result = runner(output, type, options, getDevices());
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status FormatJob::runner(std::unique_ptr<core::xml::XmlObject>& output, const std::string& type,
                               const core::AttributeList& options, const DeviceList& devices)
{
    SXV_LOG_SCOPE();
    SXV_LOG_INFO << "Format Type given: " << type;
    // The type is checked first, so an unknown type reports invalidFormatType even when no drive
    // is selected.
    if (type != types::ATA_SECURE_ERASE && type != types::ATA_SANITIZE && type != types::NVME_FORMAT &&
        type != types::DELETE_TYPE) {
        return features::statuses::invalidFormatType();
    }
    // Zero drives gives noDeviceSelected and two or more give multipleDevicesSelected; in both
    // cases no drive is touched.
    if (devices.empty()) {
        return features::statuses::noDeviceSelected();
    }
    if (devices.size() > 1) {
        return features::statuses::multipleDevicesSelected();
    }

    const std::shared_ptr<core::Device> device = devices.front();
    // Family and serial are read before the erase and label the answer afterwards.
    const std::string family = device->getAttributes().getString(core::properties::ProductFamily());
    const std::string serial = device->getAttributes().getString(core::properties::SerialNumber());

    if (!device->getAccessRefusal().succeeded()) {
        // Nothing reaches a drive the system refused; nothing is erased.
        return device->getAccessRefusal();
    }

    SXV_LOG_INFO << "Determine Format to run";
    std::unique_ptr<fmt::Format> erase;
    if (type == types::ATA_SECURE_ERASE) {
        SXV_LOG_INFO << "Creating ATASecureErase";
        erase.reset(new fmt::ATASecureErase(device, options));
    } else if (type == types::ATA_SANITIZE) {
        SXV_LOG_INFO << "Creating ATASanitize";
        erase.reset(new fmt::ATASanitize(device, options));
    } else if (type == types::NVME_FORMAT) {
        SXV_LOG_INFO << "Creating NVMeFormat";
        erase.reset(new fmt::NVMeFormat(device, options));
    } else {
        SXV_LOG_INFO << "Creating Delete";
        erase.reset(new fmt::Delete(device, options, systemRoot));
    }
    // Every kind of erase gets the root and the job's callbacks, through which progress is passed
    // on.
    erase->setSystemRoot(systemRoot);
    erase->setCallbacks(getFeatureCallbacks());

    core::Status result = erase->format();
    // A success with a message of its own (a sanitize only started) keeps it.
    if (result.succeeded() && result.getMessage() == core::statuses::completedSuccessfully().getMessage()) {
        // The generic success message is replaced by the type name followed by " successful.".
        result.setMessage(type + " successful.");
    }

    std::unique_ptr<core::xml::XmlObject> answer = core::XmlConverter::statusToXml(result);
    (*answer)[core::xml::tags::Name] = family;
    (*answer)[core::xml::tags::Key] = serial;
    // runner can be called directly with a null output, so the container is created on demand.
    if (!output) {
        output = std::make_unique<core::xml::XmlObject>();
    }
    output->objects.push_back(std::move(answer));
    erase.reset();
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
