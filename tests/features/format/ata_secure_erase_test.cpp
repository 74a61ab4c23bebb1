/*
 * Tests the ATA secure erase feature against a scripted drive: the full command sequence, its data
 * blocks and time-outs, cleanup after failures and cancels, refusals, force, and how a password
 * setting is kept out of logs, history and buffers. The fixture builds one ATA drive at /dev/sg0
 * with security supported. erase() wires each new feature to the fake root, the observed callbacks
 * and a sleeper that only adds up seconds. failing() swaps the drive handler so that one named
 * command fails while all others pass. FULL_RUN is the command sequence of a passing run, from
 * setting the password to disabling it again.
 */
#include "features/format/ATASecureErase.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/format/Properties.h"
#include "tests/support/EraseFakes.h"

namespace {

using namespace erasetest;
using sxv::features::format::ATASecureErase;
namespace props = sxv::core::properties;
namespace fprops = sxv::features::format::properties;
namespace cs = sxv::core::statuses;

const std::vector<std::string> FULL_RUN = {"SecuritySetPassword",    "StandbyImmediate", "SecurityErasePrepare",
                                           "SecurityEraseUnit",      "StandbyImmediate", "SecurityUnlock",
                                           "SecurityDisablePassword"};

struct SecureEraseFixture : ::testing::Test {
    SecureEraseFixture()
    {
        system.addDisk("sda", "8:0");
        system.addGenericNode("sg0", "sda");
        device = makeDrive(drive, {"ATA"}, "/dev/sg0");
        device->setAttribute(sxv::core::Attribute(props::SecuritySupported(), true));
    }

    std::unique_ptr<ATASecureErase> erase(const sxv::core::AttributeList& options = {})
    {
        auto feature = std::make_unique<ATASecureErase>(device, options);
        feature->setSystemRoot(system.root);
        feature->setSleeper([this](uint32_t seconds) { slept += seconds; });
        feature->setCallbacks(observed.callbacks());
        return feature;
    }

    // Fails every command named `name`.
    void failing(const std::string& name, Status status = cs::ataCommandProblem())
    {
        // Name and status are captured by value, so the handler keeps working after failing()
        // returns; it replaces any earlier handler.
        drive->handler = [name, status](const sxv::core::Command& command) {
            return command.getCommandName() == name ? Answer::fail(status) : Answer::ok();
        };
    }

