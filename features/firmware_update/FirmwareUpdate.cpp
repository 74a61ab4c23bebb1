/*
 * Prepares and runs a firmware update for one device. Construction picks an ATA or NVMe sender
 * from the command sets the drive supports. initialize then fills firmwareImages from packed
 * payload records in the options if present, otherwise from the plug-in modules when no
 * FirmwareFile option is set, otherwise from that file. canRun turns the drive's attributes and
 * the mapping Status into a verdict. updateFirmware calls canRun first, sends each image under
 * raised command timeouts, re-identifies the drive after each one, and writes the PPID last when
 * one is given.
 */
#include "features/firmware_update/FirmwareUpdate.h"

#include <utility>

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Files.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Process.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/firmware_update/Properties.h"
#include "features/firmware_update/SendFirmware_ATA.h"
#include "features/firmware_update/SendFirmware_NVMe.h"
#include "features/ppid/PPID.h"

namespace sxv {
namespace features {
namespace firmware_update {

namespace {

namespace props = features::firmware_update::properties;
namespace coreprops = core::properties;

// The payload records of "FirmwareBinaryPayloads": a 4-byte little-endian length, then that
// many bytes, one after another. A record cut short ends the walk.
std::vector<core::Payload> walkPayloadRecords(const core::Payload& value)
{
    std::vector<core::Payload> images;
    const uint64_t size = value.size();
    uint64_t offset = 0;
    while (offset < size) {
        uint32_t length = 0;
        if (!core::byte_order::readLe32(value, offset, length)) {
            break;
        }
        offset += 4;
        // Comparing against size - offset avoids overflow. Example: 03 00 00 00 'a' 'b' 'c' 02 00
        // 00 00 'x' yields one image "abc"; the second record claims 2 bytes where only 1 remains,
        // so the walk stops.
        if (length > size - offset) {
            break;
        }
        images.push_back(core::Payload(value.data() + offset, length));
        offset += length;
    }
    return images;
}

// CURRENT, 66 to 70 and 158 stop an update; UPDATE_AVAILABLE (65) and NO_MODULE (71) are left to
// canRun's later checks.
bool isRefusingMappingStatus(int32_t code)
{
    return code == mapping_status::CURRENT ||
           (code >= mapping_status::UNSUPPORTED && code <= mapping_status::CONTACT_REPRESENTATIVE) ||
           code == mapping_status::OTHER_TOOL;
}

} // namespace

FirmwareUpdate::FirmwareUpdate(const std::shared_ptr<core::Device>& device) : device(device)
{
    setSendFWObject();
    initialize();
}

FirmwareUpdate::FirmwareUpdate(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : device(device)
{
    // Stored before setSendFWObject because the sender is built with these options, and initialize
    // reads them too.
    properties = options;
    setSendFWObject();
    initialize();
}

FirmwareUpdate::~FirmwareUpdate() = default;

// An absent or empty value gives no entries, rather than one empty string.
std::vector<std::string> FirmwareUpdate::getStringList(const core::AttributeList& list, const core::Attribute& key)
{
    const std::string text = list.getString(key);
    if (text.empty()) {
        return {};
    }
    return core::strings::split(text, "~");
}

void FirmwareUpdate::setSendFWObject()
{
    SXV_LOG_SCOPE();
    // Reset first, so a drive with neither command set leaves sender null, which canRun reports as
    // commandSetNotSupported. ATA is tried first, so a drive reporting both gets the ATA sender.
    sender.reset();
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        sender = std::make_unique<SendFirmware_ATA>(device, properties);
    } else if (device->supportsCommandSet(commands::nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        sender = std::make_unique<SendFirmware_NVMe>(device, properties);
    }
}

void FirmwareUpdate::initialize()
{
    SXV_LOG_SCOPE();
    mappingAttributes = std::make_unique<core::AttributeList>();
    // Status starts at NO_MODULE and is changed only by setAttributesFromModule.
    mappingAttributes->set(core::Attribute(props::Status(), static_cast<uint64_t>(mapping_status::NO_MODULE)));
    firmwareImages.clear();

    auto payloads = properties.find(props::FirmwareBinaryPayloads().getKey());
    if (payloads != properties.end()) {
        // Payload records take precedence and return early, so no module is loaded and Status
        // stays NO_MODULE.
        firmwareImages = walkPayloadRecords(payloads->second.getValue());
        return;
    }

    if (!properties.has(props::FirmwareFile())) {
        // The folder next to the program comes first, then each "~"-separated AdditionalModuleDirs
        // entry; with equal dates, the earlier directory's module is kept.
        std::vector<std::string> directories = {core::process::getExecutableDirectory() + MODULE_DIRECTORY_NAME};
        for (const std::string& extra : getStringList(properties, props::AdditionalModuleDirs())) {
            directories.push_back(extra);
        }
        std::shared_ptr<connections::common::dll::Connection> chosen =
            setAttributesFromModule(directories, FIRMWARE_MODULE_TYPE);
        // Status is still NO_MODULE when no module passed the trust and export checks; chosen is
        // null when modules were found but none qualified.
        if (mappingAttributes->getInt32(props::Status()) == mapping_status::NO_MODULE || !chosen) {
            return;
        }
        // Each name in the chosen mapping's "~"-separated Package list becomes one image, in list
        // order. A failed retrieval still adds an empty image, which updateFirmware then refuses.
        for (const std::string& name : getStringList(*mappingAttributes, props::Package())) {
            SXV_LOG_INFO << "Reading firmware binary: " << name;
            core::Payload image = getTargetFirmwareFromModules(name, chosen);
            SXV_LOG_INFO << "FW Binary size = " << image.size();
            firmwareImages.push_back(image);
        }
        return;
    }

    const std::string path = properties.getString(props::FirmwareFile());
    SXV_LOG_INFO << "Loading firmware binary from file: " << path;
    uint64_t size = 0;
    // A size that cannot be read skips only the limit check; the read below then decides.
    if (core::files::getSize(path, size) && size > MAX_FIRMWARE_IMAGE_BYTES) {
        SXV_LOG_ERROR << "Firmware file is " << size << " bytes; the limit is " << MAX_FIRMWARE_IMAGE_BYTES << ".";
        SXV_LOG_DEBUG << "Failed to load firmware binary.";
        return;
    }
    core::Payload image = core::files::readPayload(path);
    // A null data pointer is the only sign of a failed read checked here.
    if (image.data() == nullptr) {
        SXV_LOG_DEBUG << "Failed to load firmware binary.";
        return;
    }
    SXV_LOG_DEBUG << "Successfully loaded firmware binary.";
    firmwareImages.push_back(image);
}

// The first check that applies sets the result, in this order: drive origin, error state, RAID, a
// refusing mapping Status, missing images, then the sender's own test.
core::Status FirmwareUpdate::canRun()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& drive = device->getAttributes();
    // -1 stands for no mapping list and matches none of the mapping codes.
    const int32_t mappingStatus = mappingAttributes ? mappingAttributes->getInt32(props::Status()) : -1;
    core::Status result;
    if (!drive.getBool(coreprops::Tavlo())) {
        result = statuses::driveNotFromMaker();
    } else if (!drive.getString(coreprops::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (drive.getBool(coreprops::RAID())) {
        result = statuses::raidVolume();
    } else if (isRefusingMappingStatus(mappingStatus)) {
        statuses::lookup(mappingStatus, result);
    } else if (firmwareImages.empty() && mappingStatus == mapping_status::NO_MODULE &&
               !properties.has(props::CommitAction()) && !properties.has(props::FirmwareSlot())) {
        result = statuses::noFirmwareModule();
    } else if (sender) {
        result = sender->canRun();
    } else {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status FirmwareUpdate::getUpdateStatus() const
{
    // Only an answer about this drive says more than "current": 158 belongs to another
    // tool, and "no module" counts only when no firmware file stands in for the modules.
    core::Status result = statuses::firmwareIsCurrent();
    const int32_t code = mappingAttributes ? mappingAttributes->getInt32(props::Status()) : -1;
    // 65 through 70 map to their own statuses; 64, 158 and unknown codes stay firmwareIsCurrent.
    if (code >= mapping_status::UPDATE_AVAILABLE && code <= mapping_status::CONTACT_REPRESENTATIVE) {
        statuses::lookup(code, result);
    } else if (code == mapping_status::NO_MODULE && properties.getString(props::FirmwareFile()).empty()) {
        result = statuses::noFirmwareModule();
    }
    return result;
}

core::Status FirmwareUpdate::updateFirmware()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (!result.succeeded()) {
        setStatus(result);
        return result;
    }
    SXV_LOG_INFO << "Retrieving firmware data.";
    const uint64_t n = firmwareImages.size();
    // With no images, result becomes fileReadFailed and nothing below is sent.
    if (n == 0) {
        SXV_LOG_ERROR << "Failed to get the firmware data.";
        result = statuses::fileReadFailed();
    }
    for (const core::Payload& image : firmwareImages) {
        // An image that could not be had is refused before anything reaches the drive.
        if (image.data() == nullptr || image.size() == 0) {
            SXV_LOG_ERROR << "A firmware image is empty; nothing is sent.";
            result = statuses::noFirmwareFile();
            break;
        }
    }
    if (result.succeeded()) {
        for (uint64_t i = 0; i < n; ++i) {
            // Each image gets its own share of 100: with n = 2, the first runs 2, 45, 46, 50 and
            // the second 52, 95, 96, 100.
            setProgress(static_cast<uint8_t>((5 + 100 * i) / n));
            sender->setFirmwareImage(firmwareImages[i]);
            // Timeouts are raised only around the send and restored before re-identification.
            const core::Device::CommandPathTimeouts saved = device->getCommandPathTimeouts();
            const std::string revisionBefore = device->getAttributes().getString(coreprops::Firmware());
            device->setCommandPathTimeouts(SEND_TIMEOUT_SECONDS);
            result = sender->sendFirmware();
            device->restoreCommandPathTimeouts(saved);
            SXV_LOG_INFO << "Finished sending data.";
            setProgress(static_cast<uint8_t>((90 + 100 * i) / n));

            SXV_LOG_DEBUG << "Re-identifying the drive.";
            const core::Status identified = device->runIdentifiers();
            setProgress(static_cast<uint8_t>((93 + 100 * i) / n));
            const std::string revisionAfter = device->getAttributes().getString(coreprops::Firmware());
            // A sender that reported a failure may still have flashed the drive; only a
            // revision read afresh from the drive can tell.
            const bool revisionMoved = identified.succeeded() && !revisionAfter.empty() &&
                                       revisionAfter.size() == revisionBefore.size() && revisionAfter != revisionBefore;
            if (result.succeeded() || revisionMoved) {
                SXV_LOG_INFO << "Passed.";
                setProgress(static_cast<uint8_t>((100 + 100 * i) / n));
                // A success shown only by the revision overrides the sender's failure, so the next
                // image is still tried.
                result = core::Status();
                // On a drive flagged MXQeNVMeRAID, the first image that succeeds ends the loop.
                if (device->getAttributes().getBool(coreprops::MXQeNVMeRAID())) {
                    SXV_LOG_INFO << "Drive is on MXQe NVMe RAID. Stopping other updates.";
                    break;
                }
                continue;
            }
            SXV_LOG_ERROR << "Failed to update the firmware.";
            // The failure is reported as ATA security when the drive has it enabled, since that
            // state is named to the operator instead of a generic failure.
            result = device->getAttributes().getBool(coreprops::SecurityEnabled()) ? statuses::ataSecurityEnabled()
                                                                                   : statuses::firmwareUpdateFailed();
            break;
        }
    }
    // The PPID comes from the mapping when it has one, else from the options, and it is written
    // only after every image succeeded.
    if (result.succeeded() && (mappingAttributes->has(props::PPID()) || properties.has(props::PPID()))) {
        // The firmware stays on the drive, but the update is not done until its PPID is.
        result = writePPID();
    }
    setProgress(100);
    setStatus(result);
    return result;
}

// Keeps the drive's PPID and overwrites only its tail with the target: "ABCDEFGH" with target
// "XYZ" becomes "ABCDEXYZ". A failed read, or a target longer than the current PPID, gives
// failedToSetPpid.
core::Status FirmwareUpdate::writePPID()
{
    const std::string target = mappingAttributes->has(props::PPID()) ? mappingAttributes->getString(props::PPID())
                                                                     : properties.getString(props::PPID());
    std::string current;
    ppid::PPID feature(device);
    core::Status result = feature.getPPID(current);
    SXV_LOG_INFO << "PPID from device = " << current;
    SXV_LOG_INFO << "PPID from mapping = " << target;
    if (result.succeeded() && current.size() >= target.size()) {
        current.replace(current.size() - target.size(), target.size(), target);
        result = feature.setPPID(current);
    } else {
        result = statuses::failedToSetPpid();
    }
    return result;
}

core::Status FirmwareUpdate::activateFirmware()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        const uint8_t action = properties.getUInt8(props::CommitAction());
        // Only commit actions 2 and 3 reach the sender; any other value is refused as
        // invalidCommitAction.
        if (action == 2 || action == 3) {
            result = sender->activateFirmware();
        } else {
            result = statuses::invalidCommitAction();
        }
    }
    return result;
}

} // namespace firmware_update
} // namespace features
} // namespace sxv
