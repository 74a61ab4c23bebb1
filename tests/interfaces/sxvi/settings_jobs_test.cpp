// The jobs over drive settings (NVMe features, write cache, SCT feature
// control, error recovery control) with requests as the tool or a script
// sends them: through the request's XML, values as text with their type,
// wrong types and values past every range included. Nothing a request
// cannot hold whole reaches the drive.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/error_recovery_control/Properties.h"
#include "features/nvme_features/NVMeFeature.h"
#include "features/nvme_features/Properties.h"
#include "features/sct/Properties.h"
#include "features/write_cache/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/ErrorRecoveryControlJob.h"
#include "interfaces/sxvi/jobs/NVMeFeaturesJob.h"
#include "interfaces/sxvi/jobs/SCTFeatureControlJob.h"
#include "interfaces/sxvi/jobs/TavloSSDJob.h"
#include "interfaces/sxvi/jobs/WriteCacheJob.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/support/DriveLogFakes.h"
#include "tests/support/SctDrive.h"

namespace {

using namespace featuretest;
namespace sxvi = sxv::interfaces::sxvi;
namespace types = sxvi::xml::tags::types;
namespace props = sxv::core::properties;
namespace core = sxv::core;
namespace np = sxv::features::nvme_features::properties;
namespace wcp = sxv::features::write_cache::properties;
namespace sp = sxv::features::sct::properties;
namespace ercp = sxv::features::error_recovery_control::properties;
using core::Attribute;
using core::AttributeList;
using core::xml::XmlObject;
using Bytes = std::vector<uint8_t>;

// Runs four settings jobs and the drive-properties job the way a script would. The run helper
// builds an XML request for a job, sets the job's devices, runs it, and returns the status
// together with the output object; JobRun turns that object's properties into an AttributeList.
// Fake drives answer the commands: NvmeFeatureDrive replies to each NVMe command from a scripted
// handler, and SctDriveScript plays an ATA drive whose last SCT key sector the tests read back.
// Table-driven tests pair a typed value with the status code it must give, and with either the
// command bytes expected or an empty send log. In every refused case shown, the send log stays
// empty.
struct JobRun {
    core::Status status;
    std::unique_ptr<XmlObject> output;
    // Converts the whole output object into attributes. It dereferences output, which run always
    // creates before the job runs.
    AttributeList properties() const { return core::XmlConverter::toAttributeList(*output); }
};

// `valued`: properties carried with a value (SetProperty's "Properties", a
// Method's own parameters); `named`: GetProperties keys.
JobRun run(sxvi::Job& job, const sxvi::DeviceList& devices, const std::string& type,
           const std::vector<std::pair<Attribute, std::string>>& valued, const std::vector<Attribute>& named = {})
{
    // The last two arguments ask for no scan and no device selector, because the devices are
    // handed to the job directly below.
    auto request = sxvi::buildRequest(job.getName(), type, false, "");
    for (const auto& v : valued) {
        // A Method request carries its values as parameters. SetProperty carries them as requested
        // properties, and their value text is filled in afterwards.
        if (type == types::Method) {
            sxvi::addRequestParameter(*request, v.first, v.second);
        } else {
            // The value text goes into the request as a script writes it.
            sxvi::addRequestedProperty(*request, v.first);
            (*request->objects.back()->properties.back())["value"] = v.second;
        }
    }
    // Keys with no value, as GetProperties asks for them. An empty list leaves the job to answer
    // its default keys.
    for (const auto& n : named) {
        sxvi::addRequestedProperty(*request, n);
    }
    // Some tests reuse one job object across several runs, so the request and the devices are set
    // again on each call.
    job.setRequest(*request);
    job.setDevices(devices);
    JobRun result;
    // The job writes into the object this points to, so the object must exist before run. A
    // failing run still leaves an object for properties() to read.
    result.output = std::make_unique<XmlObject>();
    result.status = job.run(result.output);
    return result;
}

// A maker's NVMe drive answering every Get Features with dword 0 = the
// identifier times 0x01010101.
struct NvmeFeatureDrive {
    // Shared with the device built from it. Tests read script->sent to see the commands recorded
    // for this drive.
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<core::Device> device;

