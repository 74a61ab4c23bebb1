// Every job that reads an integer from its request judges the number at the width its reader
// takes it at, whatever type the request declares: a number declared wider than the
// property's definition, past what the definition holds, is refused as invalid input before
// anything reaches the drive, and the property's name is logged; the same declaration with a
// number that fits is left to the job.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Attribute.h"
#include "core/Properties.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureConstants.h"
#include "features/FeatureStatuses.h"
#include "features/format/Properties.h"
#include "features/phy_config/Properties.h"
#include "interfaces/sxvi/interface/JobNames.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/interface/JobStatuses.h"
#include "interfaces/sxvi/jobs/ErrorRecoveryControlJob.h"
#include "interfaces/sxvi/jobs/FormatJob.h"
#include "interfaces/sxvi/jobs/NVMeFeaturesJob.h"
#include "interfaces/sxvi/jobs/PhyConfigJob.h"
#include "interfaces/sxvi/jobs/PowerGovernorJob.h"
#include "interfaces/sxvi/jobs/SCTFeatureControlJob.h"
#include "interfaces/sxvi/jobs/WriteCacheJob.h"
#include "tests/support/DriveLogFakes.h"
#include "tests/support/EraseFakes.h"

namespace {

namespace sxvi = sxv::interfaces::sxvi;
namespace core = sxv::core;
namespace fs = sxv::features::statuses;
namespace props = sxv::core::properties;
namespace types = sxvi::xml::tags::types;
using core::Attribute;
using core::Status;
using Parameters = std::vector<std::pair<Attribute, std::string>>;

template <class Concrete>
std::unique_ptr<sxvi::Job> make(const std::string&)
{
    return std::make_unique<Concrete>();
}

std::unique_ptr<sxvi::Job> makeFormat(const std::string& systemRoot)
{
    auto job = std::make_unique<sxvi::FormatJob>();
    job->setSystemRoot(systemRoot);
    return job;
}

// The fields of the last command the drive was sent that a fitting number goes to.
const sxv::commands::nvme::SubmissionQueueEntry& lastEntry(const erasetest::Drive& drive)
{
    return *drive.sent.back().nvme()->getSubmissionQueueEntry();
}
uint32_t lbaFormatSent(const erasetest::Drive& drive)
{
    return lastEntry(drive).cdw10 & 0xF;
}
uint32_t secureEraseSent(const erasetest::Drive& drive)
{
    return (lastEntry(drive).cdw10 >> 9) & 0x7;
}
uint32_t namespaceSent(const erasetest::Drive& drive)
{
    return lastEntry(drive).nsid;
}
uint32_t featureIdSent(const erasetest::Drive& drive)
{
    return lastEntry(drive).cdw10 & 0xFF;
}

struct WideCase {
    std::unique_ptr<sxvi::Job> (*make)(const std::string& systemRoot);
    const char* commandSet;
    std::string type; // "Method": a parameter; "SetProperty": the property to set
    const char* key;
    const char* declared;   // wider than the definition
    const char* definition; // the type the job reads the property at
    std::string refused;    // past the definition's type
    std::string fits;
    Parameters beside;                            // sent with it
    Status fitAnswer;                             // the job's own answer to the fitting number
    uint32_t (*reached)(const erasetest::Drive&); // where the fitting number reaches the drive; null: nothing is sent
};

TEST(RequestWidths, ANumberDeclaredWiderThanItsDefinitionIsJudgedAtTheDefinition)
{
    const Parameters nvmeFormat = {
        {sxv::features::format::properties::Type(), sxv::features::format::types::NVME_FORMAT}};
    const WideCase cases[] = {
        // The timers go to the drive as 16 bits; the job takes them at their own type only.
        {make<sxvi::ErrorRecoveryControlJob>,
         "ATA",
         types::SetProperty,
         "ReadErrorRecoveryTimer",
         "uint32",
         "uint16",
         "65536",
         "5",
         {},
         fs::invalidProperty(),
         nullptr},
        {make<sxvi::ErrorRecoveryControlJob>,
         "ATA",
         types::SetProperty,
         "WriteErrorRecoveryTimer",
         "sint32",
         "uint16",
         "-1",
         "7",
         {},
         fs::invalidProperty(),
         nullptr},
        // The format reads its fields at their width whatever the request declares: 257 went out
        // as LBA format 1, 256 as no secure erase, 4294967297 as the drive's namespace 1.
        {makeFormat, "NVME", types::Method, "LBAFormat", "uint16", "uint8", "257", "1", nvmeFormat, Status(),
         lbaFormatSent},
        {makeFormat, "NVME", types::Method, "SecureEraseSetting", "uint32", "uint8", "256", "1", nvmeFormat, Status(),
         secureEraseSent},
        {makeFormat, "NVME", types::Method, "NamespaceId", "uint64", "uint32", "4294967297", "1", nvmeFormat, Status(),
         namespaceSent},
        // The identifier is read whole, the settable values at their own type only.
        {make<sxvi::NVMeFeaturesJob>,
         "NVME",
         types::Method,
         "FeatureId",
         "uint16",
         "uint8",
         "450",
         "194",
         {},
         Status(),
         featureIdSent},
        {make<sxvi::NVMeFeaturesJob>,
         "NVME",
         types::SetProperty,
         "SMBusAddress",
         "uint64",
         "uint32",
         "4294967296",
         "106",
         {},
         fs::invalidProperty(),
         nullptr},
        {make<sxvi::NVMeFeaturesJob>,
         "NVME",
         types::SetProperty,
         "TempThreshold",
         "sint64",
         "sint32",
         "2147483648",
         "50",
         {},
         fs::invalidProperty(),
         nullptr},
        {make<sxvi::PhyConfigJob>,
         "ATA",
         types::SetProperty,
         "PhyConfig",
         "uint32",
         "uint16",
         "65537",
         "1",
         {},
         fs::invalidProperty(),
         nullptr},
        {make<sxvi::PhyConfigJob>,
         "ATA",
         types::Method,
         "SlewRateD1",
         "uint32",
         "uint16",
         "65536",
         "2",
         {{props::PhyConfig(), "6"}},
         fs::invalidPhyConfigSettings(),
         nullptr},
        {make<sxvi::PowerGovernorJob>,
         "ATA",
         types::SetProperty,
         "PowerGovernorMode",
         "uint64",
         "uint32",
         "4294967296",
         "1",
         {},
         fs::invalidProperty(),
         nullptr},
        {make<sxvi::SCTFeatureControlJob>,
         "ATA",
         types::SetProperty,
         "PLITestTimeInterval",
         "uint32",
         "uint16",
         "65536",
         "6",
         {},
         fs::invalidProperty(),
         nullptr},
        {make<sxvi::SCTFeatureControlJob>,
         "ATA",
         types::Method,
         "TemperatureLoggingInterval",
         "uint32",
         "uint16",
         "65546",
         "10",
         {},
         fs::invalidProperty(),
         nullptr},
        {make<sxvi::WriteCacheJob>,
         "ATA",
         types::SetProperty,
         "WriteCacheState",
         "uint32",
         "uint16",
         "65537",
         "3",
         {},
         fs::invalidProperty(),
         nullptr},
    };

    // Runs the job on one maker's drive with the property at `value`; the drive keeps what it
    // was sent.
    struct Run {
        Status status;
        std::shared_ptr<erasetest::Drive> drive = std::make_shared<erasetest::Drive>();
    };
    const auto runWith = [](const WideCase& c, const std::string& value) {
        Run run;
        erasetest::FakeSystem system;
        system.addDisk("nvme0n1", "259:0");
        auto device = erasetest::makeDrive(run.drive, {c.commandSet}, "/dev/nvme0n1");
        device->setAttribute(Attribute(props::TavloNVMe(), true));
        device->setAttribute(Attribute(props::TavloGen3SATA(), true));
        device->setAttribute(Attribute(props::NamespaceId(), static_cast<uint32_t>(1)));
        device->setAttribute(Attribute(props::NumLBAFormats(), static_cast<uint16_t>(3)));
        run.drive->handler = [](const core::Command&) {
            erasetest::Answer answer = erasetest::Answer::ok();
            answer.dword0 = 7;
            return answer;
        };

        std::unique_ptr<sxvi::Job> job = c.make(system.root);
        auto request = sxvi::buildRequest(job->getName(), c.type, false, "");
        const Attribute property(c.key, c.key, c.declared);
        if (c.type == types::Method) {
            sxvi::addRequestParameter(*request, property, value);
        } else {
            sxvi::addRequestedProperty(*request, property);
            (*request->objects.back()->properties.back())[core::xml::tags::Value] = value;
        }
        for (const auto& parameter : c.beside) {
            sxvi::addRequestParameter(*request, parameter.first, parameter.second);
        }
        job->setRequest(*request);
        job->setDevices({device});
        auto output = std::make_unique<core::xml::XmlObject>();
        run.status = job->run(output);
        return run;
    };

    for (const WideCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " declared " + c.declared);
        {
            drivelogtest::LogCapture log;
            sxv::core::global_logging::clearStringLog();
            const Run refused = runWith(c, c.refused);
            EXPECT_EQ(sxvi::statuses::invalidInput(), refused.status) << refused.status.toString();
            EXPECT_TRUE(refused.drive->sent.empty());
            EXPECT_TRUE(log.has("Property \"" + std::string(c.key) + "\" of type " + c.definition +
                                " cannot hold the value " + c.refused))
                << log.text();
        }
        const Run fits = runWith(c, c.fits);
        EXPECT_EQ(c.fitAnswer, fits.status) << fits.status.toString();
        if (c.reached == nullptr) {
            EXPECT_TRUE(fits.drive->sent.empty());
        } else {
            ASSERT_FALSE(fits.drive->sent.empty());
            EXPECT_EQ(std::stoul(c.fits), c.reached(*fits.drive));
        }
    }
}

} // namespace
