#pragma once

// The table on NVMe drives: one vendor admin read of 256 double words.

#include <cstdint>
#include <memory>

#include "features/command_versions/CommandVersionsInterface.h"

namespace sxv {
namespace features {
namespace command_versions {

// The maker's vendor admin read command.
constexpr uint8_t NVME_VU_READ_OPCODE = 0xC2;
// The table's size in double words (1024 bytes).
constexpr uint32_t NVME_COMMAND_VERSIONS_DWORDS = 256;

class NVMeCommandVersions : public CommandVersionsInterface {
public:
    explicit NVMeCommandVersions(const std::shared_ptr<core::Device>& device);
    ~NVMeCommandVersions() override;

    core::Status canRun() override;
    // On success the data is the 1024 bytes read, replacing earlier data.
    core::Status readCommandVersions() override;
};

} // namespace command_versions
} // namespace features
} // namespace sxv
