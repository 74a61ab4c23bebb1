/*
 * Tests for TavloSSDJob, which answers a GetProperties request with one attribute list per
 * selected drive, filled from the drive's own attributes and from serving jobs routed by property
 * key. The fixture routes NativeMaxLBA to a scripted serving job, gives the job two drives, then
 * sets a request and runs it. Script records each request and device list a serving job was
 * handed, so tests can check how a property was forwarded. The last two tests use an unmodified
 * job to check its built-in route table, its clone and a default listing.
 */
#include "interfaces/sxvi/jobs/TavloSSDJob.h"

#include <gtest/gtest.h>

#include <set>

#include "core/Properties.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/endurance_analyzer/Properties.h"
#include "features/firmware_update/Properties.h"
#include "features/max_address/Properties.h"
#include "features/write_cache/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "tests/interfaces/sxvi/JobFakes.h"

namespace {

using namespace jobtest;
namespace sxvi = sxv::interfaces::sxvi;
namespace types = sxvi::xml::tags::types;
namespace props = sxv::core::properties;
using sxv::core::AttributeList;
using sxv::core::XmlConverter;
using sxvi::TavloSSDJob;

// A default-constructed Status, which the tests use as the result of a run that succeeded.
const Status SUCCESS;

// A serving job that answers its one requested property with a fixed text
// (or leaves it out when the text is empty) and remembers what it was given.
std::shared_ptr<ScriptedJob> servingJob(const std::string& name, const std::string& answer,
                                        std::shared_ptr<Script> script = std::make_shared<Script>())
{
    // The answer is captured by value so the script stays valid after servingJob returns. Each
    // requested property gets a string attribute keyed and named as the request gave it.
    script->properties = [answer](std::unique_ptr<XmlObject>& out, Job& job) {
        for (const auto& entry : job.getRequestedProperties()) {
            if (!answer.empty()) {
                Attribute value(entry.second.getKey(), entry.second.getDisplayName(), "string");
                value.setValue(answer);
                out->properties.push_back(XmlConverter::attributeToXml(value));
            }
        }
        // Nested objects are not the serving job's answer.
        out->objects.push_back(XmlConverter::statusToXml(sxv::features::statuses::driveNotSupported()));
        // Although this returns driveNotSupported, the fixture's runs still succeed with the
        // answered values, so a serving job's status does not fail the list.
        return sxv::features::statuses::driveNotSupported();
    };
    return std::make_shared<ScriptedJob>(name, script);
}

// Each test gets a fresh job, output and pair of drives, so routes and device changes made in one
// test do not leak into another.
struct TavloSSDFixture : ::testing::Test {
    TavloSSDJob job;
    std::shared_ptr<Script> maxAddress = std::make_shared<Script>();
    std::unique_ptr<XmlObject> output = std::make_unique<XmlObject>();
    // Only the first drive has a family, so its output key becomes "Family A SER0", while the
    // second falls back to "Tavlo SSD SER1".
    std::shared_ptr<Device> first = std::make_shared<Device>(makeDrive("/dev/sg0", "SER0", "", "Family A"));
    std::shared_ptr<Device> second = std::make_shared<Device>(makeDrive("/dev/sg1", "SER1"));

    TavloSSDFixture()
    {
        // The maxAddress script is kept in the fixture so tests can read what the MaxAddress job
        // was sent.
        job.setPropertyJob(sxv::features::max_address::properties::NativeMaxLBA(),
                           servingJob("MaxAddress", "123456", maxAddress));
        job.setDevices({first, second});
    }

