/*
 * Reads the command-version table from an NVMe drive with one vendor read of a fixed number of
 * double words. The command-set check comes first, and only an answer whose length matches exactly
 * is kept as the data.
 */
#include "features/command_versions/NVMeCommandVersions.h"

#include "commands/nvme/NvmeCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "features/CommandSetCheck.h"

namespace sxv {
namespace features {
namespace command_versions {

NVMeCommandVersions::NVMeCommandVersions(const std::shared_ptr<core::Device>& device) : CommandVersionsInterface(device)
{
}

NVMeCommandVersions::~NVMeCommandVersions() = default;

core::Status NVMeCommandVersions::canRun()
{
    SXV_LOG_SCOPE();
    return checkCommandSet(*this, *device, commands::nvme::commandSetName);
}

core::Status NVMeCommandVersions::readCommandVersions()
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (!status.succeeded()) {
        return status;
    }
    commands::nvme::VUReadCommand command;
    command.setSubCommand(VU_COMMAND_VERSIONS_SUBCMD);
    command.setNumberOfDwords(NVME_COMMAND_VERSIONS_DWORDS);
    // 256 double words × 4 = 1024 bytes; both the buffer sent and the length expected use this one
    // value.
    const uint32_t bytes = 4 * NVME_COMMAND_VERSIONS_DWORDS;
    core::Payload answer;
    status = checkedAnswer(device->sendCommand(command, core::Payload(bytes)), bytes, answer);
    if (status.succeeded()) {
        // Replaced only on success, so a failed read leaves the data of an earlier read.
        data = answer;
    }
    return status;
}

} // namespace command_versions
} // namespace features
} // namespace sxv
