#pragma once

// The two standard SCT requests the drive settings read and set through:
// a data-table read (action 5, function 1, the table id in parameter bytes
// 0-1) and feature control (action 4: function 1 sets a state, 2 returns it;
// the feature code in parameter bytes 0-1, a new state in bytes 2-3 and the
// option flags in byte 4). Each call builds its own transport for the one
// request and returns the transport's status unchanged.

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"

namespace sxv {
namespace features {
namespace sct {

// Vendor data tables.
constexpr uint16_t PHY_CONFIGURATION_TABLE = 0xC002;
constexpr uint16_t PHY_SPEED_TABLE = 0xC004;
constexpr uint16_t READ_LATENCY_TABLE = 0xC005;
constexpr uint16_t WRITE_LATENCY_TABLE = 0xC006;

// Feature-control codes.
constexpr uint16_t POWER_GOVERNOR_MODE_FEATURE = 0xD001;
constexpr uint16_t BURST_POWER_FEATURE = 0xD003;
constexpr uint16_t AVERAGE_POWER_FEATURE = 0xD004;
constexpr uint16_t LATENCY_TRACKING_FEATURE = 0xD804;

// Reads `sectors` sectors of the table into `table` (replaced on success,
// left alone on failure).
core::Status readSctDataTable(const std::shared_ptr<core::Device>& device, uint16_t tableId, uint32_t sectors,
                              core::Payload& table);

// Feature control needs a Gen3 SATA drive of the maker (else 10/3) and then
// the transport's own checks.
core::Status checkSctFeatureControl(const std::shared_ptr<core::Device>& device);
// The state of a feature; `state` is written only on success.
core::Status readSctFeatureState(const std::shared_ptr<core::Device>& device, uint16_t featureCode, uint16_t& state);
// Sets a feature's state; kept across power cycles unless `volatileOnly`.
core::Status setSctFeatureState(const std::shared_ptr<core::Device>& device, uint16_t featureCode, uint16_t state,
                                bool volatileOnly = false);

} // namespace sct
} // namespace features
} // namespace sxv
