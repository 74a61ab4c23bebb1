#pragma once

// Downloads a firmware image to an ATA drive with DOWNLOAD MICROCODE (offsets, save for
// immediate and future use), in chunks of whole blocks. Before the download a directly
// attached drive has its SMART switched off (or, failing that, is put in standby); after it
// the drive is put in standby and its SMART is on, also when the download failed.

#include <cstdint>
#include <memory>

#include "features/firmware_update/SendFirmware.h"

namespace sxv {
namespace features {
namespace firmware_update {

// DOWNLOAD MICROCODE sub-command: download with offsets and save for immediate and future use.
constexpr uint8_t DOWNLOAD_MODE_OFFSETS_SAVE = 0x03;
// The block offset field of the command is 16 bits wide.
constexpr uint64_t MAX_MICROCODE_BLOCK_OFFSET = 0xFFFF;
// The largest block size the sender accepts from the drive's "SectorSize".
constexpr uint64_t MAX_MICROCODE_BLOCK_BYTES = 64 * 1024;
// The driver name under which RAID members take 255 blocks per command.
constexpr const char* LSI_DRIVER_NAME = "LSI API";

class SendFirmware_ATA : public SendFirmware {
public:
    explicit SendFirmware_ATA(const std::shared_ptr<core::Device>& device);
    SendFirmware_ATA(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~SendFirmware_ATA() override;

    // Refused, with nothing sent: no ATA command set (core 35), download microcode not
    // possible (core 41), NVMe commit options given (core 36).
    core::Status canRun() override;
    // The checks, the image checks (none: 10/52; chunks past the 16-bit block offset: core
    // 14), the preparation, the download, a settling wait and the restoring steps.
    core::Status sendFirmware() override;

    // Off (DISABLE OPERATIONS) only when asked to and the drive's SMART is on; every other
    // case sends ENABLE OPERATIONS. The status of the command sent.
    core::Status toggleSMART(bool enable);
    core::Status disableSMART();
    core::Status enableSMART();
    // The chunking loop over the current image.
    core::Status updateFirmware();
    core::Status sendFWChunk(const core::Payload& chunk, uint16_t blockCount, uint16_t blockOffset);

    bool preparesDrive() const { return prepareDrive; }
    uint32_t blockSize() const;
    uint32_t blocksPerCommand() const;

private:
    // The image as blocks, checked before the drive is touched.
    core::Status checkImage() const;

    bool prepareDrive;
    uint8_t downloadMode;
};

} // namespace firmware_update
} // namespace features
} // namespace sxv
