// The jobs "PhySpeed" and "PhyConfig" with requests as a script sends them,
// on scripted Gen3 SATA drives: the texts and types a set accepts, what is
// refused before anything reaches the drive, and the per-drive answers.
#include <gtest/gtest.h>

#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/phy_config/Properties.h"
#include "features/phy_speed/Properties.h"
#include "interfaces/sxvi/interface/JobNames.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/interface/JobStatuses.h"
#include "interfaces/sxvi/jobs/PhyConfigJob.h"
#include "interfaces/sxvi/jobs/PhySpeedJob.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace fs = sxv::features::statuses;
namespace sxvi = sxv::interfaces::sxvi;
namespace pcp = sxv::features::phy_config::properties;
namespace psp = sxv::features::phy_speed::properties;

// Builds a SetProperty request for the named job that carries the one property with its declared
// type and value as the attribute holds them. It runs the job on the devices already set, into a
// fresh output, and returns the job's status; the output is dropped, so tests that need the answer
// build their own request.
Status runSet(sxvi::Job& job, const std::string& name, const core::Attribute& property)
{
    auto request = sxvi::buildRequest(name, "SetProperty", false, "");
    sxvi::addRequestedProperty(*request, property);
    job.setRequest(*request);
    auto output = std::make_unique<core::xml::XmlObject>();
    return job.run(output);
}

TEST(PhySpeedJob, SetPropertyTexts)
{
    struct Case {
        std::string text;
        Status expected;
        // The number expected in the first request the drive gets; a negative value means the case
        // must leave the drive untouched.
        int function; // -1: nothing sent
    };
    // "3", "3.0" and "3.00" all become 1, "6" becomes 2 and "1.5" becomes 0. Every other text is
    // refused with invalidPhySpeed: a number not in that set, a negative, a second dot, a word, a
    // lone sign or an empty text.
    const Case cases[] = {
        {"3", Status(), 1},
        {"3.0", Status(), 1},
        {"3.00", Status(), 1},
        {"6", Status(), 2},
        {"1.5", Status(), 0},
        {"12", fs::invalidPhySpeed(), -1},
        {"-3", fs::invalidPhySpeed(), -1},
        {"1.5.1", fs::invalidPhySpeed(), -1},
        {"fast", fs::invalidPhySpeed(), -1},
        {"-", fs::invalidPhySpeed(), -1},
        {"", fs::invalidPhySpeed(), -1},
    };
    for (const Case& c : cases) {
        // A fresh drive and job for each case, so requests recorded for one text cannot satisfy or
        // spoil another case's check.
        SctDrive drive;
        sxvi::PhySpeedJob job;
        job.setDevices({drive.device});
        const Status result = runSet(job, "PhySpeed", core::Attribute(psp::PhySpeed(), c.text));
        EXPECT_EQ(c.expected, result) << "'" << c.text << "'";
        if (c.function < 0) {
            // A refused text must not reach the script at all, not even as a read.
            EXPECT_TRUE(drive.script->sent.empty()) << "'" << c.text << "'";
        } else {
            EXPECT_EQ("Please power cycle the device.", result.getMessage());
            // A success sends exactly two requests in this order: 0xC004 carrying the case's
            // number, then 0xC100 carrying 0. For example, "6" gives {0xC004, 2}, {0xC100, 0}.
            EXPECT_EQ((Requests{{0xC004, uint16_t(c.function)}, {0xC100, 0}}), drive.requests()) << c.text;
        }
    }
    SctDrive drive;
    sxvi::PhySpeedJob job;
    job.setDevices({drive.device});
    // The number 3 declared as uint16 instead of with PhySpeed's own definition is refused as
    // invalidProperty before anything is sent, so the set judges the declared type and not only
    // the value.
    EXPECT_EQ(
        fs::invalidProperty(),
        runSet(job, "PhySpeed", core::Attribute(core::Attribute("PhySpeed", "Phy Speed", "uint16"), uint16_t(3))));
    EXPECT_TRUE(drive.script->sent.empty());
}

