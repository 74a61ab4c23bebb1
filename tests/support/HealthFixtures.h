// Scripted drives for the health-metrics tests: an ATA drive answering SMART
// READ DATA / THRESHOLDS and READ LOG EXT, and an NVMe drive answering the
// vendor SMART, SMART / Health and temperature statistics logs.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "tests/support/FeatureFakes.h"

namespace featuretest {

// One SMART attribute as both scripted drives write it: raw goes out as six little-endian bytes,
// so only its low 48 bits reach a reply.
struct SmartEntry {
    uint8_t id;
    uint16_t flags;
    uint8_t normalized;
    uint64_t raw;
    uint8_t threshold;
};

// Answers SMART READ DATA and READ THRESHOLDS from `entries`, and READ LOG EXT at log address 0xB8
// with `failureLog`. `smartFails` makes both SMART reads fail, and `failureLogFails` does the same
// for that log read.
struct HealthAtaDrive {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;
    std::vector<SmartEntry> entries;
    bool smartFails = false;
    bool failureLogFails = false;
    Payload failureLog = Payload(512);

    explicit HealthAtaDrive(std::vector<SmartEntry> smartEntries, std::vector<std::string> sets = {"ATA"})
        : entries(std::move(smartEntries))
    {
        device = makeDevice(script, sets);
        setFlag(*device, sxv::core::properties::Tavlo(), true);
        setFlag(*device, sxv::core::properties::SMARTEnabled(), true);
        setText(*device, sxv::core::properties::DeviceStatus(), "Healthy");
        // Each byte holds its own offset modulo 256, so a test can tell which bytes were copied.
        // For example, byte 300 holds 44.
        for (uint32_t i = 0; i < 512; ++i) {
            failureLog.at(i) = static_cast<uint8_t>(i);
        }
        // The handler keeps `this`, so the drive must stay at its address for as long as the
        // script answers commands.
        script->handler = [this](const sxv::core::Command& command) { return answer(command); };
    }

    Reply answer(const sxv::core::Command& command)
    {
        const int opcode = ataOpcode(command);
        if (opcode == 0xB0 && (ataFeatures(command) == 0xD0 || ataFeatures(command) == 0xD1)) {
            if (smartFails) {
                return Reply::fail(sxv::core::statuses::ataCommandProblem());
            }
            // Features 0xD1 ask for thresholds, which carry only the id and the threshold byte.
            // Features 0xD0 ask for the full data entry.
            const bool thresholds = ataFeatures(command) == 0xD1;
            Payload sector(512);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // Entries sit 12 bytes apart after a 2-byte header, so entry 1 starts at byte 14.
                const uint32_t at = 2 + 12 * static_cast<uint32_t>(i);
                const SmartEntry& e = entries[i];
                sector.at(at) = e.id;
                if (thresholds) {
                    sector.at(at + 1) = e.threshold;
                } else {
                    putLe(sector, at + 1, e.flags, 2);
                    sector.at(at + 3) = e.normalized;
                    // The normalized value is written as both the current and the worst byte.
                    sector.at(at + 4) = e.normalized;
                    putLe(sector, at + 5, e.raw, 6);
                }
            }
            return Reply::ok(sector);
        }
        if (opcode == 0x2F) {
            auto ata = dynamic_cast<const sxv::commands::ata::Command*>(&command);
            if (ata->getCurrentTaskFile().lbaLow == 0xB8) {
                return failureLogFails ? Reply::fail(sxv::core::statuses::ataCommandProblem())
                                       : Reply::ok(Payload(failureLog.data(), failureLog.size()));
            }
        }
        // Any other command succeeds with no data.
        return Reply::ok();
    }
};

struct HealthNvmeDrive {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;
    std::map<int, Reply> logs; // by log id; missing: the read fails

    HealthNvmeDrive()
    {
        device = makeDevice(script, {"NVME"});
        setFlag(*device, sxv::core::properties::Tavlo(), true);
        setFlag(*device, sxv::core::properties::TavloNVMe(), true);
        setText(*device, sxv::core::properties::DeviceStatus(), "Healthy");
        script->handler = [this](const sxv::core::Command& command) {
            // The stored reply is returned as a copy on every read, so the same log answers each
            // time it is asked for.
            auto log = logs.find(nvmeLogId(command));
            if (log == logs.end()) {
                return Reply::fail(sxv::core::statuses::nvmeCommandProblem());
            }
            return log->second;
        };
    }

    // A 516-byte vendor SMART log with 12-byte entries starting at offset 0, so entry 1 starts at
    // byte 12. It holds the id in two bytes, normalized at +3 and raw at +5. Flags and thresholds
    // are left as zero.
    static Payload vendorLog(const std::vector<SmartEntry>& entries)
    {
        Payload log(516);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const uint32_t at = 12 * static_cast<uint32_t>(i);
            putLe(log, at, entries[i].id, 2);
            log.at(at + 3) = entries[i].normalized;
            putLe(log, at + 5, entries[i].raw, 6);
        }
        return log;
    }
};

} // namespace featuretest
