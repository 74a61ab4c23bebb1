// SCT data tables, feature control and the settings kept under it, against a
// scripted Gen3 SATA drive: the key sectors they write, what they refuse
// before sending, and what they read back.
#include "features/sct/FeatureControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/physical_sector_size/PhysicalSectorSize.h"
#include "features/pli_test_time_interval/PLITestTimeInterval.h"
#include "features/sct/DataTable.h"
#include "features/sct/TemperatureLoggingInterval.h"
#include "features/word47/Word47.h"
#include "tests/support/SctDrive.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace sct = sxv::features::sct;
using Bytes = std::vector<uint8_t>;

// Each test gets a fresh SctDriveScript, a scripted Gen3 SATA drive that records the key sectors
// written to it; loops that need a changed drive make their own.
class SctFeatures : public ::testing::Test {
protected:
    SctDriveScript drive;
};

TEST_F(SctFeatures, DataTableReadsItsTableAndRefusesWithoutOne)
{
    // Without a table id the read is refused with code 55 before anything is sent.
    sct::data_table::DataTable table(drive.device);
    EXPECT_EQ(55, table.readDataTable().getCode());
    EXPECT_TRUE(drive.script->sent.empty());

    table.setTableId(sct::PHY_SPEED_TABLE);
    ASSERT_TRUE(table.readDataTable().succeeded());
    // The key fields are little-endian 16-bit values; with zero sectors only the key sector is
    // written, and the data buffer stays empty.
    EXPECT_EQ((Bytes{0x05, 0x00, 0x01, 0x00, 0x04, 0xC0, 0x00}), drive.lastKeyBytes(7));
    EXPECT_EQ(1u, drive.script->sent.size()) << "no sectors asked for: no read";
    EXPECT_EQ(0u, table.getDataBuffer().size());

    // A drive without a sector size reads 512-byte sectors.
    table.setSectors(1);
    // One sector on a drive with no sector size gives a 512-byte buffer.
    ASSERT_TRUE(table.readDataTable().succeeded());
    ASSERT_EQ(512u, table.getDataBuffer().size());
    EXPECT_EQ(0xA5, table.getDataBuffer()[511]);
}

TEST_F(SctFeatures, FeatureControlWritesCodeStateAndOptionFlags)
{
    sct::feature_control::FeatureControl control(drive.device, sct::PLI_TEST_TIME_INTERVAL);
    ASSERT_TRUE(control.setValue(0x0102).succeeded());
    // Bytes 4-5 hold the feature code, bytes 6-7 the state (0x0102 goes out as 02 01), and byte 8
    // the option flags, which are 1 by default.
    EXPECT_EQ((Bytes{0x04, 0x00, 0x01, 0x00, 0x00, 0xD0, 0x02, 0x01, 0x01, 0x00}), drive.lastKeyBytes(10));

    control.setVolatileFlag(true);
    ASSERT_TRUE(control.setValue(0x0102).succeeded());
    EXPECT_EQ(0x00, drive.lastKeyBytes(9)[8]) << "a volatile state is not kept";

    // A read carries what the set wrote and returns count + LBA low << 8.
    drive.returned = 0x0A05;
    uint16_t state = 7;
    ASSERT_TRUE(control.readValue(state).succeeded());
    EXPECT_EQ(0x0A05, state);
    // A read writes function code 2 with the same feature code and state as the set, which wrote
    // function code 1.
    EXPECT_EQ((Bytes{0x04, 0x00, 0x02, 0x00, 0x00, 0xD0, 0x02, 0x01, 0x00}), drive.lastKeyBytes(9));

    uint16_t flags = 0;
    ASSERT_TRUE(control.readOptionFlag(flags).succeeded());
    // readOptionFlag sends function code 3.
    EXPECT_EQ(3, drive.keySectors().back().functionCode);

    drive.keyStatus = core::statuses::ataCommandProblem();
    state = 7;
    // A failed key write returns the drive's status, code 10.
    EXPECT_EQ(10, control.readValue(state).getCode());
    EXPECT_EQ(7, state) << "a failed read leaves the caller's value";

    // A write that succeeds with no registers back (a translation layer that returns none)
    // answers nothing: the read fails rather than give an earlier or a default value.
    drive.keyStatus = core::Status();
    drive.registers = false;
    EXPECT_EQ(core::statuses::noSenseData(), control.readValue(state));
    EXPECT_EQ(7, state);
    EXPECT_EQ(core::statuses::noSenseData(), control.readOptionFlag(flags));
    EXPECT_TRUE(control.setValue(0x0102).succeeded()) << "a set needs no answer";
}

