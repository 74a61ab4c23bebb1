/*
 * Drives AtaSMART against a scripted fake ATA drive and checks how it reads the SMART data and
 * thresholds sectors, builds attribute records from them and reports its status. Sectors writes
 * entries into the 12-byte slots that start at byte 2 of each 512-byte sector, and AtaDrive
 * answers the two SMART read requests with copies of those bytes, or with a failure when a flag is
 * set. Each test builds a drive, runs a check, a read or a reset, then inspects the records, the
 * raw buffers, the status and the commands the script recorded. Records follow device property
 * changes at once, but new drive bytes only after another readSmart.
 */
#include "features/smart/AtaSMART.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/product_identifiers/ProductNames.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::features::smart::AtaSMART;
using sxv::features::smart::SMARTAttributeList;
namespace columns = sxv::features::smart::columns;
namespace props = sxv::core::properties;
namespace statuses = sxv::features::statuses;
namespace products = sxv::features::product_identifiers::tavlo_ssd::products;

// Feature-register values that select the read-data and read-thresholds subcommands of the ATA
// SMART command 0xB0.
constexpr uint8_t READ_DATA = 0xD0;
constexpr uint8_t READ_THRESHOLDS = 0xD1;

// One attribute as the test writes it: the first five fields go into the data sector, the
// threshold into the thresholds sector at the same slot.
struct Entry {
    uint8_t id;
    uint16_t flags;
    uint8_t normalized;
    uint8_t worst;
    uint64_t raw;
    uint8_t threshold;
};

// A SMART data sector and the thresholds sector, entry by entry.
struct Sectors {
    Payload data = Payload(512);
    Payload thresholds = Payload(512);

    // Fills slots in order from 0; an empty list leaves both sectors all zero, so the first id the
    // parser sees is 0.
    explicit Sectors(const std::vector<Entry>& entries)
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            put(static_cast<uint32_t>(i), entries[i]);
        }
    }
    // Writes one slot into both sectors; tests call it again later to change what the drive
    // returns on its next read.
    void put(uint32_t slot, const Entry& e)
    {
        // Slot i starts at byte 2 + 12 * i, so slot 0 is at 2 and slot 29 at 350, and 30 slots end
        // at byte 362 of the 512.
        const uint32_t at = 2 + 12 * slot;
        data.at(at) = e.id;
        // Flags take two little-endian bytes, normalized and worst one byte each, and raw the six
        // bytes at offsets 5 to 10 of the slot.
        putLe(data, at + 1, e.flags, 2);
        data.at(at + 3) = e.normalized;
        data.at(at + 4) = e.worst;
        putLe(data, at + 5, e.raw, 6);
        // The thresholds sector repeats the id at the same offset and keeps the threshold in the
        // byte after it.
        thresholds.at(at) = e.id;
        thresholds.at(at + 1) = e.threshold;
    }
};

// A maker's ATA drive with SMART on, answering from the given sectors.
struct AtaDrive {
    // Shared with the device, so the test can read back every command sent and swap the handler.
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;
    // A member, so tests can edit its bytes between reads; the handler copies them at each
    // request.
    Sectors sectors;
    Reply dataReply = Reply::ok();
    Reply thresholdsReply = Reply::ok();
    // Set by a test to make the matching SMART read fail with an ATA command problem while the
    // other read still answers.
    bool failData = false;
    bool failThresholds = false;

    explicit AtaDrive(const std::vector<Entry>& entries, std::vector<std::string> sets = {"ATA"}) : sectors(entries)
    {
        device = makeDevice(script, sets);
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::SMARTEnabled(), true);
        // Captures this, so the drive must stay where it was built; a copy or move would leave the
        // handler pointing at the old object.
        script->handler = [this](const sxv::core::Command& command) {
            // Only SMART commands with one of the two read features get sector bytes; every other
            // command, such as the ReadDMA a read also sends, gets an empty ok.
            if (ataOpcode(command) == 0xB0 && ataFeatures(command) == READ_DATA) {
                return failData ? Reply::fail(sxv::core::statuses::ataCommandProblem())
                                : Reply::ok(Payload(sectors.data.data(), 512));
            }
            if (ataOpcode(command) == 0xB0 && ataFeatures(command) == READ_THRESHOLDS) {
                return failThresholds ? Reply::fail(sxv::core::statuses::ataCommandProblem())
                                      : Reply::ok(Payload(sectors.thresholds.data(), 512));
            }
            return Reply::ok();
        };
    }
};

