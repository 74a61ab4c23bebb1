// The job "PowerGovernor" with requests as a script sends them: the
// properties it answers per drive, the type and width a mode must have, and a
// set on a RAID volume that reaches its members, checks them all before
// changing any, and reports each.
#include "interfaces/sxvi/jobs/PowerGovernorJob.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/power_governor/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
namespace sxvi = sxv::interfaces::sxvi;
namespace pgp = sxv::features::power_governor::properties;

// Returns the value of the first property with this name; "(missing)" makes a failed lookup read
// plainly in an assertion message.
std::string field(const core::xml::XmlObject& object, const std::string& name)
{
    for (const auto& property : object.properties) {
        if (property->getAttribute("name") == name) {
            return property->getAttribute("value");
        }
    }
    return "(missing)";
}

// Builds an NVME device carrying both feature flags whose script answers every command with
// success and registers from nvmeCompletion(mode); the read test gets "2" back from nvmeDrive(2).
std::shared_ptr<core::Device> nvmeDrive(uint32_t mode)
{
    auto script = std::make_shared<Script>();
    auto device = makeDevice(script, {"NVME"});
    setFlag(*device, props::Tavlo(), true);
    setFlag(*device, props::TavloNVMe(), true);
    setText(*device, props::Product(), "Sunpix");
    // mode is captured by value because the handler outlives this call inside the script the
    // device keeps.
    script->handler = [mode](const core::Command&) {
        Reply reply = Reply::ok();
        reply.registers = nvmeCompletion(mode);
        return reply;
    };
    return device;
}

TEST(PowerGovernorJob, GetPropertiesPerDriveByProtocol)
{
    SctDrive ata;
    // The ATA drive answers through scripted states: mode 1 at 0xD001, 9000 at 0xD003 and 4500 at
    // 0xD004.
    ata.states = {{0xD001, 1}, {0xD003, 9000}, {0xD004, 4500}};
    sxvi::PowerGovernorJob job;
    job.setDevices({ata.device, nvmeDrive(2)});
    job.setRequest(*sxvi::buildRequest("PowerGovernor", "GetProperties", false, ""));
    auto output = std::make_unique<core::xml::XmlObject>();
    job.run(output);
    // Groups answers by property name in output order, pairing each value with its description, so
    // both drives' modes are compared in one vector.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byKey;
    for (const auto& property : output->properties) {
        byKey[property->getAttribute("name")].emplace_back(property->getAttribute("value"),
                                                           property->getAttribute("description"));
    }
    // Four answers: mode, burst and average power from the ATA drive, and only the mode from the
    // NVME drive, with the ATA drive's answer first.
    ASSERT_EQ(4u, output->properties.size());
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"1", "Typical"}, {"2", "10W"}}),
              byKey["PowerGovernorMode"]);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"9000", "milliwatts"}}),
              byKey["PowerGovernorBurstPower"]);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"4500", "milliwatts"}}),
              byKey["PowerGovernorAveragePower"]);

    auto request = sxvi::buildRequest("PowerGovernor", "GetProperties", false, "");
    sxvi::addRequestedProperty(*request, pgp::PowerGovernorBurstPower());
    // Asking the NVME drive for burst power alone answers that one property as a string that
    // carries the not-supported reason.
    job.setDevices({nvmeDrive(0)});
    job.setRequest(*request);
    output = std::make_unique<core::xml::XmlObject>();
    job.run(output);
    ASSERT_EQ(1u, output->properties.size());
    EXPECT_EQ("string", output->properties[0]->getAttribute("type"));
    EXPECT_EQ("The desired feature is not supported.", output->properties[0]->getAttribute("value"));
}

Status setMode(sxvi::PowerGovernorJob& job, const core::Attribute& property,
               std::unique_ptr<core::xml::XmlObject>& output)
{
    auto request = sxvi::buildRequest("PowerGovernor", "SetProperty", false, "");
    sxvi::addRequestedProperty(*request, property);
    job.setRequest(*request);
    // The caller's output is replaced with a fresh object so the caller can inspect it after the
    // run.
    output = std::make_unique<core::xml::XmlObject>();
    return job.run(output);
}

