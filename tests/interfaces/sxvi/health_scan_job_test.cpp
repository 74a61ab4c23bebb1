// The health-scan job: which scans run, the drive objects, the operating-
// system guard, and the first failing drive's status reaching the client.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/health_scan/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/HealthScanJob.h"
#include "tests/support/FeatureFakes.h"

namespace {

namespace sxvi = sxv::interfaces::sxvi;
namespace hs = sxv::features::health_scan::properties;
namespace props = sxv::core::properties;
namespace tags = sxv::core::xml::tags;
namespace fs = boost::filesystem;
using sxv::core::Attribute;
using sxv::core::Status;
using sxv::core::xml::XmlObject;

// A maker ATA drive of 512 LBAs whose reads all succeed (other commands fail).
struct Drive {
    std::shared_ptr<featuretest::Script> script = std::make_shared<featuretest::Script>();
    std::shared_ptr<sxv::core::Device> device;

    explicit Drive(const std::string& serial, bool maker = true, bool os = false)
    {
        device = featuretest::makeDevice(script, {"ATA"});
        featuretest::setFlag(*device, props::Tavlo(), maker);
        featuretest::setText(*device, props::SerialNumber(), serial);
        device->setAttribute(Attribute(props::MaximumLBA(), uint64_t(511)));
        if (os) {
            sxv::core::Partition root;
            root.getAttributes().set(Attribute(props::OS(), true));
            device->addPartition(root);
        }
        script->handler = [](const sxv::core::Command& command) {
            if (command.getCommandName().find("Read") == 0)
                return featuretest::Reply::ok();
            return featuretest::Reply::fail(sxv::core::statuses::ataCommandProblem());
        };
    }
    size_t reads() const
    {
        size_t n = 0;
        for (const auto& name : script->names())
            n += name.find("ReadDMA") == 0;
        return n;
    }
};

using Parameters = std::vector<std::pair<Attribute, std::string>>;

std::unique_ptr<XmlObject> runJob(const sxvi::DeviceList& devices, const Parameters& parameters, Status& status)
{
    sxvi::HealthScanJob job;
    auto request = sxvi::buildRequest(job.getName(), sxvi::xml::tags::types::Method, false, "");
    for (const auto& p : parameters)
        sxvi::addRequestParameter(*request, p.first, p.second);
    job.setRequest(*request);
    job.setDevices(devices);
    auto output = std::make_unique<XmlObject>();
    status = job.run(output);
    return output;
}

const Parameters FULL_READ = {{hs::ReadScan(), "true"}, {hs::FullScan(), "true"}};

std::vector<std::string> namesOf(const XmlObject& drive)
{
    std::vector<std::string> names;
    for (const auto& o : drive.objects)
        names.push_back(o->getAttribute(tags::Name));
    return names;
}

} // namespace

TEST(HealthScanJob, OneObjectPerDriveKeyedByTheSerialNumber)
{
    Drive first("A*1");
    Drive second("B2");
    Status status;
    auto output = runJob({first.device, second.device}, FULL_READ, status);
    EXPECT_TRUE(status.succeeded()) << status.toString();
    ASSERT_EQ(2u, output->objects.size());
    EXPECT_EQ("Tavlo SSD", output->objects[0]->getAttribute(tags::Name));
    EXPECT_EQ("A*1", output->objects[0]->getAttribute(tags::Key));
    EXPECT_EQ("B2", output->objects[1]->getAttribute(tags::Key));
    EXPECT_EQ(std::vector<std::string>{"ReadScan"}, namesOf(*output->objects[0]));
    EXPECT_EQ(2u, first.reads());
    EXPECT_EQ(2u, second.reads());
}

TEST(HealthScanJob, ScansAreChosenByTheKeysPresence)
{
    Drive drive("S1");
    Status status;
    runJob({drive.device}, {{hs::ReadScan(), "false"}, {hs::FullScan(), "true"}}, status);
    EXPECT_EQ(2u, drive.reads());
}