// Collects each record's ID column in order, to compare which attributes were kept.
std::vector<std::string> ids(const SMARTAttributeList& records)
{
    std::vector<std::string> result;
    for (const auto& r : records) {
        result.push_back(r->getText(columns::ID()));
    }
    return result;
}

TEST(AtaSMART, ReadsBothSectorsAndBuildsRecords)
{
    // Power-on hours (0x09) and attribute 0xB8 with threshold 90; the first record is checked
    // column by column, the second only for its id and threshold.
    AtaDrive drive({{0x09, 0x0032, 100, 99, 500, 0}, {0xB8, 0x0033, 100, 100, 0, 90}});
    AtaSMART smart(drive.device);
    ASSERT_EQ(Status(), smart.readSmart());
    // With the ATA set, a ReadDMA goes out before the two SMART requests, in this order.
    EXPECT_EQ((std::vector<std::string>{"ReadDMA", "SMARTReadData", "SMARTReadThresholds"}), drive.script->names());

    SMARTAttributeList records = smart.getSmartAttributes();
    ASSERT_EQ(2u, records.size());
    const auto& hours = *records[0];
    EXPECT_EQ("09", hours.getName());
    EXPECT_EQ("Power-On Hours Count", hours.getText(columns::Description()));
    EXPECT_EQ(500u, hours.properties.getUInt64(columns::Raw()));
    // Raw is stored as 8 bytes and threshold as 4, whatever widths the sectors give them.
    EXPECT_EQ(8u, hours.properties.getSize(columns::Raw()));
    EXPECT_EQ(100u, hours.properties.getUInt32(columns::Normalized()));
    EXPECT_EQ(99u, hours.properties.getUInt32(columns::Worst()));
    // The Status column carries the two flag bytes, 0x0032 here.
    EXPECT_EQ(0x32u, hours.properties.getUInt32(columns::Status()));
    EXPECT_EQ(4u, hours.properties.getSize(columns::Threshold()));
    EXPECT_EQ("Pass", hours.getText(columns::Action()));
    EXPECT_EQ("B8", records[1]->getText(columns::ID()));
    EXPECT_EQ(90u, records[1]->properties.getUInt32(columns::Threshold()));

    auto raw = smart.getRawData();
    ASSERT_EQ(2u, raw.size());
    // Both whole 512-byte sectors are kept under these two keys.
    EXPECT_EQ(512u, raw["SMART_Attributes"].size());
    EXPECT_EQ(512u, raw["SMART_Thresholds"].size());
}

TEST(AtaSMART, VerdictFailsPrefailOrB8AttributesAtOrBelowThreshold)
{
    struct Case {
        Entry entry;
        const char* action;
    };
    // Fail needs the attribute to be prefail (flag bit 0) or to have id 0xB8, and its normalized
    // value at or below the threshold: 0xB8 at 100 against 100 fails, at 101 passes; 0x05 with
    // flags 0 passes even at 0 against 200; with flags 1, 0 against 0 still fails; flags 3 at 11
    // against 10 passes.
    const Case cases[] = {
        {{0xB8, 0x0000, 100, 100, 0, 100}, "Fail"}, {{0xB8, 0x0000, 101, 100, 0, 100}, "Pass"},
        {{0x05, 0x0001, 10, 10, 0, 10}, "Fail"},    {{0x05, 0x0000, 10, 10, 0, 10}, "Pass"},
        {{0x05, 0x0000, 0, 0, 0, 200}, "Pass"},     {{0x05, 0x0001, 0, 0, 0, 0}, "Fail"},
        {{0x05, 0x0003, 11, 11, 0, 10}, "Pass"},
    };
    for (const Case& c : cases) {
        // A new drive per case, so each record comes from a table with a single entry.
        AtaDrive drive({c.entry});
        AtaSMART smart(drive.device);
        ASSERT_EQ(Status(), smart.readSmart());
        SMARTAttributeList records = smart.getSmartAttributes();
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ(c.action, records[0]->getText(columns::Action()))
            << std::hex << int(c.entry.id) << " flags " << c.entry.flags << " n " << std::dec << int(c.entry.normalized)
            << " t " << int(c.entry.threshold);
    }
}

