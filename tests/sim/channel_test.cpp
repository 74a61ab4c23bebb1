// The simulated drive answers the kit's user-ioctl channel as a drive would: identify data,
// logs, features, block sizes and I/O, and NVMe statuses for what it does not know.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/nvme_ioctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "connections/linux/connection_path_vomu/UserIoctl.h"
#include "tests/sim/SimDrive.h"

namespace {

using simtest::DriveImage;
using simtest::SimService;

// NVMe status values that user_ioctl returns as a positive result when the drive refuses a
// command; tests compare them with Admin::returned.
const uint32_t STATUS_INVALID_OPCODE = 0x4001;
const uint32_t STATUS_INVALID_FIELD = 0x4002;
const uint32_t STATUS_INVALID_NAMESPACE = 0x400B;
const uint32_t STATUS_LBA_OUT_OF_RANGE = 0x4080;
const uint32_t STATUS_INVALID_LOG_PAGE = 0x4109;

// An open channel socket to a node, closed with the object.
struct Node {
    // user_ioctl_connect gives a negative value when the node cannot be reached; tests check fd
    // before use and print errno on failure.
    explicit Node(const std::string& path) : fd(user_ioctl_connect(path.c_str())) {}
    ~Node()
    {
        // A failed connect leaves nothing to close.
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// Keeps the request record after the call, because Get Features reports its value in
// record.result, and holds the buffer that record.addr is set to.
struct Admin {
    nvme_admin_cmd record;
    std::vector<uint8_t> data;
    int returned = 0;
};

// Sends one admin command on an open node. The buffer is prefilled with 0xEE so bytes the drive
// never writes differ from zeros it does write. The returned field holds what user_ioctl gave: 0
// on success or a drive status such as those above.
Admin admin(int fd, uint8_t opcode, uint32_t nsid, uint32_t cdw10, uint32_t dataLength, uint32_t cdw11 = 0,
            uint32_t cdw12 = 0)
{
    Admin a;
    std::memset(&a.record, 0, sizeof a.record);
    a.data.assign(dataLength, 0xEE);
    a.record.opcode = opcode;
    a.record.nsid = nsid;
    a.record.cdw10 = cdw10;
    a.record.cdw11 = cdw11;
    a.record.cdw12 = cdw12;
    a.record.addr = reinterpret_cast<uintptr_t>(a.data.data());
    a.record.data_len = dataLength;
    a.returned = user_ioctl(fd, NVME_IOCTL_ADMIN_CMD, &a.record);
    return a;
}

std::string text(const std::vector<uint8_t>& data, std::size_t offset, std::size_t length)
{
    // Raw bytes as a string, padding included, for the space-padded identify text fields.
    return std::string(reinterpret_cast<const char*>(data.data()) + offset, length);
}

uint64_t le(const std::vector<uint8_t>& data, std::size_t offset, std::size_t width)
{
    // Builds a little-endian value of width bytes (at most 8 fit) from the highest byte down; for
    // example, bytes 36 01 give 0x0136, which is 310.
    uint64_t value = 0;
    for (std::size_t i = width; i > 0; --i)
        value = (value << 8) | data[offset + i - 1];
    return value;
}

// Get Log Page dword 10: log identifier and the zero-based dword count.
uint32_t logPage(uint8_t id, uint32_t bytes)
{
    // bytes must be a nonzero multiple of 4. For 512 the zero-based count is 127, so logPage(0x02,
    // 512) is 0x007F0002.
    return id | ((bytes / 4 - 1) << 16);
}

class ChannelTest : public ::testing::Test {
protected:
    // Each test gets a fresh service with one 4096-block drive at the default 512-byte block size,
    // three logs and two features; a failed start stops the test in SetUp.
    void SetUp() override
    {
        DriveImage image;
        image.model = "TAVLO K7M1A512GNM20";
        image.serial = "SIMCHAN0001";
        image.firmware = "SIM10100";
        image.blocks = 4096;
        // Log 0x02 is given by named fields, 0xCA as a list of entries, and 0xC5 by fields plus
        // raw bytes at offset 200; the tests read each back at its byte offsets.
        image.logs = {
            R"("0x02": {"fields": {"critical_warning": 4, "composite_temperature": 310, "percentage_used": 7,
                                   "power_on_hours": 1234}})",
            R"("0xCA": {"entries": [{"id": 171, "normalized": 99, "raw": 5}, {"id": 244, "normalized": 100, "raw": 3}]})",
            R"("0xC5": {"fields": {"highest_temperature": 71, "estimated_offset": -2}, "bytes": {"200": "DEADBEEF"}})",
        };
        image.features = {R"("0x02": 0)", R"("0x06": 1)"};
        std::string error;
        ASSERT_TRUE(service.start({image}, error)) << error;
    }

