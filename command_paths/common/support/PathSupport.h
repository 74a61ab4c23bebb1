#pragma once

// Small steps every command path takes the same way.

#include <cstdint>
#include <memory>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "core/AttributeList.h"
#include "core/CommandPath.h"
#include "core/CommandResult.h"
#include "core/Status.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"

namespace sxv {
namespace connections {
namespace path {
class Connection;
}
} // namespace connections

namespace command_paths {
namespace support {

// The sector size used when a device has none, or 0, in its "SectorSize" property.
const uint32_t DEFAULT_SECTOR_SIZE = 512;

// The device's "SectorSize": its first value bytes (at most four), little-endian; 512 when the
// property is missing, empty or 0.
uint32_t sectorSize(const core::AttributeList& options);

// The byte count of a data phase: blocks x sector size when blocks is not 0, else `bytes`.
// Worked out in 64 bits; false when the count does not fit one 32-bit request length (4 GiB or
// more), which is refused rather than cut to its low bits.
bool transferLength(uint32_t blocks, uint64_t bytes, uint32_t sectorSize, uint32_t& length);

// The status of a refused transfer, after logging its size.
core::Status transferTooLarge(uint64_t bytes);

// The size in bytes the command asks for (64-bit, for the refusal message).
uint64_t requestedBytes(uint32_t blocks, uint64_t bytes, uint32_t sectorSize);

// transferLength and its refusal in one step: the empty status with `length` set, or the logged
// refusal. `reserve` bytes of the 32-bit request length are kept free for a frame around the data.
core::Status sizeTransfer(uint32_t blocks, uint64_t bytes, uint32_t sectorSize, uint32_t& length, uint32_t reserve = 0);

// Category 1: the error number and the system's text for it.
core::Status systemError(int error);

// The local time with microseconds, for command records.
boost::posix_time::ptime now();

// Stamps the start of the exchange with the device on a result; returns the time stamped.
boost::posix_time::ptime markStart(core::CommandResult& result);

// Stamps the end of the exchange and the time it took since `start`.
void markEnd(core::CommandResult& result, const boost::posix_time::ptime& start);

// The device-node connection under a path, or null when the path runs on another kind.
connections::path::Connection* nodeConnection(core::CommandPath& path);

// A path's clone: a new path of the same class on the same connection, with the settings copied.
template <class Path>
std::unique_ptr<core::CommandPath> clonePath(const Path& path)
{
    std::unique_ptr<Path> copy(new Path(path.getConnection()));
    copy->copyFrom(path);
    return copy;
}

// The device-node connection under a path; when there is none, null with the refusal (EBADF)
// logged and set on the result.
connections::path::Connection* requireNode(core::CommandPath& path, core::CommandResult& result);

// The partition check of a path on a device node; a path without one fails the check.
core::Status checkNodePartitions(core::CommandPath& path);

// Records the completion an NVMe driver call gave back (dword 0, the command identifier and the
// returned status field) on the result and logs it. The NVMe command problem when the status field's
// low 11 bits (status code and type) are not 0, else the empty status.
core::Status recordNvmeCompletion(core::CommandResult& result, uint32_t dword0, uint16_t commandId, int32_t returned);

// The SCSI command problem, with the response code and sense key logged, when the returned
// sense data reports a failure (see senseReportsFailure); else the empty status.
core::Status senseStatus(const protocol_results::scsi::SenseData& sense);

} // namespace support
} // namespace command_paths
} // namespace sxv
