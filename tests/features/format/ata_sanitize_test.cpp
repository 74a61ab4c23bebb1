/*
 * Tests the ATA sanitize feature against a scripted drive on a fake system tree, covering status
 * decoding, the command and its signature, polling, refusals and cancellation. The fixture builds
 * one ATA drive at /dev/sg0 with all three sanitize capabilities set. Its handler answers each
 * status query according to a running poll count and lets every other command pass. sanitize()
 * wires each new feature to the fake root, the observed callbacks and a sleeper that only adds up
 * seconds, so tests read the commands sent, the progress and the time slept without waiting.
 * Fixture state such as the sent log, poll count and slept total carries across loop passes inside
 * one test, so loops reset what they check.
 */
#include "features/format/ATASanitize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Properties.h"
#include "features/format/Properties.h"
#include "tests/support/EraseFakes.h"

namespace {

using namespace erasetest;
using sxv::features::format::ATASanitize;
using sxv::features::format::SanitizeState;
namespace fmt = sxv::features::format;
namespace props = sxv::core::properties;
namespace fprops = sxv::features::format::properties;
namespace cs = sxv::core::statuses;

// SANITIZE STATUS EXT answers: count 15:8 in the previous registers, the
// progress (or the error reason) in LBA 15:0 of the current ones.
Answer statusAnswer(uint8_t count15to8, uint16_t lba = 0)
{
    // Worked example: lba 0x1234 puts 0x34 in byte 2 and 0x12 in byte 3 of the current registers,
    // and count15to8 goes to byte 1 of the previous ones; every other byte is fixed.
    Answer answer = Answer::ok();
    answer.current = {0, 0, static_cast<uint8_t>(lba & 0xFF), static_cast<uint8_t>(lba >> 8), 0, 0x40, 0x50, 0};
    answer.previous = {0, count15to8, 0, 0, 0, 0, 0, 0};
    return answer;
}

Answer errorAnswer(uint8_t reason)
{
    // The failing answer carries the error reason in byte 2 of the current registers, where
    // statusAnswer puts LBA 7:0, and its previous registers are all zero.
    Answer answer = Answer::fail(cs::ataCommandProblem());
    answer.current = {0x04, 0, reason, 0, 0, 0x40, 0x51, 0};
    answer.previous = std::vector<uint8_t>(8, 0);
    return answer;
}

struct SanitizeFixture : ::testing::Test {
    SanitizeFixture()
    {
        // The generic node sg0 is tied to disk sda in the fake tree, matching the /dev/sg0 path
        // the drive is built with.
        system.addDisk("sda", "8:0");
        system.addGenericNode("sg0", "sda");
        device = makeDrive(drive, {"ATA"}, "/dev/sg0");
        // With all three capabilities set, no support check refuses unless a test clears one.
        for (const auto& property : {props::SanitizeSupported(), props::SanitizeBlockEraseSupported(),
                                     props::SanitizeCryptoScrambleSupported()}) {
            device->setAttribute(sxv::core::Attribute(property, true));
        }
        // Not frozen, then in progress twice, then done.
        drive->handler = [this](const sxv::core::Command& command) {
            if (command.getCommandName() != "SanitizeStatusExtended") {
                return Answer::ok();
            }
            // Only status queries are counted, so the sanitize command itself does not move the
            // script forward.
            ++statusPolls;
            if (statusPolls == 1) {
                // Poll 1 is canRun's query. A zero count with LBA 0xFFFF decodes as completed (see
                // the decoding table), so the drive is not frozen and the run may start.
                return statusAnswer(0x00, 0xFFFF);
            }
            // Polls 2 and 3 report in progress and poll 4 onward reports completed, so a full run
            // polls three times after the command.
            return statusPolls <= 3 ? statusAnswer(0x40, 0x1000) : statusAnswer(0x80);
        };
    }

    std::unique_ptr<ATASanitize> sanitize(const sxv::core::AttributeList& options = {})
    {
        auto feature = std::make_unique<ATASanitize>(device, options);
        feature->setSystemRoot(system.root);
        // The sleeper adds the requested seconds to slept instead of waiting, so the polling wait
        // can be measured and costs no time.
        feature->setSleeper([this](uint32_t seconds) { slept += seconds; });
        feature->setCallbacks(observed.callbacks());
        return feature;
    }