    explicit NvmeFeatureDrive(const std::string& serial = "NV1")
    {
        device = makeDevice(script, {"NVME"});
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloNVMe(), true);
        setFlag(*device, props::NVMe1Point2OrGreater(), true);
        setFlag(*device, props::NVMe1Point3OrGreater(), true);
        // The serial becomes the key attribute of every object that Method output holds.
        setText(*device, props::SerialNumber(), serial);
        script->handler = [](const core::Command& command) {
            auto nvme = dynamic_cast<const sxv::commands::nvme::Command*>(&command);
            // The feature identifier is the low byte of command dword 10. For identifier 4 the
            // answer is 4 * 0x01010101 = 0x04040404, the same byte in all four places.
            const uint32_t id = nvme->getSubmissionQueueEntry()->cdw10 & 0xFF;
            auto completion = std::make_shared<sxv::protocol_results::nvme::ProtocolResult>();
            completion->setCompletionQueueEntry(
                sxv::protocol_results::nvme::makeCompletionQueueEntry(id * 0x01010101u, 0, 0));
            // The reply holds as many payload bytes as the command asks to transfer, with the
            // completion entry as its registers.
            Reply reply = Reply::ok(Payload(static_cast<uint32_t>(nvme->getTransferBytes())));
            reply.registers = completion;
            return reply;
        };
    }

    // Keeps only Set Features commands (NVMe opcode 0x09), so any Get Features reads a job sends
    // are not counted.
    std::vector<const SentCommand*> sets() const
    {
        std::vector<const SentCommand*> found;
        for (const SentCommand& s : script->sent) {
            if (s.nvme()->getSubmissionQueueEntry()->opcode == 0x09) {
                found.push_back(&s);
            }
        }
        return found;
    }
};

// --- NVMe features --------------------------------------------------------------

TEST(NVMeFeaturesJob, DefaultKeysAreAskedOnlyOfTavloNvmeDrives)
{
    NvmeFeatureDrive nvme;
    SctDriveScript ata;
    setText(*ata.device, props::SerialNumber(), "AT1");
    sxvi::NVMeFeaturesJob job;
    // Both drives go in one request. The ATA drive must see no command, while the NVMe drive
    // answers the default keys.
    const JobRun both = run(job, {ata.device, nvme.device}, types::GetProperties, {});
    EXPECT_TRUE(ata.script->sent.empty());
    const AttributeList values = both.properties();
    // 0x04040404: bits 15:0 = 0x0404 = 1028 K.
    EXPECT_EQ("755", values.find("TempThreshold")->second.toString());
    // Feature 2 answers 0x02020202. Only its low five bits, 0x02, form the power state.
    EXPECT_EQ(uint64_t(0x0202 & 0x1F), values.getUInt64(np::NVMePowerState()));
    // The notices routed by the drive-properties job are answered.
    EXPECT_TRUE(values.has("TelemetryLogNoticesConfiguration"));
    EXPECT_TRUE(values.has("FirmwareActivationNoticesConfiguration"));
    EXPECT_FALSE(values.has("ResetCRCError")) << "write only";
    EXPECT_FALSE(values.has("DynamicMMIOEnabled")) << "another product: left out";
    EXPECT_FALSE(values.has("Raw"));
}

TEST(NVMeFeaturesJob, NamedKeysAreAnsweredWithTheirReason)
{
    SctDriveScript ata;
    sxvi::NVMeFeaturesJob job;
    const JobRun named = run(job, {ata.device}, types::GetProperties, {},
                             {np::TempThreshold(), wcp::WriteCacheState(), np::ResetCRCError()});
    const AttributeList values = named.properties();
    // WriteCacheState is not one of this job's keys, so only TempThreshold and ResetCRCError come
    // back, each holding the refusal text as a string.
    ASSERT_EQ(2u, values.size()) << "a key outside the table gets nothing";
    EXPECT_EQ("Device does not support this command set.", values.find("TempThreshold")->second.toString());
    EXPECT_EQ("string", values.find("TempThreshold")->second.getType());
    EXPECT_EQ("Device does not support this command set.", values.find("ResetCRCError")->second.toString());
    // When every named key is refused, the request's status fails as well.
    EXPECT_FALSE(named.status.succeeded());
}

