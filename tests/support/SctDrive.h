// A scripted Gen3 SATA drive of the maker for the features built on the SCT
// transport: it answers every key sector with a returned value the test
// chooses, and each data read with sectors of a fill byte.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Properties.h"
#include "core/Record.h"
#include "features/sct/SCT.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "tests/support/FeatureFakes.h"

namespace featuretest {

constexpr int SMART_READ_LOG_FEATURE = 0xD5;
constexpr int SMART_WRITE_LOG_FEATURE = 0xD6;

inline std::shared_ptr<sxv::core::ProtocolResult> ataRegisters(uint8_t count, uint8_t lbaLow)
{
    auto result = std::make_shared<sxv::protocol_results::ata::ProtocolResult>();
    uint8_t taskFile[8] = {0, count, lbaLow, 0x4F, 0xC2, 0, 0x50, 0};
    result->setCurrentTaskFile(taskFile);
    return result;
}

struct SctDriveScript {
    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;
    uint16_t returned = 0; // what the drive answers a key sector with
    uint8_t fill = 0xA5;   // every byte of the data phase
    Status keyStatus;      // the key sector's status
    bool registers = true; // false: the key sector's write succeeds with no registers back

    SctDriveScript()
    {
        device = makeDevice(script, {"ATA"});
        setFlag(*device, sxv::core::properties::Tavlo(), true);
        setFlag(*device, sxv::core::properties::TavloGen3SATA(), true);
        script->handler = [this](const sxv::core::Command& command) {
            if (ataFeatures(command) == SMART_WRITE_LOG_FEATURE) {
                if (!keyStatus.succeeded()) {
                    return Reply::fail(keyStatus);
                }
                Reply reply = Reply::ok();
                if (registers) {
                    reply.registers = ataRegisters(static_cast<uint8_t>(returned), static_cast<uint8_t>(returned >> 8));
                }
                return reply;
            }
            Payload data(script->sent.back().data.size());
            for (uint32_t i = 0; i < data.size(); ++i) {
                data[i] = fill;
            }
            return Reply::ok(data);
        };
    }

    // The key sectors written so far, in order.
    std::vector<sxv::features::sct::SCTKeySector> keySectors() const
    {
        std::vector<sxv::features::sct::SCTKeySector> keys;
        for (const SentCommand& sent : script->sent) {
            if (ataFeatures(*sent.command) == SMART_WRITE_LOG_FEATURE) {
                sxv::features::sct::SCTKeySector key;
                if (sxv::core::readRecord(sent.data, 0, key)) {
                    keys.push_back(key);
                }
            }
        }
        return keys;
    }

    // The first `count` bytes of the last key sector.
    std::vector<uint8_t> lastKeyBytes(std::size_t count) const
    {
        for (auto it = script->sent.rbegin(); it != script->sent.rend(); ++it) {
            if (ataFeatures(*it->command) == SMART_WRITE_LOG_FEATURE) {
                return std::vector<uint8_t>(it->data.data(), it->data.data() + count);
            }
        }
        return {};
    }
};

} // namespace featuretest
