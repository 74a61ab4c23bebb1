// The health scan on a scripted ATA drive that serves an nlog, SMART data and
// panic-log headers: each failure class, a check that could not run, a
// refused drive, and the verdict that reaches the caller.
#include <gtest/gtest.h>

#include "commands/ata/AtaCommands.h"
#include "core/Properties.h"
#include "core/xml/Vocabulary.h"
#include "features/health_scan/HealthScan.h"
#include "tests/support/DriveLogFakes.h"
#include "tests/support/FeatureFakes.h"
#include "tests/support/NlogFixtures.h"

namespace {

using namespace nlogtest;
using featuretest::Reply;
using sxv::core::Payload;
using sxv::core::Status;
using sxv::features::health_scan::HealthScan;
namespace props = sxv::core::properties;
namespace tags = sxv::core::xml::tags;

// The ATA SMART command opcode, plus the two feature values that answer() uses to tell the
// panic-log write from the read.
constexpr uint8_t SMART = 0xB0;
constexpr uint8_t SMART_READ_LOG = 0xD5;
constexpr uint8_t SMART_WRITE_LOG = 0xD6;

// Sixteen 36-byte panic headers; the slots listed are valid.
Payload panicHeaders(std::vector<uint32_t> validSlots)
{
    Payload headers(1024);
    for (uint32_t slot : validSlots)
        featuretest::putLe(headers, slot * 36 + 32, 1, 2);
    return headers;
}

// An ATA maker drive behind an LSI controller (so its panic log is read over
// SCT) whose nlog lies in log 0xDF.
struct HealthDrive {
    // The default state gives no findings: the nlog holds only its header event, no panic header
    // is valid, and both reads succeed until a test sets nlogFails or panicFails.
    std::shared_ptr<featuretest::Script> script = std::make_shared<featuretest::Script>();
    std::shared_ptr<sxv::core::Device> device;
    Bytes nlog = ataNlogOf({event(HEADER_0)});
    Payload headers = panicHeaders({});
    bool nlogFails = false;
    bool panicFails = false;

    HealthDrive()
    {
        device = featuretest::makeDevice(script, {"ATA"});
        featuretest::setFlag(*device, props::Tavlo(), true);
        featuretest::setFlag(*device, props::TavloGen3SATA(), true);
        featuretest::setFlag(*device, props::LSI(), true);
        featuretest::setFlag(*device, props::SMARTEnabled(), true);
        featuretest::setText(*device, props::DeviceStatus(), "Healthy");
        device->setAttribute(sxv::core::Attribute(props::SectorSize(), uint32_t(512)));
        // The handler captures this, so each HealthDrive is used where it was built. answer()
        // reads the fields when each command arrives, which lets a test change them after
        // construction.
        script->handler = [this](const sxv::core::Command& command) { return answer(command); };
    }

    Reply answer(const sxv::core::Command& command)
    {
        // Every command is treated as an ATA command, and the transfer size is its block count
        // times 512 bytes.
        const auto* ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
        const auto& registers = ata->getCurrentTaskFile();
        const uint32_t bytes = ata->getTransferBlocks() * 512;
        if (registers.command == READ_LOG_EXT) {
            if (nlogFails)
                return Reply::fail(sxv::core::statuses::ataCommandProblem());
            // The log page number is 16 bits, split between the current lbaMid (low byte) and the
            // previous lbaMid (high byte). Pages are 512 bytes, so page 2 starts at nlog byte
            // 1024.
            const uint32_t page = registers.lbaMid | (ata->getPreviousTaskFile().lbaMid << 8);
            Payload data(bytes);
            for (uint32_t i = 0; i < bytes; ++i) {
                const uint64_t at = 512ull * page + i;
                // Only log address 0xDF serves nlog bytes. Bytes past the end of the nlog stay
                // zero, so any other log read returns a zeroed buffer.
                if (registers.lbaLow == 0xDF && at < nlog.size())
                    data.at(i) = nlog[at];
            }
            return Reply::ok(data);
        }
        if (registers.command == SMART && registers.features == SMART_WRITE_LOG) {
            return panicFails ? Reply::fail(sxv::core::statuses::ataCommandProblem()) : Reply::ok();
        }
        if (registers.command == SMART && registers.features == SMART_READ_LOG) {
            // The panic-header read returns the first transfer-sized bytes of headers.
            return Reply::ok(drivelogtest::slice(headers, 0, bytes));
        }
        // Any other command gets zeros, or 512 bytes when it asked for no transfer.
        return Reply::ok(Payload(bytes == 0 ? 512 : bytes));
    }

    struct Verdict {
        Status status;
        std::string name;
        std::string value;
    };

