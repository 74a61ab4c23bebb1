// The built program against simulated drives: the drive list, selection, SMART attributes
// and the health verdict, read from the program's JSON output.
// Boost's JSON reader still pulls in the old global bind placeholders.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "features/health_metrics/HealthMetricsInterface.h"
#include "tests/sim/SimDrive.h"
#include "tests/support/RunProgram.h"

namespace {

using boost::property_tree::ptree;
using simtest::DriveImage;
using simtest::SimService;

struct Output {
    int exitCode = -1;
    ptree document;
    std::string text;
    bool parsed = false;
};

Output runJson(std::vector<std::string> args)
{
    args.insert(args.begin() + 1, {"-o", "json"});
    const testsupport::ProgramRun run = testsupport::runBuiltProgram(PELMORA_BIN, args, "/tmp");
    Output out;
    out.exitCode = run.exitCode;
    out.text = run.out + run.err;
    std::istringstream in(run.out);
    try {
        boost::property_tree::read_json(in, out.document);
        out.parsed = true;
    } catch (const std::exception&) {
    }
    return out;
}

// One listed drive: its printed properties by display name.
using Drive = std::map<std::string, std::string>;

// The drives of a "show -tavlossd" document: every object that carries a serial number.
std::vector<Drive> drivesOf(const ptree& document)
{
    std::vector<Drive> drives;
    for (const auto& entry : document) {
        Drive drive;
        for (const auto& property : entry.second)
            drive[property.first] = property.second.data();
        if (drive.count("Serial Number"))
            drives.push_back(drive);
    }
    return drives;
}

const Drive* findSerial(const std::vector<Drive>& drives, const std::string& serial)
{
    for (const Drive& drive : drives) {
        if (drive.at("Serial Number") == serial)
            return &drive;
    }
    return nullptr;
}

std::string member(const std::string& log, const std::string& fields)
{
    return "\"" + log + "\": " + fields;
}

// Vendor SMART entries: id, normalized, raw.
std::string vendorLog(const std::vector<std::vector<uint64_t>>& entries)
{
    std::ostringstream out;
    out << "{\"entries\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out << (i ? ", " : "") << "{\"id\": " << entries[i][0] << ", \"normalized\": " << entries[i][1]
            << ", \"raw\": " << entries[i][2] << "}";
    }
    return out.str() + "]}";
}

DriveImage drive(const std::string& serial, const std::string& health, const std::string& vendor)
{
    DriveImage image;
    image.serial = serial;
    image.logs = {member("0x02", health), member("0xCA", vendor), member("0xC5", "{}")};
    return image;
}

const char* const HEALTHY_LOG =
    R"({"fields": {"composite_temperature": 308, "available_spare": 100, "available_spare_threshold": 10,
                   "percentage_used": 2, "power_on_hours": 500}})";

// Timed-workload attributes: E2 wear in 1/1024 %, E4 minutes.
const uint64_t WEAR_E2 = 0xE2;
const uint64_t TIMER_E4 = 0xE4;

TEST(SimToolTest, DriveListShowsTheDriveWithItsProductFamilyAndProperties)
{
    SimService service;
    std::string error;
    DriveImage image = drive("SIMLIST0001", HEALTHY_LOG, vendorLog({{0xAB, 100, 0}}));
    image.model = "TAVLO K7M2A512GNM20";
    image.firmware = "SIM20200";
    ASSERT_TRUE(service.start({image}, error)) << error;

    Output out = runJson({"show", "-tavlossd"});
    ASSERT_EQ(0, out.exitCode) << out.text;
    ASSERT_TRUE(out.parsed) << out.text;
    const std::vector<Drive> drives = drivesOf(out.document);
    const Drive* listed = findSerial(drives, "SIMLIST0001");
    ASSERT_NE(nullptr, listed) << out.text;
    EXPECT_EQ("TAVLO K7M2A512GNM20", listed->at("Model Number"));
    EXPECT_EQ("SIM20200", listed->at("Firmware"));
    // The family comes from the product catalogue's row for this model.
    EXPECT_EQ("Tavlo SSD Client 6720k Series", listed->at("Marketing String"));
    EXPECT_EQ(service.namespacePath(0), listed->at("Device Path"));
    EXPECT_EQ("Healthy", listed->at("Device Status"));
}