    // Destroyed after each test, which stops the service, removes its nodes and frees the node
    // directory lock for the next test.
    SimService service;
};

TEST_F(ChannelTest, IdentifyControllerCarriesTheImagesIdentity)
{
    Node controller(service.controllerPath(0));
    ASSERT_GE(controller.fd, 0) << std::strerror(errno);
    // Identify with cdw10 1 (controller) into a 4096-byte buffer, with nsid 0 since no namespace
    // is named.
    Admin identify = admin(controller.fd, 0x06, 0, 1, 4096);
    ASSERT_EQ(0, identify.returned);
    // Identify text fields are padded with spaces to their width: the 11-character serial gets
    // nine spaces to fill 20.
    EXPECT_EQ("SIMCHAN0001         ", text(identify.data, 4, 20));
    EXPECT_EQ("TAVLO K7M1A512GNM20" + std::string(21, ' '), text(identify.data, 24, 40));
    EXPECT_EQ("SIM10100", text(identify.data, 64, 8));
    // The number of namespaces, four bytes at offset 516.
    EXPECT_EQ(1u, le(identify.data, 516, 4)); // one namespace
}

TEST_F(ChannelTest, NamespaceNodeGivesItsIdentifierSizeAndFormat)
{
    Node ns(service.namespacePath(0));
    ASSERT_GE(ns.fd, 0);
    // On a namespace node, NVME_IOCTL_ID returns the namespace identifier itself.
    EXPECT_EQ(1, user_ioctl(ns.fd, NVME_IOCTL_ID));

    Admin identify = admin(ns.fd, 0x06, 1, 0, 4096);
    ASSERT_EQ(0, identify.returned);
    EXPECT_EQ(4096u, le(identify.data, 0, 8)); // NSZE
    // LBADS is a power-of-two exponent: 2^9 = 512.
    EXPECT_EQ(9u, identify.data[130]);         // LBADS of format 0: 512 bytes

    uint64_t bytes = 0;
    ASSERT_EQ(0, user_ioctl(ns.fd, BLKGETSIZE64, &bytes));
    // 4096 blocks of 512 bytes each: 2097152 bytes.
    EXPECT_EQ(4096u * 512u, bytes);
    int logical = 0;
    ASSERT_EQ(0, user_ioctl(ns.fd, BLKSSZGET, &logical));
    EXPECT_EQ(512, logical);
    unsigned long sectors = 0;
    ASSERT_EQ(0, user_ioctl(ns.fd, BLKGETSIZE, &sectors));
    // BLKGETSIZE counts 512-byte sectors in an unsigned long, whose width the service was given at
    // start; with 512-byte blocks it equals the block count.
    EXPECT_EQ(4096u, sectors);
}

TEST_F(ChannelTest, NodesClassifyAsControllerAndNamespace)
{
    // user_ioctl_classify_path gives 1 for a controller node and 2 for a namespace node.
    EXPECT_EQ(1, user_ioctl_classify_path(service.controllerPath(0).c_str()));
    EXPECT_EQ(2, user_ioctl_classify_path(service.namespacePath(0).c_str()));
}

TEST_F(ChannelTest, ControllerNodeRefusesNamespaceRequests)
{
    Node controller(service.controllerPath(0));
    ASSERT_GE(controller.fd, 0);
    // errno is cleared first so each check sees only what that call set.
    errno = 0;
    EXPECT_EQ(-1, user_ioctl(controller.fd, NVME_IOCTL_ID));
    EXPECT_EQ(ENOTTY, errno);
    uint64_t bytes = 0;
    errno = 0;
    EXPECT_EQ(-1, user_ioctl(controller.fd, BLKGETSIZE64, &bytes));
    // A controller node has no size, so block requests fail with ENOTBLK, while the namespace
    // identifier request fails with ENOTTY.
    EXPECT_EQ(ENOTBLK, errno);
}

