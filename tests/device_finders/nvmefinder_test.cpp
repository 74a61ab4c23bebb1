/*
 * Tests the Linux NVMe device finder over a fake /dev and sysfs tree. NvmeFinderTest creates empty
 * node files, marks which node and command-path pairs pass their tests, and reads back the
 * ScriptedPath objects the fake platform records. The finder groups namespaces under their
 * controller and lists a controller without namespaces as itself. It drops controllers that fail
 * and lists the ones the system refuses, carrying the refusal. Nodes of the user-space driver
 * service are real listening Unix sockets under the fake tree, listed only when the node, its
 * directories and its peer pass the finder's checks. A logical scan also attaches partitions and
 * marks the one holding the root filesystem.
 */
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Properties.h"
#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"
#include "tests/support/DiscoveryFakes.h"
#include "tests/support/FinderFixture.h"

namespace {

namespace properties = sxv::core::properties;
using sxv::core::Device;
using sxv::device_finders::nvme::DeviceFinder;
using Devices = std::vector<std::unique_ptr<Device>>;

// Directory of the service's socket nodes inside the fake tree. Its own mode and its parent's mode
// both decide whether any node there is kept.
const std::string VOMU = "/var/tmp/vomu/dev";

// A listening Unix socket, as the user-space driver service keeps one per node.
class ListeningSocket {
public:
    // The address is zeroed before the copy, so a path cut at sun_path's size minus one still ends
    // in a zero byte.
    explicit ListeningSocket(const std::string& path)
    {
        descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address;
        std::memset(&address, 0, sizeof(address));
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        // True only if both bind and listen succeed. Binding leaves a socket file at the path, and
        // that file is the node the finder inspects.
        bound = bind(descriptor, reinterpret_cast<struct sockaddr*>(&address), sizeof(address)) == 0 &&
                listen(descriptor, 8) == 0;
    }
    ~ListeningSocket() { close(descriptor); }

    int descriptor;
    bool bound;
};

class NvmeFinderTest : public testsupport::FinderFixture<DeviceFinder> {
protected:
    // Empty regular files stand in for device nodes, and the finder sorts them by name into
    // controllers, namespaces and partitions.
    void nodes(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            tree.file("/dev/" + name, "");
        }
    }
    void pass(const std::string& node, const std::string& pathName) { platform->passing.insert(node + "|" + pathName); }

    // A socket node of the user-space driver service, listening.
    void socketNode(const std::string& name)
    {
        // Sockets are held in the fixture so they keep listening until the test ends. ASSERT_TRUE
        // here returns only from this helper.
        sockets.emplace_back(new ListeningSocket(tree.path(VOMU + "/" + name)));
        ASSERT_TRUE(sockets.back()->bound);
        // Mode 0755 keeps the node unwritable by others. The trust test later sets 0777 on one
        // node to have it dropped.
        chmod(tree.path(VOMU + "/" + name).c_str(), 0755);
    }

