// The job "MaxAddress" with requests as a script sends them, on a scripted
// ATA drive: the translation of "MaximumLBA" texts, the Method parameters
// with their types and ranges, the arithmetic of a capacity (the last LBA of
// that many sectors, without wrapping) and the per-drive answers.
#include "interfaces/sxvi/jobs/MaxAddressJob.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/max_address/Properties.h"
#include "interfaces/sxvi/interface/JobNames.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
namespace ma = sxv::features::max_address;
namespace sxvi = sxv::interfaces::sxvi;
using sxvi::MaxAddressJob;

// ATA opcode of READ NATIVE MAX ADDRESS EXT, the only command the scripted drive answers with
// registers.
constexpr int READ_NATIVE_MAX_EXT = 0x27;
// ATA opcode of SET MAX ADDRESS EXT, whose address setLba recovers.
constexpr int SET_MAX_EXT = 0x37;

// Splits a 48-bit address across two task files: bits 0 to 23 go in bytes 2 to 4 of the current
// one, bits 24 to 47 in bytes 2 to 4 of the previous one. For example, 1953525167 = 0x74706DAF
// gives current bytes 0xAF, 0x6D, 0x70 and previous byte 2 0x74.
std::shared_ptr<core::ProtocolResult> lbaRegisters(uint64_t lba)
{
    auto result = std::make_shared<sxv::protocol_results::ata::ProtocolResult>();
    uint8_t current[8] = {0, 0, uint8_t(lba), uint8_t(lba >> 8), uint8_t(lba >> 16), 0x40, 0x50, 0};
    uint8_t previous[8] = {0, 0, uint8_t(lba >> 24), uint8_t(lba >> 32), uint8_t(lba >> 40), 0, 0, 0};
    result->setCurrentTaskFile(current);
    result->setPreviousTaskFile(previous);
    return result;
}

// The value of a status object's property.
std::string field(const core::xml::XmlObject& object, const std::string& name)
{
    for (const auto& property : object.properties) {
        if (property->getAttribute("name") == name) {
            return property->getAttribute("value");
        }
    }
    // A visible marker, so a missing field fails the comparison with a readable value instead of
    // an empty text.
    return "(missing)";
}

// A drive of 1,953,525,168 sectors of 512 bytes (1,000 capacity units).
struct MaxAddressJobFixture : ::testing::Test {
    // Sent commands are recorded in the script, so tests clear script->sent before each case and
    // read it back afterwards.
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<core::Device> device = makeDevice(script, {"ATA"});
    // The last LBA; the drive has one more sector than this, 1953525168.
    uint64_t nativeMax = 1953525167ull;
    MaxAddressJob job;
    std::unique_ptr<core::xml::XmlObject> output = std::make_unique<core::xml::XmlObject>();

    void SetUp() override
    {
        setFlag(*device, props::Tavlo(), true);
        setText(*device, props::SerialNumber(), "SER1");
        setText(*device, props::ProductFamily(), "Family");
        // Captures this, so a test that changes nativeMax changes the next READ NATIVE MAX reply;
        // every other command gets a plain success.
        script->handler = [this](const core::Command& command) {
            Reply reply = Reply::ok();
            if (ataOpcode(command) == READ_NATIVE_MAX_EXT) {
                reply.registers = lbaRegisters(nativeMax);
            }
            return reply;
        };
        job.setDevices({device});
    }

    // Sends a SetProperty request carrying the given property and returns run's status; output
    // keeps whatever the job wrote.
    Status setMaximum(const core::Attribute& property)
    {
        auto request = sxvi::buildRequest(sxvi::jobs::MaxAddress, "SetProperty", false, "");
        sxvi::addRequestedProperty(*request, property);
        job.setRequest(*request);
        return job.run(output);
    }
    Status setMaximum(const std::string& text)
    {
        return setMaximum(core::Attribute(ma::properties::MaximumLBA(), text));
    }
    // Sends a Method request with the parameters in the given order, each typed by its attribute
    // and valued by its text.
    Status method(const std::vector<std::pair<core::Attribute, std::string>>& parameters)
    {
        auto request = sxvi::buildRequest(sxvi::jobs::MaxAddress, "Method", false, "");
        for (const auto& parameter : parameters) {
            sxvi::addRequestParameter(*request, parameter.first, parameter.second);
        }
        job.setRequest(*request);
        return job.run(output);
    }
    // The LBA of the SET MAX ADDRESS EXT sent, or -1 when none was sent.
    int64_t setLba() const
    {
        // Only the first SET MAX ADDRESS EXT in the record counts, and its address is rebuilt with
        // the same layout lbaRegisters uses.
        for (const SentCommand& sent : script->sent) {
            if (ataOpcode(*sent.command) == SET_MAX_EXT) {
                const auto& c = sent.ata()->getCurrentTaskFile();
                const auto& p = sent.ata()->getPreviousTaskFile();
                return int64_t(uint64_t(c.lbaLow) | uint64_t(c.lbaMid) << 8 | uint64_t(c.lbaHigh) << 16 |
                               uint64_t(p.lbaLow) << 24 | uint64_t(p.lbaMid) << 32 | uint64_t(p.lbaHigh) << 40);
            }
        }
        return -1;
    }
};