TEST_F(ChannelTest, LogPagesComeFromTheImageAtTheRequestedOffset)
{
    Node controller(service.controllerPath(0));
    ASSERT_GE(controller.fd, 0);
    // nsid 0xFFFFFFFF asks for the controller-wide log. Byte 0 (critical warning), bytes 1-2
    // (temperature), byte 5 (percentage used) and the 16 bytes at 128 (power-on hours) hold the
    // image's values.
    Admin health = admin(controller.fd, 0x02, 0xFFFFFFFF, logPage(0x02, 512), 512);
    ASSERT_EQ(0, health.returned);
    EXPECT_EQ(4u, health.data[0]);
    EXPECT_EQ(310u, le(health.data, 1, 2));
    EXPECT_EQ(7u, health.data[5]);
    EXPECT_EQ(1234u, le(health.data, 128, 16));

    // 8 bytes from offset 128: the power-on hours again, at the start of the buffer.
    Admin part = admin(controller.fd, 0x02, 0xFFFFFFFF, logPage(0x02, 8), 8, 0, 128);
    // cdw12 carries the byte offset 128, and logPage(0x02, 8) asks for two dwords, so the buffer
    // starts with the power-on hours.
    ASSERT_EQ(0, part.returned);
    EXPECT_EQ(1234u, le(part.data, 0, 8));

    Admin vendor = admin(controller.fd, 0x02, 0xFFFFFFFF, logPage(0xCA, 512), 512);
    ASSERT_EQ(0, vendor.returned);
    // Each 0xCA entry takes 12 bytes: the id in bytes 0-1, the normalized value in byte 3 and a
    // six-byte raw value from byte 5. The second entry starts at 12, and the third slot at 24 is
    // zero.
    EXPECT_EQ(171u, le(vendor.data, 0, 2));
    EXPECT_EQ(99u, vendor.data[3]);
    EXPECT_EQ(5u, le(vendor.data, 5, 6));
    EXPECT_EQ(244u, le(vendor.data, 12, 2));
    EXPECT_EQ(0u, le(vendor.data, 24, 2)); // no third entry

    Admin temperatures = admin(controller.fd, 0x02, 0xFFFFFFFF, logPage(0xC5, 512), 512);
    ASSERT_EQ(0, temperatures.returned);
    // The 0xC5 fields sit at offsets 24 and 104, and -2 comes back as its 64-bit two's complement.
    // The bytes DE AD BE EF keep their order, so reading them little-endian gives 0xEFBEADDE.
    EXPECT_EQ(71u, le(temperatures.data, 24, 8));
    EXPECT_EQ(static_cast<uint64_t>(-2), le(temperatures.data, 104, 8)); // signed field
    EXPECT_EQ(0xEFBEADDEu, le(temperatures.data, 200, 4));               // raw bytes in order

    // A buffer longer than the log gets zeros after it, not the caller's old bytes.
    Admin longer = admin(controller.fd, 0x02, 0xFFFFFFFF, logPage(0x02, 1024), 1024);
    // A 1024-byte request for the 512-byte health log; the second half must have replaced the 0xEE
    // fill with zeros.
    ASSERT_EQ(0, longer.returned);
    EXPECT_EQ(std::vector<uint8_t>(512, 0), std::vector<uint8_t>(longer.data.begin() + 512, longer.data.end()));
}

TEST_F(ChannelTest, UnknownCommandsGetTheStatusADriveGives)
{
    Node controller(service.controllerPath(0));
    ASSERT_GE(controller.fd, 0);
    struct Case {
        const char* what;
        uint8_t opcode;
        uint32_t nsid;
        uint32_t cdw10;
        uint32_t expected;
    };
    const Case cases[] = {
        {"log page the drive lacks", 0x02, 0xFFFFFFFF, logPage(0xEE, 512), STATUS_INVALID_LOG_PAGE},
        {"unknown admin opcode", 0xC6, 0, 0, STATUS_INVALID_OPCODE},
        {"identify of an unknown CNS", 0x06, 0, 0x55, STATUS_INVALID_FIELD},
        {"identify of a namespace that does not exist", 0x06, 9, 0, STATUS_INVALID_NAMESPACE},
        {"feature the drive lacks", 0x0A, 0, 0x7F, STATUS_INVALID_FIELD},
    };
    for (const Case& c : cases) {
        // Every opcode in the table has bit 1 set (0x02, 0xC6, 0x06, 0x0A), so each request
        // carries a 512-byte buffer.
        Admin a = admin(controller.fd, c.opcode, c.nsid, c.cdw10, (c.opcode & 2) ? 512 : 0);
        // The drive status comes back as the call's return value, not as -1 with errno.
        EXPECT_EQ(static_cast<int>(c.expected), a.returned) << c.what;
    }
}