TEST(PhySpeedJob, GetPropertiesAnswersEachDriveSideBySide)
{
    SctDrive gen3;
    Payload table(1);
    table[0] = 3;
    // The scripted drive's 0xC004 table holds 3 in its only entry; the answer checked below for
    // this drive is "Unknown".
    gen3.tables[0xC004] = table;
    auto nvme = makeDevice(std::make_shared<Script>(), {"NVME"});
    setFlag(*nvme, props::Tavlo(), true);
    sxvi::PhySpeedJob job;
    // Answers come back as one property per device, in the order the devices are given here.
    job.setDevices({gen3.device, nvme});
    job.setRequest(*sxvi::buildRequest("PhySpeed", "GetProperties", false, ""));
    auto output = std::make_unique<core::xml::XmlObject>();
    // The drive that could not be read answers with the reason and fails the request.
    EXPECT_EQ(fs::driveNotSupported(), job.run(output));
    ASSERT_EQ(2u, output->properties.size());
    EXPECT_EQ("Unknown", output->properties[0]->getAttribute("value"));
    // The NVME device's property carries the reason text as its value, typed string, in place of a
    // speed.
    EXPECT_EQ("The selected drive does not support this feature.", output->properties[1]->getAttribute("value"));
    EXPECT_EQ("string", output->properties[1]->getAttribute("type"));

    // Method is not a request PhySpeed serves; the output from the previous run is reused here
    // without being reset.
    job.setRequest(*sxvi::buildRequest("PhySpeed", "Method", false, ""));
    EXPECT_EQ(fs::featureNotSupported(), job.run(output));

    // A failure before a success is not hidden by it.
    job.setDevices({nvme, gen3.device});
    job.setRequest(*sxvi::buildRequest("PhySpeed", "GetProperties", false, ""));
    output = std::make_unique<core::xml::XmlObject>();
    EXPECT_EQ(fs::driveNotSupported(), job.run(output));
    // With the NVME device removed, the same request on the scripted drive alone succeeds, so the
    // failure above came only from the NVME device.
    job.setDevices({gen3.device});
    output = std::make_unique<core::xml::XmlObject>();
    EXPECT_TRUE(job.run(output).succeeded());
}

// A Method request as a script sends it: the configuration and the custom
// values as the request's own properties, each with its type.
Status configMethod(sxvi::PhyConfigJob& job, const std::vector<std::pair<core::Attribute, std::string>>& values)
{
    auto request = sxvi::buildRequest("PhyConfig", "Method", false, "");
    for (const auto& value : values) {
        // Each value becomes a request parameter declared with its attribute's type, so a case
        // changes the type by passing another attribute with the same key.
        sxvi::addRequestParameter(*request, value.first, value.second);
    }
    job.setRequest(*request);
    auto output = std::make_unique<core::xml::XmlObject>();
    const Status result = job.run(output);
    // A Method run is expected to add no objects and no properties in any case, whether it is
    // refused or succeeds.
    EXPECT_TRUE(output->objects.empty() && output->properties.empty());
    // On success the job's stored status is returned, because the power-cycle message checked by
    // callers is read from it; otherwise run's result, which holds the refusal.
    return job.getStatus().succeeded() ? job.getStatus() : result;
}

