#pragma once

// Downloads a firmware image to an NVMe controller with Firmware Image Download commands of
// at most 1024 dwords, commits it to a slot with Firmware Commit and judges the commit.

#include <cstdint>
#include <memory>

#include "core/CommandResult.h"
#include "features/firmware_update/SendFirmware.h"

namespace sxv {
namespace features {
namespace firmware_update {

constexpr uint32_t MAX_DOWNLOAD_DWORDS = 1024;
constexpr int NVME_FIRMWARE_TIMEOUT_SECONDS = 200;
constexpr uint8_t DEFAULT_FIRMWARE_SLOT = 1;
constexpr uint8_t DEFAULT_COMMIT_ACTION = 1;
constexpr uint8_t MAX_FIRMWARE_SLOT = 7;
constexpr uint8_t MAX_COMMIT_ACTION = 3;

class SendFirmware_NVMe : public SendFirmware {
public:
    explicit SendFirmware_NVMe(const std::shared_ptr<core::Device>& device);
    SendFirmware_NVMe(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~SendFirmware_NVMe() override;

    // No NVMe command set: core 35; slot or commit action given for a drive whose family
    // does not take them: 10/3.
    core::Status canRun() override;
    core::Status sendFirmware() override;
    // Firmware Commit with the options' slot and action (1 and 1 by default).
    core::Status activateFirmware() override;
    // The commit's status; on a dual-port drive "activation needs an NVM subsystem reset"
    // is a success.
    core::Status checkCommitStatus(const core::CommandResult& result);
};

} // namespace firmware_update
} // namespace features
} // namespace sxv
