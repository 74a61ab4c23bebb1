/*
 * Helpers the command paths share. They read the sector size property and size a data transfer in
 * 64 bits, refusing what a 32-bit length cannot hold. They also build statuses, stamp times on
 * results, find a path's device-node connection, and turn NVMe completions and SCSI sense data
 * into statuses.
 */
#include "command_paths/common/support/PathSupport.h"

#include <cerrno>
#include <cstring>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "connections/linux/connection_path/Connection_Path.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

namespace sxv {
namespace command_paths {
namespace support {

uint32_t sectorSize(const core::AttributeList& options)
{
    const core::AttributeList::const_iterator found = options.find(core::properties::SectorSize().getKey());
    if (found == options.end()) {
        return DEFAULT_SECTOR_SIZE;
    }
    const core::Payload& value = found->second.getValue();
    uint32_t size = 0;
    // Value bytes {0x00, 0x10} give 4096; bytes past the fourth are ignored.
    for (uint32_t i = 0; i < value.size() && i < 4; ++i) {
        size |= static_cast<uint32_t>(value.data()[i]) << (8 * i);
    }
    return size == 0 ? DEFAULT_SECTOR_SIZE : size;
}

uint64_t requestedBytes(uint32_t blocks, uint64_t bytes, uint32_t sectorSize)
{
    // Blocks take precedence, so bytes is ignored when blocks is not 0. The 64-bit product of two
    // 32-bit values cannot overflow.
    return blocks != 0 ? static_cast<uint64_t>(blocks) * sectorSize : bytes;
}

bool transferLength(uint32_t blocks, uint64_t bytes, uint32_t sectorSize, uint32_t& length)
{
    const uint64_t wanted = requestedBytes(blocks, bytes, sectorSize);
    // For example, 8388608 blocks of 512 bytes make 2^32, one past UINT32_MAX, and are refused.
    if (wanted > UINT32_MAX) {
        return false;
    }
    length = static_cast<uint32_t>(wanted);
    return true;
}

core::Status sizeTransfer(uint32_t blocks, uint64_t bytes, uint32_t sectorSize, uint32_t& length, uint32_t reserve)
{
    // Checking length against UINT32_MAX - reserve keeps length + reserve within 32 bits. When
    // only that check fails, length has already been written.
    if (!transferLength(blocks, bytes, sectorSize, length) || length > UINT32_MAX - reserve) {
        return transferTooLarge(requestedBytes(blocks, bytes, sectorSize));
    }
    return core::Status();
}

core::Status transferTooLarge(uint64_t bytes)
{
    SXV_LOG_ERROR << "The command wants to transfer " << bytes
                  << " bytes; one request carries at most 4294967295. Not sent.";
    // Every refusal reports invalid arguments.
    return core::statuses::invalidArguments();
}

core::Status systemError(int error)
{
    return core::Status(core::Status::CATEGORY_SYSTEM, error, std::strerror(error));
}

boost::posix_time::ptime pathClockNow()
{
    return boost::posix_time::microsec_clock::local_time();
}

boost::posix_time::ptime markStart(core::CommandResult& result)
{
    const boost::posix_time::ptime start = pathClockNow();
    result.setStartTime(start);
    return start;
}

void markEnd(core::CommandResult& result, const boost::posix_time::ptime& start)
{
    const boost::posix_time::ptime end = pathClockNow();
    result.setDuration(end - start);
    result.setEndTime(end);
}

connections::path::Connection* nodeConnection(core::CommandPath& path)
{
    return dynamic_cast<connections::path::Connection*>(path.getConnection().get());
}

connections::path::Connection* requireNode(core::CommandPath& path, core::CommandResult& result)
{
    connections::path::Connection* node = nodeConnection(path);
    if (node == nullptr) {
        // EBADF is set on the result, but the caller must still check the returned pointer.
        result.setStatus(systemError(EBADF));
        SXV_LOG_ERROR << "The path has no device-node connection.";
    }
    return node;
}

core::Status checkNodePartitions(core::CommandPath& path)
{
    connections::path::Connection* node = nodeConnection(path);
    // Without a device-node connection the check fails instead of reporting no partitions.
    return node != nullptr ? node->checkPartitions() : core::statuses::partitionCheckFailed();
}

core::Status recordNvmeCompletion(core::CommandResult& result, uint32_t dword0, uint16_t commandId, int32_t returned)
{
    protocol_results::nvme::ProtocolResult completion;
    completion.setCompletionQueueEntry(protocol_results::nvme::makeCompletionQueueEntry(dword0, commandId, returned));
    result.setProtocolResult(completion);
    SXV_LOG_DEBUG << completion.describe();
    // Only the low 11 bits count: 0x0002 reports a problem, while 0x0800 alone passes.
    if ((returned & 0x7FF) != 0) {
        SXV_LOG_ERROR << "Status reported an issue";
        return core::statuses::nvmeCommandProblem();
    }
    SXV_LOG_DEBUG << "No error detected when sending command";
    return core::Status();
}

core::Status senseStatus(const protocol_results::scsi::SenseData& sense)
{
    // senseReportsFailure decides the outcome; the response code and key are only logged here.
    if (!protocol_results::scsi::senseReportsFailure(sense)) {
        return core::Status();
    }
    SXV_LOG_ERROR << "Sense error. Response Code = " << static_cast<int>(sense.getResponseCode())
                  << ". Sense Key = " << static_cast<int>(sense.getSenseKey()) << ".";
    return core::statuses::scsiCommandProblem();
}

} // namespace support
} // namespace command_paths
} // namespace sxv