TEST(PowerGovernorJob, SetPropertyChecksKeyTypeAndWidth)
{
    core::Attribute forged("PowerGovernorMode", "Power Governor Mode", "uint32");
    // 0x100000001 is 4294967297, a value eight bytes wide that does not fit 32 bits, declared as
    // uint32.
    forged.setValue(uint64_t(0x100000001ull));
    struct Case {
        const char* name;
        core::Attribute property;
        Status expected;
    };
    // 2 is accepted and 3 is out of range; a mode declared uint16, or a value under the average
    // power key, is refused as invalidProperty.
    const Case cases[] = {
        {"mode 2", core::Attribute(pgp::PowerGovernorMode(), uint32_t(2)), Status()},
        {"mode 3", core::Attribute(pgp::PowerGovernorMode(), uint32_t(3)), fs::invalidPowerMode()},
        {"16-bit mode",
         core::Attribute(core::Attribute("PowerGovernorMode", "Power Governor Mode", "uint16"), uint16_t(1)),
         fs::invalidProperty()},
        {"average power", core::Attribute(pgp::PowerGovernorAveragePower(), uint16_t(1)), fs::invalidProperty()},
    };
    for (const Case& c : cases) {
        SctDrive drive;
        sxvi::PowerGovernorJob job;
        job.setDevices({drive.device});
        std::unique_ptr<core::xml::XmlObject> output;
        EXPECT_EQ(c.expected, setMode(job, c.property, output)) << c.name;
        EXPECT_EQ(c.expected.succeeded(), !drive.script->sent.empty()) << c.name;
    }
    // Values of another width than the type's (no request text carries them;
    // a caller in the process can): fewer bytes are zero-extended, and a value
    // is taken whole, so one that is no 32-bit number is refused, not cut.
    const uint8_t two[] = {2};
    // Read low byte first, as eightByteTwo giving 2 shows, these bytes are 256, which is not a
    // valid mode.
    const uint8_t wideTwo[] = {0, 1};
    const uint8_t eightByteTwo[] = {2, 0, 0, 0, 0, 0, 0, 0};
    // Nine bytes fit no integer width, so core refuses the value with its own status before the
    // mode is judged.
    const uint8_t nineBytes[] = {2, 0, 0, 0, 0, 0, 0, 0, 0};
    const Case widths[] = {
        {"one byte", core::Attribute(pgp::PowerGovernorMode(), two, 1), Status()},
        {"two bytes", core::Attribute(pgp::PowerGovernorMode(), wideTwo, 2), fs::invalidPowerMode()},
        {"eight bytes holding 2", core::Attribute(pgp::PowerGovernorMode(), eightByteTwo, 8), Status()},
        {"eight bytes past 32 bits", forged, fs::invalidPowerMode()},
        {"nine bytes", core::Attribute(pgp::PowerGovernorMode(), nineBytes, 9),
         sxv::core::statuses::invalidAttributeValueType()},
    };
    for (const Case& c : widths) {
        SctDrive drive;
        sxvi::PowerGovernorJob job;
        job.setDevices({drive.device});
        EXPECT_EQ(c.expected, job.setProperty(c.property)) << c.name;
        EXPECT_EQ(c.expected.succeeded(), !drive.script->sent.empty()) << c.name;
        if (c.expected.succeeded()) {
            // Each accepted width, all holding mode 2, sends the single request {4, 1}.
            EXPECT_EQ((Requests{{4, 1}}), drive.requests()) << c.name;
        }
    }
}

// A RAID volume, an ATA device with serial "VOL", over two scripted member drives flagged as RAID
// members with serials "M1" and "M2".
struct Volume {
    SctDrive first;
    SctDrive second;
    std::shared_ptr<core::Device> volume = makeDevice(std::make_shared<Script>(), {"ATA"});

    Volume()
    {
        setFlag(*volume, props::Tavlo(), true);
        setFlag(*volume, props::RAID(), true);
        setText(*volume, props::SerialNumber(), "VOL");
        setText(*first.device, props::SerialNumber(), "M1");
        setText(*second.device, props::SerialNumber(), "M2");
        setFlag(*first.device, props::RAIDMember(), true);
        setFlag(*second.device, props::RAIDMember(), true);
    }
    // Members are deep copies that share the scripted paths of these drives.
    void attach()
    {
        // Any flag on a member must be set before this call, since the volume keeps copies made
        // here, as the later test does.
        volume->addChildDevice(*first.device);
        volume->addChildDevice(*second.device);
    }
};

