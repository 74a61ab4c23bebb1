// The drive-properties job on a simulated NVMe drive of the maker: every
// drive setting whose job this build has is answered by that job, with the
// drive's value where it has one and the job's reason where it has none,
// never as an unknown property.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/TavloSSDJob.h"
#include "tests/sim/SimDrive.h"
#include "tests/support/NvmeScan.h"

namespace {

namespace props = sxv::core::properties;
namespace sxvi = sxv::interfaces::sxvi;
using simtest::DriveImage;
using simtest::SimService;

TEST(SimDriveSettings, EverySettingIsAnsweredByItsJob)
{
    SimService service;
    std::string error;
    DriveImage image;
    image.serial = "SIMSET0001";
    // Native maximum LBA (0xC2), power governor mode (0xC6), latency tracking (0xE2).
    image.features = {"\"0xC2\": 2097151", "\"0xC6\": 1", "\"0xE2\": 1"};
    ASSERT_TRUE(service.start({image}, error)) << error;

    std::shared_ptr<sxv::core::Device> drive = testsupport::nvmeDeviceAt(service.namespacePath(0));
    ASSERT_TRUE(drive) << "the simulated drive is found";
    // What the product rules would set for one of the maker's NVMe products.
    drive->setAttribute(sxv::core::Attribute(props::Tavlo(), true));
    drive->setAttribute(sxv::core::Attribute(props::TavloNVMe(), true));
    drive->setAttribute(sxv::core::Attribute(props::Product(), std::string("Sunpix")));

    sxvi::TavloSSDJob job;
    job.setDevices({drive});
    auto request = sxvi::buildRequest("TavloSSD", "GetProperties", false, "");
    std::map<std::string, std::string> expected = {
        {"NativeMaxLBA", "2097151"},
        {"PowerGovernorMode", "1"},
        {"LatencyTrackingEnabled", "True"},
        {"PhySpeed", "The selected drive does not support this feature."},
        {"PhyConfig", "The selected drive does not support this feature."},
        {"PowerGovernorBurstPower", "The desired feature is not supported."},
        {"PowerGovernorAveragePower", "The desired feature is not supported."},
    };
    for (const auto& route : sxvi::TavloSSDJob::routedProperties()) {
        if (expected.count(route.first.getKey())) {
            sxvi::addRequestedProperty(*request, route.first);
        }
    }
    job.setRequest(*request);
    auto output = std::make_unique<sxv::core::xml::XmlObject>();
    job.run(output);
    ASSERT_EQ(1u, output->objects.size());
    const sxv::core::AttributeList answer = sxv::core::XmlConverter::toAttributeList(*output->objects[0]);
    for (const auto& entry : expected) {
        auto found = answer.find(entry.first);
        ASSERT_NE(answer.end(), found) << entry.first;
        EXPECT_EQ(entry.second, found->second.toString()) << entry.first;
    }
}

} // namespace
