// The drive-log readers against a real Linux kernel: scripts/vm/run-vm.py boots QEMU with an
// emulated SATA disk and an NVMe controller, none of which keeps the maker's event, assert,
// panic or telemetry logs, and runs the probe (tests/vm/drive_log_probe.cpp) in place of the
// tool. Every reader must come back with a failing status and no data, and the probe must
// run to its end.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "tests/vm/VmBoot.h"

namespace {

using boost::property_tree::ptree;

const char JOB[] = R"({"drives": [
    {"kind": "ata", "serial": "BTGP812300AB480", "model": "TAVLO GPL0480S2AA1B", "firmware": "G201TV10",
     "size_mib": 256},
    {"kind": "nvme", "serial": "PHKV71230045480AGN", "size_mib": 256}],
  "commands": ["pelmora"]})";

struct Outcome {
    std::string failure; // why there is nothing to check
    int exitCode = -1;
    std::vector<ptree> lines;
    std::string err;
};

const Outcome& outcome()
{
    static const Outcome result = [] {
        Outcome o;
        const vmboot::Boot boot = vmboot::boot(PROBE_BIN, JOB, 1, "logs");
        o.failure = boot.failure;
        if (o.failure.empty()) {
            o.exitCode = boot.runs[0].exitCode;
            o.err = boot.runs[0].err;
            o.lines = vmboot::jsonLines(boot.runs[0].out);
        }
        return o;
    }();
    return result;
}

TEST(DriveLogsInTheVm, EveryReaderAnswersWithAStatusAndNoData)
{
    const Outcome& o = outcome();
    ASSERT_EQ("", o.failure);
    EXPECT_EQ(0, o.exitCode) << o.err;
    ASSERT_FALSE(o.lines.empty());
    EXPECT_EQ(2, o.lines.back().get<int>("done", -1)) << "the probe ran through both drives";

    std::map<std::string, int> readersPerDrive;
    for (const ptree& line : o.lines) {
        if (line.count("done"))
            continue;
        const std::string what = line.get<std::string>("path") + " " + line.get<std::string>("reader");
        ++readersPerDrive[line.get<std::string>("path")];
        const bool success = line.get<int>("category") == 0 && line.get<int>("code") == 0;
        EXPECT_FALSE(success) << what;
        EXPECT_EQ(0u, line.get<uint64_t>("bytes")) << what;
    }
    ASSERT_EQ(2u, readersPerDrive.size());
    for (const auto& drive : readersPerDrive) {
        EXPECT_EQ(6, drive.second) << drive.first;
    }
}

TEST(DriveLogsInTheVm, MakerLogsAreRefusedByTheDrivesThemselves)
{
    const Outcome& o = outcome();
    ASSERT_EQ("", o.failure);
    for (const ptree& line : o.lines) {
        if (line.count("done"))
            continue;
        const std::string reader = line.get<std::string>("reader");
        const std::string path = line.get<std::string>("path");
        if (reader == "event log (maker)" || reader == "assert log" ||
            (reader == "event log (SMI)" && path.find("nvme") != std::string::npos)) {
            // The commands reached the drive and the drive said no: a command status, not a
            // refusal of the kit's own checks (category 10, or 35 for a missing command set).
            EXPECT_NE(10, line.get<int>("category")) << path << " " << reader;
            EXPECT_NE(35, line.get<int>("code")) << path << " " << reader;
        }
    }
}

} // namespace
