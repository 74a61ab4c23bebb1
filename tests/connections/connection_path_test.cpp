/*
 * Exercises the path-based node connection and its socket-backed variant against real files in
 * temporary directories. Tests open, reopen, close and clone a Connection built from a path, and
 * check the Status that each failure carries: its category, its errno and its message. They also
 * check the refusal a node keeps when the system denies the open. A fixture builds a sysfs-like
 * tree of symbolic links under a temporary root and asks checkPartitions, given that root, whether
 * the disk behind a SCSI generic node has partitions.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <boost/filesystem.hpp>

#include "connections/linux/connection_path/Connection_Path.h"
#include "connections/linux/connection_path_vomu/Connection_Path_VOMU.h"
#include "connections/linux/connection_path_vomu/UserIoctl.h"
#include "core/Status.h"
#include "tests/support/OtherUsers.h"

using namespace sxv;
using connections::path::Connection;
namespace fs = boost::filesystem;

namespace {

// Gives each test its own fresh directory under the system temp directory; unique_path turns each
// % into a random hex digit, so tests running at the same time do not collide.
class TempDirectory {
public:
    TempDirectory() : path(fs::temp_directory_path() / fs::unique_path("paths-%%%%-%%%%"))
    {
        fs::create_directories(path);
    }
    ~TempDirectory()
    {
        // The error_code overload of remove_all keeps a failed removal from throwing out of a
        // destructor, which would end the process.
        boost::system::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string str() const { return path.string(); }
    fs::path path;
};

} // namespace

TEST(NodeConnection, OpensOnceAndClosesToZero)
{
    TempDirectory directory;
    const std::string file = directory.str() + "/node";
    // open needs the file to exist; its content does not matter here.
    std::ofstream(file) << "x";
    Connection connection(file);
    EXPECT_FALSE(connection.isOpen());
    // An open connection reports a positive descriptor, and a never-opened one reports 0.
    ASSERT_EQ(core::Status(), connection.open());
    const int32_t descriptor = connection.getFileDescriptor();
    EXPECT_GT(descriptor, 0);
    EXPECT_TRUE(connection.isOpen());
    // A second open on an open connection succeeds without opening anew: the descriptor stays the
    // same.
    EXPECT_EQ(core::Status(), connection.open());
    EXPECT_EQ(descriptor, connection.getFileDescriptor());
    EXPECT_EQ(core::Status(), connection.close());
    // close sets the stored descriptor back to 0, the same value a connection that never opened
    // reports.
    EXPECT_EQ(0, connection.getFileDescriptor());
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(core::Status(), connection.close()); // nothing to close
}

TEST(NodeConnection, FailedOpenReportsErrno)
{
    Connection connection("/nonexistent/node");
    const core::Status status = connection.open();
    // A failed open is reported in the system category with the errno of the failed open call,
    // here ENOENT because the directory does not exist.
    EXPECT_EQ(core::Status::CATEGORY_SYSTEM, status.getCategory());
    EXPECT_EQ(ENOENT, status.getCode());
    EXPECT_EQ("Failed to open connection.", status.getMessage());
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(0, connection.getFileDescriptor());
    // getAccessRefusal stays a success status unless the failure was an access denial.
    EXPECT_TRUE(connection.getAccessRefusal().succeeded()) << "a missing node is not a refusal";
}

// A node the user may not open (root's, mode 0600, as the drive nodes of a stock system are
// to a user outside their group): the open fails as any other does, and the node keeps the
// refusal, naming itself.
TEST(NodeConnection, OpenTheSystemRefusesIsKeptAsTheNodesRefusal)
{
    // Running code as another user needs privilege; without it the test is skipped rather than
    // failed.
    if (!otherusers::canActAsOthers())
        GTEST_SKIP() << "needs root to run as another user";
    TempDirectory directory;
    ::chmod(directory.str().c_str(), 0755);
    // The directory was opened to others with mode 0755, so the other user can reach the node and
    // is stopped only by the node's own mode 0600.
    const std::string node = directory.str() + "/sg0";
    std::ofstream(node).put('x');
    ASSERT_EQ(0, ::chmod(node.c_str(), 0600));

    // The checks run inside the lambda as the other user and come back as a bit mask through
    // runAs's return value: 1 for a wrong open status, 2 for a refusal of the wrong kind, 4 for a
    // wrong refusal message, 8 for a connection still open.
    const int failures = otherusers::runAs(otherusers::OTHER, [&node] {
        Connection connection(node);
        const core::Status opened = connection.open();
        const core::Status refusal = connection.getAccessRefusal();
        int failed = 0;
        failed |= opened.getCode() == EACCES && opened.getMessage() == "Failed to open connection." ? 0 : 1;
        failed |= core::isAccessRefused(refusal) ? 0 : 2;
        // The refusal message names the node's full path.
        failed |= refusal.getMessage() == "Permission denied: the system refused access to " + node + "." ? 0 : 4;
        failed |= connection.isOpen() ? 8 : 0;
        return failed;
    });
    EXPECT_EQ(0, failures);
}

TEST(NodeConnection, DescriptorClosedBehindItsBackCountsAsClosedAndCloseReportsErrno)
{
    TempDirectory directory;
    const std::string file = directory.str() + "/node";
    std::ofstream(file) << "x";
    Connection connection(file);
    ASSERT_EQ(core::Status(), connection.open());
    ::close(connection.getFileDescriptor());
    // The descriptor was closed behind the connection's back, so isOpen must see that the stored
    // number is no longer valid; a nonzero descriptor alone does not count as open.
    EXPECT_FALSE(connection.isOpen());
    // close still calls close on the stale number and passes on its EBADF failure, yet it clears
    // the stored descriptor all the same.
    const core::Status status = connection.close();
    EXPECT_EQ(core::Status(core::Status::CATEGORY_SYSTEM, EBADF, ""), status);
    EXPECT_EQ("Failed to close connection.", status.getMessage());
    EXPECT_EQ(0, connection.getFileDescriptor());
}

TEST(NodeConnection, ClonesAreClosedWithTheirClassesIoctl)
{
    TempDirectory directory;
    const std::string file = directory.str() + "/node";
    std::ofstream(file) << "x";
    Connection connection(file);
    ASSERT_EQ(core::Status(), connection.open());
    // A clone of an open connection starts closed and keeps only the path.
    std::unique_ptr<core::Connection> copy = connection.clone();
    // A reference dynamic_cast throws bad_cast if clone returned another type, which fails the
    // test.
    auto& node = dynamic_cast<Connection&>(*copy);
    EXPECT_FALSE(node.isOpen());
    EXPECT_EQ(file, node.getPath());

    // This connection is never opened, so its path need not exist; only its ioctl function and its
    // clone are checked.
    connections::path_vomu::Connection socketNode("/var/tmp/vomu/dev/nvme0");
    // The socket-backed connection sends through user_ioctl instead of the system ioctl, and its
    // clone must carry the same function pointer.
    EXPECT_EQ(&::user_ioctl, socketNode.getIoctlFunction());
    std::unique_ptr<core::Connection> socketCopy = socketNode.clone();
    auto* socketClone = dynamic_cast<connections::path_vomu::Connection*>(socketCopy.get());
    ASSERT_NE(nullptr, socketClone);
    EXPECT_EQ(&::user_ioctl, socketClone->getIoctlFunction());
    EXPECT_EQ("/var/tmp/vomu/dev/nvme0", socketClone->getPath());
}

namespace {

// A sysfs tree with SCSI generic nodes and the disks' block entries, linked as the kernel does.
class PartitionProbe : public ::testing::Test {
protected:
    // The addresses 0:0:1:0, 0:0:10:0, 0:0:11:0 and 0:0:13:0 share the prefix 0:0:1, so only an
    // exact address match keeps sg11 and sg13 from being credited with sg1's partitions.
    void SetUp() override
    {
        fs::create_directories(root.path / "sys/class/scsi_generic");
        fs::create_directories(root.path / "sys/class/block");
        addNode("sg1", "0:0:1:0");
        addNode("sg3", "0:0:3:0");
        addNode("sg10", "0:0:10:0");
        addNode("sg11", "0:0:11:0");
        addNode("sg13", "0:0:13:0");
    }

    // Builds a relative link target that ends in the target directory and then the device
    // directory, both named from the address, with a trailing slash for the class part; for
    // example, 0:0:1:0 gives
    // ../../devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:1:0/0:0:1:0/.
    static std::string device(const std::string& address)
    {
        return "../../devices/pci0000:00/0000:00:1f.2/ata1/host0/target" + address + "/" + address + "/";
    }

    void addNode(const std::string& name, const std::string& address)
    {
        // The devices tree is never created, so these links dangle; the probe has to decide from
        // the link text alone.
        fs::create_symlink(device(address) + "scsi_generic/" + name, root.path / "sys/class/scsi_generic" / name);
    }

    void addBlock(const std::string& name, const std::string& address, const std::string& disk)
    {
        // A whole disk links to block/<disk> and a partition to block/<disk>/<name>; for example,
        // addBlock("sdb1", "0:0:1:0", "sdb") ends in 0:0:1:0/block/sdb/sdb1.
        const std::string target = device(address) + "block/" + disk + (name == disk ? "" : "/" + name);
        fs::create_symlink(target, root.path / "sys/class/block" / name);
    }

    // A fresh, unopened Connection is built for each probe; checkPartitions takes the temporary
    // root as the prefix of the sysfs paths it reads.
    core::Status probe(const std::string& path) { return Connection(path).checkPartitions(root.str()); }

    TempDirectory root;
};

} // namespace

TEST_F(PartitionProbe, FindsOnlyThePartitionsOfItsOwnDisk)
{
    addBlock("sdb", "0:0:1:0", "sdb");
    addBlock("sdb1", "0:0:1:0", "sdb");
    addBlock("sdb2", "0:0:1:0", "sdb");
    addBlock("sdd", "0:0:10:0", "sdd");
    addBlock("sdd1", "0:0:10:0", "sdd");
    addBlock("sdaa", "0:0:3:0", "sdaa");
    addBlock("sdaa7", "0:0:3:0", "sdaa");

    // sg1 and sg10 each own a disk with a partition entry; sg11 and sg13 own no block entries at
    // all.
    EXPECT_EQ(core::statuses::deviceHasPartitions(), probe("/dev/sg1"));
    EXPECT_EQ(core::statuses::deviceHasPartitions(), probe("/dev/sg10"));
    EXPECT_EQ(core::statuses::deviceHasPartitions(), probe("/dev/sg3")); // two-letter disk names
    EXPECT_EQ(core::statuses::deviceHasNoPartitions(), probe("/dev/sg11"));
    EXPECT_EQ(core::statuses::deviceHasNoPartitions(), probe("/dev/sg13"));
}

TEST_F(PartitionProbe, NodesWithoutScsiGenericEntryAndShortPaths)
{
    // A node name without a SCSI generic entry, and a path too short to hold one, count as having
    // no partitions rather than as failed checks.
    EXPECT_EQ(core::statuses::deviceHasNoPartitions(), probe("/dev/nvme0n1"));
    EXPECT_EQ(core::statuses::deviceHasNoPartitions(), probe("ab"));
}

TEST_F(PartitionProbe, AnswersItCouldNotCheckWhenItCannotDecide)
{
    // A SCSI generic node without its class entry.
    EXPECT_EQ(core::statuses::partitionCheckFailed(), probe("/dev/sg7"));
    // An entry whose link does not end in the node.
    fs::create_symlink("../../devices/elsewhere/sg8", root.path / "sys/class/scsi_generic/sg8");
    // The entry exists, but its link ends in another place than the node, so the disk cannot be
    // found.
    EXPECT_EQ(core::statuses::partitionCheckFailed(), probe("/dev/sg8"));
    // No block class to look into.
    fs::remove_all(root.path / "sys/class/block");
    // Once the block class is gone, even sg1, whose entry resolves, cannot be decided.
    EXPECT_EQ(core::statuses::partitionCheckFailed(), probe("/dev/sg1"));
}

TEST_F(PartitionProbe, NamesThatLookLikeShellTextAreJustNames)
{
    // A device path is never run through a shell: this one simply has no entry.
    EXPECT_EQ(core::statuses::deviceHasNoPartitions(), probe("/dev/x; touch " + root.str() + "/owned"));
    // The file named in the path text would exist only if that text had been run as a command.
    EXPECT_FALSE(fs::exists(root.path / "owned"));
}
