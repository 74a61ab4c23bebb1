/*
 * Reads and writes the ATA PPID in log 9Ah. A read fetches one sector with the read-log helper and
 * keeps its first 24 bytes. A write places the text at the start of a sector-sized buffer and
 * sends Write Log Extended for that log. Both directions swap the two bytes of each word.
 */
#include "features/ppid/PPID_ATA.h"

#include <algorithm>
#include <cstring>

#include "commands/ata/AtaCommands.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/read_log/ReadLog.h"

namespace sxv {
namespace features {
namespace ppid {

core::Status PPID_ATA::canRun()
{
    return device->supportsCommandSet(commands::ata::commandSetName) ? core::Status()
                                                                     : core::statuses::commandSetNotSupported();
}

core::Status PPID_ATA::getPPID(std::string& text)
{
    SXV_LOG_SCOPE();
    // Repeated here because this object can also be called directly, not only through the PPID
    // front.
    core::Status status = canRun();
    if (!status.succeeded()) {
        return status;
    }
    read_log::ATAReadLog reader(device);
    reader.setLogAddress(ATA_PPID_LOG_ADDRESS);
    reader.setSectorCount(1);
    status = reader.sendCommand();
    if (status.succeeded()) {
        const core::Payload& data = reader.getLogData();
        // Returns the data-retrieval status when the log comes back shorter than the 24-byte
        // field.
        if (!core::byte_order::inRange(data, 0, ATA_PPID_LENGTH)) {
            return statuses::failedToRetrieveData();
        }
        uint8_t field[ATA_PPID_LENGTH];
        std::memcpy(field, data.data(), ATA_PPID_LENGTH);
        // The swap is done on a local copy so that the payload the reader holds is left as it was.
        core::byte_order::swapAtaString(field, ATA_PPID_LENGTH);
        // Always 24 characters: any padding bytes in the field stay in the text, because nothing
        // is trimmed.
        text.assign(reinterpret_cast<const char*>(field), ATA_PPID_LENGTH);
    }
    return status;
}

core::Status PPID_ATA::setPPID(std::string text)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (!status.succeeded()) {
        return status;
    }
    // Shorter texts are accepted; only the first text.size() bytes of the buffer are filled from
    // it.
    if (text.size() > ATA_PPID_LENGTH) {
        return statuses::invalidPpid();
    }
    const uint32_t sectorSize = device->getAttributes().getUInt32(core::properties::SectorSize());
    // The text goes in as whole words; a sector that cannot hold them is never sent.
    const uint32_t swappedLength = static_cast<uint32_t>((text.size() + 1) & ~static_cast<std::size_t>(1));
    // Worked example: "ABCDE" has size 5, so swappedLength is (5 + 1) & ~1 = 6. A 24-character
    // text stays at 24. The sector must hold both the swapped span and the full field.
    if (sectorSize < swappedLength || sectorSize < ATA_PPID_LENGTH) {
        SXV_LOG_ERROR << "Sector size " << sectorSize << " cannot hold the PPID.";
        return core::statuses::invalidArguments();
    }
    core::Payload buffer(sectorSize);
    std::memcpy(buffer.data(), text.data(), text.size());
    // For an odd length, the last character is swapped with the buffer byte that follows it. With
    // "ABCDE", the bytes at 4 and 5 trade places.
    core::byte_order::swapAtaString(buffer.data(), swappedLength);
    commands::ata::WriteLogExtended command;
    command.setLogAddress(ATA_PPID_LOG_ADDRESS);
    command.setSectorCount(1);
    // The status of the send is returned as is; the text is not read back.
    return device->sendCommand(command, buffer).getStatus();
}

} // namespace ppid
} // namespace features
} // namespace sxv
