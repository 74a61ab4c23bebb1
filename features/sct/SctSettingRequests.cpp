/*
 * Free functions that send one standard SCT request each: a data-table read, a feature-control
 * check, a state read and a state set. Each builds a new SCT transport on the stack, sets its
 * action, function and sector count, writes little-endian words into the parameter block with
 * putWord, and calls sendSCT. The transport's status is returned unchanged. Output arguments are
 * written only on success. No state outlives a call.
 */
#include "features/sct/SctSettingRequests.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/sct/SCT.h"

namespace sxv {
namespace features {
namespace sct {

namespace {

constexpr uint16_t READ_TABLE_FUNCTION = 1;
constexpr uint16_t SET_STATE_FUNCTION = 1;
constexpr uint16_t RETURN_STATE_FUNCTION = 2;
// Option flags of a set: keep the state across power cycles.
constexpr uint8_t KEEP_STATE = 1;

// Writes a 16-bit value low byte first: 0xD001 at offset 0 puts 0x01 in byte 0 and 0xD0 in byte 1.
void putWord(core::Payload& block, uint32_t offset, uint16_t value)
{
    block[offset] = static_cast<uint8_t>(value & 0xFF);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

core::Status readSctDataTable(const std::shared_ptr<core::Device>& device, uint16_t tableId, uint32_t sectors,
                              core::Payload& table)
{
    SXV_LOG_SCOPE();
    SXV_LOG_INFO << "Table Id = " << tableId;
    SCT transport(device);
    transport.setActionCode(DATA_TABLES);
    transport.setFunctionCode(READ_TABLE_FUNCTION);
    transport.setSectors(sectors);
    putWord(transport.getParameterBlock(), 0, tableId);
    // sendSCT runs the transport's device checks itself, so no separate check is needed here.
    const core::Status status = transport.sendSCT();
    if (status.succeeded()) {
        // On failure `table` keeps its previous contents.
        table = transport.getDataBuffer();
    }
    return status;
}

// Two checks in order: the TavloGen3SATA attribute first, then the transport's own drive checks.
core::Status checkSctFeatureControl(const std::shared_ptr<core::Device>& device)
{
    if (!device->getAttributes().getBool(core::properties::TavloGen3SATA())) {
        return statuses::driveNotSupported();
    }
    SCT transport(device);
    return transport.canRun();
}

core::Status readSctFeatureState(const std::shared_ptr<core::Device>& device, uint16_t featureCode, uint16_t& state)
{
    SXV_LOG_SCOPE();
    // A failed check returns before any request is built.
    core::Status status = checkSctFeatureControl(device);
    if (status.succeeded()) {
        SXV_LOG_INFO << "Feature Code = " << featureCode;
        SCT transport(device);
        transport.setActionCode(FEATURE_CONTROL);
        transport.setFunctionCode(RETURN_STATE_FUNCTION);
        transport.setSectors(0);
        putWord(transport.getParameterBlock(), 0, featureCode);
        status = transport.sendSCT();
        if (status.succeeded()) {
            // The state comes from the returned registers. If none came back, readReturnedValue
            // fails and `state` is untouched.
            status = transport.readReturnedValue(state);
        }
    }
    return status;
}

core::Status setSctFeatureState(const std::shared_ptr<core::Device>& device, uint16_t featureCode, uint16_t state,
                                bool volatileOnly)
{
    SXV_LOG_SCOPE();
    core::Status status = checkSctFeatureControl(device);
    if (status.succeeded()) {
        SXV_LOG_INFO << "Feature Code = " << featureCode << ", state = " << state;
        SCT transport(device);
        transport.setActionCode(FEATURE_CONTROL);
        transport.setFunctionCode(SET_STATE_FUNCTION);
        transport.setSectors(0);
        core::Payload& block = transport.getParameterBlock();
        putWord(block, 0, featureCode);
        // Bytes 0-1 hold the feature code and bytes 2-3 the new state; for example, state 0x0102
        // is stored as 0x02, then 0x01.
        putWord(block, 2, state);
        // Byte 4 holds the option flags: 0 makes the setting volatile, 1 keeps it across power
        // cycles.
        block[4] = volatileOnly ? 0 : KEEP_STATE;
        status = transport.sendSCT();
    }
    return status;
}

} // namespace sct
} // namespace features
} // namespace sxv