// Without a catalogue row for the model, the family comes from the serial number's product
// code, or else the maker's name in the model text makes it the maker's generic drive.
TEST(SimToolTest, FamilyComesFromTheSerialNumberOrTheMakersNameWhenTheModelIsNotCatalogued)
{
    struct Case {
        std::string model;
        std::string serial;
        std::string family;
    };
    const Case cases[] = {
        {"SIMULATED NVME 1", "SNBB00000000480A1X", "Tavlo SSD BB-300 Series"},
        {"TAVLO PROTOTYPE 9", "SIMCAT0002", "Tavlo SSD"},
    };
    std::vector<DriveImage> images;
    for (const Case& c : cases) {
        DriveImage image = drive(c.serial, HEALTHY_LOG, vendorLog({}));
        image.model = c.model;
        images.push_back(image);
    }
    SimService service;
    std::string error;
    ASSERT_TRUE(service.start(images, error)) << error;

    Output out = runJson({"show", "-tavlossd"});
    ASSERT_TRUE(out.parsed) << out.text;
    const std::vector<Drive> drives = drivesOf(out.document);
    for (const Case& c : cases) {
        const Drive* listed = findSerial(drives, c.serial);
        ASSERT_NE(nullptr, listed) << c.serial << ": " << out.text;
        EXPECT_EQ(c.family, listed->at("Marketing String")) << c.model;
    }
}

// Devices are numbered in byte order of their paths: nvme10n1 sorts before nvme2n1.
TEST(SimToolTest, TwoDrivesAreNumberedInDevicePathOrderAndSelectableByIndexAndSerial)
{
    SimService service;
    std::string error;
    if (!service.startOn(
            {2, 10}, {drive("SIMNUM0002", HEALTHY_LOG, vendorLog({})), drive("SIMNUM0010", HEALTHY_LOG, vendorLog({}))},
            error)) {
        // Only drive numbers held by someone else excuse the test; any other failure is the
        // simulator's and fails it, as it fails the tests beside it.
        if (service.numbersTaken)
            GTEST_SKIP() << error;
        FAIL() << error;
    }

    Output out = runJson({"show", "-tavlossd"});
    ASSERT_EQ(0, out.exitCode) << out.text;
    ASSERT_TRUE(out.parsed) << out.text;
    std::vector<Drive> drives = drivesOf(out.document);
    const Drive* two = findSerial(drives, "SIMNUM0002");
    const Drive* ten = findSerial(drives, "SIMNUM0010");
    ASSERT_TRUE(two && ten) << out.text;
    EXPECT_LT(std::stoi(ten->at("Index")), std::stoi(two->at("Index")));

    // Every listed drive: indexes follow the byte order of the device paths.
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return std::stoi(a.at("Index")) < std::stoi(b.at("Index")); });
    for (std::size_t i = 1; i < drives.size(); ++i) {
        EXPECT_LT(drives[i - 1].at("Device Path"), drives[i].at("Device Path"));
    }

    struct Selection {
        std::string value;
        std::string serial;
    };
    const Selection selections[] = {
        {"SIMNUM0002", "SIMNUM0002"},
        {"SIMNUM0010", "SIMNUM0010"},
        {two->at("Index"), "SIMNUM0002"},
        {ten->at("Index"), "SIMNUM0010"},
    };
    for (const Selection& s : selections) {
        Output one = runJson({"show", "-tavlossd", s.value});
        ASSERT_EQ(0, one.exitCode) << s.value << ": " << one.text;
        const std::vector<Drive> selected = drivesOf(one.document);
        ASSERT_EQ(1u, selected.size()) << s.value << ": " << one.text;
        EXPECT_EQ(s.serial, selected[0].at("Serial Number")) << s.value;
    }

    Output missing = runJson({"show", "-tavlossd", "SIMNOSUCH01"});
    EXPECT_NE(0, missing.exitCode) << missing.text;
    EXPECT_EQ(nullptr, findSerial(drivesOf(missing.document), "SIMNUM0002"));
}

TEST(SimToolTest, SmartShowsTheImagesVendorAttributesDecoded)
{
    SimService service;
    std::string error;
    // AD packs the minimum, maximum and average erase cycles in 16-bit fields; F4 counts
    // units of 32 MiB.
    const uint64_t eraseCycles = 7 | (900ull << 16) | (450ull << 32);
    ASSERT_TRUE(service.start(
        {drive("SIMSMART001", HEALTHY_LOG, vendorLog({{0xAB, 100, 3}, {0xAD, 97, eraseCycles}, {0xF4, 100, 5}})),
         drive("SIMSMART002", HEALTHY_LOG, vendorLog({{0xAB, 100, 77}}))},
        error))
        << error;

    Output out = runJson({"show", "-smart", "-tavlossd", "SIMSMART001"});
    ASSERT_EQ(0, out.exitCode) << out.text;
    ASSERT_TRUE(out.parsed) << out.text;
    ASSERT_EQ(1u, out.document.size()) << out.text;
    const ptree& attributes = out.document.begin()->second;
    EXPECT_NE(std::string::npos, out.document.begin()->first.find("SIMSMART001")) << out.text;

    struct Expected {
        const char* id;
        const char* column;
        std::string value;
    };
    const Expected expected[] = {
        {"AB", "Raw", "3"},
        {"AB", "Normalized", "100"},
        {"AB", "Description", "Program Fail Count"},
        {"AD", "Normalized", "97"},
        {"AD", "Minimum erase cycles", "7"},
        {"AD", "Maximum erase cycles", "900"},
        {"AD", "Average erase cycles", "450"},
        {"F4", "Raw", std::to_string(5ull << 25)},
    };
    for (const Expected& e : expected) {
        const auto record = attributes.find(e.id);
        ASSERT_NE(attributes.not_found(), record) << e.id << " missing: " << out.text;
        EXPECT_EQ(e.value, record->second.get<std::string>(ptree::path_type(e.column, '\0'), "<absent>"))
            << e.id << " " << e.column;
    }
    // Only the image's attributes: the other drive's are not shown.
    EXPECT_EQ(3u, attributes.size()) << out.text;
}

