/*
 * Implements the ATA sender. It refuses unsuitable drives and images, optionally switches SMART
 * off, sends the image as block-aligned chunks with DOWNLOAD MICROCODE, then waits and restores
 * the drive. The block size comes from the drive's SectorSize and the chunk length from its
 * controller attributes. checkImage and updateFirmware derive the block counts in the same way, so
 * the loop sends exactly the chunks the check accepted. Progress runs from 8 to 10 during
 * preparation, from 10 to 75 during the download, then 85 and 87 for the restoring steps.
 */
#include "features/firmware_update/SendFirmware_ATA.h"

#include <algorithm>
#include <cstring>

#include "commands/ata/AtaCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/Properties.h"
#include "features/standbyimmediate/StandbyImmediate.h"

namespace sxv {
namespace features {
namespace firmware_update {

namespace {
namespace props = features::firmware_update::properties;
namespace coreprops = core::properties;

// Used when the drive reports a SectorSize of 0 or none at all.
constexpr uint32_t DEFAULT_BLOCK_BYTES = 512;
constexpr uint32_t LSI_BLOCKS_PER_COMMAND = 255;
constexpr uint32_t IDE_BLOCKS_PER_COMMAND = 1;
constexpr uint32_t BLOCKS_PER_COMMAND = 256;
constexpr uint32_t ATA_SETTLE_SECONDS = 5;
} // namespace

SendFirmware_ATA::SendFirmware_ATA(const std::shared_ptr<core::Device>& device)
    : SendFirmware_ATA(device, core::AttributeList())
{
}

SendFirmware_ATA::SendFirmware_ATA(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : SendFirmware(device, options), prepareDrive(true), downloadMode(DOWNLOAD_MODE_OFFSETS_SAVE)
{
    const core::AttributeList& drive = device->getAttributes();
    // A drive with either of these two attributes skips all SMART and standby steps, and only the
    // download is sent.
    if (drive.getBool(coreprops::LSI()) || drive.getBool(coreprops::RAIDMember())) {
        prepareDrive = false;
    }
}

SendFirmware_ATA::~SendFirmware_ATA() = default;

core::Status SendFirmware_ATA::canRun()
{
    if (!device->supportsCommandSet(commands::ata::commandSetName)) {
        return core::statuses::commandSetNotSupported();
    }
    if (!device->getAttributes().getBool(coreprops::DownloadMicrocodePossible())) {
        return core::statuses::ideModeFirmwareUpdate();
    }
    // ATA has no firmware slot or commit action, so a request naming either is refused before
    // anything is sent.
    if (properties.has(props::CommitAction()) || properties.has(props::FirmwareSlot())) {
        return core::statuses::invalidArguments();
    }
    return core::Status();
}

uint32_t SendFirmware_ATA::blockSize() const
{
    const uint32_t size = device->getAttributes().getUInt32(coreprops::SectorSize());
    return size == 0 ? DEFAULT_BLOCK_BYTES : size;
}

uint32_t SendFirmware_ATA::blocksPerCommand() const
{
    const core::AttributeList& drive = device->getAttributes();
    // Both the driver name and RAID membership must match. A RAID member under another driver
    // falls through to the IDE check, and a drive matching neither gets 256 blocks.
    if (drive.getString(coreprops::DriverManufacturer()) == LSI_DRIVER_NAME && drive.getBool(coreprops::RAIDMember())) {
        return LSI_BLOCKS_PER_COMMAND;
    }
    if (drive.getBool(coreprops::ControllerIDEMode())) {
        return IDE_BLOCKS_PER_COMMAND;
    }
    return BLOCKS_PER_COMMAND;
}

core::Status SendFirmware_ATA::checkImage() const
{
    if (!hasImage()) {
        return statuses::noFirmwareFile();
    }
    const uint64_t block = blockSize();
    if (block > MAX_MICROCODE_BLOCK_BYTES) {
        SXV_LOG_ERROR << "Block size " << block << " is beyond what a download takes.";
        return core::statuses::invalidArguments();
    }
    // Rounds up: a 1000-byte image with 512-byte blocks is 2 blocks. hasImage above guarantees at
    // least one block, so totalBlocks - 1 cannot wrap.
    const uint64_t totalBlocks = (firmwareImage.size() + block - 1) / block;
    const uint64_t perCommand = blocksPerCommand();
    // The start of the last command must fit the 16-bit offset, not the total. With 256 blocks per
    // command and 65,600 blocks, the last chunk starts at (65599 / 256) * 256 = 65,536, which is
    // above 0xFFFF and is refused.
    const uint64_t lastChunkStart = ((totalBlocks - 1) / perCommand) * perCommand;
    if (lastChunkStart > MAX_MICROCODE_BLOCK_OFFSET) {
        SXV_LOG_ERROR << "The image's last chunk would start at block " << lastChunkStart
                      << ", beyond the download's block offset.";
        return core::statuses::outOfBounds();
    }
    return core::Status();
}

core::Status SendFirmware_ATA::sendFirmware()
{
    SXV_LOG_SCOPE();
    // A failure of either canRun or checkImage is stored as the feature status and returned before
    // the drive receives any command.
    core::Status status = canRun();
    if (status.succeeded()) {
        status = checkImage();
    }
    if (!status.succeeded()) {
        setStatus(status);
        return status;
    }
    SXV_LOG_INFO << "Preparing the drive for an update.";
    standby_immediate::StandbyImmediate standby(device);
    if (prepareDrive) {
        // SMART off; a drive that will not take that is put in standby instead, and one
        // that takes neither gets its SMART back on. The last step tried decides.
        setProgress(8);
        status = toggleSMART(false);
        if (!status.succeeded()) {
            status = standby.sendCommand();
        }
        if (!status.succeeded()) {
            status = toggleSMART(true);
        }
    }
    if (status.succeeded()) {
        setProgress(10);
        SXV_LOG_DEBUG << "Sending the firmware...";
        status = updateFirmware();
        if (status.succeeded()) {
            SXV_LOG_INFO << "Firmware Sent.";
            settle(ATA_SETTLE_SECONDS);
            setProgress(85);
            if (prepareDrive) {
                // The standby command's own status is ignored; the SMART enable that follows
                // decides the result.
                standby.sendCommand();
                setProgress(87);
                status = toggleSMART(true);
            }
        } else if (prepareDrive) {
            // A failed download does not leave the drive with its SMART switched off; the
            // download's failure is what is reported.
            toggleSMART(true);
        }
    }
    setStatus(status);
    return status;
}

core::Status SendFirmware_ATA::toggleSMART(bool enable)
{
    if (!enable && device->getAttributes().getBool(coreprops::SMARTEnabled())) {
        return disableSMART();
    }
    return enableSMART();
}

core::Status SendFirmware_ATA::disableSMART()
{
    return device->sendCommand(commands::ata::SMARTDisableOperations()).getStatus();
}

core::Status SendFirmware_ATA::enableSMART()
{
    return device->sendCommand(commands::ata::SMARTEnableOperations()).getStatus();
}

core::Status SendFirmware_ATA::updateFirmware()
{
    const core::Status checked = checkImage();
    if (!checked.succeeded()) {
        return checked;
    }
    const uint64_t block = blockSize();
    const uint64_t size = firmwareImage.size();
    // Example: a 1300-byte image, 512-byte blocks and 256 blocks per command give 3 blocks. That
    // is one command with count 3 and offset 0, carrying a 1536-byte chunk of which 1300 bytes are
    // copied.
    const uint64_t totalBlocks = (size + block - 1) / block;
    const uint64_t perCommand = blocksPerCommand();
    uint64_t remaining = totalBlocks;
    uint64_t blockOffset = 0;
    uint64_t sent = 0;
    core::Status status;
    while (remaining > 0) {
        const uint64_t count = std::min(perCommand, remaining);
        remaining -= count;
        const uint64_t start = blockOffset * block;
        // The chunk always spans whole blocks. Only the bytes that still lie inside the image are
        // copied into it, and start stays below size because blocks remain.
        core::Payload chunk(static_cast<uint32_t>(count * block));
        const uint64_t available = std::min<uint64_t>(count * block, size - start);
        std::memcpy(chunk.data(), firmwareImage.data() + start, static_cast<size_t>(available));
        // The casts keep their values: count is at most 256, and checkImage bounded every chunk's
        // start offset to 0xFFFF.
        status = sendFWChunk(chunk, static_cast<uint16_t>(count), static_cast<uint16_t>(blockOffset));
        if (!status.succeeded()) {
            break;
        }
        blockOffset += count;
        sent += count;
        // Maps the download onto progress 10 to 75. With half the blocks sent, this is 65 / 2 = 32
        // (integer division), plus 10, giving 42.
        setProgress(static_cast<uint8_t>(sent * 65 / totalBlocks + 10));
    }
    // The first refused chunk ends the loop, so later chunks are never sent and that chunk's
    // status is returned.
    return status;
}

core::Status SendFirmware_ATA::sendFWChunk(const core::Payload& chunk, uint16_t blockCount, uint16_t blockOffset)
{
    commands::ata::DownloadMicrocode command;
    // The offset field counts blocks, not bytes.
    command.setSubCommand(downloadMode);
    command.setBlockCount(blockCount);
    command.setBufferOffset(blockOffset);
    return device->sendCommand(command, chunk).getStatus();
}

} // namespace firmware_update
} // namespace features
} // namespace sxv
