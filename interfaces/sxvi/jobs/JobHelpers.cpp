/*
 * Helpers shared by the job classes: reading a drive's serial and family texts, building the XML
 * heads and property lists jobs answer with, picking a single selected device, and merging
 * per-drive statuses so the earliest failure is the one returned.
 */
#include "interfaces/sxvi/jobs/JobHelpers.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "interfaces/sxvi/interface/JobNames.h"

namespace sxv {
namespace interfaces {
namespace sxvi {
namespace job_helpers {

std::string serialNumberOf(const core::Device& device)
{
    return device.getAttributes().getString(core::properties::SerialNumber());
}

std::string driveKeyOf(const core::Device& device)
{
    std::string family = device.getAttributes().getString(core::properties::ProductFamily());
    // An empty family is replaced by DEFAULT_FAMILY; for example, serial "S1" with no family gives
    // "Tavlo SSD S1".
    if (family.empty()) {
        family = DEFAULT_FAMILY;
    }
    return family + " " + serialNumberOf(device);
}

core::Attribute textProperty(const core::Attribute& property, const std::string& text)
{
    // The answer's type is string whatever the property's own type, so an error message can stand
    // in place of a numeric or boolean value.
    core::Attribute answer(property.getKey(), property.getDisplayName(), core::attribute_types::String());
    answer.setValue(text);
    return answer;
}

void appendProperties(core::xml::XmlObject& output, const core::AttributeList& attributes)
{
    for (const auto& entry : attributes) {
        output.properties.push_back(core::XmlConverter::attributeToXml(entry.second));
    }
}

std::unique_ptr<core::xml::XmlObject> jobObject(const std::string& name, const std::string& type)
{
    auto object = std::make_unique<core::xml::XmlObject>();
    (*object)[core::xml::tags::Name] = name;
    (*object)[core::xml::tags::Type] = type;
    return object;
}

std::unique_ptr<core::xml::XmlObject> setPropertyJobObject(const std::string& name, const core::Attribute& property)
{
    auto description = jobObject(name, xml::tags::types::SetProperty);
    description->properties.push_back(core::XmlConverter::attributeToXml(property));
    return description;
}

std::shared_ptr<core::Device> soleDevice(const std::vector<std::shared_ptr<core::Device>>& devices)
{
    // Zero devices and several devices both give null, so a caller cannot tell those cases apart
    // by the result.
    if (devices.size() != 1) {
        return nullptr;
    }
    SXV_LOG_DEBUG << "Device SN = " << serialNumberOf(*devices.front());
    return devices.front();
}

void keepFirstFailure(core::Status& kept, const core::Status& next)
{
    // kept is replaced only while it still succeeds. For example, success, then failure A, then
    // failure B leaves A; a success arriving while kept succeeds also replaces it.
    if (kept.succeeded()) {
        kept = next;
    }
}

} // namespace job_helpers
} // namespace sxvi
} // namespace interfaces
} // namespace sxv
