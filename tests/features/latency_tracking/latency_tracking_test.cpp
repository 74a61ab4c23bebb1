// Latency tracking against scripted drives: the switch and its state on NVMe
// (feature 0xE2) and Gen3 SATA drives (SCT feature control 0xD804), the
// statistics elements built from the log pages and data tables (versions,
// single-bucket groups, bucket values, short data), the supported products
// and the front's choice of protocol object.
#include "features/latency_tracking/LatencyTracking.h"

#include <gtest/gtest.h>

#include "features/FeatureStatuses.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace cx = sxv::core::xml;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
namespace lt = sxv::features::latency_tracking;

// A scripted NVMe drive carrying both maker flags and a product name. Its handler answers any
// log-page read with page and any other command with a completion whose dword 0 is dword0. The
// lambda reads these members through this at call time, so tests change them before the call that
// should see them. The object must stay where it was built, because copying it would leave the
// handler pointing at the original.
struct NvmeLatencyDrive {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<core::Device> device = makeDevice(script, {"NVME"});
    // A zeroed page by default; the statistics tests write version and bucket values into it with
    // putLe.
    Payload page = Payload(516);
    uint32_t dword0 = 0;

    explicit NvmeLatencyDrive(const std::string& product = "Sunpix")
    {
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloNVMe(), true);
        setText(*device, props::Product(), product);
        script->handler = [this](const core::Command& command) {
            if (nvmeLogId(command) >= 0) {
                return Reply::ok(page);
            }
            Reply reply = Reply::ok();
            reply.registers = nvmeCompletion(dword0);
            return reply;
        };
    }
    // at() throws when fewer than i + 1 commands were sent, which fails the test instead of
    // reading past the end.
    const sxv::commands::nvme::SubmissionQueueEntry& entry(std::size_t i) const
    {
        return *script->sent.at(i).nvme()->getSubmissionQueueEntry();
    }
};

// Names of the object's direct properties, in tree order.
std::vector<std::string> propertyNames(const cx::XmlObject& object)
{
    std::vector<std::string> names;
    for (const auto& property : object.properties) {
        names.push_back(property->getAttribute("name"));
    }
    return names;
}

const cx::XmlObject& asObject(const std::unique_ptr<cx::XmlElement>& element)
{
    // A reference dynamic_cast throws std::bad_cast when the element is not an XmlObject, so a
    // wrong element type fails the test instead of being misread.
    return dynamic_cast<const cx::XmlObject&>(*element);
}

TEST(NvmeLatencyTracking, SwitchSendsFeature0xE2AndStateIsExactlyOne)
{
    NvmeLatencyDrive drive;
    lt::LatencyTracking tracking(drive.device);
    ASSERT_TRUE(tracking.enable().succeeded());
    ASSERT_TRUE(tracking.disable().succeeded());
    ASSERT_EQ(2u, drive.script->sent.size());
    for (std::size_t i = 0; i < 2; ++i) {
        // Opcode 0x09 is Set Features, the low byte of cdw10 is the feature id, and cdw11 carries
        // 1 for enable and 0 for disable.
        EXPECT_EQ(0x09, drive.entry(i).opcode);
        EXPECT_EQ(0xE2u, drive.entry(i).cdw10 & 0xFF);
        EXPECT_EQ(i == 0 ? 1u : 0u, drive.entry(i).cdw11);
        EXPECT_EQ(0u, drive.entry(i).cdw12);
    }
    // Only a dword 0 of exactly 1 counts as enabled; 0x101 has bit 0 set but still reads as
    // disabled, as does 2.
    for (uint32_t value : {1u, 0u, 2u, 0x101u}) {
        drive.dword0 = value;
        // enabled starts opposite to the expected answer, so a pass proves isEnabled wrote it.
        bool enabled = value != 1;
        ASSERT_TRUE(tracking.isEnabled(enabled).succeeded());
        EXPECT_EQ(value == 1, enabled) << value;
    }
}

