// The firmware update flow of one drive: its checks, the images sent under raised time-outs,
// the revision check after a failed send, and the PPID step after the flash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/features/firmware_update/FirmwareFakes.h"
#include "tests/features/firmware_update/ModuleDirectory.h"

using namespace fwtest;
namespace fw = sxv::features::firmware_update;
namespace fs = sxv::features::statuses;
namespace cp = sxv::core::properties;
using sxv::core::Attribute;
using sxv::core::AttributeList;

namespace {

// Options handing in the images as payload records.
AttributeList withImages(const std::vector<uint32_t>& sizes)
{
    std::vector<Payload> images;
    for (uint32_t size : sizes)
        images.push_back(image(size));
    AttributeList options;
    options.set(Attribute(fw::properties::FirmwareBinaryPayloads(), images));
    return options;
}

struct Progress {
    std::vector<int> values;
    sxv::features::FeatureCallbacks callbacks()
    {
        sxv::features::FeatureCallbacks c;
        c.context = this;
        c.setProgress = [](void* context, uint8_t percent) {
            static_cast<Progress*>(context)->values.push_back(percent);
        };
        return c;
    }
};

std::shared_ptr<RevisionIdentifier::Script> identifyAs(sxv::core::Device& device, std::vector<std::string> revisions,
                                                       Status failure = Status())
{
    auto script = std::make_shared<RevisionIdentifier::Script>();
    script->revisions = std::move(revisions);
    script->failure = failure;
    device.addProtocolIdentifier(RevisionIdentifier(script));
    return script;
}

const std::string DOWNLOAD = "FirmwareImageDownload";
const std::string vangun()
{
    return sxv::features::product_identifiers::tavlo_ssd::products::Vangun;
}

} // namespace