TEST(NVMeFeaturesJob, SetPropertyChecksKeyTypeAndWholeValue)
{
    struct Case {
        Attribute property;
        std::string value;
        int code;
        int64_t dword11; // -1: nothing sent
    };
    // Same key with a wrong declared type: the job checks the type the request states, not only
    // the key.
    const Attribute tempAsUint32("TempThreshold", "Temperature Threshold", "uint32");
    const Attribute mmioAsString("DynamicMMIOEnabled", "Dynamic MMIO Enabled", "string");
    // TempThreshold 75 goes out as dword 11 = 75 + 273 = 348, and 76 is already refused. 65586 and
    // -65486 would both become 50 if cut to 16 bits, yet both are refused, so the whole value is
    // checked. SMBus address 106 is sent as 0xD4 = 212, shifted one bit left. 65541, whose low 16
    // bits are 5, is refused, and so is 0.
    const Case cases[] = {
        {np::TempThreshold(), "75", 0, 348},
        {np::TempThreshold(), "76", 19, -1},
        {np::TempThreshold(), "65586", 19, -1},
        {np::TempThreshold(), "-65486", 19, -1},
        {np::TempThreshold(), "-1", 19, -1},
        {tempAsUint32, "50", 36, -1},
        {np::SMBusAddress(), "106", 0, 0xD4},
        {np::SMBusAddress(), "65541", 35, -1},
        {np::SMBusAddress(), "0", 35, -1},
        {np::ArbitrationBurst(), "1", 34, -1},
        {mmioAsString, "true", 36, -1},
        {np::ResetCRCError(), "false", 36, -1},
        {Attribute("NoSuchKey", "", "uint32"), "1", 36, -1},
    };
    // Each case gets a fresh drive and job, so the send log holds only that case's commands.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property.getKey() + " " + c.property.getType() + " = " + c.value);
        NvmeFeatureDrive drive;
        sxvi::NVMeFeaturesJob job;
        const JobRun result = run(job, {drive.device}, types::SetProperty, {{c.property, c.value}});
        EXPECT_EQ(c.code, result.status.getCode()) << result.status.toString();
        if (c.dword11 < 0) {
            EXPECT_TRUE(drive.script->sent.empty());
        } else {
            // An accepted case sends exactly one Set Features, with the encoded value in dword 11.
            ASSERT_EQ(1u, drive.sets().size());
            EXPECT_EQ(static_cast<uint32_t>(c.dword11), drive.sets()[0]->nvme()->getSubmissionQueueEntry()->cdw11);
        }
    }
}

TEST(NVMeFeaturesJob, MethodDumpsFeaturesAsObjectsKeyedBySerial)
{
    NvmeFeatureDrive drive("SER9");
    sxvi::NVMeFeaturesJob job;
    // With no FeatureId parameter the Method dumps every feature: 14 objects, the first two named
    // as listed.
    const JobRun all = run(job, {drive.device}, types::Method, {});
    ASSERT_EQ(14u, all.output->objects.size());
    const std::vector<std::string> names = {"Arbitration", "Event Configuration"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], all.output->objects[i]->getAttribute("name"));
    }
    for (const auto& object : all.output->objects) {
        EXPECT_EQ("SER9", object->getAttribute("key"));
    }
    // Dynamic MMIO is another product's: its place holds the status.
    EXPECT_EQ("status", all.output->objects[2]->getAttribute("category"));

    // A FeatureId parameter narrows the dump to that one feature, so 194 gives a single object.
    const JobRun one = run(job, {drive.device}, types::Method, {{np::FeatureId(), "194"}});
    ASSERT_EQ(1u, one.output->objects.size());
    EXPECT_EQ("Native Max LBA", one.output->objects[0]->getAttribute("name"));

    // An identifier with no known name still gets one object, named Unknown.
    const JobRun unknown = run(job, {drive.device}, types::Method, {{np::FeatureId(), "227"}});
    ASSERT_EQ(1u, unknown.output->objects.size());
    EXPECT_EQ("Unknown", unknown.output->objects[0]->getAttribute("name"));

    // 450 is not the identifier of its low byte (194): the request is refused.
    const Attribute wide("FeatureId", "Feature Id", "uint16");
    // Cleared so the check below sees only what the refused request sent.
    drive.script->sent.clear();
    const JobRun past = run(job, {drive.device}, types::Method, {{wide, "450"}});
    EXPECT_EQ(6, past.status.getCode());
    EXPECT_TRUE(drive.script->sent.empty());

    // With no devices the Method gives code 5 and no output objects.
    const JobRun none = run(job, {}, types::Method, {});
    EXPECT_EQ(5, none.status.getCode());
    EXPECT_TRUE(none.output->objects.empty());
}