TEST_F(MaxAddressJobFixture, MaximumLBATexts)
{
    struct Case {
        std::string text;
        Status expected;
        int64_t lba; // -1: nothing set
    };
    const Status ok;
    // Capacity texts count bytes in units of 10^9 and become a last LBA: 500GB is 500,000,000,000
    // / 512 = 976,562,500 sectors, so LBA 976562499. 50% of 1,953,525,168 sectors is 976,762,584,
    // so LBA 976762583.
    const Case cases[] = {
        {"native", ok, 1953525167},
        {"NaTiVe", ok, 1953525167},
        {"50%", ok, 976762583},
        {"100%", ok, 1953525167},
        {"500GB", ok, 976562499},
        {"500gb", ok, 976562499},
        {"500Gb", ok, 976562499},
        {"1000GB", ok, 1953124999},
        {"2097151", ok, 2097151},
        {"1953525167", ok, 1953525167},
        // A capacity past the drive, percentages out of range, small values.
        {"1001GB", core::statuses::invalidArguments(), -1},
        {"0GB", core::statuses::invalidArguments(), -1},
        {"0%", core::statuses::invalidArguments(), -1},
        {"101%", core::statuses::invalidArguments(), -1},
        {"2097150", core::statuses::invalidArguments(), -1},
        {"1953525168", fs::invalidMaxAddress(), -1},
        // Texts that are no number of any form.
        {"%", fs::invalidMaxAddressParameter(), -1},
        {"GB", fs::invalidMaxAddressParameter(), -1},
        {"-", fs::invalidMaxAddressParameter(), -1},
        {"", fs::invalidMaxAddressParameter(), -1},
        {"-5%", fs::invalidMaxAddressParameter(), -1},
        {"-5", fs::invalidMaxAddressParameter(), -1},
        {"50 %", fs::invalidMaxAddressParameter(), -1},
        {"500,5GB", fs::invalidMaxAddressParameter(), -1},
        {"1.5GB", fs::invalidMaxAddressParameter(), -1},
        {"abc", fs::invalidMaxAddressParameter(), -1},
        {"99999999999999999999999", fs::invalidMaxAddressParameter(), -1},
        {"18446744073709551615GB", core::statuses::invalidArguments(), -1},
    };
    for (const Case& c : cases) {
        script->sent.clear();
        const Status result = setMaximum(c.text);
        EXPECT_EQ(c.expected, result) << "'" << c.text << "': " << result.toString();
        EXPECT_EQ(c.lba, setLba()) << "'" << c.text << "'";
        if (c.expected.succeeded()) {
            EXPECT_EQ("Completed successfully. Please power cycle the device.", result.getMessage());
        }
        // A text that is no number is rejected before any command reaches the drive, not even READ
        // NATIVE MAX.
        if (c.expected == fs::invalidMaxAddressParameter()) {
            EXPECT_TRUE(script->sent.empty()) << "'" << c.text << "' reached the drive";
        }
    }
}

TEST_F(MaxAddressJobFixture, WholeCapacityOfAnExactDriveIsItsLastLBA)
{
    // 2,000,000,000 sectors of 512 bytes: exactly 1,024 units.
    nativeMax = 1999999999;
    EXPECT_TRUE(setMaximum("1024GB").succeeded());
    EXPECT_EQ(1999999999, setLba());
}

TEST_F(MaxAddressJobFixture, CapacityUsesTheDrivesSectorSizeAnd512WithoutOne)
{
    // A sector size of 0 falls back to 512. For 4096, 100GB is 100,000,000,000 / 4096 = 24,414,062
    // whole sectors, giving LBA 24414061.
    for (uint32_t sectorSize : {0u, 512u, 4096u}) {
        device->setAttribute(core::Attribute(props::SectorSize(), sectorSize));
        nativeMax = 244190645; // 244,190,646 sectors of 4096 bytes hold 1,000 units
        script->sent.clear();
        const Status result = setMaximum("100GB");
        const uint32_t size = sectorSize == 0 ? 512 : sectorSize;
        ASSERT_TRUE(result.succeeded()) << sectorSize << ": " << result.toString();
        EXPECT_EQ(int64_t(100000000000ull / size - 1), setLba()) << sectorSize;
    }
}

