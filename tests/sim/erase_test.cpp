// "delete" end to end against a simulated drive: Format NVM reaches the drive and
// the data written before reads back as zeros; a declined prompt leaves it alone.
#define BOOST_BIND_GLOBAL_PLACEHOLDERS
#include <gtest/gtest.h>

#include <linux/fs.h>
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "connections/linux/connection_path_vomu/UserIoctl.h"
#include "tests/sim/SimDrive.h"
#include "tests/support/RunProgram.h"

namespace {

using simtest::DriveImage;
using simtest::SimService;

const uint64_t BLOCK = 300;

// Writes (or reads back) block BLOCK of the drive's namespace through the channel.
bool blockIo(const std::string& node, uint8_t opcode, std::vector<uint8_t>& data)
{
    const int fd = user_ioctl_connect(node.c_str());
    if (fd < 0)
        return false;
    nvme_user_io io;
    std::memset(&io, 0, sizeof io);
    io.opcode = opcode;
    io.nblocks = 0;
    io.slba = BLOCK;
    io.addr = reinterpret_cast<uintptr_t>(data.data());
    const int returned = user_ioctl(fd, NVME_IOCTL_SUBMIT_IO, &io);
    ::close(fd);
    return returned == 0;
}

// The erase's message in a "delete" JSON document: the drive's "Status" on
// success, the error description on failure.
std::string messageOf(const std::string& output)
{
    boost::property_tree::ptree document;
    std::istringstream in(output);
    try {
        boost::property_tree::read_json(in, document);
    } catch (const std::exception&) {
        return "(no JSON) " + output;
    }
    std::string found = "(no message) " + output;
    std::function<void(const boost::property_tree::ptree&)> walk = [&](const boost::property_tree::ptree& tree) {
        for (const auto& entry : tree) {
            if (entry.first == "Status" || entry.first == "Error_Description")
                found = entry.second.data();
            walk(entry.second);
        }
    };
    walk(document);
    return found;
}

TEST(SimulatedErase, ForcedDeleteFormatsTheNamespaceAndItsDataReadsBackAsZeros)
{
    DriveImage image;
    image.serial = "SIMERASE01";
    SimService service;
    std::string error;
    ASSERT_TRUE(service.start({image}, error)) << error;
    const std::string node = service.namespacePath(0);

    std::vector<uint8_t> written(512, 0xA5);
    ASSERT_TRUE(blockIo(node, 0x01, written));

    // Declined: nothing reaches the drive.
    const std::string no = "n\n";
    const testsupport::ProgramRun declined =
        testsupport::runBuiltProgram(PELMORA_BIN, {"delete", "-tavlossd", image.serial}, "/tmp", &no);
    EXPECT_EQ("Cancelled\n", declined.out);
    std::vector<uint8_t> kept(512, 0);
    ASSERT_TRUE(blockIo(node, 0x02, kept));
    EXPECT_EQ(written, kept);

    const testsupport::ProgramRun erased = testsupport::runBuiltProgram(
        PELMORA_BIN, {"delete", "-force", "-output", "json", "-tavlossd", image.serial}, "/tmp");
    EXPECT_EQ(0, erased.exitCode) << erased.out << erased.err;
    EXPECT_EQ("Erasing drive...\n", erased.err);
    EXPECT_EQ("Delete successful.", messageOf(erased.out));
    std::vector<uint8_t> back(512, 0xEE);
    ASSERT_TRUE(blockIo(node, 0x02, back));
    EXPECT_EQ(std::vector<uint8_t>(512, 0), back);
}

TEST(SimulatedErase, ADriveThatRejectsTheFormatReportsItsFailure)
{
    DriveImage image;
    image.serial = "SIMERASE02";
    const std::string raw =
        image.json().substr(0, image.json().size() - 1) + ", \"admin_statuses\": {\"0x80\": \"0x4002\"}}";
    SimService service;
    std::string error;
    ASSERT_TRUE(service.start({}, error, {raw})) << error;
    const testsupport::ProgramRun run = testsupport::runBuiltProgram(
        PELMORA_BIN, {"delete", "-force", "-output", "json", "-tavlossd", image.serial}, "/tmp");
    EXPECT_NE(0, run.exitCode) << run.out;
    EXPECT_EQ("Error: NVMe command reported a problem.", messageOf(run.out));
}

} // namespace
