/*
 * Runs the NVMe protocol identifier against two scripted paths, the controller node and the
 * namespace node, and checks the attributes it derives from Identify Controller and Identify
 * Namespace replies. TestIdentifier replaces the driver request for the namespace identifier with
 * a scripted answer and counts how often it is made. Drive sends each Identify by its CNS value: 1
 * returns the controller bytes, and any other value records the requested namespace identifier and
 * returns the namespace bytes. Several tests call identify() repeatedly on one device, because the
 * identifier keeps what it learned between calls: the namespace identifier, and a probe's
 * controller data for the next identification.
 */
#include "protocol_identifiers/protocol_identifier_nvme/ProtocolIdentifier_NVME.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "commands/nvme/NvmeCommands.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "protocol_identifiers/AttributeSetters.h"
#include "tests/support/DiscoveryFakes.h"

namespace {

namespace properties = sxv::core::properties;
using sxv::core::Device;
using sxv::core::Payload;
using sxv::core::Status;
using testsupport::ScriptedPath;

// The identifier with the driver's namespace-identifier request answered by the test.
class TestIdentifier : public sxv::protocol_identifiers::nvme::ProtocolIdentifier {
public:
    // −1 plays a failing driver request; asked counts how often the identifier needed to ask.
    int32_t answer = -1;
    int asked = 0;

protected:
    // Per the tests below, this is reached only when the device has a namespace path and no usable
    // namespace identifier.
    int32_t readNamespaceId(sxv::core::CommandPath&) override
    {
        ++asked;
        return answer;
    }
};

// Copies raw bytes with no swapping or padding, because NVMe strings are stored in plain order.
void put(Payload& data, uint32_t offset, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        data[offset + static_cast<uint32_t>(i)] = text[i];
    }
}

// A 4096-byte Identify Controller reply. Serial at 4, model at 24 and firmware at 64 carry blanks
// that the identifier trims. The controller ID 0x41 sits at 78-79, and the version at 80-83 as
// tertiary, minor, then the 16-bit major little-endian.
Payload controllerData(uint16_t major, uint8_t minor, uint8_t tertiary)
{
    Payload data(4096);
    put(data, 4, "  NVS0001   ");
    put(data, 24, "   Tavlo NVMe 2TB                     ");
    put(data, 64, "1.2.3   ");
    data[78] = 0x41;
    data[79] = 0x00;
    data[80] = tertiary;
    data[81] = minor;
    data[82] = major & 0xFF;
    data[83] = major >> 8;
    data[256] = 0x09; // security send/receive and namespace management
    // Bit 3 of byte 261 is read back as TelemetryLogSupported 1.
    data[261] = 0x08;
    // Stored as given, so the expected count is 63, not 64.
    data[262] = 63;
    data[516] = 32;
    // Bit 2 of byte 520 gives TrimSupported.
    data[520] = 0x04;
    data[524] = 0x06; // a secure erase reaches every namespace; cryptographic erase
    // First of the 1024 bytes from offset 3072 to the end, stored whole as the vendor-unique
    // payload.
    data[3072] = 0xAB;
    return data;
}

// An Identify Namespace reply: the size little-endian in bytes 0-7, three formats at byte 25, the
// formatted-LBA-size byte at 26 and protection settings at 29. The chosen format's descriptor sits
// at 128 + 4 × format and holds 2 metadata-size bytes, then the data size as a power of two.
Payload namespaceData(uint64_t size, uint8_t formattedLbaSize, uint8_t format, uint16_t metadata, uint8_t lbaDataShift)
{
    Payload data(4096);
    for (uint32_t i = 0; i < 8; ++i) {
        data[i] = static_cast<uint8_t>(size >> (8 * i));
    }
    data[25] = 3;
    data[26] = formattedLbaSize;
    // Read as protection type 2 from the low three bits and location 1 from bit 3.
    data[29] = 0x0A;
    data[128 + 4 * format] = metadata & 0xFF;
    data[129 + 4 * format] = metadata >> 8;
    data[130 + 4 * format] = lbaDataShift;
    return data;
}