TEST(NvmeLatencyTracking, LongGroupsOnlyFromMajorVersionFour)
{
    struct Case {
        uint16_t major;
        std::size_t properties;
    };
    // Major version 3 gives five root properties; 4 and anything above it, up to 0xFFFF, give
    // eleven, including the group 4 bucket at index 8.
    for (const Case& c : {Case{3, 5}, Case{4, 11}, Case{0xFFFF, 11}}) {
        NvmeLatencyDrive drive;
        // The page holds the major version at 0 and the minor at 2 as little-endian 16-bit words,
        // and bucket 1 of group 1 at 4 as a 32-bit word.
        putLe(drive.page, 0, c.major, 2);
        putLe(drive.page, 2, 7, 2);
        // 0xFFFFFFFF must print as the unsigned "4294967295".
        putLe(drive.page, 4, 0xFFFFFFFFu, 4); // group 1, bucket 1
        putLe(drive.page, 380, 44, 4);        // group 4
        lt::LatencyTracking tracking(drive.device);
        std::unique_ptr<cx::XmlElement> slot;
        ASSERT_TRUE(tracking.getWriteLatencyStatistics(slot).succeeded()) << c.major;
        const cx::XmlObject& root = asObject(slot);
        EXPECT_EQ("Latency Statistics For Write Commands", root.getAttribute("name"));
        ASSERT_EQ(c.properties, root.properties.size()) << c.major;
        EXPECT_EQ(std::to_string(c.major), root.properties[0]->getAttribute("value"));
        EXPECT_EQ("7", root.properties[1]->getAttribute("value"));
        ASSERT_EQ(3u, root.objects.size());
        EXPECT_EQ(32u, root.objects[0]->properties.size());
        EXPECT_EQ(31u, root.objects[2]->properties.size());
        EXPECT_EQ("Group 1", root.objects[0]->getAttribute("key"));
        EXPECT_EQ("Bucket 1", root.objects[0]->properties[0]->getAttribute("name"));
        EXPECT_EQ("4294967295", root.objects[0]->properties[0]->getAttribute("value"));
        if (c.properties == 11) {
            EXPECT_EQ("Group 4 Bucket", root.properties[8]->getAttribute("name"));
            EXPECT_EQ("44", root.properties[8]->getAttribute("value"));
        }
        // The statistics come from log page 0xC2, the first command sent.
        EXPECT_EQ(0xC2, nvmeLogId(*drive.script->sent[0].command));
    }
}

TEST(NvmeLatencyTracking, ShortPageFailsWithAnEmptyElement)
{
    // Sizes 0, 4 and 391 are all too short; each leaves a non-null object with no properties in
    // the slot, and the status is checked as ioDataShort for every size but 0.
    for (uint32_t size : {0u, 4u, 391u}) {
        NvmeLatencyDrive drive;
        drive.page = Payload(size);
        // This test calls the NVMe object directly, so the product check of the front is not
        // involved.
        lt::NVMeLatencyTracking tracking(drive.device);
        std::unique_ptr<cx::XmlElement> slot;
        const Status result = tracking.getReadLatencyStatistics(slot);
        ASSERT_NE(nullptr, slot);
        EXPECT_TRUE(asObject(slot).properties.empty()) << size;
        if (size != 0) {
            EXPECT_EQ(core::statuses::ioDataShort(), result) << size;
        }
    }
}

TEST(NvmeLatencyTracking, SupportedProducts)
{
    struct Case {
        const char* product;
        bool supported;
    };
    // The product match is case-sensitive, so a lower-case spelling fails; it is not a plain
    // prefix match, since one suffixed name passes and another fails; an empty product fails.
    for (const Case& c : {Case{"Sunpix", true}, Case{"Sunpix X8", true}, Case{"KALPIK", true}, Case{"Kalpik M2", true},
                          Case{"Sunpix X9", false}, Case{"sunpix", false}, Case{"Nalzur", true}, Case{"", false}}) {
        NvmeLatencyDrive drive(c.product);
        lt::NVMeLatencyTracking tracking(drive.device);
        EXPECT_EQ(c.supported, tracking.canRun().succeeded()) << c.product;
        lt::LatencyTracking front(drive.device);
        // The slot is filled beforehand so the test can see that a refusal leaves it untouched.
        std::unique_ptr<cx::XmlElement> held = std::make_unique<cx::XmlObject>();
        cx::XmlElement* before = held.get();
        if (!c.supported) {
            EXPECT_EQ(fs::driveNotSupported(), front.getWriteLatencyStatistics(held)) << c.product;
            EXPECT_EQ(before, held.get()) << "the front leaves the slot alone";
            EXPECT_TRUE(drive.script->sent.empty());
        }
    }
}

TEST(AtaLatencyTracking, SwitchAndStateThroughFeatureControl0xD804)
{
    SctDrive drive;
    setText(*drive.device, props::Product(), "kuttox 10");
    // The fake keeps one state per feature code; 0xD804 starts enabled.
    drive.states[0xD804] = 1;
    lt::LatencyTracking tracking(drive.device);
    ASSERT_TRUE(tracking.enable().succeeded());
    ASSERT_TRUE(tracking.disable().succeeded());
    bool enabled = false;
    ASSERT_TRUE(tracking.isEnabled(enabled).succeeded());
    EXPECT_TRUE(enabled);
    // SCT action 4 is Feature Control; function 1 sets a state and function 2 returns one, so
    // enable and disable each send a set and isEnabled sends a read.
    EXPECT_EQ((Requests{{4, 1}, {4, 1}, {4, 2}}), drive.requests());
    EXPECT_EQ(0x04, drive.keys[0].parameters[0]);
    EXPECT_EQ(0xD8, drive.keys[0].parameters[1]);
    // The third parameter is the new state: 1 for the enable, 0 for the disable.
    EXPECT_EQ(1, drive.keys[0].parameters[2]);
    EXPECT_EQ(0, drive.keys[1].parameters[2]);
    EXPECT_EQ(1, drive.keys[1].parameters[4]);
    // Only a state of exactly 1 reads as enabled; 0, 2 and 0x8001 all read as disabled, and
    // enabled is set true first so the false result is the method's.
    for (uint16_t state : {0, 2, 0x8001}) {
        drive.states[0xD804] = state;
        enabled = true;
        ASSERT_TRUE(tracking.isEnabled(enabled).succeeded());
        EXPECT_FALSE(enabled) << state;
    }
}

