/*
 * Declares the job-interface statuses from one X-macro list: each X(code, factory, message) row
 * yields a factory declaration here. In the source file, the same row yields the factory's
 * definition and a catalogue row. Adding a status means adding one row, keeping the codes
 * ascending, since catalogue promises its rows in code order.
 */
#pragma once

// The statuses of the job interface itself (category 11). Every factory
// returns a fresh Status.

#include <cstddef>
#include <cstdint>

#include "core/Status.h"

// X(code, factory, message)
#define SXV_SXVI_STATUSES(X)                                                                                           \
    X(1, invalidJobIdentifier, "Invalid job identifier")                                                               \
    X(2, noInputXml, "No input XML")                                                                                   \
    X(3, invalidJobName, "Invalid job name")                                                                           \
    X(4, jobNotFound, "Job not found")                                                                                 \
    X(5, invalidMethodType, "Invalid method type")                                                                     \
    X(6, invalidInput, "Invalid input")                                                                                \
    X(7, notInitialized, "Not initialized")                                                                            \
    X(8, invalidBufferSize, "Invalid buffer size")                                                                     \
    X(9, blockedByRunningJob, "Blocked by running job")                                                                \
    X(10, invalidDriveIdentifier, "Invalid drive identifier")

namespace sxv {
namespace interfaces {
namespace sxvi {
namespace statuses {

// Every factory builds its Status from this category and its row's code; for example,
// jobNotFound() gives code 4.
constexpr int32_t CATEGORY = core::Status::CATEGORY_JOB_INTERFACE;

#define SXV_SXVI_DECLARE_STATUS(code, name, message) core::Status name();
SXV_SXVI_STATUSES(SXV_SXVI_DECLARE_STATUS)
#undef SXV_SXVI_DECLARE_STATUS

struct CatalogueEntry {
    // The code within CATEGORY, as passed to core::Status.
    int32_t code;
    // The factory's name as text, produced by stringizing.
    const char* name;
    const char* message;
};

// Every row, in code order; `count` receives the number of rows.
const CatalogueEntry* catalogue(std::size_t& count);

} // namespace statuses
} // namespace sxvi
} // namespace interfaces
} // namespace sxv
