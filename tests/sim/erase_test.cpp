// "delete" end to end against a simulated drive: Format NVM reaches the drive and
// the data written before reads back as zeros; a declined prompt leaves it alone;
// a format that reaches every namespace of the controller checks each of them.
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
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "connections/linux/connection_path_vomu/UserIoctl.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "features/format/Delete.h"
#include "features/format/Properties.h"
#include "tests/sim/SimDrive.h"
#include "tests/support/EraseFakes.h"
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

// A controller of two namespaces whose Format NVM Attributes (Identify
// Controller byte 524) say a format, or a secure erase, reaches both: the
// simulated drive then wipes both, so the erase of the first must find the
// second as free as the first. The drive and its identify data are the
// simulated ones; the kernel's view of the two namespaces (which is mounted)
// is a fake tree, since the user-space driver's nodes have no block devices.
TEST(SimulatedErase, AFormatThatReachesEveryNamespaceChecksEachOfThem)
{
    struct Case {
        const char* what;
        int fna;
        bool secondMounted;
        bool firstErased;
        bool secondErased;
    };
    const Case cases[] = {
        {"format for one namespace, second mounted", 0, true, true, false},
        {"format for all, second mounted", 1, true, false, false},
        {"secure erase for all, second mounted", 2, true, false, false},
        {"format for all, nothing in use", 1, false, true, true},
    };
    for (const Case& c : cases) {
        const std::string image = std::string(R"({"model": "TAVLO K7M1A512GNM20", "serial": "SIMERASE03",
            "firmware": "SIM10100", "identify_controller": {"fna": )") +
                                  std::to_string(c.fna) + R"(}, "namespaces": [{"nsid": 1, "blocks": 1000,
            "block_size": 512}, {"nsid": 2, "blocks": 1000, "block_size": 512}]})";
        SimService service;
        std::string error;
        ASSERT_TRUE(service.start({}, error, {image})) << error;
        const std::string first = service.namespacePath(0, 1);
        const std::string second = service.namespacePath(0, 2);
        std::vector<uint8_t> written(512, 0xA5);
        ASSERT_TRUE(blockIo(first, 0x01, written));
        ASSERT_TRUE(blockIo(second, 0x01, written));

        sxv::device_finders::nvme::DeviceFinder finder;
        std::vector<std::unique_ptr<sxv::core::Device>> devices;
        finder.scan(devices);
        std::shared_ptr<sxv::core::Device> device;
        for (auto& found : devices) {
            if (found->getAttributes().getString(sxv::core::properties::DevicePath()) == first)
                device = std::move(found);
        }
        ASSERT_TRUE(device) << c.what;
        device->runIdentifiers();
        EXPECT_EQ(c.fna, device->getAttributes().getUInt8(sxv::core::properties::FormatNVMAttributes())) << c.what;

        erasetest::FakeSystem system;
        system.addDisk("nvme0n1", "259:0");
        system.addDisk("nvme0n2", "259:1");
        if (c.secondMounted)
            system.mount("259:1", "/dev/nvme0n2", "/srv");
        device->setAttributeValue(sxv::core::properties::DevicePath(), "/dev/nvme0n1");
        sxv::core::AttributeList force;
        force.set(sxv::core::Attribute(sxv::features::format::properties::Force(), true));
        sxv::features::format::Delete erase(device, force, system.root, [](uint32_t) {});
        const sxv::core::Status result = erase.format();
        EXPECT_EQ(c.firstErased, result.succeeded()) << c.what << ": " << result.toString();

        for (const auto& node : {std::make_pair(first, c.firstErased), std::make_pair(second, c.secondErased)}) {
            std::vector<uint8_t> back(512, 0xEE);
            ASSERT_TRUE(blockIo(node.first, 0x02, back));
            EXPECT_EQ(node.second ? std::vector<uint8_t>(512, 0) : written, back) << c.what << " " << node.first;
        }
    }
}

} // namespace
