// "start -scan" end to end against simulated NVMe drives: the drive log files
// hold the bytes the drive holds, and a drive whose nlog holds a failure
// event is reported failed with a non-zero exit code.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <boost/filesystem.hpp>

#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "features/identify/Identify.h"
#include "features/identify/NVMeIdentify.h"
#include "features/nlog/Nlog.h"
#include "tests/sim/SimDrive.h"
#include "tests/support/NlogFixtures.h"
#include "tests/support/NvmeScan.h"
#include "tests/support/RunProgram.h"

namespace {

using namespace nlogtest;
using simtest::SimService;
namespace fs = boost::filesystem;

// Renders the words as a JSON array; for example, {1, 2} becomes "[1, 2]". Each word is written as
// the stream prints it.
std::string json(const Words& words)
{
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < words.size(); ++i)
        out << (i ? ", " : "") << words[i];
    return out.str() + "]";
}

// A version 4 nlog of one section holding the events over a sentinel.
std::string nlogJson(const std::vector<Words>& events)
{
    // The section data starts with the filler word, then the sentinel event, then the given events
    // in order. The whole list is wrapped as the single section SEC0 of type 5 in a single group.
    Words words = {FILLER};
    const Words sentinel = event(OTHER_HEADER_0, 0x13, 0x14);
    words.insert(words.end(), sentinel.begin(), sentinel.end());
    for (const Words& e : events)
        words.insert(words.end(), e.begin(), e.end());
    return "{\"version\": 4, \"groups\": [[{\"name\": \"SEC0\", \"type\": 5, \"data\": " + json(words) + "}]]}";
}

// Health log fields that the drive image serves as log page 0x02, the one saved as the SMART file.
const char* const HEALTHY_LOG =
    R"({"fields": {"composite_temperature": 308, "available_spare": 100, "available_spare_threshold": 10,
                   "percentage_used": 2, "power_on_hours": 500}})";

std::string driveJson(const std::string& serial, const std::string& nlog)
{
    // Log page 0xCA is served with an empty entries list.
    return R"({"model": "TAVLO K7M1A512GNM20", "serial": ")" + serial +
           R"(", "firmware": "SIM10100", "namespaces": [{"nsid": 1, "blocks": 4096, "block_size": 512}], "logs": {"0x02": )" +
           HEALTHY_LOG + R"(, "0xCA": {"entries": []}}, "nlog": )" + nlog + "}";
}

