// NVMe features on a simulated drive, through the device finder's command path and the
// user-ioctl channel: the job reads the features the drive's image holds, sets the ones it
// may set and reads back what the drive kept; a value past its range never reaches the
// drive, and a feature the drive does not hold is answered with its failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Device.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "features/nvme_features/NVMeFeature.h"
#include "features/nvme_features/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/NVMeFeaturesJob.h"
#include "tests/sim/SimDrive.h"

namespace {

using simtest::DriveImage;
using simtest::SimService;
namespace sxvi = sxv::interfaces::sxvi;
namespace types = sxvi::xml::tags::types;
namespace np = sxv::features::nvme_features::properties;
namespace props = sxv::core::properties;
using sxv::core::Attribute;
using sxv::core::AttributeList;

class NvmeFeaturesSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        DriveImage image;
        image.serial = "SIMFEAT0001";
        // 345 K (72 degrees), write cache on, bus address 0x6A as the drive keeps it.
        image.features = {"\"0x04\": 345", "\"0x06\": 1", "\"0xC8\": 212", "\"0x02\": 2"};
        std::string error;
        ASSERT_TRUE(service.start({image}, error)) << error;
        sxv::device_finders::nvme::DeviceFinder finder;
        std::vector<std::unique_ptr<sxv::core::Device>> found;
        finder.scan(found);
        for (auto& candidate : found) {
            if (candidate->getAttributes().getString(props::DevicePath()) == service.namespacePath(0)) {
                device = std::shared_ptr<sxv::core::Device>(std::move(candidate));
            }
        }
        ASSERT_TRUE(device) << "the simulated drive is found";
        device->setAttribute(Attribute(props::Tavlo(), true));
        device->setAttribute(Attribute(props::TavloNVMe(), true));
    }

    // Runs the job with the properties as a script writes them (value texts).
    sxv::core::Status run(const std::string& type, const std::vector<std::pair<Attribute, std::string>>& values,
                          AttributeList& answer)
    {
        sxvi::NVMeFeaturesJob job;
        auto request = sxvi::buildRequest(job.getName(), type, false, "");
        for (const auto& v : values) {
            sxvi::addRequestedProperty(*request, v.first);
            if (!v.second.empty()) {
                (*request->objects.back()->properties.back())["value"] = v.second;
            }
        }
        job.setRequest(*request);
        job.setDevices({device});
        auto output = std::make_unique<sxv::core::xml::XmlObject>();
        const sxv::core::Status status = job.run(output);
        answer = sxv::core::XmlConverter::toAttributeList(*output);
        return status;
    }

    std::string read(const Attribute& key)
    {
        AttributeList answer;
        run(types::GetProperties, {{key, ""}}, answer);
        auto found = answer.find(key.getKey());
        return found == answer.end() ? "<none>" : found->second.toString();
    }

    SimService service;
    std::shared_ptr<sxv::core::Device> device;
};

TEST_F(NvmeFeaturesSim, TheDrivesFeaturesAreReadSetAndKept)
{
    EXPECT_EQ("72", read(np::TempThreshold()));
    EXPECT_EQ("True", read(np::VolatileWriteCacheEnabled()));
    EXPECT_EQ("212", read(np::SMBusAddress()));
    EXPECT_EQ("2", read(np::NVMePowerState()));

    AttributeList answer;
    ASSERT_TRUE(run(types::SetProperty, {{np::TempThreshold(), "70"}}, answer).succeeded());
    EXPECT_EQ("70", read(np::TempThreshold()));
    ASSERT_TRUE(run(types::SetProperty, {{np::SMBusAddress(), "17"}}, answer).succeeded());
    EXPECT_EQ("34", read(np::SMBusAddress())) << "the drive keeps the shifted address";

    // Past the range: refused whole, the drive keeps its value.
    EXPECT_EQ(19, run(types::SetProperty, {{np::TempThreshold(), "65586"}}, answer).getCode());
    EXPECT_EQ(35, run(types::SetProperty, {{np::SMBusAddress(), "65541"}}, answer).getCode());
    EXPECT_EQ("70", read(np::TempThreshold()));
    EXPECT_EQ("34", read(np::SMBusAddress()));
}

TEST_F(NvmeFeaturesSim, AFeatureTheDriveDoesNotHoldIsAFailureNotStaleData)
{
    EXPECT_EQ("NVMe command reported a problem.", read(np::ArbitrationBurst()));

    // A failed Get after a good one leaves nothing of the good one to decode.
    sxv::features::nvme_features::NVMeFeature_TempThreshold feature(device);
    ASSERT_TRUE(feature.sendGetFeature().succeeded());
    feature.getProperties().set(Attribute(np::FeatureId(), static_cast<uint8_t>(0x01)));
    EXPECT_FALSE(feature.sendGetFeature().succeeded());
    AttributeList decoded;
    EXPECT_EQ(33, feature.readProperties(decoded).getCode());
    EXPECT_TRUE(decoded.empty());
}

} // namespace
