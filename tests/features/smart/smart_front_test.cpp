/*
 * Drives the SMART front class over fake devices from FeatureFakes, where a Script records every
 * command sent and answers through its handler. ataDrive builds an ATA drive with SMART on whose
 * read returns a fixed sector. The tests check which implementation the front picks for each
 * command set and how failing checks and reset results reach its status. They also check what
 * attribute lookup and filtering return after readSmart.
 */
#include "features/smart/SMART.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/smart/AtaSMART.h"
#include "features/smart/NVMeSMART.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::core::Attribute;
using sxv::core::AttributeList;
using sxv::features::smart::AtaSMART;
using sxv::features::smart::NVMeSMART;
using sxv::features::smart::SMART;
using sxv::features::smart::SMARTAttributeList;
namespace columns = sxv::features::smart::columns;
namespace props = sxv::core::properties;

// An ATA drive with SMART on whose data sector holds 09, C2 and EA.
std::shared_ptr<sxv::core::Device> ataDrive(const std::shared_ptr<Script>& script,
                                            std::vector<std::string> sets = {"ATA"})
{
    auto device = makeDevice(script, sets);
    setFlag(*device, props::Tavlo(), true);
    setFlag(*device, props::SMARTEnabled(), true);
    // Only opcode 0xB0 gets data back; every other command succeeds with no payload.
    script->handler = [](const sxv::core::Command& command) {
        if (ataOpcode(command) != 0xB0) {
            return Reply::ok();
        }
        Payload sector(512);
        const uint8_t ids[] = {0x09, 0xC2, 0xEA};
        // Entries are 12 bytes long and start at offset 2. In each entry, byte 0 is the id, byte 3
        // is 100 and byte 5 is 1, 2 or 3; the front reads byte 5 back as Raw, so C2 gives 2.
        for (uint32_t i = 0; i < 3; ++i) {
            sector.at(2 + 12 * i) = ids[i];
            sector.at(2 + 12 * i + 3) = 100;
            sector.at(2 + 12 * i + 5) = static_cast<uint8_t>(i + 1);
        }
        return Reply::ok(sector);
    };
    return device;
}

TEST(SMARTFront, PicksTheImplementationByCommandSet)
{
    struct Case {
        const char* what;
        std::vector<std::string> sets;
        bool tavlo;
        std::vector<uint8_t> tavloBytes;
        const char* expected; // "ata", "nvme" or "none"
    };
    // ATA or the SMART set picks AtaSMART even without Tavlo, and ATA wins when NVMe is also
    // present. NVMe needs a Tavlo attribute with at least one byte, so a missing mark or an empty
    // mark gives no implementation.
    const Case cases[] = {
        {"ATA", {"ATA"}, true, {1}, "ata"},
        {"SMART set", {"SMART"}, false, {}, "ata"},
        {"ATA and NVMe", {"ATA", "NVME"}, true, {1}, "ata"},
        {"maker NVMe", {"NVME"}, true, {1}, "nvme"},
        {"foreign NVMe", {"NVME"}, false, {}, "none"},
        {"empty mark", {"NVME"}, true, {}, "none"},
        {"neither", {"SCSI"}, true, {1}, "none"},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        auto device = makeDevice(script, c.sets);
        if (c.tavlo) {
            device->setAttribute(Attribute(props::Tavlo(), c.tavloBytes.data(), static_cast<int>(c.tavloBytes.size())));
        }
        SMART front(device);
        const std::string expected = c.expected;
        EXPECT_EQ(expected == "ata", dynamic_cast<AtaSMART*>(front.getSmartObject()) != nullptr) << c.what;
        EXPECT_EQ(expected == "nvme", dynamic_cast<NVMeSMART*>(front.getSmartObject()) != nullptr) << c.what;
        // With no implementation, every call answers code 35, the lists come back empty and no
        // command reaches the script.
        if (expected == "none") {
            EXPECT_EQ(35, front.getStatus().getCode()) << c.what;
            EXPECT_EQ(35, front.canRun().getCode()) << c.what;
            EXPECT_EQ(35, front.readSmart().getCode()) << c.what;
            EXPECT_EQ(35, front.resetTimedWorkloadAttributes().getCode()) << c.what;
            EXPECT_TRUE(front.getSmartAttributes().empty()) << c.what;
            EXPECT_EQ(nullptr, front.getSmartAttribute("09")) << c.what;
            EXPECT_TRUE(front.getRawData().empty()) << c.what;
            EXPECT_TRUE(script->sent.empty()) << c.what;
        } else {
            EXPECT_EQ(Status(), front.getStatus()) << c.what;
        }
    }
}

