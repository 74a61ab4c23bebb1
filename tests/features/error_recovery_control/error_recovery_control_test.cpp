// Error recovery control against a scripted ATA drive: the key sectors of the
// four operations, the value a getter returns, and what fails before sending.
#include "features/error_recovery_control/ErrorRecoveryControl.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/SctDrive.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
using sxv::features::error_recovery_control::ErrorRecoveryControl;
using Bytes = std::vector<uint8_t>;

// Each key sector is a run of little-endian words. The first word is 3. The second is 1 for a set
// and 2 for a get. The third is 1 for the read timer and 2 for the write timer. The fourth carries
// the value, so 70 appears as 46 00 and 0xFFFF is kept whole. A get sends 0 for the value and
// returns whatever the drive gives back, here 0x0146.
TEST(ErrorRecoveryControl, TimersAreSetAndReadWithTheirSelectionCodes)
{
    SctDriveScript drive;
    ErrorRecoveryControl control(drive.device);
    ASSERT_TRUE(control.setReadErrorRecoveryTimer(70).succeeded());
    EXPECT_EQ((Bytes{0x03, 0x00, 0x01, 0x00, 0x01, 0x00, 0x46, 0x00, 0x00}), drive.lastKeyBytes(9));
    ASSERT_TRUE(control.setWriteErrorRecoveryTimer(0).succeeded());
    EXPECT_EQ((Bytes{0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00}), drive.lastKeyBytes(8));
    ASSERT_TRUE(control.setWriteErrorRecoveryTimer(0xFFFF).succeeded());
    EXPECT_EQ((Bytes{0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF}), drive.lastKeyBytes(8));

    drive.returned = 0x0146;
    uint16_t timer = 0;
    ASSERT_TRUE(control.getWriteErrorRecoveryTimer(timer).succeeded());
    EXPECT_EQ(0x0146, timer);
    EXPECT_EQ((Bytes{0x03, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00}), drive.lastKeyBytes(8));
    ASSERT_TRUE(control.getReadErrorRecoveryTimer(timer).succeeded());
    EXPECT_EQ((Bytes{0x03, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00}), drive.lastKeyBytes(8));
    // Every command in the sequence, getters included, is sent with the SMART write log feature,
    // so none of them has a data-in phase.
    for (const auto& sent : drive.script->sent) {
        EXPECT_EQ(SMART_WRITE_LOG_FEATURE, ataFeatures(*sent.command)) << "no data phase";
    }

    // When the key command fails, the getter returns code 10 and leaves the caller's timer at 9.
    drive.keyStatus = core::statuses::ataCommandProblem();
    timer = 9;
    EXPECT_EQ(10, control.getReadErrorRecoveryTimer(timer).getCode());
    EXPECT_EQ(9, timer);

    // Completed, but no registers came back: the timer is unknown, not the last one read.
    drive.keyStatus = core::Status();
    drive.registers = false;
    EXPECT_EQ(core::statuses::noSenseData(), control.getReadErrorRecoveryTimer(timer));
    EXPECT_EQ(9, timer);
    // A setter does not need returned registers, so it still succeeds while registers are off.
    EXPECT_TRUE(control.setReadErrorRecoveryTimer(70).succeeded());
}

// A drive with only the NVME set gets code 35 from both getters and setters. An ATA drive with
// both maker flags false gets code 1. Neither sends a command.
TEST(ErrorRecoveryControl, NvmeDrivesAndOtherMakersAreRefusedBeforeSending)
{
    auto script = std::make_shared<Script>();
    auto nvme = makeDevice(script, {"NVME"});
    setFlag(*nvme, props::Tavlo(), true);
    ErrorRecoveryControl onNvme(nvme);
    uint16_t timer = 0;
    EXPECT_EQ(35, onNvme.getReadErrorRecoveryTimer(timer).getCode());
    EXPECT_EQ(35, onNvme.setWriteErrorRecoveryTimer(1).getCode());

    SctDriveScript foreign;
    setFlag(*foreign.device, props::Tavlo(), false);
    setFlag(*foreign.device, props::TavloGen3SATA(), false);
    EXPECT_EQ(1, ErrorRecoveryControl(foreign.device).setReadErrorRecoveryTimer(1).getCode());
    EXPECT_TRUE(script->sent.empty());
    EXPECT_TRUE(foreign.script->sent.empty());
}

} // namespace
