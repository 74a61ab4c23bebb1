// The drive-properties job asked for the drive settings on a scripted Gen3
// SATA drive of the maker: each key is answered by its own job with the
// drive's value, none is left unknown.
#include <gtest/gtest.h>

#include <map>

#include "core/XmlConverter.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/TavloSSDJob.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "tests/support/SctFakes.h"

namespace {

using namespace featuretest;
namespace core = sxv::core;
namespace props = sxv::core::properties;
namespace sxvi = sxv::interfaces::sxvi;

TEST(DriveSettingsRoutes, EachSettingKeyIsAnsweredByItsJob)
{
    // A scripted drive whose state entries, table and product text feed the answers checked below;
    // the state values 2, 7000, 3500 and 0 are the ones the expected map lists.
    SctDrive drive;
    setText(*drive.device, props::Product(), "Kuttox 3");
    drive.device->setAttribute(core::Attribute(props::PhyConfig(), uint16_t(2)));
    drive.states = {{0xD001, 2}, {0xD003, 7000}, {0xD004, 3500}, {0xD804, 0}};
    Payload speed(1);
    speed[0] = 2;
    drive.tables[0xC004] = speed;
    // READ NATIVE MAX ADDRESS EXT answers 1,000,000 as the native maximum.
    auto sct = drive.script->handler;
    // Wraps the drive's existing handler, captured by value: opcode 0x27 gets the register answer
    // below, and every other command is passed on unchanged.
    drive.script->handler = [sct](const core::Command& command) {
        if (ataOpcode(command) != 0x27) {
            return sct(command);
        }
        auto registers = std::make_shared<sxv::protocol_results::ata::ProtocolResult>();
        const uint32_t lba = 1000000;
        // 1,000,000 is 0x0F4240, split low byte first into bytes 2 to 4 (0x40, 0x42, 0x0F); the
        // previous task file is all zero, so the upper bits of the address are 0.
        uint8_t current[8] = {0, 0, uint8_t(lba), uint8_t(lba >> 8), uint8_t(lba >> 16), 0x40, 0x50, 0};
        uint8_t previous[8] = {0};
        registers->setCurrentTaskFile(current);
        registers->setPreviousTaskFile(previous);
        Reply reply = Reply::ok();
        reply.registers = registers;
        return reply;
    };

    const std::map<std::string, std::string> expected = {
        {"NativeMaxLBA", "1000000"},
        {"PowerGovernorMode", "2"},
        {"PowerGovernorBurstPower", "7000"},
        {"PowerGovernorAveragePower", "3500"},
        {"LatencyTrackingEnabled", "False"},
        {"PhySpeed", "3.0 Gbps"},
        {"PhyConfig", "2"},
    };
    sxvi::TavloSSDJob job;
    job.setDevices({drive.device});
    auto request = sxvi::buildRequest("TavloSSD", "GetProperties", false, "");
    // Only the routed properties whose keys are in the expected map are requested, so each answer
    // below comes from its own routed job.
    for (const auto& route : sxvi::TavloSSDJob::routedProperties()) {
        if (expected.count(route.first.getKey())) {
            sxvi::addRequestedProperty(*request, route.first);
        }
    }
    job.setRequest(*request);
    auto output = std::make_unique<core::xml::XmlObject>();
    job.run(output);
    // All answers arrive together in one object, and each expected key must be present with
    // exactly the expected text.
    ASSERT_EQ(1u, output->objects.size());
    const core::AttributeList answer = core::XmlConverter::toAttributeList(*output->objects[0]);
    for (const auto& entry : expected) {
        auto found = answer.find(entry.first);
        ASSERT_NE(answer.end(), found) << entry.first;
        EXPECT_EQ(entry.second, found->second.toString()) << entry.first;
    }
}

} // namespace
