#pragma once

// The write cache of an ATA drive of the maker: switched on or off with SET
// FEATURES (guarded by canRun), and its SCT feature-control state (code 1)
// and reordering (code 2) read and set, volatile or kept across power cycles.

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace write_cache {

// Write cache states of SCT feature code 1.
constexpr uint16_t STATE_FOLLOWS_SET_FEATURES = 1;
constexpr uint16_t STATE_ENABLED = 2;
constexpr uint16_t STATE_DISABLED = 3;
// Reordering states of SCT feature code 2.
constexpr uint16_t REORDERING_ENABLED = 1;
constexpr uint16_t REORDERING_DISABLED = 2;

class WriteCache : public Feature {
public:
    explicit WriteCache(const std::shared_ptr<core::Device>& device);
    ~WriteCache() override;

    virtual core::Status enableWriteCache();
    virtual core::Status disableWriteCache();
    // Whether SET FEATURES may switch the cache; logged, not reported.
    virtual core::Status canRun();

    // canRun, then SET FEATURES 02h (enable) or 82h (disable); reported.
    core::Status setWriteCache(bool enable);
    // Re-reads the device's identity and returns "WriteCacheEnabled".
    bool isWriteCacheEnabled();

    core::Status getWriteCacheState(uint16_t& state);
    // 1, 2 or 3; 10/57 for any other state, nothing sent.
    core::Status setWriteCacheState(uint16_t state, bool isVolatile);
    core::Status isWriteCacheReorderingStateEnabled(bool& enabled);
    core::Status setWriteCacheReorderingState(bool enable, bool isVolatile);

private:
    std::shared_ptr<core::Device> device;
};

} // namespace write_cache
} // namespace features
} // namespace sxv