    // Runs the scan into a fresh XmlObject and takes the single property it must hold. Its Name is
    // SUCCESS or FAILURE, and its Value is the message shown to the user.
    Verdict run(HealthScan& scan)
    {
        std::unique_ptr<sxv::core::xml::XmlObject> output(new sxv::core::xml::XmlObject());
        Verdict v;
        v.status = scan.run(output);
        EXPECT_EQ("HealthScan", output->getAttribute(tags::Name));
        EXPECT_EQ(1u, output->properties.size());
        if (!output->properties.empty()) {
            v.name = output->properties[0]->getAttribute(tags::Name);
            v.value = output->properties[0]->getAttribute(tags::Value);
        }
        return v;
    }
};

std::vector<int> codes(const std::vector<Status>& findings)
{
    std::vector<int> c;
    for (const Status& s : findings)
        c.push_back(s.getCode());
    return c;
}

} // namespace

TEST(HealthScan, AHealthyDrivePasses)
{
    // DeviceStatus is matched regardless of case, and an empty status does not fail the drive.
    for (const char* status : {"Healthy", "HEALTHY", "healthy", ""}) {
        SCOPED_TRACE(status);
        HealthDrive drive;
        featuretest::setText(*drive.device, props::DeviceStatus(), status);
        HealthScan scan(drive.device);
        const auto verdict = drive.run(scan);
        EXPECT_TRUE(verdict.status.succeeded());
        EXPECT_EQ("SUCCESS", verdict.name);
        EXPECT_EQ("Completed successfully.", verdict.value);
        EXPECT_TRUE(scan.getFindings().empty());
    }
}

