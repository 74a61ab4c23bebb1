// The NVMe feature family against a scripted drive: every identifier's decode
// and encode as one table each (values at and past every range edge, request
// values of the wrong key, type or width), the Get and Set commands built from
// the options, the drive conditions, and that a failed Get leaves nothing
// behind to be decoded as the drive's answer.
#include "features/nvme_features/NVMeFeature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "features/nvme_features/NVMeFeatureDescriptions.h"
#include "features/nvme_features/Properties.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/support/DriveLogFakes.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
namespace nf = sxv::features::nvme_features;
namespace ids = sxv::features::nvme_features::feature_ids;
namespace np = sxv::features::nvme_features::properties;
namespace props = sxv::core::properties;
namespace core = sxv::core;

const uint8_t GET_FEATURES = 0x0A;
const uint8_t SET_FEATURES = 0x09;

// A completion queue entry with dword 0 and dword 1.
std::shared_ptr<core::ProtocolResult> completion(uint32_t dw0, uint32_t dw1 = 0, uint32_t size = 16)
{
    auto result = std::make_shared<sxv::protocol_results::nvme::ProtocolResult>();
    Payload entry(size);
    for (uint32_t i = 0; i < 4 && i < size; ++i) {
        entry[i] = static_cast<uint8_t>(dw0 >> (8 * i));
    }
    for (uint32_t i = 0; i < 4 && 4 + i < size; ++i) {
        entry[4 + i] = static_cast<uint8_t>(dw1 >> (8 * i));
    }
    result->setCompletionQueueEntry(entry);
    return result;
}

class NvmeDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = makeDevice(script, {"NVME"});
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloNVMe(), true);
        device->setAttribute(core::Attribute(props::NamespaceId(), static_cast<uint32_t>(1)));
        script->handler = [this](const core::Command&) {
            Reply reply = Reply::ok(data);
            reply.registers = completion(dword0, dword1);
            return reply;
        };
    }

    const sxv::commands::nvme::SubmissionQueueEntry& entry(std::size_t i) const
    {
        return *script->sent.at(i).nvme()->getSubmissionQueueEntry();
    }

    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<core::Device> device;
    uint32_t dword0 = 0;
    uint32_t dword1 = 0;
    Payload data;
};

// The value of a decoded property as a number (booleans 0/1, signed values
// sign-extended from their stored width).
int64_t numberOf(const core::Attribute& attribute)
{
    const uint64_t raw = attribute.getUInt64();
    if (attribute.getType() == core::attribute_types::Sint32()) {
        return static_cast<int32_t>(raw);
    }
    return static_cast<int64_t>(raw);
}

