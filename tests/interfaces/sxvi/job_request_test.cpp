/*
 * Checks the request objects that buildRequest makes for the tool's jobs. A request has a name and
 * a type, an optional boolean Scan property, and at most one Devices list holding a single Device
 * selector. The selector's key is taken from the shape of the device text unless a key is given.
 * Parameters follow the scan flag among the request's own properties. Requested properties gather,
 * in call order, in one child object named "Properties". The job-name table and the job status
 * catalogue are checked too.
 */
#include "interfaces/sxvi/interface/JobRequest.h"

#include <gtest/gtest.h>

#include <set>

#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "interfaces/sxvi/Properties.h"
#include "interfaces/sxvi/interface/JobNames.h"
#include "interfaces/sxvi/interface/JobStatuses.h"

namespace {

namespace sxvi = sxv::interfaces::sxvi;
namespace props = sxv::core::properties;
using sxv::core::xml::XmlObject;

// One device selector property, as its four XML attributes.
struct Selector {
    std::string key;
    std::string value;
    std::string category;
    std::string type;
};

// The selectors of the request's "Devices" lists, in order.
std::vector<Selector> selectors(const XmlObject& request)
{
    // Walks every list, checking that each is "Devices" and each Device has exactly one property.
    // The EXPECTs only record failures, so a malformed request still returns what was found.
    std::vector<Selector> found;
    for (const auto& list : request.lists) {
        EXPECT_EQ("Devices", list->getAttribute("name"));
        for (const auto& device : list->children) {
            EXPECT_EQ("Device", device->getAttribute("name"));
            EXPECT_EQ(1u, device->properties.size());
            for (const auto& p : device->properties) {
                found.push_back({p->getAttribute("name"), p->getAttribute("value"), p->getAttribute("category"),
                                 p->getAttribute("type")});
            }
        }
    }
    return found;
}

TEST(BuildRequest, ListingRequestOfTheTool)
{
    // Scan set and device text "0" give a Scan property and an Index selector.
    auto request = sxvi::buildRequest(sxvi::jobs::TavloSSD, sxvi::xml::tags::types::GetProperties, true, "0");
    EXPECT_EQ("TavloSSD", request->getAttribute("name"));
    EXPECT_EQ("GetProperties", request->getAttribute("type"));
    ASSERT_EQ(1u, request->properties.size());
    EXPECT_EQ("Scan", request->properties[0]->getAttribute("name"));
    EXPECT_EQ("true", request->properties[0]->getAttribute("value"));
    EXPECT_EQ("boolean", request->properties[0]->getAttribute("type"));
    // The scan flag reads back as a set boolean.
    EXPECT_TRUE(sxv::core::XmlConverter::toAttributeList(*request).getBool(sxvi::properties::Scan()));

    const auto found = selectors(*request);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("Index", found[0].key);
    EXPECT_EQ("0", found[0].value);
    // The selector is an attribute of type string even when the text is a number.
    EXPECT_EQ("attribute", found[0].category);
    EXPECT_EQ("string", found[0].type);
    EXPECT_TRUE(request->objects.empty());
}

TEST(BuildRequest, SelectorKeyFollowsTheDeviceText)
{
    struct Case {
        std::string text;
        std::string key;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"0", "Index", "0"},
        {"007", "Index", "007"},
        {"PHYSICALDRIVE2", "Path", "\\\\.\\PHYSICALDRIVE2"},
        {"physicaldrive2", "Path", "\\\\.\\physicaldrive2"},
        {"PhysicalDrive2", "Path", "\\\\.\\PhysicalDrive2"},
        {"\\\\.\\PHYSICALDRIVE3", "Path", "\\\\.\\PHYSICALDRIVE3"},
        {"BTLA1234-0", "SerialNumber", "BTLA1234-0"},
        {"12a", "SerialNumber", "12a"},
        {"-1", "SerialNumber", "-1"},
    };
    for (const auto& c : cases) {
        // With the scan flag false, the request carries no properties.
        auto request = sxvi::buildRequest("SMART", "GetProperties", false, c.text);
        EXPECT_TRUE(request->properties.empty()) << c.text;
        const auto found = selectors(*request);
        ASSERT_EQ(1u, found.size()) << c.text;
        EXPECT_EQ(c.key, found[0].key) << c.text;
        EXPECT_EQ(c.value, found[0].value) << c.text;
    }
    EXPECT_TRUE(sxvi::buildRequest("SMART", "GetProperties", true, "")->lists.empty());
}

