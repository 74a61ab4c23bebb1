// The power governor against scripted drives: the SCT feature-control
// requests on Gen3 SATA drives, Get and Set Features 0xC6 on the maker's NVMe
// drives, the mode range, the texts of the modes, and the choice of the
// protocol object.
#include "features/power_governor/PowerGovernor.h"

#include <gtest/gtest.h>

#include "features/FeatureStatuses.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
using sxv::features::power_governor::PowerGovernor;

// Rebuilds a 16-bit value from two parameter bytes, low byte first. For example, 0x01 at `at` and
// 0xD0 at `at + 1` give 0xD001.
uint16_t word(const sxv::features::sct::SCTKeySector& key, int at)
{
    return uint16_t(key.parameters[at] | key.parameters[at + 1] << 8);
}

TEST(AtaPowerGovernor, ReadsModeAndPowersFromTheirFeatureCodes)
{
    SctDrive drive;
    // A mode of 0xFFFF checks that the 16-bit state widens to 65535 in the uint32_t, rather than
    // sign-extending to 0xFFFFFFFF.
    drive.states = {{0xD001, 0xFFFF}, {0xD003, 9000}, {0xD004, 4500}};
    // This flag is set on the scripted SATA drive, yet all three reads still go out as SCT
    // requests.
    setFlag(*drive.device, props::TavloNVMe(), true);
    PowerGovernor governor(drive.device);
    uint32_t mode = 0;
    uint16_t burst = 0;
    uint16_t average = 0;
    ASSERT_TRUE(governor.getMode(mode).succeeded());
    ASSERT_TRUE(governor.getBurstPower(burst).succeeded());
    ASSERT_TRUE(governor.getAveragePower(average).succeeded());
    EXPECT_EQ(65535u, mode) << "no sign extension";
    EXPECT_EQ(9000, burst);
    EXPECT_EQ(4500, average);
    // All three reads use the same request kind and differ only in the feature code in the key's
    // first word.
    EXPECT_EQ((Requests{{4, 2}, {4, 2}, {4, 2}}), drive.requests());
    EXPECT_EQ(0xD001, word(drive.keys[0], 0));
    EXPECT_EQ(0xD003, word(drive.keys[1], 0));
    EXPECT_EQ(0xD004, word(drive.keys[2], 0));
    // Mode 1 reads as "Typical", and an unlisted mode such as 7 falls back to "Unknown".
    EXPECT_EQ("Typical", governor.parseMode(1));
    EXPECT_EQ("Unknown", governor.parseMode(7));
}

TEST(AtaPowerGovernor, SetModeSendsOneFeatureControlSetAndRefusesOtherModes)
{
    SctDrive drive;
    PowerGovernor governor(drive.device);
    // One request is sent. Its key holds the feature code in word 0, the mode in word 2, and 1 in
    // byte 4.
    ASSERT_TRUE(governor.setMode(2).succeeded());
    ASSERT_EQ((Requests{{4, 1}}), drive.requests());
    EXPECT_EQ(0xD001, word(drive.keys[0], 0));
    EXPECT_EQ(2, word(drive.keys[0], 2));
    EXPECT_EQ(1, drive.keys[0].parameters[4]) << "kept across power cycles";

    // 3 is just past the accepted range. 0x10001 would truncate to 1 in 16 bits, and 0xFFFFFFFF to
    // 0xFFFF. Refusing these shows the range is checked on the full 32-bit value before anything
    // is sent.
    for (uint32_t mode : {3u, 0x10001u, 0xFFFFFFFFu}) {
        SctDrive other;
        PowerGovernor refusing(other.device);
        EXPECT_EQ(fs::invalidPowerMode(), refusing.setMode(mode)) << mode;
        EXPECT_TRUE(other.script->sent.empty()) << mode;
    }
}

TEST(AtaPowerGovernor, ChecksBeforeSending)
{
    struct Case {
        const char* name;
        bool gen3;
        bool raid;
        bool maker;
        Status expected;
    };
    // Each case fails exactly one check. The get and the set both return that status, and the mode
    // keeps 77, so a refused read leaves its output untouched.
    for (const Case& c : {Case{"not Gen3", false, false, true, fs::driveNotSupported()},
                          Case{"RAID volume", true, true, true, fs::raidVolume()},
                          Case{"foreign", true, false, false, fs::driveNotFromMaker()}}) {
        SctDrive drive(c.gen3);
        setFlag(*drive.device, props::RAID(), c.raid);
        setFlag(*drive.device, props::Tavlo(), c.maker);
        PowerGovernor governor(drive.device);
        uint32_t mode = 77;
        EXPECT_EQ(c.expected, governor.getMode(mode)) << c.name;
        EXPECT_EQ(77u, mode) << c.name;
        EXPECT_EQ(c.expected, governor.setMode(1)) << c.name;
        EXPECT_TRUE(drive.script->sent.empty()) << c.name;
    }
}

// A scripted NVMe drive flagged as the maker's. Every command gets an ok reply. Unless
// `completion` is cleared, the reply carries a completion whose dword 0 is `dword0`, which the get
// reads back as the mode.
struct NvmeGovernorDrive {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<core::Device> device = makeDevice(script, {"NVME"});
    uint32_t dword0 = 0;
    bool completion = true;

