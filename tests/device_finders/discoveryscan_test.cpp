// A whole device scan through the device manager: both finders on one fake host, the
// devices sorted and numbered, identified by their protocol identifiers and recognised
// by the product identifier.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/DeviceManager.h"
#include "core/Properties.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "device_finders/linux/device_finder_sg/DeviceFinder_SG.h"
#include "features/product_identifiers/ProductIdentifier.h"
#include "tests/support/DiscoveryFakes.h"

namespace {

namespace properties = sxv::core::properties;
using sxv::core::Payload;

// Builds a 512-byte ATA IDENTIFY DEVICE answer. ATA strings hold two characters per 16-bit word
// with the first character in the high byte, so each pair is swapped. For a model starting "ab",
// byte 54 gets 'b' and byte 55 gets 'a'.
Payload ataIdentify(const std::string& model)
{
    Payload data(512);
    std::string padded = model;
    // The model fills words 27 to 46 (bytes 54-93) as 40 space-padded characters.
    padded.resize(40, ' ');
    for (uint32_t i = 0; i < 20; ++i) {
        data[54 + 2 * i] = padded[2 * i + 1];
        data[54 + 2 * i + 1] = padded[2 * i];
    }
    const std::string serial = "ATA000000000000000001";
    // Only the first 20 characters of the serial land in words 10 to 19 (bytes 20-39).
    for (uint32_t i = 0; i < 10; ++i) {
        data[20 + 2 * i] = serial[2 * i + 1];
        data[20 + 2 * i + 1] = serial[2 * i];
    }
    // Words 60-61 hold the 28-bit sector count, little-endian. Byte 122 is the low byte of word
    // 61, giving 0x100000 sectors, and MaximumLBA comes out one less, 1048575.
    data[120] = 0x00;
    data[121] = 0x00;
    data[122] = 0x10; // 1048576 sectors
    return data;
}

// A 4096-byte Identify Controller answer. The model goes unpadded from byte 24, and the version
// field puts major 1 at byte 82 and minor 3 at byte 81, which makes NVMe1Point3OrGreater true.
Payload nvmeController(const std::string& model)
{
    Payload data(4096);
    for (std::size_t i = 0; i < model.size(); ++i) {
        data[24 + static_cast<uint32_t>(i)] = model[i];
    }
    data[82] = 1;
    data[81] = 3;
    return data;
}

TEST(DiscoveryScan, FindsSortsNumbersAndIdentifiesTheDrives)
{
    testsupport::FakeTree tree;
    auto platform = std::make_shared<testsupport::FakePlatform>(tree.root);
    const std::string host = "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0";
    tree.file("/sys/devices/" + host + "/scsi_generic/sg0/device/type", "0\n");
    tree.file("/sys/devices/" + host + "/scsi_generic/sg0/device/model", "ATA TAVLO\n");
    tree.file("/sys/devices/" + host + "/scsi_generic/sg0/device/rev", "0001\n");
    tree.link("/sys/class/scsi_generic/sg0", "../../devices/" + host + "/scsi_generic/sg0");
    tree.file("/dev/sg0", "");
    tree.file("/dev/nvme0", "");
    // Entries are node|path-name pairs, the same form the NVMe tests build with pass().
    platform->passing = {"/dev/sg0|ata::scsi_sg", "/dev/nvme0|nvme"};
    // Answers by command class, and anything else gets an empty payload.
    platform->answer = [](const sxv::core::Command& command) {
        if (dynamic_cast<const sxv::commands::ata::IdentifyDevice*>(&command) != nullptr) {
            return testsupport::answerWith(command, ataIdentify("tavlo field test sata drive"));
        }
        if (dynamic_cast<const sxv::commands::nvme::Identify*>(&command) != nullptr) {
            return testsupport::answerWith(command, nvmeController("OTHER MAKER NVME"));
        }
        return testsupport::answerWith(command, Payload());
    };

    sxv::device_finders::sg::DeviceFinder sg;
    sg.setPlatform(platform);
    sxv::device_finders::nvme::DeviceFinder nvme;
    nvme.setPlatform(platform);

    sxv::core::DeviceManager manager;
    manager.addDeviceFinder(sg);
    manager.addDeviceFinder(nvme);
    manager.addProductIdentifier(sxv::features::product_identifiers::tavlo_ssd::ProductIdentifier());
    // With identify on scan, scan() also runs the identifiers, so models and the product
    // identifier's flags are already set when getDevices() is read.
    manager.setIdentifyOnScan(true);
    manager.scan();

    const auto& devices = manager.getDevices();
    ASSERT_EQ(2u, devices.size());
    // Sorted by device path and numbered from 0, whatever order the finders ran in.
    EXPECT_EQ("/dev/nvme0", devices[0]->getAttributes().getString(properties::DevicePath()));
    EXPECT_EQ(0, devices[0]->getAttributes().getInt32(properties::Index()));
    EXPECT_EQ("/dev/sg0", devices[1]->getAttributes().getString(properties::DevicePath()));
    EXPECT_EQ(1, devices[1]->getAttributes().getInt32(properties::Index()));

    const auto& ata = devices[1]->getAttributes();
    EXPECT_EQ("tavlo field test sata drive", ata.getString(properties::ModelNumber()));
    EXPECT_EQ(1048575u, ata.getUInt64(properties::MaximumLBA()));
    EXPECT_TRUE(ata.getBool(properties::Tavlo()));
    EXPECT_FALSE(ata.getString(properties::ProductFamily()).empty());
    EXPECT_TRUE(ata.has(properties::TavloGen3SATA()));

    const auto& other = devices[0]->getAttributes();
    EXPECT_EQ("OTHER MAKER NVME", other.getString(properties::ModelNumber()));
    EXPECT_TRUE(other.getBool(properties::NVMe1Point3OrGreater()));
    EXPECT_FALSE(other.getBool(properties::Tavlo()));
    // Only the recognised drive gets a product family. The other maker's drive lacks the attribute
    // entirely.
    EXPECT_FALSE(other.has(properties::ProductFamily()));
}

} // namespace
