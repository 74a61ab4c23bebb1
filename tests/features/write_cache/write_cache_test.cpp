// The write cache against a scripted ATA drive: SET FEATURES for the volatile
// cache and its guard, and the SCT state and reordering settings.
#include "features/write_cache/WriteCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "commands/ata/AtaCommand.h"
#include "tests/support/SctDrive.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
using sxv::features::write_cache::WriteCache;
using Bytes = std::vector<uint8_t>;

TEST(WriteCache, SetFeaturesSwitchesTheVolatileCache)
{
    // Disable and enable each send one SET FEATURES (0xEF) with sector count 0, using subcommand
    // 0x82 for disable and 0x02 for enable, in call order.
    SctDriveScript drive;
    setFlag(*drive.device, props::WriteCacheSupported(), true);
    WriteCache cache(drive.device);
    ASSERT_TRUE(cache.disableWriteCache().succeeded());
    ASSERT_TRUE(cache.enableWriteCache().succeeded());
    ASSERT_EQ(2u, drive.script->sent.size());
    const int expected[] = {0x82, 0x02};
    for (int i = 0; i < 2; ++i) {
        const auto& taskFile = drive.script->sent[i].ata()->getCurrentTaskFile();
        EXPECT_EQ(0xEF, taskFile.command);
        EXPECT_EQ(expected[i], taskFile.features);
        EXPECT_EQ(0, taskFile.sectorCount);
    }
}

TEST(WriteCache, TheGuardOfSetFeatures)
{
    struct Case {
        const char* what;
        std::function<void(core::Device&)> change;
        int code;
    };
    // The codes show which check comes first. With LSI set, the drive is refused with 3 even when
    // Tavlo is also false. It falls back to 1 only when the OEM text matches exactly, and a
    // lower-case spelling still gives 3, so the comparison is case-sensitive. Every case refuses
    // before sending a command.
    const Case cases[] = {
        {"another maker", [](core::Device& d) { setFlag(d, props::Tavlo(), false); }, 1},
        {"error string", [](core::Device& d) { setText(d, props::ErrorString(), "x"); }, 2},
        {"RAID volume", [](core::Device& d) { setFlag(d, props::RAID(), true); }, 11},
        {"cache not supported", [](core::Device& d) { setFlag(d, props::WriteCacheSupported(), false); }, 48},
        {"behind the RAID library, another OEM", [](core::Device& d) { setFlag(d, props::LSI(), true); }, 3},
        {"another maker behind the RAID library",
         [](core::Device& d) {
             setFlag(d, props::Tavlo(), false);
             setFlag(d, props::LSI(), true);
         },
         3},
        {"another maker behind the RAID library, its OEM",
         [](core::Device& d) {
             setFlag(d, props::Tavlo(), false);
             setFlag(d, props::LSI(), true);
             setText(d, props::OEM(), "Rerdon");
         },
         1},
        {"OEM in lower case",
         [](core::Device& d) {
             setFlag(d, props::LSI(), true);
             setText(d, props::OEM(), "rerdon");
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SctDriveScript drive;
        setFlag(*drive.device, props::WriteCacheSupported(), true);
        c.change(*drive.device);
        WriteCache cache(drive.device);
        EXPECT_EQ(c.code, cache.enableWriteCache().getCode());
        EXPECT_TRUE(drive.script->sent.empty());
    }
}

TEST(WriteCache, SctStateAndReordering)
{
    SctDriveScript drive; // "WriteCacheSupported" absent: the SCT settings still reach the drive
    WriteCache cache(drive.device);
    // States 0 and 4 are rejected with code 57 before any command, so only values from 1 to 3 can
    // reach the drive.
    EXPECT_EQ(57, cache.setWriteCacheState(0, false).getCode());
    EXPECT_EQ(57, cache.setWriteCacheState(4, false).getCode());
    EXPECT_TRUE(drive.script->sent.empty());

    ASSERT_TRUE(cache.setWriteCacheState(3, true).succeeded());
    // The nine key bytes are little-endian words: action 4, function 1 (set), feature 1 for the
    // cache state or 2 for reordering, then the state. The last byte is 0 for the (3, true) call
    // and 1 for the (false, false) call.
    EXPECT_EQ((Bytes{0x04, 0x00, 0x01, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}), drive.lastKeyBytes(9));
    ASSERT_TRUE(cache.setWriteCacheReorderingState(false, false).succeeded());
    EXPECT_EQ((Bytes{0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x00, 0x01}), drive.lastKeyBytes(9));

    struct Read {
        uint16_t state;
        bool enabled;
    };
    // Reordering reads as enabled only for state 1, while 2 and 3 read as disabled. Seeding
    // enabled with the opposite value proves the call writes its result.
    for (const Read& r : {Read{1, true}, Read{2, false}, Read{3, false}}) {
        drive.returned = r.state;
        bool enabled = !r.enabled;
        ASSERT_TRUE(cache.isWriteCacheReorderingStateEnabled(enabled).succeeded());
        EXPECT_EQ(r.enabled, enabled) << r.state;
    }
    // getWriteCacheState hands back the raw word unchanged, here 0x0203. Its six-byte key uses
    // function 2 (return) for feature 1.
    drive.returned = 0x0203;
    uint16_t state = 0;
    ASSERT_TRUE(cache.getWriteCacheState(state).succeeded());
    EXPECT_EQ(0x0203, state);
    EXPECT_EQ((Bytes{0x04, 0x00, 0x02, 0x00, 0x01, 0x00}), drive.lastKeyBytes(6));
}

} // namespace
