// The firmware update job: one status object per updated drive, each drive updated once,
// progress posted as replies, and update availability for the drive-properties job.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/interface/JobStatuses.h"
#include "interfaces/sxvi/jobs/FirmwareUpdateJob.h"
#include "interfaces/sxvi/jobs/TavloSSDJob.h"
#include "tests/features/firmware_update/FirmwareFakes.h"
#include "tests/features/firmware_update/ModuleDirectory.h"
#include "tests/interfaces/sxvi/JobFakes.h"
#include "tests/support/NumberWidths.h"

using namespace fwtest;
namespace sxvi = sxv::interfaces::sxvi;
namespace fw = sxv::features::firmware_update;
namespace fs = sxv::features::statuses;
namespace cp = sxv::core::properties;
using sxv::core::Attribute;
using sxv::core::xml::XmlObject;

namespace {

// The message a successful per-drive update carries. When every drive is updated, the job's own
// status carries it too.
const std::string SUCCESS = "Firmware Updated Successfully. Please reboot the system.";

Status statusOf(const XmlObject& object)
{
    // replyStatus is given a wrapper holding a clone as its only child, leaving the caller's
    // output tree unchanged.
    XmlObject wrapper;
    wrapper.objects.push_back(object.clone());
    return jobtest::replyStatus(wrapper);
}

// Collects the integer Progress values from replies the job posts through its mail callback, in
// arrival order. Other properties are ignored.
struct Mailbox {
    std::vector<int> progress;
    sxvi::JobMailCallback callback()
    {
        sxvi::JobMailCallback c;
        // The context is a raw pointer to this Mailbox, so the Mailbox must outlive every reply
        // the job posts.
        c.context = this;
        // Captures nothing; the Mailbox is reached through the context pointer. std::stoi throws
        // if a Progress value is not a number.
        c.send = [](void* context, sxvi::JobId, std::unique_ptr<XmlObject> reply) {
            for (const auto& property : reply->properties) {
                if (property->getAttribute("name") == "Progress") {
                    static_cast<Mailbox*>(context)->progress.push_back(std::stoi(property->getAttribute("value")));
                }
            }
        };
        return c;
    }
};

// Like the other job tests' runner, but with parameters only and no requested properties, added in
// the order given.
std::unique_ptr<XmlObject> run(sxvi::Job& job, const sxvi::DeviceList& devices, const std::string& type,
                               const std::vector<std::pair<Attribute, std::string>>& parameters, Status& status)
{
    auto request = sxvi::buildRequest(job.getName(), type, false, "");
    for (const auto& p : parameters)
        sxvi::addRequestParameter(*request, p.first, p.second);
    job.setRequest(*request);
    job.setDevices(devices);
    auto output = std::make_unique<XmlObject>();
    status = job.run(output);
    return output;
}

// A firmware image file for the request's "FirmwareFile".
struct ImageFile {
    // The directory is declared before path, so it is built first; path's initializer reads
    // directory.path.
    ModuleDirectory directory;
    std::string path = directory.path + "/image.bin";
    explicit ImageFile(uint32_t size = 1000)
    {
        const Payload bytes = image(size);
        // The temporary stream writes the payload and closes at the end of the statement, so the
        // file is complete before the constructor returns.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

// Wraps a fake drive as an NVMe device. The product family becomes the name of the drive's status
// object and the serial its key.
std::shared_ptr<sxv::core::Device> member(const std::shared_ptr<Drive>& drive, const std::string& serial)
{
    auto device = makeNvmeDrive(drive);
    device->setAttribute(Attribute(cp::SerialNumber(), serial));
    device->setAttribute(Attribute(cp::ProductFamily(), std::string("Tavlo SSD K7")));
    return device;
}

// A drive that refuses every piece of an image.
std::shared_ptr<Drive> failingDownloadDrive()
{
    auto drive = std::make_shared<Drive>();
    // Each command gets a default Answer except FirmwareImageDownload, which fails. Only the
    // download step of an update fails.
    drive->handler = [](const sxv::core::Command& c) {
        Answer a;
        if (c.getCommandName() == "FirmwareImageDownload")
            a.status = nvmeFailure();
        return a;
    };
    return drive;
}

} // namespace

TEST(FirmwareUpdateJob, OneDriveUpdatedReportsSuccessAndPostsProgress)
{
    NoWait noWait;
    ImageFile file;
    auto drive = std::make_shared<Drive>();
    sxvi::FirmwareUpdateJob job;
    Mailbox mail;
    job.setMailCallback(mail.callback());
    Status status;
    // A Method request with a FirmwareFile parameter runs the update on the selected drive.
    auto output = run(job, {member(drive, "S1")}, "Method", {{fw::properties::FirmwareFile(), file.path}}, status);
    EXPECT_TRUE(status.succeeded());
    ASSERT_EQ(1u, output->objects.size());
    const Status drawn = statusOf(*output->objects[0]);
    EXPECT_EQ(Status(0, 0, ""), drawn);
    EXPECT_EQ(SUCCESS, drawn.getMessage());
    EXPECT_EQ("Tavlo SSD K7", output->objects[0]->getAttribute("name"));
    EXPECT_EQ("S1", output->objects[0]->getAttribute("key"));
    // The whole 1000-byte image is expected in a single FirmwareImageDownload command.
    EXPECT_EQ(1u, drive->named("FirmwareImageDownload").size());
    // The last value repeats, so the list is compared whole and in order.
    EXPECT_EQ((std::vector<int>{5, 90, 93, 100, 100}), mail.progress);
}

TEST(FirmwareUpdateJob, FailuresAreReportedPerDriveAndTheFirstIsTheJobs)
{
    NoWait noWait;
    ImageFile file;
    {
        SCOPED_TRACE("a failing download is never reported as an update");
        auto drive = failingDownloadDrive();
        sxvi::FirmwareUpdateJob job;
        Status status;
        auto output = run(job, {member(drive, "S1")}, "Method", {{fw::properties::FirmwareFile(), file.path}}, status);
        ASSERT_EQ(1u, output->objects.size());
        EXPECT_EQ(fs::firmwareUpdateFailed(), statusOf(*output->objects[0]));
        // Both the code and the message are compared, since Status equality ignores the message.
        EXPECT_EQ(fs::firmwareUpdateFailed().getMessage(), statusOf(*output->objects[0]).getMessage());
    }
    {
        SCOPED_TRACE("a PPID that cannot be set fails the drive's update");
        auto drive = std::make_shared<Drive>();
        sxvi::FirmwareUpdateJob job;
        Status status;
        auto output = run(job, {member(drive, "S1")}, "Method",
                          {{fw::properties::FirmwareFile(), file.path}, {fw::properties::PPID(), "XYZ"}}, status);
        ASSERT_EQ(1u, output->objects.size());
        const Status drawn = statusOf(*output->objects[0]);
        EXPECT_EQ(fs::failedToSetPpid(), drawn);
        EXPECT_EQ(fs::failedToSetPpid().getMessage(), drawn.getMessage());
        EXPECT_EQ(fs::failedToSetPpid(), status);
        EXPECT_EQ(1u, drive->named("FirmwareImageDownload").size());
    }
    {
        SCOPED_TRACE("a later drive's success does not hide an earlier drive's failure");
        auto failing = failingDownloadDrive();
        auto updating = std::make_shared<Drive>();
        sxvi::FirmwareUpdateJob job;
        Status status;
        // The first drive fails and the second is still updated. The job's status is the first
        // failure, not the later success.
        auto output = run(job, {member(failing, "S1"), member(updating, "S2")}, "Method",
                          {{fw::properties::FirmwareFile(), file.path}}, status);
        ASSERT_EQ(2u, output->objects.size());
        EXPECT_EQ(fs::firmwareUpdateFailed(), statusOf(*output->objects[0]));
        EXPECT_EQ(SUCCESS, statusOf(*output->objects[1]).getMessage());
        EXPECT_EQ(fs::firmwareUpdateFailed(), status);
        EXPECT_EQ(1u, updating->named("FirmwareImageDownload").size());
    }
    {
        SCOPED_TRACE("no device selected");
        sxvi::FirmwareUpdateJob job;
        Status status;
        // With no device the job reports noDeviceSelected and writes no objects.
        auto output = run(job, {}, "Method", {}, status);
        EXPECT_EQ(fs::noDeviceSelected(), status);
        EXPECT_TRUE(output->objects.empty());
    }
}

TEST(FirmwareUpdateJob, EveryDriveIsUpdatedOnce)
{
    NoWait noWait;
    ImageFile file;
    auto volumeDrive = std::make_shared<Drive>();
    auto firstDrive = std::make_shared<Drive>();
    auto secondDrive = std::make_shared<Drive>();
    auto volume = member(volumeDrive, "VOL");
    // Marked RAID, the device is a volume whose two children are the members. Its own fake drive
    // must never receive a command.
    volume->setAttribute(Attribute(cp::RAID(), true));
    auto first = member(firstDrive, "M1");
    auto second = member(secondDrive, "M2");
    volume->addChildDevice(*first);
    volume->addChildDevice(*second);

    struct Case {
        const char* name;
        sxvi::DeviceList selected;
        std::vector<std::string> keys;
    };
    // Every member is updated, so every job succeeds: the volume's own refusal is in the
    // reply, not in the job's status.
    const Case cases[] = {
        {"a volume and its members", {volume}, {"VOL", "M1", "M2"}},
        {"the same drive twice", {first, first}, {"M1"}},
        {"a member directly and through its volume", {first, volume}, {"M1", "VOL", "M2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drives are shared across cases, so their sent lists are cleared before each run.
        volumeDrive->sent.clear();
        firstDrive->sent.clear();
        secondDrive->sent.clear();
        sxvi::FirmwareUpdateJob job;
        Status status;
        auto output = run(job, c.selected, "Method", {{fw::properties::FirmwareFile(), file.path}}, status);
        std::vector<std::string> keys;
        for (const auto& object : output->objects) {
            keys.push_back(object->getAttribute("key"));
            // The volume itself is refused; its members are updated.
            EXPECT_EQ(keys.back() == "VOL" ? fs::raidVolume() : Status(), statusOf(*object));
        }
        // Keys follow selection order, with members after their volume, and a drive reached twice
        // appears once. For example, {first, volume} gives M1, VOL, M2.
        EXPECT_EQ(c.keys, keys);
        // The volume's raidVolume status is in its object only. The job's status is the success
        // message, because every member was updated.
        EXPECT_EQ(Status(), status) << status.toString();
        EXPECT_EQ(SUCCESS, status.getMessage());
        EXPECT_TRUE(volumeDrive->sent.empty());
        EXPECT_EQ(1u, firstDrive->named("FirmwareImageDownload").size());
        // The second member is reached only through the volume, so it is updated exactly in the
        // cases with three keys.
        EXPECT_EQ(c.keys.size() == 3 ? 1u : 0u, secondDrive->named("FirmwareImageDownload").size());
    }
}

// The volume's refusal is passed over only for the members that stand behind it: a member
// that fails still fails the job, and a volume without members fails it with its refusal.
TEST(FirmwareUpdateJob, AVolumesRefusalCountsOnlyWithoutMembers)
{
    NoWait noWait;
    ImageFile file;
    auto volumeDrive = std::make_shared<Drive>();
    auto failing = failingDownloadDrive();
    auto updating = std::make_shared<Drive>();
    {
        SCOPED_TRACE("a member fails");
        auto volume = member(volumeDrive, "VOL");
        volume->setAttribute(Attribute(cp::RAID(), true));
        // M1 updates and M2 fails, so their objects follow the volume's in that order.
        volume->addChildDevice(*member(updating, "M1"));
        volume->addChildDevice(*member(failing, "M2"));
        sxvi::FirmwareUpdateJob job;
        Status status;
        auto output = run(job, {volume}, "Method", {{fw::properties::FirmwareFile(), file.path}}, status);
        ASSERT_EQ(3u, output->objects.size());
        EXPECT_EQ(fs::raidVolume(), statusOf(*output->objects[0]));
        EXPECT_EQ(SUCCESS, statusOf(*output->objects[1]).getMessage());
        EXPECT_EQ(fs::firmwareUpdateFailed(), statusOf(*output->objects[2]));
        // The failing member, not the volume's refusal, decides the job's status.
        EXPECT_EQ(fs::firmwareUpdateFailed(), status);
    }
    {
        SCOPED_TRACE("a volume without members");
        auto volume = member(volumeDrive, "VOL");
        volume->setAttribute(Attribute(cp::RAID(), true));
        sxvi::FirmwareUpdateJob job;
        Status status;
        auto output = run(job, {volume}, "Method", {{fw::properties::FirmwareFile(), file.path}}, status);
        ASSERT_EQ(1u, output->objects.size());
        EXPECT_EQ(fs::raidVolume(), statusOf(*output->objects[0]));
        // With no members behind it, the volume's refusal becomes the job's status.
        EXPECT_EQ(fs::raidVolume(), status);
    }
    // The same volume drive serves both scopes, so this checks that neither run sent it a command.
    EXPECT_TRUE(volumeDrive->sent.empty());
}

// A request number its type cannot hold used to reach the update cut to the type's width
// ("FirmwareSlot" 258 as slot 2), and a text that is not one whole number in part ("12.9" as
// 12): the request is refused with "Invalid input", the property named in the log, and
// nothing reaches the drive. At each width the limit itself passes.
TEST(FirmwareUpdateJob, ANumberItsTypeCannotHoldRefusesTheRequest)
{
    NoWait noWait;
    ImageFile file;
    namespace gl = sxv::core::global_logging;
    // Logging goes to a string log at info level so the refusal text can be searched. It is turned
    // off again at the end of the test.
    gl::setUp();
    gl::enableLogging();
    gl::enableStringLog();
    gl::setSeverityLevel(boost::log::trivial::info);
    const auto logText = [] {
        std::ostringstream text;
        text << gl::getStringLog()->rdbuf();
        return text.str();
    };
    // Runs the update of one drive with the parameter added to the request.
    const auto updateWith = [&file](const Attribute& parameter, const std::string& value,
                                    std::shared_ptr<Drive>& drive) {
        gl::clearStringLog();
        drive = std::make_shared<Drive>();
        sxvi::FirmwareUpdateJob job;
        Status status;
        auto output = run(job, {member(drive, "S1")}, "Method",
                          {{fw::properties::FirmwareFile(), file.path}, {parameter, value}}, status);
        return std::make_pair(status, output->objects.size());
    };
    std::shared_ptr<Drive> drive;
    // For each width, w.read must pass and send one download. w.refused must give invalidInput, no
    // output object and no command, and must log the property's name and declared type.
    for (const sxv::test::NumberWidth& w : sxv::test::NUMBER_WIDTHS) {
        SCOPED_TRACE(std::string(w.type) + " " + w.read + " / " + w.refused);
        const Attribute probe("Probe", "Probe", w.type);
        const auto passed = updateWith(probe, w.read, drive);
        EXPECT_EQ(Status(), passed.first) << passed.first.toString();
        EXPECT_EQ(1u, drive->named("FirmwareImageDownload").size());

        const auto refused = updateWith(probe, w.refused, drive);
        EXPECT_EQ(sxvi::statuses::invalidInput(), refused.first) << refused.first.toString();
        EXPECT_EQ(0u, refused.second);
        EXPECT_TRUE(drive->sent.empty());
        EXPECT_NE(std::string::npos, logText().find("Property \"Probe\" of type " + std::string(w.type))) << logText();
    }
    // The slot and the action are read as uint8 whatever type the request declares: declared
    // wider, 258 and 257 used to reach the commit as slot 2 and action 1.
    struct Case {
        // Returns the property's definition; only its key is used.
        Attribute (*definition)();
        const char* declared;
        const char* value;
    };
    // 258 and 257 exceed uint8's maximum of 255. The log names uint8 even where the request
    // declares uint16 or uint32.
    const Case cases[] = {
        {fw::properties::FirmwareSlot, "uint8", "258"},
        {fw::properties::CommitAction, "uint8", "258"},
        {fw::properties::FirmwareSlot, "uint16", "258"},
        {fw::properties::CommitAction, "uint32", "257"},
    };
    for (const Case& c : cases) {
        const std::string key = c.definition().getKey();
        SCOPED_TRACE(key + " " + c.declared + " " + c.value);
        const auto refused = updateWith(Attribute(key, key, c.declared), c.value, drive);
        EXPECT_EQ(sxvi::statuses::invalidInput(), refused.first) << refused.first.toString();
        EXPECT_TRUE(drive->sent.empty());
        EXPECT_NE(std::string::npos,
                  logText().find("Property \"" + key + "\" of type uint8 cannot hold the value " + c.value))
            << logText();
    }
    {
        SCOPED_TRACE("declared wider, within uint8: read whole");
        auto takesSlots = std::make_shared<Drive>();
        auto device = member(takesSlots, "S1");
        // The Product attribute is set to Vangun here, and one FirmwareActivate command is
        // expected.
        device->setAttribute(Attribute(cp::Product(), sxv::features::product_identifiers::tavlo_ssd::products::Vangun));
        sxvi::FirmwareUpdateJob job;
        Status status;
        run(job, {device}, "Method",
            {{fw::properties::FirmwareFile(), file.path},
             {Attribute("FirmwareSlot", "FirmwareSlot", "uint16"), "2"},
             {Attribute("CommitAction", "CommitAction", "uint32"), "3"}},
            status);
        EXPECT_EQ(Status(), status) << status.toString();
        const auto commits = takesSlots->named("FirmwareActivate");
        ASSERT_EQ(1u, commits.size());
        // 2 | 3 << 3 is 2 + 24 = 26: the slot sits in the low three bits and the action starts at
        // bit 3.
        EXPECT_EQ(2u | 3u << 3, commits[0]->nvme()->getSubmissionQueueEntry()->cdw10); // slot 2, action 3
    }
    gl::disableStringLog();
    gl::disableLogging();
}

TEST(FirmwareUpdateJob, AvailabilityFromTheModules)
{
    struct Case {
        const char* name;
        const char* module; // null: none
        std::string expected;
    };
    // A null module means no file is added to the directory. Every case succeeds, and the outcome
    // is carried in each property's value text.
    const Case cases[] = {
        {"update available: the destination", FWMOD_VALID, "SIM10200"},
        {"update available without a destination", FWMOD_OLDER, ""},
        {"current", FWMOD_CURRENT, fs::firmwareIsCurrent().getMessage()},
        {"no module", nullptr, fs::noFirmwareModule().getMessage()},
        {"no applicable module", FWMOD_TYPE1, fs::firmwareIsCurrent().getMessage()},
        {"another tool's firmware", FWMOD_OTHER_TOOL, fs::firmwareIsCurrent().getMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleDirectory directory;
        if (c.module)
            directory.add(c.module, "a.so");
        sxvi::FirmwareUpdateJob job;
        Status status;
        // Two drives give two FirmwareUpdateAvailable properties directly on the output.
        // AdditionalModuleDirs points the job at the test directory.
        auto output = run(job, {member(std::make_shared<Drive>(), "S1"), member(std::make_shared<Drive>(), "S2")},
                          "GetProperties", {{fw::properties::AdditionalModuleDirs(), directory.path}}, status);
        EXPECT_TRUE(status.succeeded());
        ASSERT_EQ(2u, output->properties.size());
        for (const auto& property : output->properties) {
            EXPECT_EQ("FirmwareUpdateAvailable", property->getAttribute("name"));
            EXPECT_EQ(c.expected, property->getAttribute("value"));
        }
    }
}

// The drive-properties job asks this job for the availability of each drive.
TEST(FirmwareUpdateJob, TheDrivePropertiesRouteAsksForAvailability)
{
    sxvi::TavloSSDJob properties;
    auto request = sxvi::buildRequest(properties.getName(), "GetProperties", false, "");
    // The drive-properties job is asked only for FirmwareUpdateAvailable, with no module directory
    // passed. The expected value is noFirmwareModule's message in the drive's object.
    sxvi::addRequestedProperty(*request, fw::properties::FirmwareUpdateAvailable());
    properties.setRequest(*request);
    properties.setDevices({member(std::make_shared<Drive>(), "S1")});
    auto output = std::make_unique<XmlObject>();
    EXPECT_TRUE(properties.run(output).succeeded());
    ASSERT_EQ(1u, output->objects.size());
    ASSERT_EQ(1u, output->objects[0]->properties.size());
    EXPECT_EQ(fs::noFirmwareModule().getMessage(), output->objects[0]->properties[0]->getAttribute("value"));
}