struct Drive {
    Device device;
    std::shared_ptr<ScriptedPath> controllerPath;
    std::shared_ptr<ScriptedPath> namespacePath;
    // Defaults: version 1.3.0, and a namespace of 0x100000000 blocks with FLBAS 0x12. That picks
    // format 2 (8 metadata bytes, 2^9 = 512 data bytes), and its bit 4 puts metadata inline, so
    // SectorSize is 512 + 8 = 520.
    Payload controller = controllerData(1, 3, 0);
    Status controllerStatus;
    Payload ns = namespaceData(0x100000000ULL, 0x12, 2, 8, 9);
    std::vector<uint32_t> namespaceIds;
    int controllerReads = 0;

    explicit Drive(bool withNamespacePath = true)
    {
        // Both paths share this lambda, so controllerReads and namespaceIds collect requests from
        // either path.
        auto answer = [this](const sxv::core::Command& command) {
            auto identify = dynamic_cast<const sxv::commands::nvme::Identify*>(&command);
            // CNS is the low byte of cdw10.
            const uint8_t cns = identify->getSubmissionQueueEntry()->cdw10 & 0xFF;
            if (cns == 1) {
                ++controllerReads;
                return testsupport::answerWith(command, controller, controllerStatus);
            }
            namespaceIds.push_back(identify->getSubmissionQueueEntry()->nsid);
            return testsupport::answerWith(command, ns);
        };
        controllerPath = std::make_shared<ScriptedPath>(
            std::make_shared<testsupport::FakeNodeConnection>("/dev/nvme0", false, true), "nvme");
        controllerPath->answer = answer;
        device.addCommandPath(controllerPath);
        // DevicePath names the namespace node.
        device.setAttributeValue(properties::DevicePath(), "/dev/nvme0n1");
        if (withNamespacePath) {
            namespacePath = std::make_shared<ScriptedPath>(
                std::make_shared<testsupport::FakeNodeConnection>("/dev/nvme0n1", false, true), "nvme_namespace");
            namespacePath->answer = answer;
            device.addCommandPath(namespacePath);
            // "NVME" is bound to the namespace path when there is one, otherwise to the controller
            // path.
            device.addCommandSet("NVME", "nvme_namespace");
        } else {
            device.addCommandSet("NVME", "nvme");
        }
    }
    const sxv::core::AttributeList& list() const { return device.getAttributes(); }
};

TEST(NvmeIdentifier, DoesNothingWithoutTheNvmeCommandSet)
{
    Drive drive;
    drive.device.removeCommandSet("NVME");
    TestIdentifier identifier;
    // With no "NVME" set, the identifier reports notRun, sends nothing and stores no NamespaceId.
    EXPECT_EQ(sxv::core::statuses::notRun(), identifier.identify(drive.device));
    EXPECT_TRUE(drive.controllerPath->sent.empty());
    EXPECT_TRUE(drive.namespacePath->sent.empty());
    EXPECT_FALSE(drive.list().has(properties::NamespaceId()));
}