    FakeSystem system;
    std::shared_ptr<Drive> drive = std::make_shared<Drive>();
    std::shared_ptr<sxv::core::Device> device;
    Observed observed;
    int statusPolls = 0;
    uint32_t slept = 0;
};

// The table reads as: bit 0x80 completed, 0x40 in progress, 0x20 frozen, with frozen taking
// precedence. A zero count is completed only with LBA 0xFFFF. Error answers decode their reason
// byte, and answers without registers or with another failure decode as unknown.
TEST_F(SanitizeFixture, StatusDecodingFromTheHighOrderRegisters)
{
    struct Case {
        Answer answer;
        SanitizeState state;
    };
    const Case cases[] = {
        {statusAnswer(0x80), fmt::SANITIZE_COMPLETED},
        {statusAnswer(0x40, 0x1234), fmt::SANITIZE_IN_PROGRESS},
        {statusAnswer(0x20), fmt::SANITIZE_FROZEN},
        {statusAnswer(0x60), fmt::SANITIZE_FROZEN}, // frozen wins over in progress
        {statusAnswer(0x00, 0xFFFF), fmt::SANITIZE_COMPLETED},
        {statusAnswer(0x00, 0x1234), fmt::SANITIZE_UNKNOWN},
        {statusAnswer(0x01, 0xFFFF), fmt::SANITIZE_UNKNOWN},
        {errorAnswer(0), fmt::SANITIZE_REASON_NOT_REPORTED},
        {errorAnswer(1), fmt::SANITIZE_UNSUCCESSFUL},
        {errorAnswer(2), fmt::SANITIZE_UNSUPPORTED_VALUE},
        {errorAnswer(3), fmt::SANITIZE_FROZEN},
        {errorAnswer(7), fmt::SANITIZE_UNKNOWN},
        {Answer::ok(), fmt::SANITIZE_UNKNOWN}, // no registers
        {Answer::fail(cs::commandSetNotSupported()), fmt::SANITIZE_UNKNOWN},
    };
    int i = 0;
    for (const Case& c : cases) {
        drive->handler = [&c](const sxv::core::Command&) { return c.answer; };
        EXPECT_EQ(c.state, sanitize()->getSanitizeStatus()) << "case " << i;
        ++i;
    }
}

// Block erase runs first, then crypto scramble. The sent log, poll count, progress and slept total
// are reset between them, because the fixture keeps them.
TEST_F(SanitizeFixture, BlockEraseAndCryptoScrambleCarryTheirSignatures)
{
    struct Case {
        bool crypto;
        const char* name;
        uint8_t features;
        uint32_t lba;
    };
    for (const Case& c : {Case{false, "SanitizeBlockEraseExtended", 0x12, 0x426B4572},
                          Case{true, "SanitizeCryptoScrambleExtended", 0x11, 0x43727970}}) {
        drive->sent.clear();
        statusPolls = 0;
        observed.progress.clear();
        sxv::core::AttributeList options;
        options.set(sxv::core::Attribute(fprops::CryptoErase(), c.crypto));
        Status result = sanitize(options)->format();
        EXPECT_TRUE(result.succeeded()) << result.toString();
        // The run is canRun's query, the sanitize command, and then three polls until one reports
        // completed.
        ASSERT_EQ((std::vector<std::string>{"SanitizeStatusExtended", c.name, "SanitizeStatusExtended",
                                            "SanitizeStatusExtended", "SanitizeStatusExtended"}),
                  drive->names());
        // sent[1] is the sanitize command itself, between canRun's query and the polls.
        const auto& current = drive->sent[1].ata()->getCurrentTaskFile();
        const auto& previous = drive->sent[1].ata()->getPreviousTaskFile();
        EXPECT_EQ(0xB4, current.command);
        EXPECT_EQ(c.features, current.features);
        // The 32-bit signature is assembled from current LBA low, mid and high for bits 23:0 and
        // previous LBA low for bits 31:24.
        EXPECT_EQ(c.lba, static_cast<uint32_t>(current.lbaLow | current.lbaMid << 8 | current.lbaHigh << 16 |
                                               previous.lbaLow << 24));
        EXPECT_EQ((std::vector<int>{1, 50, 95, 100}), observed.progress);
        // Worked count: three polls after the command at one second each give 3; slept is then
        // zeroed for the next case.
        EXPECT_EQ(3u, slept);
        slept = 0;
    }
}

// Poll 1 lets canRun pass, and every later poll returns the case's answer, so the state seen last
// alone sets the category and code.
TEST_F(SanitizeFixture, TheLastPolledStateDecidesTheResult)
{
    struct Case {
        Answer last;
        int category;
        int code;
    };
    const Case cases[] = {
        {errorAnswer(0), 10, 25},     {errorAnswer(1), 10, 25}, {errorAnswer(2), 10, 24},
        {statusAnswer(0x20), 10, 23}, {Answer::ok(), 10, 26},
    };
    for (const Case& c : cases) {
        statusPolls = 0;
        drive->handler = [this, &c](const sxv::core::Command& command) {
            if (command.getCommandName() != "SanitizeStatusExtended") {
                return Answer::ok();
            }
            return ++statusPolls == 1 ? statusAnswer(0x00, 0xFFFF) : c.last;
        };
        Status result = sanitize()->format();
        EXPECT_EQ(c.category, result.getCategory());
        EXPECT_EQ(c.code, result.getCode());
    }
}

TEST_F(SanitizeFixture, StillInProgressAfterTheLastPollIsAFailure)
{
    drive->handler = [](const sxv::core::Command& command) {
        return command.getCommandName() == "SanitizeStatusExtended" ? statusAnswer(0x40, 5) : Answer::ok();
    };
    // canRun's status query finds it running, which is not frozen.
    EXPECT_EQ(26, sanitize()->format().getCode());
    // Each poll sleeps one second, so the slept total equals the poll limit.
    EXPECT_EQ(static_cast<uint32_t>(fmt::SANITIZE_MAX_POLLS), slept);
    // Worked count: one status query in canRun, one sanitize command, then SANITIZE_MAX_POLLS
    // polls, all answered in progress.
    EXPECT_EQ(1u + 1u + fmt::SANITIZE_MAX_POLLS, drive->sent.size());
}

TEST_F(SanitizeFixture, ARejectedCommandKeepsItsStatusAndIsNotPolled)
{
    drive->handler = [](const sxv::core::Command& command) {
        if (command.getCommandName() == "SanitizeStatusExtended") {
            return statusAnswer(0x80);
        }
        return Answer::fail(cs::ataCommandProblem());
    };
    // The failing command's own status (category 0, code 10) comes back unchanged instead of a
    // sanitize-specific code.
    Status result = sanitize()->format();
    EXPECT_EQ(0, result.getCategory());
    EXPECT_EQ(10, result.getCode());
    // Only two commands go out, canRun's query and the rejected command; no poll follows a
    // rejection.
    EXPECT_EQ(2u, drive->sent.size());
}

TEST_F(SanitizeFixture, ReturnImmediatelyReportsAStartNotASuccessfulErase)
{
    sxv::core::AttributeList options;
    options.set(sxv::core::Attribute(fprops::ReturnImmediately(), true));
    Status result = sanitize(options)->format();
    EXPECT_TRUE(result.succeeded());
    // With ReturnImmediately the run stops after sending the command and returns the started
    // message, which must not claim the erase succeeded.
    EXPECT_EQ(fmt::SANITIZE_STARTED_MESSAGE, result.getMessage());
    EXPECT_EQ(std::string::npos, result.getMessage().find("successful"));
    // Only canRun's status query, then the one command.
    EXPECT_EQ((std::vector<std::string>{"SanitizeStatusExtended", "SanitizeBlockEraseExtended"}), drive->names());
}

TEST_F(SanitizeFixture, CancelBeforeTheCommandSendsNothing)
{
    // With cancelFrom set to 1, the run ends with code 109 after canRun's query and never sends
    // the sanitize command.
    observed.cancelFrom = 1;
    EXPECT_EQ(109, sanitize()->format().getCode());
    EXPECT_EQ((std::vector<std::string>{"SanitizeStatusExtended"}), drive->names());
}

TEST_F(SanitizeFixture, RefusalsInTheirOrder)
{
    struct Case {
        const char* what;
        std::function<void(sxv::core::Device&, sxv::core::AttributeList&)> setUp;
        int category;
        int code;
        std::size_t sent;
    };
    // clear builds a setUp that sets the given property to false, undoing one of the capabilities
    // the loop sets.
    auto clear = [](const sxv::core::Attribute& property) {
        return [property](sxv::core::Device& d, sxv::core::AttributeList&) {
            d.setAttribute(sxv::core::Attribute(property, false));
        };
    };
    const Case cases[] = {
        {"RAID",
         [](sxv::core::Device& d, sxv::core::AttributeList&) {
             d.setAttribute(sxv::core::Attribute(props::RAID(), true));
         },
         10, 11, 0},
        {"not the maker's", clear(props::Tavlo()), 10, 1, 0},
        {"no ATA", [](sxv::core::Device& d, sxv::core::AttributeList&) { d.removeCommandSet("ATA"); }, 0, 35, 0},
        {"partitions", [](sxv::core::Device& d, sxv::core::AttributeList&) { d.addPartition(sxv::core::Partition()); },
         10, 94, 0},
        {"no sanitize", clear(props::SanitizeSupported()), 10, 20, 0},
        {"no crypto scramble",
         [](sxv::core::Device& d, sxv::core::AttributeList& o) {
             d.setAttribute(sxv::core::Attribute(props::SanitizeCryptoScrambleSupported(), false));
             o.set(sxv::core::Attribute(fprops::CryptoErase(), true));
         },
         10, 21, 0},
        {"no block erase", clear(props::SanitizeBlockEraseSupported()), 10, 22, 0},
        {"disable-logical state, before the status query",
         [](sxv::core::Device& d, sxv::core::AttributeList&) { d.setAttributeValue(props::ErrorString(), "X"); }, 10, 2,
         0},
    };
    for (const Case& c : cases) {
        drive->sent.clear();
        // The device is rebuilt for every case, so an attribute or partition added by one case
        // does not reach the next.
        device = makeDrive(drive, {"ATA"}, "/dev/sg0");
        for (const auto& property : {props::SanitizeSupported(), props::SanitizeBlockEraseSupported(),
                                     props::SanitizeCryptoScrambleSupported()}) {
            device->setAttribute(sxv::core::Attribute(property, true));
        }
        sxv::core::AttributeList options;
        c.setUp(*device, options);
        Status result = sanitize(options)->format();
        EXPECT_EQ(c.category, result.getCategory()) << c.what;
        EXPECT_EQ(c.code, result.getCode()) << c.what;
        // Every case expects zero commands, so each of these refusals is decided before canRun's
        // status query is sent.
        EXPECT_EQ(c.sent, drive->sent.size()) << c.what;
    }

    // Frozen: found by the status query of the check.
    drive->sent.clear();
    // The last case's device is reused. Removing its error string leaves a device that passes
    // every check up to the status query.
    device->removeAttribute(props::ErrorString());
    // Every query now reports frozen, so canRun refuses with 23 after its single query.
    drive->handler = [](const sxv::core::Command&) { return statusAnswer(0x20); };
    EXPECT_EQ(23, sanitize()->format().getCode());
    EXPECT_EQ((std::vector<std::string>{"SanitizeStatusExtended"}), drive->names());
}

TEST_F(SanitizeFixture, AMountedPartitionRefusesEvenWithForce)
{
    // A second disk sdb with partition sdb1 becomes the device through the generic node sg1, and
    // sdb1 is registered as swap in use.
    system.addDisk("sdb", "8:16", {{"sdb1", "8:17"}});
    system.addGenericNode("sg1", "sdb");
    device->setAttributeValue(props::DevicePath(), "/dev/sg1");
    system.swap("/dev/sdb1");
    sxv::core::AttributeList force;
    force.set(sxv::core::Attribute(fprops::Force(), true));
    // Force does not override a partition in use: the refusal has code 192 and no command is sent.
    EXPECT_EQ(192, sanitize(force)->format().getCode());
    EXPECT_TRUE(drive->sent.empty());
}

} // namespace