TEST(AtaSMART, TableEndsAtTheFirstEmptyIdAndHoldsAtMostThirtyEntries)
{
    std::vector<Entry> entries;
    // Ids 0x01 to 0x1E with raw values 0 to 29 fill all 30 slots.
    for (uint8_t i = 0; i < 30; ++i) {
        entries.push_back({static_cast<uint8_t>(0x01 + i), 0, 100, 100, i, 0});
    }
    AtaDrive full(entries);
    // Byte 362 starts where a 31st slot would be; a nonzero id there still yields 30 records, so
    // the table is capped at 30.
    full.sectors.data.at(2 + 12 * 30) = 0x77; // past the table: never read
    AtaSMART fullSmart(full.device);
    fullSmart.readSmart();
    EXPECT_EQ(30u, fullSmart.getSmartAttributes().size());

    // An id of 0 in slot 5 ends the table, so slots 6 to 29 are dropped even though they hold ids.
    entries[5].id = 0;
    AtaDrive cut(entries);
    AtaSMART cutSmart(cut.device);
    cutSmart.readSmart();
    EXPECT_EQ((std::vector<std::string>{"01", "02", "03", "04", "05"}), ids(cutSmart.getSmartAttributes()));

    // All-zero sectors: the first slot already has id 0, giving no records.
    AtaDrive empty({});
    AtaSMART emptySmart(empty.device);
    emptySmart.readSmart();
    EXPECT_TRUE(emptySmart.getSmartAttributes().empty());
}

TEST(AtaSMART, ThresholdIsTakenByPositionWhateverItsId)
{
    // Prefail attribute 0x05 at normalized 50, with no threshold written for it.
    AtaDrive drive({{0x05, 0x0001, 50, 50, 0, 0}});
    // Bytes 2 and 3 are the first threshold slot; a different id there still gives its threshold
    // 60 to the data entry in that slot, and 50 <= 60 makes it fail.
    drive.sectors.thresholds.at(2) = 0xC2; // another id at the same place
    drive.sectors.thresholds.at(3) = 60;
    AtaSMART smart(drive.device);
    smart.readSmart();
    SMARTAttributeList records = smart.getSmartAttributes();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(60u, records[0]->properties.getUInt32(columns::Threshold()));
    EXPECT_EQ("Fail", records[0]->getText(columns::Action()));
}

TEST(AtaSMART, TimedWorkloadAttributesAreHiddenOnBaskilDrives)
{
    // Five attributes 0xE1 to 0xE5; on the two Baskil products the middle three are left out, on
    // Baskil_2 all five stay.
    const std::vector<Entry> entries = {{0xE1, 0, 100, 100, 1, 0},
                                        {0xE2, 0, 100, 100, 2, 0},
                                        {0xE3, 0, 100, 100, 3, 0},
                                        {0xE4, 0, 100, 100, 4, 0},
                                        {0xE5, 0, 100, 100, 5, 0}};
    for (const std::string& product : {products::Baskil, products::Baskil_SLC}) {
        AtaDrive drive(entries);
        setText(*drive.device, props::Product(), product);
        AtaSMART smart(drive.device);
        smart.readSmart();
        EXPECT_EQ((std::vector<std::string>{"E1", "E5"}), ids(smart.getSmartAttributes())) << product;
    }
    AtaDrive other(entries);
    setText(*other.device, props::Product(), products::Baskil_2);
    AtaSMART smart(other.device);
    smart.readSmart();
    EXPECT_EQ(5u, smart.getSmartAttributes().size());
}

TEST(AtaSMART, PowerOnHoursBehindTheRaidControllerUseFourRawBytes)
{
    // Bytes 0 to 3 hold 1 and bytes 4 to 5 hold 5, so the six-byte value is 5 * 2^32 + 1 while the
    // four low bytes alone give 1.
    const uint64_t raw = (uint64_t(5) << 32) | 1;
    // With the LSI flag the record keeps only the four low raw bytes, without it the whole raw
    // value.
    for (bool lsi : {true, false}) {
        AtaDrive drive({{0x09, 0, 100, 100, raw, 0}});
        setFlag(*drive.device, props::LSI(), lsi);
        AtaSMART smart(drive.device);
        smart.readSmart();
        SMARTAttributeList records = smart.getSmartAttributes();
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ(lsi ? 1u : raw, records[0]->properties.getUInt64(columns::Raw()));
    }
}