    NvmeGovernorDrive()
    {
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloNVMe(), true);
        script->handler = [this](const core::Command&) {
            Reply reply = Reply::ok();
            if (completion) {
                reply.registers = nvmeCompletion(dword0);
            }
            return reply;
        };
    }
    // Returns the submission entry of the i-th sent command. at() throws if fewer commands were
    // sent.
    const sxv::commands::nvme::SubmissionQueueEntry& entry(std::size_t i) const
    {
        return *script->sent.at(i).nvme()->getSubmissionQueueEntry();
    }
};

TEST(NvmePowerGovernor, GetAndSetFeature0xC6)
{
    NvmeGovernorDrive drive;
    drive.dword0 = 2;
    PowerGovernor governor(drive.device);
    uint32_t mode = 0;
    ASSERT_TRUE(governor.getMode(mode).succeeded());
    EXPECT_EQ(2u, mode);
    ASSERT_TRUE(governor.setMode(1).succeeded());
    ASSERT_EQ(2u, drive.script->sent.size());
    // Opcodes 0x0A and 0x09 are NVMe Get Features and Set Features. Both carry feature 0xC6 in the
    // low byte of CDW10.
    EXPECT_EQ(0x0A, drive.entry(0).opcode);
    EXPECT_EQ(0xC6u, drive.entry(0).cdw10 & 0xFF);
    EXPECT_EQ(0x09, drive.entry(1).opcode);
    EXPECT_EQ(0xC6u, drive.entry(1).cdw10 & 0xFF);
    EXPECT_EQ(0u, drive.entry(1).nsid);
    // The set places the mode in CDW11 and leaves the namespace id and CDW12 at zero.
    EXPECT_EQ(1u, drive.entry(1).cdw11);
    EXPECT_EQ(0u, drive.entry(1).cdw12);

    // None of the following calls sends anything: the refused mode 3, and the burst and average
    // power reads this side does not support. The sent count stays 2, and `power` keeps its 5.
    EXPECT_EQ(fs::invalidPowerMode(), governor.setMode(3));
    uint16_t power = 5;
    EXPECT_EQ(fs::featureNotSupported(), governor.getBurstPower(power));
    EXPECT_EQ(fs::featureNotSupported(), governor.getAveragePower(power));
    EXPECT_EQ(5, power);
    EXPECT_EQ(2u, drive.script->sent.size());
}

TEST(NvmePowerGovernor, GetWithoutCompletionLeavesTheModeAlone)
{
    NvmeGovernorDrive drive;
    drive.completion = false;
    PowerGovernor governor(drive.device);
    uint32_t mode = 9;
    // Without a completion in the reply, the get fails with this status and `mode` keeps its 9.
    EXPECT_EQ(core::statuses::noDriverProtocolResult(), governor.getMode(mode));
    EXPECT_EQ(9u, mode);
}

TEST(NvmePowerGovernor, ModeTextsByProduct)
{
    struct Case {
        const char* product;
        uint32_t mode;
        const char* text;
    };
    // The text depends on the product. "Sunpix X8" has its own mode-1 text, and plain "Sunpix"
    // gives 20W and 10W. The lower-case "sunpix" gets "", so the product match is case-sensitive.
    // An unknown product gives "", while an unknown mode on a known product gives "Unknown".
    const Case cases[] = {
        {"Sunpix X8", 1, "35W for 8 Lane Slot power"},
        {"Sunpix", 1, "20W"},
        {"Sunpix", 2, "10W"},
        {"sunpix", 1, ""},
        {"Kalpik", 0, ""},
        {"Sunpix", 7, "Unknown"},
    };
    for (const Case& c : cases) {
        NvmeGovernorDrive drive;
        setText(*drive.device, props::Product(), c.product);
        PowerGovernor governor(drive.device);
        EXPECT_EQ(c.text, governor.parseMode(c.mode)) << c.product << " " << c.mode;
    }
}

TEST(PowerGovernorFront, NoProtocolObjectAnswers35)
{
    NvmeGovernorDrive drive;
    // Clearing the NVMe flag on an NVMe drive leaves no protocol object. Every call then returns
    // commandSetNotSupported, parseMode gives "", outputs stay unchanged and nothing is sent.
    setFlag(*drive.device, props::TavloNVMe(), false);
    PowerGovernor governor(drive.device);
    EXPECT_EQ(core::statuses::commandSetNotSupported(), governor.getStatus());
    uint32_t mode = 4;
    uint16_t power = 4;
    EXPECT_EQ(core::statuses::commandSetNotSupported(), governor.getMode(mode));
    EXPECT_EQ(core::statuses::commandSetNotSupported(), governor.setMode(1));
    EXPECT_EQ(core::statuses::commandSetNotSupported(), governor.getBurstPower(power));
    EXPECT_EQ("", governor.parseMode(1));
    EXPECT_EQ(4u, mode);
    EXPECT_TRUE(drive.script->sent.empty());
}

} // namespace