// --- Write cache ------------------------------------------------------------------

TEST(WriteCacheJob, WriteCacheEnabledMustBeABoolean)
{
    struct Case {
        Attribute property;
        std::string value;
        int code;
        int features; // SET FEATURES subcommand sent; -1 nothing sent
    };
    const Attribute asString("WriteCacheEnabled", "Write Cache Enabled", "string");
    const Attribute asUint8("WriteCacheEnabled", "Write Cache Enabled", "uint8");
    const Case cases[] = {
        {wcp::WriteCacheEnabled(), "true", 0, 0x02},
        {wcp::WriteCacheEnabled(), "false", 0, 0x82},
        {asString, "true", 36, -1},
        {asUint8, "2", 36, -1},
        {asUint8, "0", 36, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property.getType() + " " + c.value);
        SctDriveScript drive;
        // Each case marks the drive as supporting the write cache before the job runs.
        setFlag(*drive.device, props::WriteCacheSupported(), true);
        sxvi::WriteCacheJob job;
        const JobRun result = run(job, {drive.device}, types::SetProperty, {{c.property, c.value}});
        EXPECT_EQ(c.code, result.status.getCode()) << result.status.toString();
        if (c.features < 0) {
            EXPECT_TRUE(drive.script->sent.empty());
        } else {
            ASSERT_EQ(1u, drive.script->sent.size());
            // true sends SET FEATURES subcommand 0x02 and false sends 0x82, the ATA codes for
            // enabling and disabling the write cache.
            EXPECT_EQ(c.features, ataFeatures(*drive.script->sent[0].command));
        }
    }
}

