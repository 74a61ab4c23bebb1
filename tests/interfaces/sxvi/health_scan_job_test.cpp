// The health-scan job: which scans run, the drive objects, the operating-
// system guard, and the first failing drive's status reaching the client.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include <boost/filesystem.hpp>

#include "core/Files.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/health_scan/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/HealthScanJob.h"
#include "tests/support/FeatureFakes.h"
#include "tests/support/OtherUsers.h"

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
        featuretest::Script* sent = script.get();
        script->handler = [sent](const sxv::core::Command& command) {
            // A read fills the buffer it was given.
            if (command.getCommandName().find("Read") == 0)
                return featuretest::Reply::ok(sxv::core::Payload(sent->sent.back().data.size()));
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

// The clock every run reads unless a test sets its own.
const std::time_t NO_CLOCK = 0;

std::unique_ptr<XmlObject> runJob(const sxvi::DeviceList& devices, const Parameters& parameters, Status& status,
                                  std::time_t now = NO_CLOCK)
{
    sxvi::HealthScanJob job;
    if (now != NO_CLOCK)
        job.setClock([now] { return now; });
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

// Nothing of a drive the system refused is scanned; its result is the refusal, which fails
// the run, and the drives after it are still scanned.
TEST(HealthScanJob, ARefusedDriveIsAnsweredByTheRefusalAndNotScanned)
{
    Drive refused("R1");
    refused.device->setAccessRefusal(sxv::core::accessRefused("/dev/nvme0", EACCES));
    Drive good("G1");
    Status status;
    auto output = runJob({refused.device, good.device}, FULL_READ, status);
    EXPECT_EQ(Status(1, EACCES, ""), status);
    EXPECT_EQ("Permission denied: the system refused access to /dev/nvme0.", status.getMessage());
    EXPECT_TRUE(refused.script->sent.empty());
    ASSERT_EQ(2u, output->objects.size());
    ASSERT_EQ(1u, output->objects[0]->objects.size());
    EXPECT_EQ("status", output->objects[0]->objects[0]->getAttribute(tags::Category));
    EXPECT_EQ(2u, good.reads());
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

// Runs in a fresh working folder, the tool's log going back to memory afterwards.
class ScanFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        dir = fs::temp_directory_path() / fs::unique_path("scanfolders-%%%%-%%%%");
        fs::create_directories(dir);
        fs::current_path(dir);
        resetToolLog();
    }
    void TearDown() override
    {
        resetToolLog();
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    static void resetToolLog()
    {
        namespace gl = sxv::core::global_logging;
        gl::disableFileLog();
        gl::setUp();
        gl::enableLogging();
        gl::enableStringLog();
    }
    // 15 December 2026, 17:05:03 local time.
    static std::time_t second()
    {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 11;
        local.tm_mday = 15;
        local.tm_hour = 17;
        local.tm_min = 5;
        local.tm_sec = 3;
        local.tm_isdst = -1;
        return std::mktime(&local);
    }
    fs::path previous;
    fs::path dir;
};

const Parameters LOGS = {{hs::StoreLogs(), "true"}};

// Two runs started in the same second used to share one folder: the tool logs spliced
// into one file and one run's drive logs replaced the other's.
TEST_F(ScanFolders, TwoRunsInOneSecondEachGetAFolderOfTheirOwn)
{
    Drive first("ONE");
    Drive second("TWO");
    Status status;
    runJob({first.device}, LOGS, status, ScanFolders::second());
    SXV_LOG_INFO << "end of the first run";
    resetToolLog();
    runJob({second.device}, LOGS, status, ScanFolders::second());
    SXV_LOG_INFO << "end of the second run";
    resetToolLog();

    const fs::path one = fs::path("output") / "12-15-2026_17-05-03-00";
    const fs::path two = fs::path("output") / "12-15-2026_17-05-03-01";
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator("output"))
        folders.insert(entry.path().filename().string());
    EXPECT_EQ((std::set<std::string>{one.filename().string(), two.filename().string()}), folders);
    EXPECT_TRUE(fs::is_directory(one / "ONE"));
    EXPECT_FALSE(fs::exists(one / "TWO"));
    EXPECT_TRUE(fs::is_directory(two / "TWO"));
    EXPECT_FALSE(fs::exists(two / "ONE"));
    // Each tool log is whole and holds its own run only.
    const std::string firstLog = sxv::core::files::readText((one / "SystemInfo" / "PLM_log.txt").string());
    const std::string secondLog = sxv::core::files::readText((two / "SystemInfo" / "PLM_log.txt").string());
    EXPECT_NE(std::string::npos, firstLog.find("Device SN = ONE"));
    EXPECT_NE(std::string::npos, firstLog.find("end of the first run"));
    EXPECT_EQ(std::string::npos, firstLog.find("Device SN = TWO"));
    EXPECT_NE(std::string::npos, secondLog.find("Device SN = TWO"));
    EXPECT_NE(std::string::npos, secondLog.find("end of the second run"));
    EXPECT_EQ(std::string::npos, secondLog.find("end of the first run"));
}

TEST_F(ScanFolders, WhenEveryFolderOfTheSecondIsTakenTheRunFails)
{
    for (int fraction = 0; fraction <= 98; ++fraction) {
        char name[32];
        std::snprintf(name, sizeof name, "12-15-2026_17-05-03-%02d", fraction);
        fs::create_directories(fs::path("output") / name);
    }
    // Anything at a name takes it, a file included.
    std::ofstream("output/12-15-2026_17-05-03-99") << "x";

    Drive drive("LAST");
    Status status;
    ::testing::internal::CaptureStderr();
    auto output = runJob({drive.device}, LOGS, status, ScanFolders::second());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: cannot write output/12-15-2026_17-05-03-99: a name taken already\n");
    EXPECT_EQ(Status(10, 194, "Failed to create directory."), status);
    EXPECT_TRUE(output->objects.empty());
    EXPECT_TRUE(drive.script->sent.empty());
    EXPECT_FALSE(sxv::core::global_logging::isFileEnabled());

    // With "-98" free again, the run takes it.
    fs::remove(fs::path("output") / "12-15-2026_17-05-03-98");
    runJob({drive.device}, LOGS, status, ScanFolders::second());
    EXPECT_TRUE(fs::is_directory(fs::path("output") / "12-15-2026_17-05-03-98" / "LAST"));
}

// "output" pointing at another disk is a common set-up, and a link of root's there used to
// stop the scan with "Failed to create directory.". Every folder and file of the run lands
// behind it, closed to others even under a umask that leaves everything open (before, any
// user could make the serial folder and empty files in the run folder first, and the run
// wrote the drive's data into them). A drive whose serial is "SystemInfo" gets a folder of
// its own beside the tool log's.
TEST_F(ScanFolders, ARunThroughAnOutputLinkMakesEveryFolderAndFileClosedToOthers)
{
    fs::create_directories(dir / "disk" / "runs");
    fs::create_directory_symlink(dir / "disk" / "runs", "output");
    Drive drive("SystemInfo");
    Status status;
    {
        const otherusers::Umask open(0);
        runJob({drive.device}, LOGS, status, ScanFolders::second());
    }
    resetToolLog();
    const fs::path run = dir / "disk" / "runs" / "12-15-2026_17-05-03-00";
    const fs::path serial = run / "SystemInfo_2";
    ASSERT_TRUE(fs::is_regular_file(serial / "SystemInfo_2_LOG.txt")) << status.toString();
    ASSERT_TRUE(fs::is_regular_file(run / "SystemInfo" / "PLM_log.txt"));
    for (const fs::path& folder : {run, serial, run / "SystemInfo"})
        EXPECT_EQ(otherusers::modeOf(folder), 0755u) << folder;
    for (const fs::path& file : {serial / "SystemInfo_2_LOG.txt", run / "SystemInfo" / "PLM_log.txt"})
        EXPECT_EQ(otherusers::modeOf(file), 0644u) << file;
}

// An "output" folder another user holds in a shared sticky folder, or one that others may
// write into, was used: its writers could move or rewrite the run's files. The run stops
// before any drive is touched.
TEST_F(ScanFolders, AnOutputFolderOthersCanChangeStopsTheRunBeforeAnyDriveIsTouched)
{
    if (!otherusers::canActAsOthers())
        GTEST_SKIP() << "needs root to give a folder to another user";
    const struct {
        const char* name;
        mode_t shared; // the working folder's mode
        mode_t mode;   // output's
        uid_t owner;   // output's
    } cases[] = {
        {"another user's output in a shared sticky folder", 01777, 0755, otherusers::OTHER},
        {"a world-writable output", 0755, 0777, 0},
        {"a group-writable output", 0755, 0775, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        otherusers::makeFolder(dir / "work", c.shared, 0);
        otherusers::makeFolder(dir / "work" / "output", c.mode, c.owner);
        fs::current_path(dir / "work");
        Drive drive("ONE");
        Status status;
        auto output = runJob({drive.device}, LOGS, status, ScanFolders::second());
        resetToolLog();
        fs::current_path(dir);
        EXPECT_EQ(Status(10, 194, "Failed to create directory."), status);
        EXPECT_TRUE(output->objects.empty());
        EXPECT_TRUE(drive.script->sent.empty());
        EXPECT_TRUE(fs::is_empty(dir / "work" / "output"));
        fs::remove_all(dir / "work");
    }
}

// A user whose umask is 002 makes "output" by hand and gets a folder of mode 0775, which the
// scan refuses; it used to say no more than "Failed to create directory.". The result is as
// it was, and one line on standard error and in the tool's log says why.
TEST_F(ScanFolders, AnOutputFolderMadeUnderUmask002IsRefusedAndTheReasonSaid)
{
    {
        const otherusers::Umask groupWrites(002);
        fs::create_directory("output");
    }
    ASSERT_EQ(otherusers::modeOf("output"), 0775u);
    Drive drive("ONE");
    Status status;
    ::testing::internal::CaptureStderr();
    auto output = runJob({drive.device}, LOGS, status, ScanFolders::second());
    const std::string said = ::testing::internal::GetCapturedStderr();
    const auto* memory = dynamic_cast<std::stringstream*>(sxv::core::global_logging::getStringLog().get());
    ASSERT_NE(memory, nullptr);
    const std::string logged = memory->str();
    resetToolLog();

    EXPECT_EQ(Status(10, 194, "Failed to create directory."), status);
    EXPECT_TRUE(output->objects.empty());
    EXPECT_TRUE(drive.script->sent.empty());
    EXPECT_TRUE(fs::is_empty("output"));
    EXPECT_EQ(said, "Error: cannot write output: a folder others may write into\n");
    EXPECT_NE(logged.find("[error] Files.cpp"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Error: cannot write output: a folder others may write into\n"), std::string::npos) << logged;
}