    // Returns the path with this name built on this node, or nullptr if none was built. Every
    // connection is assumed to be a FakeNodeConnection.
    std::shared_ptr<testsupport::ScriptedPath> madePath(const std::string& node, const std::string& name)
    {
        for (const auto& path : platform->paths) {
            if (path->getName() == name &&
                std::static_pointer_cast<testsupport::FakeNodeConnection>(path->getConnection())->path == node) {
                return path;
            }
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<ListeningSocket>> sockets;
};

TEST_F(NvmeFinderTest, NamespacesAndControllersBecomeDevices)
{
    // nvme0n1p1 is a partition and nvme-fabrics no device, so neither is listed. nvme1 has no
    // namespace and is listed itself.
    nodes({"nvme0", "nvme0n1", "nvme0n1p1", "nvme0n2", "nvme1", "nvme10", "nvme10n1", "nvme-fabrics"});
    for (const char* controller : {"/dev/nvme0", "/dev/nvme1", "/dev/nvme10"}) {
        pass(controller, "nvme");
    }

    Devices devices = scan();
    ASSERT_EQ((std::vector<std::string>{"/dev/nvme0n1", "/dev/nvme0n2", "/dev/nvme1", "/dev/nvme10n1"}),
              paths(devices));

    const Device& first = *devices[0];
    const Device& second = *devices[1];
    // Namespaces of one controller share its nvme path object, but each has its own nvme_namespace
    // path.
    EXPECT_EQ(first.getCommandPath("nvme"), second.getCommandPath("nvme"));
    EXPECT_NE(first.getCommandPath("nvme_namespace"), second.getCommandPath("nvme_namespace"));
    const Device::CommandSetMap namespaceSets = {{"NVME", "nvme_namespace"}, {"nvme::linux::driver", "nvme"}};
    EXPECT_EQ(namespaceSets, first.getCommandSets());
    EXPECT_EQ(namespaceSets, second.getCommandSets());
    ASSERT_EQ(1u, first.getProtocolIdentifiers().size());
    EXPECT_NE(nullptr, dynamic_cast<sxv::protocol_identifiers::nvme::ProtocolIdentifier*>(
                           first.getProtocolIdentifiers()[0].get()));
    // Only the first namespace of a controller is identified during the scan.
    EXPECT_EQ(1u, madePath("/dev/nvme0", "nvme")->sent.size());

    const Device& controllerOnly = *devices[2];
    // A controller listed without namespaces uses its own nvme path for both sets and gets no SCSI
    // or block path.
    EXPECT_EQ((Device::CommandSetMap{{"NVME", "nvme"}, {"nvme::linux::driver", "nvme"}}),
              controllerOnly.getCommandSets());
    EXPECT_EQ(nullptr, controllerOnly.getCommandPath("scsi::sg"));
    EXPECT_EQ(nullptr, controllerOnly.getCommandPath("block::linux"));
}

TEST_F(NvmeFinderTest, OptionalPathsOnlyWhenTheyPassTheirTests)
{
    // Each optional path goes only to the namespace whose node passed that path's test, under its
    // own command-set key.
    nodes({"nvme0", "nvme0n1", "nvme0n2"});
    pass("/dev/nvme0", "nvme");
    pass("/dev/nvme0n1", "scsi::sg");
    pass("/dev/nvme0n2", "block::linux");
    pass("/dev/nvme0n2", "oc_ssd");

    Devices devices = scan();
    ASSERT_EQ(2u, devices.size());
    EXPECT_EQ("scsi::sg", devices[0]->getCommandSets().at("SCSI"));
    EXPECT_EQ(0u, devices[0]->getCommandSets().count("Block"));
    EXPECT_EQ("block::linux", devices[1]->getCommandSets().at("Block"));
    EXPECT_EQ("oc_ssd", devices[1]->getCommandSets().at("OC_SSD"));
    EXPECT_EQ(0u, devices[1]->getCommandSets().count("SCSI"));
}

TEST_F(NvmeFinderTest, ControllersThatFailAreSkippedWithTheirNamespaces)
{
    // A failing controller takes its namespaces with it, while a failing namespace drops only
    // itself.
    nodes({"nvme0", "nvme0n1", "nvme1", "nvme1n1", "nvme2", "nvme2n1", "nvme2n2"});
    pass("/dev/nvme1", "nvme");
    pass("/dev/nvme2", "nvme");
    platform->failingNodes = {"/dev/nvme1", "/dev/nvme2n1"};

    // nvme0 fails its test, nvme1 does not open, nvme2n1 does not open.
    EXPECT_EQ((std::vector<std::string>{"/dev/nvme2n2"}), paths(scan()));
}

// A controller the system refuses (its open, or its NVMe probe: an admin command without
// CAP_SYS_ADMIN) is listed as its namespaces, or itself without any, each with the refusal
// naming the controller; a namespace whose own open is refused is listed with its own.
// Nothing after them moves up: the list has the drives a root run lists, in its order.
TEST_F(NvmeFinderTest, ControllersTheSystemRefusesAreListedWithTheRefusal)
{
    nodes({"nvme0", "nvme0n1", "nvme0n2", "nvme1", "nvme2", "nvme2n1", "nvme3", "nvme3n1", "nvme3n2"});
    pass("/dev/nvme0", "nvme");
    pass("/dev/nvme2", "nvme");
    pass("/dev/nvme3", "nvme");
    // The refused nvme path on nvme0 carries over to both its namespaces. The refused node nvme1
    // is listed as itself. nvme3n1's own refusal leaves nvme3n2 usable.
    platform->refusedPaths = {"/dev/nvme0|nvme"};
    platform->refusedNodes = {"/dev/nvme1", "/dev/nvme3n1"};

    Devices devices = scan();
    ASSERT_EQ((std::vector<std::string>{"/dev/nvme0n1", "/dev/nvme0n2", "/dev/nvme1", "/dev/nvme2n1", "/dev/nvme3n1",
                                        "/dev/nvme3n2"}),
              paths(devices));
    const std::string refused = "Permission denied: the system refused access to ";
    const std::pair<std::size_t, std::string> expected[] = {
        {0, refused + "/dev/nvme0."},   {1, refused + "/dev/nvme0."},
        {2, refused + "/dev/nvme1."},   {3, ""},
        {4, refused + "/dev/nvme3n1."}, {5, ""},
    };
    // Refused devices carry the message but no command paths or identifiers. The others have a
    // successful refusal status and at least one command set.
    for (const auto& e : expected) {
        const Device& device = *devices[e.first];
        SCOPED_TRACE(device.getAttributes().getString(properties::DevicePath()));
        if (e.second.empty()) {
            EXPECT_TRUE(device.getAccessRefusal().succeeded());
            EXPECT_FALSE(device.getCommandSets().empty());
            continue;
        }
        EXPECT_EQ(e.second, device.getAccessRefusal().getMessage());
        EXPECT_TRUE(device.getCommandPaths().empty());
        EXPECT_TRUE(device.getProtocolIdentifiers().empty());
    }
}

TEST_F(NvmeFinderTest, UserSpaceDriverNodesGetSocketConnections)
{
    // The connection kind is chosen from the path string alone, since no node exists in the tree
    // here.
    EXPECT_TRUE(std::dynamic_pointer_cast<testsupport::FakeNodeConnection>(
                    finder.getConnectionFromDevicePath("/var/tmp/VOMU/dev/nvme0"))
                    ->socket);
    EXPECT_FALSE(
        std::dynamic_pointer_cast<testsupport::FakeNodeConnection>(finder.getConnectionFromDevicePath("/dev/nvme0"))
            ->socket);
}

TEST_F(NvmeFinderTest, UserSpaceDriverNodesMustBeTrustedSockets)
{
    tree.directory("/var/tmp/vomu", 0755);
    tree.directory(VOMU, 0755);
    socketNode("nvme3");
    socketNode("nvme3n1");
    socketNode("nvme4");
    tree.file(VOMU + "/nvme5", ""); // not a socket
    socketNode("other6");
    tree.link(VOMU + "/nvme6", "other6"); // a link to a socket
    for (const char* controller :
         {"/var/tmp/vomu/dev/nvme3", "/var/tmp/vomu/dev/nvme4", "/var/tmp/vomu/dev/nvme5", "/var/tmp/vomu/dev/nvme6"}) {
        pass(controller, "nvme");
    }
    platform->untrustedPeers = {VOMU + "/nvme4"};

    // Of the passed controllers only nvme3 survives, listed as nvme3n1. nvme4 fails the peer
    // check, nvme5 is a regular file, nvme6 is a link, and other6 is never passed.
    Devices devices = scan();
    EXPECT_EQ((std::vector<std::string>{VOMU + "/nvme3n1"}), paths(devices));
    ASSERT_FALSE(platform->connections.empty());
    // The first connection made is a socket connection.
    EXPECT_TRUE(platform->connections[0]->socket);

    // A directory others may write to is not trusted at all.
    chmod(tree.path(VOMU).c_str(), 0777);
    EXPECT_TRUE(scan().empty());
    chmod(tree.path(VOMU).c_str(), 0755);
    // Group write on the parent directory alone is enough to drop every node.
    chmod(tree.path("/var/tmp/vomu").c_str(), 0775);
    EXPECT_TRUE(scan().empty());
    chmod(tree.path("/var/tmp/vomu").c_str(), 0755);

    // Nor is a node others may write to.
    chmod(tree.path(VOMU + "/nvme3n1").c_str(), 0777);
    // With nvme3n1 dropped, nvme3 has no usable namespace and is listed itself.
    EXPECT_EQ((std::vector<std::string>{VOMU + "/nvme3"}), paths(scan()));
}

TEST_F(NvmeFinderTest, PartitionsAndTheSystemsOwn)
{
    // nvme0n10 is a second namespace, not a partition of nvme0n1. The partitions are expected in
    // name order, so p10 comes before p2.
    nodes({"nvme0", "nvme0n1", "nvme0n1p1", "nvme0n1p10", "nvme0n1p2", "nvme0n10"});
    pass("/dev/nvme0", "nvme");
    finder.setLogicalScan(true);

    const std::pair<std::string, std::string> numbers[] = {
        {"nvme0n1p1", "259:1"}, {"nvme0n1p10", "259:10"}, {"nvme0n1p2", "259:2"}};
    for (const auto& number : numbers) {
        // Major:minor number per partition, used to match a root mounted as /dev/root.
        tree.file("/sys/class/block/" + number.first + "/dev", number.second + "\n");
    }

    struct Case {
        std::string mounts;
        std::string marked;
        std::string rootDevice;
    };
    // A root listed twice marks nothing. A /dev/root entry is resolved through the device number
    // of / to p2's 259:2.
    const Case cases[] = {
        {"/dev/nvme0n1p2 / ext4 rw 0 0\n", "/dev/nvme0n1p2", ""},
        {"/dev/nvme0n1p10 / ext4 rw 0 0\n", "/dev/nvme0n1p1", ""},
        {"/dev/nvme0n1p2 / ext4 rw 0 0\n/dev/nvme0n1p2 / ext4 rw 0 0\n", "", ""},
        // A root the kernel mounted itself, found by the device number of "/".
        {"/dev/root / ext4 rw 0 0\n", "/dev/nvme0n1p2", "259:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mounts);
        tree.file("/proc/self/mounts", c.mounts);
        // The fake reports this as the device number of /. When empty, the mounts file is the only
        // source.
        platform->rootDevice = c.rootDevice;
        Devices devices = scan();
        ASSERT_EQ(2u, devices.size());
        std::vector<std::string> found;
        std::string marked;
        for (const auto& partition : devices[0]->getPartitions()) {
            found.push_back(partition.getAttributes().getString(properties::Path()));
            if (partition.getAttributes().getBool(properties::OS())) {
                marked += partition.getAttributes().getString(properties::Path());
            }
        }
        EXPECT_EQ((std::vector<std::string>{"/dev/nvme0n1p1", "/dev/nvme0n1p10", "/dev/nvme0n1p2"}), found);
        EXPECT_EQ(c.marked, marked);
        EXPECT_TRUE(devices[1]->getPartitions().empty());
    }
}

} // namespace
