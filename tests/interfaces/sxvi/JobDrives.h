// Scripted ATA drives for the jobs that read SMART data: the drive answers
// SMART READ DATA and SMART READ THRESHOLDS from prepared sectors.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "tests/support/FeatureFakes.h"

namespace jobtest {

// One row of the SMART tables. raw has only six bytes of the row to occupy, and threshold goes
// into the thresholds sector only.
struct SmartEntry {
    uint8_t id;
    uint8_t normalized;
    uint64_t raw;
    uint8_t threshold;
};

// The handler answers a command whose ATA opcode is SMART_COMMAND according to its features value:
// READ_DATA or READ_THRESHOLDS.
constexpr uint8_t SMART_COMMAND = 0xB0;
constexpr uint8_t READ_DATA = 0xD0;
constexpr uint8_t READ_THRESHOLDS = 0xD1;

struct AtaSmartDrive {
    std::shared_ptr<featuretest::Script> script = std::make_shared<featuretest::Script>();
    std::shared_ptr<sxv::core::Device> device;
    // Sectors returned whole for a data read and a thresholds read; bytes not written by the
    // constructor stay zero.
    featuretest::Payload data = featuretest::Payload(512);
    featuretest::Payload thresholds = featuretest::Payload(512);
    // When set, every SMART command fails with ataCommandProblem, including those sent after
    // construction.
    bool failRead = false;

    // maker sets the Tavlo flag and SMARTEnabled is always set. An empty serial leaves
    // SerialNumber unset, so the device is one without a serial.
    AtaSmartDrive(const std::string& serial, const std::vector<SmartEntry>& entries, bool maker = true)
    {
        namespace props = sxv::core::properties;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Row i starts at 2 + 12i, so entry 1 starts at offset 14. The row holds the id, the
            // two bytes 0x0032, the normalized value at +3 with a copy at +4, and the raw value in
            // +5 to +10; +11 stays zero. The thresholds sector holds the id and threshold at the
            // same offsets.
            const uint32_t at = 2 + 12 * static_cast<uint32_t>(i);
            data.at(at) = entries[i].id;
            featuretest::putLe(data, at + 1, 0x0032, 2);
            data.at(at + 3) = entries[i].normalized;
            data.at(at + 4) = entries[i].normalized;
            featuretest::putLe(data, at + 5, entries[i].raw, 6);
            thresholds.at(at) = entries[i].id;
            thresholds.at(at + 1) = entries[i].threshold;
        }
        device = featuretest::makeDevice(script, {"ATA"});
        featuretest::setFlag(*device, props::Tavlo(), maker);
        featuretest::setFlag(*device, props::SMARTEnabled(), true);
        if (!serial.empty()) {
            featuretest::setText(*device, props::SerialNumber(), serial);
        }
        // The handler reads data, thresholds and failRead through this, so later edits take effect
        // on the next command. The drive must stay at its address and outlive any use of the
        // device.
        script->handler = [this](const sxv::core::Command& command) {
            if (featuretest::ataOpcode(command) == SMART_COMMAND) {
                if (failRead) {
                    return featuretest::Reply::fail(sxv::core::statuses::ataCommandProblem());
                }
                if (featuretest::ataFeatures(command) == READ_DATA) {
                    return featuretest::Reply::ok(featuretest::Payload(data.data(), 512));
                }
                if (featuretest::ataFeatures(command) == READ_THRESHOLDS) {
                    return featuretest::Reply::ok(featuretest::Payload(thresholds.data(), 512));
                }
            }
            // Any other command, and any SMART command with another features value, succeeds with
            // an empty reply.
            return featuretest::Reply::ok();
        };
    }
};

} // namespace jobtest
