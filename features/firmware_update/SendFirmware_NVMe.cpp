/*
 * Implements the NVMe sender. It downloads the image in dword-counted pieces with Firmware Image
 * Download while every command path has a raised time-out, then commits the image with Firmware
 * Commit. For most command paths it then rescans the system's devices. The commit uses the default
 * slot and action unless the request names them, and canRun lets only one product name them. On
 * dual-port drives, a commit that fails only because activation needs an NVM subsystem reset
 * counts as success.
 */
#include "features/firmware_update/SendFirmware_NVMe.h"

#include <algorithm>
#include <cstring>

#include "commands/nvme/NvmeCommands.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

namespace sxv {
namespace features {
namespace firmware_update {

namespace {
namespace props = features::firmware_update::properties;
namespace coreprops = core::properties;
namespace products = features::product_identifiers::tavlo_ssd::products;

constexpr uint32_t NVME_SETTLE_SECONDS = 5;
// Firmware Commit: status code type "command specific", code "activation requires an NVM
// subsystem reset".
constexpr uint8_t SCT_COMMAND_SPECIFIC = 1;
// Compared against the fields taken from the completion entry's status field in checkCommitStatus.
constexpr uint8_t SC_REQUIRES_SUBSYSTEM_RESET = 0x10;
} // namespace

SendFirmware_NVMe::SendFirmware_NVMe(const std::shared_ptr<core::Device>& device) : SendFirmware(device) {}

SendFirmware_NVMe::SendFirmware_NVMe(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : SendFirmware(device, options)
{
}

SendFirmware_NVMe::~SendFirmware_NVMe() = default;

core::Status SendFirmware_NVMe::canRun()
{
    if (!device->supportsCommandSet(commands::nvme::commandSetName)) {
        return core::statuses::commandSetNotSupported();
    }
    // A slot or commit action given for any other product refuses the whole update, not just the
    // commit options.
    if ((properties.has(props::CommitAction()) || properties.has(props::FirmwareSlot())) &&
        device->getAttributes().getString(coreprops::Product()) != products::Vangun) {
        return statuses::driveNotSupported();
    }
    return core::Status();
}

core::Status SendFirmware_NVMe::sendFirmware()
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        SXV_LOG_DEBUG << "FW Binary size = " << firmwareImage.size();
        if (!hasImage()) {
            status = statuses::noFirmwareFile();
        }
    }
    if (status.succeeded()) {
        const uint64_t size = firmwareImage.size();
        // Rounds up: a 10-byte image is 3 dwords, and the last dword is only partly filled from
        // the image.
        uint64_t dwords = (size + 3) / 4;
        // The time-outs are saved before they are raised, so they are restored after the download
        // and commit whether or not either succeeded.
        const core::Device::CommandPathTimeouts saved = device->getCommandPathTimeouts();
        device->setCommandPathTimeouts(NVME_FIRMWARE_TIMEOUT_SECONDS);

        SXV_LOG_INFO << "Sending the firmware.";
        setProgress(5);
        // The number of pieces, rounded up. Each successful piece adds 85 / chunks, so a complete
        // download ends at 90. With 3 pieces, progress goes 5, 33, 61, 90.
        const double chunks = static_cast<double>((dwords + MAX_DOWNLOAD_DWORDS - 1) / MAX_DOWNLOAD_DWORDS);
        double progressValue = 5.0;
        commands::nvme::FirmwareImageDownload download;
        uint64_t offset = 0;
        while (dwords > 0) {
            const uint64_t count = std::min<uint64_t>(dwords, MAX_DOWNLOAD_DWORDS);
            core::Payload data(static_cast<uint32_t>(count * 4));
            const uint64_t start = offset * 4;
            std::memcpy(data.data(), firmwareImage.data() + start,
                        static_cast<size_t>(std::min<uint64_t>(count * 4, size - start)));
            download.setNumberOfDwords(static_cast<uint32_t>(count));
            // The offset counts dwords, like the piece length.
            download.setOffset(static_cast<uint32_t>(offset));
            status = device->sendCommand(download, data).getStatus();
            if (!status.succeeded()) {
                break;
            }
            dwords -= count;
            offset += count;
            progressValue += 85.0 / chunks;
            setProgress(static_cast<uint8_t>(progressValue));
        }
        setProgress(90);

        if (status.succeeded()) {
            // The commit is sent only when every piece was accepted.
            status = activateFirmware();
            if (status.succeeded()) {
                const core::AttributeList& drive = device->getAttributes();
                // The rescan is skipped on any of these three drive attributes, and whenever the
                // request names a commit action. A failed rescan becomes the result.
                if (!drive.getBool(coreprops::IsCommandPathNVMeMSFT()) &&
                    !drive.getBool(coreprops::IsCommandPathNVMeMXQe()) && !drive.getBool(coreprops::MXQeNVMeRAID()) &&
                    !properties.has(props::CommitAction())) {
                    SXV_LOG_DEBUG << "Rescan system devices.";
                    status = system.rescan();
                }
            } else {
                // A failed commit still gets a settling wait, and the commit's failure stays as
                // the result.
                SXV_LOG_DEBUG << "waiting...";
                settle(NVME_SETTLE_SECONDS);
            }
        }
        device->restoreCommandPathTimeouts(saved);
    }
    SXV_LOG_DEBUG << "Status = " << status.toString();
    setStatus(status);
    return status;
}

core::Status SendFirmware_NVMe::activateFirmware()
{
    SXV_LOG_DEBUG << "Committing the firmware.";
    core::Status status;
    commands::nvme::FirmwareCommit commit;
    // The defaults are set first, so an option that is absent or out of range leaves the default
    // in the command.
    commit.setFirmwareSlot(DEFAULT_FIRMWARE_SLOT);
    commit.setCommitAction(DEFAULT_COMMIT_ACTION);
    if (properties.has(props::FirmwareSlot())) {
        const uint8_t slot = properties.getUInt8(props::FirmwareSlot());
        // An out-of-range slot does not stop the action check. If both are invalid,
        // invalidCommitAction is what remains, and no commit is sent.
        if (slot > MAX_FIRMWARE_SLOT) {
            status = statuses::invalidFirmwareSlot();
        } else {
            commit.setFirmwareSlot(slot);
        }
    }
    if (properties.has(props::CommitAction())) {
        const uint8_t action = properties.getUInt8(props::CommitAction());
        if (action > MAX_COMMIT_ACTION) {
            status = statuses::invalidCommitAction();
        } else {
            commit.setCommitAction(action);
        }
    }
    if (status.succeeded()) {
        const core::CommandResult result = device->sendCommand(commit);
        status = checkCommitStatus(result);
    }
    return status;
}

core::Status SendFirmware_NVMe::checkCommitStatus(const core::CommandResult& result)
{
    core::Status status = result.getStatus();
    // Null when the result holds no NVMe protocol result; the command's own status is then
    // returned unchanged.
    auto protocol = dynamic_cast<const protocol_results::nvme::ProtocolResult*>(result.getProtocolResult());
    if (protocol != nullptr && !status.succeeded() && device->getAttributes().getBool(coreprops::IsDualPort())) {
        uint16_t statusField = 0;
        // Byte 14 starts the 16-bit status field of the completion entry. Bit 0 is the phase tag,
        // bits 1 to 8 the status code, and bits 9 to 11 the status code type. If the read fails,
        // the original failure stands.
        if (core::byte_order::readLe16(protocol->getCompletionQueueEntry(), 14, statusField)) {
            const uint8_t sct = static_cast<uint8_t>((statusField >> 9) & 7);
            const uint8_t sc = static_cast<uint8_t>((statusField >> 1) & 0xFF);
            SXV_LOG_DEBUG << "Status Code Type = 0x " << core::strings::toHexString(sct, 0);
            SXV_LOG_DEBUG << "Status Code = 0x " << core::strings::toHexString(sc, 0);
            // Example: a field of 0x0220 gives sct = 0x0220 >> 9 = 1 and sc = (0x0220 >> 1) & 0xFF
            // = 0x10, so the failed commit is reported as success.
            if (sct == SCT_COMMAND_SPECIFIC && sc == SC_REQUIRES_SUBSYSTEM_RESET) {
                status = core::statuses::completedSuccessfully();
            }
        }
    }
    return status;
}

} // namespace firmware_update
} // namespace features
} // namespace sxv
