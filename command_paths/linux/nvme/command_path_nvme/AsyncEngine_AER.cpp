/*
 * The engine that runs queued NVMe commands on its sender threads: each goes through its path's
 * synchronous sendCommand, and the queued command keeps the status, the completion queue entry as
 * its payload, and the time the call took.
 */
#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"

#include "core/AttributeList.h"
#include "core/Command.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Time.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

namespace sxv {
namespace command_paths {
namespace nvme {

AsyncEngine::AsyncEngine(uint32_t senderThreads, uint32_t callbackThreads)
    : core::AsyncEngine(senderThreads, callbackThreads)
{
}

AsyncEngine::~AsyncEngine()
{
    stop();
}

std::unique_ptr<core::AsyncEngine> AsyncEngine::clone() const
{
    return std::unique_ptr<core::AsyncEngine>(new AsyncEngine(getSenderThreads(), getCallbackThreads()));
}

void AsyncEngine::sendCommand(int slot, std::unique_ptr<core::AsyncEngineCommand>& command)
{
    SXV_LOG_SCOPE();
    core::CommandPath* path = command->getCommandPath();
    SXV_LOG_DEBUG << "Sending async command to the command path: " << path->getName();
    core::AttributeList noOptions;
    core::AttributeList& options = command->getOptions() != nullptr ? *command->getOptions() : noOptions;
    // Timed here around the call rather than read from the result's marks.
    const core::Timer timer(0);
    const core::CommandResult result = path->sendCommand(*command->getCommand(), command->getPayload(), options);
    command->setDuration(timer.elapsedMicroseconds());
    SXV_LOG_DEBUG << "Status: " << result.getStatus().getCode();
    const protocol_results::nvme::ProtocolResult* completion =
        dynamic_cast<const protocol_results::nvme::ProtocolResult*>(result.getProtocolResult());
    // Without an NVMe protocol result, for example when the path refused the command, the queued
    // payload stays as it was.
    if (completion != nullptr) {
        command->setPayload(completion->getCompletionQueueEntry());
    }
    command->getStatus() = result.getStatus();
}

} // namespace nvme
} // namespace command_paths
} // namespace sxv
