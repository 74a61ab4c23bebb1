// The PHY speed against a scripted Gen3 SATA drive: the speed codes of the
// data table and of the set action, exact speeds only, the checks before
// anything is sent, and the communication initialisation after a set.
#include "features/phy_speed/PhySpeed.h"

#include <gtest/gtest.h>

#include "features/FeatureStatuses.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
using sxv::features::phy_speed::PhySpeed;

// Each code is placed alone in a one-byte table. Code 0 reads as 6.0, the highest speed, not the
// lowest. Codes outside 0 to 2 (here 7 and 0xFF) still succeed but give 0.0.
TEST(PhySpeed, TableByteGivesTheSpeed)
{
    struct Case {
        uint8_t code;
        double speed;
    };
    for (const Case& c : {Case{0, 6.0}, Case{1, 1.5}, Case{2, 3.0}, Case{7, 0.0}, Case{0xFF, 0.0}}) {
        SctDrive drive;
        Payload table(1);
        table[0] = c.code;
        // The table is keyed by 0xC004, and the read must carry that key low byte first in the
        // key's first two parameter bytes: 0x04, then 0xC0.
        drive.tables[0xC004] = table;
        PhySpeed phySpeed(drive.device);
        // The -1 sentinel proves that a successful read really writes the speed, including the 0.0
        // results.
        double speed = -1;
        ASSERT_TRUE(phySpeed.getPhySpeed(speed).succeeded()) << int(c.code);
        EXPECT_EQ(c.speed, speed) << int(c.code);
        ASSERT_EQ(1u, drive.keys.size());
        EXPECT_EQ((Requests{{5, 1}}), drive.requests());
        EXPECT_EQ(0x04, drive.keys[0].parameters[0]);
        EXPECT_EQ(0xC0, drive.keys[0].parameters[1]);
    }
}

TEST(PhySpeed, SetSendsTheFunctionCodeThenCommunicationInitialisation)
{
    struct Case {
        double speed;
        uint16_t function;
    };
    // The function codes run 0, 1, 2 in rising speed order (1.5, 3.0, 6.0). This differs from the
    // table bytes read above, where 0 means 6.0.
    for (const Case& c : {Case{1.5, 0}, Case{3.0, 1}, Case{6.0, 2}}) {
        SctDrive drive;
        PhySpeed phySpeed(drive.device);
        ASSERT_TRUE(phySpeed.setPhySpeed(c.speed).succeeded()) << c.speed;
        EXPECT_EQ((Requests{{0xC004, c.function}, {0xC100, 0}}), drive.requests()) << c.speed;
    }
}

TEST(PhySpeed, SecondSetOnOneObjectStillCarriesTheSpeedAction)
{
    SctDrive drive;
    PhySpeed phySpeed(drive.device);
    ASSERT_TRUE(phySpeed.setPhySpeed(3.0).succeeded());
    ASSERT_TRUE(phySpeed.setPhySpeed(6.0).succeeded());
    // Both sets produce the same two-request pattern, each carrying its own function code followed
    // by the same second request.
    EXPECT_EQ((Requests{{0xC004, 1}, {0xC100, 0}, {0xC004, 2}, {0xC100, 0}}), drive.requests());
}

TEST(PhySpeed, RefusalsSendNothing)
{
    struct Case {
        const char* name;
        bool gen3;
        bool raidMember;
        double speed;
        Status expected;
    };
    // In the third case the speed error wins over RAID membership, so the speed is checked first.
    // The "almost 1.5" case shows there is no tolerance: only exact speeds are accepted.
    const Case cases[] = {
        {"other speed", true, false, 2.5, fs::invalidPhySpeed()},
        {"almost 1.5", true, false, 1.5000001, fs::invalidPhySpeed()},
        {"other speed on a RAID member", true, true, 2.5, fs::invalidPhySpeed()},
        {"RAID member", true, true, 3.0, fs::raidMember()},
        {"not Gen3", false, false, 3.0, fs::driveNotSupported()},
    };
    for (const Case& c : cases) {
        SctDrive drive(c.gen3);
        setFlag(*drive.device, props::RAIDMember(), c.raidMember);
        PhySpeed phySpeed(drive.device);
        EXPECT_EQ(c.expected, phySpeed.setPhySpeed(c.speed)) << c.name;
        double speed = -1;
        // Reads are checked only for the 3.0 cases, where the refusal comes from the drive rather
        // than the speed. The read must return the same status, zero the output and send nothing.
        if (c.speed == 3.0) {
            EXPECT_EQ(c.expected, phySpeed.getPhySpeed(speed)) << c.name;
            EXPECT_EQ(0.0, speed) << c.name;
        }
        EXPECT_TRUE(drive.script->sent.empty()) << c.name;
    }
}

TEST(PhySpeed, FailedOrEmptyReads)
{
    SctDrive drive;
    drive.failWith = sxv::core::statuses::ataCommandProblem();
    PhySpeed phySpeed(drive.device);
    double speed = -1;
    // The drive's failure status comes back unchanged, and the output is zeroed even though the
    // read failed.
    EXPECT_EQ(sxv::core::statuses::ataCommandProblem(), phySpeed.getPhySpeed(speed));
    EXPECT_EQ(0.0, speed);

    SctDrive shortDrive;
    // With no data bytes, the data phase is shorter than the one byte the read asks for.
    shortDrive.dataBytes = 0;
    PhySpeed other(shortDrive.device);
    EXPECT_FALSE(other.getPhySpeed(speed).succeeded()) << "a data phase shorter than asked fails";
    EXPECT_EQ(0.0, speed);
}

} // namespace
