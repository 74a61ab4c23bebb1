// The tool run without the rights it needs, against a real kernel, in one boot of
// scripts/vm/run-vm.py. The drive nodes are as a stock system has them (root:disk, mode
// 0660): a user outside "disk" may open none of them, and a member of "disk" may open them
// but may send no NVMe admin command. Either used to get a list that left out or misread
// drives, with exit code 0; the tool now stops with what it needs. Then, as root, the
// system refuses two nodes (copies on a file system mounted "nodev", bound over the nodes,
// as a container or a security module may refuse them): those drives are listed with the
// refusal in their place and the run fails, and nothing is erased.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/vm/VmBoot.h"

namespace {

const char SATA_SERIAL[] = "BTGP812300AB480";
const char NVME_SERIAL[] = "PHKV71230045480AGN";
const std::string NEEDS_ROOT = "Error: This command needs root rights to reach the drives: run it as root, or give "
                               "the program the capabilities CAP_SYS_ADMIN and CAP_SYS_RAWIO.\n";
const std::string REFUSED = "Permission denied: the system refused access to ";

const std::string AS_USER = "busybox su pel -s /bin/sh -c ";
const std::string AS_DISK_MEMBER = "busybox su dsk -s /bin/sh -c ";

const std::vector<std::pair<std::string, std::string>> COMMANDS = {
    {"setup", "mkdir -p /etc && printf 'root:x:0:0:root:/root:/bin/sh\\npel:x:1000:1000:pel:/tmp:/bin/sh\\n"
              "dsk:x:1001:6:dsk:/tmp:/bin/sh\\n' > /etc/passwd &&"
              " printf 'root:x:0:\\npel:x:1000:\\ndisk:x:6:dsk\\n' > /etc/group &&"
              " chown root:disk /dev/sg* /dev/sd* /dev/nvme* && chmod 660 /dev/sg* /dev/sd* /dev/nvme* &&"
              " " +
                  AS_DISK_MEMBER + "'id -G'"},
    {"root list", "pelmora show -tavlossd"},
    {"user list", AS_USER + "'cd /tmp && pelmora show -tavlossd'"},
    {"user smart", AS_USER + "'cd /tmp && pelmora show -smart -tavlossd 0'"},
    {"user scan", AS_USER + "'cd /tmp && pelmora start -scan -tavlossd 0; echo rc=$?; ls /tmp/output 2>&1'"},
    {"user version", AS_USER + "'pelmora version'"},
    // Beside it, the reference tool refuses the same user.
    {"user smartctl", AS_USER + "'smartctl -i /dev/sg0 > /dev/null'"},
    {"disk member list", AS_DISK_MEMBER + "'cd /tmp && pelmora show -tavlossd'"},
    {"disk member json", AS_DISK_MEMBER + "'cd /tmp && pelmora show -output json -tavlossd'"},
    {"disk member erase", AS_DISK_MEMBER + "'cd /tmp && pelmora delete -force -tavlossd 0'"},
    {"refuse two nodes", "mkdir -p /mnt/nodev && mount -t tmpfs -o nodev tmpfs /mnt/nodev &&"
                         " cp -a /dev/nvme0 /dev/sg0 /mnt/nodev/ && mount --bind /mnt/nodev/nvme0 /dev/nvme0 &&"
                         " mount --bind /mnt/nodev/sg0 /dev/sg0 && echo bound"},
    {"refused list", "pelmora show -tavlossd"},
    {"refused json", "pelmora show -output json -tavlossd"},
    {"refused smart", "pelmora show -smart -tavlossd 0"},
    {"refused erase", "pelmora delete -force -tavlossd 0"},
    {"refused scan", "cd /tmp && pelmora start -scan -tavlossd"},
};

using vmboot::CommandRun;
using vmboot::jsonText;

std::string jobJson(const std::string& commands)
{
    return vmboot::jobOf({vmboot::catalogueSataDisk(SATA_SERIAL),
                          "{\"kind\": \"scsi\", \"vendor\": \"TAVLO\", \"model\": \"NKP0480SAAA1B2\", \"serial\": "
                          "\"SN0480S42\", \"firmware\": \"N210\", \"size_mib\": 64}",
                          "{\"kind\": \"nvme\", \"serial\": " + jsonText(NVME_SERIAL) + ", \"size_mib\": 256}"},
                         commands);
}

const vmboot::NamedBoot& bed()
{
    static const vmboot::NamedBoot booted = vmboot::bootNamed(PELMORA_BIN, COMMANDS, jobJson, "rights");
    return booted;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

#define REQUIRE_BED()                                                                                                  \
    ASSERT_EQ(bed().failure, "") << "the virtual machine could not run";                                               \
    ASSERT_EQ(bed().of("setup").out, "6\n") << bed().of("setup").err

// Root's list, for the order the refused list must keep: the NVMe drive, then the SATA and
// SCSI disks.
TEST(VmRights, RootListsEveryDrive)
{
    REQUIRE_BED();
    const CommandRun& run = bed().of("root list");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, "Index : 0\nDevice Path : /dev/nvme0n1\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "Index : 1\nDevice Path : /dev/sg0\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "Index : 2\nDevice Path : /dev/sg1\n")) << run.out;
}

