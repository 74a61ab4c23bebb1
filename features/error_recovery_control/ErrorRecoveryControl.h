#pragma once

// The read and write error recovery timers of an ATA drive of the maker, set
// and read with the SCT error recovery control action. A timer is the
// drive's limit for recovering from an error, in its own unit (100 ms); the
// values pass unchanged.

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/sct/SCT.h"

namespace sxv {
namespace features {
namespace error_recovery_control {

class ErrorRecoveryControl : public Feature {
public:
    explicit ErrorRecoveryControl(const std::shared_ptr<core::Device>& device);
    ~ErrorRecoveryControl() override;

    // The transport's checks, unchanged.
    virtual core::Status canRun();

    core::Status setReadErrorRecoveryTimer(uint16_t value);
    core::Status setWriteErrorRecoveryTimer(uint16_t value);
    // `value` is written only on success.
    core::Status getReadErrorRecoveryTimer(uint16_t& value);
    core::Status getWriteErrorRecoveryTimer(uint16_t& value);

    core::Status sendErrorRecoveryControlTimerSct(uint16_t functionCode, uint16_t selectionCode, uint16_t value);

private:
    core::Status setTimer(uint16_t selectionCode, uint16_t value);
    core::Status getTimer(uint16_t selectionCode, uint16_t& value);

    std::shared_ptr<core::Device> device;
    std::unique_ptr<sct::SCT> sct;
};

} // namespace error_recovery_control
} // namespace features
} // namespace sxv