// The records are parsed once per state of the tables: every caller gets its own copy, and a
// new read, or a change of the properties the parse reads, is seen by the next call.
TEST(AtaSMART, RecordsFollowTheTablesAndThePropertiesTheyAreParsedWith)
{
    AtaDrive drive({{0x09, 0, 100, 100, 500, 0}, {0xE2, 0, 100, 100, 7, 0}});
    AtaSMART smart(drive.device);
    ASSERT_EQ(Status(), smart.readSmart());
    // Each lookup returns its own record, so the edit to this copy below does not reach the next
    // lookup.
    std::unique_ptr<sxv::features::smart::SMARTAttribute> hours = smart.getSmartAttribute("09");
    ASSERT_TRUE(hours);
    hours->setProperty(columns::Raw(), uint64_t(1));
    EXPECT_EQ(500u, smart.getSmartAttribute("09")->properties.getUInt64(columns::Raw()));
    SMARTAttributeList first = smart.getSmartAttributes();
    // Clearing a returned list likewise leaves the records held inside untouched.
    first.clear();
    EXPECT_EQ((std::vector<std::string>{"09", "E2"}), ids(smart.getSmartAttributes()));
    // An id that is not in the table yields an empty pointer.
    EXPECT_FALSE(smart.getSmartAttribute("C2"));

    // New drive bytes alone do not change the records: they follow the sectors of the last
    // readSmart until the next one.
    drive.sectors.put(0, {0x09, 0, 100, 100, 600, 0});
    EXPECT_EQ(500u, smart.getSmartAttribute("09")->properties.getUInt64(columns::Raw()));
    ASSERT_EQ(Status(), smart.readSmart());
    EXPECT_EQ(600u, smart.getSmartAttribute("09")->properties.getUInt64(columns::Raw()));

    // A product change applies on the next call without a new read: as a Baskil drive, 0xE2
    // disappears.
    setText(*drive.device, props::Product(), products::Baskil);
    EXPECT_EQ((std::vector<std::string>{"09"}), ids(smart.getSmartAttributes()));
    EXPECT_FALSE(smart.getSmartAttribute("E2"));

    // A failed read also discards the records of the earlier good read.
    drive.failData = true;
    smart.readSmart();
    EXPECT_TRUE(smart.getSmartAttributes().empty());
    EXPECT_FALSE(smart.getSmartAttribute("09"));
}

// Every device property that changes a record's description or its decoded raw
// value is seen at once, without a new read of the tables.
TEST(AtaSMART, RecordsFollowEveryPropertyTheirDescriptionsReadWithoutANewRead)
{
    namespace oems = sxv::features::product_identifiers::tavlo_ssd::oems;
    // 0x05, whose description depends on the OEM and drive-kind flags, and 0xC2, whose raw value
    // gets a note.
    AtaDrive drive({{0x05, 0, 100, 100, 0, 0}, {0xC2, 0, 100, 100, 30, 0}});
    AtaSMART smart(drive.device);
    ASSERT_EQ(Status(), smart.readSmart());
    // The description with none of these properties set, which the steps expect to fall back to.
    const std::string base = smart.getSmartAttribute("05")->getText(columns::Description());

    // Steps apply in order and keep the earlier ones: an OEM, the Gen3 SATA flag on then off, the
    // NVMe flag, then a second OEM.
    enum class Change { Oem, Gen3Sata, MakerNvme };
    const struct {
        const char* step;
        Change change;
        const std::string* oem; // for Change::Oem
        bool flag;              // for the two flags
        std::string expected;
    } steps[] = {
        {"OEM alone changes nothing", Change::Oem, &oems::Dolzuk, false, base},
        {"third-generation SATA drive of that OEM", Change::Gen3Sata, nullptr, true, "Reallocated Flash Block Count"},
        {"no longer third-generation SATA", Change::Gen3Sata, nullptr, false, base},
        {"maker's NVMe drive of another OEM", Change::MakerNvme, nullptr, true, base},
        {"OEM of the NVMe row", Change::Oem, &oems::Rutzer, false, "Re-allocated Sector Count"},
    };
    // Dolzuk with the Gen3 SATA flag gives one description, Dolzuk with the NVMe flag the base
    // one, and Rutzer with the NVMe flag another.
    for (const auto& s : steps) {
        switch (s.change) {
        case Change::Oem: setText(*drive.device, props::OEM(), *s.oem); break;
        case Change::Gen3Sata: setFlag(*drive.device, props::TavloGen3SATA(), s.flag); break;
        case Change::MakerNvme: setFlag(*drive.device, props::TavloNVMe(), s.flag); break;
        }
        // Both the single lookup and the full list are checked, so each path must see the change.
        EXPECT_EQ(s.expected, smart.getSmartAttribute("05")->getText(columns::Description())) << s.step;
        ASSERT_EQ(2u, smart.getSmartAttributes().size()) << s.step;
        EXPECT_EQ(s.expected, smart.getSmartAttributes()[0]->getText(columns::Description())) << s.step;
    }

    // The maker's flag decides whether raw values are decoded.
    const auto rawNote = [&smart] {
        const auto record = smart.getSmartAttribute("C2");
        // The note is the description held on the record's Raw property.
        return record->properties.find("Raw")->second.getDescription();
    };
    EXPECT_EQ("degree C (direct from PCB without offset)", rawNote());
    // Clearing the Tavlo flag removes the note without a new read.
    setFlag(*drive.device, props::Tavlo(), false);
    EXPECT_EQ("", rawNote());
}

