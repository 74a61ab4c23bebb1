/*
 * Tests the HealthMetrics front end, which picks an implementation from the device's command sets
 * and gates requests on device flags. Each case builds a scripted device, sets the Tavlo and RAID
 * flags as needed, and checks the chosen health object, the status code and category, and whether
 * the request list is touched. It also checks that refused devices are sent no commands.
 */
#include "features/health_metrics/HealthMetrics.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "features/health_metrics/HealthMetrics_ATA.h"
#include "features/health_metrics/HealthMetrics_NVMe.h"
#include "tests/support/HealthFixtures.h"

namespace {

using namespace featuretest;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::features::health_metrics::HealthMetrics;
using sxv::features::health_metrics::HealthMetrics_ATA;
using sxv::features::health_metrics::HealthMetrics_NVMe;
namespace props = sxv::core::properties;

TEST(HealthMetricsFront, PicksAtaFirstThenNvme)
{
    struct Case {
        std::vector<std::string> sets;
        const char* expected;
    };
    const Case cases[] = {
        {{"ATA"}, "ata"}, {{"ATA", "NVME"}, "ata"}, {{"NVME"}, "nvme"}, {{"SCSI"}, "none"}, {{"SMART"}, "none"},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        auto device = makeDevice(script, c.sets);
        // Tavlo is set true in every case here; the next test shows that a false flag is refused
        // with code 1.
        setFlag(*device, props::Tavlo(), true);
        HealthMetrics front(device);
        const std::string expected = c.expected;
        // ATA wins when a device has both sets. SCSI or SMART alone picks nothing, and the front
        // reports 35 from construction onward.
        EXPECT_EQ(expected == "ata", dynamic_cast<HealthMetrics_ATA*>(front.getHealthObject()) != nullptr);
        EXPECT_EQ(expected == "nvme", dynamic_cast<HealthMetrics_NVMe*>(front.getHealthObject()) != nullptr);
        EXPECT_EQ(expected == "none" ? 35 : 0, front.getStatus().getCode()) << expected;
        if (expected == "none") {
            AttributeList list;
            list.set(Attribute("Temperature", "", ""));
            EXPECT_EQ(35, front.getHealthProperties(list).getCode());
            EXPECT_EQ(1u, list.size());
        }
    }
}

TEST(HealthMetricsFront, RefusesForeignDrivesBeforeRaidVolumes)
{
    struct Case {
        const char* what;
        bool tavlo;
        bool raid;
        int code;
    };
    // Tavlo false gives code 1 even on a RAID volume, so that check runs first; only a Tavlo RAID
    // volume reaches code 11. Every refusal is category 10.
    const Case cases[] = {
        {"foreign RAID volume", false, true, 1},
        {"foreign drive", false, false, 1},
        {"maker RAID volume", true, true, 11},
    };
    for (const Case& c : cases) {
        HealthAtaDrive drive({{0xC2, 0, 100, 40, 0}});
        setFlag(*drive.device, props::Tavlo(), c.tavlo);
        setFlag(*drive.device, props::RAID(), c.raid);
        HealthMetrics front(drive.device);
        AttributeList list;
        list.set(Attribute("Temperature", "", ""));
        Status result = front.getHealthProperties(list);
        EXPECT_EQ(10, result.getCategory()) << c.what;
        EXPECT_EQ(c.code, result.getCode()) << c.what;
        EXPECT_EQ(result, front.getStatus()) << c.what;
        EXPECT_EQ(1u, list.size()) << c.what;
        // The requested entry stays in the list but is left empty (size 0), and the refusal is
        // stored as the front's status.
        EXPECT_EQ(0u, list.begin()->second.getSize()) << c.what;
        EXPECT_TRUE(drive.script->sent.empty()) << c.what;
    }
}

TEST(HealthMetricsFront, ForwardsToTheImplementation)
{
    HealthAtaDrive drive({{0xC2, 0, 100, 40, 0}});
    HealthMetrics front(drive.device);
    AttributeList list;
    list.set(Attribute("Temperature", "", ""));
    list.set(Attribute("DeviceStatus", "", ""));
    // Both metrics come back through the front with the values the ATA reader produces.
    ASSERT_EQ(Status(), front.getHealthProperties(list));
    EXPECT_EQ("40", list.find("Temperature")->second.toString());
    EXPECT_EQ("Healthy", list.find("DeviceStatus")->second.toString());
}

} // namespace
