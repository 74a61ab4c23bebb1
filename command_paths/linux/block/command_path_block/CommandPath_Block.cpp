/*
 * Carries block reads and writes to the connection's device node by POSIX asynchronous I/O, and
 * waits for each one with the path's timeout. sendCommand checks, in order, the command set, the
 * open descriptor and that the descriptor is a block device or regular file. It then sizes the
 * transfer from the sector size option and either submits the request itself or queues it. A
 * command flagged asynchronous goes to an engine made on first use, which sends a non-asynchronous
 * copy back through this same path. The engine's sendCommand copies the status, bytes moved,
 * output and duration into the queued command. The path's destructor stops that engine.
 */
#include "command_paths/linux/block/command_path_block/CommandPath_Block.h"

#include <aio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "command_paths/common/support/PathSupport.h"
#include "commands/block/BlockCommands.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "protocol_results/block/BlockProtocolResult.h"

namespace sxv {
namespace command_paths {
namespace block {

namespace {

// Waits for a request that is still in progress after a failed or timed-out wait: it is asked
// to stop, and the control block and buffer stay in place until the system is done with them.
void cancelAndWait(int descriptor, struct aiocb64& control)
{
    // aio_cancel64 may leave the request running, so the loop still waits until it leaves
    // EINPROGRESS: the control block lives on the caller's stack and must not be reused while the
    // system may still write through it.
    aio_cancel64(descriptor, &control);
    const struct aiocb64* list[1] = {&control};
    while (aio_error64(&control) == EINPROGRESS) {
        // A null timeout blocks until completion or a signal; after a signal the loop checks again
        // rather than returning early.
        aio_suspend64(list, 1, nullptr);
    }
}

// Block devices, and regular files standing in for them, answer reads at an offset.
bool isBlockStorage(int descriptor)
{
    struct stat info;
    // A failed fstat counts as not block storage, so the command is refused rather than read.
    return ::fstat(descriptor, &info) == 0 && (S_ISBLK(info.st_mode) || S_ISREG(info.st_mode));
}

} // namespace

CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection)
    : core::CommandPath(connection, commandPathName)
{
}

// The engine's senders call back into this path, so they are stopped while it is whole.
CommandPath::~CommandPath()
{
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

core::CommandResult CommandPath::sendCommand(const core::Command& command, const core::Payload& data,
                                             core::AttributeList& options)
{
    core::CommandResult result;
    core::Status status;
    SXV_LOG_DEBUG << "Sending command: " << command.describe();
    // The start is marked before any check, and the end at the bottom, so even a refused command
    // carries times.
    const boost::posix_time::ptime start = support::markStart(result);

    const commands::block::Command* blockCommand = dynamic_cast<const commands::block::Command*>(&command);
    connections::path::Connection* node = support::nodeConnection(*this);
    if (command.getCommandSetName() != commands::block::commandSetName || blockCommand == nullptr) {
        status = core::statuses::onlyBlockCommands();
        SXV_LOG_ERROR << "A non-Block command was sent.";
    } else if (node == nullptr || node->getFileDescriptor() <= 0) {
        // Descriptor 0 of a closed connection is the standard input, not the device.
        status = support::systemError(EBADF);
        SXV_LOG_ERROR << "The path has no open device-node connection.";
    } else if (!isBlockStorage(node->getFileDescriptor())) {
        // A read on a socket or pipe (a user-space driver's node, say) waits for a peer that
        // may never send, and a cancel cannot end it: only block devices and files are read.
        status = support::systemError(ENOTBLK);
        SXV_LOG_ERROR << "The connection is not a block device.";
    } else {
        result.setCommand(command);
        const uint32_t sectorSize = support::sectorSize(options);
        // Byte offset of the first block, for example LBA 2048 with 512-byte sectors gives
        // 1048576.
        const uint64_t offset = blockCommand->getLBA() * static_cast<uint64_t>(sectorSize);
        const commands::block::CommandFlags& flags = *blockCommand->getFlags();
        uint32_t byteCount = 0;
        // The division catches a product that wrapped: LBA 2^55 times 512 wraps to 0, and 0 / 2^55
        // is not 512. The offset must also fit the signed off64_t it becomes.
        const bool fits = support::transferLength(blockCommand->getTransferBlocks(), 0, sectorSize, byteCount) &&
                          (blockCommand->getLBA() == 0 || offset / blockCommand->getLBA() == sectorSize) &&
                          offset <= static_cast<uint64_t>(INT64_MAX);

        if (!fits) {
            status =
                support::transferTooLarge(support::requestedBytes(blockCommand->getTransferBlocks(), 0, sectorSize));
        } else if (flags.Asynchronous) {
            SXV_LOG_DEBUG << "Asynchronous command received";
            if (!getAsyncEngine()) {
                SXV_LOG_DEBUG << "Creating async engine";
                // Made once with 32 sender and 2 callback threads, and kept until the destructor
                // stops it.
                getAsyncEngine().reset(new AsyncEngine(SENDER_THREADS, CALLBACK_THREADS));
            }
            // A write queues the caller's bytes, a read a zero-filled buffer of the transfer's
            // size.
            const core::Payload queuedData = flags.Write ? data : core::Payload(byteCount);
            SXV_LOG_DEBUG << "Creating async engine command";
            std::unique_ptr<core::Command> copy = command.clone();
            // With the flag cleared, the engine's call back into sendCommand takes the synchronous
            // branch instead of queueing the command again.
            static_cast<commands::block::Command&>(*copy).getFlags()->Asynchronous = false;
            std::unique_ptr<core::AsyncEngineCommand> queued(
                new AsyncEngineCommand(this, copy.get(), queuedData, &options));
            const core::Status added = getAsyncEngine()->add(queued);
            // Success here means only that the command was queued; its outcome reaches the queued
            // command when the engine sends it.
            status = added.succeeded() ? core::statuses::blockCommandQueued() : added;
            SXV_LOG_DEBUG << "Command was queued";
        } else {
            SXV_LOG_DEBUG << "Synchronous command received";
            result.setInputPayload(data);
            // A read lands in the caller's buffer when it has exactly the transfer's size (a
            // scan reuses one buffer for every read): no buffer is made, zero-filled and wiped
            // per read. Any other read gets a zero-filled buffer of its own.
            core::Payload buffer =
                flags.Write || (byteCount > 0 && data.size() == byteCount) ? data : core::Payload(byteCount);
            // A write with fewer bytes than the command moves is refused before submission; one
            // with more sends only the first byteCount bytes, since aio_nbytes is byteCount.
            if (flags.Write && data.size() < byteCount) {
                status = core::statuses::bufferTooSmall();
                SXV_LOG_ERROR << "The write holds " << data.size() << " bytes, the command moves " << byteCount;
            } else {
                struct aiocb64 control;
                // Zeroing leaves every field not set below (priority, list opcode) at zero;
                // SIGEV_NONE asks for no notification, as completion is found by aio_suspend64.
                std::memset(&control, 0, sizeof(control));
                control.aio_fildes = node->getFileDescriptor();
                control.aio_buf = buffer.data();
                control.aio_nbytes = byteCount;
                control.aio_sigevent.sigev_notify = SIGEV_NONE;
                control.aio_offset = static_cast<off64_t>(offset);

                int64_t transferred = -1;
                int error = 0;
                const int submitted = flags.Write ? aio_write64(&control) : aio_read64(&control);
                if (submitted != 0) {
                    error = errno;
                } else {
                    const struct aiocb64* list[1] = {&control};
                    // The path's timeout in whole seconds; being relative, it starts again in full
                    // after each interruption.
                    const struct timespec timeout = {static_cast<time_t>(getTimeout()), 0};
                    int waited;
                    do {
                        waited = aio_suspend64(list, 1, &timeout);
                    } while (waited != 0 && errno == EINTR && aio_error64(&control) == EINPROGRESS);
                    // A timeout or failed wait with the request still running: the wait's errno
                    // becomes the error, and the request is cancelled and waited for. aio_return64
                    // then reaps it, and no protocol result is set.
                    if (waited != 0 && aio_error64(&control) == EINPROGRESS) {
                        error = errno;
                        cancelAndWait(node->getFileDescriptor(), control);
                        aio_return64(&control);
                    } else {
                        // The request's own outcome, not whatever errno the thread holds.
                        error = aio_error64(&control);
                        const ssize_t returned = aio_return64(&control);
                        // A request that completed with an error counts as no bytes moved.
                        transferred = error == 0 ? returned : -1;
                        protocol_results::block::ProtocolResult bytes;
                        bytes.setBytesTransferred(transferred > 0 ? static_cast<uint64_t>(transferred) : 0);
                        result.setProtocolResult(bytes);
                        SXV_LOG_DEBUG << bytes.describe();
                    }
                }
                // Success needs both no error and the full count. A read past the end of a regular
                // file, say, returns fewer bytes and is reported as short data.
                if (error == 0 && transferred == static_cast<int64_t>(byteCount)) {
                    SXV_LOG_DEBUG << "Command was successfully sent";
                    if (!flags.Write) {
                        result.setOutputPayload(buffer);
                    }
                } else {
                    SXV_LOG_DEBUG << "Command failed";
                    if (error != 0) {
                        status = support::systemError(error);
                    } else {
                        status = core::statuses::ioDataShort();
                        SXV_LOG_ERROR << "Command returned " << transferred << " bytes, instead of " << byteCount;
                    }
                    SXV_LOG_ERROR << status.toString();
                }
            }
        }
    }
    support::markEnd(result, start);
    result.setStatus(status);
    return result;
}

bool CommandPath::test(core::AttributeList& options)
{
    // The empty payload differs from the one-block size, so the read gets a buffer of its own.
    commands::block::Read read;
    read.setTransferBlocks(1);
    read.setLBA(0);
    return sendCommand(read, core::Payload(), options).getStatus().succeeded();
}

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
    core::AttributeList noOptions;
    // A queued command without options is sent with an empty list.
    core::AttributeList& options = command->getOptions() != nullptr ? *command->getOptions() : noOptions;
    const core::CommandResult result =
        command->getCommandPath()->sendCommand(*command->getCommand(), command->getPayload(), options);
    command->getStatus() = result.getStatus();
    const protocol_results::block::ProtocolResult* bytes =
        dynamic_cast<const protocol_results::block::ProtocolResult*>(result.getProtocolResult());
    // The byte count reaches only commands that carry queue parameters.
    core::QueueableCommand* queueable = dynamic_cast<core::QueueableCommand*>(command->getCommand().get());
    if (bytes != nullptr && queueable != nullptr) {
        queueable->getQueueParameters().bytesTransferred = static_cast<uint32_t>(bytes->getBytesTransferred());
    }
    command->setPayload(result.getOutputPayload());
    // The duration comes from the start and end marks the path put on the result.
    command->setDuration(static_cast<double>(result.getDuration().total_microseconds()));
}

} // namespace block
} // namespace command_paths
} // namespace sxv
