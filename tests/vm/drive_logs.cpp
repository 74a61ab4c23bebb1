// The drive-log readers against a real Linux kernel: scripts/vm/run-vm.py boots QEMU with an
// emulated SATA disk and an NVMe controller, none of which keeps the maker's event, assert,
// panic or telemetry logs, and runs the probe (tests/vm/drive_log_probe.cpp) in place of the
// tool. Every reader must come back with a failing status and no data, and the probe must
// run to its end.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <boost/filesystem.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "tests/support/RunProgram.h"

namespace {

namespace fs = boost::filesystem;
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

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const Outcome& outcome()
{
    static const Outcome result = [] {
        Outcome o;
        char pattern[] = "/tmp/pelmora-vm-logs-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            o.failure = "cannot make a temporary folder";
            return o;
        }
        const fs::path work(pattern);
        std::ofstream((work / "job.json").string()) << JOB;
        const std::string script = std::string(PELMORA_SOURCE_DIR) + "/scripts/vm/run-vm.py";
        const testsupport::ProgramRun run = testsupport::runProgram(
            "/usr/bin/python3", {script, "--tool", PROBE_BIN, "--job", (work / "job.json").string(), "--out-dir",
                                 (work / "out").string(), "--timeout", "300"});
        if (run.exitCode != 0) {
            o.failure = "the machine did not run (exit " + std::to_string(run.exitCode) + "):\n" + run.err;
        } else {
            o.exitCode = std::stoi(readFile((work / "out" / "0.rc").string()));
            o.err = readFile((work / "out" / "0.err").string());
            std::istringstream out(readFile((work / "out" / "0.out").string()));
            std::string line;
            while (std::getline(out, line)) {
                std::istringstream text(line);
                ptree tree;
                try {
                    boost::property_tree::read_json(text, tree);
                    o.lines.push_back(tree);
                } catch (const boost::property_tree::json_parser_error&) {
                }
            }
        }
        fs::remove_all(work);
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