TEST_F(NvmeDrive, EveryIdentifierDecodesItsFieldsFromDword0)
{
    struct Case {
        uint8_t id;
        uint32_t dword0;
        bool nvme12;
        bool nvme13;
        std::map<std::string, int64_t> expected; // every key the decode must give, and only those
        std::map<std::string, uint32_t> widths;  // stored width where it matters
    };
    const Case cases[] = {
        {ids::ARBITRATION,
         0x04030201,
         false,
         false,
         {{"ArbitrationBurst", 1},
          {"LowPriorityWeightArbitration", 2},
          {"MediumPriorityWeightArbitration", 3},
          {"HighPriorityWeightArbitration", 4}},
         {{"ArbitrationBurst", 4}}},
        {ids::ARBITRATION,
         0xFFFFFFFF,
         false,
         false,
         {{"ArbitrationBurst", 7},
          {"LowPriorityWeightArbitration", 255},
          {"MediumPriorityWeightArbitration", 255},
          {"HighPriorityWeightArbitration", 255}},
         {}},
        {ids::EVENTCONFIG,
         2047,
         true,
         false,
         {{"Raw", 2047},
          {"SMARTHealthCriticalWarningsConfiguration", 255},
          {"FirmwareActivationNoticesConfiguration", 1},
          {"NamespaceAttributeNoticesConfiguration", 1}},
         {{"Raw", 4}, {"FirmwareActivationNoticesConfiguration", 1}}},
        {ids::EVENTCONFIG, 2047, false, true, {{"Raw", 2047}, {"SMARTHealthCriticalWarningsConfiguration", 255}}, {}},
        {ids::EVENTCONFIG,
         0x400,
         true,
         true,
         {{"Raw", 0x400},
          {"SMARTHealthCriticalWarningsConfiguration", 0},
          {"FirmwareActivationNoticesConfiguration", 0},
          {"NamespaceAttributeNoticesConfiguration", 0},
          {"TelemetryLogNoticesConfiguration", 1}},
         {}},
        {ids::ERROR_RECOVERY, 0x0001FFFF, false, false, {{"Raw", 0x1FFFF}, {"TimeLimitedErrorRecovery", 0xFFFF}}, {}},
        {ids::INTERRUPT_COALESCING,
         0x00FFAB12,
         false,
         false,
         {{"Raw", 0xFFAB12}, {"AggregationThreshold", 0x12}, {"AggregationTime", 0xAB}},
         {}},
        {ids::INTERRUPT_VECTOR_CONFIG,
         0x00031234,
         false,
         false,
         {{"Raw", 0x31234}, {"InterruptVector", 0x1234}, {"CoalescingDisable", 1}},
         {}},
        {ids::NUMBER_OF_QUEUES,
         (31u << 16) | 63u,
         false,
         false,
         {{"Raw", (31 << 16) | 63}, {"IOCompletionQueuesRequested", 31}, {"IOSubmissionQueuesRequested", 63}},
         {}},
        {ids::POWER_MANAGEMENT, 0xE3, false, false, {{"Raw", 0xE3}, {"NVMePowerState", 3}}, {}},
        {ids::TEMP_THRESHOLD, 345, false, false, {{"Raw", 345}, {"TempThreshold", 72}}, {{"TempThreshold", 4}}},
        {ids::TEMP_THRESHOLD, 0, false, false, {{"Raw", 0}, {"TempThreshold", -273}}, {}},
        {ids::TEMP_THRESHOLD, 0xFFFF0000u + 300, false, false, {{"Raw", 0xFFFF0000u + 300}, {"TempThreshold", 27}}, {}},
        {ids::VOLATILE_WRITE_CACHE, 0xFFFFFFFE, false, false, {{"VolatileWriteCacheEnabled", 0}}, {}},
        {ids::VOLATILE_WRITE_CACHE,
         1,
         false,
         false,
         {{"VolatileWriteCacheEnabled", 1}},
         {{"VolatileWriteCacheEnabled", 1}}},
        {ids::WRITE_ATOMICITY, 3, false, false, {{"Raw", 3}, {"WriteAtomicityDisableNormal", 1}}, {}},
        {ids::SMBUS_ADDRESS, 0xD4, false, false, {{"SMBusAddress", 0xD4}}, {}},
        {ids::DYNAMIC_MMIO, 1, false, false, {{"DynamicMMIOEnabled", 1}}, {}},
        {ids::DYNAMIC_MMIO, 3, false, false, {{"DynamicMMIOEnabled", 0}}, {}},
        {ids::RESET_CRC, 5, false, false, {}, {}},
    };
    setText(*device, props::Product(), "Nalzur");
    for (const Case& c : cases) {
        SCOPED_TRACE("feature " + std::to_string(c.id) + " dword0 " + std::to_string(c.dword0));
        setFlag(*device, props::NVMe1Point2OrGreater(), c.nvme12);
        setFlag(*device, props::NVMe1Point3OrGreater(), c.nvme13);
        if (c.id == ids::RESET_CRC) {
            setText(*device, props::Product(), "Sitmon");
        }
        dword0 = c.dword0;
        auto feature = nf::createFeature(c.id, device);
        ASSERT_TRUE(feature->sendGetFeature().succeeded());
        core::AttributeList decoded;
        ASSERT_TRUE(feature->readProperties(decoded).succeeded());
        EXPECT_EQ(c.expected.size(), decoded.size());
        for (const auto& want : c.expected) {
            auto found = decoded.find(want.first);
            ASSERT_NE(decoded.end(), found) << want.first;
            EXPECT_EQ(want.second, numberOf(found->second)) << want.first;
        }
        for (const auto& width : c.widths) {
            EXPECT_EQ(width.second, decoded.find(width.first)->second.getSize()) << width.first;
        }
    }
}