// Each case breaks one condition; both setValue and readValue return that case's code (3, 11, 1 or
// 2) and send nothing.
TEST_F(SctFeatures, FeatureControlRunsOnlyOnGen3SataDrivesOfTheMaker)
{
    struct Case {
        const char* what;
        std::function<void(core::Device&)> change;
        int code;
    };
    const Case cases[] = {
        {"not Gen3 SATA", [](core::Device& d) { setFlag(d, props::TavloGen3SATA(), false); }, 3},
        {"RAID volume", [](core::Device& d) { setFlag(d, props::RAID(), true); }, 11},
        {"another maker", [](core::Device& d) { setFlag(d, props::Tavlo(), false); }, 1},
        {"error string", [](core::Device& d) { setText(d, props::ErrorString(), "x"); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SctDriveScript fresh;
        c.change(*fresh.device);
        // Feature code 1 plays no part here: the refusal comes from the device checks alone.
        sct::feature_control::FeatureControl control(fresh.device, 1);
        uint16_t state = 0;
        EXPECT_EQ(c.code, control.setValue(1).getCode());
        EXPECT_EQ(c.code, control.readValue(state).getCode());
        EXPECT_TRUE(fresh.script->sent.empty());
    }
}

// Value checks run before device checks: PLI 7 on a non-Gen3 drive gets the value code 58, while
// an accepted value of 3 off Gen3 gets 3.
TEST_F(SctFeatures, SettingsCheckTheirValueFirstThenTheirProducts)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<sct::feature_control::FeatureControl>(std::shared_ptr<core::Device>)> make;
        std::string product;
        bool gen3;
        uint16_t value;
        int code;
        int state; // the state sent; -1 nothing sent
        uint16_t featureCode;
    };
    using sxv::features::physical_sector_size::PhysicalSectorSize;
    using sxv::features::pli_test_time_interval::PLITestTimeInterval;
    using sxv::features::temperature_logging_interval::TemperatureLoggingInterval;
    using sxv::features::word47::Word47;
    auto pli = [](std::shared_ptr<core::Device> d) { return std::make_unique<PLITestTimeInterval>(d); };
    auto pss = [](std::shared_ptr<core::Device> d) { return std::make_unique<PhysicalSectorSize>(d); };
    auto tli = [](std::shared_ptr<core::Device> d) { return std::make_unique<TemperatureLoggingInterval>(d); };
    auto w47 = [](std::shared_ptr<core::Device> d) { return std::make_unique<Word47>(d); };
    // Sector size maps 512 to state 0 and 4096 to state 1, and other values get 59; the refusal of
    // the lower-case product shows that product matching ignores case; the logging interval uses
    // feature code 3 and passes 0 and 0xFFFF through.
    const Case cases[] = {
        {"PLI 6", pli, "", true, 6, 0, 6, 0xD000},
        {"PLI 0", pli, "", true, 0, 0, 0, 0xD000},
        {"PLI 7", pli, "", true, 7, 58, -1, 0},
        {"PLI 0xFFFF", pli, "", true, 0xFFFF, 58, -1, 0},
        {"PLI 7 on an unsupported drive", pli, "", false, 7, 58, -1, 0},
        {"PLI off Gen3", pli, "", false, 3, 3, -1, 0},
        {"sector 4096", pss, "", true, 4096, 0, 1, 0xD801},
        {"sector 512", pss, "", true, 512, 0, 0, 0xD801},
        {"sector 1 (a state, not a size)", pss, "", true, 1, 59, -1, 0},
        {"sector 1024", pss, "", true, 1024, 59, -1, 0},
        {"sector on Zalgak in lower case", pss, "zalgak", true, 512, 3, -1, 0},
        {"logging interval 0", tli, "", true, 0, 0, 0, 3},
        {"logging interval 0xFFFF", tli, "", true, 0xFFFF, 0, 0xFFFF, 3},
        {"word 47 on Matnex Tamnix", w47, "MATNEX TAMNIX", true, 1, 0, 1, 0xD803},
        {"word 47 on Matnex HD", w47, "Matnex HD", true, 1, 3, -1, 0},
        {"word 47 without a product", w47, "", true, 0, 3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SctDriveScript fresh;
        setText(*fresh.device, props::Product(), c.product);
        setFlag(*fresh.device, props::TavloGen3SATA(), c.gen3);
        auto setting = c.make(fresh.device);
        EXPECT_EQ(c.code, setting->setValue(c.value).getCode());
        if (c.state < 0) {
            EXPECT_TRUE(fresh.script->sent.empty());
            continue;
        }
        // A setting that is sent writes exactly one key sector, with option flags 1 and the case's
        // feature code and state.
        ASSERT_EQ(1u, fresh.keySectors().size());
        const Bytes key = fresh.lastKeyBytes(9);
        EXPECT_EQ(c.featureCode, key[4] | key[5] << 8);
        EXPECT_EQ(c.state, key[6] | key[7] << 8);
        EXPECT_EQ(1, key[8]);
    }

    // The product checks guard reads too.
    SctDriveScript zalgak;
    // The product that setValue refuses also blocks readValue, with code 3, before sending.
    setText(*zalgak.device, props::Product(), "Zalgak");
    sxv::features::physical_sector_size::PhysicalSectorSize size(zalgak.device);
    uint16_t state = 0;
    EXPECT_EQ(3, size.readValue(state).getCode());
    EXPECT_TRUE(zalgak.script->sent.empty());
}

} // namespace