TEST(HealthScan, EachFailureClassFailsTheDriveWithItsOwnStatus)
{
    struct Case {
        const char* name;
        std::function<void(HealthDrive&)> setUp;
        std::vector<int> findings;
        Status verdict;
    };
    // findings lists the codes from getFindings in order. The device-status finding carries code
    // 0, yet the verdict for it is code 191, and each valid panic header adds its own 191.
    const std::vector<Case> cases = {
        {"nlog: die offline",
         [](HealthDrive& d) {
             d.nlog = ataNlogOf({event(HEADER_0), event(0x24753e02, 0x11, 0x22, {0x40, 0x41})});
         },
         {180},
         Status(10, 180, "Die offline. Data loss possible.")},
        {"nlog: XOR disabling",
         [](HealthDrive& d) {
             d.nlog = ataNlogOf({event(HEADER_0), event(0x8f321900, 0x11, 0x22, {})});
         },
         {187},
         Status(10, 187, "XOR disabling. Data loss will occur on the next NAND fatal event.")},
        {"device status",
         [](HealthDrive& d) { featuretest::setText(*d.device, props::DeviceStatus(), "Worn out"); },
         {0},
         Status(10, 191, "Failure detected in log data.")},
        {"two valid panic headers",
         [](HealthDrive& d) {
             d.headers = panicHeaders({2, 9});
         },
         {191, 191},
         Status(10, 191, "Failure detected in log data.")},
        {"all three: the nlog finding comes first",
         [](HealthDrive& d) {
             // With all three checks failing, the nlog finding comes first, then device status,
             // then the panic header. The verdict takes the first finding's code and message.
             d.nlog = ataNlogOf({event(HEADER_0), event(0x00100100, 0x11, 0x22, {})});
             featuretest::setText(*d.device, props::DeviceStatus(), "Worn out");
             d.headers = panicHeaders({0});
         },
         {181, 0, 191},
         Status(10, 181, "Critical error caught by drive. Drive is in a disable logical state.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HealthDrive drive;
        c.setUp(drive);
        HealthScan scan(drive.device);
        const auto verdict = drive.run(scan);
        EXPECT_EQ(c.findings, codes(scan.getFindings()));
        EXPECT_EQ("FAILURE", verdict.name);
        // The result text shown to the user is the first finding's message.
        EXPECT_EQ(scan.getFindings().front().getMessage(), verdict.value);
        // Never reported as success: the caller sees the failure, its code and
        // message agreeing.
        EXPECT_EQ(c.verdict, verdict.status);
        EXPECT_EQ(c.verdict.getMessage(), verdict.status.getMessage());
    }
}

TEST(HealthScan, AFailedReadingEndsOnlyItsOwnCheck)
{
    HealthDrive drive;
    // The nlog read fails, but the panic check still runs and reports slot 4.
    drive.nlogFails = true;
    drive.headers = panicHeaders({4});
    HealthScan scan(drive.device);
    const auto verdict = drive.run(scan);
    EXPECT_EQ(std::vector<int>{191}, codes(scan.getFindings()));
    EXPECT_EQ("FAILURE", verdict.name);

    // Both log reads fail, but the device status stays Healthy and the other commands still
    // answer, so the scan reports SUCCESS.
    HealthDrive unreadable;
    unreadable.nlogFails = true;
    unreadable.panicFails = true;
    HealthScan quiet(unreadable.device);
    EXPECT_EQ("SUCCESS", unreadable.run(quiet).name);
}

TEST(HealthScan, RefusedDrivesAreNeverReportedAsPassed)
{
    struct Case {
        const char* name;
        std::function<void(HealthDrive&)> setUp;
        Status expected;
    };
    const std::vector<Case> cases = {
        {"RAID volume", [](HealthDrive& d) { featuretest::setFlag(*d.device, props::RAID(), true); },
         Status(10, 11,
                "This feature cannot run on a RAID volume. Select a specific RAID member to run this feature.")},
        {"another maker", [](HealthDrive& d) { featuretest::setFlag(*d.device, props::Tavlo(), false); },
         Status(10, 1, "Drive is not an Tavlo SSD.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HealthDrive drive;
        c.setUp(drive);
        HealthScan scan(drive.device);
        const auto verdict = drive.run(scan);
        EXPECT_EQ(c.expected, verdict.status);
        EXPECT_EQ("FAILURE", verdict.name);
        EXPECT_EQ(c.expected.getMessage(), verdict.value);
        // Refusals happen before any command is sent, so the script records none.
        EXPECT_TRUE(drive.script->sent.empty());
    }

    // The maker's own RAID volume is scanned.
    HealthDrive raid;
    featuretest::setFlag(*raid.device, props::RAID(), true);
    featuretest::setFlag(*raid.device, props::Tavlo(), false);
    featuretest::setFlag(*raid.device, props::TavloRAID(), true);
    HealthScan scan(raid.device);
    EXPECT_EQ("SUCCESS", raid.run(scan).name);
}

TEST(HealthScan, OnlyAPartitionMarkedOSMakesAnOperatingSystemDrive)
{
    HealthDrive drive;
    HealthScan scan(drive.device);
    // isOSDrive looks at the device's partitions on each call, so partitions added after the scan
    // was built count. A partition without the OS attribute does not count.
    EXPECT_FALSE(scan.isOSDrive());
    sxv::core::Partition data;
    featuretest::setText(*drive.device, props::DevicePath(), "/dev/sda");
    drive.device->addPartition(data);
    EXPECT_FALSE(scan.isOSDrive());
    sxv::core::Partition root;
    root.getAttributes().set(sxv::core::Attribute(props::OS(), true));
    drive.device->addPartition(root);
    EXPECT_TRUE(scan.isOSDrive());
}

TEST(HealthScan, ADriveNoCheckCouldReadIsNotPassed)
{
    // A maker drive reached through no command set any check can use.
    HealthDrive drive;
    // A SCSI-only device on the same script keeps the drive's flags but loses DeviceStatus. That
    // leaves every check with no source, and the verdict is code 33.
    auto bare = featuretest::makeDevice(drive.script, {"SCSI"});
    bare->getAttributes() = drive.device->getAttributes();
    bare->getAttributes().remove(props::DeviceStatus());
    drive.device = bare;
    HealthScan scan(drive.device);
    const auto verdict = drive.run(scan);
    EXPECT_EQ(Status(10, 33, "Failed to retrieve data from selected device."), verdict.status);
    EXPECT_EQ("FAILURE", verdict.name);
    EXPECT_EQ("Failed to retrieve data from selected device.", verdict.value);
}

TEST(HealthScan, AnUnreadableSmartReportIsAFinding)
{
    HealthDrive drive;
    // Every command now fails, including the SMART report read, and that failure alone fails the
    // drive, unlike the failed log reads above.
    drive.script->handler = [](const sxv::core::Command&) {
        return Reply::fail(sxv::core::statuses::ataCommandProblem());
    };
    HealthScan scan(drive.device);
    const auto verdict = drive.run(scan);
    EXPECT_EQ("FAILURE", verdict.name);
    EXPECT_FALSE(verdict.status.succeeded());
}

// What the job sees through its callbacks is the scan's own status: the checks
// inside run without them, so a check that cannot read its source (here the
// nlog of a drive whose nlog generation is unknown) does not show as the job's
// status along the way. The device-status text that failed the drive is logged.
TEST(HealthScan, TheJobSeesOnlyTheScansOwnStatuses)
{
    struct Seen {
        std::vector<Status> statuses;
    } seen;
    HealthDrive drive;
    // Clearing TavloGen3SATA leaves the nlog generation unknown, so the nlog check cannot read its
    // source.
    featuretest::setFlag(*drive.device, props::TavloGen3SATA(), false);
    featuretest::setText(*drive.device, props::DeviceStatus(), "Worn out");
    HealthScan scan(drive.device);
    sxv::features::FeatureCallbacks callbacks;
    callbacks.context = &seen;
    callbacks.setProgress = [](void*, uint8_t) {};
    // Every status the job receives is recorded. This lets the test check that
    // commandSetNotSupported never appears and that the last status equals the verdict.
    callbacks.setStatus = [](void* c, const Status& s) { static_cast<Seen*>(c)->statuses.push_back(s); };
    callbacks.isCancelled = [](void*) { return false; };
    scan.setCallbacks(callbacks);
    drivelogtest::LogCapture log;
    const auto verdict = drive.run(scan);
    EXPECT_EQ(Status(10, 191, ""), verdict.status);
    ASSERT_FALSE(seen.statuses.empty());
    for (const Status& status : seen.statuses) {
        EXPECT_NE(sxv::core::statuses::commandSetNotSupported(), status) << status.toString();
    }
    EXPECT_EQ(verdict.status, seen.statuses.back());
    EXPECT_TRUE(log.has("Device status = Worn out"));
}