// A drive the feature cannot run on answers why, whatever the mode: its own
// status comes before the mode's range.
TEST(PowerGovernorJob, TheDrivesCheckComesBeforeTheModesRange)
{
    struct Case {
        const char* name;
        std::function<void(core::Device&)> setUp;
        Status expected;
    };
    // With the maker flag off the answer is driveNotFromMaker, and with the feature flag off it is
    // driveNotSupported. Only a drive that passes both gets invalidPowerMode for 3, and no case
    // sends anything.
    const Case cases[] = {
        {"a drive of another maker", [](core::Device& d) { setFlag(d, props::Tavlo(), false); },
         fs::driveNotFromMaker()},
        {"a drive without the feature", [](core::Device& d) { setFlag(d, props::TavloGen3SATA(), false); },
         fs::driveNotSupported()},
        {"a drive that passes", [](core::Device&) {}, fs::invalidPowerMode()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SctDrive drive;
        c.setUp(*drive.device);
        sxvi::PowerGovernorJob job;
        job.setDevices({drive.device});
        std::unique_ptr<core::xml::XmlObject> output;
        EXPECT_EQ(c.expected, setMode(job, core::Attribute(pgp::PowerGovernorMode(), uint32_t(3)), output));
        EXPECT_TRUE(drive.script->sent.empty());
    }
    // A device with no command set is refused with commandSetNotSupported even for mode 7.
    auto neither = makeDevice(std::make_shared<Script>(), {});
    setFlag(*neither, props::Tavlo(), true);
    sxvi::PowerGovernorJob job;
    job.setDevices({neither});
    std::unique_ptr<core::xml::XmlObject> output;
    EXPECT_EQ(sxv::core::statuses::commandSetNotSupported(),
              setMode(job, core::Attribute(pgp::PowerGovernorMode(), uint32_t(7)), output));
}

TEST(PowerGovernorJob, SetOnAVolumeReachesEveryMemberAndReportsEach)
{
    Volume raid;
    raid.attach();
    sxvi::PowerGovernorJob job;
    job.setDevices({raid.volume});
    std::unique_ptr<core::xml::XmlObject> output;
    ASSERT_TRUE(setMode(job, core::Attribute(pgp::PowerGovernorMode(), uint32_t(1)), output).succeeded());
    // Setting mode 1 on the volume sends {4, 1} to each member; the volume itself is never
    // addressed.
    EXPECT_EQ((Requests{{4, 1}}), raid.first.requests());
    EXPECT_EQ((Requests{{4, 1}}), raid.second.requests());
    // One output object per member, keyed by serial in attach order; the second member's Code is
    // "0".
    ASSERT_EQ(2u, output->objects.size());
    EXPECT_EQ("M1", output->objects[0]->getAttribute("key"));
    EXPECT_EQ("M2", output->objects[1]->getAttribute("key"));
    EXPECT_EQ("0", field(*output->objects[1], "Code"));
}

TEST(PowerGovernorJob, OneMemberThatCannotTakeTheModeLeavesAllUnchanged)
{
    Volume raid;
    // Only the second member loses the feature, and the flag is set before attach so the volume's
    // copy carries it.
    setFlag(*raid.second.device, props::TavloGen3SATA(), false);
    raid.attach();
    sxvi::PowerGovernorJob job;
    job.setDevices({raid.volume});
    std::unique_ptr<core::xml::XmlObject> output;
    EXPECT_EQ(fs::driveNotSupported(), setMode(job, core::Attribute(pgp::PowerGovernorMode(), uint32_t(1)), output));
    // keys stays empty on both members, so the check on the second member came before any change
    // to the first.
    EXPECT_TRUE(raid.first.keys.empty()) << "the first member was changed before the second was checked";
    EXPECT_TRUE(raid.second.keys.empty());
    ASSERT_EQ(2u, output->objects.size());
    // Each member is still reported: M1 with Code "0" and M2 with Code "3".
    EXPECT_EQ("0", field(*output->objects[0], "Code"));
    EXPECT_EQ("3", field(*output->objects[1], "Code"));
    EXPECT_EQ("M2", output->objects[1]->getAttribute("key"));
}

} // namespace