TEST(FirmwareUpdateFlow, ChecksRefuseBeforeTheDriveIsTouched)
{
    struct Case {
        const char* name;
        std::function<void(sxv::core::Device&, AttributeList&)> setUp;
        Status expected;
    };
    const Case cases[] = {
        {"not the maker's drive",
         [](sxv::core::Device& d, AttributeList&) { d.setAttribute(Attribute(cp::Tavlo(), false)); },
         fs::driveNotFromMaker()},
        {"disable logical state",
         [](sxv::core::Device& d, AttributeList&) {
             d.setAttribute(Attribute(cp::ErrorString(), std::string("asserted")));
         },
         fs::disableLogicalState()},
        {"RAID volume", [](sxv::core::Device& d, AttributeList&) { d.setAttribute(Attribute(cp::RAID(), true)); },
         fs::raidVolume()},
        {"no image and no module", [](sxv::core::Device&, AttributeList& o) { o = AttributeList(); },
         fs::noFirmwareModule()},
        {"no image, commit option on ATA: the sender refuses",
         [](sxv::core::Device&, AttributeList& o) {
             o = AttributeList();
             o.set(Attribute(fw::properties::CommitAction(), static_cast<uint8_t>(2)));
         },
         sxv::core::statuses::invalidArguments()},
        {"neither ATA nor NVMe",
         [](sxv::core::Device& d, AttributeList&) { d.removeCommandSet(sxv::commands::ata::commandSetName); },
         sxv::core::statuses::commandSetNotSupported()},
        // An image that could not be had stops the update before anything is sent.
        {"an empty image among others",
         [](sxv::core::Device&, AttributeList& o) {
             o = AttributeList();
             std::vector<Payload> images = {image(1000), Payload(0u)};
             o.set(Attribute(fw::properties::FirmwareBinaryPayloads(), images));
         },
         fs::noFirmwareFile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWait noWait;
        auto drive = std::make_shared<Drive>();
        auto device = makeAtaDrive(drive);
        AttributeList options = withImages({1000});
        c.setUp(*device, options);
        fw::FirmwareUpdate update(device, options);
        Progress progress;
        update.setCallbacks(progress.callbacks());
        EXPECT_EQ(c.expected, update.updateFirmware());
        EXPECT_EQ(c.expected, update.getStatus());
        EXPECT_TRUE(drive->sent.empty()) << drive->names().size();
        // Refused by the checks: no progress at all; refused for its images: only the end.
        const bool imageRefusal = c.expected == fs::noFirmwareFile();
        EXPECT_EQ(imageRefusal ? std::vector<int>{100} : std::vector<int>{}, progress.values);
    }
}

TEST(FirmwareUpdateFlow, RefusingMappingsStopTheUpdate)
{
    struct Case {
        const char* module;
        Status expected;
    };
    const Case cases[] = {
        {FWMOD_CURRENT, fs::firmwareIsCurrent()},
        {FWMOD_REFUSAL, fs::unsupportedFirmware()},
        {FWMOD_OTHER_TOOL, fs::updateNeedsOtherTool()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.getMessage());
        ModuleDirectory directory;
        directory.add(c.module, "a.so");
        auto drive = std::make_shared<Drive>();
        AttributeList options;
        options.set(Attribute(fw::properties::AdditionalModuleDirs(), directory.path));
        fw::FirmwareUpdate update(makeAtaDrive(drive), options);
        EXPECT_EQ(c.expected, update.updateFirmware());
        EXPECT_TRUE(drive->sent.empty());
    }
}

TEST(FirmwareUpdateFlow, ImagesGoOutInOrderUnderTenSecondTimeouts)
{
    NoWait noWait;
    auto drive = std::make_shared<Drive>();
    auto device = makeAtaDrive(drive);
    fw::FirmwareUpdate update(device, withImages({1000, 600}));
    Progress progress;
    update.setCallbacks(progress.callbacks());
    ASSERT_TRUE(update.updateFirmware().succeeded());
    EXPECT_EQ((std::vector<int>{2, 45, 46, 50, 52, 95, 96, 100, 100}), progress.values);

    const auto downloads = drive->named("DownloadMicrocode");
    ASSERT_EQ(2u, downloads.size());
    EXPECT_EQ(image(1000).at(999), downloads[0]->bytes()[999]);
    EXPECT_EQ(2, downloads[0]->ata()->getCurrentTaskFile().sectorCount);
    EXPECT_EQ(image(600).at(599), downloads[1]->bytes()[599]);
    for (const Sent* s : downloads)
        EXPECT_EQ(10, s->timeout);
    EXPECT_EQ(30, device->getCommandPathTimeouts().begin()->second);
}

TEST(FirmwareUpdateFlow, AFailedSendCountsOnlyWhenTheDriveReportsANewRevision)
{
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::string> after; // per identification
        Status identification;
        bool securityEnabled;
        Status expected;
    };
    const Status identifyFailed = sxv::core::statuses::ataCommandProblem();
    const Case cases[] = {
        {"new revision of the same length", "REV00001", {"REV00002", "REV00003"}, Status(), false, Status()},
        {"revision of another length", "REV00001", {"REV0002"}, Status(), false, fs::firmwareUpdateFailed()},
        {"same revision", "REV00001", {"REV00001"}, Status(), false, fs::firmwareUpdateFailed()},
        {"identification failed halfway", "REV00001", {"REV00002"}, identifyFailed, false, fs::firmwareUpdateFailed()},
        {"security enabled", "REV00001", {"REV00001"}, Status(), true, fs::ataSecurityEnabled()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWait noWait;
        auto drive = std::make_shared<Drive>();
        drive->handler = [](const sxv::core::Command& command) {
            Answer answer;
            if (command.getCommandName() == DOWNLOAD)
                answer.status = nvmeFailure();
            return answer;
        };
        auto device = makeNvmeDrive(drive);
        device->setAttribute(Attribute(cp::Firmware(), c.before));
        device->setAttribute(Attribute(cp::SecurityEnabled(), c.securityEnabled));
        identifyAs(*device, c.after, c.identification);
        fw::FirmwareUpdate update(device, withImages({100, 100}));
        const Status result = update.updateFirmware();
        EXPECT_EQ(c.expected, result);
        // A failed image ends the update: the second one is sent only after a pass.
        EXPECT_EQ(c.expected.succeeded() ? 2u : 1u, drive->named(DOWNLOAD).size());
    }
}

TEST(FirmwareUpdateFlow, DriveBehindTheRaidDriverTakesOneImage)
{
    NoWait noWait;
    auto drive = std::make_shared<Drive>();
    auto device = makeNvmeDrive(drive);
    device->setAttribute(Attribute(cp::MXQeNVMeRAID(), true));
    fw::FirmwareUpdate update(device, withImages({100, 200, 300}));
    EXPECT_TRUE(update.updateFirmware().succeeded());
    const auto downloads = drive->named(DOWNLOAD);
    ASSERT_EQ(1u, downloads.size());
    EXPECT_EQ(100u, downloads[0]->data.size());
}

TEST(FirmwareUpdateFlow, PpidIsLaidOverTheDrivesPpidAfterTheFlash)
{
    NoWait noWait;
    {
        SCOPED_TRACE("ATA: the module's one-character PPID replaces the last character");
        ModuleDirectory directory;
        directory.add(FWMOD_PPID, "a.so");
        auto drive = std::make_shared<Drive>();
        drive->handler = [](const sxv::core::Command& command) {
            Answer answer;
            if (command.getCommandName() == "ReadLogExtended") {
                answer.data = Payload(512u);
                const char stored[] = "BADCFEHGJILKNMPORQTSVUXW"; // "ABCDEFGHIJKLMNOPQRSTUVWX", words swapped
                std::memcpy(answer.data.data(), stored, 24);
            }
            return answer;
        };
        auto device = makeAtaDrive(drive);
        device->setAttribute(Attribute(cp::SMI(), true));
        AttributeList options;
        options.set(Attribute(fw::properties::AdditionalModuleDirs(), directory.path));
        fw::FirmwareUpdate update(device, options);
        ASSERT_TRUE(update.updateFirmware().succeeded());
        const auto writes = drive->named("WriteLogExtended");
        ASSERT_EQ(1u, writes.size());
        EXPECT_EQ(0x9A, writes[0]->ata()->getCurrentTaskFile().lbaLow);
        const auto bytes = writes[0]->bytes();
        ASSERT_EQ(512u, bytes.size());
        EXPECT_EQ("BADCFEHGJILKNMPORQTSVUQW", std::string(bytes.begin(), bytes.begin() + 24));
    }
    struct Case {
        const char* name;
        std::string target;
        bool smi;
        Status expected;
        uint32_t written; // dword 13 of the write; 0: no write
    };
    const Case cases[] = {
        {"NVMe: three characters", "XYZ", true, Status(), 'X' << 16 | 'Y' << 8 | 'Z'},
        {"NVMe: one character over the drive's", "Q", true, Status(), 'D' << 16 | 'E' << 8 | 'Q'},
        // Four characters cover the whole field; the drive keeps only three.
        {"NVMe: longer than the drive keeps", "ABCD", true, fs::invalidPpid(), 0},
        {"NVMe: longer than the drive's field", "ABCDE", true, fs::failedToSetPpid(), 0},
        {"drive without a PPID", "XYZ", false, fs::failedToSetPpid(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drive = std::make_shared<Drive>();
        auto device = makeNvmeDrive(drive);
        device->setAttribute(Attribute(cp::SMI(), c.smi));
        Payload vendor(1024u);
        vendor.at(21) = 'D';
        vendor.at(22) = 'E';
        vendor.at(23) = 'F';
        device->setAttribute(Attribute(cp::VendorUniqueIdentifyPayload(), vendor));
        AttributeList options = withImages({100});
        options.set(Attribute(fw::properties::PPID(), c.target));
        fw::FirmwareUpdate update(device, options);
        // A PPID that cannot be set fails the update, with the PPID step's own status.
        const Status result = update.updateFirmware();
        EXPECT_EQ(c.expected, result);
        EXPECT_EQ(c.expected.getMessage(), result.getMessage());
        EXPECT_EQ(c.expected, update.getStatus());
        const auto writes = drive->named("VUNonDataCommand");
        if (c.written == 0) {
            EXPECT_TRUE(writes.empty());
        } else {
            ASSERT_EQ(1u, writes.size());
            EXPECT_EQ(c.written, writes[0]->nvme()->getSubmissionQueueEntry()->cdw13);
            EXPECT_EQ(0x20u, writes[0]->nvme()->getSubmissionQueueEntry()->cdw12);
            EXPECT_EQ(128u, writes[0]->nvme()->getSubmissionQueueEntry()->cdw10);
        }
    }
}

TEST(FirmwareUpdateFlow, CommitWithoutDownload)
{
    NoWait noWait;
    struct Case {
        int action;
        Status expected;
        bool commits;
    };
    const Case cases[] = {{2, Status(), true}, {3, Status(), true}, {1, fs::invalidCommitAction(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        auto drive = std::make_shared<Drive>();
        auto device = makeNvmeDrive(drive);
        device->setAttribute(Attribute(cp::Product(), vangun()));
        AttributeList options;
        options.set(Attribute(fw::properties::CommitAction(), static_cast<uint8_t>(c.action)));
        fw::FirmwareUpdate update(device, options);
        EXPECT_EQ(c.expected, update.activateFirmware());
        EXPECT_EQ(c.commits, !drive->named("FirmwareActivate").empty());
        EXPECT_TRUE(drive->named(DOWNLOAD).empty());
        // With no image the update itself has nothing to send.
        EXPECT_EQ(fs::fileReadFailed(), update.updateFirmware());
    }
}
