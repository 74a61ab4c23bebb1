/*
 * Drives NVMeSMART against a scripted fake NVMe drive and checks how it turns the vendor SMART log
 * and, when asked, the standard health log into attribute records. vendorLog puts vendor entries
 * into 12-byte slots from byte 0, healthPage fills the health page at the offsets the NVMe
 * standard gives its fields, and NvmeDrive answers log 0xCA and log 0x02 from its vendor and
 * health replies. The vendor log is read only on drives with the TavloNVMe flag, and the health
 * log only after setIncludeNVMeSmartHealthLog(true). Tests then check the records, the raw
 * buffers, the status and the commands sent.
 */
#include "features/smart/NVMeSMART.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "tests/support/FeatureFakes.h"

namespace {

using namespace featuretest;
using sxv::features::smart::NVMeSMART;
using sxv::features::smart::SMARTAttributeList;
namespace columns = sxv::features::smart::columns;
namespace props = sxv::core::properties;

// One vendor log entry: a two-byte id, and unlike ATA entries no worst value or threshold.
struct VendorEntry {
    uint16_t id;
    uint8_t normalized;
    uint64_t raw;
};

// Each pair places an entry in slot first, at byte 12 * first; unlisted slots stay zero, and the
// page is 516 bytes unless a size is given.
Payload vendorLog(const std::vector<std::pair<uint32_t, VendorEntry>>& entries, uint32_t size = 516)
{
    Payload log(size);
    for (const auto& placed : entries) {
        const uint32_t at = 12 * placed.first;
        // Id in bytes 0 to 1, normalized in byte 3, raw in bytes 5 to 10 of the slot,
        // little-endian.
        putLe(log, at, placed.second.id, 2);
        log.at(at + 3) = placed.second.normalized;
        putLe(log, at + 5, placed.second.raw, 6);
    }
    return log;
}

// A maker's NVMe drive answering the vendor SMART log and the health log.
struct NvmeDrive {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;
    // Both default to an ok, zeroed 516-byte page; tests replace them, and the handler returns
    // whatever they hold at the time of each request.
    Reply vendor = Reply::ok(Payload(516));
    Reply health = Reply::ok(Payload(516));

    // makerNvme sets the TavloNVMe flag, which decides whether the vendor log is requested at all.
    explicit NvmeDrive(bool makerNvme = true)
    {
        device = makeDevice(script, {"NVME"});
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloNVMe(), makerNvme);
        // Captures this, so the drive must not be copied or moved after it is built.
        script->handler = [this](const sxv::core::Command& command) {
            // 0x02 is the standard SMART/health log page; any other command gets an empty ok.
            switch (nvmeLogId(command)) {
            case 0xCA: return vendor;
            case 0x02: return health;
            default: return Reply::ok();
            }
        };
    }
};

// Descriptions in record order, to check the whole sequence of groups.
std::vector<std::string> descriptionsOf(const SMARTAttributeList& records)
{
    std::vector<std::string> result;
    for (const auto& r : records) {
        result.push_back(r->getText(columns::Description()));
    }
    return result;
}

// Returns a pointer to the first record with that description, or null; it stays valid only while
// records lives unchanged.
const SMARTAttributeList::value_type* findByDescription(const SMARTAttributeList& records, const std::string& text)
{
    for (const auto& r : records) {
        if (r->getText(columns::Description()) == text) {
            return &r;
        }
    }
    return nullptr;
}

TEST(NVMeSMART, VendorLogEntriesBecomeRecords)
{
    NvmeDrive drive;
    // Slots 0, 2, 3 and 42 hold entries; slot 1 and slots 4 to 41 are all zero.
    drive.vendor = Reply::ok(
        vendorLog({{0, {0xAB, 100, 7}}, {1, {0, 0, 0}}, {2, {0xF4, 90, 3}}, {3, {0xF3, 90, 3}}, {42, {0x1E5, 80, 9}}}));
    NVMeSMART smart(drive.device);
    ASSERT_EQ(Status(), smart.readSmart());
    // Without the health log only the vendor log is read, with a 516-byte transfer.
    ASSERT_EQ(1u, drive.script->sent.size());
    EXPECT_EQ(516u, drive.script->sent[0].nvme()->getTransferBytes());

    SMARTAttributeList records = smart.getSmartAttributes();
    // Zero-id slots are skipped rather than ending the table, so entries after slot 1 still count:
    // four records.
    ASSERT_EQ(4u, records.size());
    EXPECT_EQ("AB", records[0]->getName());
    EXPECT_EQ("Program Fail Count", records[0]->getText(columns::Description()));
    EXPECT_EQ(7u, records[0]->properties.getUInt64(columns::Raw()));
    EXPECT_EQ(100u, records[0]->properties.getUInt32(columns::Normalized()));
    EXPECT_EQ("Pass", records[0]->getText(columns::Action()));
    // Vendor records have no threshold or worst column.
    EXPECT_FALSE(records[0]->hasProperty(columns::Threshold()));
    EXPECT_FALSE(records[0]->hasProperty(columns::Worst()));
    // Byte counters count 32 MiB units.
    EXPECT_EQ(3ull << 25, records[1]->properties.getUInt64(columns::Raw()));
    EXPECT_EQ("NAND Bytes Written", records[1]->getText(columns::Description()));
    EXPECT_EQ(3u, records[2]->properties.getUInt64(columns::Raw()));
    // The last whole entry of a 516-byte page starts at 504.
    EXPECT_EQ("1E5", records[3]->getText(columns::ID()));

    auto raw = smart.getRawData();
    EXPECT_EQ(1u, raw.size());
    EXPECT_EQ(1u, raw.count("SMART_Attributes"));
}

