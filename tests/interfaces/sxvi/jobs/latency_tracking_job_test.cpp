// The job "LatencyTracking" with requests as a script sends them: the state
// per drive, the switch with its type check, and the statistics per drive
// keyed by serial number, failures in their drive's place.
#include "interfaces/sxvi/jobs/LatencyTrackingJob.h"

#include <gtest/gtest.h>

#include "features/FeatureStatuses.h"
#include "features/latency_tracking/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
namespace sxvi = sxv::interfaces::sxvi;
namespace ltp = sxv::features::latency_tracking::properties;

// Each call gives a fresh scripted drive with the given serial, so every case starts with no sent
// commands or recorded keys.
std::unique_ptr<SctDrive> kuttox(const std::string& serial)
{
    auto drive = std::make_unique<SctDrive>();
    setText(*drive->device, props::Product(), "Kuttox 3");
    setText(*drive->device, props::SerialNumber(), serial);
    return drive;
}

TEST(LatencyTrackingJob, GetPropertiesPerDriveWithFailuresAsText)
{
    auto on = kuttox("A");
    // Drive A reads its state back as the boolean True; drive B gets another product text, so it
    // is refused.
    on->states[0xD804] = 1;
    auto other = kuttox("B");
    setText(*other->device, props::Product(), "Barpux");
    sxvi::LatencyTrackingJob job;
    job.setDevices({on->device, other->device});
    job.setRequest(*sxvi::buildRequest("LatencyTracking", "GetProperties", false, ""));
    auto output = std::make_unique<core::xml::XmlObject>();
    job.run(output);
    // One property per device, in device order: the refused drive's slot holds its failure message
    // as a string, not a boolean.
    ASSERT_EQ(2u, output->properties.size());
    EXPECT_EQ("boolean", output->properties[0]->getAttribute("type"));
    EXPECT_EQ("True", output->properties[0]->getAttribute("value"));
    EXPECT_EQ("string", output->properties[1]->getAttribute("type"));
    EXPECT_EQ("The selected drive does not support this feature.", output->properties[1]->getAttribute("value"));
}

TEST(LatencyTrackingJob, SetPropertyTakesOnlyABoolean)
{
    struct Case {
        const char* name;
        core::Attribute property;
        Status expected;
        // 0xFF cannot be a sent state here, so it marks cases where the drive must receive
        // nothing.
        uint8_t state; // sent; 0xFF: nothing sent
    };
    // A lower-case key that must still be accepted, so the key is matched without regard to case.
    const core::Attribute lower("latencytrackingenabled", "Latency Tracking Enabled", "boolean");
    // A boolean true sends 1 and false sends 0; a byte 2 is accepted and sends 0; a string-typed
    // property is refused with invalidProperty before any command goes out.
    const Case cases[] = {
        {"true", core::Attribute(ltp::LatencyTrackingEnabled(), true), Status(), 1},
        {"false", core::Attribute(ltp::LatencyTrackingEnabled(), false), Status(), 0},
        {"byte 2", core::Attribute(ltp::LatencyTrackingEnabled(), uint8_t(2)), Status(), 0},
        {"lower-case key", core::Attribute(lower, true), Status(), 1},
        {"as text",
         core::Attribute(core::Attribute("LatencyTrackingEnabled", "Latency Tracking Enabled", "string"),
                         std::string("1")),
         fs::invalidProperty(), 0xFF},
    };
    for (const Case& c : cases) {
        auto drive = kuttox("A");
        sxvi::LatencyTrackingJob job;
        job.setDevices({drive->device});
        auto request = sxvi::buildRequest("LatencyTracking", "SetProperty", false, "");
        sxvi::addRequestedProperty(*request, c.property);
        job.setRequest(*request);
        auto output = std::make_unique<core::xml::XmlObject>();
        EXPECT_EQ(c.expected, job.run(output)) << c.name;
        if (c.state == 0xFF) {
            EXPECT_TRUE(drive->script->sent.empty()) << c.name;
        } else {
            // An accepted switch sends exactly one request, and byte 2 of its parameters holds the
            // state written.
            ASSERT_EQ((Requests{{4, 1}}), drive->requests()) << c.name;
            EXPECT_EQ(c.state, drive->keys[0].parameters[2]) << c.name;
        }
    }
}

TEST(LatencyTrackingJob, MethodGivesEachDrivesStatisticsInItsPlace)
{
    auto good = kuttox("A");
    auto bad = kuttox("B");
    // Clearing this flag makes drive B unsupported, while drive A still reads.
    setFlag(*bad->device, props::TavloGen3SATA(), false);
    sxvi::LatencyTrackingJob job;
    job.setDevices({good->device, bad->device});
    auto request = sxvi::buildRequest("LatencyTracking", "Method", false, "");
    // false selects the write statistics, which is why drive A's object is named for write
    // commands.
    sxvi::addRequestParameter(*request, ltp::LatencyStatisticsForReadCommands(), "false");
    job.setRequest(*request);
    auto output = std::make_unique<core::xml::XmlObject>();
    job.run(output);
    // One object per drive, keyed by serial and in device order: A holds statistics, B a status
    // object; the job's status is B's driveNotSupported.
    ASSERT_EQ(2u, output->objects.size());
    EXPECT_EQ("A", output->objects[0]->getAttribute("key"));
    EXPECT_EQ("Latency Statistics For Write Commands", output->objects[0]->getAttribute("name"));
    EXPECT_EQ("B", output->objects[1]->getAttribute("key"));
    EXPECT_EQ("status", output->objects[1]->getAttribute("category"));
    EXPECT_EQ(fs::driveNotSupported(), job.getStatus());
    EXPECT_EQ(0x06, good->keys[0].parameters[0]);

    request = sxvi::buildRequest("LatencyTracking", "Method", false, "");
    job.setRequest(*request);
    output = std::make_unique<core::xml::XmlObject>();
    // Without the choice parameter the job refuses the arguments and writes no objects.
    EXPECT_EQ(core::statuses::invalidArguments(), job.run(output));
    EXPECT_TRUE(output->objects.empty());

    // The choice must be a boolean: a text "1" is no choice, and nothing is read.
    good->keys.clear();
    request = sxvi::buildRequest("LatencyTracking", "Method", false, "");
    sxvi::addRequestParameter(
        *request, core::Attribute("LatencyStatisticsForReadCommands", "Latency Statistics For Read Commands", "string"),
        "1");
    job.setRequest(*request);
    output = std::make_unique<core::xml::XmlObject>();
    EXPECT_EQ(core::statuses::invalidArguments(), job.run(output));
    EXPECT_TRUE(output->objects.empty());
    EXPECT_TRUE(good->keys.empty());

    // describeXml advertises SetProperty with the single switchable property.
    auto describe = job.describeXml();
    EXPECT_EQ("SetProperty", describe->getAttribute("type"));
    ASSERT_EQ(1u, describe->properties.size());
    EXPECT_EQ("LatencyTrackingEnabled", describe->properties[0]->getAttribute("name"));
}

} // namespace