    // Runs a GetProperties request naming the keys (none: everything).
    Status getProperties(const std::vector<Attribute>& keys)
    {
        auto request = sxvi::buildRequest("TavloSSD", types::GetProperties, true, "");
        // The selector names SER0, yet both drives given to the job are answered, as the tests
        // expect two output objects.
        sxvi::addDeviceSelector(*request, "SER0", "SerialNumber");
        for (const auto& key : keys) {
            sxvi::addRequestedProperty(*request, key);
        }
        // The request has to be set before run, because run answers whichever request was set
        // last.
        job.setRequest(*request);
        return job.run(output);
    }
    // at() throws on a missing index, so a short output fails the test instead of reading past the
    // end.
    AttributeList drive(std::size_t index) const { return XmlConverter::toAttributeList(*output->objects.at(index)); }
};

TEST_F(TavloSSDFixture, NamedPropertiesFromTheDriveAndFromServingJobs)
{
    EXPECT_EQ(SUCCESS, getProperties({props::SerialNumber(), sxv::features::max_address::properties::NativeMaxLBA()}));
    ASSERT_EQ(2u, output->objects.size());
    EXPECT_EQ("attributeList", output->objects[0]->getAttribute("category"));
    EXPECT_EQ("Family A SER0", output->objects[0]->getAttribute("key"));
    EXPECT_EQ("Tavlo SSD SER1", output->objects[1]->getAttribute("key"));

    for (std::size_t i = 0; i < 2; ++i) {
        const AttributeList values = drive(i);
        // Exactly the two requested keys come back: nothing else the drive knows is added when
        // keys are named.
        ASSERT_EQ(2u, values.size());
        EXPECT_EQ(i == 0 ? "SER0" : "SER1", values.getString(props::SerialNumber()));
        EXPECT_EQ("123456", values.getString(sxv::features::max_address::properties::NativeMaxLBA()));
    }

    // The serving job ran once per drive, each time with one drive and a
    // copy of this request renamed to it, carrying the one property.
    ASSERT_EQ(2u, maxAddress->requestsSeen.size());
    // Each drive got its own forwarded request, renamed to the serving job, with one nested object
    // holding the single routed property.
    for (std::size_t i = 0; i < 2; ++i) {
        const XmlObject& seen = *maxAddress->requestsSeen[i];
        EXPECT_EQ("MaxAddress", seen.getAttribute("name"));
        EXPECT_EQ("GetProperties", seen.getAttribute("type"));
        EXPECT_EQ(1u, seen.lists.size());
        EXPECT_EQ("Scan", seen.properties.at(0)->getAttribute("name"));
        ASSERT_EQ(1u, seen.objects.size());
        ASSERT_EQ(1u, seen.objects[0]->properties.size());
        EXPECT_EQ("NativeMaxLBA", seen.objects[0]->properties[0]->getAttribute("name"));
        ASSERT_EQ(1u, maxAddress->devicesSeen[i].size());
        // The serving job is handed only the drive being answered, in the same order as the job's
        // device list.
        EXPECT_EQ(i == 0 ? first : second, maxAddress->devicesSeen[i][0]);
    }
}

TEST_F(TavloSSDFixture, PropertyNobodyProvidesIsNotFound)
{
    // Every routed key has its job now, so only a key nobody knows and one the drive lacks remain.
    const Attribute unknown("NoSuchKey", "No Such Key", "uint32");
    // Neither key has a value: no route or drive attribute knows NoSuchKey, and the first drive
    // has no ModelNumber.
    getProperties({unknown, props::ModelNumber()});
    const AttributeList values = drive(0);
    ASSERT_EQ(2u, values.size());
    for (const auto& key : {std::string("NoSuchKey"), std::string("ModelNumber")}) {
        auto found = values.find(key);
        ASSERT_NE(values.end(), found) << key;
        EXPECT_EQ("string", found->second.getType()) << key;
        // A missing property is reported as a string value rather than dropped, even when the
        // request asked for a uint32.
        EXPECT_EQ("Property not found", found->second.toString()) << key;
    }
    // The display name comes from the request, since no source supplied one.
    EXPECT_EQ("No Such Key", values.find("NoSuchKey")->second.getDisplayName());
}

TEST_F(TavloSSDFixture, KeysMatchWithoutRegardToCase)
{
    // Both keys are all lower case, and the display names are left empty.
    getProperties({Attribute("serialnumber", "", "string"), Attribute("nativemaxlba", "", "string")});
    const XmlObject& object = *output->objects[0];
    ASSERT_EQ(2u, object.properties.size());
    // The drive's own spelling of the key is what is stored.
    EXPECT_EQ("SerialNumber", object.properties[0]->getAttribute("name"));
    EXPECT_EQ("SER0", object.properties[0]->getAttribute("value"));
    // Two forwarded requests show that the lower-case key still reached its route, once per drive.
    EXPECT_EQ(2u, maxAddress->requestsSeen.size());
    EXPECT_EQ("123456", object.properties[1]->getAttribute("value"));
}

TEST_F(TavloSSDFixture, ServingJobWinsOverTheDrivesOwnValue)
{
    first->setAttribute(Attribute(props::DeviceStatus(), "Healthy"));
    // The drive already has a DeviceStatus, but the routed job's answer replaces it.
    job.setPropertyJob(props::DeviceStatus(), servingJob("HealthMetrics", "Verdict of the job"));
    getProperties({props::DeviceStatus()});
    EXPECT_EQ("Verdict of the job", drive(0).getString(props::DeviceStatus()));
}

TEST_F(TavloSSDFixture, ServingJobThatAnswersNothingGivesNotFound)
{
    job.setPropertyJob(props::DeviceStatus(), servingJob("HealthMetrics", ""));
    // An empty answer from a serving job does not fail the run; the key is still listed, as not
    // found.
    EXPECT_EQ(SUCCESS, getProperties({props::DeviceStatus()}));
    EXPECT_EQ("Property not found", drive(0).getString(props::DeviceStatus()));
}

TEST_F(TavloSSDFixture, WithoutNamedPropertiesEverythingAvailableIsListed)
{
    auto health = std::make_shared<Script>();
    job.setPropertyJob(props::DeviceStatus(), servingJob("HealthMetrics", "Healthy", health));
    job.setPropertyJob(sxv::features::endurance_analyzer::properties::EnduranceAnalyzer(),
                       servingJob("EnduranceAnalyzer", ""));
    // No named keys: the list holds every drive attribute plus whatever each routed job answers.
    EXPECT_EQ(SUCCESS, getProperties({}));
    ASSERT_EQ(2u, output->objects.size());
    const AttributeList values = drive(0);
    EXPECT_EQ("SER0", values.getString(props::SerialNumber()));
    EXPECT_EQ("/dev/sg0", values.getString(props::DevicePath()));
    EXPECT_EQ("Family A", values.getString(props::ProductFamily()));
    EXPECT_EQ("Healthy", values.getString(props::DeviceStatus()));
    EXPECT_EQ("123456", values.getString(sxv::features::max_address::properties::NativeMaxLBA()));
    // When listing everything, a job that answers nothing leaves its key out, instead of reporting
    // it as not found the way a named request does.
    EXPECT_FALSE(values.has("EnduranceAnalyzer"));
    for (const auto& entry : values) {
        EXPECT_NE("Property not found", entry.second.toString()) << entry.first;
    }
    // The second drive lacks a family; nothing is invented for it.
    EXPECT_FALSE(drive(1).has("ProductFamily"));
    // The health job ran once per drive, because listing everything reaches each route.
    EXPECT_EQ(2u, health->requestsSeen.size());
}

// A drive the system refused is listed with what is known of it; every property a serving
// job would read from it answers the refusal, which no serving job is run for, and the list
// fails with it. The drive after it is listed as ever.
TEST_F(TavloSSDFixture, RefusedDriveAnswersTheRefusalAndFailsTheList)
{
    const Status refusal = sxv::core::accessRefused("/dev/sg0", EACCES);
    // Only the first drive is refused, so the second must be answered normally.
    first->setAccessRefusal(refusal);
    auto health = std::make_shared<Script>();
    job.setPropertyJob(props::DeviceStatus(), servingJob("HealthMetrics", "Healthy", health));

    const Status result = getProperties(
        {props::DevicePath(), props::DeviceStatus(), sxv::features::max_address::properties::NativeMaxLBA()});
    // The run returns the refusal itself, message included, even though the second drive succeeds.
    EXPECT_EQ(refusal, result);
    EXPECT_EQ(refusal.getMessage(), result.getMessage());
    ASSERT_EQ(2u, output->objects.size());
    const AttributeList refused = drive(0);
    // Values the drive holds, such as its path, are still listed for the refused drive.
    EXPECT_EQ("/dev/sg0", refused.getString(props::DevicePath()));
    EXPECT_EQ("Permission denied: the system refused access to /dev/sg0.", refused.getString(props::DeviceStatus()));
    // Routed properties of the refused drive take the refusal's message as their value.
    EXPECT_EQ("Permission denied: the system refused access to /dev/sg0.",
              refused.getString(sxv::features::max_address::properties::NativeMaxLBA()));
    EXPECT_EQ("Healthy", drive(1).getString(props::DeviceStatus()));
    EXPECT_EQ("123456", drive(1).getString(sxv::features::max_address::properties::NativeMaxLBA()));
    // The health job saw only the second drive: no serving job runs for a refused one.
    ASSERT_EQ(1u, health->devicesSeen.size());
    EXPECT_EQ(second, health->devicesSeen[0][0]);
}

TEST_F(TavloSSDFixture, NoDeviceGivesAnEmptyAnswer)
{
    // With no devices there is nothing to answer, and an empty list still counts as success.
    job.setDevices({});
    EXPECT_EQ(SUCCESS, getProperties({props::SerialNumber()}));
    EXPECT_TRUE(output->objects.empty());
}

TEST_F(TavloSSDFixture, DriveWithoutSerialNumberKeysByFamilyAndBlank)
{
    job.setDevices({std::make_shared<Device>(makeDrive("/dev/sg2", "", "", "Family B"))});
    getProperties({props::SerialNumber()});
    // The key is the family, a space, then the empty serial, which leaves a trailing blank.
    EXPECT_EQ("Family B ", output->objects[0]->getAttribute("key"));
}

TEST_F(TavloSSDFixture, MethodListsTheSelectedDrives)
{
    // A Method request without keys lists the drives as device objects instead of attribute lists.
    job.setRequest(*sxvi::buildRequest("TavloSSD", types::Method, false, ""));
    EXPECT_EQ(SUCCESS, job.run(output));
    EXPECT_EQ("Tavlo SSDs", output->getAttribute("name"));
    EXPECT_EQ("Tavlo SSDs", output->getAttribute("key"));
    ASSERT_EQ(2u, output->objects.size());
    for (const auto& object : output->objects) {
        EXPECT_EQ("device", object->getAttribute("category"));
    }
    // Each device object carries its drive's serial, in the order the drives were given.
    EXPECT_NE(std::string::npos, output->objects[0]->getXmlDocument().find("SER0"));
    EXPECT_NE(std::string::npos, output->objects[1]->getXmlDocument().find("SER1"));
}

TEST_F(TavloSSDFixture, SetPropertyIsNotSupported)
{
    job.setDevices({first});
    auto request = sxvi::buildRequest("TavloSSD", types::SetProperty, false, "");
    sxvi::addRequestedProperty(*request, Attribute(props::ModelNumber(), "X"));
    job.setRequest(*request);
    // SetProperty is rejected as a whole with featureNotSupported.
    EXPECT_EQ(sxv::features::statuses::featureNotSupported(), job.run(output));
}

TEST(TavloSSDJob, DescriptionAndRoutes)
{
    TavloSSDJob job;
    auto description = job.describeXml();
    EXPECT_EQ("TavloSSD", description->getAttribute("name"));
    EXPECT_EQ("Method", description->getAttribute("type"));
    // The description names the job and its Method type, but declares no properties, objects or
    // lists.
    EXPECT_TRUE(description->properties.empty() && description->objects.empty() && description->lists.empty());

    const auto& routes = TavloSSDJob::routedProperties();
    ASSERT_EQ(38u, routes.size());
    std::set<std::string> keys;
    for (const auto& route : routes) {
        // Keys are compared upper-cased, so 38 distinct keys also means no two routes differ only
        // in case.
        keys.insert(sxv::core::strings::toUpper(route.first.getKey()));
    }
    EXPECT_EQ(38u, keys.size());

    // Every routed key is served by the job it names.
    const std::set<std::string> built = {"HealthMetrics",  "EnduranceAnalyzer", "NVMeFeatures",
                                         "WriteCache",     "SCTFeatureControl", "ErrorRecoveryControl",
                                         "FirmwareUpdate", "LatencyTracking",   "MaxAddress",
                                         "PhyConfig",      "PhySpeed",          "PowerGovernor"};
    std::map<std::string, std::string> expected;
    for (const auto& route : routes) {
        // Only routes to jobs named in built are kept, and the count of 38 then shows that every
        // route names one of them.
        if (built.count(route.second) != 0) {
            expected[route.first.getKey()] = route.second;
        }
    }
    EXPECT_EQ(38u, expected.size());
    std::map<std::string, std::string> served;
    for (const auto& entry : job.getPropertyJobs()) {
        served[entry.first.getKey()] = entry.second->getName();
    }
    // The default-constructed job holds exactly one serving job per route, each with the name its
    // route gives.
    EXPECT_EQ(expected, served);

    // A clone has a table of its own.
    auto clone = job.clone();
    auto* typed = dynamic_cast<TavloSSDJob*>(clone.get());
    ASSERT_NE(nullptr, typed);
    // The clone's first serving job is a different object, so changes to one job's routes do not
    // reach the other.
    EXPECT_NE(job.getPropertyJobs().begin()->second, typed->getPropertyJobs().begin()->second);
}

// With the jobs of this build: a drive that is not the maker's still gets a
// device status, the reason the health job could not judge it.
TEST(TavloSSDJob, DefaultListingOfAForeignDrive)
{
    TavloSSDJob job;
    // The drive's serial carries no maker prefix, so the real health job cannot judge it.
    job.setDevices({std::make_shared<Device>(makeDrive("/dev/sg0", "OTHER1"))});
    auto request = sxvi::buildRequest("TavloSSD", types::GetProperties, true, "");
    for (const auto& key : {props::ModelNumber(), props::SerialNumber(), props::DeviceStatus()}) {
        sxvi::addRequestedProperty(*request, key);
    }
    job.setRequest(*request);
    auto output = std::make_unique<XmlObject>();
    EXPECT_EQ(SUCCESS, job.run(output));
    ASSERT_EQ(1u, output->objects.size());
    const AttributeList values = XmlConverter::toAttributeList(*output->objects[0]);
    // The drive was made without a model number, so it is not found.
    EXPECT_EQ("Property not found", values.getString(props::ModelNumber()));
    EXPECT_EQ("OTHER1", values.getString(props::SerialNumber()));
    // The device status is the health job's reason for not judging the drive, and the run still
    // succeeds.
    EXPECT_EQ("Drive is not an Tavlo SSD.", values.getString(props::DeviceStatus()));
}

} // namespace
