/*
 * Answers the NVMe features job by turning property keys into feature identifiers and handing each
 * read, write or dump to the object nf::createFeature builds for an identifier and a drive.
 * propertyFeatureIds builds the key-to-identifier table once from the feature description rows.
 * getProperties and setProperty reach features through that table by way of
 * createFeatureForProperty, while runMethod walks identifiers directly: the one given as
 * "FeatureId" or the DUMPED_FEATURES list. Every read sends a Get Features to the drive before
 * decoding, and a failing key or feature is answered in place while the rest of the request goes
 * on.
 */
#include "interfaces/sxvi/jobs/NVMeFeaturesJob.h"

#include <map>
#include <string>
#include <vector>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/RequestValues.h"
#include "features/nvme_features/NVMeFeature.h"
#include "features/nvme_features/NVMeFeatureDescriptions.h"
#include "features/nvme_features/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace nf = features::nvme_features;
namespace ids = features::nvme_features::feature_ids;
namespace cx = core::xml;

using KeyTable = std::map<core::Attribute, uint8_t>;

// Every key a feature class decodes or is set from, with its identifier:
// read off the identifiers' rows, so a key and its decode cannot part.
// "Raw" belongs to several identifiers and to none of them alone.
const KeyTable& propertyFeatureIds()
{
    // The lambda runs on the first call only, since a function-local static is initialized once
    // even under concurrent first calls. A key met in two rows keeps the identifier of the later
    // row, because the map entry is overwritten.
    static const KeyTable table = [] {
        KeyTable keys;
        const core::Attribute raw = nf::properties::Raw();
        std::size_t count = 0;
        const nf::FeatureDescription* rows = nf::descriptions(count);
        for (std::size_t i = 0; i < count; ++i) {
            const nf::FeatureDescription& row = rows[i];
            for (std::size_t f = 0; f < row.fieldCount; ++f) {
                const core::Attribute property = row.fields[f].property();
                if (property != raw) {
                    keys[property] = row.id;
                }
            }
            // setter.property is a function pointer; a row without one contributes only its field
            // keys.
            if (row.setter.property != nullptr) {
                keys[row.setter.property()] = row.id;
            }
            // Lets a request name "NativeMaxLBA" and reach the row that reads it, though that key
            // is not among the row's fields.
            if (row.reading == nf::Reading::NativeMaxLba) {
                keys[nf::properties::NativeMaxLBA()] = row.id;
            }
        }
        return keys;
    }();
    return table;
}

// The fourteen features of a Method without "FeatureId", in order.
const uint8_t DUMPED_FEATURES[] = {
    ids::ARBITRATION,          ids::EVENTCONFIG,          ids::DYNAMIC_MMIO,
    ids::ERROR_RECOVERY,       ids::INTERRUPT_COALESCING, ids::INTERRUPT_VECTOR_CONFIG,
    ids::LATENCY_TRACKING,     ids::NATIVE_MAX_LBA,       ids::NUMBER_OF_QUEUES,
    ids::POWER_MANAGEMENT,     ids::SMBUS_ADDRESS,        ids::TEMP_THRESHOLD,
    ids::VOLATILE_WRITE_CACHE, ids::WRITE_ATOMICITY,
};

// Returns null for a key the table lacks, which getProperties skips and setProperty answers with
// invalidProperty. The lookup attribute carries only the incoming key, so matching is by key.
std::unique_ptr<nf::NVMeFeature> createFeatureForProperty(const core::Attribute& key,
                                                          const std::shared_ptr<core::Device>& device)
{
    const KeyTable& keys = propertyFeatureIds();
    auto found = keys.find(core::Attribute(key.getKey(), "", ""));
    if (found == keys.end()) {
        return nullptr;
    }
    return nf::createFeature(found->second, device);
}

} // namespace

NVMeFeaturesJob::NVMeFeaturesJob() : Job(jobs::NVMeFeatures)
{
    // Of the command options a request gives only the identifier; the others are the
    // features' own.
    setRequestDefinitions(
        {nf::propertyRows(), core::property_table::rowNamed(nf::optionRows(), nf::properties::FeatureId().getKey())});
}

NVMeFeaturesJob::~NVMeFeaturesJob() = default;

std::unique_ptr<Job> NVMeFeaturesJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> NVMeFeaturesJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::NVMeFeatures, xml::tags::types::Method);
    description->properties.push_back(core::XmlConverter::attributeToXml(nf::properties::FeatureId()));
    description->properties.push_back(core::XmlConverter::attributeToXml(nf::properties::file()));
    return description;
}

