#pragma once

// Small steps every command path takes the same way.

#include <cstdint>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "core/AttributeList.h"
#include "core/CommandPath.h"
#include "core/Status.h"

namespace sxv {
namespace connections {
namespace path {
class Connection;
}
}  // namespace connections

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

// Category 1: the error number and the system's text for it.
core::Status systemError(int error);

// The local time with microseconds, for command records.
boost::posix_time::ptime now();

// The device-node connection under a path, or null when the path runs on another kind.
connections::path::Connection* nodeConnection(core::CommandPath& path);

}  // namespace support
}  // namespace command_paths
}  // namespace sxv
