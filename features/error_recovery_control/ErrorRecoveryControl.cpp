/*
 * Sets and reads a drive's read and write error recovery timers through one SCT object, built for
 * the error recovery control action with no data sectors. Each public call picks a selection code
 * (1 for read, 2 for write) and goes through one sender. The sender sets the function code (1 to
 * set, 2 to return), checks the transport, packs the selection and value little-endian into the
 * first four parameter bytes and sends. A get then reads the returned value back from the SCT.
 * Every step records its result as the feature status.
 */
#include "features/error_recovery_control/ErrorRecoveryControl.h"

#include "core/Logging.h"

namespace sxv {
namespace features {
namespace error_recovery_control {

namespace {
// Function codes of the action: set a timer, or return its current value.
constexpr uint16_t SET_TIMER = 1;
constexpr uint16_t RETURN_TIMER = 2;
// Selection codes that name the timer the action targets.
constexpr uint16_t READ_TIMER = 1;
constexpr uint16_t WRITE_TIMER = 2;
} // namespace

ErrorRecoveryControl::ErrorRecoveryControl(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), sct(new sct::SCT(device))
{
    // The action code and zero sectors stay fixed for the object's life. Only the function code
    // and the parameter bytes change from call to call.
    sct->setActionCode(sct::ERROR_RECOVERY_CONTROL);
    sct->setSectors(0);
}

ErrorRecoveryControl::~ErrorRecoveryControl() = default;

core::Status ErrorRecoveryControl::canRun()
{
    SXV_LOG_SCOPE();
    return sct->canRun();
}

core::Status ErrorRecoveryControl::sendErrorRecoveryControlTimerSct(uint16_t functionCode, uint16_t selectionCode,
                                                                    uint16_t value)
{
    SXV_LOG_SCOPE();
    sct->setFunctionCode(functionCode);
    // The parameter block is filled and the command sent only when the transport's checks pass.
    // Otherwise the failing status is returned and nothing is sent.
    core::Status result = canRun();
    if (result.succeeded()) {
        core::Payload& parameters = sct->getParameterBlock();
        // Low byte first. Selection 2 with value 70 fills bytes 0 to 3 as 02 00 46 00.
        parameters.at(0) = static_cast<uint8_t>(selectionCode);
        parameters.at(1) = static_cast<uint8_t>(selectionCode >> 8);
        parameters.at(2) = static_cast<uint8_t>(value);
        parameters.at(3) = static_cast<uint8_t>(value >> 8);
        result = sct->sendSCT();
    }
    setStatus(result);
    return result;
}

core::Status ErrorRecoveryControl::setTimer(uint16_t selectionCode, uint16_t value)
{
    const core::Status result = sendErrorRecoveryControlTimerSct(SET_TIMER, selectionCode, value);
    setStatus(result);
    return result;
}

core::Status ErrorRecoveryControl::getTimer(uint16_t selectionCode, uint16_t& value)
{
    core::Status result = sendErrorRecoveryControlTimerSct(RETURN_TIMER, selectionCode, 0);
    if (result.succeeded()) {
        // The timer is read from the SCT object only after the return command succeeded. `value`
        // stays untouched if either step fails.
        result = sct->readReturnedValue(value);
    }
    if (result.succeeded()) {
        SXV_LOG_INFO << "Taskfile Value is " << value;
    }
    setStatus(result);
    return result;
}

core::Status ErrorRecoveryControl::setReadErrorRecoveryTimer(uint16_t value)
{
    SXV_LOG_SCOPE();
    return setTimer(READ_TIMER, value);
}

core::Status ErrorRecoveryControl::setWriteErrorRecoveryTimer(uint16_t value)
{
    SXV_LOG_SCOPE();
    return setTimer(WRITE_TIMER, value);
}

core::Status ErrorRecoveryControl::getReadErrorRecoveryTimer(uint16_t& value)
{
    SXV_LOG_SCOPE();
    return getTimer(READ_TIMER, value);
}

core::Status ErrorRecoveryControl::getWriteErrorRecoveryTimer(uint16_t& value)
{
    SXV_LOG_SCOPE();
    return getTimer(WRITE_TIMER, value);
}

} // namespace error_recovery_control
} // namespace features
} // namespace sxv
