/*
 * Covers the erase front, Delete, which picks one concrete erase at construction from the device's
 * command sets and attributes and runs it through format(). The fixture builds ATA drives behind
 * /dev/sg0 and NVMe drives at namespace 1 of /dev/nvme0n1 on one scripted Drive, whose sent
 * commands the tests inspect. An Observed collects progress and status reports once its callbacks
 * are installed. The cases check which erase is chosen, how refusals are ordered, and that the
 * chosen erase opens the drive's disk just before its first destructive command and closes it
 * after its last one.
 */
#include "features/format/Delete.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "features/format/ATASanitize.h"
#include "features/format/ATASecureErase.h"
#include "features/format/GenericErase.h"
#include "features/format/NVMeFormat.h"
#include "features/format/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/support/EraseFakes.h"

namespace {

using namespace erasetest;
namespace fmt = sxv::features::format;
namespace props = sxv::core::properties;
namespace fprops = sxv::features::format::properties;
namespace products = sxv::features::product_identifiers::tavlo_ssd::products;

struct FrontFixture : ::testing::Test {
    FrontFixture()
    {
        // The disks the erases resolve to: sg0 leads to sda, and nvme0n1 is the NVMe drive's own
        // namespace.
        system.addDisk("sda", "8:0");
        system.addGenericNode("sg0", "sda");
        system.addDisk("nvme0n1", "259:0");
    }

    std::shared_ptr<sxv::core::Device> ataDrive()
    {
        // With all three supported flags set, both the secure erase check and the sanitize check
        // can pass, so the choice rests on whatever each test changes afterwards.
        auto device = makeDrive(drive, {"ATA"}, "/dev/sg0");
        for (const auto& property :
             {props::SecuritySupported(), props::SanitizeSupported(), props::SanitizeBlockEraseSupported()}) {
            device->setAttribute(sxv::core::Attribute(property, true));
        }
        return device;
    }

    std::shared_ptr<sxv::core::Device> nvmeDrive()
    {
        auto device = makeDrive(drive, {"NVME"}, "/dev/nvme0n1");
        // Namespace 1 is the drive's own namespace, which the NVMe format needs before it sends
        // anything.
        device->setAttribute(sxv::core::Attribute(props::NamespaceId(), static_cast<uint32_t>(1)));
        return device;
    }

    std::unique_ptr<fmt::Delete> front(const std::shared_ptr<sxv::core::Device>& device,
                                       const sxv::core::AttributeList& options = {})
    {
        // The last callback ignores its argument, so whatever the erase passes to it returns at
        // once.
        return std::make_unique<fmt::Delete>(device, options, system.root, [](uint32_t) {});
    }

