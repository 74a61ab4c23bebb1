/*
 * Checks how HealthMetrics_NVMe turns a scripted NVMe drive's log pages into named health
 * attributes. Each test builds a drive with fullDrive(), which serves the health log 0x02 and the
 * vendor pages 0xC5 and 0xCA, and then calls getHealthProperties on an AttributeList. An empty
 * list asks for every metric, while keys set beforehand limit the answer to those keys. Tests
 * remove or shorten pages to see which keys vanish and what DeviceStatus reports, and counterText
 * is checked on its own.
 */
#include "features/health_metrics/HealthMetrics_NVMe.h"

#include <gtest/gtest.h>

#include <set>

#include "core/Properties.h"
#include "tests/support/HealthFixtures.h"

namespace {

using namespace featuretest;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::features::health_metrics::HealthMetrics_NVMe;
namespace props = sxv::core::properties;
namespace hm = sxv::features::health_metrics;

// Builds a 516-byte health page. Byte 0 holds the critical-warning bits, bytes 1-2 the temperature
// in kelvin, byte 3 the spare (98) and byte 5 the percentage used (0xFF, read back as 255). Each
// 8-byte putLe writes one little-endian half of a 128-bit counter: power cycles at 112 are 0,
// power-on hours at 128 are 500, unsafe shutdowns at 144 are 7 and error-log entries at 176 are
// 0x10.
Payload healthPage(uint8_t warnings, uint16_t kelvin)
{
    Payload page(516);
    page.at(0) = warnings;
    putLe(page, 1, kelvin, 2);
    page.at(3) = 98;
    page.at(5) = 0xFF;
    putLe(page, 112, 0, 8);
    putLe(page, 128, 500, 8);
    putLe(page, 144, 7, 8);
    // Media errors span bytes 160-175, with a low half of 1 and a high half of 2, which gives the
    // text 0x20000000000000001.
    putLe(page, 160, 1, 8);
    putLe(page, 168, 2, 8); // media errors at or above 2^64
    putLe(page, 176, 0x10, 8);
    return page;
}

// Highest and lowest lifetime temperature come from offsets 24 and 32 (71 and 18), and the PCB
// operating limits from 80 and 96 (70 and 0).
Payload temperatureStatistics()
{
    Payload page(516);
    putLe(page, 24, 71, 8);
    putLe(page, 32, 18, 8);
    putLe(page, 80, 70, 8);
    putLe(page, 96, 0, 8);
    return page;
}

// The parser splits packed values. 0x000300020001 yields min 1, max 2 and average 3 from its
// 16-bit parts, low part first. 0x12305 yields throttle status 5 from the low byte and throttle
// count 0x123 = 291 from the bits above it.
std::vector<SmartEntry> vendorEntries()
{
    return {{0xAB, 0, 100, 11, 0},  {0xAC, 0, 100, 12, 0},     {0xAD, 0, 100, 0x000300020001ull, 0},
            {0xB8, 0, 100, 13, 0},  {0xC7, 0, 100, 14, 0},     {0xE2, 0, 100, 512, 0},
            {0xE4, 0, 100, 120, 0}, {0xEA, 0, 100, 0x12305, 0}};
}

// The defaults give no warnings and 320 K, which reports as 47 degrees (320 - 273).
HealthNvmeDrive fullDrive(uint8_t warnings = 0, uint16_t kelvin = 320)
{
    HealthNvmeDrive drive;
    drive.logs[0x02] = Reply::ok(healthPage(warnings, kelvin));
    drive.logs[0xC5] = Reply::ok(temperatureStatistics());
    drive.logs[0xCA] = Reply::ok(HealthNvmeDrive::vendorLog(vendorEntries()));
    return drive;
}

std::set<std::string> keysOf(const AttributeList& list)
{
    std::set<std::string> keys;
    for (const auto& entry : list) {
        keys.insert(entry.first);
    }
    return keys;
}

// A missing key fails the test, but the function still returns a static default Attribute, so the
// caller's later checks run instead of dereferencing end().
const Attribute& entry(const AttributeList& list, const std::string& key)
{
    auto found = list.find(key);
    EXPECT_NE(list.end(), found) << key;
    static const Attribute none;
    return found == list.end() ? none : found->second;
}

TEST(HealthMetricsNVMe, EmptyRequestGetsAllTwentyEightMetrics)
{
    // Warnings 0x18 set bits 3 and 4, so ReadOnlyMode and MemoryBackupDeviceFailed are both 1. Bit
    // 3 is the lowest set bit, so DeviceStatus reads Read Only Mode.
    HealthNvmeDrive drive = fullDrive(0x18);
    HealthMetrics_NVMe metrics(drive.device);
    AttributeList list;
    ASSERT_EQ(Status(), metrics.getHealthProperties(list));
    EXPECT_EQ(28u, list.size());

    struct Value {
        const char* key;
        uint64_t number;
        uint32_t size;
    };
    // These are the twenty-one numeric metrics, each checked for value and byte size; the seven
    // text checks below bring the total to 28.
    const Value values[] = {
        {"AvailableSpare", 98, 1},
        {"AvailableSpareBelowThreshold", 0, 1},
        {"ReadOnlyMode", 1, 1},
        {"MemoryBackupDeviceFailed", 1, 1},
        {"ReliabilityDegraded", 0, 1},
        {"TemperatureThresholdExceeded", 0, 1},
        {"PercentageUsed", 255, 1},
        {"HighestLifetimeTemperature", 71, 8},
        {"LowestLifetimeTemperature", 18, 8},
        {"SpecifiedPCBMaxOperatingTemp", 70, 8},
        {"SpecifiedPCBMinOperatingTemp", 0, 8},
        {"AverageNandEraseCycles", 3, 2},
        {"MinNandEraseCycles", 1, 2},
        {"MaxNandEraseCycles", 2, 2},
        {"ProgramFailCount", 11, 8},
        {"EraseFailCount", 12, 8},
        {"EndToEndErrorDetectionCount", 13, 8},
        {"CrcErrorCount", 14, 8},
        {"ThermalThrottleCount", 291, 4},
        {"ThermalThrottleStatus", 5, 8},
        {"Temperature", 47, 4},
    };
    for (const Value& v : values) {
        const Attribute& a = entry(list, v.key);
        EXPECT_EQ(v.number, a.getUInt64()) << v.key;
        EXPECT_EQ(v.size, a.getSize()) << v.key;
    }
    EXPECT_EQ("0x01F4", entry(list, "PowerOnHours").toString());
    EXPECT_EQ("0x00", entry(list, "PowerCycles").toString());
    EXPECT_EQ("0x07", entry(list, "UnsafeShutdowns").toString());
    EXPECT_EQ("0x010", entry(list, "ErrorInfoLogEntries").toString());
    EXPECT_EQ("0x20000000000000001", entry(list, "MediaErrors").toString());
    EXPECT_EQ("0.05", entry(list, "EnduranceAnalyzer").toString());
    EXPECT_EQ("Read Only Mode", entry(list, "DeviceStatus").toString());
}

TEST(HealthMetricsNVMe, TemperatureBelowFreezingIsStoredSigned)
{
    // 256 K minus 273 is -17. The 4-byte attribute holds its two's-complement pattern 0xFFFFFFEF,
    // while toString shows the signed value.
    HealthNvmeDrive drive = fullDrive(0, 256);
    HealthMetrics_NVMe metrics(drive.device);
    AttributeList list;
    list.set(Attribute("Temperature", "", ""));
    metrics.getHealthProperties(list);
    const Attribute& temperature = entry(list, "Temperature");
    EXPECT_EQ("-17", temperature.toString());
    EXPECT_EQ(0xFFFFFFEFu, temperature.getUInt64());
}

TEST(HealthMetricsNVMe, CounterTextReadsAsOneNumber)
{
    // The high 64 bits print first. When they are nonzero, the low half is padded to 16 hex
    // digits, as (1, 0) and (0xAB, 0xFF) show; a zero high half leaves only the low value, so 500
    // gives 0x01F4.
    EXPECT_EQ("0x01F4", HealthMetrics_NVMe::counterText(0, 500));
    EXPECT_EQ("0x00", HealthMetrics_NVMe::counterText(0, 0));
    EXPECT_EQ("0x10000000000000000", HealthMetrics_NVMe::counterText(1, 0));
    EXPECT_EQ("0xAB00000000000000FF", HealthMetrics_NVMe::counterText(0xAB, 0xFF));
}

TEST(HealthMetricsNVMe, LowestSetWarningBitNamesTheStatus)
{
    struct Case {
        uint8_t warnings;
        std::string errorString;
        std::string expected;
    };
    // The lowest set bit names the status: 0x06 has bits 1 and 2 and names the temperature
    // threshold. 0x20 sets no named bit and stays Healthy. A nonempty ErrorString gives the
    // disable-logical text even with no warnings.
    const Case cases[] = {
        {0x00, "", "Healthy"},
        {0x18, "", "Read Only Mode"},
        {0x10, "", "MemoryBackupDeviceFailed"},
        {0x06, "", "Temperature Threshold Exceeded"},
        {0x01, "", "Available Spare Below Threshold"},
        {0x20, "", "Healthy"},
        {0x00, "ERR", "Selected drive is in a disable logical state."},
    };
    for (const Case& c : cases) {
        HealthNvmeDrive drive = fullDrive(c.warnings);
        if (!c.errorString.empty()) {
            setText(*drive.device, props::ErrorString(), c.errorString);
        }
        HealthMetrics_NVMe metrics(drive.device);
        AttributeList list;
        list.set(Attribute("DeviceStatus", "", ""));
        list.set(Attribute("ReadOnlyMode", "", ""));
        ASSERT_EQ(Status(), metrics.getHealthProperties(list));
        EXPECT_EQ(c.expected, entry(list, "DeviceStatus").toString()) << int(c.warnings);
        EXPECT_EQ((c.warnings >> 3) & 1, static_cast<int>(entry(list, "ReadOnlyMode").getUInt64()));
    }
}

TEST(HealthMetricsNVMe, WornOutDriveGetsAPlainStatus)
{
    HealthNvmeDrive drive = fullDrive();
    // Only these two vendor entries are served, and their values make the drive count as worn out,
    // so WORN_OUT_STATUS replaces any warning-based text.
    drive.logs[0xCA] = Reply::ok(HealthNvmeDrive::vendorLog({{0xE2, 0, 100, 60000, 0}, {0xE4, 0, 100, 1, 0}}));
    HealthMetrics_NVMe metrics(drive.device);
    AttributeList list;
    list.set(Attribute("DeviceStatus", "", ""));
    metrics.getHealthProperties(list);
    EXPECT_EQ(hm::WORN_OUT_STATUS, entry(list, "DeviceStatus").toString());
}

TEST(HealthMetricsNVMe, UnreadableHealthLogIsNamedAndItsMetricsRemoved)
{
    HealthNvmeDrive drive = fullDrive(0x04);
    // Without log 0x02 the call still succeeds. Health-log keys are left out, keys from the other
    // pages stay, and DeviceStatus names the unreadable log and then the failing command's
    // message.
    drive.logs.erase(0x02);
    HealthMetrics_NVMe metrics(drive.device);
    AttributeList list;
    ASSERT_EQ(Status(), metrics.getHealthProperties(list));
    const std::set<std::string> keys = keysOf(list);
    for (const char* fromHealthLog : {"Temperature", "AvailableSpare", "PercentageUsed", "PowerOnHours", "MediaErrors",
                                      "ReadOnlyMode", "ReliabilityDegraded"}) {
        EXPECT_EQ(0u, keys.count(fromHealthLog)) << fromHealthLog;
    }
    EXPECT_EQ(1u, keys.count("HighestLifetimeTemperature"));
    EXPECT_EQ(1u, keys.count("CrcErrorCount"));
    EXPECT_EQ(hm::HEALTH_LOG_UNREADABLE_STATUS + " NVMe command reported a problem.",
              entry(list, "DeviceStatus").toString());
}

TEST(HealthMetricsNVMe, FailedReadNeverFallsBackToAnEarlierRead)
{
    HealthNvmeDrive drive = fullDrive(0x04);
    HealthMetrics_NVMe metrics(drive.device);
    AttributeList first;
    first.set(Attribute("ReliabilityDegraded", "", ""));
    first.set(Attribute("HighestLifetimeTemperature", "", ""));
    metrics.getHealthProperties(first);
    ASSERT_EQ(2u, first.size());

    // The first call read warnings 0x04. With both pages now gone, the second call must not reuse
    // those values, so only DeviceStatus remains, and it does not report the earlier degraded
    // reliability.
    drive.logs.erase(0x02);
    drive.logs.erase(0xC5);
    AttributeList second;
    second.set(Attribute("ReliabilityDegraded", "", ""));
    second.set(Attribute("HighestLifetimeTemperature", "", ""));
    second.set(Attribute("DeviceStatus", "", ""));
    metrics.getHealthProperties(second);
    EXPECT_EQ(std::set<std::string>{"DeviceStatus"}, keysOf(second));
    EXPECT_NE("Reliability Degraded", entry(second, "DeviceStatus").toString());
}

TEST(HealthMetricsNVMe, ShortHealthPageCountsAsUnreadable)
{
    HealthNvmeDrive drive = fullDrive();
    // A 100-byte reply is too short for the fields the parser reads, so it is handled like a
    // failed read.
    drive.logs[0x02] = Reply::ok(Payload(100));
    HealthMetrics_NVMe metrics(drive.device);
    AttributeList list;
    list.set(Attribute("AvailableSpare", "", ""));
    list.set(Attribute("DeviceStatus", "", ""));
    metrics.getHealthProperties(list);
    EXPECT_EQ(std::set<std::string>{"DeviceStatus"}, keysOf(list));
    EXPECT_NE("Healthy", entry(list, "DeviceStatus").toString());
}

TEST(HealthMetricsNVMe, NeedsTheNvmeCommandSet)
{
    HealthNvmeDrive drive = fullDrive();
    // With only an ATA set, code 35 comes back before any command is sent, and the list stays
    // empty.
    drive.device->removeCommandSet("NVME");
    drive.device->addCommandSet("ATA", "scripted");
    HealthMetrics_NVMe metrics(drive.device);
    AttributeList list;
    EXPECT_EQ(35, metrics.getHealthProperties(list).getCode());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(drive.script->sent.empty());
}

} // namespace
