#pragma once

// Puts one of the maker's ATA drives into the standby power state with
// STANDBY IMMEDIATE. Other features run it on their own device and take its
// status as theirs.

#include <memory>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace standby_immediate {

// The drive may take a while to flush and spin down its caches.
constexpr int STANDBY_TIMEOUT_SECONDS = 20;

class StandbyImmediate : public Feature {
public:
    explicit StandbyImmediate(const std::shared_ptr<core::Device>& device);
    ~StandbyImmediate() override;

    core::Status canRun();
    // Every command path's timeout is raised for the one command and
    // restored afterwards, whatever the outcome.
    core::Status sendCommand();

private:
    std::shared_ptr<core::Device> device;
};

} // namespace standby_immediate
} // namespace features
} // namespace sxv
