/*
 * Tests NVMeGetLog and its two decoding subclasses against a scripted fake device that records
 * every command it is sent and answers through a replaceable handler. The base class packs log id,
 * dword count, offset and namespace into a Get Log Page submission entry. It refuses drives
 * lacking the Tavlo mark or an NVMe path before anything is sent, and it keeps its last good page
 * when a later read fails. The SMART health and temperature statistics classes fix the log id,
 * decode the raw page into attributes and publish them through getXml, which stays empty until a
 * read decodes a page.
 */
#include "features/nvme_get_log/NVMeGetLog.h"
#include "features/nvme_get_log/NVMeGetLogDecoders.h"

#include <gtest/gtest.h>

#include "commands/nvme/NvmeCommand.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/smart/Properties.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::core::AttributeList;
using sxv::features::nvme_get_log::NVMeGetLog;
using sxv::features::nvme_get_log::NVMeGetLog_SMARTHealthLog;
using sxv::features::nvme_get_log::NVMeGetLog_TempStatistics;
namespace props = sxv::core::properties;
namespace statuses = sxv::features::statuses;
namespace sp = sxv::features::smart::properties;

// Builds a device on the NVME command path with the Tavlo flag set, which every test expecting a
// successful read needs; the refusal test builds its devices by hand instead.
std::shared_ptr<sxv::core::Device> makerNvme(const std::shared_ptr<Script>& script)
{
    auto device = makeDevice(script, {"NVME"});
    setFlag(*device, props::Tavlo(), true);
    return device;
}

TEST(NVMeGetLog, FillsGetLogPageFromItsProperties)
{
    auto script = std::make_shared<Script>();
    auto device = makerNvme(script);
    // Log id 0xC0 with count 1023: the dword count is zero based, so 1024 dwords are asked for.
    NVMeGetLog log(device, 0xC0, 1023);
    log.setLogPageOffset(8192);
    log.setNamespaceId(1);

    ASSERT_EQ(Status(), log.sendGetLogPage());
    ASSERT_EQ(1u, script->sent.size());
    const auto* sent = script->sent[0].nvme();
    ASSERT_NE(nullptr, sent);
    const auto* entry = sent->getSubmissionQueueEntry();
    EXPECT_EQ(0x02, entry->opcode);
    // Per the NVMe Get Log Page layout, the upper 16 bits carry the count 0x03FF and the low byte
    // the log id 0xC0; cdw11 stays 0 because the count fits in the lower half, and cdw12 carries
    // the low 32 bits of the 8192 offset.
    EXPECT_EQ(0x03FF00C0u, entry->cdw10);
    EXPECT_EQ(0u, entry->cdw11);
    EXPECT_EQ(8192u, entry->cdw12);
    EXPECT_EQ(0u, entry->cdw13);
    EXPECT_EQ(1u, entry->nsid);
    // (1023 + 1) * 4 = 4096 bytes.
    EXPECT_EQ(4096u, sent->getTransferBytes());
}

TEST(NVMeGetLog, DwordCountIsZeroBasedSoPagesOf128ReadFiveHundredSixteenBytes)
{
    auto script = std::make_shared<Script>();
    NVMeGetLog log(makerNvme(script), 0x02, 128);
    log.sendGetLogPage();
    ASSERT_EQ(1u, script->sent.size());
    // (128 + 1) * 4 = 516 bytes.
    EXPECT_EQ(516u, script->sent[0].nvme()->getTransferBytes());
    // With no namespace set, the entry addresses all namespaces with 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, script->sent[0].nvme()->getSubmissionQueueEntry()->nsid);
}

TEST(NVMeGetLog, RefusesDrivesThatAreNotTheMakersOrHaveNoNvmePath)
{
    struct Case {
        const char* what;
        std::vector<std::string> sets;
        std::vector<uint8_t> tavloValue; // empty: value present but empty
        bool tavloPresent;
        int category;
        int code;
    };
    // The first three cases fail the Tavlo check with category 10, code 1, whether the mark is
    // absent, holds 2 or is present but empty; the last has a mark but only an ATA path and gets
    // category 0, code 35.
    const Case cases[] = {
        {"no mark", {"NVME"}, {}, false, 10, 1},
        {"mark 2", {"NVME"}, {2}, true, 10, 1},
        {"empty mark", {"NVME"}, {}, true, 10, 1},
        {"no NVME path", {"ATA"}, {1}, true, 0, 35},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        auto device = makeDevice(script, c.sets);
        if (c.tavloPresent) {
            device->setAttribute(
                sxv::core::Attribute(props::Tavlo(), c.tavloValue.data(), static_cast<int>(c.tavloValue.size())));
        }
        NVMeGetLog log(device, 2, 128);
        Status result = log.sendGetLogPage();
        EXPECT_EQ(c.category, result.getCategory()) << c.what;
        EXPECT_EQ(c.code, result.getCode()) << c.what;
        // The refusal is also stored as the object's status, nothing is sent and the XML stays
        // empty.
        EXPECT_EQ(result, log.getStatus()) << c.what;
        EXPECT_TRUE(script->sent.empty()) << c.what;
        EXPECT_TRUE(log.getXml()->isEmpty()) << c.what;
    }
}

