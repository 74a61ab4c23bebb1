// A scripted Gen3 SATA drive of the maker that speaks the SCT transport: it
// keeps every key sector written to it, answers a data-table read with the
// table a test put under that id (zeros for any other), and answers a
// feature-control read with the state a test put under that feature code.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Properties.h"
#include "core/Record.h"
#include "features/sct/SCT.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "tests/support/FeatureFakes.h"

namespace featuretest {

// Action and function codes of key sectors, in the order sent.
using Requests = std::vector<std::pair<uint16_t, uint16_t>>;

struct SctDrive {
    static constexpr int SMART_READ_LOG = 0xD5;
    static constexpr int SMART_WRITE_LOG = 0xD6;

    std::shared_ptr<Script> script = std::make_shared<Script>();
    std::shared_ptr<sxv::core::Device> device;
    std::vector<sxv::features::sct::SCTKeySector> keys;
    std::map<uint16_t, Payload> tables;
    std::map<uint16_t, uint16_t> states;
    // The data phase of a table read, when a test wants it shorter than a sector.
    int dataBytes = -1;
    Status failWith;

    explicit SctDrive(bool gen3 = true)
    {
        namespace props = sxv::core::properties;
        device = makeDevice(script, {"ATA"});
        setFlag(*device, props::Tavlo(), true);
        setFlag(*device, props::TavloGen3SATA(), gen3);
        script->handler = [this](const sxv::core::Command& command) { return answer(command); };
    }

    Reply answer(const sxv::core::Command&)
    {
        const SentCommand& sent = script->sent.back();
        if (!failWith.succeeded()) {
            return Reply::fail(failWith);
        }
        if (ataFeatures(*sent.command) == SMART_WRITE_LOG) {
            sxv::features::sct::SCTKeySector key;
            sxv::core::readRecord(sent.data, 0, key);
            keys.push_back(key);
            uint16_t value = 0;
            const uint16_t code = uint16_t(key.parameters[0] | key.parameters[1] << 8);
            if (key.actionCode == 4 && key.functionCode == 2 && states.count(code)) {
                value = states[code];
            }
            auto registers = std::make_shared<sxv::protocol_results::ata::ProtocolResult>();
            uint8_t taskFile[8] = {0, uint8_t(value), uint8_t(value >> 8), 0x4F, 0xC2, 0, 0x50, 0};
            registers->setCurrentTaskFile(taskFile);
            Reply reply = Reply::ok();
            reply.registers = registers;
            return reply;
        }
        if (ataFeatures(*sent.command) == SMART_READ_LOG && !keys.empty()) {
            const auto& key = keys.back();
            const uint16_t id = uint16_t(key.parameters[0] | key.parameters[1] << 8);
            // As long as the host asked for.
            Payload data(sent.data.size());
            if (tables.count(id)) {
                const Payload& table = tables[id];
                for (uint32_t i = 0; i < table.size() && i < data.size(); ++i) {
                    data[i] = table[i];
                }
            }
            if (dataBytes >= 0) {
                return Reply::ok(Payload(data.data(), uint32_t(dataBytes)));
            }
            return Reply::ok(data);
        }
        return Reply::ok();
    }

    // Action and function code of each key sector, in order.
    Requests requests() const
    {
        Requests result;
        for (const auto& key : keys) {
            result.emplace_back(key.actionCode, key.functionCode);
        }
        return result;
    }
};

} // namespace featuretest