TEST(HealthScanJob, RequestsThatCannotRun)
{
    struct Case {
        const char* name;
        bool withDrive;
        Parameters parameters;
        Status expected;
    };
    const std::vector<Case> cases = {
        {"no drive", false, FULL_READ, Status(10, 5, "No device selected.")},
        {"no scan named", true, {{hs::FullScan(), "true"}}, Status(11, 6, "Invalid input")},
        {"data-integrity scan",
         true,
         {{hs::DataIntegrityScan(), "true"}},
         Status(10, 107, "This feature is not supported on this operating system.")},
        {"a drive letter",
         true,
         {{hs::HealthScan(), "true"}, {hs::Path(), "D"}},
         Status(10, 107, "This feature is not supported on this operating system.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drive drive("S1");
        Status status;
        auto output = runJob(c.withDrive ? sxvi::DeviceList{drive.device} : sxvi::DeviceList{}, c.parameters, status);
        EXPECT_EQ(c.expected, status);
        EXPECT_TRUE(output->objects.empty());
        EXPECT_TRUE(drive.script->sent.empty());
    }
}

TEST(HealthScanJob, TheOperatingSystemDriveIsLeftAloneUnlessIncluded)
{
    struct Case {
        const char* includeOS;
        bool scanned;
    };
    for (const Case& c : std::vector<Case>{{nullptr, false}, {"false", false}, {"FALSE", false}, {"true", true}}) {
        SCOPED_TRACE(c.includeOS ? c.includeOS : "absent");
        Drive os("OS1", true, true);
        Drive other("D2");
        Parameters parameters = FULL_READ;
        if (c.includeOS)
            parameters.push_back({hs::IncludeOS(), c.includeOS});
        Status status;
        auto output = runJob({os.device, other.device}, parameters, status);
        ASSERT_EQ(2u, output->objects.size());
        EXPECT_EQ(2u, other.reads());
        if (c.scanned) {
            EXPECT_TRUE(status.succeeded());
            EXPECT_EQ(2u, os.reads());
        } else {
            // Not scanned is not passed.
            EXPECT_EQ(Status(10, 192, "Restricted feature on OS drive."), status);
            EXPECT_TRUE(os.script->sent.empty());
            ASSERT_EQ(1u, output->objects[0]->objects.size());
            EXPECT_EQ("status", output->objects[0]->objects[0]->getAttribute(tags::Category));
        }
    }
}

TEST(HealthScanJob, TheFirstFailingDriveDecidesAndLaterDrivesStillRun)
{
    Drive foreign("F1", false);
    Drive good("G1");
    Drive bad("B1");
    bad.script->handler = [](const sxv::core::Command&) {
        return featuretest::Reply::fail(Status(1, 5, "Input/output error"));
    };
    Status status;
    auto output = runJob({good.device, foreign.device, bad.device}, FULL_READ, status);
    EXPECT_EQ(Status(10, 1, "Drive is not an Tavlo SSD."), status);
    ASSERT_EQ(3u, output->objects.size());
    EXPECT_EQ(2u, good.reads());
    EXPECT_FALSE(bad.script->sent.empty());
}

TEST(HealthScanJob, AllThreeScansInOrderWithTheLogsBelowOneFolder)
{
    const fs::path previous = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("scanjob-%%%%-%%%%");
    fs::create_directories(dir);
    fs::current_path(dir);
    {
        Drive first("ONE");
        Drive second("TWO");
        Status status;
        auto output = runJob(
            {first.device, second.device},
            {{hs::ReadScan(), "true"}, {hs::HealthScan(), "true"}, {hs::StoreLogs(), "true"}, {hs::FullScan(), "true"}},
            status);
        ASSERT_EQ(2u, output->objects.size());
        EXPECT_EQ((std::vector<std::string>{"ReadScan", "HealthScan", "StoreLogs"}), namesOf(*output->objects[0]));
        std::vector<fs::path> stamps;
        for (const auto& entry : fs::directory_iterator("output"))
            stamps.push_back(entry.path());
        ASSERT_EQ(1u, stamps.size());
        EXPECT_TRUE(fs::is_directory(stamps[0] / "ONE"));
        EXPECT_TRUE(fs::is_directory(stamps[0] / "TWO"));
        EXPECT_TRUE(fs::exists(stamps[0] / "SystemInfo" / "PLM_log.txt"));
        // The drives answer no log: nothing of theirs saved is no success.
        EXPECT_FALSE(status.succeeded());
    }
    sxv::core::global_logging::disableFileLog();
    fs::current_path(previous);
    fs::remove_all(dir);
}
