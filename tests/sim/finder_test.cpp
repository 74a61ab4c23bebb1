// The kit's NVMe device finder on simulated drives: what one scan makes of controllers with
// several namespaces and without any, and what identification reads through the channel.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "tests/sim/SimDrive.h"

namespace {

using simtest::SimService;

// Two namespaces with different geometry: 1000 blocks of 512 bytes and 3000 blocks of 4096 bytes.
// This lets the identification test tell them apart by maximum LBA and sector size.
const char* const TWO_NAMESPACES = R"({"model": "TAVLO K7M1A512GNM20", "serial": "SIMFIND0001",
    "firmware": "SIM10100", "namespaces": [{"nsid": 1, "blocks": 1000, "block_size": 512},
                                           {"nsid": 2, "blocks": 3000, "block_size": 4096}]})";
// An empty namespace list. The finder should then expose this controller as a device on its own
// controller node.
const char* const NO_NAMESPACE = R"({"model": "TAVLO K7M1A512GNM20", "serial": "SIMFIND0002",
    "firmware": "SIM10100", "namespaces": []})";

// The devices of one scan by device path, only those on the nodes a test made.
std::map<std::string, std::shared_ptr<sxv::core::Device>> scanned(const SimService& service)
{
    // The scan returns every NVMe device the finder reaches, not only the simulated ones, so the
    // loop below keeps only paths the service created.
    sxv::device_finders::nvme::DeviceFinder finder;
    std::vector<std::unique_ptr<sxv::core::Device>> devices;
    finder.scan(devices);
    std::map<std::string, std::shared_ptr<sxv::core::Device>> ours;
    // A matching device is moved into the map as a shared pointer. Devices that match no created
    // node stay in the vector and are destroyed when it goes out of scope.
    for (auto& device : devices) {
        const std::string path = device->getAttributes().getString(sxv::core::properties::DevicePath());
        for (const std::string& node : service.madeNodes()) {
            if (node == path)
                ours[path] = std::shared_ptr<sxv::core::Device>(std::move(device));
        }
    }
    return ours;
}

class FinderTest : public ::testing::Test {
protected:
    // The service has to be running before the scan, or its nodes would not exist. If the ASSERT
    // fails, it ends SetUp, and gtest then skips the test body.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(service.start({}, error, {TWO_NAMESPACES, NO_NAMESPACE})) << error;
        devices = scanned(service);
    }

    // Declared before the device map, so it is destroyed after the devices. The nodes stay up
    // while the devices are released.
    SimService service;
    std::map<std::string, std::shared_ptr<sxv::core::Device>> devices;
};

TEST_F(FinderTest, EveryNamespaceIsADeviceSharingItsControllersPath)
{
    const std::string first = service.namespacePath(0, 1);
    const std::string second = service.namespacePath(0, 2);
    // Each namespace of controller 0 must appear exactly once, under its own namespace node.
    ASSERT_EQ(1u, devices.count(first));
    ASSERT_EQ(1u, devices.count(second));
    EXPECT_EQ(0u, devices.count(service.controllerPath(0))) << "a controller with namespaces is no device";

    const auto& a = *devices[first];
    const auto& b = *devices[second];
    // Both namespaces share the controller's "nvme" command path, but each has its own
    // "nvme_namespace" path.
    ASSERT_TRUE(a.getCommandPath("nvme") && b.getCommandPath("nvme"));
    EXPECT_EQ(a.getCommandPath("nvme"), b.getCommandPath("nvme"));
    EXPECT_NE(a.getCommandPath("nvme_namespace"), b.getCommandPath("nvme_namespace"));
    for (const auto* device : {&a, &b}) {
        // On a namespace device the NVME command set maps to the namespace path. On a bare
        // controller it maps to "nvme" instead, as the next test checks.
        EXPECT_EQ("nvme_namespace", device->getCommandSets().at("NVME"));
        EXPECT_EQ("nvme", device->getCommandSets().at("nvme::linux::driver"));
        // The socket node is no block device and no SCSI device.
        EXPECT_FALSE(device->supportsCommandSet("Block"));
        EXPECT_FALSE(device->supportsCommandSet("SCSI"));
    }
}

TEST_F(FinderTest, AControllerWithoutNamespacesIsOneDeviceOnTheControllerNode)
{
    const std::string controller = service.controllerPath(1);
    ASSERT_EQ(1u, devices.count(controller));
    const auto& device = *devices[controller];
    EXPECT_EQ("nvme", device.getCommandSets().at("NVME"));
    EXPECT_EQ("nvme", device.getCommandSets().at("nvme::linux::driver"));
}

TEST_F(FinderTest, IdentificationReadsEachNamespacesOwnFormat)
{
    struct Expected {
        std::string path;
        uint64_t maximumLba;
        int32_t sectorSize;
    };
    // The maximum LBA is the block count minus one: 1000 blocks give 999 and 3000 give 2999.
    const Expected expected[] = {
        {service.namespacePath(0, 1), 999, 512},
        {service.namespacePath(0, 2), 2999, 4096},
    };
    for (const Expected& e : expected) {
        ASSERT_EQ(1u, devices.count(e.path)) << e.path;
        sxv::core::Device& device = *devices[e.path];
        // Identification runs per device. The serial and model are the controller's and are the
        // same for both, while the LBA range and sector size come from each namespace.
        device.runIdentifiers();
        const sxv::core::AttributeList& attributes = device.getAttributes();
        EXPECT_EQ("SIMFIND0001", attributes.getString(sxv::core::properties::SerialNumber())) << e.path;
        EXPECT_EQ("TAVLO K7M1A512GNM20", attributes.getString(sxv::core::properties::ModelNumber())) << e.path;
        EXPECT_EQ(e.maximumLba, attributes.getUInt64(sxv::core::properties::MaximumLBA())) << e.path;
        EXPECT_EQ(e.sectorSize, attributes.getInt32(sxv::core::properties::SectorSize())) << e.path;
    }
}

} // namespace