TEST(NVMeSMART, A512BytePageHoldsFortyTwoEntries)
{
    std::vector<std::pair<uint32_t, VendorEntry>> entries;
    // 43 entries with ids 0x100 to 0x12A fill slots 0 to 42; slot 42 spans bytes 504 to 515.
    for (uint32_t i = 0; i < 43; ++i) {
        entries.push_back({i, {static_cast<uint16_t>(0x100 + i), 100, i}});
    }
    NvmeDrive full;
    full.vendor = Reply::ok(vendorLog(entries, 516));
    NVMeSMART smartFull(full.device);
    smartFull.readSmart();
    EXPECT_EQ(43u, smartFull.getSmartAttributes().size());

    NvmeDrive shorter;
    // On a 512-byte page slot 42 would run past the end, so only slots 0 to 41 fit: 42 records.
    shorter.vendor =
        Reply::ok(vendorLog(std::vector<std::pair<uint32_t, VendorEntry>>(entries.begin(), entries.end() - 1), 512));
    NVMeSMART smartShort(shorter.device);
    smartShort.readSmart();
    EXPECT_EQ(42u, smartShort.getSmartAttributes().size());
}

// Critical warning in byte 0, temperature in kelvin in bytes 1 to 2, spare 95, spare threshold 10
// and percentage used 4 in bytes 3 to 5, power-on hours 500 at 128, and the two composite
// temperature times 7 and 8 at 192 and 196.
Payload healthPage(uint8_t warnings, uint16_t kelvin)
{
    Payload page(516);
    page.at(0) = warnings;
    putLe(page, 1, kelvin, 2);
    page.at(3) = 95;
    page.at(4) = 10;
    page.at(5) = 4;
    putLe(page, 128, 500, 8);
    page.at(128 + 8) = 1; // upper half of the 128-bit counter: not read
    putLe(page, 192, 7, 4);
    putLe(page, 196, 8, 4);
    return page;
}