TEST_F(MaxAddressJobFixture, WrongPropertiesAreRefusedWithoutTouchingTheDrive)
{
    // Only MaximumLBA carried as text is taken: another key, or MaximumLBA typed uint64, gives
    // invalidProperty with nothing sent.
    EXPECT_EQ(fs::invalidProperty(), setMaximum(core::Attribute(ma::properties::Value(), uint64_t(3000000))));
    core::Attribute typed("MaximumLBA", "Maximum LBA", "uint64");
    typed.setValue(uint64_t(3000000));
    EXPECT_EQ(fs::invalidProperty(), setMaximum(typed));
    EXPECT_TRUE(script->sent.empty());
}

TEST_F(MaxAddressJobFixture, MethodParametersByPrecedenceTypeAndRange)
{
    struct Case {
        const char* name;
        std::vector<std::pair<core::Attribute, std::string>> parameters;
        Status expected;
        int64_t lba;
    };
    const Status ok;
    // Capacity wins over Percent and Native over Value, whatever order they are listed in.
    // Capacity 500 yields the same LBA as "500GB". A number typed as string is refused.
    const Case cases[] = {
        {"capacity before percent",
         {{ma::properties::Percent(), "50"}, {ma::properties::Capacity(), "500"}},
         ok,
         976562499},
        {"native before value",
         {{ma::properties::Value(), "3000000"}, {ma::properties::Native(), "false"}},
         ok,
         1953525167},
        {"value", {{ma::properties::Value(), "3000000"}}, ok, 3000000},
        {"none", {}, core::statuses::invalidArguments(), -1},
        {"percent as text",
         {{core::Attribute("Percent", "Percent", "string"), "50"}},
         fs::invalidMaxAddressParameter(),
         -1},
        {"value as text",
         {{core::Attribute("Value", "Value", "string"), "3000000"}},
         fs::invalidMaxAddressParameter(),
         -1},
        {"capacity too large",
         {{ma::properties::Capacity(), "18446744073709551615"}},
         core::statuses::invalidArguments(),
         -1},
    };
    for (const Case& c : cases) {
        script->sent.clear();
        output = std::make_unique<core::xml::XmlObject>();
        method(c.parameters);
        // Method answers in one status object per drive, keyed by serial, named by product family
        // and holding Code and Message; success carries the power-cycle message.
        ASSERT_EQ(1u, output->objects.size()) << c.name;
        const core::xml::XmlObject& answer = *output->objects[0];
        EXPECT_EQ(std::to_string(c.expected.getCode()), field(answer, "Code")) << c.name;
        EXPECT_EQ(c.expected.succeeded() ? "Completed successfully. Please power cycle the device."
                                         : c.expected.getMessage(),
                  field(answer, "Message"))
            << c.name;
        EXPECT_EQ("SER1", output->objects[0]->getAttribute("key"));
        EXPECT_EQ("Family", output->objects[0]->getAttribute("name"));
        EXPECT_EQ(c.lba, setLba()) << c.name;
    }
}

TEST_F(MaxAddressJobFixture, GetPropertiesAnswersPerDriveAndCarriesFailures)
{
    // A second device without the flags SetUp sets: its slot carries a failure message in device
    // order, next to the first drive's NativeMaxLBA.
    auto foreign = makeDevice(std::make_shared<Script>(), {"ATA"});
    job.setDevices({device, foreign});
    auto request = sxvi::buildRequest(sxvi::jobs::MaxAddress, "GetProperties", false, "");
    job.setRequest(*request);
    job.run(output);
    ASSERT_EQ(2u, output->properties.size());
    EXPECT_EQ("NativeMaxLBA", output->properties[0]->getAttribute("name"));
    EXPECT_EQ("1953525167", output->properties[0]->getAttribute("value"));
    EXPECT_EQ("Drive is not an Tavlo SSD.", output->properties[1]->getAttribute("value"));
}

TEST_F(MaxAddressJobFixture, WithoutADeviceTheMethodAnswersNoDeviceSelected)
{
    job.setDevices({});
    auto request = sxvi::buildRequest(sxvi::jobs::MaxAddress, "Method", false, "");
    sxvi::addRequestParameter(*request, ma::properties::Native(), "true");
    job.setRequest(*request);
    // With no devices the Method refuses before reading any parameter.
    EXPECT_EQ(fs::noDeviceSelected(), job.run(output));
}

} // namespace
