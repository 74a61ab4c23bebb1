/*
 * Sets or reads the 16-bit state of one drive feature through SCT feature control. Each
 * FeatureControl owns an SCT transport fixed to action FEATURE_CONTROL with no data phase, and
 * keeps its feature code as a property. setValue, readValue and readOptionFlag each pick a
 * function code and go through sendFeatureControlSct. That method runs the virtual canRun, fills
 * the parameter block and sends. The two reads take the drive's answer from the transport's
 * returned registers, and only after a successful send.
 */
#include "features/sct/FeatureControl.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/sct/Properties.h"

namespace sxv {
namespace features {
namespace sct {
namespace feature_control {

namespace {
// Function codes of feature control: set a state, return the state, return the option flags.
constexpr uint16_t SET_STATE = 1;
constexpr uint16_t RETURN_STATE = 2;
constexpr uint16_t RETURN_OPTION_FLAGS = 3;
// Option flags bit 0: keep the state across power cycles.
constexpr uint8_t KEEP_ACROSS_POWER_CYCLES = 1;
} // namespace

// The feature code is fixed for the object's life. Each request chooses its own function code.
FeatureControl::FeatureControl(const std::shared_ptr<core::Device>& device, uint16_t featureCode)
    : Feature(), device(device), sct(new SCT(device))
{
    sct->setActionCode(FEATURE_CONTROL);
    sct->setSectors(0);
    properties.set(core::Attribute(properties::FeatureCode(), featureCode));
}

FeatureControl::~FeatureControl() = default;

core::Status FeatureControl::canRun()
{
    SXV_LOG_SCOPE();
    // Feature control is refused unless the device has the TavloGen3SATA attribute. Only then does
    // the transport's own check run.
    if (!device->getAttributes().getBool(core::properties::TavloGen3SATA())) {
        return statuses::driveNotSupported();
    }
    return sct->canRun();
}

core::Status FeatureControl::setValue(uint16_t state)
{
    SXV_LOG_SCOPE();
    // The state is written to parameter bytes 2-3 by sendFeatureControlSct, which uses it only for
    // SET_STATE.
    const core::Status result = sendFeatureControlSct(SET_STATE, state);
    setStatus(result);
    return result;
}

core::Status FeatureControl::readValue(uint16_t& state)
{
    SXV_LOG_SCOPE();
    core::Status result = sendFeatureControlSct(RETURN_STATE, 0);
    if (result.succeeded()) {
        // A send can succeed with no registers returned. readReturnedValue then fails, so `state`
        // is never filled with a stale or default value.
        result = sct->readReturnedValue(state);
    }
    setStatus(result);
    return result;
}

core::Status FeatureControl::readOptionFlag(uint16_t& flags)
{
    SXV_LOG_SCOPE();
    core::Status result = sendFeatureControlSct(RETURN_OPTION_FLAGS, 0);
    if (result.succeeded()) {
        result = sct->readReturnedValue(flags);
    }
    setStatus(result);
    return result;
}

void FeatureControl::setVolatileFlag(bool value)
{
    properties.set(core::Attribute(properties::VolatileFlag(), value));
}

// Shared by all three requests. Because canRun is virtual, a subclass's narrower check applies
// here too. sendSCT runs the transport's checks a second time.
core::Status FeatureControl::sendFeatureControlSct(uint16_t functionCode, uint16_t value)
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // The constructor always sets FeatureCode; this guard still refuses a request when the
    // property is absent.
    if (result.succeeded() && !properties.has(properties::FeatureCode())) {
        result = statuses::invalidSctFeatureControl();
    }
    if (result.succeeded()) {
        const uint16_t featureCode = properties.getUInt16(properties::FeatureCode());
        SXV_LOG_INFO << "Feature Code = " << featureCode;
        SXV_LOG_INFO << "Function Code = " << functionCode;
        core::Payload& parameters = sct->getParameterBlock();
        // Feature code 0xD804 becomes 0x04, then 0xD8, in parameter bytes 0-1.
        parameters.at(0) = static_cast<uint8_t>(featureCode);
        parameters.at(1) = static_cast<uint8_t>(featureCode >> 8);
        sct->setFunctionCode(functionCode);
        if (functionCode == SET_STATE) {
            SXV_LOG_INFO << "Write Function specified";
            parameters.at(2) = static_cast<uint8_t>(value);
            parameters.at(3) = static_cast<uint8_t>(value >> 8);
            // Byte 4 holds the option flags: 0 when the volatile flag is set, otherwise bit 0,
            // keeping the state across power cycles.
            parameters.at(4) = properties.getBool(properties::VolatileFlag()) ? 0 : KEEP_ACROSS_POWER_CYCLES;
        }
        result = sct->sendSCT();
    }
    setStatus(result);
    return result;
}

} // namespace feature_control
} // namespace sct
} // namespace features
} // namespace sxv
