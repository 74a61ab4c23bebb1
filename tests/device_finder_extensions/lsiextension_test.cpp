/*
 * Tests the Linux RAID-library device finder extension against a fake library. TestExtension
 * overrides processLibCommand to fill each command buffer from a shared Library record and to log
 * every command type and code it receives, while connection opening and command-path creation are
 * stubbed out. A scan first asks for the controllers and then, for each controller, for its
 * physical, logical and distribution lists and a member mapping per logical drive. The tests check
 * the devices built from those answers. Volumes are devices already in the list, tied to a fake
 * sysfs tree through addVolume, and are linked to their members only when the disk name resolves
 * to exactly one SCSI generic node.
 */
#include "device_finder_extensions/linux/device_finder_extension_lsi_linux/DeviceFinderExtension_LSI_Linux.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "core/Properties.h"
#include "protocol_identifiers/AttributeSetters.h"
#include "tests/support/DiscoveryFakes.h"
#include "tests/support/DriveLogFakes.h"

namespace {

namespace properties = sxv::core::properties;
namespace ext = sxv::device_finder_extensions;
using sxv::core::Device;
using sxv::core::Payload;
using Devices = std::vector<std::unique_ptr<Device>>;
using LsiLibraryCommand = sxv::connections::common::lsi::LsiLibraryCommand;

// What the fake RAID library reports.
struct Library {
    // Written as a 16-bit count at offset 0 of the controller answer. The scan goes by this count,
    // not by controllers.size(): a count of 0 with one id lists nothing, and a count of 0xFFFF
    // with 16 ids lists 16 controllers.
    uint16_t controllerCount = 1;
    // Written as 32-bit ids from offset 4, at most 16 of them. The default 7 is the
    // LSIControllerId that PhysicalDisksBecomeDevices expects.
    std::vector<uint32_t> controllers = {7};
    uint32_t physicalCount = 0;
    // Each pair fills a 24-byte record starting at offset 8, with the id as 16 bits at the record
    // start and the type as one byte at +6. Type 0 entries become devices, and a type 5 entry is
    // dropped.
    std::vector<std::pair<uint16_t, uint8_t>> physical; // device id, device type
    uint32_t logicalCount = 0;
    // The count goes at offset 0, and each target id is one byte at the start of a 16-byte record
    // from offset 8.
    std::vector<uint8_t> logical; // target ids
    int32_t distributionCount = 0;
    // Each pair fills a 36-byte record from offset 4, with the number at +4 and up to 16 name
    // characters at +16. Members receive the number as LSILogicalNumber and the name as
    // LSIOSDiskName.
    std::vector<std::pair<uint32_t, std::string>> distribution;
    // Keyed by logical target id. A target without an entry answers with an empty list, because
    // the lookup uses operator[], which inserts one.
    std::map<uint8_t, std::vector<uint16_t>> members;
    // When nonzero, this replaces the member count written at offset 0, while the ids written are
    // still those in members.
    uint32_t memberCountOverride = 0;
    // A nonzero value is returned before anything is written to the buffer.
    int32_t mappingResult = 0;             // what the logical-to-physical mapping answers
    // Every command received, in order, including mappings that fail. Tests count these entries to
    // see how far a scan went.
    std::vector<std::pair<int, int>> sent; // type, code
};

void put16(uint8_t* data, uint32_t offset, uint16_t value)
{
    sxv::core::byte_order::writeUInt16(value, data, offset);
}

void put32(uint8_t* data, uint32_t offset, uint32_t value)
{
    sxv::core::byte_order::writeUInt32(value, data, offset);
}

class TestExtension : public ext::lsi::DeviceFinderExtension {
public:
    // Tests hold a Library& into this and edit its fields before scan. Assigning a new Library to
    // *library resets every answer.
    std::shared_ptr<Library> library = std::make_shared<Library>();
    // Device ids that createDevice marks with the Tavlo flag after the base has built the device.
    std::set<uint16_t> makersDrives;
    // Device ids that get HDD true. Every other device gets HDD false, so the attribute is always
    // present and the volume tests can combine it across members.
    std::set<uint16_t> rotatingDrives;