TEST(SMARTFront, FailingCheckStopsTheReadAndIsStored)
{
    auto script = std::make_shared<Script>();
    auto device = ataDrive(script);
    setFlag(*device, props::SMARTEnabled(), false);
    SMART front(device);
    // The failed check returns 60 before any command is sent, and the front keeps that result as
    // its status.
    EXPECT_EQ(60, front.readSmart().getCode());
    EXPECT_EQ(60, front.getStatus().getCode());
    EXPECT_TRUE(script->sent.empty());
}

TEST(SMARTFront, ResetDoesNotChangeTheFrontsStatus)
{
    auto script = std::make_shared<Script>();
    auto device = ataDrive(script);
    setFlag(*device, props::SMARTEnabled(), false);
    SMART front(device);
    EXPECT_EQ(60, front.resetTimedWorkloadAttributes().getCode());
    // Reset's code is only returned, not stored, so the status stays default.
    EXPECT_EQ(Status(), front.getStatus());
}

TEST(SMARTFront, LooksUpOneAttributeByItsExactId)
{
    auto script = std::make_shared<Script>();
    SMART front(ataDrive(script));
    ASSERT_EQ(Status(), front.readSmart());
    // Ids match exactly, so lower-case c2 finds nothing.
    EXPECT_EQ(nullptr, front.getSmartAttribute("c2"));
    std::unique_ptr<sxv::features::smart::SMARTAttribute> c2 = front.getSmartAttribute("C2");
    ASSERT_NE(nullptr, c2);
    EXPECT_EQ(2u, c2->properties.getUInt64(columns::Raw()));
    // The returned record is a copy: changing its Raw leaves the front's C2 at 2.
    c2->setProperty(columns::Raw(), uint64_t(99));
    EXPECT_EQ(2u, front.getSmartAttribute("C2")->properties.getUInt64(columns::Raw()));
}

TEST(SMARTFront, FilterKeepsOnlyTheNamedColumnsAndMarksMissingOnes)
{
    auto script = std::make_shared<Script>();
    SMART front(ataDrive(script));
    ASSERT_EQ(Status(), front.readSmart());

    // Without a filter every column and decoded sub-field stays.
    SMARTAttributeList all = front.getFilteredSmartAttributes(AttributeList());
    ASSERT_EQ(3u, all.size());
    EXPECT_TRUE(all[2]->properties.has("ThrottleStatus"));

    AttributeList filter;
    // Filter names match without regard to case (id, RAW), but the records keep their own
    // spelling. A name no record has is still added, with the filter's display name, the text
    // Property not found and type string rather than the filter's uint8.
    filter.set(Attribute("id", "id", "string"));
    filter.set(Attribute("RAW", "RAW", "string"));
    filter.set(Attribute("Colour", "Colour Name", "uint8"));
    SMARTAttributeList filtered = front.getFilteredSmartAttributes(filter);
    ASSERT_EQ(3u, filtered.size());
    for (const auto& record : filtered) {
        ASSERT_EQ(3u, record->properties.size()) << record->getName();
        EXPECT_TRUE(record->properties.has("ID"));
        EXPECT_TRUE(record->properties.has("Raw"));
        auto missing = record->properties.find("Colour");
        ASSERT_NE(record->properties.end(), missing);
        EXPECT_EQ("Property not found", missing->second.toString());
        EXPECT_EQ("Colour Name", missing->second.getDisplayName());
        EXPECT_EQ("string", missing->second.getType());
    }
}

TEST(SMARTFront, HandsTheHealthLogOptionToTheNvmeImplementation)
{
    auto script = std::make_shared<Script>();
    auto device = makeDevice(script, {"NVME"});
    setFlag(*device, props::Tavlo(), true);
    SMART front(device);
    front.setIncludeNVMeSmartHealthLog(true);
    // The option is handed on and not kept as a property. The read then sends exactly one command,
    // which asks for log 2.
    EXPECT_FALSE(front.getProperties().has("IncludeNVMeSmartHealthLog"));
    ASSERT_EQ(Status(), front.readSmart());
    ASSERT_EQ(1u, script->sent.size());
    EXPECT_EQ(2, nvmeLogId(*script->sent[0].command));
}

} // namespace
