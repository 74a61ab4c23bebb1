#pragma once

// Erases an ATA drive with the sanitize feature set: one crypto-scramble or
// block-erase command, then, unless told to return at once, SANITIZE STATUS
// EXT once a second until the drive reports the end.

#include <memory>

#include "features/format/Format.h"

namespace sxv {
namespace features {
namespace format {

enum SanitizeState {
    SANITIZE_REASON_NOT_REPORTED = 0,
    SANITIZE_UNSUCCESSFUL = 1,
    SANITIZE_UNSUPPORTED_VALUE = 2,
    SANITIZE_UNKNOWN = 3,
    SANITIZE_COMPLETED = 4,
    SANITIZE_FROZEN = 5,
    SANITIZE_IN_PROGRESS = 6,
};

// At most this many polls, one a second (about two hours).
constexpr int SANITIZE_MAX_POLLS = 7200;

// The message of the success answered when the sanitize was only started.
extern const char* const SANITIZE_STARTED_MESSAGE;

class ATASanitize : public Format {
public:
    explicit ATASanitize(const std::shared_ptr<core::Device>& device);
    ATASanitize(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~ATASanitize() override;

    core::Status format() override;
    core::Status canRun() override;
    SanitizeState getSanitizeStatus();

    void setCryptoErase(bool value);
    void setReturnImmediately(bool value);
};

} // namespace format
} // namespace features
} // namespace sxv