TEST(NVMeGetLog, FailedReadKeepsTheLastGoodDataAndReportsTheFailure)
{
    auto script = std::make_shared<Script>();
    Payload first(516);
    first.at(0) = 0xAB;
    // The handler captures first by reference, so the reply is built from it when the command is
    // answered.
    script->handler = [&](const sxv::core::Command&) { return Reply::ok(first); };
    NVMeGetLog log(makerNvme(script), 2, 128);
    ASSERT_EQ(Status(), log.sendGetLogPage());

    // The second read fails with the NVMe command problem, which surfaces as code 25 both from the
    // call and from getStatus.
    script->handler = [](const sxv::core::Command&) { return Reply::fail(sxv::core::statuses::nvmeCommandProblem()); };
    EXPECT_EQ(25, log.sendGetLogPage().getCode());
    EXPECT_EQ(25, log.getStatus().getCode());
    // The 516 bytes from the first read survive the failure, and the XML still describes them by
    // size.
    EXPECT_EQ(516u, log.getLogData().size());
    EXPECT_EQ(0xAB, log.getLogData().at(0));

    auto xml = log.getXml();
    EXPECT_EQ("NVMeGetLog", xml->getAttribute("name"));
    EXPECT_EQ("NVMeGetLog", xml->getAttribute("key"));
    ASSERT_EQ(1u, xml->properties.size());
    EXPECT_EQ("516", xml->properties[0]->getAttribute("size"));
}

// --- SMART / Health Information page ----------------------------------------

Payload healthPage(uint32_t size = 516)
{
    // A zero-filled page, so each test sets only the bytes it checks; smaller sizes probe the
    // length check.
    Payload page(size);
    return page;
}

TEST(SMARTHealthLogDecoder, DecodesWarningsTemperatureAndCounters)
{
    Payload page = healthPage();
    // 0x05 sets bits 0 and 2, so the spare and reliability warnings are on and the other three off
    // while the whole byte reads back as 5.
    page.at(0) = 0x05;
    putLe(page, 1, 321, 2); // 48 degrees C
    page.at(3) = 97;
    page.at(4) = 10;
    page.at(5) = 3;
    page.at(128) = 0xAB;  // power-on hours 171
    page.at(112 + 8) = 1; // power cycles 2^64

    AttributeList list = NVMeGetLog_SMARTHealthLog::decode(page);
    ASSERT_EQ(20u, list.size());
    EXPECT_EQ(5, list.getUInt8(sp::CriticalWarnings()));
    EXPECT_TRUE(list.getBool(sp::AvailableSpareWarning()));
    EXPECT_FALSE(list.getBool(sp::TemperatureWarning()));
    EXPECT_TRUE(list.getBool(sp::ReliabilityWarning()));
    EXPECT_FALSE(list.getBool(sp::ReadOnlyWarning()));
    EXPECT_FALSE(list.getBool(sp::VolatileMemoryWarning()));
    EXPECT_EQ(97, list.getUInt8(sp::AvailableSpare()));
    EXPECT_EQ(10, list.getUInt8(sp::AvailableSpareThreshold()));
    EXPECT_EQ(3, list.getUInt8(sp::PercentageUsed()));

    auto temperature = list.find("Temperature");
    ASSERT_NE(list.end(), temperature);
    EXPECT_EQ(4u, temperature->second.getSize());
    // The 2-byte kelvin value becomes a 4-byte Celsius attribute: 321 - 273 = 48.
    EXPECT_EQ("48", temperature->second.toString());

    auto hours = list.find("PowerOnHours");
    ASSERT_EQ(16u, hours->second.getSize());
    // The 16-byte counter is stored most significant byte first, so the low byte 0xAB from offset
    // 128 lands at index 15.
    EXPECT_EQ(0xAB, hours->second.getValue().at(15));
    EXPECT_EQ("0xAB", hours->second.toString());
    // Byte 8 of the 16-byte field at 112 is the lowest byte of its upper half, so the value is
    // 2^64 and prints with a leading 0x01; a zero counter prints as 0x0.
    EXPECT_EQ("0x010000000000000000", list.find("PowerCycles")->second.toString());
    EXPECT_EQ("0x0", list.find("MediaErrors")->second.toString());
}