// A user outside "disk" got the SATA and SCSI disks unread ("Property not found", "Device does
// not support this command set.") and no NVMe drive, with exit code 0; "delete" began an erase.
// A member of "disk" got the SATA disk whole but no NVMe drive, so every index moved.
TEST(VmRights, WithoutRootEveryDriveCommandStopsWithWhatItNeeds)
{
    REQUIRE_BED();
    for (const char* name : {"user list", "user smart", "disk member list", "disk member erase"}) {
        SCOPED_TRACE(name);
        const CommandRun& run = bed().of(name);
        EXPECT_EQ(run.exitCode, 77) << run.err;
        EXPECT_EQ(run.out, NEEDS_ROOT);
    }
    const CommandRun& scan = bed().of("user scan");
    EXPECT_TRUE(contains(scan.out, NEEDS_ROOT + "rc=77\n")) << scan.out;
    EXPECT_TRUE(contains(scan.out, "No such file or directory")) << "no output folder was made\n" << scan.out;

    const CommandRun& json = bed().of("disk member json");
    EXPECT_EQ(json.exitCode, 77);
    boost::property_tree::ptree tree;
    ASSERT_TRUE(vmboot::parseJson(json.out, tree)) << json.out;
    EXPECT_EQ(tree.get<int>("Error_Type", 0), 77);

    EXPECT_EQ(bed().of("user version").exitCode, 0) << bed().of("user version").out;
    EXPECT_TRUE(contains(bed().of("user version").out, "Version")) << bed().of("user version").out;
    // The reference tool refuses that user as well.
    EXPECT_NE(bed().of("user smartctl").exitCode, 0);
}

// With root's rights, the nodes the system refuses were taken for drives of no known command
// set, or left out (the NVMe drive), with exit code 0. Now each is listed in its place with
// the refusal naming its node, the other drive is listed as ever, and the run fails.
TEST(VmRights, DrivesTheSystemRefusesAreListedWithTheRefusalAndFailTheRun)
{
    REQUIRE_BED();
    ASSERT_EQ(bed().of("refuse two nodes").out, "bound\n") << bed().of("refuse two nodes").err;

    const CommandRun& list = bed().of("refused list");
    EXPECT_EQ(list.exitCode, 77) << list.out << list.err;
    EXPECT_TRUE(
        contains(list.out, "Index : 0\nDevice Path : /dev/nvme0n1\nDeviceStatus : " + REFUSED + "/dev/nvme0.\n"))
        << list.out;
    EXPECT_TRUE(contains(list.out, "Index : 1\nDevice Path : /dev/sg0\nDeviceStatus : " + REFUSED + "/dev/sg0.\n"))
        << list.out;
    EXPECT_TRUE(contains(list.out, "Index : 2\nDevice Path : /dev/sg1\n")) << list.out;
    EXPECT_TRUE(contains(list.out, "Serial Number : SN0480S42")) << list.out;

    const CommandRun& json = bed().of("refused json");
    EXPECT_EQ(json.exitCode, 77);
    boost::property_tree::ptree tree;
    EXPECT_TRUE(vmboot::parseJson(json.out, tree)) << json.out;
    EXPECT_TRUE(contains(json.out, REFUSED + "/dev/nvme0.")) << json.out;

    for (const char* name : {"refused smart", "refused erase"}) {
        SCOPED_TRACE(name);
        const CommandRun& run = bed().of(name);
        EXPECT_EQ(run.exitCode, 77) << run.out << run.err;
        EXPECT_TRUE(contains(run.out, "Error: " + REFUSED + "/dev/nvme0.\n")) << run.out;
        EXPECT_FALSE(contains(run.out, "successful")) << run.out;
    }

    // The scan goes on with the drive it may reach and fails with the refusal.
    const CommandRun& scan = bed().of("refused scan");
    EXPECT_EQ(scan.exitCode, 77) << scan.out << scan.err;
    EXPECT_TRUE(contains(scan.out, "Status : " + REFUSED + "/dev/nvme0.")) << scan.out;
    EXPECT_TRUE(contains(scan.out, "SN0480S42")) << scan.out;
}

} // namespace
