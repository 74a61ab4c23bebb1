// A firmware update from end to end on simulated NVMe drives: discovery and identification
// as the tool does them, then the firmware update job with an image file. The drive takes the
// download and the commit and reports the new revision once the image is active.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/DeviceManager.h"
#include "core/Properties.h"
#include "core/xml/XmlElement.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/Properties.h"
#include "features/product_identifiers/ProductIdentifier.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/FirmwareUpdateJob.h"
#include "tests/sim/SimDrive.h"

namespace {

using simtest::SimService;
namespace sxvi = sxv::interfaces::sxvi;
namespace fw = sxv::features::firmware_update;
namespace cp = sxv::core::properties;
using sxv::core::xml::XmlObject;

// These two images differ only in model and serial. The second one is expected to identify as the
// "Vangun" product.
const char* const K7_DRIVE = R"({"model": "TAVLO K7M1A512GNM20", "serial": "SIMFWUP0001",
    "firmware": "SIM10100", "namespaces": [{"nsid": 1, "blocks": 1000, "block_size": 512}]})";
const char* const VANGUN_DRIVE = R"({"model": "TAVLO VGN71A512GN70", "serial": "SIMFWUP0002",
    "firmware": "SIM10100", "namespaces": [{"nsid": 1, "blocks": 1000, "block_size": 512}]})";
// As QEMU's controller: no firmware commands at all.
const char* const NO_FIRMWARE_COMMANDS = R"({"model": "TAVLO K7M1A512GNM20", "serial": "SIMFWUP0003",
    "firmware": "SIM10100", "namespaces": [{"nsid": 1, "blocks": 1000, "block_size": 512}],
    "admin_statuses": {"0x10": 16385, "0x11": 16385}})";

// The drive with that serial number, found and identified as the tool finds it.
std::shared_ptr<sxv::core::Device> findDrive(const std::string& serial)
{
    // Identifying on scan, with the product identifier added, fills attributes such as Product and
    // Firmware before the device is looked up by serial.
    sxv::core::DeviceManager manager;
    manager.setIdentifyOnScan(true);
    manager.addProductIdentifier(sxv::features::product_identifiers::tavlo_ssd::ProductIdentifier());
    manager.addDeviceFinder(sxv::device_finders::nvme::DeviceFinder());
    manager.scan();
    return manager.getDeviceBySerialNumber(serial);
}

// A firmware image whose first 8 bytes name the revision it carries.
std::string writeImage(const std::string& revision, std::size_t size)
{
    // mkstemp rewrites the XXXXXX in place, so the pattern becomes the path that is returned. The
    // descriptor is closed at once and the file is rewritten through ofstream.
    char pattern[] = "/tmp/fwimage.XXXXXX";
    const int fd = ::mkstemp(pattern);
    ::close(fd);
    // Each filler byte is its index times 13 plus 7, cut to a char; for example, byte 8 is 111.
    // The substr trims the image when the revision alone is longer than the requested size.
    std::string bytes = revision;
    while (bytes.size() < size)
        bytes.push_back(static_cast<char>(bytes.size() * 13 + 7));
    std::ofstream(pattern, std::ios::binary) << bytes.substr(0, size);
    return pattern;
}

// The -1 and empty defaults stay in place for any field the job output lacks, so a missing field
// fails the checks.
struct Outcome {
    int category = -1;
    int code = -1;
    std::string message;
};

Outcome update(const std::shared_ptr<sxv::core::Device>& device,
               const std::vector<std::pair<sxv::core::Attribute, std::string>>& parameters)
{
    // The job gets a "Method" request carrying its own name plus each parameter, and runs on the
    // one device. The verdict is read back from the XML it writes.
    sxvi::FirmwareUpdateJob job;
    auto request = sxvi::buildRequest(job.getName(), "Method", false, "");
    for (const auto& p : parameters)
        sxvi::addRequestParameter(*request, p.first, p.second);
    job.setRequest(*request);
    job.setDevices({device});
    auto output = std::make_unique<XmlObject>();
    job.run(output);
    Outcome outcome;
    // Any output other than exactly one result object returns the defaults, which no successful
    // expectation matches.
    if (output->objects.size() != 1)
        return outcome;
    // std::stoi throws if Category or Code is not numeric.
    for (const auto& property : output->objects[0]->properties) {
        const std::string name = property->getAttribute("name");
        if (name == "Category")
            outcome.category = std::stoi(property->getAttribute("value"));
        if (name == "Code")
            outcome.code = std::stoi(property->getAttribute("value"));
        if (name == "Message")
            outcome.message = property->getAttribute("value");
    }
    return outcome;
}

class FirmwareUpdateOnSimulatedDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // All three drives are started for every test, and each test picks its drive by serial.
        ASSERT_TRUE(service.start({}, error, {K7_DRIVE, VANGUN_DRIVE, NO_FIRMWARE_COMMANDS})) << error;
    }
    void TearDown() override
    {
        // Removes every image the test created through image().
        for (const std::string& file : files)
            ::unlink(file.c_str());
    }
    std::string image(const std::string& revision, std::size_t size)
    {
        files.push_back(writeImage(revision, size));
        return files.back();
    }

    SimService service;
    std::vector<std::string> files;
};

} // namespace

TEST_F(FirmwareUpdateOnSimulatedDrive, CommitActivatingAtOnceShowsTheNewRevision)
{
    auto drive = findDrive("SIMFWUP0002");
    ASSERT_TRUE(drive);
    ASSERT_EQ("Vangun", drive->getAttributes().getString(cp::Product()));
    // With slot 2 and commit action 3, the new revision shows up right away, both on this device
    // object and on a fresh scan.
    const Outcome outcome = update(drive, {{fw::properties::FirmwareFile(), image("SIM10200", 10000)},
                                           {fw::properties::FirmwareSlot(), "2"},
                                           {fw::properties::CommitAction(), "3"}});
    EXPECT_EQ(0, outcome.category);
    EXPECT_EQ(0, outcome.code);
    EXPECT_EQ("Firmware Updated Successfully. Please reboot the system.", outcome.message);
    EXPECT_EQ("SIM10200", drive->getAttributes().getString(cp::Firmware()));
    // A new scan reads the same revision from the drive.
    EXPECT_EQ("SIM10200", findDrive("SIMFWUP0002")->getAttributes().getString(cp::Firmware()));
}

TEST_F(FirmwareUpdateOnSimulatedDrive, DefaultCommitActivatesAtTheNextReset)
{
    auto drive = findDrive("SIMFWUP0001");
    ASSERT_TRUE(drive);
    // Only the file is given, so the job's default slot and commit action apply. The update
    // reports success, yet a fresh scan still reads the old revision.
    const Outcome outcome = update(drive, {{fw::properties::FirmwareFile(), image("SIM10200", 4096)}});
    EXPECT_EQ(0, outcome.code);
    EXPECT_EQ("Firmware Updated Successfully. Please reboot the system.", outcome.message);
    EXPECT_EQ("SIM10100", findDrive("SIMFWUP0001")->getAttributes().getString(cp::Firmware()));
}

TEST_F(FirmwareUpdateOnSimulatedDrive, RefusedCommandsAreAFailedUpdate)
{
    struct Case {
        const char* name;
        const char* serial;
        std::string revision;
    };
    // The first case is a controller that refuses the firmware commands. The second is an image
    // whose leading bytes are not a revision; the drive takes the commands but refuses that image.
    const Case cases[] = {
        {"controller without firmware commands", "SIMFWUP0003", "SIM10200"},
        {"image the drive refuses", "SIMFWUP0001", std::string("\x01\x02", 2)},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels failures with the case name. The ASSERT inside the loop ends the
        // whole test, not just one case.
        SCOPED_TRACE(c.name);
        auto drive = findDrive(c.serial);
        ASSERT_TRUE(drive);
        const Outcome outcome = update(drive, {{fw::properties::FirmwareFile(), image(c.revision, 2000)}});
        // Both refusals must produce the same firmwareUpdateFailed status, and the drive keeps its
        // old revision.
        EXPECT_EQ(sxv::features::statuses::firmwareUpdateFailed().getCategory(), outcome.category);
        EXPECT_EQ(sxv::features::statuses::firmwareUpdateFailed().getCode(), outcome.code);
        EXPECT_EQ(sxv::features::statuses::firmwareUpdateFailed().getMessage(), outcome.message);
        EXPECT_EQ("SIM10100", findDrive(c.serial)->getAttributes().getString(cp::Firmware()));
    }
}
