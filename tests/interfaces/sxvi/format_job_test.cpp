// The erase job "Format": which erase it builds, what it refuses, and the
// status object it answers.
#include "interfaces/sxvi/jobs/FormatJob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureConstants.h"
#include "features/FeatureStatuses.h"
#include "features/format/ATASanitize.h"
#include "features/format/Properties.h"
#include "interfaces/sxvi/interface/JobNames.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "tests/support/EraseFakes.h"

namespace {

using namespace erasetest;
namespace sxvi = sxv::interfaces::sxvi;
namespace props = sxv::core::properties;
namespace fprops = sxv::features::format::properties;
namespace types = sxv::features::format::types;
using sxv::core::xml::XmlObject;

// The "Message" property of a status object.
std::string messageOf(const XmlObject& status)
{
    for (const auto& property : status.properties) {
        if (property->getAttribute(sxv::core::xml::tags::Name) == "Message") {
            return property->getAttribute(sxv::core::xml::tags::Value);
        }
    }
    return "(none)";
}

struct FormatJobFixture : ::testing::Test {
    FormatJobFixture()
    {
        // sg0 is registered as a generic node over sda. The sanitize test later opens an ATA
        // device at /dev/sg0.
        system.addDisk("nvme0n1", "259:0");
        system.addDisk("sda", "8:0");
        system.addGenericNode("sg0", "sda");
        nvme = makeDrive(drive, {"NVME"}, "/dev/nvme0n1");
        // The cast makes the namespace id a uint32_t attribute rather than an int.
        nvme->setAttribute(sxv::core::Attribute(props::NamespaceId(), static_cast<uint32_t>(1)));
        // The serial and product family set here come back as the answer object's Key and Name.
        nvme->setAttributeValue(props::SerialNumber(), "SN-NVME-1");
        nvme->setAttributeValue(props::ProductFamily(), "Tavlo SSD Test Series");
    }

    // Runs the job the way the interface does; returns the job's status.
    Status run(const std::vector<std::pair<sxv::core::Attribute, std::string>>& parameters,
               const sxvi::DeviceList& devices, std::unique_ptr<XmlObject>& output)
    {
        // The true flag puts a Scan property on the request, and the empty device text leaves it
        // with no Devices list. The devices reach the job only through setDevices below.
        auto request = sxvi::buildRequest(sxvi::jobs::Format, sxvi::xml::tags::types::Method, true, "");
        for (const auto& parameter : parameters) {
            sxvi::addRequestParameter(*request, parameter.first, parameter.second);
        }
        // Only the prototype is given the system root, and the job that runs is its clone. The
        // fake disks are found only if clone carries the root over.
        sxvi::FormatJob prototype;
        prototype.setSystemRoot(system.root);
        std::unique_ptr<sxvi::Job> job = prototype.clone();
        job->setRequest(*request);
        job->setDevices(devices);
        return job->run(output);
    }

