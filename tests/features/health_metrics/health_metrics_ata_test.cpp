/*
 * Exercises the ATA health reader against a scripted drive. Each test builds a HealthAtaDrive from
 * SMART entries, failure-log bytes and failure switches, wraps its device in HealthMetrics_ATA,
 * and checks the AttributeList that getHealthProperties fills. An empty list asks for every
 * metric. A filled list asks only for its keys and loses any key that cannot be read. Later tests
 * count the ATA commands in the script: one reading fetches SMART data and the failure log once,
 * while getters called on their own go to the drive each time.
 */
#include "features/health_metrics/HealthMetrics_ATA.h"

#include <gtest/gtest.h>

#include <set>

#include "core/Properties.h"
#include "tests/support/HealthFixtures.h"

namespace {

using namespace featuretest;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::features::health_metrics::HealthMetrics_ATA;
namespace props = sxv::core::properties;
namespace hm = sxv::features::health_metrics;

// Every attribute a metric is taken from, with a workload of 512 wear units
// over 120 minutes for the lifespan.
std::vector<SmartEntry> fullSmart()
{
    // The third field is the normalized value, as the PercentageUsed cases show, and the fourth is
    // the raw value. The expectations below trace back here. Entry 0x09 raw 500 is PowerOnHours
    // 0x1F4. Entry 0xE9 normalized 97 is PercentageUsed 3. The three low 16-bit words of 0xAD (1,
    // 2, 3) are the Min, Max and Average erase cycles. The low 0x28 of 0xC2 is 40 degrees. Entry
    // 0xEA raw 0x12305 gives throttle status 5 and count 0x123 = 291.
    return {
        {0x09, 0x0032, 100, 500, 0},
        {0xAB, 0x0032, 100, 11, 0},
        {0xAC, 0x0032, 100, 12, 0},
        {0xAD, 0x0032, 100, 0x000300020001ull, 0},
        {0xB8, 0x0033, 100, 13, 90},
        {0xC0, 0x0032, 100, 0, 0},
        {0xC2, 0x0022, 100, 0x0000002300410028ull, 0},
        {0xC7, 0x0032, 100, 14, 0},
        {0xE2, 0x0032, 100, 512, 0},
        {0xE4, 0x0032, 100, 120, 0},
        {0xE9, 0x0032, 97, 0, 0},
        {0xEA, 0x0032, 100, 0x12305, 0},
    };
}

// Reduces a list to its request keys, so tests can compare which metrics are present regardless of
// order or values.
std::set<std::string> keysOf(const AttributeList& list)
{
    std::set<std::string> keys;
    for (const auto& entry : list) {
        keys.insert(entry.first);
    }
    return keys;
}

const Attribute& entry(const AttributeList& list, const std::string& key)
{
    auto found = list.find(key);
    EXPECT_NE(list.end(), found) << key;
    // Returned when the key is missing, so the failed expectation above is reported and the caller
    // reads an empty attribute instead of dereferencing end().
    static const Attribute none;
    return found == list.end() ? none : found->second;
}

TEST(HealthMetricsATA, EmptyRequestGetsAllSixteenMetrics)
{
    HealthAtaDrive drive(fullSmart());
    HealthMetrics_ATA metrics(drive.device);
    AttributeList list;
    ASSERT_EQ(Status(), metrics.getHealthProperties(list));

    const std::set<std::string> expected = {"AverageNandEraseCycles",
                                            "CrcErrorCount",
                                            "DeviceStatus",
                                            "EndToEndErrorDetectionCount",
                                            "EnduranceAnalyzer",
                                            "EraseFailCount",
                                            "FailureLog",
                                            "MaxNandEraseCycles",
                                            "MinNandEraseCycles",
                                            "PercentageUsed",
                                            "PowerOnHours",
                                            "ProgramFailCount",
                                            "Temperature",
                                            "ThermalThrottleCount",
                                            "ThermalThrottleStatus",
                                            "UnsafeShutdowns"};
    EXPECT_EQ(expected, keysOf(list));
    // Filled in map order: keys compared upper-cased.
    EXPECT_EQ("AverageNandEraseCycles", list.begin()->first);

    struct Value {
        const char* key;
        uint64_t number;
        uint32_t size;
    };
    const Value values[] = {
        {"AverageNandEraseCycles", 3, 2},
        {"MaxNandEraseCycles", 2, 2},
        {"MinNandEraseCycles", 1, 2},
        {"CrcErrorCount", 14, 8},
        {"EndToEndErrorDetectionCount", 13, 8},
        {"EraseFailCount", 12, 8},
        {"ProgramFailCount", 11, 8},
        {"PercentageUsed", 3, 4},
        {"ThermalThrottleCount", 291, 4},
        {"ThermalThrottleStatus", 5, 8},
    };
    for (const Value& v : values) {
        const Attribute& a = entry(list, v.key);
        EXPECT_EQ(v.number, a.getUInt64()) << v.key;
        EXPECT_EQ(v.size, a.getSize()) << v.key;
    }
    EXPECT_EQ("uint8", entry(list, "PercentageUsed").getType());
    // PowerOnHours and UnsafeShutdowns print in hex (500 becomes 0x1F4), while Temperature prints
    // in decimal.
    EXPECT_EQ("0x1F4", entry(list, "PowerOnHours").toString());
    EXPECT_EQ("0x0", entry(list, "UnsafeShutdowns").toString());
    EXPECT_EQ("40", entry(list, "Temperature").toString());
    EXPECT_EQ("Celsius", entry(list, "Temperature").getDescription());
    EXPECT_EQ("000102030405060708090A0B0C0D0E0F10111213", entry(list, "FailureLog").toString());
    // 512 wear units are half a percent, so over 120 minutes years = 120 x 200 / 525948.766 ≈
    // 0.0456, written as 0.05.
    EXPECT_EQ("0.05", entry(list, "EnduranceAnalyzer").toString());
    EXPECT_EQ("Endurance Analyzer", entry(list, "EnduranceAnalyzer").getDisplayName());
    EXPECT_EQ("Healthy", entry(list, "DeviceStatus").toString());
}

TEST(HealthMetricsATA, RequestKeysMatchWithoutRegardToCase)
{
    HealthAtaDrive drive(fullSmart());
    HealthMetrics_ATA metrics(drive.device);
    AttributeList list;
    // A key that names a metric in another case is answered under the request's own spelling,
    // while the stored attribute carries the canonical key. Unknown keys are dropped from the
    // list.
    list.set(Attribute("temperature", "", "string"));
    list.set(Attribute("NoSuchMetric", "", "string"));
    ASSERT_EQ(Status(), metrics.getHealthProperties(list));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("temperature", list.begin()->first);
    EXPECT_EQ("Temperature", list.begin()->second.getKey());
    EXPECT_EQ("sint32", list.begin()->second.getType());

    AttributeList onlyStatus;
    onlyStatus.set(Attribute("DeviceStatus", "", "string"));
    // Asking only for the verdict returns only the verdict, not the metrics it was judged from.
    metrics.getHealthProperties(onlyStatus);
    EXPECT_EQ(std::set<std::string>{"DeviceStatus"}, keysOf(onlyStatus));
}

TEST(HealthMetricsATA, PercentageUsedIsClampedAndTemperatureStaysSigned)
{
    struct Case {
        uint8_t normalized;
        uint32_t used;
    };
    // PercentageUsed is 100 minus the normalized value, floored at 0. For example, 97 gives 3 and
    // 1 gives 99, while 101 or 253 give 0 rather than wrapping around.
    for (const Case& c : {Case{97, 3}, Case{100, 0}, Case{1, 99}, Case{101, 0}, Case{253, 0}}) {
        HealthAtaDrive drive({{0xE9, 0, c.normalized, 0, 0}});
        HealthMetrics_ATA metrics(drive.device);
        AttributeList list;
        list.set(Attribute("PercentageUsed", "", ""));
        metrics.getHealthProperties(list);
        EXPECT_EQ(c.used, entry(list, "PercentageUsed").getUInt64()) << int(c.normalized);
    }

    // The low bits 0xFFFB are read as a signed value, -5, not as a large unsigned number, and the
    // 0x0028 above them does not change the result.
    HealthAtaDrive cold({{0xC2, 0, 100, 0x0028FFFBull, 0}});
    HealthMetrics_ATA metrics(cold.device);
    AttributeList list;
    list.set(Attribute("Temperature", "", ""));
    metrics.getHealthProperties(list);
    EXPECT_EQ("-5", entry(list, "Temperature").toString());
}

TEST(HealthMetricsATA, UnreadableSourcesRemoveTheirMetricsOnly)
{
    HealthAtaDrive drive(fullSmart());
    // Index 11 is the 0xEA entry, the source of both throttle metrics. With the failure log also
    // unreadable, three of the sixteen metrics go and the remaining thirteen stay.
    drive.entries.erase(drive.entries.begin() + 11); // no EA
    drive.failureLogFails = true;
    HealthMetrics_ATA metrics(drive.device);
    AttributeList list;
    ASSERT_EQ(Status(), metrics.getHealthProperties(list));
    const std::set<std::string> keys = keysOf(list);
    EXPECT_EQ(0u, keys.count("ThermalThrottleCount"));
    EXPECT_EQ(0u, keys.count("ThermalThrottleStatus"));
    EXPECT_EQ(0u, keys.count("FailureLog"));
    EXPECT_EQ(13u, keys.size());
}

TEST(HealthMetricsATA, UnreadableSmartIsNamedInsteadOfHealthy)
{
    HealthAtaDrive drive(fullSmart());
    drive.smartFails = true;
    HealthMetrics_ATA metrics(drive.device);
    AttributeList list;
    ASSERT_EQ(Status(), metrics.getHealthProperties(list));
    // With SMART data unreadable, every metric except the failure log and the verdict disappears.
    // The verdict names the failing command instead of reporting Healthy.
    EXPECT_EQ((std::set<std::string>{"DeviceStatus", "FailureLog"}), keysOf(list));
    const std::string status = entry(list, "DeviceStatus").toString();
    EXPECT_NE("Healthy", status);
    EXPECT_EQ(hm::SMART_UNREADABLE_STATUS + " ATA command reported a problem.", status);
}

TEST(HealthMetricsATA, SecondCallDoesNotReuseTheFirstCallsSmartData)
{
    HealthAtaDrive drive(fullSmart());
    HealthMetrics_ATA metrics(drive.device);
    AttributeList first;
    first.set(Attribute("CrcErrorCount", "", ""));
    metrics.getHealthProperties(first);
    ASSERT_EQ(1u, first.size());

    // The drive now fails SMART reads. The metric vanishing shows that the second call read again
    // rather than answering from the first call's data.
    drive.smartFails = true;
    AttributeList second;
    second.set(Attribute("CrcErrorCount", "", ""));
    metrics.getHealthProperties(second);
    EXPECT_TRUE(second.empty());
}

TEST(HealthMetricsATA, VerdictTestsInOrder)
{
    struct Case {
        const char* what;
        std::vector<SmartEntry> entries;
        std::string errorString;
        uint8_t failureLogFirstByte;
        std::string expected;
    };
    const std::string disabled = "Selected drive is in a disable logical state.";
    // Entries 0x05 and 0xBB have flag bit 0x0001 and a normalized value at or below the fifth
    // field, so both count as failing. Entry 0x09 has neither.
    const std::vector<SmartEntry> twoFailing = {
        {0x05, 0x0001, 10, 0, 10}, {0x09, 0, 100, 1, 0}, {0xBB, 0x0001, 5, 0, 10}};
    // Cases run from the strongest verdict down. A device error string wins, then a failure log
    // whose first byte is '*', then failing attributes (the last one in table order is named).
    // Next is a used-up lifespan: 60000 wear units in one minute. When the lifespan attributes are
    // absent, the drive stays Healthy.
    const Case cases[] = {
        {"healthy", fullSmart(), "", 0x00, "Healthy"},
        {"error string beats failing attributes", twoFailing, "ERR", 0x00, disabled},
        {"failure log marked", fullSmart(), "", '*', disabled},
        {"last failing attribute named", twoFailing, "", 0x00, "SMART Attribute BB failed."},
        {"no lifespan left", {{0xE2, 0, 100, 60000, 0}, {0xE4, 0, 100, 1, 0}}, "", 0x00, hm::WORN_OUT_STATUS},
        {"lifespan unknown", {{0x09, 0, 100, 1, 0}}, "", 0x00, "Healthy"},
    };
    for (const Case& c : cases) {
        HealthAtaDrive drive(c.entries);
        if (!c.errorString.empty()) {
            setText(*drive.device, props::ErrorString(), c.errorString);
        }
        // Only the failure log's first byte decides the '*' case; 0x00 leaves the log unmarked.
        drive.failureLog.at(0) = c.failureLogFirstByte;
        HealthMetrics_ATA metrics(drive.device);
        AttributeList list;
        list.set(Attribute("DeviceStatus", "", ""));
        ASSERT_EQ(Status(), metrics.getHealthProperties(list)) << c.what;
        EXPECT_EQ(c.expected, entry(list, "DeviceStatus").toString()) << c.what;
        EXPECT_EQ("Device Status", entry(list, "DeviceStatus").getDisplayName()) << c.what;
    }
}

// The commands of one kind the drive was sent: the failure log (READ LOG EXT of log B8h) and
// SMART READ DATA.
std::size_t failureLogReads(const Script& script)
{
    std::size_t count = 0;
    // Only entries that carry an ATA command are counted; others are skipped by the null check.
    for (const SentCommand& s : script.sent) {
        if (s.ata() != nullptr && s.ata()->getCurrentTaskFile().command == 0x2F &&
            s.ata()->getCurrentTaskFile().lbaLow == 0xB8) {
            ++count;
        }
    }
    return count;
}

std::size_t smartDataReads(const Script& script)
{
    std::size_t count = 0;
    for (const SentCommand& s : script.sent) {
        if (s.ata() != nullptr && s.ata()->getCurrentTaskFile().command == 0xB0 &&
            s.ata()->getCurrentTaskFile().features == 0xD0) {
            ++count;
        }
    }
    return count;
}

TEST(HealthMetricsATA, OneReadingAsksTheDriveOnceForWhatSeveralMetricsNeed)
{
    HealthAtaDrive drive(fullSmart());
    HealthMetrics_ATA metrics(drive.device);
    AttributeList list;
    ASSERT_EQ(Status(), metrics.getHealthProperties(list));
    ASSERT_EQ("Healthy", entry(list, "DeviceStatus").toString());
    ASSERT_EQ(1u, keysOf(list).count("EnduranceAnalyzer"));
    // The failure log feeds its metric and the verdict; the lifespan its metric and the
    // verdict: one read each. SMART data: one read serves the metrics and the lifespan.
    EXPECT_EQ(1u, failureLogReads(*drive.script));
    EXPECT_EQ(1u, smartDataReads(*drive.script));

    // The next reading asks again and sees the drive as it is now.
    drive.failureLog.at(0) = '*';
    AttributeList again;
    again.set(Attribute("DeviceStatus", "", ""));
    ASSERT_EQ(Status(), metrics.getHealthProperties(again));
    EXPECT_EQ("Selected drive is in a disable logical state.", entry(again, "DeviceStatus").toString());
    // Both counts rise by one, so nothing is cached between readings.
    EXPECT_EQ(2u, failureLogReads(*drive.script));
    EXPECT_EQ(2u, smartDataReads(*drive.script));

    // Outside a reading, every getter asks the drive.
    Attribute log;
    ASSERT_TRUE(metrics.getFailureLog(log));
    ASSERT_TRUE(metrics.getFailureLog(log));
    // Two separate getFailureLog calls add two reads, taking the count from 2 to 4.
    EXPECT_EQ(4u, failureLogReads(*drive.script));
    Attribute lifespan;
    ASSERT_TRUE(metrics.getDeviceLifespan(lifespan));
    EXPECT_EQ("0.05", lifespan.toString());
    // getDeviceLifespan on its own reads SMART data once more, taking the count from 2 to 3.
    EXPECT_EQ(3u, smartDataReads(*drive.script));

    // So does the verdict: it judges the drive as it is now, not the tables an
    // earlier reading left behind.
    const struct {
        const char* step;
        std::vector<SmartEntry> entries;
        bool smartFails;
        std::string expected;
    } steps[] = {
        {"an attribute failed since",
         {{0x05, 0x0001, 10, 0, 10}, {0x09, 0, 100, 1, 0}},
         false,
         "SMART Attribute 05 failed."},
        {"SMART unreadable now", fullSmart(), true, hm::SMART_UNREADABLE_STATUS + " ATA command reported a problem."},
        {"healthy again", fullSmart(), false, "Healthy"},
    };
    // Clears the '*' set above, so the failure log does not decide these verdicts.
    drive.failureLog.at(0) = 0;
    for (const auto& s : steps) {
        drive.entries = s.entries;
        drive.smartFails = s.smartFails;
        const std::size_t readsBefore = smartDataReads(*drive.script);
        Attribute verdict;
        EXPECT_TRUE(metrics.getDeviceStatus(verdict)) << s.step;
        EXPECT_EQ(s.expected, verdict.toString()) << s.step;
        // Each verdict must have issued at least one new SMART read.
        EXPECT_LT(readsBefore, smartDataReads(*drive.script)) << s.step;
    }
}

TEST(HealthMetricsATA, NeedsTheAtaCommandSet)
{
    HealthAtaDrive drive(fullSmart(), {"NVME"});
    HealthMetrics_ATA metrics(drive.device);
    AttributeList list;
    list.set(Attribute("Temperature", "", ""));
    // Without the ATA command set the call returns code 35, leaves the request untouched and sends
    // nothing.
    EXPECT_EQ(35, metrics.getHealthProperties(list).getCode());
    EXPECT_EQ(1u, list.size());
    EXPECT_TRUE(drive.script->sent.empty());
}

} // namespace