    std::unique_ptr<sxv::core::DeviceFinderExtension> clone() const override { return nullptr; }

    // The base runs first, so LSIDeviceId is already set when the two lookups read it, and the
    // flags set here are the final values.
    void createDevice(const std::shared_ptr<LsiConnection>& connection, Device& device) override
    {
        ext::lsi::DeviceFinderExtension::createDevice(connection, device);
        if (makersDrives.count(device.getAttributes().getUInt16(properties::LSIDeviceId())) > 0) {
            sxv::core::setBoolAttribute(device.getAttributes(), properties::Tavlo(), true);
        }
        const bool rotating = rotatingDrives.count(device.getAttributes().getUInt16(properties::LSIDeviceId())) > 0;
        sxv::core::setBoolAttribute(device.getAttributes(), properties::HDD(), rotating);
    }

protected:
    // Returns a default Status without opening anything, so the scan goes straight on to the fake
    // library.
    sxv::core::Status openConnection() override { return sxv::core::Status(); }

    std::shared_ptr<sxv::core::CommandPath> createCommandPath(const std::string& pathName,
                                                              const std::shared_ptr<LsiConnection>&) override
    {
        return nullptr;
    }

    // Dispatches on the (type, code) pair and writes each answer at fixed byte offsets into
    // command.data. This assumes the buffer is large enough for that layout. Unknown pairs and
    // every successful pair return 0.
    int32_t processLibCommand(const std::shared_ptr<LsiConnection>&, LsiLibraryCommand& command) override
    {
        Library& lib = *library;
        lib.sent.emplace_back(command.commandType, command.commandCode);
        uint8_t* data = static_cast<uint8_t*>(command.data);
        if (command.commandType == 0 && command.commandCode == 3) {
            // With the default controllers {7}, the count 1 goes to bytes 0-1 and the id 7 to
            // bytes 4-7.
            put16(data, 0, lib.controllerCount);
            for (std::size_t i = 0; i < lib.controllers.size() && i < 16; ++i) {
                put32(data, 4 + 4 * static_cast<uint32_t>(i), lib.controllers[i]);
            }
        } else if (command.commandType == 1 && command.commandCode == 4) {
            // The physical answer keeps its count at offset 4, unlike the logical and distribution
            // answers, which use offset 0.
            put32(data, 4, lib.physicalCount);
            for (std::size_t i = 0; i < lib.physical.size(); ++i) {
                put16(data, 8 + 24 * static_cast<uint32_t>(i), lib.physical[i].first);
                data[8 + 24 * i + 6] = lib.physical[i].second;
            }
        } else if (command.commandType == 1 && command.commandCode == 13) {
            put32(data, 0, lib.logicalCount);
            for (std::size_t i = 0; i < lib.logical.size(); ++i) {
                data[8 + 16 * i] = lib.logical[i];
            }
        } else if (command.commandType == 1 && command.commandCode == 12) {
            // A count of 0x7FFFFFFF is written as is, so only the extension's own limit keeps it
            // from reading past its buffer.
            put32(data, 0, static_cast<uint32_t>(lib.distributionCount));
            for (std::size_t i = 0; i < lib.distribution.size(); ++i) {
                // For entry 1 the number lands at 4 + 36 + 4 = 44 and the name starts at 4 + 36 +
                // 16 = 56.
                put32(data, 4 + 36 * static_cast<uint32_t>(i) + 4, lib.distribution[i].first);
                const std::string& name = lib.distribution[i].second;
                // Names longer than 16 characters are cut at 16.
                for (std::size_t c = 0; c < name.size() && c < 16; ++c) {
                    data[4 + 36 * i + 16 + c] = name[c];
                }
            }
        } else if (command.commandType == 3 && command.commandCode == 11) {
            // The failing command has already been recorded in sent, so a failed mapping still
            // counts as a type 3 command.
            if (lib.mappingResult != 0)
                return lib.mappingResult;
            // command.logicalDrive picks the member list. An id with no entry gets an empty list
            // inserted and answers 0 members unless memberCountOverride is set.
            const std::vector<uint16_t>& ids = lib.members[command.logicalDrive];
            // With the override, the count can exceed the ids actually written (e.g. 0xFFFFFFFF
            // with no ids), so the extension has to bound the count itself.
            put32(data, 0, lib.memberCountOverride ? lib.memberCountOverride : static_cast<uint32_t>(ids.size()));
            for (std::size_t j = 0; j < ids.size(); ++j) {
                put16(data, 4 + 2 * static_cast<uint32_t>(j), ids[j]);
            }
        }
        return 0;
    }
};

class LsiExtensionTest : public ::testing::Test {
protected:
    // Every scan in this fixture looks up sysfs paths under the fake tree's root.
    LsiExtensionTest() { extension.setPlatform(std::make_shared<sxv::device_finders::DiscoveryPlatform>(tree.root)); }

