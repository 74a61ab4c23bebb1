/*
 * Builds the two data tables from one row file, NlogHeaderValues.def, included twice: each pass
 * makes one row macro emit its arguments and the other emit nothing, so each table gets only its
 * own rows.
 */
#include "features/nlog_parser/NlogHeaders.h"

namespace sxv {
namespace features {
namespace nlog_headers {

#define NLOG_HEADER_ROW(...) __VA_ARGS__,
#define NLOG_FAILURE_ROW(...)
const uint32_t nlogHeaderValues[] = {
#include "features/nlog_parser/NlogHeaderValues.def"
};
#undef NLOG_HEADER_ROW
#undef NLOG_FAILURE_ROW

// Exactly NLOG_HEADER_COUNT values: the table's size comes from the data.
static_assert(sizeof(nlogHeaderValues) / sizeof(nlogHeaderValues[0]) == NLOG_HEADER_COUNT,
              "the header table holds every event kind");

#define NLOG_HEADER_ROW(...)
// Each failure row becomes one NlogFailureRow; member places left out of the braces are zero.
#define NLOG_FAILURE_ROW(status, parameterNeeded, ...) {status, parameterNeeded, {__VA_ARGS__}},
const NlogFailureRow nlogFailureRows[] = {
#include "features/nlog_parser/NlogHeaderValues.def"
};
#undef NLOG_HEADER_ROW
#undef NLOG_FAILURE_ROW

const std::size_t nlogFailureRowCount = sizeof(nlogFailureRows) / sizeof(nlogFailureRows[0]);

} // namespace nlog_headers
} // namespace features
} // namespace sxv