// The verdict in the drive list: the lowest critical-warning bit set names the fault; a
// drive with its rated wear used up is worn out; otherwise the drive is healthy.
TEST(SimToolTest, DeviceStatusGivesTheHealthVerdictOfTheImage)
{
    struct Case {
        std::string serial;
        std::string health;
        std::vector<std::vector<uint64_t>> vendor;
        std::string verdict;
    };
    const std::string wornOut = sxv::features::health_metrics::WORN_OUT_STATUS;
    const Case cases[] = {
        {"SIMHEALTH01", HEALTHY_LOG, {{WEAR_E2, 100, 1024}, {TIMER_E4, 100, 600000}}, "Healthy"},
        {"SIMHEALTH02",
         R"({"fields": {"critical_warning": 1, "composite_temperature": 308}})",
         {},
         "Available Spare Below Threshold"},
        {"SIMHEALTH03",
         R"({"fields": {"critical_warning": 12, "composite_temperature": 308}})",
         {},
         "Reliability Degraded"},
        {"SIMHEALTH04",
         R"({"fields": {"critical_warning": 2, "composite_temperature": 360}})",
         {},
         "Temperature Threshold Exceeded"},
        // Full wear (100 % in 1/1024 steps) in one minute of timed workload: no time left.
        {"SIMHEALTH05", HEALTHY_LOG, {{WEAR_E2, 1, 102400}, {TIMER_E4, 100, 1}}, wornOut},
    };
    std::vector<DriveImage> images;
    for (const Case& c : cases)
        images.push_back(drive(c.serial, c.health, vendorLog(c.vendor)));
    SimService service;
    std::string error;
    ASSERT_TRUE(service.start(images, error)) << error;

    Output out = runJson({"show", "-tavlossd"});
    ASSERT_EQ(0, out.exitCode) << out.text;
    ASSERT_TRUE(out.parsed) << out.text;
    const std::vector<Drive> drives = drivesOf(out.document);
    for (const Case& c : cases) {
        const Drive* listed = findSerial(drives, c.serial);
        ASSERT_NE(nullptr, listed) << c.serial << ": " << out.text;
        EXPECT_EQ(c.verdict, listed->at("Device Status")) << c.serial;
    }
}

TEST(SimToolTest, ADriveThatCannotReadItsHealthLogIsNotReportedHealthy)
{
    // No SMART / Health log in the image: the drive answers Invalid Log Page.
    DriveImage image;
    image.serial = "SIMNOLOG001";
    image.logs = {member("0xCA", vendorLog({}))};
    SimService service;
    std::string error;
    ASSERT_TRUE(service.start({image}, error)) << error;

    Output out = runJson({"show", "-tavlossd", "SIMNOLOG001"});
    ASSERT_TRUE(out.parsed) << out.text;
    const std::vector<Drive> drives = drivesOf(out.document);
    const Drive* listed = findSerial(drives, "SIMNOLOG001");
    ASSERT_NE(nullptr, listed) << out.text;
    EXPECT_EQ(0u, listed->at("Device Status").find(sxv::features::health_metrics::HEALTH_LOG_UNREADABLE_STATUS))
        << listed->at("Device Status");
}

// A service may keep the caller's own connection to a node open and silent for as long as
// the caller holds it: the scan must not wait on it (the block path never reads a socket).
TEST(SimToolTest, ScanDoesNotWaitOnTheConnectionTheServiceKeepsOpen)
{
    SimService service;
    service.serviceOptions = {"--idle-timeout", "0"};
    std::string error;
    ASSERT_TRUE(service.start({drive("SIMIDLE0001", HEALTHY_LOG, vendorLog({}))}, error)) << error;

    const testsupport::ProgramRun run =
        testsupport::runProgram("/usr/bin/timeout", {"30", PELMORA_BIN, "show", "-o", "json", "-tavlossd"}, "/tmp");
    ASSERT_EQ(0, run.exitCode) << "124 is the scan still waiting after 30 s: " << run.out << run.err;
    EXPECT_NE(std::string::npos, run.out.find("SIMIDLE0001")) << run.out;
}

} // namespace