    // A volume as the SCSI generic finder lists it, seen by the system as /dev/sdb.
    void addVolume(Devices& devices, const std::string& node, const std::string& block)
    {
        std::unique_ptr<Device> volume(new Device());
        volume->setAttributeValue(properties::DevicePath(), "/dev/" + node);
        volume->setAttributeValue(properties::ControllerDescription(), "RAID controller");
        sxv::core::Partition partition;
        // The partition path uses the block name, not the SCSI generic node, and the linked
        // members are expected to receive this partition.
        partition.getAttributes().set(sxv::core::Attribute(properties::Path(), std::string("/dev/" + block + "1")));
        volume->addPartition(partition);
        devices.push_back(std::move(volume));
        // This directory is how the scan finds the SCSI generic node behind a block device. A
        // second node in it makes the match ambiguous, and nothing is linked.
        tree.directory("/sys/class/block/" + block + "/device/scsi_generic/" + node);
    }

    // The fixture form edits the fixture's own extension. The static form serves extensions
    // created inside a test.
    void twoMemberVolume() { twoMemberVolume(*extension.library); }
    static void twoMemberVolume(Library& lib)
    {
        lib.physicalCount = 2;
        lib.physical = {{12, 0}, {13, 0}};
        lib.logicalCount = 1;
        lib.logical = {4};
        lib.distributionCount = 1;
        lib.distribution = {{2, "/dev/sdb"}};
        // Physical ids 12 and 13 sit under target 4, whose distribution entry has number 2 and
        // disk /dev/sdb. The members therefore get LSILogicalNumber 2 and LSIOSDiskName /dev/sdb.
        lib.members[4] = {12, 13};
    }