std::string contentOf(const fs::path& file)
{
    // Reads the whole file in binary. A missing file gives an empty string, which then fails the
    // comparison.
    std::ifstream in(file.string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string textOf(const sxv::core::Payload& data)
{
    // Turns the payload's bytes into a string so they can be compared byte for byte with a saved
    // file.
    return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

class ScanFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own fresh folder. The program runs with this folder as its working
        // directory, so its output goes under dir/output.
        dir = fs::temp_directory_path() / fs::unique_path("simscan-%%%%-%%%%");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The one time-stamp folder the run made.
    fs::path stampFolder() const
    {
        // Gives an empty path when the output folder is missing. The EXPECT records a failure
        // without stopping the test.
        std::vector<fs::path> found;
        if (fs::is_directory(dir / "output")) {
            for (const auto& entry : fs::directory_iterator(dir / "output"))
                found.push_back(entry.path());
        }
        EXPECT_EQ(1u, found.size());
        return found.empty() ? fs::path() : found[0];
    }
    fs::path dir;
};

} // namespace

TEST_F(ScanFolder, TheDriveLogFilesHoldTheBytesTheDriveHolds)
{
    SimService service;
    std::string error;
    ASSERT_TRUE(service.start({}, error, {driveJson("SIMSCAN0001", nlogJson({event(HEADER_0, 0x11, 0x12)}))})) << error;

    // The scan is limited to the one simulated drive by its serial.
    const testsupport::ProgramRun run =
        testsupport::runBuiltProgram(PELMORA_BIN, {"start", "-scan", "-tavlossd", "SIMSCAN0001"}, dir.string());
    // Stdout and stderr are searched together, so a message counts wherever it was printed.
    const std::string text = run.out + run.err;
    EXPECT_EQ(0, run.exitCode) << text;
    EXPECT_NE(std::string::npos, text.find("SUCCESS")) << text;

    const fs::path stamp = stampFolder();
    const fs::path folder = stamp / "SIMSCAN0001";
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.insert(entry.path().filename().string());
    // Each of the five named files must exist in the drive's folder. Other files do not matter.
    for (const char* name :
         {"SIMSCAN0001_LOG.txt", "SIMSCAN0001_IDENTIFY_NAMESPACE.bin", "SIMSCAN0001_IDENTIFY_CONTROLLER.bin",
          "SIMSCAN0001_NLOG_DRAM.bin", "SIMSCAN0001_NVME_LOGPAGE_0X02_SMART.bin"}) {
        EXPECT_EQ(1u, files.count(name)) << name << " in " << text;
    }
    EXPECT_TRUE(fs::exists(stamp / "SystemInfo" / "PLM_log.txt"));
    const std::string triage = contentOf(folder / "SIMSCAN0001_LOG.txt");
    // A find result of 0 means the triage file starts with this header. The value after "Drive
    // Status: " is not checked.
    EXPECT_EQ(0u, triage.find("TRIAGE DATA SET:\nDrive Serial: SIMSCAN0001\nModel Number: TAVLO K7M1A512GNM20\n"
                              "Firmware: SIM10100\nDrive Status: "))
        << triage;

    // The same bytes read straight from the drive.
    auto device = testsupport::tavloNvmeDeviceAt(service.namespacePath(0));
    ASSERT_NE(nullptr, device);
    // The same Identify object reads namespace 1 first, then the controller data using namespace
    // id 0. Each result must match the saved file byte for byte.
    sxv::features::identify::Identify identify(device);
    identify.setNamespaceId(1);
    ASSERT_TRUE(identify.identify().succeeded()) << identify.getStatus().toString();
    EXPECT_EQ(textOf(identify.getIdentifyData()), contentOf(folder / "SIMSCAN0001_IDENTIFY_NAMESPACE.bin"));
    identify.setNamespaceId(0);
    identify.setControllerNamespaceStructure(sxv::features::identify::nvme::structures::CONTROLLER_DATA);
    ASSERT_TRUE(identify.identify().succeeded());
    EXPECT_EQ(textOf(identify.getIdentifyData()), contentOf(folder / "SIMSCAN0001_IDENTIFY_CONTROLLER.bin"));
    sxv::features::nlog::Nlog nlog(device);
    // The nlog read straight from the drive must equal the DRAM nlog file the scan saved.
    ASSERT_TRUE(nlog.readNlog().succeeded());
    EXPECT_EQ(textOf(nlog.getNlogData()), contentOf(folder / "SIMSCAN0001_NLOG_DRAM.bin"));
}

TEST_F(ScanFolder, ADriveWhoseNlogHoldsAFailureIsReportedFailed)
{
    // The scan is expected to report this event as the XOR disabling failure.
    const Words xorDisabling = event(0x00700f03, 0x11, 0x22, {0x40, 0x41, 0x42});
    SimService service;
    std::string error;
    ASSERT_TRUE(service.start({}, error,
                              {driveJson("SIMSCANBAD1", nlogJson({xorDisabling})),
                               driveJson("SIMSCANGOOD", nlogJson({event(HEADER_0, 0x11, 0x12)}))}))
        << error;

    // The failing drive alone.
    testsupport::ProgramRun run = testsupport::runBuiltProgram(
        PELMORA_BIN, {"start", "-scan", "Health", "-tavlossd", "SIMSCANBAD1"}, dir.string());
    std::string text = run.out + run.err;
    // A failed verdict makes the program exit with code 2.
    EXPECT_EQ(2, run.exitCode) << text;
    EXPECT_NE(std::string::npos,
              text.find("FAILURE : XOR disabling. Data loss will occur on the next NAND fatal event."))
        << text;
    EXPECT_EQ(std::string::npos, text.find("SUCCESS")) << text;

    // Both drives: each verdict is shown, and the run fails.
    run = testsupport::runBuiltProgram(PELMORA_BIN, {"start", "-scan", "Health"}, dir.string());
    text = run.out + run.err;
    EXPECT_EQ(2, run.exitCode) << text;
    EXPECT_NE(std::string::npos, text.find("Tavlo SSD SIMSCANGOOD")) << text;
    EXPECT_NE(std::string::npos, text.find("SUCCESS : Completed successfully.")) << text;
    EXPECT_NE(std::string::npos, text.find("FAILURE : XOR disabling.")) << text;
}
