/*
 * Checks StandbyImmediate against a fake drive: a Tavlo ATA drive gets a single 0xE0 command with
 * a raised timeout that is put back afterwards, and other drives are refused before anything is
 * sent.
 */
#include "features/standbyimmediate/StandbyImmediate.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::features::standby_immediate::StandbyImmediate;
namespace props = sxv::core::properties;

TEST(StandbyImmediate, SendsWithLongTimeoutsAndRestoresThem)
{
    // Runs once with success and once with the script failing every command, since the timeouts
    // must come back either way.
    for (bool fails : {false, true}) {
        auto script = std::make_shared<Script>();
        auto device = makeDevice(script, {"ATA"});
        // A second path with its own timeout of 7, which must end the test still at 7.
        auto other = std::make_shared<ScriptedPath>("other", script);
        other->setTimeout(7);
        device->addCommandPath(other);
        setFlag(*device, props::Tavlo(), true);
        if (fails) {
            script->handler = [](const sxv::core::Command&) {
                return Reply::fail(sxv::core::statuses::ataCommandProblem());
            };
        }
        StandbyImmediate standby(device);
        EXPECT_EQ(fails ? 10 : 0, standby.sendCommand().getCode());
        ASSERT_EQ(1u, script->sent.size());
        EXPECT_EQ(0xE0, script->sent[0].ata()->getCurrentTaskFile().command);
        // The command goes out with a timeout of 20. Afterwards the scripted path is back at the
        // default, even when the command failed with code 10.
        EXPECT_EQ(20, script->sent[0].timeout);
        const int defaultTimeout = sxv::core::CommandPath::DEFAULT_TIMEOUT;
        EXPECT_EQ(defaultTimeout, device->getCommandPath("scripted")->getTimeout());
        EXPECT_EQ(7, device->getCommandPath("other")->getTimeout());
    }
}

TEST(StandbyImmediate, RefusesOtherDrivesWithoutSending)
{
    struct Case {
        bool tavlo;
        std::string errorString;
        std::vector<std::string> sets;
        int category;
        int code;
    };
    // A non-Tavlo ATA drive gives 10/1, and a Tavlo NVMe drive with an error string gives 10/2.
    // Without an error string the same drive gives 0/35. No case sends a command.
    const Case cases[] = {
        {false, "", {"ATA"}, 10, 1},
        {true, "ERR", {"NVME"}, 10, 2},
        {true, "", {"NVME"}, 0, 35},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<Script>();
        auto device = makeDevice(script, c.sets);
        setFlag(*device, props::Tavlo(), c.tavlo);
        if (!c.errorString.empty()) {
            setText(*device, props::ErrorString(), c.errorString);
        }
        StandbyImmediate standby(device);
        Status result = standby.sendCommand();
        EXPECT_EQ(c.category, result.getCategory());
        EXPECT_EQ(c.code, result.getCode());
        EXPECT_TRUE(script->sent.empty());
    }
}

} // namespace