    FakeSystem system;
    // Every device made by makeDrive here sends through this one Drive, so its sent list holds the
    // commands of whichever device a test builds.
    std::shared_ptr<Drive> drive = std::make_shared<Drive>();
    Observed observed;
};

// Sanitize status: not frozen at first, completed afterwards.
Answer sanitizeDone(const sxv::core::Command& command)
{
    Answer answer = Answer::ok();
    // Only the status query gets a special answer; every other command, the sanitize itself
    // included, succeeds plainly.
    if (command.getCommandName() == "SanitizeStatusExtended") {
        answer.current = {0, 0, 0, 0, 0, 0x40, 0x50, 0};
        answer.previous = {0, 0x80, 0, 0, 0, 0, 0, 0};
    }
    return answer;
}

TEST_F(FrontFixture, AnAtaDriveGetsTheSecureEraseWhenItsCheckPasses)
{
    auto erase = front(ataDrive());
    // Constructing the front already made the choice; with every check passing on an ATA drive,
    // that choice is the secure erase.
    EXPECT_NE(nullptr, dynamic_cast<fmt::ATASecureErase*>(erase->getFormatObject()));
    // The choice made no noise: no callbacks were installed then.
    erase->setCallbacks(observed.callbacks());
    Status result = erase->format();
    EXPECT_TRUE(result.succeeded()) << result.toString();
    // The first command pins the order: setting the password comes before anything else is sent.
    EXPECT_EQ("SecuritySetPassword", drive->names().front());
    EXPECT_EQ((std::vector<int>{1, 3, 10, 20, 50, 90, 95, 100}), observed.progress);
    // The chosen erase's final report, then the front's with the same status.
    ASSERT_GE(observed.statuses.size(), 2u);
    EXPECT_TRUE(observed.statuses.back().succeeded());
    EXPECT_TRUE(observed.statuses[observed.statuses.size() - 2].succeeded());
}

TEST_F(FrontFixture, AFrozenAtaDriveIsSanitizedInstead)
{
    auto device = ataDrive();
    // Frozen security rules out the secure erase, so the front falls back to the sanitize that the
    // other flags still allow.
    device->setAttribute(sxv::core::Attribute(props::SecurityFrozen(), true));
    drive->handler = sanitizeDone;
    auto erase = front(device);
    ASSERT_NE(nullptr, dynamic_cast<fmt::ATASanitize*>(erase->getFormatObject()));
    // Cleared so that only the commands format() sends are compared below, whatever construction
    // may have sent.
    drive->sent.clear();
    EXPECT_TRUE(erase->format().succeeded());
    // The front's check and the sanitize's own each ask the state, then the
    // erase and its poll.
    EXPECT_EQ((std::vector<std::string>{"SanitizeStatusExtended", "SanitizeStatusExtended",
                                        "SanitizeBlockEraseExtended", "SanitizeStatusExtended"}),
              drive->names());
}

TEST_F(FrontFixture, WhenBothAtaChecksFailTheSanitizeRefusalStandsAndNothingIsErased)
{
    auto device = ataDrive();
    device->setAttribute(sxv::core::Attribute(props::SecuritySupported(), false));
    // With both supported flags off, the secure erase and the sanitize both fail their checks; the
    // front keeps the sanitize and its code 20.
    device->setAttribute(sxv::core::Attribute(props::SanitizeSupported(), false));
    auto erase = front(device);
    ASSERT_NE(nullptr, dynamic_cast<fmt::ATASanitize*>(erase->getFormatObject()));
    // The same refusal comes back from the status, from canRun and from format, and none of them
    // sends a command.
    EXPECT_EQ(20, erase->getStatus().getCode());
    EXPECT_EQ(20, erase->canRun().getCode());
    EXPECT_EQ(20, erase->format().getCode());
    EXPECT_TRUE(drive->sent.empty());
}

TEST_F(FrontFixture, ADriveWithBothSetsIsTreatedAsAta)
{
    auto device = ataDrive();
    // Adding NVMe to an ATA drive does not change the choice: the ATA erase still wins.
    device->addCommandSet("NVME", "scripted");
    EXPECT_NE(nullptr, dynamic_cast<fmt::ATASecureErase*>(front(device)->getFormatObject()));
}

TEST_F(FrontFixture, AnNvmeDriveGetsFormatNvm)
{
    auto erase = front(nvmeDrive());
    ASSERT_NE(nullptr, dynamic_cast<fmt::NVMeFormat*>(erase->getFormatObject()));
    EXPECT_TRUE(erase->format().succeeded());
    EXPECT_EQ((std::vector<std::string>{"FormatNVM"}), drive->names());
}

TEST_F(FrontFixture, NeitherSetGivesThirtyFiveUnlessRaid)
{
    struct Case {
        const char* what;
        std::function<void(sxv::core::Device&)> setUp;
        int category;
        int code;
    };
    const Case cases[] = {
        {"plain", [](sxv::core::Device&) {}, 0, 35},
        {"RAID volume", [](sxv::core::Device& d) { d.setAttribute(sxv::core::Attribute(props::RAID(), true)); }, 10,
         11},
        {"RAID member", [](sxv::core::Device& d) { d.setAttribute(sxv::core::Attribute(props::RAIDMember(), true)); },
         10, 12},
    };
    for (const Case& c : cases) {
        // A SCSI-only drive matches neither erase, so no format object exists and format() answers
        // from the front itself: 0/35 plainly, 10/11 for a RAID volume and 10/12 for a RAID
        // member.
        auto device = makeDrive(drive, {"SCSI"}, "/dev/sg0");
        c.setUp(*device);
        auto erase = front(device);
        EXPECT_EQ(nullptr, erase->getFormatObject());
        Status result = erase->format();
        EXPECT_EQ(c.category, result.getCategory()) << c.what;
        EXPECT_EQ(c.code, result.getCode()) << c.what;
    }
    EXPECT_TRUE(drive->sent.empty());
}

TEST_F(FrontFixture, TheSystemDriverGetsTheGenericEraseWhichNeverClaimsSuccess)
{
    auto device = nvmeDrive();
    // The system-driver path flag makes the front choose the generic erase for an NVMe drive.
    device->setAttribute(sxv::core::Attribute(props::IsCommandPathNVMeMSFT(), true));
    auto erase = front(device);
    ASSERT_NE(nullptr, dynamic_cast<fmt::GenericErase*>(erase->getFormatObject()));
    // Its checks pass, so the front goes on; nothing can be erased this way.
    EXPECT_TRUE(erase->getStatus().succeeded());
    Status result = erase->format();
    EXPECT_FALSE(result.succeeded());
    EXPECT_EQ(165, result.getCode());
    EXPECT_TRUE(drive->sent.empty());

    // The one family that keeps Format NVM and its refusal.
    device->setAttributeValue(props::Product(), products::Galdan);
    auto galdan = front(device);
    EXPECT_NE(nullptr, dynamic_cast<fmt::NVMeFormat*>(galdan->getFormatObject()));
    EXPECT_EQ(165, galdan->getStatus().getCode());
}

TEST_F(FrontFixture, GenericEraseRefusalsInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(sxv::core::Device&, sxv::core::AttributeList&)> setUp;
        int code;
    };
    const Case cases[] = {
        {"RAID volume of another maker",
         [](sxv::core::Device& d, sxv::core::AttributeList&) {
             // Another maker's RAID volume is refused with 11 before any later check is reached.
             d.setAttribute(sxv::core::Attribute(props::RAID(), true));
             d.setAttribute(sxv::core::Attribute(props::Tavlo(), false));
         },
         11},
        {"RAID member of another maker",
         [](sxv::core::Device& d, sxv::core::AttributeList&) {
             d.setAttribute(sxv::core::Attribute(props::RAIDMember(), true));
             d.setAttribute(sxv::core::Attribute(props::Tavlo(), false));
         },
         1},
        {"partitions before disable-logical",
         [](sxv::core::Device& d, sxv::core::AttributeList&) {
             // Partitions together with an error string give 94, so the partition check runs
             // before the disable-logical one. Once Force is set in the next case, the error
             // string's 2 shows through.
             d.addPartition(sxv::core::Partition());
             d.setAttributeValue(props::ErrorString(), "E");
         },
         94},
        {"forced: disable-logical",
         [](sxv::core::Device& d, sxv::core::AttributeList& o) {
             d.addPartition(sxv::core::Partition());
             d.setAttributeValue(props::ErrorString(), "E");
             o.set(sxv::core::Attribute(fprops::Force(), true));
         },
         2},
        {"not behind the system driver",
         [](sxv::core::Device& d, sxv::core::AttributeList&) {
             d.setAttribute(sxv::core::Attribute(props::IsCommandPathNVMeMSFT(), false));
         },
         165},
    };
    for (const Case& c : cases) {
        auto device = nvmeDrive();
        // Every case starts from the NVMe drive on the system-driver path, so only its setUp can
        // make the generic erase refuse. The last case clears that flag to reach 165.
        device->setAttribute(sxv::core::Attribute(props::IsCommandPathNVMeMSFT(), true));
        sxv::core::AttributeList options;
        c.setUp(*device, options);
        // Built directly rather than through Delete, so each code comes from the generic erase
        // alone.
        fmt::GenericErase erase(device, options);
        erase.setSystemRoot(system.root);
        erase.setCallbacks(observed.callbacks());
        // Cleared per case because the fixture's Observed outlives the loop; each run must add
        // exactly its own two reports.
        observed.statuses.clear();
        EXPECT_EQ(c.code, erase.format().getCode()) << c.what;
        // Reported by the check and again at the end.
        EXPECT_EQ(2u, observed.statuses.size()) << c.what;
    }
    EXPECT_TRUE(drive->sent.empty());
}