TEST(WriteCacheJob, SctSettingsWithTheirRangesAndTheVolatileFlag)
{
    struct Case {
        const char* what;
        std::string type;
        std::vector<std::pair<Attribute, std::string>> values;
        int code;
        Bytes key; // the key sector's first nine bytes; empty: nothing sent
    };
    const Attribute stateAsUint32("WriteCacheState", "Write Cache State", "uint32");
    const Attribute volatileAsString("VolatileFlag", "Volatile Flag", "string");
    // States 0 and 4 are refused with 57 and state 3 is sent. 65537 typed uint32 is refused with
    // 6. The key sector holds little-endian 16-bit words: action 4, function 1, feature 1 for the
    // state or 2 for reordering, the state value, and then the option flag. The flag is 1 when the
    // setting is kept and 0 when the Method also sets VolatileFlag true. Reordering false is sent
    // as state 2. VolatileFlag on its own sets nothing and is refused.
    const Case cases[] = {
        {"state 4", types::SetProperty, {{wcp::WriteCacheState(), "4"}}, 57, {}},
        {"state 0", types::SetProperty, {{wcp::WriteCacheState(), "0"}}, 57, {}},
        {"state as uint32", types::SetProperty, {{stateAsUint32, "65537"}}, 6, {}},
        {"state 3", types::SetProperty, {{wcp::WriteCacheState(), "3"}}, 0, {4, 0, 1, 0, 1, 0, 3, 0, 1}},
        {"reordering off, kept",
         types::SetProperty,
         {{wcp::WriteCacheReorderingStateEnabled(), "false"}},
         0,
         {4, 0, 1, 0, 2, 0, 2, 0, 1}},
        {"reordering off, volatile",
         types::Method,
         {{wcp::WriteCacheReorderingStateEnabled(), "false"}, {sp::VolatileFlag(), "true"}},
         0,
         {4, 0, 1, 0, 2, 0, 2, 0, 0}},
        {"volatile flag as text", types::Method, {{wcp::WriteCacheState(), "2"}, {volatileAsString, "true"}}, 36, {}},
        {"only the volatile flag", types::Method, {{sp::VolatileFlag(), "true"}}, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SctDriveScript drive;
        sxvi::WriteCacheJob job;
        const JobRun result = run(job, {drive.device}, c.type, c.values);
        EXPECT_EQ(c.code, result.status.getCode()) << result.status.toString();
        if (c.key.empty()) {
            EXPECT_TRUE(drive.script->sent.empty());
        } else {
            // lastKeyBytes(9) returns the first nine bytes of the last key sector the drive
            // received.
            EXPECT_EQ(c.key, drive.lastKeyBytes(9));
        }
    }

    // The enable switch wins over a state in the same Method; two drives are refused.
    SctDriveScript drive;
    // The enable switch and a state arrive together here. Only one command is recorded, the SET
    // FEATURES, so no SCT key sector follows it.
    setFlag(*drive.device, props::WriteCacheSupported(), true);
    sxvi::WriteCacheJob job;
    ASSERT_TRUE(
        run(job, {drive.device}, types::Method, {{wcp::WriteCacheState(), "2"}, {wcp::WriteCacheEnabled(), "true"}})
            .status.succeeded());
    ASSERT_EQ(1u, drive.script->sent.size());
    EXPECT_EQ(0x02, ataFeatures(*drive.script->sent[0].command));
    SctDriveScript other;
    // A Method over two drives is refused with 6.
    EXPECT_EQ(
        6,
        run(job, {drive.device, other.device}, types::Method, {{wcp::WriteCacheEnabled(), "true"}}).status.getCode());
}

TEST(WriteCacheJob, GetPropertiesReadsBothSctSettings)
{
    SctDriveScript drive;
    // returned is what the scripted drive answers to a read. 1 shows up as reordering True and
    // state 1.
    drive.returned = 1;
    SctDriveScript older;
    // This drive has TavloGen3SATA cleared, and the job refuses its reads.
    setFlag(*older.device, props::TavloGen3SATA(), false);
    sxvi::WriteCacheJob job;
    const JobRun result = run(job, {drive.device}, types::GetProperties, {});
    const AttributeList values = result.properties();
    EXPECT_EQ("True", values.find("WriteCacheReorderingStateEnabled")->second.toString());
    EXPECT_EQ("1", values.find("WriteCacheState")->second.toString());

    const JobRun old = run(job, {older.device}, types::GetProperties, {}, {wcp::WriteCacheEnabled()});
    EXPECT_TRUE(old.properties().empty()) << "the switch is set only";
    const JobRun refused = run(job, {older.device}, types::GetProperties, {});
    // Every default key still appears, carrying the refusal text: two keys in all.
    for (const auto& entry : refused.properties()) {
        EXPECT_EQ("The selected drive does not support this feature.", entry.second.toString());
    }
    EXPECT_EQ(2u, refused.properties().size());
}

// --- SCT feature control ----------------------------------------------------------------

TEST(SCTFeatureControlJob, ReadsShowStatesInTheirUnits)
{
    SctDriveScript drive;
    drive.returned = 7;
    sxvi::SCTFeatureControlJob job;
    // The capture records log lines only while it lives, so it is reset once the read has been
    // checked.
    std::unique_ptr<drivelogtest::LogCapture> log = std::make_unique<drivelogtest::LogCapture>();
    const JobRun defaults = run(job, {drive.device}, types::GetProperties, {});
    EXPECT_TRUE(log->has("PLI Test Time Value read = 7"));
    log.reset();
    const AttributeList values = defaults.properties();
    ASSERT_EQ(3u, values.size()) << "word 47 is asked only by name";
    EXPECT_EQ("4096", values.find("PhysicalSectorSize")->second.toString());
    // Each value names its unit in its description.
    EXPECT_EQ("bytes", values.find("PhysicalSectorSize")->second.getDescription());
    EXPECT_EQ("minutes", values.find("PLITestTimeInterval")->second.getDescription());
    EXPECT_EQ("minute(s)", values.find("TemperatureLoggingInterval")->second.getDescription());

    // With product Matnex, Word47 gets an entry only when the drive returns 1. Returning 2 gives
    // no entry, and returning 1 gives True.
    setText(*drive.device, props::Product(), "Matnex");
    drive.returned = 2;
    EXPECT_TRUE(run(job, {drive.device}, types::GetProperties, {}, {sp::Word47()}).properties().empty());
    drive.returned = 1;
    EXPECT_EQ("True", run(job, {drive.device}, types::GetProperties, {}, {sp::Word47()})
                          .properties()
                          .find("Word47")
                          ->second.toString());

    // An NVMe device flagged Tavlo gets the refusal text for SCT keys.
    auto nvme = makeDevice(std::make_shared<Script>(), {"NVME"});
    setFlag(*nvme, props::Tavlo(), true);
    log = std::make_unique<drivelogtest::LogCapture>();
    const AttributeList refused = run(job, {nvme}, types::GetProperties, {}, {sp::PLITestTimeInterval()}).properties();
    // A failed read is logged too, with the state it left.
    EXPECT_TRUE(log->has("PLI Test Time Value read = 0"));
    log.reset();
    EXPECT_EQ("The selected drive does not support this feature.",
              refused.find("PLITestTimeInterval")->second.toString());
}

TEST(SCTFeatureControlJob, SetsAreCheckedWholeAndKeptUnlessVolatile)
{
    struct Case {
        const char* what;
        std::string type;
        std::vector<std::pair<Attribute, std::string>> values;
        int code;
        Bytes key; // bytes 4..8 of the key sector: feature code, state, option flags
    };
    const Attribute word47AsUint16("Word47", "Word 47", "uint16");
    // PLI 7 is refused with 58 and PLI 6 is sent as feature 0xD000. Sector size uses feature
    // 0xD801 (bytes 0x01, 0xD8): 4096 is state 1, 512 is state 0, and 1024 is refused with 59.
    // Word47 typed uint16 is refused with 36. The last byte is 1 unless the Method sets
    // VolatileFlag true. When one Method sets both logging interval and sector size, the last key
    // sector written is the sector-size one.
    const Case cases[] = {
        {"PLI 7", types::SetProperty, {{sp::PLITestTimeInterval(), "7"}}, 58, {}},
        {"PLI 6", types::SetProperty, {{sp::PLITestTimeInterval(), "6"}}, 0, {0x00, 0xD0, 6, 0, 1}},
        {"sector 4096", types::SetProperty, {{sp::PhysicalSectorSize(), "4096"}}, 0, {0x01, 0xD8, 1, 0, 1}},
        {"sector 1024", types::SetProperty, {{sp::PhysicalSectorSize(), "1024"}}, 59, {}},
        {"word 47 as uint16", types::SetProperty, {{word47AsUint16, "1"}}, 36, {}},
        {"logging interval, volatile",
         types::Method,
         {{sp::TemperatureLoggingInterval(), "10"}, {sp::VolatileFlag(), "true"}},
         0,
         {3, 0, 10, 0, 0}},
        {"logging interval, kept", types::SetProperty, {{sp::TemperatureLoggingInterval(), "10"}}, 0, {3, 0, 10, 0, 1}},
        {"sector size before logging interval",
         types::Method,
         {{sp::TemperatureLoggingInterval(), "10"}, {sp::PhysicalSectorSize(), "512"}},
         0,
         {0x01, 0xD8, 0, 0, 1}},
        {"no setting", types::Method, {{sp::VolatileFlag(), "true"}}, 36, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SctDriveScript drive;
        sxvi::SCTFeatureControlJob job;
        const JobRun result = run(job, {drive.device}, c.type, c.values);
        EXPECT_EQ(c.code, result.status.getCode()) << result.status.toString();
        if (c.key.empty()) {
            EXPECT_TRUE(drive.script->sent.empty());
        } else {
            const Bytes key = drive.lastKeyBytes(9);
            // The first four bytes hold the action and function words and are skipped here.
            EXPECT_EQ(c.key, Bytes(key.begin() + 4, key.end()));
        }
    }
    sxvi::SCTFeatureControlJob job;
    // With no devices the Method gives code 5.
    EXPECT_EQ(5, run(job, {}, types::Method, {{sp::PLITestTimeInterval(), "1"}}).status.getCode());
}

// --- Error recovery control ---------------------------------------------------------------

TEST(ErrorRecoveryControlJob, TimersReadAndSetWhole)
{
    SctDriveScript drive;
    // The drive's answer of 70 reads back unchanged as the read timer.
    drive.returned = 70;
    sxvi::ErrorRecoveryControlJob job;
    const AttributeList values = run(job, {drive.device}, types::GetProperties, {}).properties();
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ("70", values.find("ReadErrorRecoveryTimer")->second.toString());
    EXPECT_EQ("uint16", values.find("WriteErrorRecoveryTimer")->second.getType());

    auto nvme = makeDevice(std::make_shared<Script>(), {"NVME"});
    setFlag(*nvme, props::Tavlo(), true);
    // For an NVMe device the defaults give nothing, and a named key gets the refusal text.
    EXPECT_TRUE(run(job, {nvme}, types::GetProperties, {}).properties().empty());
    EXPECT_EQ("Device does not support this command set.",
              run(job, {nvme}, types::GetProperties, {}, {ercp::ReadErrorRecoveryTimer()})
                  .properties()
                  .find("ReadErrorRecoveryTimer")
                  ->second.toString());

    drive.script->sent.clear();
    ASSERT_TRUE(
        run(job, {drive.device}, types::SetProperty, {{ercp::WriteErrorRecoveryTimer(), "0"}}).status.succeeded());
    // Little-endian words: action 3, function 1, selection 2 for the write timer, then the value
    // 0.
    EXPECT_EQ((Bytes{3, 0, 1, 0, 2, 0, 0, 0}), drive.lastKeyBytes(8));

    drive.script->sent.clear();
    const Attribute asUint32("ReadErrorRecoveryTimer", "Read Error Recovery Timer", "uint32");
    // 65541 is above 65535, the largest value the uint16 timers hold, so it is refused rather than
    // cut to 5, and nothing reaches the drive.
    EXPECT_EQ(6, run(job, {drive.device}, types::SetProperty, {{asUint32, "65541"}}).status.getCode());
    EXPECT_TRUE(drive.script->sent.empty());
}

// --- Through the drive-properties job -------------------------------------------------------

TEST(SettingsJobs, DrivePropertiesAnswerTheirKeys)
{
    NvmeFeatureDrive drive;
    sxvi::TavloSSDJob job;
    // TavloSSDJob answers keys from all four settings jobs in one object. The NVMe drive answers
    // only TempThreshold, with 755 as in the NVMe test.
    const JobRun result =
        run(job, {drive.device}, types::GetProperties, {},
            {np::TempThreshold(), wcp::WriteCacheState(), sp::PLITestTimeInterval(), ercp::ReadErrorRecoveryTimer()});
    ASSERT_EQ(1u, result.output->objects.size());
    const AttributeList values = core::XmlConverter::toAttributeList(*result.output->objects[0]);
    EXPECT_EQ("755", values.find("TempThreshold")->second.toString());
    EXPECT_EQ("The selected drive does not support this feature.", values.find("WriteCacheState")->second.toString());
    EXPECT_EQ("The selected drive does not support this feature.",
              values.find("PLITestTimeInterval")->second.toString());
    EXPECT_EQ("Device does not support this command set.", values.find("ReadErrorRecoveryTimer")->second.toString());
}

} // namespace
