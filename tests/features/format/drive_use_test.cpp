/*
 * Checks whether a drive's disk is in use, and two helpers that check relies on, against a
 * FakeSystem passed by its root. Each table case builds a fresh fake system and device and lets
 * one lambda change either of them. It then compares the returned Status's category and code, with
 * -1 meaning success. The second test covers how the other namespaces of an NVMe controller are
 * listed from the node name alone. The third covers how a device path resolves to a disk node and
 * what the partition check reports for it.
 */
#include "features/format/DriveUse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "tests/support/EraseFakes.h"

namespace {

using namespace erasetest;
using sxv::features::format::checkDriveInUse;
namespace props = sxv::core::properties;

// One NVMe namespace with two partitions and one SATA disk behind sg0 with
// one partition; each case changes the system one way.
TEST(DriveInUse, MountsSwapHoldersAndTheSystemPartitionRefuseUnknownsFailClosed)
{
    // Each case gets both the fake system and the device, because the system-partition case
    // changes the device's partitions rather than anything in the system.
    struct Case {
        const char* what;
        std::string devicePath;
        std::function<void(FakeSystem&, sxv::core::Device&)> setUp;
        int category; // -1: success
        int code;
    };
    const Case cases[] = {
        {"nothing in use", "/dev/nvme0n1", [](FakeSystem&, sxv::core::Device&) {}, -1, 0},
        {"nothing in use behind sg", "/dev/sg0", [](FakeSystem&, sxv::core::Device&) {}, -1, 0},
        {"whole namespace mounted", "/dev/nvme0n1",
         [](FakeSystem& s, sxv::core::Device&) { s.mount("259:0", "/dev/nvme0n1", "/mnt"); }, 10, 192},
        {"partition mounted, matched by number", "/dev/nvme0n1",
         [](FakeSystem& s, sxv::core::Device&) { s.mount("259:2", "/dev/root", "/"); }, 10, 192},
        {"partition mounted, matched by source", "/dev/sg0",
         [](FakeSystem& s, sxv::core::Device&) { s.mount("0:33", "/dev/sda1", "/home"); }, 10, 192},
        {"another disk mounted", "/dev/nvme0n1",
         [](FakeSystem& s, sxv::core::Device&) { s.mount("8:1", "/dev/sda1", "/home"); }, -1, 0},
        {"partition used as swap", "/dev/nvme0n1", [](FakeSystem& s, sxv::core::Device&) { s.swap("/dev/nvme0n1p2"); },
         10, 192},
        {"partition under a volume group", "/dev/nvme0n1",
         [](FakeSystem& s, sxv::core::Device&) { s.hold("nvme0n1/nvme0n1p1", "dm-0"); }, 10, 192},
        {"system partition found at discovery", "/dev/nvme0n1",
         [](FakeSystem&, sxv::core::Device& d) {
             // A partition flagged as the OS partition at discovery refuses the check even though
             // nothing is mounted, swapped or held in the fake system.
             sxv::core::Partition partition;
             partition.getAttributes().set(sxv::core::Attribute(props::OS(), true));
             d.addPartition(partition);
         },
         10, 192},
        {"user-space driver node", "/var/tmp/vomu/dev/nvme3n1", [](FakeSystem&, sxv::core::Device&) {}, -1, 0},
        {"SCSI device that is no disk", "/dev/sg5",
         [](FakeSystem& s, sxv::core::Device&) {
             // The comma operator runs both calls: sg5 is added, then its device/block entry is
             // removed, so the node resolves to no disk and the check passes rather than refusing.
             s.addGenericNode("sg5", "x"), s.remove("/sys/class/scsi_generic/sg5/device/block");
         },
         -1, 0},
        {"unknown node", "/dev/nvme9n1", [](FakeSystem&, sxv::core::Device&) {}, 0, 9},
        {"no device path", "", [](FakeSystem&, sxv::core::Device&) {}, 0, 9},
        {"unreadable mount table", "/dev/nvme0n1",
         [](FakeSystem& s, sxv::core::Device&) { s.remove("/proc/self/mountinfo"); }, 0, 9},
        {"unreadable device number", "/dev/nvme0n1",
         [](FakeSystem& s, sxv::core::Device&) { s.remove("/sys/class/block/nvme0n1/nvme0n1p1/dev"); }, 0, 9},
    };
    // A fresh system and device per case keep one case's mounts, removals or partitions from
    // reaching the next.
    for (const Case& c : cases) {
        FakeSystem system;
        // nvme0n1 is 259:0 with partitions 259:1 and 259:2, and sda is 8:0 with 8:1. So 259:2
        // mounted as /dev/root is caught by number alone. A mount numbered 0:33 matches nothing
        // and is caught only by its source /dev/sda1, through sg0.
        system.addDisk("nvme0n1", "259:0", {{"nvme0n1p1", "259:1"}, {"nvme0n1p2", "259:2"}});
        system.addDisk("sda", "8:0", {{"sda1", "8:1"}});
        system.addGenericNode("sg0", "sda");
        sxv::core::Device device;
        device.setAttributeValue(props::DevicePath(), c.devicePath);
        c.setUp(system, device);
        Status result = checkDriveInUse(device, system.root);
        if (c.category < 0) {
            EXPECT_TRUE(result.succeeded()) << c.what << ": " << result.toString();
        } else {
            EXPECT_EQ(c.category, result.getCategory()) << c.what;
            EXPECT_EQ(c.code, result.getCode()) << c.what;
        }
    }
}

// The namespaces beside one are named as discovery names them; anything
// else is no namespace node.
TEST(DriveInUse, OtherNamespacesOfTheController)
{
    FakeSystem system;
    // Every disk here gets the same device numbers, so only the names decide. nvme1n1 and nvme10n1
    // belong to other controllers and must not be taken for nvme0n1's by prefix.
    for (const char* name : {"nvme0n1", "nvme0n2", "nvme0n10", "nvme1n1", "nvme10n1"}) {
        system.addDisk(name, "259:0", {{std::string(name) + "p1", "259:1"}});
    }
    system.addDisk("sda", "8:0");
    std::vector<std::string> others;
    ASSERT_TRUE(sxv::features::format::listOtherNamespaces("/dev/nvme0n1", system.root, others));
    // The result comes back in string order, so nvme0n10 sorts before nvme0n2.
    EXPECT_EQ((std::vector<std::string>{"/dev/nvme0n10", "/dev/nvme0n2"}), others);
    others.clear();
    // nvme1n1 must not see nvme10n1 as a namespace of its own controller, although the name starts
    // the same.
    ASSERT_TRUE(sxv::features::format::listOtherNamespaces("/dev/nvme1n1", system.root, others));
    EXPECT_TRUE(others.empty());
    // A controller node, a partition, a SCSI generic node, a bare name without /dev and an empty
    // path are each answered with false.
    for (const char* notANamespace : {"/dev/nvme0", "/dev/nvme0n1p1", "/dev/sg0", "nvme0n1", ""}) {
        EXPECT_FALSE(sxv::features::format::listOtherNamespaces(notANamespace, system.root, others)) << notANamespace;
    }
    // Without /dev the listing cannot be made, so even a valid namespace node gives false.
    system.remove("/dev");
    EXPECT_FALSE(sxv::features::format::listOtherNamespaces("/dev/nvme0n1", system.root, others));
}

TEST(DriveInUse, TheDiskAnEraseReachesAndItsPartitions)
{
    FakeSystem system;
    system.addDisk("nvme0n1", "259:0", {{"nvme0n1p1", "259:1"}, {"nvme0n1p2", "259:2"}});
    system.addDisk("sda", "8:0");
    system.addGenericNode("sg0", "sda");
    struct Case {
        const char* devicePath;
        const char* disk;
        int partitions; // the core status of the partition check
        bool known;
    };
    const Case cases[] = {
        {"/dev/nvme0n1", "/dev/nvme0n1", 2, true},
        {"/dev/sg0", "/dev/sda", 3, true},
        {"/var/tmp/vomu/dev/nvme3n1", "", 3, true},
        {"/dev/nvme9n1", "", 9, false},
    };
    for (const Case& c : cases) {
        // Seeded with a value so the expectation shows findDiskNode overwrites it, with empty for
        // the user-space and unknown nodes.
        std::string disk = "left over";
        EXPECT_EQ(c.known, sxv::features::format::findDiskNode(c.devicePath, system.root, disk).succeeded())
            << c.devicePath;
        EXPECT_EQ(c.disk, disk) << c.devicePath;
        // nvme0n1 with two partitions gives 2. sda behind sg0 has none and gives 3, as does the
        // user-space node, and the unknown node gives 9.
        EXPECT_EQ(c.partitions, sxv::features::format::checkNodePartitions(c.devicePath, system.root).getCode())
            << c.devicePath;
    }
}

} // namespace