TEST(AtaLatencyTracking, TableGivesFourGroupsOf119Buckets)
{
    SctDrive drive;
    setText(*drive.device, props::Product(), "Kuttox 3");
    lt::LatencyTracking tracking(drive.device);
    std::unique_ptr<cx::XmlElement> slot;
    // Read statistics come from a single SCT data table request (action 5); the zeroed fake table
    // yields 119 zero buckets spread over the four group objects.
    ASSERT_TRUE(tracking.getReadLatencyStatistics(slot).succeeded());
    const cx::XmlObject& root = asObject(slot);
    EXPECT_EQ("Latency Statistics For Read Commands", root.getAttribute("name"));
    EXPECT_EQ((std::vector<std::string>{"Major Version", "Minor Version", "Group 1 Details", "Group 2 Details",
                                        "Group 3 Details", "Group 4 Details"}),
              propertyNames(root));
    std::size_t buckets = 0;
    for (const auto& group : root.objects) {
        for (const auto& bucket : group->properties) {
            EXPECT_EQ("0", bucket->getAttribute("value"));
            ++buckets;
        }
    }
    EXPECT_EQ(119u, buckets);
    EXPECT_EQ((Requests{{5, 1}}), drive.requests());
    EXPECT_EQ(0x05, drive.keys[0].parameters[0]);
    EXPECT_EQ(0xC0, drive.keys[0].parameters[1]);
}

TEST(AtaLatencyTracking, TableLongerThanTheSectorFailsWithAnEmptyElement)
{
    SctDrive drive;
    setText(*drive.device, props::Product(), "Kuttox 3");
    // A 256-byte sector is shorter than the table, so the read fails with ioDataShort yet still
    // leaves an empty object in the slot.
    drive.device->setAttribute(core::Attribute(props::SectorSize(), uint32_t(256)));
    lt::ATALatencyTracking tracking(drive.device);
    std::unique_ptr<cx::XmlElement> slot;
    EXPECT_EQ(core::statuses::ioDataShort(), tracking.getWriteLatencyStatistics(slot));
    ASSERT_NE(nullptr, slot);
    EXPECT_TRUE(asObject(slot).properties.empty());
    // The write request's first parameter is 0x06, where the read test saw 0x05.
    EXPECT_EQ(0x06, drive.keys[0].parameters[0]);
}

TEST(AtaLatencyTracking, OnlyGen3DrivesOfFourProducts)
{
    struct Case {
        const char* product;
        bool gen3;
        Status expected;
    };
    // Support needs a listed product on a Gen3 drive: an unlisted product on Gen3 and a listed
    // product off Gen3 both get driveNotSupported.
    for (const Case& c : {Case{"KuttoxSE HD", true, Status()}, Case{"Barpux", true, fs::driveNotSupported()},
                          Case{"Kuttox 3", false, fs::driveNotSupported()}}) {
        SctDrive drive(c.gen3);
        setText(*drive.device, props::Product(), c.product);
        lt::LatencyTracking tracking(drive.device);
        bool enabled = true;
        EXPECT_EQ(c.expected, tracking.canRun()) << c.product;
        // Refusals come before any command is sent, and enabled keeps its prior value.
        if (!c.expected.succeeded()) {
            EXPECT_EQ(c.expected, tracking.isEnabled(enabled));
            EXPECT_EQ(c.expected, tracking.enable());
            EXPECT_TRUE(enabled);
            EXPECT_TRUE(drive.script->sent.empty());
        }
    }
}

TEST(LatencyTrackingFront, ChoiceOfProtocolObject)
{
    // An ATA drive that also carries TavloNVMe gets the ATA object.
    SctDrive sata;
    // The command set decides: an ATA drive gets the ATA object even with the NVMe flag set, as
    // the SCT request shows.
    setFlag(*sata.device, props::TavloNVMe(), true);
    setText(*sata.device, props::Product(), "Kuttox 3");
    lt::LatencyTracking ataFront(sata.device);
    ASSERT_TRUE(ataFront.enable().succeeded());
    EXPECT_EQ((Requests{{4, 1}}), sata.requests());

    // An NVMe drive without TavloNVMe gets none.
    NvmeLatencyDrive nvme;
    // Without that flag an NVMe drive gets no object, so every call returns
    // commandSetNotSupported, leaves its output untouched and sends nothing.
    setFlag(*nvme.device, props::TavloNVMe(), false);
    lt::LatencyTracking none(nvme.device);
    EXPECT_EQ(core::statuses::commandSetNotSupported(), none.canRun());
    bool enabled = true;
    EXPECT_EQ(core::statuses::commandSetNotSupported(), none.isEnabled(enabled));
    EXPECT_TRUE(enabled);
    std::unique_ptr<cx::XmlElement> held;
    EXPECT_EQ(core::statuses::commandSetNotSupported(), none.getReadLatencyStatistics(held));
    EXPECT_EQ(nullptr, held);
    EXPECT_TRUE(nvme.script->sent.empty());
}

} // namespace
