#pragma once

#include <memory>

#include "commands/ata/AtaCommand.h"
#include "commands/scsi/ScsiCommand.h"

namespace sxv {
namespace commands {
namespace scsi {

// Wraps an ATA command in an ATA PASS-THROUGH CDB for a drive behind a SCSI generic device:
// the 16-byte form for 48-bit commands, the 12-byte form otherwise. The result is a
// ReadCommand, WriteCommand or NonDataCommand named after the ATA command, so logs and the
// command history show the ATA name; its transferBlocks is the ATA command's.
//
// The CDB's direction and length fields always agree with the data phase the command path sets
// up: a command without data (no direction, or no blocks to move) gets T_LENGTH 0. Queued (NCQ)
// commands go out with the FPDMA protocol and their count in the FEATURE field. An empty pointer
// means the command cannot be carried faithfully and must not be sent: data in both directions,
// or a queued command without the 48-bit register pair.
std::unique_ptr<Command> convertAtaCommand(const ata::Command& command);

} // namespace scsi
} // namespace commands
} // namespace sxv
