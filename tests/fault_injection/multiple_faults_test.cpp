// Several faults in one run: two faults a few requests apart, and a fault at every K-th request
// from some point on, so that a retry, a poll after a failure or a restore step after a failed
// erase or download meets a fault of its own.

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Properties.h"
#include "features/error_recovery_control/ErrorRecoveryControl.h"
#include "features/firmware_update/FirmwareUpdate.h"
#include "features/firmware_update/Properties.h"
#include "features/health_scan/Properties.h"
#include "features/health_scan/ReadScan.h"
#include "features/sct/SCT.h"
#include "features/smart/SMART.h"
#include "tests/fault_injection/DestructiveRuns.h"
#include "tests/fault_injection/FaultInjection.h"
#include "tests/features/firmware_update/FirmwareFakes.h"

using namespace sxv;
using namespace faultinjection;

namespace {

// Before reading identify or SMART data from an ATA drive a read of LBA 0 (or, when it fails, a
// CHECK POWER MODE) clears a stale error; its answer does not matter. After an erase or a
// download, a standby lets the drive settle; the work is done whatever it answers.
const std::vector<std::string> PIO_ERROR_CLEARING = {"ReadDMA", "CheckPowerMode"};
// A completed SECURITY ERASE UNIT leaves the drive without the password, so the clean-up after
// it (unlock, disable password) matters only when the erase failed, and then the erase fails.
const std::vector<std::string> SECURE_ERASE_AFTERMATH = {"StandbyImmediate", "SecurityUnlock",
                                                         "SecurityDisablePassword"};

using Drive = std::shared_ptr<core::Device>;

core::Status fullScan(const Drive& device)
{
    device->setAttribute(core::Attribute(core::properties::MaximumLBA(), uint64_t(700)));
    core::AttributeList options;
    options.set(core::Attribute(features::health_scan::properties::FullScan(), true));
    features::health_scan::ReadScan scan(device, options);
    std::unique_ptr<core::xml::XmlObject> output;
    return scan.run(output);
}

const FeatureRun FEATURES[] = {
    {"ATA secure erase",
     {Kind::Ata},
     [](const Drive& device) { return erase<features::format::ATASecureErase>(device); },
     true,
     nullptr,
     SECURE_ERASE_AFTERMATH,
     // The password it set is taken off again, unless the erase itself cleared it.
     followedBy("SecuritySetPassword", "SecurityDisablePassword", "SecurityEraseUnit")},
    {"ATA sanitize",
     {Kind::Ata},
     [](const Drive& device) { return erase<features::format::ATASanitize>(device); },
     true},
    {"NVMe format",
     {Kind::Nvme},
     [](const Drive& device) { return erase<features::format::NVMeFormat>(device); },
     true},
    {"firmware update",
     {Kind::Ata, Kind::Nvme},
     updateFirmware,
     true,
     nullptr,
     // A SMART off the drive refuses is passed over to the standby that stands in for it.
     {"StandbyImmediate", "SMARTDisableOperations"},
     // SMART, turned off for the download, is turned on again.
     followedBy("SMARTDisableOperations", "SMARTEnableOperations")},
    // A read that fails with an operating-system error is retried shorter (at most twice) by
    // design, so the outcome answers for the last try: judged whole in its own test below.
    {"read scan with retries", {Kind::Ata}, fullScan},
    {"SCT transport in pieces",
     {Kind::Ata},
     [](const Drive& device) {
         features::sct::SCT transport(device);
         transport.setActionCode(features::sct::DATA_TABLES);
         transport.setFunctionCode(1);
         transport.setSectors(4);
         transport.setTransferSize(1);
         return transport.sendSCT();
     },
     true},
    {"error recovery timers",
     {Kind::Ata},
     [](const Drive& device) {
         features::error_recovery_control::ErrorRecoveryControl control(device);
         uint16_t value = 0;
         core::Status status = control.setReadErrorRecoveryTimer(70);
         for (auto step : {&features::error_recovery_control::ErrorRecoveryControl::getReadErrorRecoveryTimer,
                           &features::error_recovery_control::ErrorRecoveryControl::getWriteErrorRecoveryTimer}) {
             if (status.succeeded()) {
                 status = (control.*step)(value);
             }
         }
         return status;
     },
     true},
    {"SMART",
     {Kind::Ata, Kind::Nvme},
     [](const Drive& device) {
         features::smart::SMART smart(device);
         const core::Status status = smart.readSmart();
         smart.getSmartAttributes();
         smart.getRawData();
         return status;
     },
     true,
     nullptr,
     PIO_ERROR_CLEARING},
};

struct NamedPlan {
    const char* name;
    Plan plan;
};

const NamedPlan PLANS[] = {
    {"faults at n and n+1",
     [](std::size_t n) {
         return Placement{{n, n + 1}, 0};
     }},
    {"faults at n and n+2",
     [](std::size_t n) {
         return Placement{{n, n + 2}, 0};
     }},
    {"faults at n and n+5",
     [](std::size_t n) {
         return Placement{{n, n + 5}, 0};
     }},
    {"every 2nd request from n",
     [](std::size_t n) {
         return Placement{{n}, 2};
     }},
    {"every 3rd request from n",
     [](std::size_t n) {
         return Placement{{n}, 3};
     }},
};

using MultipleFaults = FaultTest;

} // namespace

// One test per feature and plan, each under its own time limit.
TEST_P(MultipleFaults, NoFeatureTakesAFailedCommandForSuccess)
{
    const NamedPlan& plan = PLANS[GetParam() % std::size(PLANS)];
    sweep(FEATURES[GetParam() / std::size(PLANS)], plan.plan, plan.name);
}

INSTANTIATE_TEST_SUITE_P(EveryFeature, MultipleFaults,
                         ::testing::Range<std::size_t>(0, std::size(FEATURES) * std::size(PLANS)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return testName(FEATURES[info.param / std::size(PLANS)].name) + "_" +
                                    testName(PLANS[info.param % std::size(PLANS)].name);
                         });

// When a read and both of its shorter retries fail, the scan fails.
TEST_F(MultipleFaults, AReadScanWhoseRetriesFailTooFails)
{
    sweep(
        FeatureRun{"read scan", {Kind::Ata}, fullScan, true},
        [](std::size_t n) {
            return Placement{{n, n + 1, n + 2}, 0};
        },
        "faults at n, n+1 and n+2");
}