    FakeSystem system;
    std::shared_ptr<Drive> drive = std::make_shared<Drive>();
    std::shared_ptr<sxv::core::Device> device;
    Observed observed;
    uint32_t slept = 0;
};

TEST_F(SecureEraseFixture, FullRunSendsTheSequenceWithItsProgressAndTimeouts)
{
    // A second command path with its own time-out of 9 checks that the run changes and restores
    // only the time-out of the path named scripted.
    auto other = std::make_shared<DrivePath>("other", drive, cs::deviceHasNoPartitions());
    other->setTimeout(9);
    device->addCommandPath(other);

    Status result = erase()->format();
    EXPECT_TRUE(result.succeeded()) << result.toString();
    EXPECT_EQ(FULL_RUN, drive->names());
    EXPECT_EQ((std::vector<int>{1, 3, 10, 20, 50, 90, 95, 100}), observed.progress);
    for (const Sent& sent : drive->sent) {
        // Every command runs with a 5-second time-out except the erase unit, which gets 7200.
        EXPECT_EQ(sent.name == "SecurityEraseUnit" ? 7200 : 5, sent.timeout) << sent.name;
    }
    // After the run the scripted path is back at 5 and the other path still has its 9.
    EXPECT_EQ(5, device->getCommandPath("scripted")->getTimeout());
    EXPECT_EQ(9, device->getCommandPath("other")->getTimeout());
    // The run sleeps two seconds in total through the fake sleeper.
    EXPECT_EQ(2u, slept);
    // canRun's report first, the final one last.
    ASSERT_EQ(2u, observed.statuses.size());
    EXPECT_TRUE(observed.statuses.back().succeeded());
}

// The erase runs twice, plain and enhanced, and the loop checks the block of every command that
// carries data.
TEST_F(SecureEraseFixture, DataBlockCarriesThePasswordAndTheEnhancedBitInEveryDataCommand)
{
    for (bool enhanced : {false, true}) {
        drive->sent.clear();
        sxv::core::AttributeList options;
        if (enhanced) {
            options.set(sxv::core::Attribute(fprops::EnhancedErase(), true));
        }
        ASSERT_TRUE(erase(options)->format().succeeded());
        int dataCommands = 0;
        for (const Sent& sent : drive->sent) {
            // The standby and prepare commands carry no data block, so they are skipped.
            if (sent.name == "StandbyImmediate" || sent.name == "SecurityErasePrepare") {
                continue;
            }
            ++dataCommands;
            ASSERT_EQ(512u, sent.data.size()) << sent.name;
            EXPECT_EQ(1u, sent.ata()->getTransferBlocks()) << sent.name;
            // Byte 0 holds 0x02 for an enhanced erase and 0 for a plain one, and byte 1 is always
            // 0.
            EXPECT_EQ(enhanced ? 0x02 : 0x00, sent.data[0]) << sent.name;
            EXPECT_EQ(0, sent.data[1]);
            // Bytes 2 to 9 hold the default password text, and every byte from 10 to the end of
            // the 512-byte block must be zero.
            EXPECT_EQ("quarzite", std::string(sent.data.begin() + 2, sent.data.begin() + 10));
            for (std::size_t i = 10; i < sent.data.size(); ++i) {
                ASSERT_EQ(0, sent.data[i]) << sent.name << " byte " << i;
            }
        }
        // Four commands carry data: set password, erase unit, unlock and disable password.
        EXPECT_EQ(4, dataCommands);
    }
}

// Each case fails one command. A failing set password skips standby, prepare and erase, yet unlock
// and disable still run. The codes are 10 for the password, 8 for the prepare and 9 for the erase
// unit, all in category 10. A failing standby is not judged, so that run passes with the full
// sequence.
TEST_F(SecureEraseFixture, EachFailingStepHasItsStatusAndStillCleansUp)
{
    struct Case {
        std::string failing;
        int code;
        std::vector<std::string> sequence;
    };
    const Case cases[] = {
        {"SecuritySetPassword", 10, {"SecuritySetPassword", "SecurityUnlock", "SecurityDisablePassword"}},
        {"SecurityErasePrepare",
         8,
         {"SecuritySetPassword", "StandbyImmediate", "SecurityErasePrepare", "SecurityUnlock",
          "SecurityDisablePassword"}},
        {"SecurityEraseUnit",
         9,
         {"SecuritySetPassword", "StandbyImmediate", "SecurityErasePrepare", "SecurityEraseUnit", "SecurityUnlock",
          "SecurityDisablePassword"}},
        // Standby inside the run is not judged.
        {"StandbyImmediate", 0, FULL_RUN},
    };
    for (const Case& c : cases) {
        drive->sent.clear();
        observed.progress.clear();
        failing(c.failing);
        Status result = erase()->format();
        EXPECT_EQ(c.code, result.getCode()) << c.failing;
        EXPECT_EQ(c.code == 0 ? 0 : 10, result.getCategory()) << c.failing;
        EXPECT_EQ(c.sequence, drive->names()) << c.failing;
        ASSERT_FALSE(observed.progress.empty());
        // Progress ends at 100 even when a step fails, and the scripted path's time-out is back at
        // 5 in every case.
        EXPECT_EQ(100, observed.progress.back()) << c.failing;
        EXPECT_EQ(5, device->getCommandPath("scripted")->getTimeout()) << c.failing;
    }
}

TEST_F(SecureEraseFixture, AFailedCleanUpSaysTheDriveMayStayLocked)
{
    // After a failed erase the password may still be set: a failing unlock or
    // disable outranks the earlier failure.
    for (const std::string cleanup : {"SecurityUnlock", "SecurityDisablePassword"}) {
        drive->handler = [cleanup](const sxv::core::Command& command) {
            const std::string name = command.getCommandName();
            // The erase unit fails in both passes, so the result shows that a failing cleanup
            // command outranks the erase failure with code 203.
            return name == cleanup || name == "SecurityEraseUnit" ? Answer::fail(cs::ataCommandProblem())
                                                                  : Answer::ok();
        };
        Status result = erase()->format();
        EXPECT_EQ(10, result.getCategory()) << cleanup;
        EXPECT_EQ(203, result.getCode()) << cleanup;
        EXPECT_NE(std::string::npos, result.getMessage().find("password set and locked")) << cleanup;
    }
    // A completed erase has removed the password already.
    failing("SecurityUnlock");
    EXPECT_TRUE(erase()->format().succeeded());
}

TEST_F(SecureEraseFixture, CancelAfterThePasswordSkipsTheEraseButNotTheCleanUp)
{
    // With cancelFrom 1, the run stops after set password with code 109. No standby, prepare or
    // erase unit is sent, but unlock and disable still run.
    observed.cancelFrom = 1;
    Status result = erase()->format();
    EXPECT_EQ(109, result.getCode());
    EXPECT_EQ((std::vector<std::string>{"SecuritySetPassword", "SecurityUnlock", "SecurityDisablePassword"}),
              drive->names());

    // Cancelled after the prepare: still no erase unit.
    drive->sent.clear();
    // A fresh Observed clears the first run's progress, statuses and cancel setting before the
    // second run.
    observed = Observed();
    observed.cancelFrom = 2;
    result = erase()->format();
    EXPECT_EQ(109, result.getCode());
    EXPECT_EQ((std::vector<std::string>{"SecuritySetPassword", "StandbyImmediate", "SecurityErasePrepare",
                                        "SecurityUnlock", "SecurityDisablePassword"}),
              drive->names());
}

// Each case sets one condition on a fresh device, and every refusal returns before any command is
// sent. Two cases show precedence: a RAID volume refuses with 11 even when the drive is not the
// maker's, and an error string refuses with 2 even when security is unsupported.
TEST_F(SecureEraseFixture, RefusalsInTheirOrderWithoutTouchingTheData)
{
    struct Case {
        const char* what;
        std::function<void(sxv::core::Device&)> setUp;
        int category;
        int code;
    };
    auto flag = [](const sxv::core::Attribute& property) {
        return [property](sxv::core::Device& d) { d.setAttribute(sxv::core::Attribute(property, true)); };
    };
    const Case cases[] = {
        {"RAID volume, even not the maker's",
         [](sxv::core::Device& d) {
             d.setAttribute(sxv::core::Attribute(props::RAID(), true));
             d.setAttribute(sxv::core::Attribute(props::Tavlo(), false));
         },
         10, 11},
        {"not the maker's", [](sxv::core::Device& d) { d.setAttribute(sxv::core::Attribute(props::Tavlo(), false)); },
         10, 1},
        {"RAID member", flag(props::RAIDMember()), 10, 12},
        {"no ATA", [](sxv::core::Device& d) { d.removeCommandSet("ATA"); }, 0, 35},
        {"Storage Space member", flag(props::StorageSpaceMember()), 10, 13},
        {"disable-logical state, even without security",
         [](sxv::core::Device& d) {
             d.setAttribute(sxv::core::Attribute(props::SecuritySupported(), false));
             d.setAttributeValue(props::ErrorString(), "BAD CONTEXT");
         },
         10, 2},
        {"no security",
         [](sxv::core::Device& d) { d.setAttribute(sxv::core::Attribute(props::SecuritySupported(), false)); }, 10, 14},
        {"partitions", [](sxv::core::Device& d) { d.addPartition(sxv::core::Partition()); }, 10, 94},
        {"security enabled", flag(props::SecurityEnabled()), 10, 202},
    };
    for (const Case& c : cases) {
        drive->sent.clear();
        device = makeDrive(drive, {"ATA"}, "/dev/sg0");
        device->setAttribute(sxv::core::Attribute(props::SecuritySupported(), true));
        c.setUp(*device);
        Status result = erase()->format();
        EXPECT_EQ(c.category, result.getCategory()) << c.what;
        EXPECT_EQ(c.code, result.getCode()) << c.what;
        EXPECT_TRUE(drive->sent.empty()) << c.what;
    }
}

TEST_F(SecureEraseFixture, SecurityEnabledRefusalSpeaksOfTheEraseNotOfFirmware)
{
    device->setAttribute(sxv::core::Attribute(props::SecurityEnabled(), true));
    const std::string message = erase()->canRun().getMessage();
    EXPECT_NE(std::string::npos, message.find("Secure Erase")) << message;
    EXPECT_EQ(std::string::npos, message.find("firmware")) << message;
}

// A frozen drive gets one standby and is refused with code 7. If that standby fails the code is 16
// instead, and still nothing else is sent.
TEST_F(SecureEraseFixture, FrozenDriveGetsOneStandbyAndNothingElse)
{
    device->setAttribute(sxv::core::Attribute(props::SecurityFrozen(), true));
    EXPECT_EQ(7, erase()->format().getCode());
    EXPECT_EQ((std::vector<std::string>{"StandbyImmediate"}), drive->names());

    drive->sent.clear();
    failing("StandbyImmediate");
    EXPECT_EQ(16, erase()->format().getCode());
    EXPECT_EQ((std::vector<std::string>{"StandbyImmediate"}), drive->names());
}

// Force lifts both partition refusals, the failed listing (category 0, code 9) and existing
// partitions (94), but the security-enabled refusal (202) still holds.
TEST_F(SecureEraseFixture, ForceSkipsOnlyThePartitionCheck)
{
    sxv::core::AttributeList force;
    force.set(sxv::core::Attribute(fprops::Force(), true));

    // A drive whose partitions cannot be listed is not erased without force.
    device = makeDrive(drive, {"ATA"}, "/dev/sg0", cs::partitionCheckFailed());
    device->setAttribute(sxv::core::Attribute(props::SecuritySupported(), true));
    Status refused = erase()->canRun();
    EXPECT_EQ(0, refused.getCategory());
    EXPECT_EQ(9, refused.getCode());
    EXPECT_TRUE(erase(force)->canRun().succeeded());

    device->addPartition(sxv::core::Partition());
    EXPECT_EQ(94, erase()->canRun().getCode());
    EXPECT_TRUE(erase(force)->canRun().succeeded());
    device->setAttribute(sxv::core::Attribute(props::SecurityEnabled(), true));
    EXPECT_EQ(202, erase(force)->canRun().getCode());
}

TEST_F(SecureEraseFixture, ADriveInUseIsNeverErasedEvenWithForce)
{
    sxv::core::AttributeList force;
    force.set(sxv::core::Attribute(fprops::Force(), true));
    // sda is mounted at /data, so the drive counts as in use and force cannot override it: code
    // 192, nothing sent.
    system.mount("8:0", "/dev/sda", "/data");
    Status result = erase(force)->format();
    EXPECT_EQ(10, result.getCategory());
    EXPECT_EQ(192, result.getCode());
    EXPECT_TRUE(drive->sent.empty());
}

TEST_F(SecureEraseFixture, ThePasswordIsASettingAndLeavesNoTraceInLogsHistoryOrBuffers)
{
    namespace gl = sxv::core::global_logging;
    gl::disableConsoleLog();
    // String logging at trace level captures everything the run writes, so the log search covers
    // every severity.
    gl::setUp();
    gl::enableLogging();
    gl::enableStringLog();
    gl::setSeverityLevel(boost::log::trivial::trace);
    gl::clearStringLog();

    device->setCommandHistorySize(100);
    auto feature = erase();
    // A 33-character password is refused with category 10; the 17-character setting on the next
    // line is accepted.
    EXPECT_EQ(10, feature->setSecurityPassword(std::string(33, 'x')).getCategory());
    ASSERT_TRUE(feature->setSecurityPassword("Kp9-local-setting").succeeded());
    ASSERT_TRUE(feature->format().succeeded());

    const std::string log = std::static_pointer_cast<std::stringstream>(gl::getStringLog())->str();
    gl::disableStringLog();
    gl::disableLogging();
    // A non-empty log shows that logging ran, so the missing password is not the result of an
    // empty log.
    EXPECT_NE(std::string(), log);
    EXPECT_EQ(std::string::npos, log.find("Kp9-local-setting"));

    // The drive got the setting, not the default.
    ASSERT_FALSE(drive->sent.empty());
    // Bytes 2 to 18 of the first command sent, set password, are the 17 characters of the setting.
    EXPECT_EQ("Kp9-local-setting", std::string(drive->sent[0].data.begin() + 2, drive->sent[0].data.begin() + 19));

    // Every record of a security command is quiet in XML and holds zeros.
    sxv::core::CommandHistory& history = device->getCommandHistory();
    int records = 0;
    // Popping drains the history. Only records whose command name starts with Security are
    // checked; the standbys are skipped.
    while (history.size() > 0) {
        const sxv::core::CommandResult record = history.front();
        history.pop();
        const std::string name = record.getCommand()->getCommandName();
        if (name.compare(0, 8, "Security") != 0) {
            continue;
        }
        ++records;
        EXPECT_TRUE(record.isQuietToXml()) << name;
        const std::string xml = sxv::core::XmlConverter::commandRecordToXml(record)->getXmlDocument();
        EXPECT_EQ(std::string::npos, xml.find("4B 70 39")) << xml;
        // Both the input and the output payload of each security record must hold only zeros.
        for (const Payload* payload : {&record.getInputPayload(), &record.getOutputPayload()}) {
            for (uint32_t i = 0; i < payload->size(); ++i) {
                ASSERT_EQ(0, payload->at(i)) << name << " byte " << i;
            }
        }
    }
    // Worked count: FULL_RUN's seven commands less its two standbys leave five security records.
    EXPECT_EQ(5, records);
    // The device's own quiet setting is back as it was (absent).
    EXPECT_FALSE(device->hasAttribute(props::CommandResultQuietXml()));
    // The transfer buffers the path handed back were wiped too.
    for (const Payload& buffer : drive->handedBack) {
        for (uint32_t i = 0; i < buffer.size(); ++i) {
            ASSERT_EQ(0, buffer.at(i));
        }
    }
}

} // namespace