TEST(AtaSMART, CanRunChecksInOrder)
{
    struct Case {
        const char* what;
        std::vector<std::string> sets;
        bool raid;
        std::string errorString;
        bool smartEnabled;
        int category;
        int code;
    };
    // Checks run in order: RAID wins over a missing command set and an error string, the
    // command-set check wins over the error string, the ASSERT error string wins over SMART being
    // off, and a device with only the SMART set and SMART on passes.
    const Case cases[] = {
        {"RAID first", {}, true, "x", false, 10, 11},
        {"no ATA or SMART set", {"NVME"}, false, "x", false, 0, 35},
        {"disable logical", {"ATA"}, false, "ASSERT", false, 10, 2},
        {"SMART off", {"ATA"}, false, "", false, 10, 60},
        {"SMART set only", {"SMART"}, false, "", true, 0, 0},
    };
    for (const Case& c : cases) {
        AtaDrive drive({}, c.sets);
        setFlag(*drive.device, props::RAID(), c.raid);
        setFlag(*drive.device, props::SMARTEnabled(), c.smartEnabled);
        // An empty string leaves the error string unset.
        if (!c.errorString.empty()) {
            setText(*drive.device, props::ErrorString(), c.errorString);
        }
        AtaSMART smart(drive.device);
        Status result = smart.canRun();
        EXPECT_EQ(c.category, result.getCategory()) << c.what;
        EXPECT_EQ(c.code, result.getCode()) << c.what;
        // canRun records its result, so getStatus returns the same value.
        EXPECT_EQ(result, smart.getStatus()) << c.what;
        // For every refusal, readSmart returns that same status and the script records no command.
        if (c.code != 0) {
            EXPECT_EQ(result, smart.readSmart()) << c.what;
            EXPECT_TRUE(drive.script->sent.empty()) << c.what;
        }
    }
}

TEST(AtaSMART, SmartCommandSetRoutesTheSmartClassesWithoutReadDma)
{
    // With only the SMART command set, the read sends just the two SMART requests, both routed
    // through that set.
    AtaDrive drive({{0x09, 0, 100, 100, 1, 0}}, {"SMART"});
    AtaSMART smart(drive.device);
    ASSERT_EQ(Status(), smart.readSmart());
    ASSERT_EQ(2u, drive.script->sent.size());
    EXPECT_EQ("SMART", drive.script->sent[0].command->getCommandSetName());
    EXPECT_EQ("SMART", drive.script->sent[1].command->getCommandSetName());
    EXPECT_EQ(1u, smart.getSmartAttributes().size());

    // The reset always goes out as an ATA command, which this device cannot route.
    drive.script->sent.clear();
    // 35 is the same code canRun gives a device with neither the ATA nor the SMART set.
    EXPECT_EQ(35, smart.resetTimedWorkloadAttributes().getCode());
    EXPECT_TRUE(drive.script->sent.empty());
}

TEST(AtaSMART, FailedDataReadLeavesNothingFromAnEarlierRead)
{
    AtaDrive drive({{0x09, 0, 100, 100, 1, 0}});
    AtaSMART smart(drive.device);
    ASSERT_EQ(Status(), smart.readSmart());
    // Taken before the failure, to show that the failed read leaves this map as it was.
    auto handedOut = smart.getRawData();
    ASSERT_EQ(1u, smart.getSmartAttributes().size());

    drive.failData = true;
    // A failed data read returns code 10 and clears both the records and the raw data.
    EXPECT_EQ(10, smart.readSmart().getCode());
    EXPECT_TRUE(smart.getSmartAttributes().empty());
    EXPECT_TRUE(smart.getRawData().empty());
    // What was handed out before is left as it was, not wiped.
    EXPECT_EQ(0x09, handedOut["SMART_Attributes"].at(2));
}