TEST_F(ChannelTest, SetFeaturesChangesWhatGetFeaturesReturns)
{
    Node controller(service.controllerPath(0));
    ASSERT_GE(controller.fd, 0);
    // Feature 0x06 starts at 1 from the image; Get Features returns it in record.result, not in a
    // buffer.
    Admin before = admin(controller.fd, 0x0A, 0, 0x06, 0);
    ASSERT_EQ(0, before.returned);
    EXPECT_EQ(1u, before.record.result);

    // Set Features (0x09) on feature 0x06 with cdw11 0 stores 0 for the following Get.
    Admin set = admin(controller.fd, 0x09, 0, 0x06, 0, 0);
    ASSERT_EQ(0, set.returned);
    Admin after = admin(controller.fd, 0x0A, 0, 0x06, 0);
    ASSERT_EQ(0, after.returned);
    EXPECT_EQ(0u, after.record.result);

    // A feature the drive does not have cannot be set either.
    EXPECT_EQ(static_cast<int>(STATUS_INVALID_FIELD), admin(controller.fd, 0x09, 0, 0x7F, 0, 1).returned);
}

TEST_F(ChannelTest, WrittenBlocksReadBackAndReadsPastTheEndFail)
{
    Node ns(service.namespacePath(0));
    ASSERT_GE(ns.fd, 0);
    std::vector<uint8_t> written(1024);
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<uint8_t>(i * 7);
    nvme_user_io io;
    std::memset(&io, 0, sizeof io);
    // Write opcode 0x01. nblocks is zero-based, so 1 moves two 512-byte blocks: the 1024 bytes at
    // LBA 100 and 101.
    io.opcode = 0x01;
    io.nblocks = 1;
    io.slba = 100;
    io.addr = reinterpret_cast<uintptr_t>(written.data());
    ASSERT_EQ(0, user_ioctl(ns.fd, NVME_IOCTL_SUBMIT_IO, &io));

    std::vector<uint8_t> read(1536, 0xAA);
    io.opcode = 0x02;
    // A three-block read (nblocks 2) from LBA 100 returns 1536 bytes: the two written blocks, then
    // LBA 102, which was never written and must come back as zeros over the 0xAA fill.
    io.nblocks = 2;
    io.addr = reinterpret_cast<uintptr_t>(read.data());
    ASSERT_EQ(0, user_ioctl(ns.fd, NVME_IOCTL_SUBMIT_IO, &io));
    EXPECT_EQ(written, std::vector<uint8_t>(read.begin(), read.begin() + 1024));
    EXPECT_EQ(std::vector<uint8_t>(512, 0), std::vector<uint8_t>(read.begin() + 1024, read.end()));

    io.slba = 4095; // the last block and one past it
    io.nblocks = 1;
    // Blocks 4095 and 4096 on a 4096-block namespace: the second is past the end, so the LBA out
    // of range status comes back.
    EXPECT_EQ(static_cast<int>(STATUS_LBA_OUT_OF_RANGE), user_ioctl(ns.fd, NVME_IOCTL_SUBMIT_IO, &io));
}