TEST(NvmeIdentifier, ReadsControllerAndNamespace)
{
    Drive drive;
    TestIdentifier identifier;
    identifier.answer = 1;
    // notRun is the status expected here after a complete, successful pass.
    EXPECT_EQ(sxv::core::statuses::notRun(), identifier.identify(drive.device));

    const auto& list = drive.list();
    EXPECT_EQ("Tavlo NVMe 2TB", list.getString(properties::ModelNumber()));
    EXPECT_TRUE(list.getBool(properties::Tavlo()));
    EXPECT_EQ("NVS0001", list.getString(properties::SerialNumber()));
    EXPECT_EQ("1.2.3", list.getString(properties::Firmware()));
    EXPECT_EQ(0x41u, list.getUInt16(properties::NVMeControllerID()));
    EXPECT_EQ(63u, list.getUInt16(properties::NumErrorLogPageEntries()));
    EXPECT_TRUE(list.getBool(properties::TCGSupported()));
    EXPECT_TRUE(list.getBool(properties::NamespaceManagementSupported()));
    EXPECT_FALSE(list.getBool(properties::DirectivesSupported()));
    EXPECT_TRUE(list.getBool(properties::TrimSupported()));
    EXPECT_EQ(1u, list.getUInt8(properties::TelemetryLogSupported()));
    EXPECT_EQ(32u, list.getUInt32(properties::NumberOfNamespacesSupported()));
    EXPECT_EQ(0x06u, list.getUInt8(properties::FormatNVMAttributes()));
    EXPECT_FALSE(list.has(properties::RPMBSupported()));
    EXPECT_FALSE(list.has(properties::RPMBAccessSize()));
    ASSERT_EQ(1024u, list.getSize(properties::VendorUniqueIdentifyPayload()));
    EXPECT_EQ(0xABu, list.getUInt8(properties::VendorUniqueIdentifyPayload()));

    EXPECT_EQ(1u, list.getUInt32(properties::NamespaceId()));
    EXPECT_EQ(std::vector<uint32_t>{1}, drive.namespaceIds);
    // 0x100000000 − 1.
    EXPECT_EQ(0xFFFFFFFFu, list.getUInt64(properties::MaximumLBA()));
    EXPECT_EQ(2u, list.getUInt16(properties::LBAFormat()));
    EXPECT_EQ(1u, list.getUInt8(properties::MetadataSetting()));
    EXPECT_EQ(8u, list.getUInt16(properties::MetadataSize()));
    EXPECT_EQ(512u, list.getUInt32(properties::SectorDataSize()));
    EXPECT_EQ(520u, list.getUInt32(properties::SectorSize()));
    EXPECT_EQ(2u, list.getUInt8(properties::ProtectionInformation()));
    EXPECT_EQ(1u, list.getUInt8(properties::ProtectionInformationLocation()));
    EXPECT_EQ(3u, list.getUInt8(properties::NumLBAFormats()));
}

