// A stand-in for the RAID controller management library: it answers the probe, records every
// command block and frame it is handed, and writes scripted replies into the frame.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "connections/common/connection_lsi/Connection_LSI.h"

using sxv::connections::common::lsi::LsiLibraryCommand;

namespace {

// Returned by the probe command; set through fake_raid_set_probe_result and set back to 0 by
// fake_raid_reset.
int32_t probeResult = 0;
// Returned by every command that is not the probe.
int32_t passThroughResult = 0;
int probeCount = 0;
bool probeBufferWasZero = false;
std::vector<uint8_t> lastBlock;
std::vector<uint8_t> lastFrame;
// Pairs of offset and bytes, written into every non-probe frame in the order they were added, so
// where two overlap the later one wins.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> replies;

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t ProcessLibCommand(LsiLibraryCommand* command)
{
    // Both the command block and its frame are copied before anything is written, so tests see
    // exactly what the sender passed.
    const uint8_t* block = reinterpret_cast<const uint8_t*>(command);
    lastBlock.assign(block, block + sizeof(LsiLibraryCommand));
    uint8_t* data = static_cast<uint8_t*>(command->data);
    lastFrame.assign(data, data + command->dataSize);
    // A command type and code of 0 mark the probe: it is counted, checked for arriving
    // zero-filled, and left unchanged, with no replies applied.
    if (command->commandType == 0 && command->commandCode == 0) {
        ++probeCount;
        probeBufferWasZero = true;
        for (uint32_t i = 0; i < command->dataSize; ++i) {
            probeBufferWasZero = probeBufferWasZero && data[i] == 0;
        }
        return probeResult;
    }
    for (const auto& reply : replies) {
        // A reply that would run past dataSize is skipped as a whole rather than clipped.
        if (reply.first + reply.second.size() <= command->dataSize) {
            std::memcpy(data + reply.first, reply.second.data(), reply.second.size());
        }
    }
    return passThroughResult;
}

__attribute__((visibility("default"))) void fake_raid_reset()
{
    probeResult = 0;
    passThroughResult = 0;
    probeCount = 0;
    probeBufferWasZero = false;
    lastBlock.clear();
    lastFrame.clear();
    replies.clear();
}

__attribute__((visibility("default"))) void fake_raid_set_probe_result(int32_t value)
{
    probeResult = value;
}
__attribute__((visibility("default"))) void fake_raid_set_result(int32_t value)
{
    passThroughResult = value;
}
__attribute__((visibility("default"))) int fake_raid_probe_count()
{
    return probeCount;
}
__attribute__((visibility("default"))) int fake_raid_probe_buffer_was_zero()
{
    return probeBufferWasZero ? 1 : 0;
}

// Bytes written into the frame at `offset` before the library returns.
__attribute__((visibility("default"))) void fake_raid_add_reply(uint32_t offset, const uint8_t* bytes, uint32_t length)
{
    replies.emplace_back(offset, std::vector<uint8_t>(bytes, bytes + length));
}

__attribute__((visibility("default"))) uint32_t fake_raid_last_block(uint8_t* out, uint32_t size)
{
    // Copies no more than the caller's size but returns the full recorded length, so a caller can
    // tell a short buffer by comparing the two.
    const uint32_t n = lastBlock.size() < size ? static_cast<uint32_t>(lastBlock.size()) : size;
    std::memcpy(out, lastBlock.data(), n);
    return static_cast<uint32_t>(lastBlock.size());
}

// The frame as the sender handed it in (before the replies were written).
__attribute__((visibility("default"))) uint32_t fake_raid_last_frame(uint8_t* out, uint32_t size)
{
    // Same contract as fake_raid_last_block: the copy is capped at size, and the full length is
    // returned.
    const uint32_t n = lastFrame.size() < size ? static_cast<uint32_t>(lastFrame.size()) : size;
    std::memcpy(out, lastFrame.data(), n);
    return static_cast<uint32_t>(lastFrame.size());
}
}
