/*
 * Holds the device and the read data that the command-version readers share. Also holds the length
 * check that every reader puts its command's answer through before keeping it.
 */
#include "features/command_versions/CommandVersionsInterface.h"

#include "core/CommandResult.h"
#include "core/Logging.h"

namespace sxv {
namespace features {
namespace command_versions {

CommandVersionsInterface::CommandVersionsInterface(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), data()
{
}

CommandVersionsInterface::~CommandVersionsInterface() = default;

core::Payload CommandVersionsInterface::getData()
{
    return data;
}

core::Status checkedAnswer(const core::CommandResult& result, uint32_t expectedBytes, core::Payload& answer)
{
    // A failed command returns its own status, and the output length is never looked at.
    core::Status status = result.getStatus();
    if (!status.succeeded()) {
        return status;
    }
    const core::Payload& output = result.getOutputPayload();
    // A 1020-byte answer where 1024 were asked fails as ioDataShort, and a 1028-byte answer fails
    // as bufferTooSmall.
    if (output.size() < expectedBytes) {
        SXV_LOG_ERROR << "The drive returned " << output.size() << " of " << expectedBytes << " bytes.";
        return core::statuses::ioDataShort();
    }
    if (output.size() > expectedBytes) {
        SXV_LOG_ERROR << "The drive returned " << output.size() << " bytes where " << expectedBytes
                      << " were asked for.";
        return core::statuses::bufferTooSmall();
    }
    // The answer is set only when the length matches, so a caller's payload stays as it was on any
    // failure.
    answer = output;
    return status;
}

} // namespace command_versions
} // namespace features
} // namespace sxv
