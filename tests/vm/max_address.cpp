// The maximum address against a real Linux kernel: scripts/vm/run-vm.py boots QEMU with
// one emulated SATA disk and runs the probe (tests/vm/max_address_probe.cpp) in place of
// the tool. The native maximum LBA the kit reads is the disk's last sector as smartctl
// reports the disk's size; once a file system on the disk is mounted, a set is refused
// before any command reaches the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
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

const Outcome& outcome()
{
    static const Outcome result = [] {
        Outcome o;
        const vmboot::Boot boot = vmboot::boot(PROBE_BIN, JOB, 3, "maxaddr");
        o.failure = boot.failure;
        for (const vmboot::CommandRun& run : boot.runs) {
            Command c;
            c.exitCode = run.exitCode;
            c.out = run.out;
            c.err = run.err;
            c.lines = vmboot::jsonLines(run.out);
            o.commands.push_back(c);
        }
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
