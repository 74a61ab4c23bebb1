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
#include "features/health_scan/Properties.h"
#include "features/health_scan/ReadScan.h"
#include "features/sct/SCT.h"
#include "tests/fault_injection/FaultInjection.h"
#include "tests/fault_injection/SharedRuns.h"

using namespace sxv;
using namespace faultinjection;

namespace {

using Drive = std::shared_ptr<core::Device>;

core::Status fullScan(const Drive& device)
{
    device->setAttribute(core::Attribute(core::properties::MaximumLBA(), uint64_t(700)));
    core::AttributeList options;
    options.set(core::Attribute(features::health_scan::properties::FullScan(), true));
    features::health_scan::ReadScan scan(device, options);
    std::unique_ptr<core::xml::XmlObject> output;
    const core::Status status = scan.run(output);
    keep(output.get());
    return status;
}

const FeatureRun FEATURES[] = {
    ATA_SECURE_ERASE,
    ATA_SANITIZE,
    NVME_FORMAT,
    FIRMWARE_UPDATE,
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
         const core::Status status = transport.sendSCT();
         keep(transport.getDataBuffer());
         return status;
     },
     true},
    {"error recovery timers",
     {Kind::Ata},
     [](const Drive& device) {
         features::error_recovery_control::ErrorRecoveryControl control(device);
         uint16_t read = 0;
         uint16_t write = 0;
         const core::Status status = firstFailure({[&] { return control.setReadErrorRecoveryTimer(70); },
                                                   [&] { return control.getReadErrorRecoveryTimer(read); },
                                                   [&] { return control.getWriteErrorRecoveryTimer(write); }});
         keep(std::to_string(read) + " " + std::to_string(write));
         return status;
     },
     true},
    SMART_READ,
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
