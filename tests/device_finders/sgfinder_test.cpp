/*
 * Tests the SCSI generic finder against a fake sysfs tree and a fake platform. Each test builds
 * nodes, partition links and mount tables through the fixture's helpers, sets on the platform
 * which command paths pass and which nodes fail or are refused, then calls scan and checks the
 * devices listed. The tests cover which nodes are listed and in what order, which command path and
 * protocol identifier a drive gets, how refusals are kept, cloning, partitions, and how the
 * partition holding the running system's root is marked. The tree, platform and finder belong to
 * the fixture; the looping tests change them between scans and expect each scan to see the new
 * state.
 */
#include "device_finders/linux/device_finder_sg/DeviceFinder_SG.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "features/product_identifiers/ProductIdentifier.h"
#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"
#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"
#include "tests/support/DiscoveryFakes.h"
#include "tests/support/FinderFixture.h"

namespace {

namespace properties = sxv::core::properties;
using sxv::core::Device;
using sxv::device_finders::sg::DeviceFinder;
using Devices = std::vector<std::unique_ptr<Device>>;

// The SCSI device of a SATA port; several tests place their first node, and its partitions, under
// it.
const std::string SATA_HOST = "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0";

class SgFinderTest : public testsupport::FinderFixture<DeviceFinder> {
protected:
    // Made up front, so the block class directory exists even in tests that add no partition.
    SgFinderTest() { tree.directory("/sys/class/block"); }

    // A SCSI generic node with its sysfs entry; `host` is the SCSI device's place in the
    // device tree.
    void addNode(const std::string& name, const std::string& type, const std::string& host,
                 const std::string& model = " TAVLO SSD  \n", bool devNode = true)
    {
        // The sysfs entry sits under the host's device path, e.g.
        // /sys/devices/pci0000:00/.../0:0:0:0/scsi_generic/sg0 for sg0 on SATA_HOST.
        const std::string target = "/sys/devices/" + host + "/scsi_generic/" + name;
        tree.file(target + "/device/type", type);
        tree.file(target + "/device/model", model);
        tree.file(target + "/device/rev", "FW01\n");
        // The link is relative to /sys/class/scsi_generic, so "../../devices/..." resolves to the
        // entry written above.
        tree.link("/sys/class/scsi_generic/" + name, "../../devices/" + host + "/scsi_generic/" + name);
        // With devNode false the node has sysfs data but no /dev entry, and the first test expects
        // such a node to be left out.
        if (devNode) {
            tree.file("/dev/" + name, "");
        }
    }
    void addPartition(const std::string& host, const std::string& disk, const std::string& partition)
    {
        // A partition is tied to its disk and host only through this link's target,
        // host/block/disk/partition.
        tree.link("/sys/class/block/" + partition, "../../devices/" + host + "/block/" + disk + "/" + partition);
    }
    void mounts(const std::string& content) { tree.file("/proc/self/mounts", content); }

