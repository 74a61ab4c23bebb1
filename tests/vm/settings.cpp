// Drive settings against a real Linux kernel: scripts/vm/run-vm.py boots QEMU once with an
// emulated SATA disk and an NVMe controller and runs the settings probe
// (tests/vm/settings_probe.cpp) in place of the tool, with smartctl and nvme-cli between
// its runs. The write cache the kit switches is the one the reference tools then report,
// and settings the emulated drives lack come back as the drives' refusals, never success.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "tests/vm/VmBoot.h"

namespace {

using boost::property_tree::ptree;

const std::vector<std::string> COMMANDS = {
    "pelmora ata-cache off",       "smartctl -g wcache /dev/sg0",      "pelmora ata-cache on",
    "smartctl -g wcache /dev/sg0", "pelmora nvme-cache off",           "nvme get-feature /dev/nvme0 -f 6",
    "pelmora nvme-cache on",       "nvme get-feature /dev/nvme0 -f 6", "pelmora unsupported",
};

// The job up to its list of command lines.
const char DRIVES_JOB[] = R"({"drives": [
    {"kind": "ata", "serial": "BTGP812300AB480", "model": "TAVLO GPL0480S2AA1B", "firmware": "G201TV10",
     "size_mib": 256},
    {"kind": "nvme", "serial": "PHKV71230045480AGN", "size_mib": 256}], "commands": )";

struct Outcome {
    std::string failure;
    std::vector<std::string> out;
    std::vector<int> rc;
};

const Outcome& outcome()
{
    static const Outcome result = [] {
        Outcome o;
        const vmboot::Boot boot = vmboot::boot(PROBE_BIN, std::string(DRIVES_JOB) + vmboot::commandList(COMMANDS) + "}",
                                               COMMANDS.size(), "settings");
        o.failure = boot.failure;
        for (const vmboot::CommandRun& run : boot.runs) {
            o.out.push_back(run.out);
            o.rc.push_back(run.exitCode);
        }
        return o;
    }();
    return result;
}

bool succeeded(const ptree& line)
{
    return line.get<int>("category", -1) == 0 && line.get<int>("code", -1) == 0;
}

// "Write cache is:   Enabled" -> "on".
std::string smartctlCache(const std::string& text)
{
    if (text.find("Write cache is:") == std::string::npos)
        return "?";
    const std::string rest = text.substr(text.find("Write cache is:"));
    return rest.find("Enabled") != std::string::npos && rest.find("Enabled") < rest.find('\n') ? "on" : "off";
}

// "... Current value:0x00000001" -> 1; -1 when there is none.
long nvmeValue(const std::string& text)
{
    const std::size_t at = text.find("value:");
    if (at == std::string::npos)
        return -1;
    return std::strtol(text.c_str() + at + 6, nullptr, 16);
}

TEST(SettingsInTheVm, AtaWriteCacheSwitchedThroughSetFeaturesAsSmartctlSeesIt)
{
    const Outcome& o = outcome();
    ASSERT_EQ("", o.failure);
    const struct {
        std::size_t probe, reference;
        const char* state;
    } steps[] = {{0, 1, "off"}, {2, 3, "on"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.state);
        EXPECT_EQ(0, o.rc[step.probe]) << o.out[step.probe];
        const std::vector<ptree> lines = vmboot::jsonLines(o.out[step.probe]);
        ASSERT_EQ(1u, lines.size()) << o.out[step.probe];
        EXPECT_TRUE(succeeded(lines[0])) << o.out[step.probe];
        EXPECT_EQ(step.state, lines[0].get<std::string>("value"));
        EXPECT_EQ(step.state, smartctlCache(o.out[step.reference])) << o.out[step.reference];
    }
}

TEST(SettingsInTheVm, NvmeVolatileWriteCacheReadBackAsNvmeCliSeesIt)
{
    const Outcome& o = outcome();
    ASSERT_EQ("", o.failure);
    const struct {
        std::size_t probe, reference;
        const char* value;
        long raw;
    } steps[] = {{4, 5, "False", 0}, {6, 7, "True", 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        const std::vector<ptree> lines = vmboot::jsonLines(o.out[step.probe]);
        ASSERT_EQ(2u, lines.size()) << o.out[step.probe];
        EXPECT_TRUE(succeeded(lines[0])) << o.out[step.probe];
        EXPECT_TRUE(succeeded(lines[1])) << o.out[step.probe];
        EXPECT_EQ(step.value, lines[1].get<std::string>("value"));
        EXPECT_EQ(step.raw, nvmeValue(o.out[step.reference])) << o.out[step.reference];
    }
}

TEST(SettingsInTheVm, SettingsTheDrivesLackAreRefusedByThem)
{
    const Outcome& o = outcome();
    ASSERT_EQ("", o.failure);
    const std::vector<ptree> lines = vmboot::jsonLines(o.out[8]);
    ASSERT_EQ(4u, lines.size()) << o.out[8];
    for (const ptree& line : lines) {
        const std::string what = line.get<std::string>("action");
        EXPECT_FALSE(succeeded(line)) << what;
        // The request reached the drive and the drive said no, rather than the kit's own checks.
        EXPECT_NE(10, line.get<int>("category")) << what;
        const std::string value = line.get<std::string>("value", "");
        EXPECT_TRUE(value.empty() || value == "0") << what << ": nothing read, got " << value;
    }
}

} // namespace
