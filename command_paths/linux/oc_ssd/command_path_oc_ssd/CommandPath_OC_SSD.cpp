/*
 * Sends Open-Channel SSD vector commands through the kernel's vector pass-through ioctls.
 * sendCommand checks the command family and sizes the data buffer. It copies the command's 64-byte
 * submission entry into the front of an 80-byte record and points the record at the data, metadata
 * and address list. The command's Admin flag picks the admin or I/O request. The ioctl's return
 * value and the record's result word become the completion status, and test sends the geometry
 * command the same way.
 */
#include "command_paths/linux/oc_ssd/command_path_oc_ssd/CommandPath_OC_SSD.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "command_paths/common/support/PathSupport.h"
#include "commands/oc_ssd/OcSsdCommands.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

namespace sxv {
namespace command_paths {
namespace oc_ssd {

CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection)
    : core::CommandPath(connection, commandPathName)
{
}

CommandPath::~CommandPath() = default;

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
    result.setCommand(command);
    result.setInputPayload(data);
    SXV_LOG_DEBUG << "Sending command: " << command.describe();

    // Both the command-set name and the concrete type must match, because every field read below
    // goes through the cast pointer.
    const commands::oc_ssd::Command* vector = dynamic_cast<const commands::oc_ssd::Command*>(&command);
    if (command.getCommandSetName() != commands::oc_ssd::commandSetName || vector == nullptr) {
        result.setStatus(core::statuses::onlyOpenChannelCommands());
        SXV_LOG_ERROR << "A non-Open-Channel SSD command was sent.";
        return result;
    }
    // sizeTransfer derives the transfer length from the command's block and byte counts and the
    // sector size in the options; a sizing failure ends the call before the device is touched.
    const uint32_t sectorSize = support::sectorSize(options);
    uint32_t length = 0;
    const core::Status sized =
        support::sizeTransfer(vector->getTransferBlocks(), vector->getTransferBytes(), sectorSize, length);
    if (!sized.succeeded()) {
        result.setStatus(sized);
        return result;
    }
    core::Payload buffer(length);
    const commands::nvme::CommandFlags& flags = *vector->getFlags();
    // Only commands that send data to the drive get the caller's bytes; for a read the input
    // payload is not used.
    if (flags.DataOut || flags.DataBi) {
        if (data.size() > buffer.size()) {
            // Zeros in place of the caller's data would be written to the drive as if they were it.
            result.setStatus(core::statuses::bufferTooSmall());
            SXV_LOG_ERROR << "The input (" << data.size() << " bytes) does not fit the transfer (" << buffer.size()
                          << " bytes). Not sent.";
            return result;
        }
        buffer.copyFrom(data);
    }
    // requireNode is handed the result, and a null node ends the call with the result as it then
    // stands.
    connections::path::Connection* node = support::requireNode(*this, result);
    if (node == nullptr) {
        return result;
    }

    const commands::nvme::SubmissionQueueEntry& entry = *vector->getSubmissionQueueEntry();
    const core::Payload metadata = vector->getMetadata();
    const std::vector<uint64_t> addresses = vector->getLBAList();

    nvm_passthru_vio record;
    // Clearing first leaves status, result and timeout at zero where the entry does not reach; the
    // 64-byte entry then fills opcode through cdw15, nppas included.
    std::memset(&record, 0, sizeof(record));
    static_assert(sizeof(entry) == 64, "submission entry");
    std::memcpy(&record, &entry, sizeof(entry));
    // An empty metadata payload leaves the pointer zero; metadata and addresses are locals, so
    // what the record points at lives until the method returns.
    record.metadata = metadata.size() != 0 ? reinterpret_cast<uintptr_t>(metadata.data()) : 0;
    record.addr = reinterpret_cast<uintptr_t>(buffer.data());
    record.metadata_len = metadata.size();
    record.data_len = buffer.size();
    // With nppas zero after the entry copy, ppa_list holds the first address itself; otherwise it
    // holds the address of the list. An empty list gives zero either way.
    if (record.nppas == 0) {
        record.ppa_list = addresses.empty() ? 0 : addresses.front();
    } else {
        record.ppa_list = addresses.empty() ? 0 : reinterpret_cast<uintptr_t>(addresses.data());
    }
    record.status = 0;
    record.result = 0;
    // The path timeout is multiplied by 1000 for the millisecond field, so 30 becomes 30000.
    record.timeout_ms = static_cast<uint32_t>(getTimeout()) * 1000u;
    SXV_LOG_DEBUG << "pVio->data_len:     " << record.data_len;
    SXV_LOG_DEBUG << "pVio->metadata_len: " << record.metadata_len;
    SXV_LOG_DEBUG << "pVio->timeout_ms:   " << record.timeout_ms;

    node->countRequest();
    const boost::posix_time::ptime start = support::markStart(result);
    int returned;
    if (flags.Admin) {
        SXV_LOG_DEBUG << "Calling ioctl (NVME_NVM_IOCTL_ADMIN_VIO)";
        returned = node->getIoctlFunction()(node->getFileDescriptor(), NVME_NVM_IOCTL_ADMIN_VIO, &record);
    } else {
        SXV_LOG_DEBUG << "Calling ioctl (NVME_NVM_IOCTL_IO_VIO)";
        returned = node->getIoctlFunction()(node->getFileDescriptor(), NVME_NVM_IOCTL_IO_VIO, &record);
    }
    // errno is read at once, before timing and logging can change it.
    const int error = errno;
    support::markEnd(result, start);

    // Only a negative return counts as an ioctl failure; a non-negative return goes, with
    // record.result, to recordNvmeCompletion, which yields the status.
    if (returned < 0) {
        status = node->requestFailure(error);
        SXV_LOG_ERROR << "IOCTL failed: " << status.getCode() << " = " << status.getMessage();
        result.setStatus(status);
        return result;
    }
    // Output is attached only for read or bidirectional transfers, and only after the ioctl did
    // not fail.
    if (flags.DataIn || flags.DataBi) {
        result.setOutputPayload(buffer);
    }
    result.setStatus(support::recordNvmeCompletion(result, record.result, 0, returned));
    return result;
}

bool CommandPath::test(core::AttributeList& options)
{
    SXV_LOG_SCOPE();
    commands::oc_ssd::Geometry geometry;
    const bool passed = sendCommand(geometry, core::Payload(), options).getStatus().succeeded();
    SXV_LOG_DEBUG << "Test result: " << (passed ? "True" : "False");
    return passed;
}

} // namespace oc_ssd
} // namespace command_paths
} // namespace sxv
