/*
 * Reads the NVMe PPID from the vendor identify payload that the drive's identification stored, so
 * a read sends no command. A write packs three characters into one dword and sends it in the
 * maker's vendor non-data command. After a write, the stored payload is not refreshed by this
 * code, so getPPID returns the earlier value until the attribute is stored again.
 */
#include "features/ppid/PPID_NVMe.h"

#include "commands/nvme/NvmeCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace ppid {

core::Status PPID_NVMe::canRun()
{
    return device->supportsCommandSet(commands::nvme::commandSetName) ? core::Status()
                                                                      : core::statuses::commandSetNotSupported();
}

core::Status PPID_NVMe::getPPID(std::string& text)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (!status.succeeded()) {
        return status;
    }
    const core::Attribute value = device->getAttribute(core::properties::VendorUniqueIdentifyPayload());
    const core::Payload& data = value.getValue();
    // The payload must hold the whole vendor area; a shorter one fails even if it would reach
    // bytes 20-23.
    if (data.data() == nullptr || data.size() < NVME_VENDOR_IDENTIFY_BYTES) {
        return statuses::failedToRetrieveData();
    }
    // The whole field, its leading zero byte included; setPPID trims what it is given, so
    // a read-modify-write through both keeps the three characters.
    text.assign(reinterpret_cast<const char*>(data.data()) + NVME_PPID_FIELD_OFFSET, NVME_PPID_FIELD_BYTES);
    // The status is the success from canRun; the text holds all four field bytes.
    return status;
}

core::Status PPID_NVMe::setPPID(std::string text)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (!status.succeeded()) {
        return status;
    }
    // Trimming lets the four-byte text from getPPID, with its leading zero byte, be written back
    // unchanged. Surrounding spaces are dropped as well.
    text = core::strings::trim(text);
    if (text.size() != NVME_PPID_LENGTH) {
        return statuses::invalidPpid();
    }
    // The first character lands in the highest of the three low bytes. For example, "ABC" packs to
    // 0x00414243, and the top byte stays zero.
    uint32_t packed = 0;
    for (char c : text) {
        packed = (packed << 8) | static_cast<uint8_t>(c);
    }
    // Subcommand and dword count are fixed by the header constants; the packed value travels in
    // dword 13.
    commands::nvme::VUNonDataCommand command;
    command.setSubCommand(NVME_SET_PPID_SUBCOMMAND);
    command.setNumberOfDwords(NVME_SET_PPID_DWORDS);
    command.setDword13(packed);
    return device->sendCommand(command).getStatus();
}

} // namespace ppid
} // namespace features
} // namespace sxv
