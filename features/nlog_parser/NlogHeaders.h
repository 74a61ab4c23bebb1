#pragma once

// The table of the drive firmware's nlog event kinds, and the failure classes
// among them. The values live in NlogHeaderValues.def.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace features {
namespace nlog_headers {

constexpr std::size_t NLOG_HEADER_COUNT = 9601;

// Every known event header, in the table's fixed order. The low byte of a
// value is its event's number of parameter words; one entry is 0.
extern const uint32_t nlogHeaderValues[];

// One row of a failure class: up to eight members (unused places are 0).
struct NlogFailureRow {
    int32_t status;       // feature status code the class reports
    bool parameterNeeded; // members count only with a parameter word other than 0
    uint32_t members[8];
};

extern const NlogFailureRow nlogFailureRows[];
extern const std::size_t nlogFailureRowCount;

} // namespace nlog_headers
} // namespace features
} // namespace sxv