TEST(BuildRequest, GivenSelectorKeyTakesTheTextUnchanged)
{
    auto request = sxvi::buildRequest("Format", "Method", false, "PHYSICALDRIVE1", "Path");
    auto found = selectors(*request);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("Path", found[0].key);
    EXPECT_EQ("PHYSICALDRIVE1", found[0].value);

    request = sxvi::buildRequest("Format", "Method", false, "17", "SerialNumber");
    EXPECT_EQ("SerialNumber", selectors(*request)[0].key);

    // Adding a selector with empty text does not create a second list.
    sxvi::addDeviceSelector(*request, "", "Index");
    EXPECT_EQ(1u, request->lists.size());
}

TEST(RequestedProperties, ShareOnePropertiesObjectInCallOrder)
{
    auto request = sxvi::buildRequest("TavloSSD", "GetProperties", true, "");
    // Firmware goes in as a parameter, not as a requested property.
    sxvi::addRequestParameter(*request, props::Firmware(), "ignored");
    sxvi::addRequestedProperty(*request, props::ModelNumber());
    sxvi::addRequestedProperty(*request, props::SerialNumber());
    sxvi::addRequestedProperty(*request, props::DeviceStatus());
    ASSERT_EQ(1u, request->objects.size());
    const XmlObject& requested = *request->objects[0];
    EXPECT_EQ("Properties", requested.getAttribute("name"));
    ASSERT_EQ(3u, requested.properties.size());
    EXPECT_EQ("ModelNumber", requested.properties[0]->getAttribute("name"));
    EXPECT_EQ("SerialNumber", requested.properties[1]->getAttribute("name"));
    EXPECT_EQ("DeviceStatus", requested.properties[2]->getAttribute("name"));
    // A requested property carries a display name as well as its name.
    EXPECT_EQ("Device Status", requested.properties[2]->getAttribute("displayName"));

    // Parameters are the request's own properties, after the scan flag.
    ASSERT_EQ(2u, request->properties.size());
    // Index 1, because the scan flag is at index 0.
    EXPECT_EQ("Firmware", request->properties[1]->getAttribute("name"));
    EXPECT_EQ("ignored", request->properties[1]->getAttribute("value"));
}

TEST(JobNames, SpellingsThatDifferFromTheIdentifier)
{
    EXPECT_EQ("EnableEdrive", sxvi::jobs::IEEE1667);
    EXPECT_EQ("NVMeLog", sxvi::jobs::NVMeGetLog);
    EXPECT_EQ("TavloSSD", sxvi::jobs::TavloSSD);
    EXPECT_EQ("Method", sxvi::xml::tags::types::Method);
    EXPECT_EQ("Parser", sxvi::xml::tags::types::Parser);
    EXPECT_EQ("Properties", sxvi::xml::tags::names::Properties);

    std::set<std::string> names;
// SXV_SXVI_JOB_NAMES calls COLLECT once for each entry. Since the set drops duplicates, 51 means
// 51 distinct spellings.
#define COLLECT(Identifier, Value) names.insert(sxvi::jobs::Identifier);
    SXV_SXVI_JOB_NAMES(COLLECT)
#undef COLLECT
    EXPECT_EQ(51u, names.size());
}

TEST(JobStatuses, CatalogueIsCategoryElevenOneToTen)
{
    std::size_t count = 0;
    // The catalogue returns its rows and sets the count through the out parameter. Row i must hold
    // code i + 1.
    const auto* rows = sxvi::statuses::catalogue(count);
    ASSERT_EQ(10u, count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(static_cast<int32_t>(i + 1), rows[i].code);
    }
    EXPECT_EQ(sxv::core::Status(11, 4, "Job not found"), sxvi::statuses::jobNotFound());
    EXPECT_EQ("Invalid drive identifier", sxvi::statuses::invalidDriveIdentifier().getMessage());
    EXPECT_EQ(11, sxvi::statuses::invalidJobIdentifier().getCategory());
}

} // namespace