TEST(AtaSMART, FailedThresholdsReadIsNeverPairedWithOlderThresholds)
{
    // Prefail 0x05 at normalized 50 against threshold 40 passes on the first read.
    AtaDrive drive({{0x05, 0x0001, 50, 50, 1, 40}});
    AtaSMART smart(drive.device);
    ASSERT_EQ(Status(), smart.readSmart());
    ASSERT_EQ("Pass", smart.getSmartAttributes()[0]->getText(columns::Action()));

    // The drive now reports a worse value, but its thresholds cannot be read.
    drive.sectors.data.at(2 + 3) = 30;
    // Byte 5 is slot 0's normalized value, now 30 and below 40; the failed thresholds read must
    // then give no records rather than judge it against the old thresholds.
    drive.failThresholds = true;
    EXPECT_EQ(10, smart.readSmart().getCode());
    EXPECT_TRUE(smart.getSmartAttributes().empty());
    auto raw = smart.getRawData();
    // Only the data sector that did arrive stays in the raw map.
    EXPECT_EQ(1u, raw.size());
    EXPECT_EQ(1u, raw.count("SMART_Attributes"));
}

// A sector that came back short is no table: the read fails rather than pass the missing
// bytes off as a drive without attributes.
TEST(AtaSMART, ShortSectorsFailTheReadAndGiveNoRecords)
{
    struct Case {
        const char* what;
        uint32_t dataBytes, thresholdsBytes;
    };
    const Case cases[] = {
        {"both short", 100, 100},
        {"data short", 511, 512},
        {"thresholds short", 512, 256},
        {"thresholds empty", 512, 0},
    };
    for (const Case& c : cases) {
        AtaDrive drive({{0x09, 0, 100, 100, 1, 0}});
        // Every SMART request gets a zeroed, non-failing buffer of the case's size.
        drive.script->handler = [&c](const sxv::core::Command& command) {
            if (ataOpcode(command) != 0xB0) {
                return Reply::ok();
            }
            return Reply::ok(Payload(ataFeatures(command) == READ_DATA ? c.dataBytes : c.thresholdsBytes));
        };
        AtaSMART smart(drive.device);
        // Both sectors must be the full 512 bytes; one byte short or empty, the read returns
        // ioDataShort and keeps no records and no thresholds buffer.
        EXPECT_EQ(sxv::core::statuses::ioDataShort(), smart.readSmart()) << c.what;
        EXPECT_TRUE(smart.getSmartAttributes().empty()) << c.what;
        EXPECT_EQ(0u, smart.getRawData().count("SMART_Thresholds")) << c.what;
    }
}

TEST(AtaSMART, ResetSendsTheOfflineSubcommandThenStandby)
{
    AtaDrive drive({});
    AtaSMART smart(drive.device);
    // No read is needed first: reset works on a drive with an empty table.
    ASSERT_EQ(Status(), smart.resetTimedWorkloadAttributes());
    ASSERT_EQ(2u, drive.script->sent.size());
    const auto* offline = drive.script->sent[0].ata();
    ASSERT_NE(nullptr, offline);
    // First the SMART command 0xB0 with feature 0xD4 and 0x40 in LBA low, then 0xE0 with a timeout
    // of 20.
    EXPECT_EQ(0xB0, offline->getCurrentTaskFile().command);
    EXPECT_EQ(0xD4, offline->getCurrentTaskFile().features);
    EXPECT_EQ(0x40, offline->getCurrentTaskFile().lbaLow);
    EXPECT_EQ(0xE0, drive.script->sent[1].ata()->getCurrentTaskFile().command);
    EXPECT_EQ(20, drive.script->sent[1].timeout);

    // A failing off-line command keeps the drive out of standby.
    drive.script->sent.clear();
    // Every command now fails, so only the first is sent, and its code 10 is both returned and
    // kept as the status.
    drive.script->handler = [](const sxv::core::Command&) {
        return Reply::fail(sxv::core::statuses::ataCommandProblem());
    };
    EXPECT_EQ(10, smart.resetTimedWorkloadAttributes().getCode());
    EXPECT_EQ(1u, drive.script->sent.size());
    EXPECT_EQ(10, smart.getStatus().getCode());
}

} // namespace