    // Paths of the partitions carrying the OS flag, in the device's own partition order.
    static std::vector<std::string> osPartitions(const Device& device)
    {
        std::vector<std::string> marked;
        for (const auto& partition : device.getPartitions()) {
            if (partition.getAttributes().getBool(properties::OS())) {
                marked.push_back(partition.getAttributes().getString(properties::Path()));
            }
        }
        return marked;
    }
};

TEST_F(SgFinderTest, ListsDisksInListingOrderLeavingOutUsbAndOtherTypes)
{
    // Expected: sg0 and sg1 listed; sg10 sits under a USB path; sg2 has type 5; sg3 has no /dev
    // node.
    addNode("sg0", "0\n", SATA_HOST);
    addNode("sg1", "0\n", "pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0");
    addNode("sg10", "0\n", "pci0000:00/0000:00:14.0/USB3/3-1/3-1:1.0/host6/target6:0:0/6:0:0:0");
    addNode("sg2", "5\n", "pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0");
    addNode("sg3", "0\n", "pci0000:00/0000:00:1f.2/ata4/host3/target3:0:0/3:0:0:0", "X", false);

    Devices devices = scan();
    EXPECT_EQ((std::vector<std::string>{"/dev/sg0", "/dev/sg1"}), paths(devices));
    ASSERT_FALSE(devices.empty());
    // The model written as " TAVLO SSD  \n" is read back without its outer spaces and newline, as
    // is the revision.
    EXPECT_EQ("TAVLO SSD", devices[0]->getAttributes().getString(properties::ModelNumber()));
    EXPECT_EQ("FW01", devices[0]->getAttributes().getString(properties::Firmware()));

    // With USB scanning on, sg10 joins the list after sg1, keeping the listing order rather than
    // numeric order.
    finder.setUsbScan(true);
    EXPECT_EQ((std::vector<std::string>{"/dev/sg0", "/dev/sg1", "/dev/sg10"}), paths(scan()));
}

TEST_F(SgFinderTest, AtaPassThroughIsPreferredOverScsi)
{
    addNode("sg0", "0\n", SATA_HOST);
    addNode("sg1", "0\n", "pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0");
    addNode("sg2", "0\n", "pci0000:00/0000:00:1f.2/ata3/host2/target2:0:0/2:0:0:0");
    // Entries take the form "node|path name"; sg0 passes both the ATA and SCSI probes, sg1 only
    // SCSI.
    platform->passing = {"/dev/sg0|ata::scsi_sg", "/dev/sg0|scsi::sg", "/dev/sg1|scsi::sg"};
    platform->failingNodes = {"/dev/sg2"};
    sxv::features::product_identifiers::tavlo_ssd::ProductIdentifier productIdentifier;
    // The identifier is cloned into a shared pointer so the loop at the end can compare it by
    // address with each device's copy.
    finder.getProductIdentifiers().push_back(std::shared_ptr<sxv::core::ProductIdentifier>(productIdentifier.clone()));

    Devices devices = scan();
    ASSERT_EQ(3u, devices.size());

    const Device& ata = *devices[0];
    // Although sg0 passed two probes, only the ATA pass-through path is kept.
    EXPECT_EQ(1u, ata.getCommandPaths().size());
    EXPECT_NE(nullptr, ata.getCommandPath("ata::scsi_sg"));
    EXPECT_EQ((Device::CommandSetMap{{"ATA", "ata::scsi_sg"}}), ata.getCommandSets());
    ASSERT_EQ(1u, ata.getProtocolIdentifiers().size());
    EXPECT_NE(nullptr,
              dynamic_cast<sxv::protocol_identifiers::ata::ProtocolIdentifier*>(ata.getProtocolIdentifiers()[0].get()));

    // sg1 falls back to the SCSI path, because its ATA probe does not pass.
    const Device& scsi = *devices[1];
    EXPECT_EQ((Device::CommandSetMap{{"SCSI", "scsi::sg"}}), scsi.getCommandSets());
    ASSERT_EQ(1u, scsi.getProtocolIdentifiers().size());
    EXPECT_NE(nullptr, dynamic_cast<sxv::protocol_identifiers::scsi::ProtocolIdentifier*>(
                           scsi.getProtocolIdentifiers()[0].get()));

    // A node that does not open is still reported, without paths.
    const Device& closed = *devices[2];
    EXPECT_TRUE(closed.getCommandPaths().empty());
    EXPECT_TRUE(closed.getProtocolIdentifiers().empty());
    EXPECT_EQ("/dev/sg2", closed.getAttributes().getString(properties::DevicePath()));

    // Every device shares the finder's product identifier objects.
    for (const auto& device : devices) {
        // Each device, the unopened sg2 too, holds exactly one product identifier.
        ASSERT_EQ(1u, device->getProductIdentifiers().size());
        EXPECT_EQ(finder.getProductIdentifiers()[0], device->getProductIdentifiers()[0]);
    }
}

// A node the system does not let the tool open, or whose ATA probe it refuses, stays in the
// list with the refusal naming the node; one that merely fails keeps no refusal. The SCSI
// probe passing after a refused ATA probe does not make the drive a SCSI drive that is fine.
TEST_F(SgFinderTest, NodesTheSystemRefusesAreListedWithTheRefusal)
{
    // One row per node: the probes that pass, whether opening or the ATA probe is refused, whether
    // opening merely fails, and the refusal message expected.
    const struct {
        const char* node;
        const char* host;
        std::set<std::string> passing;
        bool refusedOpen;
        bool refusedProbe;
        bool failingOpen;
        std::string refusal; // "" : none
    } cases[] = {
        {"sg0",
         SATA_HOST.c_str(),
         {"|ata::scsi_sg"},
         true,
         false,
         false,
         "Permission denied: the system refused access to /dev/sg0."},
        {"sg1",
         SATA_HOST.c_str(),
         {"|scsi::sg"},
         false,
         true,
         false,
         "Permission denied: the system refused access to /dev/sg1."},
        {"sg2", SATA_HOST.c_str(), {}, false, true, false, "Permission denied: the system refused access to /dev/sg2."},
        {"sg3", SATA_HOST.c_str(), {}, false, false, true, ""},
        {"sg4", SATA_HOST.c_str(), {"|ata::scsi_sg"}, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const std::string node = std::string("/dev/") + c.node;
        // Nodes from earlier rows stay in the tree and are scanned again, so the device is picked
        // out by its path below.
        addNode(c.node, "0\n", c.host);
        // The platform's sets are cleared each row, so earlier rows' refusals do not follow into
        // later scans.
        platform->passing.clear();
        for (const std::string& path : c.passing) {
            platform->passing.insert(node + path);
        }
        platform->refusedNodes.clear();
        platform->refusedPaths.clear();
        platform->failingNodes.clear();
        if (c.refusedOpen) {
            platform->refusedNodes.insert(node);
        }
        if (c.refusedProbe) {
            // Only the ATA probe is refused; for sg1 the SCSI probe still passes, yet the refusal
            // must be recorded.
            platform->refusedPaths.insert(node + "|ata::scsi_sg");
        }
        if (c.failingOpen) {
            platform->failingNodes.insert(node);
        }

        Devices devices = scan();
        const Device* found = nullptr;
        for (const auto& device : devices) {
            if (device->getAttributes().getString(properties::DevicePath()) == node) {
                found = device.get();
            }
        }
        ASSERT_NE(nullptr, found);
        const sxv::core::Status& refusal = found->getAccessRefusal();
        // Rows sg3 and sg4 expect a successful status: a node that fails to open or opens cleanly
        // carries no refusal.
        if (c.refusal.empty()) {
            EXPECT_TRUE(refusal.succeeded()) << refusal.toString();
            continue;
        }
        EXPECT_TRUE(sxv::core::isAccessRefused(refusal)) << refusal.toString();
        EXPECT_EQ(c.refusal, refusal.getMessage());
        // Even when a refusal is recorded, no ATA command set may be attached.
        EXPECT_EQ(0u, found->getCommandSets().count("ATA")) << "an ATA path the system refused is not used";
    }
}

TEST_F(SgFinderTest, CloneKeepsOptionsAndPlatform)
{
    finder.setUsbScan(true);
    finder.setLogicalScan(true);
    auto copy = finder.clone();
    auto* sg = dynamic_cast<DeviceFinder*>(copy.get());
    ASSERT_NE(nullptr, sg);
    EXPECT_EQ("SG", sg->getName());
    EXPECT_TRUE(sg->getUsbScan());
    EXPECT_TRUE(sg->getLogicalScan());
    // The clone shares the same platform object, compared by pointer.
    EXPECT_EQ(platform, sg->getPlatform());
}

TEST_F(SgFinderTest, PartitionsAndTheSystemsOwn)
{
    // sdb1 and sdaa1 are linked under this second host, which belongs to sg10.
    const std::string otherHost = "pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0";
    addNode("sg1", "0\n", SATA_HOST);
    addNode("sg10", "0\n", otherHost);
    addPartition(SATA_HOST, "sda", "sda1");
    addPartition(SATA_HOST, "sda", "sda10");
    addPartition(SATA_HOST, "sda", "sda2");
    addPartition(otherHost, "sdb", "sdb1");
    addPartition(otherHost, "sdaa", "sdaa1");
    // The whole disk sda also gets a block link, alongside its partitions.
    tree.link("/sys/class/block/sda", "../../devices/" + SATA_HOST + "/block/sda");
    finder.setLogicalScan(true);

    struct Case {
        std::string mounts;
        std::vector<std::string> markedOnFirst;
    };
    const Case cases[] = {
        {"/dev/sda2 / ext4 rw 0 0\n", {"/dev/sda2"}},
        // Substring match: the first partition whose path is inside the line wins.
        {"/dev/sda10 / ext4 rw 0 0\n", {"/dev/sda1"}},
        {"/dev/sdb1 / ext4 rw 0 0\n/dev/sda2 /boot ext4 rw 0 0\n", {"/dev/sda2"}},
        // Two file systems on "/": nothing is marked, /boot neither.
        {"/dev/sda2 / ext4 rw 0 0\n/dev/sda1 / ext4 rw 0 0\n/dev/sda1 /boot ext4 rw 0 0\n", {}},
    };
    // Each row rewrites the mount table and scans again from the same tree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mounts);
        mounts(c.mounts);
        Devices devices = scan();
        ASSERT_EQ(2u, devices.size());
        std::vector<std::string> found;
        for (const auto& partition : devices[0]->getPartitions()) {
            found.push_back(partition.getAttributes().getString(properties::Path()));
        }
        // Listing order; sg1's partitions only, although sg10's link also begins with "sg1".
        EXPECT_EQ((std::vector<std::string>{"/dev/sda1", "/dev/sda10", "/dev/sda2"}), found);
        // sg10's device lists sdb1 alone, although sdaa1 is linked under the same host.
        ASSERT_EQ(1u, devices[1]->getPartitions().size());
        EXPECT_EQ("/dev/sdb1", devices[1]->getPartitions()[0].getAttributes().getString(properties::Path()));
        EXPECT_EQ(c.markedOnFirst, osPartitions(*devices[0]));
    }
}

TEST_F(SgFinderTest, RootOnALogicalVolumeMarksItsPhysicalVolumes)
{
    addNode("sg0", "0\n", SATA_HOST);
    addPartition(SATA_HOST, "sda", "sda1");
    addPartition(SATA_HOST, "sda", "sda2");
    addPartition(SATA_HOST, "sda", "sda3");
    // Stands in for volume-group text per physical volume: sda2 belongs to vg0, sda3 to a group
    // named data, sda1 to none.
    platform->volumeGroups = {{"/dev/sda2", "  VG Name               vg0"},
                              {"/dev/sda3", "  VG Name               data"}};
    // The root is a logical volume of vg0, so only sda2, vg0's physical volume here, should be
    // marked.
    mounts("/dev/mapper/vg0-root / ext4 rw 0 0\n");
    finder.setLogicalScan(true);

    Devices devices = scan();
    ASSERT_EQ(1u, devices.size());
    EXPECT_EQ((std::vector<std::string>{"/dev/sda2"}), osPartitions(*devices[0]));
}

// A host booted without an initramfs shows its root as "/dev/root": the partition is found
// by the root's device number among the block devices sysfs lists.
TEST_F(SgFinderTest, RootShownAsDevRootIsFoundByItsDeviceNumber)
{
    addNode("sg0", "0\n", SATA_HOST);
    for (const std::string partition : {"sda1", "sda2"}) {
        addPartition(SATA_HOST, "sda", partition);
    }
    tree.link("/sys/class/block/sda", "../../devices/" + SATA_HOST + "/block/sda");
    const std::string disk = "/sys/devices/" + SATA_HOST + "/block/sda";
    // Device numbers in major:minor form for the disk and both partitions; /dev/root is matched
    // against these.
    tree.file(disk + "/dev", "8:0\n");
    tree.file(disk + "/sda1/dev", "8:1\n");
    tree.file(disk + "/sda2/dev", "8:2\n");
    finder.setLogicalScan(true);

    struct Case {
        const char* what;
        std::string mounts;
        std::string rootDevice;
        std::vector<std::string> marked;
    };
    const Case cases[] = {
        {"second partition", "/dev/root / ext4 rw 0 0\n", "8:2", {"/dev/sda2"}},
        {"first partition", "/dev/root / ext4 rw 0 0\n", "8:1", {"/dev/sda1"}},
        // "/boot" is still read when the root is resolved.
        {"root elsewhere, /boot here",
         "/dev/root / ext4 rw 0 0\n/dev/sda1 /boot ext4 rw 0 0\n",
         "259:3",
         {"/dev/sda1"}},
        {"no block device has the number", "/dev/root / btrfs rw 0 0\n", "0:31", {}},
        {"the number cannot be learned", "/dev/root / ext4 rw 0 0\n", "", {}},
        // Only the kernel's own name is resolved: a root named otherwise keeps its name.
        {"named root", "/dev/sda1 / ext4 rw 0 0\n", "8:2", {"/dev/sda1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mounts(c.mounts);
        // The number the platform reports for the root mount; an empty value makes it unknown, and
        // then nothing is marked.
        platform->rootDevice = c.rootDevice;
        Devices devices = scan();
        ASSERT_EQ(1u, devices.size());
        EXPECT_EQ(c.marked, osPartitions(*devices[0]));
    }
}

} // namespace