TEST(SMARTHealthLogDecoder, TemperatureBelowFreezingStaysNegative)
{
    Payload page = healthPage();
    putLe(page, 1, 256, 2); // 256 K
    AttributeList list = NVMeGetLog_SMARTHealthLog::decode(page);
    auto temperature = list.find("Temperature");
    ASSERT_NE(list.end(), temperature);
    // 256 - 273 = -17; the subtraction is signed, so the 4-byte attribute holds 0xFFFFFFEF rather
    // than wrapping a 2-byte value.
    EXPECT_EQ("-17", temperature->second.toString());
    EXPECT_EQ(0xFFFFFFEFu, static_cast<uint32_t>(temperature->second.getUInt64()));
}

TEST(SMARTHealthLogDecoder, NeedsOneWholePage)
{
    // One byte short of 512, or no data at all, decodes to nothing; exactly 512 bytes already
    // yields all 20 attributes.
    EXPECT_TRUE(NVMeGetLog_SMARTHealthLog::decode(healthPage(511)).empty());
    EXPECT_TRUE(NVMeGetLog_SMARTHealthLog::decode(Payload()).empty());
    EXPECT_EQ(20u, NVMeGetLog_SMARTHealthLog::decode(healthPage(512)).size());
}

TEST(SMARTHealthLogDecoder, XmlUsesDisplayNamesAsNames)
{
    auto script = std::make_shared<Script>();
    script->handler = [](const sxv::core::Command&) { return Reply::ok(healthPage()); };
    NVMeGetLog_SMARTHealthLog log(makerNvme(script));
    EXPECT_TRUE(log.getXml()->isEmpty());
    ASSERT_EQ(Status(), log.sendGetLogPage());
    // The subclass fixes log id 2 without the caller naming it.
    EXPECT_EQ(2, nvmeLogId(*script->sent[0].command));

    auto xml = log.getXml();
    EXPECT_EQ("SMART and Health Information", xml->getAttribute("name"));
    EXPECT_EQ("SMART and Health Information", xml->getAttribute("key"));
    ASSERT_EQ(20u, xml->properties.size());
    EXPECT_EQ("Available Spare Normalized percentage of the remaining spare capacity available",
              xml->properties[0]->getAttribute("name"));
    // Each property's name is its display name rather than its key.
    EXPECT_EQ(xml->properties[0]->getAttribute("displayName"), xml->properties[0]->getAttribute("name"));
}

TEST(TempStatisticsDecoder, ShowsEightFieldsWithASignedOffset)
{
    auto script = std::make_shared<Script>();
    Payload page(516);
    page.at(0) = 0x2A;
    // Property 3 reads this 8-byte value at offset 24, while property 0 takes the byte at offset 0
    // (0x2A = 42).
    putLe(page, 24, 70, 8);
    // All ones at offset 104 are read as a signed value, so the estimated offset shows -1.
    putLe(page, 104, ~uint64_t(0), 8);
    script->handler = [&](const sxv::core::Command&) { return Reply::ok(page); };
    NVMeGetLog_TempStatistics log(makerNvme(script));
    EXPECT_TRUE(log.getXml()->isEmpty());
    ASSERT_EQ(Status(), log.sendGetLogPage());
    EXPECT_EQ(0xC5, nvmeLogId(*script->sent[0].command));

    auto xml = log.getXml();
    EXPECT_EQ("Temp Statistics", xml->getAttribute("name"));
    ASSERT_EQ(8u, xml->properties.size());
    EXPECT_EQ("Current Temperature", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("42", xml->properties[0]->getAttribute("value"));
    EXPECT_EQ("70", xml->properties[3]->getAttribute("value"));
    EXPECT_EQ("Estimated offset in Celsius", xml->properties[7]->getAttribute("name"));
    EXPECT_EQ("-1", xml->properties[7]->getAttribute("value"));
}

TEST(TempStatisticsDecoder, ShortPageGivesAnEmptyObject)
{
    auto script = std::make_shared<Script>();
    // A 111-byte page is a successful read too short to decode, so the status is fine but the XML
    // stays empty.
    script->handler = [](const sxv::core::Command&) { return Reply::ok(Payload(111)); };
    NVMeGetLog_TempStatistics log(makerNvme(script));
    ASSERT_EQ(Status(), log.sendGetLogPage());
    EXPECT_TRUE(log.getXml()->isEmpty());
}

} // namespace