    // One fake drive is shared by every device made from it, so sent and names() record commands
    // from the NVMe device and from the ATA device alike.
    FakeSystem system;
    std::shared_ptr<Drive> drive = std::make_shared<Drive>();
    std::shared_ptr<sxv::core::Device> nvme;
};

TEST_F(FormatJobFixture, ASuccessfulFormatAnswersOneStatusObjectKeyedByTheSerialNumber)
{
    std::unique_ptr<XmlObject> output;
    // An NVMe format sends exactly one command, FormatNVM, to the drive.
    Status result = run({{fprops::Type(), types::NVME_FORMAT}}, {nvme}, output);
    EXPECT_TRUE(result.succeeded()) << result.toString();
    EXPECT_EQ((std::vector<std::string>{"FormatNVM"}), drive->names());
    ASSERT_TRUE(output);
    ASSERT_EQ(1u, output->objects.size());
    const XmlObject& answer = *output->objects[0];
    EXPECT_EQ("Tavlo SSD Test Series", answer.getAttribute(sxv::core::xml::tags::Name));
    EXPECT_EQ("SN-NVME-1", answer.getAttribute(sxv::core::xml::tags::Key));
    EXPECT_EQ("NVMeFormat successful.", messageOf(answer));
}

// Nothing is sent to a drive the system refused, whatever the erase asked for; the job
// answers the refusal.
TEST_F(FormatJobFixture, ARefusedDriveIsNotErased)
{
    // The same refusal holds for both erase types tried below. Because the drive is shared, the
    // empty sent list covers both passes.
    nvme->setAccessRefusal(sxv::core::accessRefused("/dev/nvme0", EACCES));
    for (const std::string& type : {types::DELETE_TYPE, types::NVME_FORMAT}) {
        SCOPED_TRACE(type);
        std::unique_ptr<XmlObject> output;
        const Status result = run({{fprops::Type(), type}, {fprops::Force(), "true"}}, {nvme}, output);
        // A refused device answers category 1 with errno EACCES as its code.
        EXPECT_EQ(Status(1, EACCES, ""), result);
        EXPECT_EQ("Permission denied: the system refused access to /dev/nvme0.", result.getMessage());
        EXPECT_TRUE(drive->sent.empty());
    }
}

TEST_F(FormatJobFixture, WithoutATypeTheFrontChoosesAndForceReachesTheErase)
{
    // A partition on the drive makes an unforced erase refuse with code 94. With no Type given,
    // the job picks the erase itself and still refuses.
    nvme->addPartition(sxv::core::Partition());
    std::unique_ptr<XmlObject> output;
    Status refused = run({}, {nvme}, output);
    EXPECT_EQ(94, refused.getCode());
    // The tool's "Force" of an unforced erase.
    output.reset();
    // An explicit "false" for Force is refused just like an absent Force.
    EXPECT_EQ(94, run({{fprops::Force(), "false"}}, {nvme}, output).getCode());
    EXPECT_TRUE(drive->sent.empty());

    output.reset();
    Status result = run({{fprops::Type(), types::DELETE_TYPE}, {fprops::Force(), "true"}}, {nvme}, output);
    EXPECT_TRUE(result.succeeded()) << result.toString();
    // A delete on an NVMe device is carried out as a FormatNVM command.
    EXPECT_EQ((std::vector<std::string>{"FormatNVM"}), drive->names());
    EXPECT_EQ("Delete successful.", messageOf(*output->objects.at(0)));
}

TEST_F(FormatJobFixture, TypeIsCheckedBeforeTheDevicesAndDeviceCountsAreTold)
{
    struct Case {
        std::string type;
        std::size_t devices;
        int code;
    };
    // The type is checked first, so "delete" with no device gives 32 and not the no-device code 5.
    // An empty type gives 32 even with one device. A valid type then gives 5 for zero devices and
    // 6 for two.
    const Case cases[] = {
        {"delete", 0, 32},          {"", 1, 32}, {types::NVME_FORMAT, 0, 5}, {types::NVME_FORMAT, 2, 6},
        {types::DELETE_TYPE, 2, 6},
    };
    for (const Case& c : cases) {
        sxvi::DeviceList devices;
        for (std::size_t i = 0; i < c.devices; ++i) {
            devices.push_back(nvme);
        }
        std::unique_ptr<XmlObject> output;
        Status result = run({{fprops::Type(), c.type}}, devices, output);
        // Every one of these refusals is in category 10.
        EXPECT_EQ(10, result.getCategory()) << c.type << " " << c.devices;
        EXPECT_EQ(c.code, result.getCode()) << c.type << " " << c.devices;
        // Each refusal still leaves an output object, with no status objects in it.
        ASSERT_TRUE(output);
        EXPECT_TRUE(output->objects.empty());
    }
    EXPECT_EQ("Multiple devices selected.", sxv::features::statuses::multipleDevicesSelected().getMessage());
    EXPECT_TRUE(drive->sent.empty());
}

TEST_F(FormatJobFixture, AStartedSanitizeIsNotReportedAsSuccessful)
{
    // This ATA device shares the fake drive with the NVMe device. Both sanitize flags are set so a
    // block-erase sanitize is offered.
    auto ata = makeDrive(drive, {"ATA"}, "/dev/sg0");
    for (const auto& property : {props::SanitizeSupported(), props::SanitizeBlockEraseSupported()}) {
        ata->setAttribute(sxv::core::Attribute(property, true));
    }
    std::unique_ptr<XmlObject> output;
    // With ReturnImmediately set, the job returns once the sanitize has started. The run succeeds,
    // but its message says the sanitize started, not that it succeeded.
    Status result = run({{fprops::Type(), types::ATA_SANITIZE}, {fprops::ReturnImmediately(), "true"}}, {ata}, output);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(sxv::features::format::SANITIZE_STARTED_MESSAGE, result.getMessage());
}

} // namespace