TEST(NVMeSMART, HealthLogGroupFollowsTheVendorRecords)
{
    NvmeDrive drive;
    drive.vendor = Reply::ok(vendorLog({{0, {0xAB, 100, 7}}}));
    drive.health = Reply::ok(healthPage(0x05, 300));
    NVMeSMART smart(drive.device);
    // Adds the health group after the vendor records; without this call only the vendor log is
    // used.
    smart.setIncludeNVMeSmartHealthLog(true);
    ASSERT_EQ(Status(), smart.readSmart());

    SMARTAttributeList records = smart.getSmartAttributes();
    // Vendor records first, then a heading record, the health fields, the critical warning summary
    // and one record per warning bit 0 to 4; the composite temperature times are absent without
    // the NVMe 1.2 flag.
    const std::vector<std::string> expected = {
        "Program Fail Count",
        "Standard SMART Health Info",
        "Temperature",
        "Available Spare Normalized percentage of the remaining spare capacity available",
        "Percentage Used",
        "Data Units Read",
        "Data Units Written",
        "Host Read Commands",
        "Host Write Commands",
        "Controller Busy Time",
        "Power Cycles",
        "Power On Hours",
        "Unsafe Shutdowns",
        "Media Errors",
        "Number of Error Info Log Entries",
        "Critical Warnings",
        "Available Spare Space has fallen below the threshold",
        "Temperature has exceeded a critical threshold",
        "Device reliability has degraded",
        "Media is in a read-only mode",
        "Volatile memory backup device has failed",
    };
    EXPECT_EQ(expected, descriptionsOf(records));

    const auto& temperature = **findByDescription(records, "Temperature");
    // A health record's id is its field's byte offset: 1 for the temperature, 0 for the critical
    // warning, 196 for the critical composite temperature time.
    EXPECT_EQ("1", temperature.getText(columns::ID()));
    // 300 K minus 273 gives 27 degrees C.
    EXPECT_EQ(27u, temperature.properties.getUInt64(columns::Raw()));
    EXPECT_EQ("degree C", temperature.getText(columns::Units()));
    // Health records have an empty name, unlike vendor records, which are named by their hex id.
    EXPECT_EQ("", temperature.getName());

    const auto& spare = **findByDescription(records, expected[3]);
    EXPECT_EQ(95u, spare.properties.getUInt64(columns::Raw()));
    EXPECT_EQ(10u, spare.properties.getUInt64(columns::Threshold()));
    EXPECT_EQ(500u, (*findByDescription(records, "Power On Hours"))->properties.getUInt64(columns::Raw()));

    const auto& critical = **findByDescription(records, "Critical Warnings");
    EXPECT_EQ("0", critical.getText(columns::ID()));
    // 0x05 sets bits 0 and 2: the summary's raw is 2 and it fails, and among the flag records at
    // 16 to 20 the first and third fail.
    EXPECT_EQ(2u, critical.properties.getUInt64(columns::Raw()));
    EXPECT_EQ("Fail", critical.getText(columns::Action()));
    const char* flagActions[] = {"Fail", "Pass", "Fail", "Pass", "Pass"};
    for (int bit = 0; bit < 5; ++bit) {
        EXPECT_EQ(flagActions[bit], records[16 + bit]->getText(columns::Action())) << bit;
        // Flag records carry no id.
        EXPECT_FALSE(records[16 + bit]->hasProperty(columns::ID()));
    }

    auto raw = smart.getRawData();
    // With both logs read, the raw data holds both pages.
    EXPECT_EQ(2u, raw.size());
    EXPECT_EQ(1u, raw.count("SMART_Health"));
}

TEST(NVMeSMART, CompositeTemperatureTimesNeedNVMeOnePointTwo)
{
    // No TavloNVMe flag: only the health log is requested, so the records start with the heading.
    NvmeDrive drive(false);
    setFlag(*drive.device, props::NVMe1Point2OrGreater(), true);
    // 0x20 sets only bit 5 of the critical warning.
    drive.health = Reply::ok(healthPage(0x20, 300));
    NVMeSMART smart(drive.device);
    smart.setIncludeNVMeSmartHealthLog(true);
    ASSERT_EQ(Status(), smart.readSmart());
    // No vendor log without the maker's NVMe mark.
    EXPECT_EQ(1u, drive.script->sent.size());

    SMARTAttributeList records = smart.getSmartAttributes();
    // 22 records: the heading, 13 fields, the two composite temperature times from bytes 192 and
    // 196, the summary and five flags.
    ASSERT_EQ(22u, records.size());
    EXPECT_EQ("Warning Composite Temperature Time", records[14]->getText(columns::Description()));
    EXPECT_EQ(7u, records[14]->properties.getUInt64(columns::Raw()));
    EXPECT_EQ("196", records[15]->getText(columns::ID()));
    // Bit 5 of the critical warning is not one of the five flags.
    EXPECT_EQ(0u, records[16]->properties.getUInt64(columns::Raw()));
    EXPECT_EQ("Pass", records[16]->getText(columns::Action()));
}

TEST(NVMeSMART, TemperatureBelowFreezingStaysSigned)
{
    NvmeDrive drive(false);
    // A temperature field of 0 K.
    drive.health = Reply::ok(healthPage(0, 0));
    NVMeSMART smart(drive.device);
    smart.setIncludeNVMeSmartHealthLog(true);
    smart.readSmart();
    SMARTAttributeList records = smart.getSmartAttributes();
    const auto& temperature = **findByDescription(records, "Temperature");
    auto raw = temperature.properties.find("Raw");
    ASSERT_NE(temperature.properties.end(), raw);
    // 0 K minus 273 gives -273, kept signed; read as an unsigned 64-bit number it is the two's
    // complement of 273.
    EXPECT_EQ("-273", raw->second.toString());
    EXPECT_EQ(static_cast<uint64_t>(int64_t(-273)), raw->second.getUInt64());
}

TEST(NVMeSMART, ShortHealthLogGivesNoHealthRecords)
{
    NvmeDrive drive(false);
    // One byte short of the 512 the health page needs.
    drive.health = Reply::ok(Payload(511));
    NVMeSMART smart(drive.device);
    smart.setIncludeNVMeSmartHealthLog(true);
    // Unlike a short ATA sector, this does not fail the read; the health records are simply left
    // out.
    ASSERT_EQ(Status(), smart.readSmart());
    EXPECT_TRUE(smart.getSmartAttributes().empty());
}