// Whichever erase the front chooses holds the drive's disk (the one behind
// the SCSI generic node, or the namespace) from before its first destructive
// command until its end; a disk the kernel reports busy (a partition of it
// mounted, say) leaves the drive untouched.
TEST_F(FrontFixture, TheChosenEraseHoldsTheDrivesDiskForItsWholeRun)
{
    // Each disk gets a partition here, unlike the fixture's plain disks.
    system.addDisk("sda", "8:0", {{"sda1", "8:1"}});
    system.addDisk("nvme0n1", "259:0", {{"nvme0n1p1", "259:1"}});
    struct Kind {
        const char* what;
        std::function<std::shared_ptr<sxv::core::Device>()> make;
        std::string disk;
        const char* firstDestructive;
    };
    const Kind kinds[] = {
        {"secure erase", [this] { return ataDrive(); }, "/dev/sda", "SecuritySetPassword"},
        {"sanitize",
         [this] {
             auto device = ataDrive();
             device->removeAttribute(props::SecuritySupported());
             return device;
         },
         "/dev/sda", "SanitizeBlockEraseExtended"},
        {"NVMe format", [this] { return nvmeDrive(); }, "/dev/nvme0n1", "FormatNVM"},
    };
    sxv::core::AttributeList force;
    // Force keeps the new partitions from refusing the erase, so only the busy disk can stop it.
    force.set(sxv::core::Attribute(fprops::Force(), true));
    for (const Kind& kind : kinds) {
        for (bool busy : {false, true}) {
            // Both are reset for each run: the sent list starts empty, and the sanitize's status
            // queries again see a completed erase.
            drive->sent.clear();
            drive->handler = sanitizeDone;
            // A fresh Opener per run keeps its events and refusals to that run; when busy, opening
            // the erase's disk fails with EBUSY.
            Opener opener(drive);
            if (busy) {
                opener.refusals[kind.disk] = EBUSY;
            }
            auto erase = front(kind.make(), force);
            // The opener replaces the real open, so every open and close the erase makes is
            // recorded in opener.events.
            erase->setNodeOpener(opener.calls());
            Status result = erase->format();
            const std::vector<std::string> names = drive->names();
            const auto first = std::find(names.begin(), names.end(), kind.firstDestructive);
            if (busy) {
                EXPECT_EQ(192, result.getCode()) << kind.what;
                // On a busy disk the erase stops at the failed open. It returns 192 and never
                // sends the first destructive command, and since nothing was opened, nothing is
                // closed.
                EXPECT_EQ(names.end(), first) << kind.what;
                EXPECT_EQ(std::vector<std::string>{kind.disk}, opener.nodes("open")) << kind.what;
                EXPECT_TRUE(opener.nodes("close").empty()) << kind.what;
                continue;
            }
            EXPECT_TRUE(result.succeeded()) << kind.what << ": " << result.toString();
            ASSERT_NE(names.end(), first) << kind.what;
            // The number after @ is how many commands the drive had received. The disk must open
            // exactly before the first destructive command and close only after the last one. For
            // the secure erase, whose first command is the password, that is open @0.
            EXPECT_EQ((std::vector<std::string>{"open " + kind.disk + " @" + std::to_string(first - names.begin()),
                                                "close " + kind.disk + " @" + std::to_string(names.size())}),
                      opener.events)
                << kind.what;
        }
    }
}

} // namespace