TEST(PhyConfigJob, MethodChecksKeyTypeAndRangeBeforeSending)
{
    const std::vector<std::pair<core::Attribute, std::string>> custom = {
        {pcp::AmplitudePreEmphasisD1(), "258"}, {pcp::SlewRateD1(), "772"},
        {pcp::AmplitudePreEmphasisD2(), "0"},   {pcp::SlewRateD2(), "0"},
        {pcp::AmplitudePreEmphasisD4(), "0"},   {pcp::SlewRateD4(), "0"},
    };
    // Copies the six custom values except the one whose key equals drop, then appends extra. With
    // the default drop no key is skipped, since every custom key here is a named attribute.
    auto with = [&custom](std::vector<std::pair<core::Attribute, std::string>> extra, const std::string& drop = "") {
        std::vector<std::pair<core::Attribute, std::string>> all;
        for (const auto& entry : custom) {
            if (entry.first.getKey() != drop) {
                all.push_back(entry);
            }
        }
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // Attributes with the definitions' keys but other declared types, so a type mismatch is tested
    // apart from the value.
    const core::Attribute configText("PhyConfig", "Phy Config", "string");
    const core::Attribute configWide("PhyConfig", "Phy Config", "uint32");
    const core::Attribute slewText("SlewRateD2", "Slew Rate D2", "string");
    const core::Attribute slewWide("SlewRateD2", "Slew Rate D2", "uint32");
    struct Case {
        const char* name;
        std::vector<std::pair<core::Attribute, std::string>> values;
        Status expected;
        bool sent;
    };
    // A missing or text-typed custom value gives invalidPhyConfigSettings, while one declared
    // uint32 at 65538, past 65535, is invalidInput. A missing or text configuration is
    // invalidProperty, 65538 is invalidInput and 4 is invalidPhyConfigValue; only configuration 6
    // with all six values, or preset 2 alone, is sent.
    const Case cases[] = {
        {"custom", with({{pcp::PhyConfig(), "6"}}), Status(), true},
        {"preset", {{pcp::PhyConfig(), "2"}}, Status(), true},
        {"custom without one value", with({{pcp::PhyConfig(), "6"}}, "SlewRateD4"), fs::invalidPhyConfigSettings(),
         false},
        {"custom value as text", with({{pcp::PhyConfig(), "6"}, {slewText, "5"}}, "SlewRateD2"),
         fs::invalidPhyConfigSettings(), false},
        {"custom value past 16 bits", with({{pcp::PhyConfig(), "6"}, {slewWide, "65538"}}, "SlewRateD2"),
         sxvi::statuses::invalidInput(), false},
        {"no configuration", custom, fs::invalidProperty(), false},
        {"configuration as text", {{configText, "2"}}, fs::invalidProperty(), false},
        {"configuration past 16 bits", {{configWide, "65538"}}, sxvi::statuses::invalidInput(), false},
        {"configuration 4", {{pcp::PhyConfig(), "4"}}, fs::invalidPhyConfigValue(), false},
    };
    for (const Case& c : cases) {
        SctDrive drive;
        sxvi::PhyConfigJob job;
        job.setDevices({drive.device});
        const Status result = configMethod(job, c.values);
        EXPECT_EQ(c.expected, result) << c.name << ": " << result.toString();
        // "sent" is compared with whether the script recorded any request, so even a read before a
        // refusal would fail the case.
        EXPECT_EQ(c.sent, !drive.script->sent.empty()) << c.name;
        if (c.expected.succeeded()) {
            EXPECT_EQ("Please power cycle the device.", result.getMessage());
        }
    }
}

TEST(PhyConfigJob, SetPropertyTakesOnlyASixteenBitPreset)
{
    struct Case {
        core::Attribute property;
        Status expected;
    };
    core::Attribute asText(core::Attribute("PhyConfig", "Phy Config", "string"), std::string("1"));
    // 1 is accepted; 6 is refused with invalidPhyConfigSettings, as a set brings none of the six
    // custom values; 5 gives invalidPhyConfigValue; the same key declared as a string gives
    // invalidProperty.
    const Case cases[] = {
        {core::Attribute(pcp::PhyConfig(), uint16_t(1)), Status()},
        {core::Attribute(pcp::PhyConfig(), uint16_t(6)), fs::invalidPhyConfigSettings()},
        {core::Attribute(pcp::PhyConfig(), uint16_t(5)), fs::invalidPhyConfigValue()},
        {asText, fs::invalidProperty()},
    };
    for (const Case& c : cases) {
        SctDrive drive;
        sxvi::PhyConfigJob job;
        job.setDevices({drive.device});
        EXPECT_EQ(c.expected, runSet(job, "PhyConfig", c.property)) << c.property.toString();
        // The drive is reached exactly when the case succeeds, so every refusal here happens
        // before any command.
        EXPECT_EQ(c.expected.succeeded(), !drive.script->sent.empty());
    }
    // Values of another width than the type's (no request text carries them;
    // a caller in the process can): one byte is zero-extended, and a value is
    // taken whole, so one that is no 16-bit number is refused, not cut.
    const uint8_t one[] = {1};
    const uint8_t fourByteOne[] = {1, 0, 0, 0};
    // Read low byte first, as fourByteOne giving 1 shows, these bytes are 0x00010001 = 65537,
    // which needs 17 bits.
    const uint8_t past16Bits[] = {1, 0, 1, 0};
    const Case widths[] = {
        {core::Attribute(pcp::PhyConfig(), one, 1), Status()},
        {core::Attribute(pcp::PhyConfig(), fourByteOne, 4), Status()},
        {core::Attribute(pcp::PhyConfig(), past16Bits, 4), fs::invalidPhyConfigValue()},
    };
    for (const Case& c : widths) {
        SctDrive drive;
        sxvi::PhyConfigJob job;
        job.setDevices({drive.device});
        // setProperty is called directly with raw byte widths that request parsing would never
        // produce.
        EXPECT_EQ(c.expected, job.setProperty(c.property)) << c.property.getSize();
        EXPECT_EQ(c.expected.succeeded(), !drive.script->sent.empty());
        if (c.expected.succeeded()) {
            // Each accepted width sends 0xC002 with 1, then 0xC100 with 0, the same as a plain
            // uint16 1.
            EXPECT_EQ((Requests{{0xC002, 1}, {0xC100, 0}}), drive.requests());
        }
    }
}

TEST(PhyConfigJob, GetPropertiesOneObjectPerAtaDriveKeyedBySerial)
{
    SctDrive gen3;
    setText(*gen3.device, props::SerialNumber(), "SATA1");
    // The configuration is stored on the device as 0x0203; the answer below reports it as "3" with
    // the description "(Server Usage)".
    gen3.device->setAttribute(core::Attribute(props::PhyConfig(), uint16_t(0x0203)));
    SctDrive member;
    setText(*member.device, props::SerialNumber(), "SATA2");
    setFlag(*member.device, props::RAIDMember(), true);
    auto nvme = makeDevice(std::make_shared<Script>(), {"NVME"});
    sxvi::PhyConfigJob job;
    // The NVME device comes first yet yields no object and no property, so only the two ATA drives
    // appear, in their given order.
    job.setDevices({nvme, gen3.device, member.device});
    job.setRequest(*sxvi::buildRequest("PhyConfig", "GetProperties", false, ""));
    auto output = std::make_unique<core::xml::XmlObject>();
    // The RAID member's failure is the request's, though the request goes on past it.
    EXPECT_EQ(fs::raidMember(), job.run(output));
    ASSERT_EQ(2u, output->objects.size());
    EXPECT_EQ("SATA1", output->objects[0]->getAttribute("key"));
    // The readable drive's object holds six properties, while the RAID member's object is of
    // category "status" and keyed by its serial.
    EXPECT_EQ(6u, output->objects[0]->properties.size());
    EXPECT_EQ("SATA2", output->objects[1]->getAttribute("key"));
    EXPECT_EQ("status", output->objects[1]->getAttribute("category"));
    // The configuration numbers, by drive: the identify value, then the reason.
    ASSERT_EQ(2u, output->properties.size());
    EXPECT_EQ("3", output->properties[0]->getAttribute("value"));
    EXPECT_EQ("(Server Usage)", output->properties[0]->getAttribute("description"));
    EXPECT_EQ("This feature cannot run on a RAID member.", output->properties[1]->getAttribute("value"));

    auto request = sxvi::buildRequest("PhyConfig", "GetProperties", false, "");
    // A request for a property that belongs to PhySpeed succeeds on PhyConfig and adds no objects.
    sxvi::addRequestedProperty(*request, psp::PhySpeed());
    job.setRequest(*request);
    output = std::make_unique<core::xml::XmlObject>();
    EXPECT_TRUE(job.run(output).succeeded());
    EXPECT_TRUE(output->objects.empty());
}

} // namespace