TEST(NVMeSMART, CanRunNeedsTheMakerMarkOrTheHealthLog)
{
    NvmeDrive neither(false);
    NVMeSMART smart(neither.device);
    // No TavloNVMe flag and no health log requested leaves nothing to read, so both canRun and
    // readSmart refuse without sending.
    EXPECT_EQ(sxv::features::statuses::driveNotSupported(), smart.canRun());
    EXPECT_EQ(sxv::features::statuses::driveNotSupported(), smart.readSmart());
    EXPECT_TRUE(neither.script->sent.empty());
    // canRun records nothing of its own.
    EXPECT_EQ(Status(), smart.getStatus());

    NvmeDrive foreign(false);
    // The health log is wanted but the Tavlo flag is off, so readSmart refuses with
    // driveNotFromMaker and still sends nothing.
    setFlag(*foreign.device, props::Tavlo(), false);
    NVMeSMART foreignSmart(foreign.device);
    foreignSmart.setIncludeNVMeSmartHealthLog(true);
    EXPECT_EQ(sxv::features::statuses::driveNotFromMaker(), foreignSmart.readSmart());
    EXPECT_TRUE(foreign.script->sent.empty());
}

TEST(NVMeSMART, FirstFailedReadIsNotCoveredByALaterGoodOne)
{
    NvmeDrive drive;
    drive.vendor = Reply::fail(sxv::core::statuses::nvmeCommandProblem());
    drive.health = Reply::ok(healthPage(0, 300));
    NVMeSMART smart(drive.device);
    smart.setIncludeNVMeSmartHealthLog(true);
    // The vendor log's failure gives code 25, yet the health log is still requested after it, and
    // that first failure is what readSmart returns.
    EXPECT_EQ(25, smart.readSmart().getCode());
    EXPECT_EQ(2u, drive.script->sent.size());
    // What was read is still offered; the vendor part is simply absent.
    EXPECT_EQ("Standard SMART Health Info", smart.getSmartAttributes().front()->getText(columns::Description()));
    EXPECT_EQ(0u, smart.getRawData().count("SMART_Attributes"));
}

TEST(NVMeSMART, FailedReadLeavesNoStaleOrZeroedRecords)
{
    NvmeDrive drive;
    drive.vendor = Reply::ok(vendorLog({{0, {0xAB, 100, 7}}}));
    drive.health = Reply::ok(healthPage(0x01, 300));
    NVMeSMART smart(drive.device);
    smart.setIncludeNVMeSmartHealthLog(true);
    ASSERT_EQ(Status(), smart.readSmart());
    auto handedOut = smart.getRawData();

    // Both logs now fail, after a fully good read.
    drive.vendor = Reply::fail(sxv::core::statuses::nvmeCommandProblem());
    drive.health = Reply::fail(sxv::core::statuses::nvmeCommandProblem());
    EXPECT_EQ(25, smart.readSmart().getCode());
    // Neither records from the first read nor all-"Pass" records from zeros.
    EXPECT_TRUE(smart.getSmartAttributes().empty());
    EXPECT_TRUE(smart.getRawData().empty());
    // Buffers handed out earlier keep their bytes.
    EXPECT_EQ(0xAB, handedOut["SMART_Attributes"].at(0));
    EXPECT_EQ(0x01, handedOut["SMART_Health"].at(0));
}

TEST(NVMeSMART, ResetSetsTheVendorFeature)
{
    NvmeDrive drive;
    NVMeSMART smart(drive.device);
    ASSERT_EQ(Status(), smart.resetTimedWorkloadAttributes());
    ASSERT_EQ(1u, drive.script->sent.size());
    const auto* entry = drive.script->sent[0].nvme()->getSubmissionQueueEntry();
    EXPECT_EQ(0x09, entry->opcode);
    // Set Features (opcode 0x09) with feature 0xD5 in cdw10 and the value 1 in cdw11.
    EXPECT_EQ(0xD5u, entry->cdw10);
    EXPECT_EQ(1u, entry->cdw11);

    // Without the TavloNVMe flag, reset refuses with code 3, keeps it as the status and sends
    // nothing.
    NvmeDrive refused(false);
    NVMeSMART refusedSmart(refused.device);
    EXPECT_EQ(3, refusedSmart.resetTimedWorkloadAttributes().getCode());
    EXPECT_EQ(3, refusedSmart.getStatus().getCode());
    EXPECT_TRUE(refused.script->sent.empty());
}

} // namespace