TEST(NvmeIdentifier, VersionFlagsCompareMajorThenMinor)
{
    struct Case {
        uint16_t major;
        uint8_t minor;
        bool atLeast12;
        bool atLeast13;
        uint32_t storedMajor;
        uint32_t majorSize;
    };
    // A zero major version is stored as 1 in a 4-byte value. Any other major is stored from its
    // 2-byte field. The flags compare the major version first, so 2.0 sets both while 1.2 sets
    // only the 1.2 flag.
    const Case cases[] = {
        {0, 0, false, false, 1, 4},
        {1, 1, false, false, 1, 2},
        {1, 2, true, false, 1, 2},
        {1, 3, true, true, 1, 2},
        // Later major versions include everything of 1.x.
        {2, 0, true, true, 2, 2},
        {2, 1, true, true, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        Drive drive;
        drive.controller = controllerData(c.major, c.minor, 0);
        TestIdentifier identifier;
        identifier.identify(drive.device);
        EXPECT_EQ(c.atLeast12, drive.list().getBool(properties::NVMe1Point2OrGreater()));
        EXPECT_EQ(c.atLeast13, drive.list().getBool(properties::NVMe1Point3OrGreater()));
        EXPECT_EQ(c.storedMajor, drive.list().getUInt32(properties::NVMeMajorVersion()));
        EXPECT_EQ(c.majorSize, drive.list().getSize(properties::NVMeMajorVersion()));
        EXPECT_EQ(c.minor, drive.list().getUInt8(properties::NVMeMinorVersion()));
    }
}

TEST(NvmeIdentifier, FailedControllerIdentifyIsReported)
{
    Drive drive;
    drive.controllerStatus = Status(0, 25, "NVMe command problem");
    drive.device.setAttributeValue(properties::ModelNumber(), "earlier");
    TestIdentifier identifier;
    // The earlier model survives because nothing is decoded after the failed read.
    EXPECT_EQ(Status(0, 25, ""), identifier.identify(drive.device));
    EXPECT_EQ("earlier", drive.list().getString(properties::ModelNumber()));

    // Through the device's identification, the failure is not reported as a healthy drive.
    drive.device.addProtocolIdentifier(sxv::protocol_identifiers::nvme::ProtocolIdentifier());
    // runIdentifiers passes the identifier's failure on, and the device status is not left as
    // healthy.
    EXPECT_EQ(Status(0, 25, ""), drive.device.runIdentifiers());
    EXPECT_NE("Healthy", drive.list().getString(properties::DeviceStatus()));
}

TEST(NvmeIdentifier, NamespaceIdentifierIsLearnedOnce)
{
    {
        SCOPED_TRACE("known identifier: no request to the driver");
        Drive drive;
        // An identifier already present skips the driver request and goes straight into Identify
        // Namespace.
        sxv::core::setUnsignedAttribute(drive.device.getAttributes(), properties::NamespaceId(), 1);
        TestIdentifier identifier;
        identifier.identify(drive.device);
        EXPECT_EQ(0, identifier.asked);
        EXPECT_EQ(std::vector<uint32_t>{1}, drive.namespaceIds);
    }
    {
        SCOPED_TRACE("driver fails: no Identify Namespace");
        Drive drive;
        TestIdentifier identifier;
        identifier.answer = -1;
        identifier.identify(drive.device);
        EXPECT_EQ(1, identifier.asked);
        // A failing request stores 0xFFFFFFFF and skips Identify Namespace, so no MaximumLBA
        // appears.
        EXPECT_EQ(0xFFFFFFFFu, drive.list().getUInt32(properties::NamespaceId()));
        EXPECT_TRUE(drive.namespaceIds.empty());
        EXPECT_FALSE(drive.list().has(properties::MaximumLBA()));
    }
    {
        SCOPED_TRACE("no namespace path: nothing to ask");
        // Without a namespace path the driver is not asked, even though it would answer 5.
        Drive drive(false);
        TestIdentifier identifier;
        identifier.answer = 5;
        identifier.identify(drive.device);
        EXPECT_EQ(0, identifier.asked);
        EXPECT_EQ(0xFFFFFFFFu, drive.list().getUInt32(properties::NamespaceId()));
        EXPECT_TRUE(drive.namespaceIds.empty());
    }
    {
        SCOPED_TRACE("learned, then kept");
        Drive drive;
        TestIdentifier identifier;
        identifier.answer = 7;
        identifier.identify(drive.device);
        // The second answer, 9, is never requested: both Identify Namespace commands use the 7
        // learned first.
        identifier.answer = 9;
        identifier.identify(drive.device);
        EXPECT_EQ(1, identifier.asked);
        EXPECT_EQ((std::vector<uint32_t>{7, 7}), drive.namespaceIds);
    }
}

TEST(NvmeIdentifier, NamespaceSizesAndFormats)
{
    struct Case {
        uint64_t size;
        uint8_t flbas;
        bool hasMaximumLba;
        uint64_t maximumLba;
        uint32_t sectorSize;
    };
    // FLBAS 0x02 keeps metadata apart (512), while 0x12 adds the 8 inline bytes (520). A zero size
    // stores no MaximumLBA but still stores SectorSize.
    const Case cases[] = {
        {0x100000000ULL, 0x02, true, 0xFFFFFFFFULL, 512},
        {0x100000000ULL, 0x12, true, 0xFFFFFFFFULL, 520},
        // An empty namespace has no last address.
        {0, 0x02, false, 0, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Drive drive;
        drive.ns = namespaceData(c.size, c.flbas, 2, 8, 9);
        TestIdentifier identifier;
        identifier.answer = 1;
        identifier.identify(drive.device);
        EXPECT_EQ(c.hasMaximumLba, drive.list().has(properties::MaximumLBA()));
        if (c.hasMaximumLba) {
            EXPECT_EQ(c.maximumLba, drive.list().getUInt64(properties::MaximumLBA()));
        }
        EXPECT_EQ(c.sectorSize, drive.list().getUInt32(properties::SectorSize()));
    }
}

TEST(NvmeIdentifier, ShortAnswersAreNotParsed)
{
    Drive drive;
    // Both replies are shorter than 4096 bytes: 512 and 4095.
    drive.controller = Payload(512);
    drive.ns = Payload(4095);
    TestIdentifier identifier;
    identifier.answer = 1;
    identifier.identify(drive.device);
    EXPECT_FALSE(drive.list().has(properties::ModelNumber()));
    EXPECT_FALSE(drive.list().has(properties::LBAFormat()));
}

// The finder's probe identifies a new device before its namespace is known; the scan's
// identification right after it takes the probe's controller data instead of asking again.
// Only that one identification does: a later one (after a firmware update, say) asks anew.
TEST(NvmeIdentifier, ProbeHandsItsControllerDataToTheNextIdentificationOnly)
{
    Drive drive;
    TestIdentifier identifier;
    identifier.answer = -1;
    // The probe: one controller read, and the namespace identifier stays unlearned (0xFFFFFFFF).
    identifier.identify(drive.device);
    EXPECT_EQ(1, drive.controllerReads);
    EXPECT_TRUE(drive.namespaceIds.empty());
    EXPECT_EQ("1.2.3", drive.list().getString(properties::Firmware()));

    // Changed firmware bytes make any fresh controller read visible.
    put(drive.controller, 64, "4.5.6   ");
    identifier.answer = 1;
    // Reuses the probe's data, with no extra read and the old firmware. It also asks the driver
    // again and learns 1, so 0xFFFFFFFF does not count as known.
    identifier.identify(drive.device);
    EXPECT_EQ(1, drive.controllerReads);
    EXPECT_EQ(std::vector<uint32_t>{1}, drive.namespaceIds);
    EXPECT_EQ("1.2.3", drive.list().getString(properties::Firmware()));
    EXPECT_TRUE(drive.list().has(properties::MaximumLBA()));

    // The handover is used up, so this identification reads the controller again.
    identifier.identify(drive.device);
    EXPECT_EQ(2, drive.controllerReads);
    EXPECT_EQ("4.5.6", drive.list().getString(properties::Firmware()));

    // A device that never learns its namespace (a controller without namespaces) hands over
    // from its first identification only.
    Drive bare;
    TestIdentifier controllerOnly;
    // The answer stays −1, so reads happen on calls 1, 3 and 4 and call 2 reuses the data: 3
    // reads.
    for (int i = 0; i < 4; ++i) {
        controllerOnly.identify(bare.device);
    }
    EXPECT_EQ(3, bare.controllerReads);
}

// A failed probe hands nothing over: the next identification asks the drive.
TEST(NvmeIdentifier, FailedProbeIsNotHandedOver)
{
    Drive drive;
    drive.controllerStatus = Status(0, 25, "NVMe command problem");
    TestIdentifier identifier;
    identifier.answer = -1;
    EXPECT_EQ(Status(0, 25, ""), identifier.identify(drive.device));
    drive.controllerStatus = Status();
    identifier.answer = 1;
    // The second call reads the controller again, giving 2 reads in all.
    EXPECT_EQ(sxv::core::statuses::notRun(), identifier.identify(drive.device));
    EXPECT_EQ(2, drive.controllerReads);
    EXPECT_EQ("1.2.3", drive.list().getString(properties::Firmware()));
}

} // namespace
