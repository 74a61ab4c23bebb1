/*
 * Tests the endurance analyzer against a scripted maker ATA drive whose SMART data read (0xB0)
 * returns a sector holding attributes E2 and E4 with chosen raw values. Lifespan in years is
 * worked out from those two values, while zero or reset values give failure statuses and leave the
 * output untouched. canRun() checks RAID, the maker flag, the error string, the product and the
 * firmware revision, in that order. A refusal also blocks getLifespan() and reset(), and no
 * command is sent. reset() sends two commands.
 */
#include "features/endurance_analyzer/EnduranceAnalyzer.h"

#include <gtest/gtest.h>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::features::endurance_analyzer::EnduranceAnalyzer;
namespace props = sxv::core::properties;
namespace statuses = sxv::features::statuses;
namespace products = sxv::features::product_identifiers::tavlo_ssd::products;

// A maker's ATA drive whose SMART data holds E2 and E4 with the given raw
// values (an id of 0 leaves the attribute out).
struct WorkloadDrive {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;
    // Both raw values are read through this when each reply is built. Changing them, or withE4,
    // after construction affects later reads.
    uint64_t wear;
    uint64_t minutes;
    bool withE4 = true;

    WorkloadDrive(uint64_t wear, uint64_t minutes) : wear(wear), minutes(minutes)
    {
        device = makeDevice(script, {"ATA"});
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::SMARTEnabled(), true);
        // Any command other than 0xB0 succeeds with no data, so the commands sent by reset()
        // complete.
        script->handler = [this](const sxv::core::Command& command) {
            if (ataOpcode(command) != 0xB0) {
                return Reply::ok();
            }
            // The entries start at offsets 2 and 14, twelve bytes apart. Each has an id byte, and
            // its raw value is written as six little-endian bytes starting five bytes after the
            // id.
            Payload sector(512);
            sector.at(2) = 0xE2;
            putLe(sector, 2 + 5, this->wear, 6);
            if (withE4) {
                sector.at(14) = 0xE4;
                putLe(sector, 14 + 5, this->minutes, 6);
            }
            return Reply::ok(sector);
        };
    }
};

// The expected values treat the raw wear as raw/1024: 512 acts as 0.5 and 0x10000 as 64. For 512
// and 120 minutes the result is 120 × 100 / 0.5 = 24000, divided by 525948.766, which is about
// 0.0456. The second drive shows that wear wider than 16 bits is read in full.
TEST(EnduranceAnalyzer, ExtrapolatesTheWearToFullLife)
{
    WorkloadDrive drive(512, 120);
    EnduranceAnalyzer analyzer(drive.device);
    double years = -1;
    ASSERT_EQ(Status(), analyzer.getLifespan(years));
    EXPECT_NEAR(120.0 * 100.0 / 0.5 / 525948.766, years, 1e-12);

    WorkloadDrive large(0x10000, 60);
    EnduranceAnalyzer second(large.device);
    ASSERT_EQ(Status(), second.getLifespan(years));
    EXPECT_NEAR(60.0 * 100.0 / 64.0 / 525948.766, years, 1e-12);
}

// Every refusal here has category 10. Zero wear gives code 74. A wear of 0xFFFF gives 75 whatever
// the minutes, and so does nonzero wear with zero minutes. The status is also stored, and years
// keeps its old value.
TEST(EnduranceAnalyzer, NoValidWorkloadGivesAStatusAndNoYears)
{
    struct Case {
        const char* what;
        uint64_t wear;
        uint64_t minutes;
        int code;
    };
    const Case cases[] = {
        {"no wear", 0, 120, 74},
        {"reset values", 0xFFFF, 120, 75},
        {"reset values, no time", 0xFFFF, 0, 75},
        {"wear without any timed minutes", 512, 0, 75},
    };
    for (const Case& c : cases) {
        WorkloadDrive drive(c.wear, c.minutes);
        EnduranceAnalyzer analyzer(drive.device);
        double years = 42;
        Status result = analyzer.getLifespan(years);
        EXPECT_EQ(10, result.getCategory()) << c.what;
        EXPECT_EQ(c.code, result.getCode()) << c.what;
        EXPECT_EQ(result, analyzer.getStatus()) << c.what;
        EXPECT_EQ(42, years) << c.what;
    }
}

TEST(EnduranceAnalyzer, MissingTimerIsNotSupported)
{
    WorkloadDrive drive(512, 120);
    // Setting withE4 after construction still works, because the handler reads the flag when it
    // answers.
    drive.withE4 = false;
    EnduranceAnalyzer analyzer(drive.device);
    double years = 0;
    EXPECT_EQ(statuses::driveNotSupported(), analyzer.getLifespan(years));
}

// Expected codes: RAID gives 11 even without the maker flag, not the maker's drive gives 1, a
// non-empty error string gives 2, Baskil and Dotpin give 3. A Timsun firmware revision below
// "02M0", or one too short to hold a revision, gives 63. "02M0" and "03A1" pass.
TEST(EnduranceAnalyzer, CanRunRefusesInOrder)
{
    struct Case {
        const char* what;
        bool raid;
        bool tavlo;
        std::string errorString;
        std::string product;
        std::string firmware;
        int code;
    };
    const Case cases[] = {
        {"RAID before maker", true, false, "", "", "", 11},
        {"not the maker's", false, false, "", "", "", 1},
        {"disable logical", false, true, "X", products::Baskil, "", 2},
        {"Baskil", false, true, "", products::Baskil, "", 3},
        {"Dotpin", false, true, "", products::Dotpin, "", 3},
        {"old Timsun", false, true, "", products::Timsun, "XXXX02L9", 63},
        {"short firmware", false, true, "", products::Timsun, "XXXX", 63},
        {"current Timsun", false, true, "", products::Timsun, "XXXX02M0", 0},
        {"newer Timsun", false, true, "", products::Timsun, "XXXX03A1", 0},
    };
    for (const Case& c : cases) {
        WorkloadDrive drive(512, 120);
        setFlag(*drive.device, props::RAID(), c.raid);
        setFlag(*drive.device, props::Tavlo(), c.tavlo);
        // Only a non-empty error string is set, so the other cases leave the property absent
        // rather than empty.
        if (!c.errorString.empty()) {
            setText(*drive.device, props::ErrorString(), c.errorString);
        }
        setText(*drive.device, props::Product(), c.product);
        setText(*drive.device, props::Firmware(), c.firmware);
        EnduranceAnalyzer analyzer(drive.device);
        EXPECT_EQ(c.code, analyzer.canRun().getCode()) << c.what;
        if (c.code != 0) {
            double years = 7;
            EXPECT_EQ(c.code, analyzer.getLifespan(years).getCode()) << c.what;
            EXPECT_EQ(7, years) << c.what;
            EXPECT_EQ(c.code, analyzer.reset().getCode()) << c.what;
            EXPECT_TRUE(drive.script->sent.empty()) << c.what;
        }
    }
}

// reset() sends two commands: the first has features 0xD4 and the second has command 0xE0.
TEST(EnduranceAnalyzer, ResetRestartsTheCounters)
{
    WorkloadDrive drive(512, 120);
    EnduranceAnalyzer analyzer(drive.device);
    ASSERT_EQ(Status(), analyzer.reset());
    ASSERT_EQ(2u, drive.script->sent.size());
    EXPECT_EQ(0xD4, drive.script->sent[0].ata()->getCurrentTaskFile().features);
    EXPECT_EQ(0xE0, drive.script->sent[1].ata()->getCurrentTaskFile().command);
}

} // namespace