// The channel learns the namespace format from the drive before each submitted I/O; the
// drive must move the amounts the format says, with metadata apart or inside the blocks.
TEST(ChannelFormatTest, SubmittedIoMovesWhatTheNamespaceFormatSays)
{
    struct Case {
        uint32_t metadataSize;
        bool inBlock;
        std::size_t dataBytes;
        std::size_t metadataBytes;
    };
    // With nblocks 7 each write moves 8 blocks of 512 bytes, 4096 in all. With 8 metadata bytes
    // per block kept apart, that adds 64 bytes. With metadata inside, each block is 520 bytes,
    // 4160 in all with no separate metadata.
    const Case cases[] = {{0, false, 4096, 0}, {8, false, 4096, 64}, {8, true, 4160, 0}};
    for (const Case& c : cases) {
        DriveImage image;
        image.serial = "SIMFMT0001";
        image.metadataSize = c.metadataSize;
        image.metadataInBlock = c.inBlock;
        // Declared inside the loop so each case's service is stopped and its lock freed before the
        // next one starts; a second live SimService in the same process would wait on the lock.
        SimService service;
        std::string error;
        ASSERT_TRUE(service.start({image}, error)) << error;
        Node ns(service.namespacePath(0));
        ASSERT_GE(ns.fd, 0);

        // The metadata buffer is one byte longer than the drive may use, with 0x11 as a marker
        // checked at the end.
        std::vector<uint8_t> data(c.dataBytes, 0x5A), metadata(c.metadataBytes + 1, 0x11);
        nvme_user_io io;
        std::memset(&io, 0, sizeof io);
        io.opcode = 0x01;
        io.nblocks = 7;
        io.addr = reinterpret_cast<uintptr_t>(data.data());
        io.metadata = reinterpret_cast<uintptr_t>(metadata.data());
        ASSERT_EQ(0, user_ioctl(ns.fd, NVME_IOCTL_SUBMIT_IO, &io)) << std::strerror(errno);

        std::vector<uint8_t> back(c.dataBytes, 0);
        io.opcode = 0x02;
        io.addr = reinterpret_cast<uintptr_t>(back.data());
        ASSERT_EQ(0, user_ioctl(ns.fd, NVME_IOCTL_SUBMIT_IO, &io)) << "metadata " << c.metadataSize;
        EXPECT_EQ(data, back) << "metadata " << c.metadataSize << (c.inBlock ? " in block" : " apart");
        // The byte after the metadata is not the drive's to write.
        EXPECT_EQ(0x11, metadata.back());
    }
}

TEST(ChannelFailureTest, AnImageCanMakeTheDriveFailACommand)
{
    // Internal Error for every Get Log Page; Identify still works.
    SimService service;
    std::string error;
    // The raw image makes every Get Log Page (0x02) answer status 0x0006, while other admin
    // commands run normally.
    ASSERT_TRUE(service.start({}, error, {R"({"serial": "SIMFAIL0001", "admin_statuses": {"0x02": "0x0006"},
                                             "logs": {"0x02": {}}})"}))
        << error;
    Node controller(service.controllerPath(0));
    ASSERT_GE(controller.fd, 0);
    // Status 6 comes back as the return value, while Identify still returns 0.
    EXPECT_EQ(6, admin(controller.fd, 0x02, 0xFFFFFFFF, logPage(0x02, 512), 512).returned);
    EXPECT_EQ(0, admin(controller.fd, 0x06, 0, 1, 4096).returned);
}

TEST(ServiceLifeTest, StoppingRemovesEveryNodeItMade)
{
    std::vector<std::string> nodes;
    {
        SimService service;
        std::string error;
        // Two drives, each with a controller node and a namespace node, so four nodes are
        // reported.
        ASSERT_TRUE(service.start({DriveImage(), DriveImage()}, error)) << error;
        // Copied out before the scope ends, so the paths can be checked after the service is
        // destroyed.
        nodes = service.madeNodes();
        ASSERT_EQ(4u, nodes.size());
        for (const std::string& node : nodes) {
            struct stat info;
            ASSERT_EQ(0, ::lstat(node.c_str(), &info)) << node;
            EXPECT_TRUE(S_ISSOCK(info.st_mode)) << node;
            // Nobody else may replace the node: the tool refuses one that others can write.
            EXPECT_EQ(0u, info.st_mode & 0022) << node;
        }
    }
    // The inner scope has ended, so the destructor has stopped the service, and none of the
    // sockets may remain.
    for (const std::string& node : nodes) {
        struct stat info;
        EXPECT_NE(0, ::lstat(node.c_str(), &info)) << node << " was left behind";
    }
}

TEST(ServiceLifeTest, ATestThatDiesTakesItsNodesWithIt)
{
    int report[2];
    // Close-on-exec: the service the child starts must not hold the write end, or the read
    // below waits for the service rather than for the child.
    ASSERT_EQ(0, ::pipe2(report, O_CLOEXEC));
    // The child starts a service, reports its node paths through the pipe and kills itself, so no
    // destructor runs. The service was launched with SIGTERM as its parent-death signal and must
    // then remove its own nodes.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        SimService service;
        std::string error;
        if (service.start({DriveImage()}, error)) {
            std::string paths;
            for (const std::string& node : service.madeNodes())
                paths += node + "\n";
            // If start fails, the child writes nothing, and the count check below fails.
            if (::write(report[1], paths.data(), paths.size()) < 0)
                ::_exit(2);
        }
        ::raise(SIGKILL); // no destructor runs
    }
    ::close(report[1]);
    std::string paths;
    char buffer[1024];
    ssize_t n;
    // Reads until end of file, which comes when the child dies and its write end closes.
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
        paths.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::istringstream lines(paths);
    std::vector<std::string> nodes;
    for (std::string line; std::getline(lines, line);)
        nodes.push_back(line);
    // One drive gives one controller node and one namespace node.
    ASSERT_EQ(2u, nodes.size()) << paths;

    for (const std::string& node : nodes) {
        struct stat info;
        bool gone = false;
        // Up to 50 checks 100 ms apart give the service 5 seconds to notice the death and remove
        // each node.
        for (int i = 0; i < 50 && !gone; ++i) {
            gone = ::lstat(node.c_str(), &info) != 0;
            if (!gone)
                ::usleep(100000);
        }
        EXPECT_TRUE(gone) << node << " outlived the test that made it";
    }
}

