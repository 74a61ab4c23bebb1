#pragma once

// The table on ATA drives: one sector from each of the maker's two vendor
// command series (0xF0, then 0xFB), each appended when its own command gave it.

#include <memory>

#include "features/command_versions/CommandVersionsInterface.h"

namespace sxv {
namespace features {
namespace command_versions {

class ATACommandVersions : public CommandVersionsInterface {
public:
    explicit ATACommandVersions(const std::shared_ptr<core::Device>& device);
    ~ATACommandVersions() override;

    core::Status canRun() override;
    // The status is the 0xFB command's: a failed 0xF0 command is not reported
    // when the 0xFB command succeeds.
    core::Status readCommandVersions() override;
};

} // namespace command_versions
} // namespace features
} // namespace sxv
