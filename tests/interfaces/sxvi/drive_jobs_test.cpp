// The jobs that hand a drive's SMART data on: SMART, health metrics and the
// endurance analyzer.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/endurance_analyzer/Properties.h"
#include "features/health_metrics/Properties.h"
#include "features/smart/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/EnduranceAnalyzerJob.h"
#include "interfaces/sxvi/jobs/HealthMetricsJob.h"
#include "interfaces/sxvi/jobs/SMARTJob.h"
#include "tests/interfaces/sxvi/JobDrives.h"
#include "tests/interfaces/sxvi/JobFakes.h"

namespace {

using namespace jobtest;
namespace sxvi = sxv::interfaces::sxvi;
namespace types = sxvi::xml::tags::types;
namespace props = sxv::core::properties;
namespace hm = sxv::features::health_metrics::properties;
namespace feature_statuses = sxv::features::statuses;
using sxv::core::AttributeList;
using sxv::core::XmlConverter;

// A default-constructed Status that the tests treat as success. Every job result is compared
// against it, so any other value counts as a failure.
const Status SUCCESS;

// Most tests share these four entries. Any test that counts attributes expects exactly
// HEALTHY.size() back, so adding an entry changes those counts. The 0xC2 entry's third value, 35,
// is what the health metrics tests expect as Temperature.
const std::vector<SmartEntry> HEALTHY = {
    {0x09, 100, 1234, 0}, // power-on hours
    {0xC2, 100, 35, 0},   // temperature
    {0xAB, 100, 0, 10},   // program fail count
    {0xE9, 97, 0, 0},     // media wear-out
};

// Status object of category "status" -> Status.
Status statusOf(const XmlObject& object)
{
    // replyStatus is given a wrapper whose only child is a clone of the object. The caller's
    // output tree keeps the original and is not changed.
    XmlObject wrapper;
    wrapper.objects.push_back(object.clone());
    return replyStatus(wrapper);
}

// Builds a fresh request on each call, adding parameters before requested properties, then sets
// the request and devices ahead of run. The status comes back through the out-parameter, and the
// output tree is returned for inspection. The same job can be run again with another request, as
// IdSelectsOneAttributeIgnoringCase does.
std::unique_ptr<XmlObject> runJob(Job& job, const sxvi::DeviceList& devices, const std::string& type,
                                  const std::vector<Attribute>& requested, Status& status,
                                  const std::vector<std::pair<Attribute, std::string>>& parameters = {})
{
    auto request = sxvi::buildRequest(job.getName(), type, false, "");
    for (const auto& p : parameters) {
        sxvi::addRequestParameter(*request, p.first, p.second);
    }
    for (const auto& r : requested) {
        sxvi::addRequestedProperty(*request, r);
    }
    // Request and devices are both set before run, which works from them.
    job.setRequest(*request);
    job.setDevices(devices);
    auto output = std::make_unique<XmlObject>();
    status = job.run(output);
    return output;
}

// --- SMART ---------------------------------------------------------------------

TEST(SMARTJob, NoDeviceAnswersNoDeviceSelected)
{
    sxvi::SMARTJob job;
    Status status;
    // With an empty device list the reply still carries the job's name and type, plus one status
    // object. The expected Status has an empty message, which works because Status equality
    // ignores the message, as the refused-drive test shows.
    auto output = runJob(job, {}, types::GetProperties, {}, status);
    EXPECT_EQ(feature_statuses::noDeviceSelected(), status);
    EXPECT_EQ("SMART", output->getAttribute("name"));
    EXPECT_EQ("Parser", output->getAttribute("type"));
    ASSERT_EQ(1u, output->objects.size());
    EXPECT_EQ(Status(10, 5, ""), statusOf(*output->objects[0]));
}

// The failing drive keeps its place and its status decides the job's, even
// though a later drive reads well.
TEST(SMARTJob, FailingDriveIsAnsweredByItsStatusInPlace)
{
    AtaSmartDrive bad("BAD1", HEALTHY);
    bad.failRead = true;
    AtaSmartDrive good("GOOD1", HEALTHY);
    sxvi::SMARTJob job;
    Status status;
    // The failing drive comes first. The job's status must therefore come from the first object
    // while the second drive still gets its full attribute list.
    auto output = runJob(job, {bad.device, good.device}, types::GetProperties, {}, status);
    ASSERT_EQ(2u, output->objects.size());
    EXPECT_EQ("status", output->objects[0]->getAttribute("category"));
    EXPECT_NE(SUCCESS, statusOf(*output->objects[0]));
    EXPECT_EQ("SMART Attributes", output->objects[1]->getAttribute("name"));
    EXPECT_EQ("GOOD1", output->objects[1]->getAttribute("key"));
    EXPECT_EQ(HEALTHY.size(), output->objects[1]->objects.size());
    // The job's status equals the failing drive's object status, and getStatus reports the same
    // value that run returned.
    EXPECT_EQ(statusOf(*output->objects[0]), status);
    EXPECT_EQ(status, job.getStatus());
}

// A drive the system refused is answered by the refusal in its place, without a command;
// the refusal decides the job's status.
TEST(SMARTJob, RefusedDriveIsAnsweredByTheRefusalWithoutACommand)
{
    AtaSmartDrive refused("REF1", HEALTHY);
    // The refusal is set before the run. The empty sent list afterwards shows that no command went
    // to the refused drive.
    refused.device->setAccessRefusal(sxv::core::accessRefused("/dev/sg0", EPERM));
    AtaSmartDrive good("GOOD1", HEALTHY);
    sxvi::SMARTJob job;
    Status status;
    auto output = runJob(job, {refused.device, good.device}, types::GetProperties, {}, status);
    EXPECT_TRUE(refused.script->sent.empty());
    ASSERT_EQ(2u, output->objects.size());
    EXPECT_EQ(Status(1, EPERM, ""), statusOf(*output->objects[0]));
    // The message is checked on its own because the comparisons with Status(1, EPERM, "") pass
    // despite the different message, so equality ignores the message.
    EXPECT_EQ("Permission denied: the system refused access to /dev/sg0.", status.getMessage());
    EXPECT_EQ(Status(1, EPERM, ""), status);
    EXPECT_EQ(HEALTHY.size(), output->objects[1]->objects.size());
}

TEST(SMARTJob, IdSelectsOneAttributeIgnoringCase)
{
    AtaSmartDrive drive("S1", HEALTHY);
    sxvi::SMARTJob job;
    Status status;
    // The ID value "c2" matches the 0xC2 entry regardless of case, and the attribute comes back
    // with key "C2".
    auto output =
        runJob(job, {drive.device}, types::GetProperties, {}, status, {{sxv::features::smart::properties::ID(), "c2"}});
    EXPECT_EQ(SUCCESS, status);
    ASSERT_EQ(1u, output->objects.size());
    ASSERT_EQ(1u, output->objects[0]->objects.size());
    const XmlObject& attribute = *output->objects[0]->objects[0];
    EXPECT_EQ("C2", attribute.getAttribute("key"));
    EXPECT_EQ("SMART Attribute", attribute.getAttribute("name"));
    EXPECT_EQ("attributeList", attribute.getAttribute("category"));

    // Rerunning the same job with ID 7F, which no HEALTHY entry has, still yields the drive's
    // object but with no attribute children.
    output =
        runJob(job, {drive.device}, types::GetProperties, {}, status, {{sxv::features::smart::properties::ID(), "7F"}});
    ASSERT_EQ(1u, output->objects.size());
    EXPECT_TRUE(output->objects[0]->objects.empty());
}

TEST(SMARTJob, RequestedColumnsOnly)
{
    AtaSmartDrive drive("", HEALTHY);
    sxvi::SMARTJob job;
    Status status;
    // Of the two requested columns only Threshold exists. Each attribute then carries exactly two
    // entries, with Bogus answered by the text "Property not found" instead of being dropped.
    auto output =
        runJob(job, {drive.device}, types::GetProperties,
               {Attribute("Threshold", "Threshold", "string"), Attribute("Bogus", "Bogus", "string")}, status);
    ASSERT_EQ(1u, output->objects.size());
    EXPECT_EQ("", output->objects[0]->getAttribute("key"));
    ASSERT_EQ(HEALTHY.size(), output->objects[0]->objects.size());
    for (const auto& attribute : output->objects[0]->objects) {
        const AttributeList columns = XmlConverter::toAttributeList(*attribute);
        EXPECT_EQ(2u, columns.size());
        EXPECT_TRUE(columns.has("Threshold"));
        EXPECT_EQ("Property not found", columns.getString(Attribute("Bogus", "", "string")));
    }
}

TEST(SMARTJob, OnlyGetPropertiesIsServed)
{
    AtaSmartDrive drive("S1", HEALTHY);
    sxvi::SMARTJob job;
    Status status;
    // Requests of type Method get featureNotSupported, while describeXml still reports the job's
    // name and type.
    runJob(job, {drive.device}, types::Method, {}, status);
    EXPECT_EQ(feature_statuses::featureNotSupported(), status);
    auto description = job.describeXml();
    EXPECT_EQ("SMART", description->getAttribute("name"));
    EXPECT_EQ("Parser", description->getAttribute("type"));
}

// --- Health metrics ------------------------------------------------------------

TEST(HealthMetricsJob, OneAtaDriveDefaultsAreDirectProperties)
{
    AtaSmartDrive drive("S1", HEALTHY);
    // DeviceStatus is set on the device itself, and the reply is expected to carry that value.
    drive.device->setAttribute(Attribute(props::DeviceStatus(), "Healthy"));
    sxvi::HealthMetricsJob job;
    Status status;
    // With one drive and nothing requested, the defaults are written as properties of the output
    // itself, with no child objects.
    auto output = runJob(job, {drive.device}, types::GetProperties, {}, status);
    EXPECT_EQ(SUCCESS, status);
    EXPECT_TRUE(output->objects.empty());
    const AttributeList values = XmlConverter::toAttributeList(*output);
    EXPECT_EQ(35, values.getInt32(hm::Temperature()));
    EXPECT_EQ("Healthy", values.getString(props::DeviceStatus()));
    EXPECT_TRUE(values.has(hm::PowerOnHours()));
    // Properties the drive cannot supply are left out when not asked for. The loop below checks
    // that no default carries "Property not found".
    EXPECT_FALSE(values.has(hm::AvailableSpare()));
    EXPECT_FALSE(values.has(hm::FailureLog()));
    for (const auto& entry : values) {
        EXPECT_NE("Property not found", entry.second.toString()) << entry.first;
    }
}

TEST(HealthMetricsJob, NamedPropertyTheDriveCannotSupplyIsNotFound)
{
    AtaSmartDrive drive("S1", HEALTHY);
    sxvi::HealthMetricsJob job;
    Status status;
    // When a property is asked for by name but the drive cannot supply it, it is answered
    // "Property not found" with type string. The reply therefore holds exactly the two requested
    // keys.
    auto output = runJob(job, {drive.device}, types::GetProperties, {hm::AvailableSpare(), hm::Temperature()}, status);
    const AttributeList values = XmlConverter::toAttributeList(*output);
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ("Property not found", values.getString(hm::AvailableSpare()));
    EXPECT_EQ("string", values.find("AvailableSpare")->second.getType());
    EXPECT_EQ(35, values.getInt32(hm::Temperature()));
}

TEST(HealthMetricsJob, FailedReadAnswersEveryWantedKeyWithTheReason)
{
    AtaSmartDrive foreign("F1", HEALTHY, false);
    sxvi::HealthMetricsJob job;
    Status status;
    // The false third argument gives a drive that the job rejects with driveNotFromMaker. The
    // requested key is answered with that status's message and keeps its display name.
    auto output = runJob(job, {foreign.device}, types::GetProperties, {props::DeviceStatus()}, status);
    EXPECT_EQ(feature_statuses::driveNotFromMaker(), status);
    const AttributeList values = XmlConverter::toAttributeList(*output);
    ASSERT_EQ(1u, values.size());
    EXPECT_EQ("Drive is not an Tavlo SSD.", values.getString(props::DeviceStatus()));
    EXPECT_EQ("Device Status", values.find("DeviceStatus")->second.getDisplayName());
}

TEST(HealthMetricsJob, SeveralDrivesGetOneObjectEach)
{
    AtaSmartDrive first("S1", HEALTHY);
    featuretest::setText(*first.device, props::ProductFamily(), "Family A");
    AtaSmartDrive second("S2", HEALTHY);
    sxvi::HealthMetricsJob job;
    Status status;
    // The first drive's ProductFamily prefixes its key. The second, having none, gets a fixed
    // family text before its serial.
    auto output = runJob(job, {first.device, second.device}, types::GetProperties, {hm::Temperature()}, status);
    // With several drives nothing is written on the output itself; each drive gets its own
    // attributeList object.
    EXPECT_TRUE(output->properties.empty());
    ASSERT_EQ(2u, output->objects.size());
    EXPECT_EQ("Family A S1", output->objects[0]->getAttribute("key"));
    EXPECT_EQ("Tavlo SSD S2", output->objects[1]->getAttribute("key"));
    EXPECT_EQ("attributeList", output->objects[1]->getAttribute("category"));
}

TEST(HealthMetricsJob, NoDriveAndOtherRequestTypes)
{
    sxvi::HealthMetricsJob job;
    Status status;
    auto output = runJob(job, {}, types::GetProperties, {}, status);
    ASSERT_EQ(1u, output->objects.size());
    EXPECT_EQ(Status(10, 5, ""), statusOf(*output->objects[0]));
    EXPECT_EQ("No device selected.", status.getMessage());

    AtaSmartDrive drive("S1", HEALTHY);
    runJob(job, {drive.device}, types::Method, {}, status);
    EXPECT_EQ(feature_statuses::featureNotSupported(), status);
    // The description's property count is pinned at 23, so any change to what the job describes
    // must update this number.
    EXPECT_EQ(23u, job.describeXml()->properties.size());
}

// --- Endurance analyzer --------------------------------------------------------

std::vector<SmartEntry> withWorkload(uint64_t wear, uint64_t minutes)
{
    // Copies HEALTHY and appends the wear as the 0xE2 entry's raw value and the minutes as the
    // 0xE4 entry's, with value 100 and threshold 0 as in HEALTHY.
    std::vector<SmartEntry> entries = HEALTHY;
    entries.push_back({0xE2, 100, wear, 0});
    entries.push_back({0xE4, 100, minutes, 0});
    return entries;
}

TEST(EnduranceAnalyzerJob, LifespanWithTwoDecimals)
{
    // One percent of wear in 26297 minutes: five years to full wear.
    AtaSmartDrive drive("S1", withWorkload(1024, 26297));
    sxvi::EnduranceAnalyzerJob job;
    Status status;
    // Nothing requested: the single lifespan property sits directly on the output as a string
    // described as "years".
    auto output = runJob(job, {drive.device}, types::GetProperties, {}, status);
    EXPECT_EQ(SUCCESS, status);
    ASSERT_EQ(1u, output->properties.size());
    const auto& property = *output->properties[0];
    EXPECT_EQ("EnduranceAnalyzer", property.getAttribute("name"));
    // By the comment above, full wear takes 100 × 26297 = 2,629,700 minutes. That is 5.003 years
    // of 525,600 minutes or 4.9998 of 525,960, so either way it shows as 5.00.
    EXPECT_EQ("5.00", property.getAttribute("value"));
    EXPECT_EQ("years", property.getAttribute("description"));
    EXPECT_EQ("string", property.getAttribute("type"));
}

TEST(EnduranceAnalyzerJob, ForeignDriveAnswersOnlyWhenAsked)
{
    AtaSmartDrive foreign("F1", withWorkload(1024, 26297), false);
    sxvi::EnduranceAnalyzerJob job;
    Status status;
    // Unrequested, a foreign drive adds no property at all.
    auto output = runJob(job, {foreign.device}, types::GetProperties, {}, status);
    EXPECT_TRUE(output->properties.empty());

    // Named explicitly, the property is answered with the rejection text, an empty description and
    // the driveNotFromMaker status.
    output = runJob(job, {foreign.device}, types::GetProperties,
                    {sxv::features::endurance_analyzer::properties::EnduranceAnalyzer()}, status);
    ASSERT_EQ(1u, output->properties.size());
    EXPECT_EQ("Drive is not an Tavlo SSD.", output->properties[0]->getAttribute("value"));
    EXPECT_EQ("string", output->properties[0]->getAttribute("type"));
    EXPECT_EQ("", output->properties[0]->getAttribute("description"));
    EXPECT_EQ(feature_statuses::driveNotFromMaker(), status);
}

TEST(EnduranceAnalyzerJob, ResetTakesOnlyTheResetWord)
{
    const Attribute property = sxv::features::endurance_analyzer::properties::EnduranceAnalyzer();
    struct Case {
        Attribute requested;
        std::string value;
        Status expected;
    };
    // Only the feature's own attribute with value RESET succeeds, and "clear" gives
    // invalidArguments. The same key declared as uint8, or another property entirely, gives
    // invalidProperty.
    const std::vector<Case> cases = {
        {property, "RESET", SUCCESS},
        {property, "clear", sxv::core::statuses::invalidArguments()},
        {Attribute("EnduranceAnalyzer", "Endurance Analyzer", "uint8"), "1", feature_statuses::invalidProperty()},
        {Attribute(props::ModelNumber()), "reset", feature_statuses::invalidProperty()},
    };
    for (const auto& c : cases) {
        // A fresh drive and job per case, so the sent list reflects only that case.
        AtaSmartDrive drive("S1", withWorkload(1024, 26297));
        sxvi::EnduranceAnalyzerJob job;
        Attribute valued(c.requested);
        valued.fromString(c.value);
        Status status;
        runJob(job, {drive.device}, types::SetProperty, {valued}, status);
        EXPECT_EQ(c.expected, status) << c.value << " " << c.requested.getType();
        // Any command sent counts as the reset, so each refused case must leave the drive
        // untouched.
        const bool resetSent = !drive.script->sent.empty();
        EXPECT_EQ(c.expected == SUCCESS, resetSent) << c.value;
    }
}

} // namespace