TEST(ServiceLifeTest, ABadImageStartsNothing)
{
    // Images the service must refuse at start: an unknown log field, an over-long model, a
    // 500-byte block size, a percentage of 300, and text that is not JSON.
    const char* const images[] = {
        R"({"model": "TAVLO K7M1A512GNM20", "logs": {"0x02": {"fields": {"no_such_field": 1}}}})",
        R"({"model": "A MODEL TEXT LONGER THAN THE FORTY CHARACTERS IT MAY HAVE"})",
        R"({"namespaces": [{"nsid": 1, "block_size": 500}]})",
        R"({"logs": {"0x02": {"fields": {"percentage_used": 300}}}})",
        R"(not json)",
    };
    for (const char* image : images) {
        // The node directory listings before and after must match, so a refused image leaves no
        // node behind.
        const std::set<std::string> before = simtest::nodeNames();
        // A new service for each image, destroyed at the end of each pass, so the lock is free for
        // the next start.
        SimService service;
        std::string error;
        EXPECT_FALSE(service.start({}, error, {image})) << image;
        EXPECT_EQ(before, simtest::nodeNames()) << image;
    }
}

TEST(ServiceLifeTest, AnExistingNodeIsNeverReplaced)
{
    // A stranger's node at the number the service is told to use stays as it was.
    SimService first;
    std::string error;
    // The first service keeps its node and holds the node directory lock for the whole test.
    ASSERT_TRUE(first.start({DriveImage()}, error)) << error;
    const std::string taken = first.controllerPath(0);
    struct stat before;
    ASSERT_EQ(0, ::lstat(taken.c_str(), &before));

    const std::string image = std::string(PELMORA_SOURCE_DIR) + "/tests/sim/simdrive/simdrive.py";
    // The controller number is the text after the last "nvme" in the node path.
    const std::string number = taken.substr(taken.rfind("nvme") + 4);
    char directory[] = "/tmp/simimage.XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(directory));
    const std::string file = std::string(directory) + "/d.json";
    std::ofstream(file) << DriveImage().json();
    // The script runs directly, outside SimService, and is told to serve the number already in
    // use. Its output is discarded, so only the exit status is checked, and it must be nonzero.
    const std::string command = "python3 '" + image + "' " + number + "='" + file + "' </dev/null >/dev/null 2>&1";
    EXPECT_NE(0, std::system(command.c_str()));
    struct stat after;
    ASSERT_EQ(0, ::lstat(taken.c_str(), &after));
    // An unchanged inode shows the existing socket was not removed and made anew.
    EXPECT_EQ(before.st_ino, after.st_ino);
    // The first service must still answer on its node.
    Node stillServed(taken);
    EXPECT_GE(stillServed.fd, 0);
    ::unlink(file.c_str());
    ::rmdir(directory);
}

} // namespace
