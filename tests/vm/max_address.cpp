// The maximum address against a real Linux kernel: scripts/vm/run-vm.py boots QEMU with
// one emulated SATA disk and runs the probe (tests/vm/max_address_probe.cpp) in place of
// the tool. The native maximum LBA the kit reads is the disk's last sector as smartctl
// reports the disk's size; once a file system on the disk is mounted, a set is refused
// before any command reaches the disk.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <regex>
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
     "size_mib": 64}],
  "commands": ["smartctl -i /dev/sda",
               "pelmora",
               "mke2fs -q /dev/sda && mkdir -p /mnt && mount -t ext4 /dev/sda /mnt && pelmora set"]})";

struct Command {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<ptree> lines;
};

struct Outcome {
    std::string failure;
    std::vector<Command> commands;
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
        char pattern[] = "/tmp/pelmora-vm-maxaddr-XXXXXX";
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
            for (int i = 0; i < 3; ++i) {
                Command c;
                const std::string base = (work / "out" / std::to_string(i)).string();
                c.exitCode = std::stoi(readFile(base + ".rc"));
                c.out = readFile(base + ".out");
                c.err = readFile(base + ".err");
                std::istringstream out(c.out);
                std::string line;
                while (std::getline(out, line)) {
                    std::istringstream text(line);
                    ptree tree;
                    try {
                        boost::property_tree::read_json(text, tree);
                        c.lines.push_back(tree);
                    } catch (const boost::property_tree::json_parser_error&) {
                    }
                }
                o.commands.push_back(c);
            }
        }
        fs::remove_all(work);
        return o;
    }();
    return result;
}

// The disk's size in sectors from smartctl's "User Capacity" and "Sector Size" lines.
uint64_t smartctlSectors(const std::string& text)
{
    std::smatch capacity;
    std::smatch sector;
    if (!std::regex_search(text, capacity, std::regex("User Capacity:\\s*([0-9,]+) bytes")) ||
        !std::regex_search(text, sector, std::regex("Sector Size:\\s*([0-9]+) bytes"))) {
        return 0;
    }
    std::string digits = capacity[1].str();
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    return std::stoull(digits) / std::stoull(sector[1].str());
}

TEST(MaxAddressInTheVm, NativeMaximumIsTheDisksLastSector)
{
    const Outcome& o = outcome();
    ASSERT_EQ("", o.failure);
    const uint64_t sectors = smartctlSectors(o.commands[0].out);
    ASSERT_NE(0u, sectors) << o.commands[0].out;
    const Command& read = o.commands[1];
    ASSERT_EQ(0, read.exitCode) << read.err;
    ASSERT_EQ(2u, read.lines.size()) << read.out;
    EXPECT_EQ(0, read.lines[0].get<int>("readCode")) << read.out;
    EXPECT_EQ(sectors - 1, read.lines[0].get<uint64_t>("native")) << read.out;
}

TEST(MaxAddressInTheVm, SetIsRefusedOnADiskWithAMountedFileSystem)
{
    const Outcome& o = outcome();
    ASSERT_EQ("", o.failure);
    const Command& set = o.commands[2];
    ASSERT_EQ(0, set.exitCode) << set.out << set.err;
    ASSERT_EQ(2u, set.lines.size()) << set.out;
    EXPECT_EQ(0, set.lines[0].get<int>("readCode")) << "reading still goes ahead";
    EXPECT_EQ(10, set.lines[0].get<int>("setCategory")) << set.out;
    EXPECT_EQ(192, set.lines[0].get<int>("setCode")) << set.out;
    EXPECT_EQ(0, set.lines[0].get<int>("sent")) << set.out;
}

} // namespace