core::Status NVMeFeaturesJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList requested = getRequestedProperties();
    const bool named = !requested.empty();

    for (const auto& device : getDevices()) {
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*device);
        std::vector<core::Attribute> keys;
        // Named keys are asked of every drive. With none named, only a drive whose TavloNVMe
        // attribute is true is asked every table key, and any other drive gets an empty property
        // list appended.
        if (named) {
            for (const auto& entry : requested) {
                keys.push_back(entry.second);
            }
        } else if (device->getAttributes().getBool(core::properties::TavloNVMe())) {
            for (const auto& entry : propertyFeatureIds()) {
                keys.push_back(entry.first);
            }
        }

        core::AttributeList out;
        for (const core::Attribute& key : keys) {
            auto feature = createFeatureForProperty(key, device);
            if (!feature) {
                continue;
            }
            // Each key builds its own feature and sends its own Get Features, even when two keys
            // share an identifier. The decode may yield several properties, of which only the
            // asked key is kept.
            core::Status status = feature->sendGetFeature();
            if (status.succeeded()) {
                core::AttributeList decoded;
                status = feature->readProperties(decoded);
                auto found = decoded.find(key.getKey());
                if (status.succeeded() && found != decoded.end()) {
                    out.set(found->second);
                }
            } else if (named || status != features::statuses::driveNotSupported()) {
                out.set(job_helpers::textProperty(key, status.getMessage()));
                job_helpers::keepFirstFailure(result, status);
            }
        }
        job_helpers::appendProperties(*output, out);
    }
    return result;
}

// Only the front device is used, whatever the number selected; an empty list or a null front gives
// noDeviceSelected. The feature's own setProperty checks the value.
core::Status NVMeFeaturesJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    const DeviceList devices = getDevices();
    core::Status result = features::statuses::noDeviceSelected();
    if (!devices.empty() && devices.front()) {
        const auto& device = devices.front();
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*device);
        auto feature = createFeatureForProperty(property, device);
        result = feature ? feature->setProperty(property) : features::statuses::invalidProperty();
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status NVMeFeaturesJob::runMethod(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    const core::AttributeList parameters =
        getRequest() ? core::XmlConverter::toAttributeList(*getRequest()) : core::AttributeList();
    const std::string fileName = parameters.getString(nf::properties::file());

    // The identifier is taken whole: a number past one byte names no feature
    // rather than the feature of its low byte.
    std::vector<uint8_t> featureIds;
    core::Status result = core::statuses::completedSuccessfully();
    auto given = parameters.find(nf::properties::FeatureId().getKey());
    std::string featureText;
    if (given == parameters.end()) {
        featureIds.assign(std::begin(DUMPED_FEATURES), std::end(DUMPED_FEATURES));
    } else {
        // readNumber must succeed and the number must lie in 0..255. "7" dumps feature 7, while
        // "300" leaves featureIds empty, logs "300" and sets invalidFeatureId.
        int64_t id = 0;
        if (features::request_values::readNumber(given->second, id).succeeded() &&
            features::request_values::inRange(id, 0, 0xFF)) {
            featureIds.push_back(static_cast<uint8_t>(id));
            featureText = std::to_string(id);
        } else {
            featureText = given->second.toString();
            result = features::statuses::invalidFeatureId();
        }
    }
    const DeviceList devices = getDevices();
    SXV_LOG_INFO << "Feature Id = " << featureText;
    SXV_LOG_INFO << "Filename = " << fileName;
    SXV_LOG_INFO << "Number of devices = " << devices.size();
    // An empty selection outranks a bad identifier: the method returns noDeviceSelected either
    // way.
    if (devices.empty()) {
        return features::statuses::noDeviceSelected();
    }

    // Starts from the identifier's status, so an invalid identifier becomes the method's result;
    // otherwise the result is the failure kept by keepFirstFailure across the feature reads.
    core::Status kept = result;
    for (const auto& device : devices) {
        const std::string serial = job_helpers::serialNumberOf(*device);
        SXV_LOG_DEBUG << "Device SN = " << serial;
        SXV_LOG_INFO << "Status after determining get features:" << result.toString();
        // With an invalid identifier each drive still gets one object, the status keyed by its
        // serial number, and no feature is read.
        if (!result.succeeded()) {
            auto element = core::XmlConverter::statusToXml(result);
            (*element)[cx::tags::Key] = serial;
            output->objects.push_back(std::move(element));
            continue;
        }
        for (uint8_t id : featureIds) {
            auto feature = nf::createFeature(id, device);
            feature->setCallbacks(getFeatureCallbacks());
            core::Status status = feature->sendGetFeature();
            std::unique_ptr<cx::XmlObject> element;
            if (status.succeeded()) {
                status = feature->getXml(element);
            }
            // A read that succeeds but yields no element is answered with its successful status
            // object, so every identifier gives exactly one object per drive.
            if (!status.succeeded() || !element) {
                element = core::XmlConverter::statusToXml(status);
            }
            job_helpers::keepFirstFailure(kept, status);
            (*element)[cx::tags::Key] = serial;
            output->objects.push_back(std::move(element));
        }
    }
    SXV_LOG_INFO << kept.toString();
    return kept;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
