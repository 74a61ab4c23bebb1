/*
 * Checks the helpers behind HealthMetrics: the endurance analyzer's lifespan text and failure
 * message, the device-status getter, and attributeText. Each test builds a scripted ATA drive with
 * only the SMART entries that check needs.
 */
#include "features/health_metrics/HealthMetricsInterface.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "features/health_metrics/HealthMetrics.h"
#include "tests/support/HealthFixtures.h"

namespace {

using namespace featuretest;
using sxv::core::Attribute;
using sxv::features::health_metrics::attributeText;
using sxv::features::health_metrics::HealthMetrics;
namespace props = sxv::core::properties;

TEST(HealthMetricsLifespan, YearsAreWrittenWithTwoDecimals)
{
    struct Case {
        uint64_t wear;
        uint64_t minutes;
        const char* text;
    };
    // 1024 wear units are 1 percent: years = minutes x 100 / 525948.766.
    for (const Case& c : {Case{1024, 13149, "2.50"}, Case{1024, 5259, "1.00"}, Case{512, 120, "0.05"}}) {
        HealthAtaDrive drive({{0xE2, 0, 100, c.wear, 0}, {0xE4, 0, 100, c.minutes, 0}});
        HealthMetrics metrics(drive.device);
        // The getter replaces the passed key and type with its own, as the checks below show.
        Attribute lifespan("Other", "Other", "uint8");
        ASSERT_TRUE(metrics.getDeviceLifespan(lifespan)) << c.minutes;
        EXPECT_EQ(c.text, lifespan.toString());
        EXPECT_EQ("EnduranceAnalyzer", lifespan.getKey());
        EXPECT_EQ("string", lifespan.getType());
    }
}

TEST(HealthMetricsLifespan, AnalyzerFailureGivesItsMessage)
{
    // Zero wear units make the lifespan incalculable, so the getter returns false and puts its
    // explanation in the attribute.
    HealthAtaDrive drive({{0xE2, 0, 100, 0, 0}, {0xE4, 0, 100, 60, 0}});
    HealthMetrics metrics(drive.device);
    Attribute lifespan;
    EXPECT_FALSE(metrics.getDeviceLifespan(lifespan));
    EXPECT_EQ("Endurance Analyzer", lifespan.getDisplayName());
    EXPECT_EQ("Workload did not induce any wear on the drive. Expected life calculation is invalid. Ensure that "
              "workloads run for an hour or more for valid calculations.",
              attributeText(lifespan));
    // The feature's own status is not touched by the getter.
    EXPECT_EQ(Status(), metrics.getStatus());
}

TEST(HealthMetricsInterface, DeviceStatusBodyReportsTheDevicesOwnText)
{
    HealthAtaDrive drive({});
    HealthMetrics metrics(drive.device);
    Attribute status("Key", "Display", "string");
    ASSERT_TRUE(metrics.getDeviceStatus(status));
    EXPECT_EQ("Healthy", attributeText(status));
    // Unlike the lifespan getter, this one keeps the caller's key.
    EXPECT_EQ("Key", status.getKey());

    // With the device's own DeviceStatus property removed, the getter still succeeds and gives
    // empty text.
    drive.device->removeAttribute(props::DeviceStatus());
    ASSERT_TRUE(metrics.getDeviceStatus(status));
    EXPECT_EQ("", attributeText(status));
}

TEST(HealthMetricsInterface, AttributeTextDropsTheTerminator)
{
    // A default attribute yields empty text, and a string attribute yields its value without the
    // terminating character.
    EXPECT_EQ("", attributeText(Attribute()));
    EXPECT_EQ("abc", attributeText(Attribute(Attribute("K", "K", "string"), std::string("abc"))));
}

} // namespace
