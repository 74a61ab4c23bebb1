/*
 * Builds the XML request objects that SXVInterface::sendRequest reads. Both buildRequest overloads
 * start from newRequest, which sets the name, the type and, when asked, the "Scan" parameter. They
 * then pass the device text and key to addDeviceSelector. addRequestedProperty and
 * addRequestParameter extend a request already built, and they write to separate parts of it.
 */
#include "interfaces/sxvi/interface/JobRequest.h"

#include <utility>

#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "interfaces/sxvi/Properties.h"
#include "interfaces/sxvi/interface/JobNames.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace cx = core::xml;

// Matched ignoring case, both when choosing the "Path" key and when deciding whether the prefix is
// added.
const std::string PHYSICAL_DRIVE = "PHYSICALDRIVE";
// Four characters: two backslashes, a full stop and a backslash.
const std::string PHYSICAL_DRIVE_PREFIX = "\\\\.\\";

std::unique_ptr<cx::XmlObject> newRequest(const std::string& jobName, const std::string& type, bool scan)
{
    auto request = std::make_unique<cx::XmlObject>();
    (*request)[cx::tags::Name] = jobName;
    (*request)[cx::tags::Type] = type;
    if (scan) {
        addRequestParameter(*request, properties::Scan(), "true");
    }
    return request;
}

} // namespace

std::unique_ptr<core::xml::XmlObject> buildRequest(const std::string& jobName, const std::string& type, bool scan,
                                                   const std::string& device)
{
    auto request = newRequest(jobName, type, scan);
    if (device.empty()) {
        return request;
    }
    // Serial number is the fallback key for any text that is neither digits nor a drive path: "3"
    // gives Index "3", while "S123" gives SerialNumber "S123".
    std::string key = cx::identifiers::SerialNumber;
    std::string value = device;
    if (core::strings::isDigits(device)) {
        key = cx::identifiers::Index;
    } else if (core::strings::contains(device, PHYSICAL_DRIVE, true)) {
        key = cx::identifiers::Path;
        // Only a text that begins with the drive name gets the prefix. "PhysicalDrive1" becomes
        // \\.\PhysicalDrive1, while \\.\PHYSICALDRIVE1 contains the name past its start and is
        // sent unchanged under "Path".
        if (core::strings::startsWith(device, PHYSICAL_DRIVE, true)) {
            value = PHYSICAL_DRIVE_PREFIX + device;
        }
    }
    addDeviceSelector(*request, value, key);
    return request;
}

// An empty device is skipped inside addDeviceSelector, leaving no "Devices" list, which run treats
// as selecting every device.
std::unique_ptr<core::xml::XmlObject> buildRequest(const std::string& jobName, const std::string& type, bool scan,
                                                   const std::string& device, const std::string& selectorKey)
{
    auto request = newRequest(jobName, type, scan);
    addDeviceSelector(*request, device, selectorKey);
    return request;
}

// Each call appends a new list, so two calls on one request give two "Devices" lists, which
// SXVInterface::run refuses as malformed.
void addDeviceSelector(core::xml::XmlObject& request, const std::string& value, const std::string& selectorKey)
{
    if (value.empty()) {
        return;
    }
    auto selector = std::make_unique<cx::XmlProperty>();
    (*selector)[cx::tags::Name] = selectorKey;
    (*selector)[cx::tags::Value] = value;
    (*selector)[cx::tags::Category] = cx::categories::Attribute;
    (*selector)[cx::tags::Type] = core::attribute_types::String();

    auto device = std::make_unique<cx::XmlObject>();
    (*device)[cx::tags::Name] = cx::identifiers::Device;
    device->properties.push_back(std::move(selector));

    auto list = std::make_unique<cx::XmlList>();
    (*list)[cx::tags::Name] = cx::identifiers::Devices;
    list->children.push_back(std::move(device));
    request.lists.push_back(std::move(list));
}

void addRequestedProperty(core::xml::XmlObject& request, const core::Attribute& property)
{
    // Only the first object named "Properties" is extended, so repeated calls gather every
    // requested property in one object.
    for (auto& object : request.objects) {
        if (object->getAttribute(cx::tags::Name) == xml::tags::names::Properties) {
            object->properties.push_back(core::XmlConverter::attributeToXml(property));
            return;
        }
    }
    auto requested = std::make_unique<cx::XmlObject>();
    (*requested)[cx::tags::Name] = xml::tags::names::Properties;
    requested->properties.push_back(core::XmlConverter::attributeToXml(property));
    request.objects.push_back(std::move(requested));
}

void addRequestParameter(core::xml::XmlObject& request, const core::Attribute& property, const std::string& value)
{
    // The attribute's XML form gets its value overwritten with the text; calling again with the
    // same attribute appends a second entry.
    auto parameter = core::XmlConverter::attributeToXml(property);
    (*parameter)[cx::tags::Value] = value;
    request.properties.push_back(std::move(parameter));
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
