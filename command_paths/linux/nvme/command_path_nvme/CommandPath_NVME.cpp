/*
 * Passes NVMe commands to a Linux NVMe device node by ioctl, with the command's submission entry
 * copied into the kernel's pass-through record. Admin commands go through NVME_IOCTL_ADMIN_CMD and
 * all others through NVME_IOCTL_IO_CMD. Commands of the driver command set go out as a bare ioctl
 * carrying only their request code. An Asynchronous Event Request flagged asynchronous goes to an
 * engine made on first use, which sends a synchronous copy back through sendCommand. The namespace
 * path reuses all of this under its own name.
 */
#include "command_paths/linux/nvme/command_path_nvme/CommandPath_NVME.h"

#include <cerrno>
#include <cstring>

#include "command_paths/common/support/PathSupport.h"
#include "commands/linux_nvme_driver/DriverCommands.h"
#include "commands/nvme/NvmeCommand.h"
#include "commands/nvme/NvmeCommands.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "core/AttributeList.h"
#include "core/Command.h"
#include "core/Logging.h"
#include "core/Time.h"
#include "protocol_results/driver/DriverProtocolResult.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

// After the command headers: the kernel names its request numbers as macros.
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

namespace sxv {
namespace command_paths {
namespace nvme {

// A header that gives another record size or other request numbers stops the build instead of
// sending a record the kernel reads differently.
static_assert(sizeof(struct nvme_admin_cmd) == 72, "the pass-through record is 72 bytes in every build");
static_assert(NVME_IOCTL_ADMIN_CMD == 0xC0484E41, "NVME_IOCTL_ADMIN_CMD");
static_assert(NVME_IOCTL_IO_CMD == 0xC0484E43, "NVME_IOCTL_IO_CMD");

namespace {
// Only a command of this name with Asynchronous set is queued; any other asynchronous NVMe command
// is sent synchronously.
const char* const EVENT_REQUEST_NAME = "AsynchronousEventRequest";
}

CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection)
    : core::CommandPath(connection, commandPathName)
{
}

// Lets a derived path, such as the namespace path, register under its own name.
CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection, const std::string& name)
    : core::CommandPath(connection, name)
{
}

CommandPath::~CommandPath()
{
    // The engine's senders call back into this object: stop them while it is whole.
    if (getAsyncEngine()) {
        getAsyncEngine()->stop();
    }
}

core::Status CommandPath::checkPartitions()
{
    return support::checkNodePartitions(*this);
}

std::unique_ptr<core::CommandPath> CommandPath::clone() const
{
    return support::clonePath(*this);
}

void CommandPath::copyFrom(const CommandPath& other)
{
    core::CommandPath::copyFrom(other);
}

core::CommandResult CommandPath::sendDriverRequest(const core::Command& command)
{
    core::CommandResult result;
    core::Status status;
    const commands::linux_nvme_driver::Command* request =
        dynamic_cast<const commands::linux_nvme_driver::Command*>(&command);
    connections::path::Connection* node = support::nodeConnection(*this);
    if (request == nullptr || node == nullptr) {
        SXV_LOG_ERROR << "A non-NVMe command was sent.";
        result.setStatus(core::statuses::onlyNvmeCommands());
        return result;
    }
    SXV_LOG_DEBUG << "About to call ioctl() with special IOCTL code";
    node->countRequest();
    const boost::posix_time::ptime start = support::markStart(result);
    // Cleared so that a stale errno from an earlier call is not reported for this one.
    errno = 0;
    const int returned = node->getIoctlFunction()(node->getFileDescriptor(), request->getIoctlCode());
    const int error = errno;
    support::markEnd(result, start);
    if (returned < 0) {
        status = node->requestFailure(error);
        SXV_LOG_ERROR << "IOCTL returned a negative, it returned " << returned << " (" << status.getMessage() << ")";
    } else {
        SXV_LOG_DEBUG << "IOCTL returned a nonnegative, it returned " << returned;
    }
    result.setStatus(status);
    // The ioctl's return value is recorded whether it failed or not; on success the status keeps
    // its default.
    protocol_results::driver::ProtocolResult driverResult;
    driverResult.setReturnCode(returned);
    result.setProtocolResult(driverResult);
    result.setCommand(command);
    SXV_LOG_DEBUG << driverResult.describe();
    return result;
}

void CommandPath::queueEventRequest(const core::Command& command, core::AttributeList& options,
                                    core::CommandResult& result, core::Status& status)
{
    const boost::posix_time::ptime start = support::markStart(result);
    result.setCommand(command);
    SXV_LOG_DEBUG << "Asynchronous command received";

    // The engine sends its copy synchronously through this path.
    std::unique_ptr<core::Command> copy = command.clone();
    static_cast<commands::nvme::Command&>(*copy).getFlags()->Asynchronous = false;
    std::unique_ptr<core::AsyncEngineCommand> queued(
        new core::AsyncEngineCommand(this, copy.get(), core::Payload(), &options));
    if (!getAsyncEngine()) {
        SXV_LOG_DEBUG << "Creating async engine for AER";
        // Sender and callback threads both sized to MAX_OUTSTANDING_AER, so that many requests can
        // wait at once.
        getAsyncEngine().reset(new AsyncEngine(MAX_OUTSTANDING_AER, MAX_OUTSTANDING_AER));
    }
    const core::Status added = getAsyncEngine()->add(queued);
    status = added.succeeded() ? core::statuses::aerCommandQueued() : added;
    support::markEnd(result, start);
    SXV_LOG_DEBUG << "AER command was queued";
}

core::CommandResult CommandPath::sendCommand(const core::Command& command, const core::Payload& data,
                                             core::AttributeList& options)
{
    core::CommandResult result;
    core::Status status;
    SXV_LOG_DEBUG << "Sending command: " << command.describe();

    const std::string setName = command.getCommandSetName();
    // Checked before the NVMe cast: driver requests are not NVMe commands.
    if (setName == commands::linux_nvme_driver::commandSetName) {
        return sendDriverRequest(command);
    }
    const commands::nvme::Command* nvmeCommand = dynamic_cast<const commands::nvme::Command*>(&command);
    if (setName != commands::nvme::commandSetName || nvmeCommand == nullptr) {
        status = core::statuses::onlyNvmeCommands();
        SXV_LOG_ERROR << "A non-NVMe command was sent.";
        result.setStatus(status);
        return result;
    }

    const uint32_t sectorSize = support::sectorSize(options);
    const commands::nvme::CommandFlags& flags = *nvmeCommand->getFlags();
    if (flags.Asynchronous && command.getCommandName() == EVENT_REQUEST_NAME) {
        queueEventRequest(command, options, result, status);
        result.setStatus(status);
        return result;
    }

    result.setCommand(command);
    result.setInputPayload(data);
    uint32_t length = 0;
    // Computes the byte length from the block count or byte count and the sector size; a failure
    // is returned with its own status.
    const core::Status sized =
        support::sizeTransfer(nvmeCommand->getTransferBlocks(), nvmeCommand->getTransferBytes(), sectorSize, length);
    if (!sized.succeeded()) {
        result.setStatus(sized);
        return result;
    }
    core::Payload buffer(length);
    // Only a data-out command's bytes are copied into the buffer; for others it is sent as
    // allocated.
    if (flags.DataOut) {
        buffer.copyFrom(data);
        if (length < data.size()) {
            SXV_LOG_DEBUG << "Not all input payload data was used. Input size = " << data.size()
                          << " and Transfer size = " << length;
        }
    }

    // Without a node, the result is returned in the state requireNode left it.
    connections::path::Connection* node = support::requireNode(*this, result);
    if (node == nullptr) {
        return result;
    }

    struct nvme_admin_cmd record;
    // Zeroing leaves every field the copied entry does not cover at zero before addr, data_len and
    // timeout_ms are set.
    std::memset(&record, 0, sizeof(record));
    std::memcpy(&record, nvmeCommand->getSubmissionQueueEntry(), sizeof(commands::nvme::SubmissionQueueEntry));
    record.addr = reinterpret_cast<uintptr_t>(buffer.data());
    record.data_len = buffer.size();
    // Seconds to milliseconds, for example a 30-second timeout gives 30000.
    record.timeout_ms = static_cast<uint32_t>(getTimeout()) * 1000u;
    SXV_LOG_DEBUG << "NVMe IOCTL Timeout (nvme_admin_cmd->timeout_ms): " << record.timeout_ms;

    node->countRequest();
    const boost::posix_time::ptime start = support::markStart(result);
    int returned;
    errno = 0;
    if (flags.Admin) {
        SXV_LOG_DEBUG << "Calling ioctl (NVME_IOCTL_ADMIN_CMD)";
        returned = node->getIoctlFunction()(node->getFileDescriptor(), NVME_IOCTL_ADMIN_CMD, &record);
    } else {
        SXV_LOG_DEBUG << "Calling ioctl (NVME_IOCTL_IO_CMD)";
        returned = node->getIoctlFunction()(node->getFileDescriptor(), NVME_IOCTL_IO_CMD, &record);
    }
    int error = errno;

    // A failure with errno still zero reports the negative return value itself as the error, so
    // the status never reads as success.
    if (returned < 0) {
        if (error == 0) {
            SXV_LOG_ERROR << "Manually changing errno to a non-zero number to reflect IOCTL failure.";
            error = returned;
        }
        status = node->requestFailure(error);
        result.setOutputPayload(core::Payload());
        SXV_LOG_ERROR << "IOCTL failed: " << status.getCode() << " = " << status.getMessage();
        result.setStatus(status);
        return result;
    }

    support::markEnd(result, start);
    // The buffer goes back only for commands that move data in or both ways.
    if (flags.DataIn || flags.DataBi) {
        result.setOutputPayload(buffer);
    }
    // The status comes from recordNvmeCompletion, given the record's result and rsvd1 fields and
    // the ioctl's nonnegative return value.
    result.setStatus(support::recordNvmeCompletion(result, record.result, record.rsvd1, returned));
    return result;
}

bool CommandPath::test(core::AttributeList& options)
{
    SXV_LOG_SCOPE();
    commands::nvme::Identify identify;
    identify.setControllerNamespaceStructure(1);
    const core::CommandResult result = sendCommand(identify, core::Payload(), options);
    // Passes when the Identify command's status succeeded.
    const bool passed = result.getStatus().succeeded();
    SXV_LOG_DEBUG << "Test result: " << (passed ? "True" : "False");
    return passed;
}

} // namespace nvme

namespace nvme_namespace {

// Same behaviour as the NVMe path, registered under this namespace's name.
CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection)
    : nvme::CommandPath(connection, commandPathName)
{
}

std::unique_ptr<core::CommandPath> CommandPath::clone() const
{
    return support::clonePath(*this);
}

void CommandPath::copyFrom(const CommandPath& other)
{
    core::CommandPath::copyFrom(other);
}

} // namespace nvme_namespace
} // namespace command_paths
} // namespace sxv