    testsupport::FakeTree tree;
    TestExtension extension;
};

// The check refuses empty, relative, missing and directory paths, and needs a root-owned file. The
// fake file belongs to whoever runs the test, so it passes only under root.
TEST(LsiLibraryPath, OnlyRootOwnedFilesNobodyElseMayChange)
{
    testsupport::FakeTree tree;
    tree.file("/lib/libraid.so", "");
    chmod(tree.path("/lib/libraid.so").c_str(), 0644);
    const bool runningAsRoot = geteuid() == 0;

    EXPECT_FALSE(ext::common::lsi::isTrustedLibraryPath(""));
    EXPECT_FALSE(ext::common::lsi::isTrustedLibraryPath("libraid.so"));
    EXPECT_FALSE(ext::common::lsi::isTrustedLibraryPath(tree.path("/lib/missing.so")));
    EXPECT_FALSE(ext::common::lsi::isTrustedLibraryPath(tree.path("/lib")));
    EXPECT_EQ(runningAsRoot, ext::common::lsi::isTrustedLibraryPath(tree.path("/lib/libraid.so")));
    // Mode 0664 adds group write, which fails even when the file is root-owned.
    chmod(tree.path("/lib/libraid.so").c_str(), 0664);
    EXPECT_FALSE(ext::common::lsi::isTrustedLibraryPath(tree.path("/lib/libraid.so")));
    EXPECT_TRUE(ext::common::lsi::isTrustedLibraryPath("/etc/passwd"));
}

TEST(LsiLibraryPath, WithoutATrustedLibraryTheScanAddsNothing)
{
    // The base extension runs with its real command handling. With an empty, relative or directory
    // path, the one device added beforehand is all the list holds after the scan.
    for (const std::string& path : {std::string(), std::string("libraid.so"), std::string("/tmp")}) {
        SCOPED_TRACE(path);
        ext::lsi::DeviceFinderExtension extension;
        extension.setLibraryPath(path);
        Devices devices;
        devices.emplace_back(new Device());
        extension.scan(devices);
        EXPECT_EQ(1u, devices.size());
        EXPECT_EQ("LSI::Linux", extension.getName());
    }
}

TEST_F(LsiExtensionTest, NoControllersNoFurtherCommands)
{
    // With a count of 0, the controller query is the only command sent.
    extension.library->controllerCount = 0;
    Devices devices;
    extension.scan(devices);
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(1u, extension.library->sent.size());
}

TEST_F(LsiExtensionTest, PhysicalDisksBecomeDevices)
{
    Library& lib = *extension.library;
    lib.physicalCount = 3;
    // The type 5 entry (id 11) is skipped. Ids 12 and 14 become LSI12 and LSI14 in list order,
    // each with controller id 7.
    lib.physical = {{11, 5}, {12, 0}, {14, 0}};
    Devices devices;
    extension.scan(devices);

    ASSERT_EQ(2u, devices.size());
    const auto& drive = devices[0]->getAttributes();
    EXPECT_EQ("LSI12", drive.getString(properties::DevicePath()));
    EXPECT_EQ(12u, drive.getUInt16(properties::LSIDeviceId()));
    EXPECT_EQ(7u, drive.getUInt32(properties::LSIControllerId()));
    // No library path passed its test: still listed, without paths.
    EXPECT_TRUE(devices[0]->getCommandPaths().empty());
    EXPECT_EQ("LSI14", devices[1]->getAttributes().getString(properties::DevicePath()));
}

TEST_F(LsiExtensionTest, CountsAreBoundedByTheirBuffers)
{
    Library& lib = *extension.library;
    // Every count far exceeds what fits. The expected totals show the limits the scan applies: 16
    // controllers, 256 physical entries each, and 1024 mapping commands, that is 64 per
    // controller.
    lib.controllerCount = 0xFFFF;
    lib.controllers.assign(16, 7);
    lib.physicalCount = 0xFFFFFFFF;
    lib.logicalCount = 0xFFFFFFFF;
    lib.distributionCount = 0x7FFFFFFF;
    lib.memberCountOverride = 0xFFFFFFFF;

    Devices devices;
    extension.scan(devices);
    // 16 controllers, each with at most 256 entries in its physical list (all type 0, id 0).
    EXPECT_EQ(16u * 256u, devices.size());
    int mappings = 0;
    for (const auto& command : lib.sent) {
        // In the fake's dispatch only the mapping command has type 3.
        mappings += command.first == 3 ? 1 : 0;
    }
    EXPECT_EQ(16 * 64, mappings);
}

TEST_F(LsiExtensionTest, MembersAreLinkedToTheirVolume)
{
    twoMemberVolume();
    extension.makersDrives = {12, 13};
    Devices devices;
    addVolume(devices, "sg3", "sdb");
    extension.scan(devices);

    // The volume stays first, and the members follow in physical list order. TavloRAID holds
    // because both member ids are in makersDrives.
    ASSERT_EQ(3u, devices.size());
    const Device& volume = *devices[0];
    EXPECT_EQ(2u, volume.getChildDevices().size());
    EXPECT_TRUE(volume.getAttributes().getBool(properties::RAID()));
    EXPECT_TRUE(volume.getAttributes().getBool(properties::TavloRAID()));
    // RAIDMember is expected on the listed members only, not on the devices held as the volume's
    // children.
    EXPECT_FALSE(volume.getChildDevices()[0]->getAttributes().has(properties::RAIDMember()));

    for (std::size_t i = 1; i < 3; ++i) {
        const Device& member = *devices[i];
        EXPECT_TRUE(member.getAttributes().getBool(properties::RAIDMember()));
        EXPECT_EQ(2, member.getAttributes().getInt32(properties::LSILogicalNumber()));
        EXPECT_EQ("/dev/sdb", member.getAttributes().getString(properties::LSIOSDiskName()));
        // The controller description and the partition come from the volume the member belongs to.
        EXPECT_EQ("RAID controller", member.getAttributes().getString(properties::ControllerDescription()));
        ASSERT_EQ(1u, member.getPartitions().size());
        EXPECT_EQ("/dev/sdb1", member.getPartitions()[0].getAttributes().getString(properties::Path()));
    }
}

TEST_F(LsiExtensionTest, OneMemberOfAnotherMakerClearsTheMakersRaidFlag)
{
    twoMemberVolume();
    // Drive 12 lacks the maker flag, so the volume loses TavloRAID but is still RAID.
    extension.makersDrives = {13};
    Devices devices;
    addVolume(devices, "sg3", "sdb");
    extension.scan(devices);
    EXPECT_FALSE(devices[0]->getAttributes().getBool(properties::TavloRAID()));
    EXPECT_TRUE(devices[0]->getAttributes().getBool(properties::RAID()));
}

// "HDD" keeps its meaning on a volume: a rotating medium, whoever made the members.
TEST_F(LsiExtensionTest, VolumeIsRotatingWhenAnyMemberIs)
{
    struct Case {
        std::set<uint16_t> makers;
        std::set<uint16_t> rotating;
        bool hdd;
    };
    // Case 1: nothing rotates, so false. Case 2: only 13 rotates and no drive is the maker's, so
    // true. Case 3: 12 rotates although both drives are the maker's, so true.
    const Case cases[] = {
        {{12, 13}, {}, false},
        {{}, {13}, true},
        {{12, 13}, {12}, true},
    };
    for (const Case& c : cases) {
        // A new extension per case starts with empty sets and a default library, but it shares the
        // fixture's platform and fake tree.
        TestExtension fresh;
        fresh.setPlatform(extension.getPlatform());
        fresh.makersDrives = c.makers;
        fresh.rotatingDrives = c.rotating;
        Library& lib = *fresh.library;
        lib.physicalCount = 2;
        lib.physical = {{12, 0}, {13, 0}};
        lib.logicalCount = 1;
        lib.logical = {4};
        lib.distributionCount = 1;
        lib.distribution = {{2, "/dev/sdb"}};
        lib.members[4] = {12, 13};
        Devices devices;
        addVolume(devices, "sg3", "sdb");
        fresh.scan(devices);
        ASSERT_TRUE(devices[0]->getAttributes().getBool(properties::RAID()));
        EXPECT_EQ(c.hdd, devices[0]->getAttributes().getBool(properties::HDD()));
    }
}

TEST_F(LsiExtensionTest, VolumesAreMatchedOnlyThroughPlainDiskNames)
{
    struct Case {
        std::string diskName;
        bool linked;
    };
    // Only a name that reduces to a plain block name, with or without /dev/, links the volume. The
    // tree has no block directory named sd, and names containing .. or ending in a slash are
    // refused.
    const Case cases[] = {
        {"/dev/sdb", true}, {"sdb", true}, {"sd", false}, {"/dev/../../sdb/..", false}, {"/dev/sdb/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diskName);
        TestExtension fresh;
        fresh.setPlatform(extension.getPlatform());
        *fresh.library = Library();
        fresh.library->physicalCount = 1;
        fresh.library->physical = {{12, 0}};
        fresh.library->logicalCount = 1;
        fresh.library->logical = {4};
        fresh.library->distributionCount = 1;
        fresh.library->distribution = {{2, c.diskName}};
        fresh.library->members[4] = {12};
        Devices devices;
        addVolume(devices, "sg3", "sdb");
        fresh.scan(devices);
        EXPECT_EQ(c.linked, devices[0]->getAttributes().getBool(properties::RAID()));
    }
    // The /dev/ prefix is stripped, a sysfs-style name containing ! is kept whole, and .. yields
    // an empty name.
    EXPECT_EQ("sdb", ext::lsi::DeviceFinderExtension::blockDeviceName("/dev/sdb"));
    EXPECT_EQ("cciss!c0d0", ext::lsi::DeviceFinderExtension::blockDeviceName("/dev/cciss!c0d0"));
    EXPECT_EQ("", ext::lsi::DeviceFinderExtension::blockDeviceName(".."));
}

TEST_F(LsiExtensionTest, AmbiguousOrMissingMappingsLinkNothing)
{
    {
        SCOPED_TRACE("two SCSI generic nodes behind the block device");
        twoMemberVolume();
        Devices devices;
        addVolume(devices, "sg3", "sdb");
        // With a second node, sg4, behind sdb, the volume gets no RAID attribute at all, not even
        // false.
        tree.directory("/sys/class/block/sdb/device/scsi_generic/sg4");
        extension.scan(devices);
        EXPECT_FALSE(devices[0]->getAttributes().has(properties::RAID()));
    }
    {
        SCOPED_TRACE("more logical drives than distribution entries");
        // There are no volumes and no platform set. Members still get LSIOSDiskName, paired in
        // order (first logical drive to first entry), and the third drive gets none.
        TestExtension fresh;
        Library& lib = *fresh.library;
        lib.physicalCount = 3;
        lib.physical = {{12, 0}, {13, 0}, {14, 0}};
        lib.logicalCount = 3;
        lib.logical = {1, 2, 3};
        lib.distributionCount = 2;
        lib.distribution = {{0, "sdx"}, {1, "sdy"}};
        lib.members = {{1, {12}}, {2, {13}}, {3, {14}}};
        Devices devices;
        fresh.scan(devices);
        ASSERT_EQ(3u, devices.size());
        EXPECT_EQ("sdx", devices[0]->getAttributes().getString(properties::LSIOSDiskName()));
        EXPECT_EQ("sdy", devices[1]->getAttributes().getString(properties::LSIOSDiskName()));
        EXPECT_FALSE(devices[2]->getAttributes().has(properties::LSIOSDiskName()));
    }
    {
        SCOPED_TRACE("a member id listed twice marks the first drive only");
        TestExtension fresh;
        Library& lib = *fresh.library;
        lib.physicalCount = 2;
        // Both physical entries carry id 12, and only the first becomes the member.
        lib.physical = {{12, 0}, {12, 0}};
        lib.logicalCount = 1;
        lib.logical = {1};
        lib.distributionCount = 1;
        lib.distribution = {{5, "sdz"}};
        lib.members = {{1, {12}}};
        Devices devices;
        fresh.scan(devices);
        ASSERT_EQ(2u, devices.size());
        EXPECT_TRUE(devices[0]->getAttributes().has(properties::LSIOSDiskName()));
        EXPECT_FALSE(devices[1]->getAttributes().has(properties::LSIOSDiskName()));
    }
}

} // namespace

namespace {

// The mapping's log lines keep the target id apart from what follows it, and
// the line count is logged only for a block device whose nodes could be listed.
TEST_F(LsiExtensionTest, MappingLogLinesReadAsSentences)
{
    // Each case builds its own tree, so no fixture directories leak in. withVolume decides whether
    // sdb's SCSI generic folder exists. The expected count of 2 is the member count the mapping
    // answers.
    const struct {
        const char* name;
        int32_t mappingResult;
        bool withVolume;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"mapped and listed",
         0,
         true,
         {"Retrieved list of physical drives in logical drive 4. The answer is 2", "Number of lines = 1"},
         {"Error received"}},
        {"mapping failed",
         5,
         true,
         {"Failed to get list of physical drives in logical drive 4. Error received: 5"},
         {}},
        {"no node folder", 0, false, {"The answer is 2"}, {"Number of lines = "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FakeTree ownTree;
        TestExtension fresh;
        fresh.setPlatform(std::make_shared<sxv::device_finders::DiscoveryPlatform>(ownTree.root));
        twoMemberVolume(*fresh.library);
        fresh.library->mappingResult = c.mappingResult;
        Devices devices;
        std::unique_ptr<Device> volume(new Device());
        // The volume has no partition or controller description. Only its device path ties it to
        // /dev/sg3.
        volume->setAttributeValue(properties::DevicePath(), std::string("/dev/sg3"));
        devices.push_back(std::move(volume));
        if (c.withVolume)
            ownTree.directory("/sys/class/block/sdb/device/scsi_generic/sg3");

        drivelogtest::LogCapture log;
        fresh.scan(devices);
        const std::string text = log.text();
        for (const auto& line : c.present)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        for (const auto& line : c.absent)
            EXPECT_EQ(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

} // namespace