TEST_F(NvmeDrive, RequestValuesAreCheckedWholeBeforeAnythingIsSent)
{
    struct Case {
        uint8_t id;
        core::Attribute property;
        std::string product;
        int code; // expected status code (0 success)
        int category;
        int64_t dword11; // sent dword 11, -1: nothing sent
    };
    auto sint32 = [](int32_t v) { return core::Attribute(np::TempThreshold(), v); };
    auto uint32 = [](uint32_t v) { return core::Attribute(np::SMBusAddress(), v); };
    auto flag = [](const core::Attribute& p, uint8_t byte) { return core::Attribute(p, &byte, 1); };
    const core::Attribute tempAsUint32("TempThreshold", "Temperature Threshold", "uint32");
    const core::Attribute smbusAsUint16("SMBusAddress", "SM Bus Address", "uint16");
    const core::Attribute mmioAsString("dynamicmmioenabled", "Dynamic MMIO Enabled", "string");
    const core::Attribute mmioLowerCase("dynamicmmioenabled", "Dynamic MMIO Enabled", "boolean");
    const Case cases[] = {
        {ids::TEMP_THRESHOLD, sint32(75), "", 0, 0, 348},
        {ids::TEMP_THRESHOLD, sint32(0), "", 0, 0, 273},
        {ids::TEMP_THRESHOLD, sint32(76), "", 19, 10, -1},
        {ids::TEMP_THRESHOLD, sint32(-1), "", 19, 10, -1},
        {ids::TEMP_THRESHOLD, sint32(65586), "", 19, 10, -1},  // not 50
        {ids::TEMP_THRESHOLD, sint32(-65486), "", 19, 10, -1}, // not 50 either
        {ids::TEMP_THRESHOLD, core::Attribute(tempAsUint32, static_cast<uint32_t>(50)), "", 36, 10, -1},
        {ids::TEMP_THRESHOLD, core::Attribute(np::TempThreshold()), "", 40, 0, -1}, // no value
        {ids::SMBUS_ADDRESS, uint32(0x6A), "", 0, 0, 0xD4},
        {ids::SMBUS_ADDRESS, uint32(1), "", 0, 0, 2},
        {ids::SMBUS_ADDRESS, uint32(255), "", 0, 0, 0x1FE},
        {ids::SMBUS_ADDRESS, uint32(256), "", 35, 10, -1},
        {ids::SMBUS_ADDRESS, uint32(0), "", 35, 10, -1},
        {ids::SMBUS_ADDRESS, uint32(65541), "", 35, 10, -1}, // not 5
        {ids::SMBUS_ADDRESS, core::Attribute(smbusAsUint16, static_cast<uint16_t>(5)), "", 36, 10, -1},
        {ids::DYNAMIC_MMIO, flag(np::DynamicMMIOEnabled(), 1), "Nalzur", 0, 0, 1},
        {ids::DYNAMIC_MMIO, flag(mmioLowerCase, 0), "Nalzur", 0, 0, 0},
        {ids::DYNAMIC_MMIO, flag(np::DynamicMMIOEnabled(), 2), "Nalzur", 40, 0, -1}, // never "off"
        {ids::DYNAMIC_MMIO, core::Attribute(mmioAsString, std::string("true")), "Nalzur", 36, 10, -1},
        {ids::RESET_CRC, flag(np::ResetCRCError(), 1), "Sitmon", 0, 0, 2},
        {ids::RESET_CRC, flag(np::ResetCRCError(), 0), "Sitmon", 36, 10, -1},
        {ids::RESET_CRC, flag(np::ResetCRCError(), 1), "Sunpix X8", 3, 10, -1},
        {ids::RESET_CRC, flag(np::ResetCRCError(), 1), "kalpik dp", 0, 0, 2},
        {ids::ARBITRATION, core::Attribute(np::ArbitrationBurst(), static_cast<uint32_t>(1)), "", 34, 10, -1},
        {ids::VOLATILE_WRITE_CACHE, flag(np::VolatileWriteCacheEnabled(), 1), "", 34, 10, -1},
        {0xE3, flag(np::ResetCRCError(), 1), "", 34, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("feature " + std::to_string(c.id) + " " + c.property.getKey() + " = " + c.property.toString());
        script->sent.clear();
        setText(*device, props::Product(), c.product);
        auto feature = nf::createFeature(c.id, device);
        const core::Status result = feature->setProperty(c.property);
        EXPECT_EQ(c.code, result.getCode()) << result.toString();
        EXPECT_EQ(c.category, result.getCategory());
        if (c.dword11 < 0) {
            EXPECT_TRUE(script->sent.empty());
            continue;
        }
        ASSERT_EQ(1u, script->sent.size());
        EXPECT_EQ(SET_FEATURES, entry(0).opcode);
        EXPECT_EQ(c.id, entry(0).cdw10) << "only the identifier: the value is not saved";
        EXPECT_EQ(static_cast<uint32_t>(c.dword11), entry(0).cdw11);
        EXPECT_EQ(c.id == ids::RESET_CRC ? 0u : 1u, entry(0).nsid);
        EXPECT_EQ(0u, script->sent[0].data.size());
    }
}

TEST_F(NvmeDrive, NamedSettersKeepTheirRanges)
{
    nf::NVMeFeature_TempThreshold temperature(device);
    EXPECT_EQ(19, temperature.setTempThreshold(76).getCode());
    EXPECT_EQ(19, temperature.setTempThreshold(0xFFFF).getCode());
    EXPECT_TRUE(script->sent.empty());

    nf::NVMeFeature_SMBus bus(device);
    EXPECT_EQ(35, bus.setSMBusAddress(256).getCode());
    EXPECT_TRUE(script->sent.empty());

    // Every value given is logged, the refused ones too.
    struct Logged {
        std::function<core::Status()> set;
        std::string line;
    };
    const Logged logged[] = {
        {[&] { return temperature.setTempThreshold(76); }, "Temp Threshold value given = 76"},
        {[&] { return temperature.setProperty(core::Attribute(np::TempThreshold(), int32_t(80))); },
         "Temp Threshold value given = 80"},
        {[&] { return bus.setSMBusAddress(0); }, "SM Bus address given = 0"},
        {[&] { return bus.setProperty(core::Attribute(np::SMBusAddress(), uint32_t(300))); },
         "SM Bus address given = 300"},
    };
    for (const Logged& l : logged) {
        drivelogtest::LogCapture log;
        EXPECT_FALSE(l.set().succeeded()) << l.line;
        EXPECT_TRUE(log.has(l.line)) << l.line;
    }
    EXPECT_TRUE(script->sent.empty());

    nf::NVMeFeature_MaxLBA maxLba(device);
    ASSERT_TRUE(maxLba.setMaxLBA((1ull << 32) + 1).succeeded());
    EXPECT_EQ(ids::MAX_LBA, entry(0).cdw10);
    EXPECT_EQ(0u, entry(0).nsid);
    EXPECT_EQ(1u, entry(0).cdw11);
    EXPECT_EQ(1u, entry(0).cdw12);

    // The maximum LBA is set only: its decode never yields an element.
    ASSERT_TRUE(maxLba.sendGetFeature().succeeded());
    std::unique_ptr<core::xml::XmlObject> element;
    EXPECT_EQ(34, maxLba.getXml(element).getCode());
    EXPECT_EQ(nullptr, element);
}

TEST_F(NvmeDrive, GetReadsTransferBytesAndSetCarriesABufferForItsDwords)
{
    nf::NVMeFeature plain(device, 0x7F, 5, 9);
    plain.getProperties().set(core::Attribute(np::NumDWORDs(), static_cast<uint16_t>(2)));
    ASSERT_TRUE(plain.sendGetFeature().succeeded());
    EXPECT_EQ(GET_FEATURES, entry(0).opcode);
    EXPECT_EQ(0x7Fu, entry(0).cdw10);
    EXPECT_EQ(5u, entry(0).nsid);
    EXPECT_EQ(9u, entry(0).cdw11);
    EXPECT_EQ(0u, script->sent[0].nvme()->getTransferBytes()) << "TransferBytes decides every Get";

    plain.getProperties().set(core::Attribute(np::NumDWORDs(), static_cast<uint16_t>(3)));
    plain.setDwords(0x11, 0x22);
    ASSERT_TRUE(plain.sendSetFeature().succeeded());
    EXPECT_EQ(SET_FEATURES, entry(1).opcode);
    EXPECT_EQ(12u, script->sent[1].nvme()->getTransferBytes());
    EXPECT_EQ(12u, script->sent[1].data.size()) << "the announced data has a buffer behind it";
    EXPECT_EQ(0x11u, entry(1).cdw11);
    EXPECT_EQ(0x22u, entry(1).cdw12);

    nf::NVMeFeature_NativeMaxLBA native(device);
    ASSERT_TRUE(native.sendGetFeature().succeeded());
    EXPECT_EQ(8u, script->sent[2].nvme()->getTransferBytes());

    core::AttributeList nothing;
    EXPECT_TRUE(plain.readProperties(nothing).succeeded());
    EXPECT_TRUE(nothing.empty());
}

TEST_F(NvmeDrive, AFailedGetLeavesNothingToDecode)
{
    nf::NVMeFeature_PowerManagement feature(device);
    std::unique_ptr<core::xml::XmlObject> element;
    core::AttributeList before;
    EXPECT_EQ(33, feature.readProperties(before).getCode()) << "nothing read yet";
    EXPECT_EQ(33, feature.getXml(element).getCode());
    EXPECT_EQ(nullptr, element);

    dword0 = 2;
    ASSERT_TRUE(feature.sendGetFeature().succeeded());
    ASSERT_TRUE(feature.getXml(element).succeeded());
    ASSERT_NE(nullptr, element);
    EXPECT_EQ("Power Management", (*element)["name"]);

    struct Failure {
        const char* what;
        std::function<Reply(const core::Command&)> handler;
        int code;
    };
    const Failure failures[] = {
        {"the drive fails it", [](const core::Command&) { return Reply::fail(core::statuses::nvmeCommandProblem()); },
         25},
        {"no completion came back", [](const core::Command&) { return Reply::ok(); }, 48},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        script->handler = [](const core::Command&) {
            Reply reply = Reply::ok();
            reply.registers = completion(2);
            return reply;
        };
        ASSERT_TRUE(feature.sendGetFeature().succeeded());
        script->handler = f.handler;
        EXPECT_EQ(f.code, feature.sendGetFeature().getCode());
        core::AttributeList after;
        EXPECT_EQ(33, feature.readProperties(after).getCode());
        EXPECT_TRUE(after.empty());
        auto kept = std::make_unique<core::xml::XmlObject>();
        core::xml::XmlObject* old = kept.get();
        EXPECT_EQ(33, feature.getXml(kept).getCode());
        EXPECT_EQ(old, kept.get()) << "the caller's element stays";
        EXPECT_EQ(0u, feature.getCompletionEntry().size());
    }
}

TEST_F(NvmeDrive, ShortRepliesAreNeverReadPastTheirEnd)
{
    // A completion entry shorter than its record decodes nothing.
    script->handler = [](const core::Command&) {
        Reply reply = Reply::ok();
        reply.registers = completion(5, 0, 3);
        return reply;
    };
    nf::NVMeFeature_ErrorRecovery recovery(device);
    ASSERT_TRUE(recovery.sendGetFeature().succeeded());
    core::AttributeList decoded;
    EXPECT_EQ(33, recovery.readProperties(decoded).getCode());

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint32_t dw0, dw1;
        bool tavloNvme;
        uint32_t sectorSize;
        uint64_t expected; // 0: status 33
    };
    const Case cases[] = {
        {"zero data falls back to the completion", std::vector<uint8_t>(8, 0), 1000, 0, false, 4096, 1000},
        {"4096-byte sectors of a maker drive", {0x40, 0x1F, 0, 0, 0, 0, 0, 0}, 0, 0, true, 4096, 1000},
        {"512-byte sectors", {0x40, 0x1F, 0, 0, 0, 0, 0, 0}, 0, 0, true, 512, 8000},
        {"short data is no value", {0x40, 0x1F, 0, 0}, 7, 1, true, 512, (1ull << 32) | 7},
        {"completion's upper dword", {}, 0, 2, true, 512, 2ull << 32},
        {"nothing anywhere", std::vector<uint8_t>(8, 0), 0, 0, true, 512, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data = c.data.empty() ? Payload() : Payload(c.data.data(), static_cast<uint32_t>(c.data.size()));
        dword0 = c.dw0;
        dword1 = c.dw1;
        script->handler = [this](const core::Command&) {
            Reply reply = Reply::ok(data);
            reply.registers = completion(dword0, dword1);
            return reply;
        };
        nf::NVMeFeature_NativeMaxLBA native(device);
        device->setAttribute(core::Attribute(props::SectorSize(), c.sectorSize));
        // The drive condition is on the Get; the division is on the decode.
        ASSERT_TRUE(native.sendGetFeature().succeeded());
        setFlag(*device, props::TavloNVMe(), c.tavloNvme);
        core::AttributeList out;
        const core::Status result = native.readProperties(out);
        setFlag(*device, props::TavloNVMe(), true);
        if (c.expected == 0) {
            EXPECT_EQ(33, result.getCode());
            EXPECT_TRUE(out.empty());
        } else {
            ASSERT_TRUE(result.succeeded()) << result.toString();
            EXPECT_EQ(c.expected, out.getUInt64(np::NativeMaxLBA()));
            EXPECT_EQ(8u, out.getSize(np::NativeMaxLBA()));
        }
    }
}

TEST_F(NvmeDrive, DriveConditionsComeFirstAndInOrder)
{
    struct Case {
        const char* what;
        uint8_t id;
        bool tavlo;
        std::string error;
        bool nvmePath;
        bool tavloNvme;
        std::string product;
        int code;
        int category;
    };
    const Case cases[] = {
        {"another maker's drive", ids::ARBITRATION, false, "", true, true, "", 1, 10},
        {"an error string", ids::ARBITRATION, true, "locked", true, true, "", 2, 10},
        {"no NVMe path", ids::ARBITRATION, true, "", false, true, "", 35, 0},
        {"error string before the path", ids::ARBITRATION, true, "x", false, true, "", 2, 10},
        {"write cache on Kalpik", ids::VOLATILE_WRITE_CACHE, true, "", true, true, "Kalpik DP", 48, 10},
        {"bus address off a TavloNVMe drive", ids::SMBUS_ADDRESS, true, "", true, false, "", 3, 10},
        {"native max LBA off a TavloNVMe drive", ids::NATIVE_MAX_LBA, true, "", true, false, "", 3, 10},
        {"dynamic MMIO on another product", ids::DYNAMIC_MMIO, false, "", true, true, "nalzur", 3, 10},
        {"dynamic MMIO on its product", ids::DYNAMIC_MMIO, false, "", true, true, "Nalzur", 1, 10},
        {"CRC reset on Detden Refresh", ids::RESET_CRC, true, "", true, true, "Detden Refresh", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script->sent.clear();
        device = makeDevice(script, c.nvmePath ? std::vector<std::string>{"NVME"} : std::vector<std::string>{});
        setFlag(*device, props::Tavlo(), c.tavlo);
        setFlag(*device, props::TavloNVMe(), c.tavloNvme);
        setText(*device, props::ErrorString(), c.error);
        setText(*device, props::Product(), c.product);
        auto feature = nf::createFeature(c.id, device);
        const core::Status result = feature->sendGetFeature();
        EXPECT_EQ(c.code, result.getCode()) << result.toString();
        EXPECT_EQ(c.category, result.getCategory());
        EXPECT_EQ(c.code == 0 ? 1u : 0u, script->sent.size());
        EXPECT_EQ(c.code, feature->getStatus().getCode());
    }
}

TEST(NvmeFeatureNames, DisplayNamesFollowTheIdentifierTable)
{
    EXPECT_EQ("SM Bus Address", nf::featureDisplayName(0xC8));
    EXPECT_EQ("Event Configuration", nf::featureDisplayName(0x0B));
    EXPECT_EQ("Latency Tracking", nf::featureDisplayName(0xE2));
    for (uint8_t unknown : {0x00, 0x03, 0xD5, 0xE3, 0xFF}) {
        EXPECT_EQ("Unknown", nf::featureDisplayName(unknown)) << int(unknown);
    }
    // Every identifier with a description builds its own class.
    std::size_t count = 0;
    const nf::FeatureDescription* rows = nf::descriptions(count);
    EXPECT_EQ(15u, count);
    auto device = std::make_shared<core::Device>();
    for (std::size_t i = 0; i < count; ++i) {
        auto feature = nf::createFeature(rows[i].id, device);
        EXPECT_EQ(rows[i].id, feature->getProperties().getUInt8(np::FeatureId()));
    }
}

} // namespace
