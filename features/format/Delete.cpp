/*
 * Picks the erase for a device and drives it. Each constructor calls setFormatObject, which builds
 * candidates with choose and keeps the last one built. canRun and format forward to that object;
 * without one, canRun reports why the drive cannot be erased at all.
 */
#include "features/format/Delete.h"

#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/format/ATASanitize.h"
#include "features/format/ATASecureErase.h"
#include "features/format/GenericErase.h"
#include "features/format/NVMeFormat.h"
#include "features/format/WindowsNames.h"
#include "features/product_identifiers/ProductNames.h"

namespace sxv {
namespace features {
namespace format {

Delete::Delete(const std::shared_ptr<core::Device>& device) : Format(device)
{
    setFormatObject();
}

Delete::Delete(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : Format(device, options)
{
    setFormatObject();
}

Delete::Delete(const std::shared_ptr<core::Device>& device, const core::AttributeList& options,
               const std::string& systemRoot, const Sleeper& sleeper)
    : Format(device, options)
{
    // System root and sleeper are set before setFormatObject, since choose copies them into each
    // candidate it builds.
    setSystemRoot(systemRoot);
    setSleeper(sleeper);
    setFormatObject();
}

Delete::~Delete()
{
    formatObject.reset();
}

template <class Erase>
core::Status Delete::choose(const char* name)
{
    // Builds the candidate with this object's options and replaces any earlier one. The object
    // kept is therefore the last one tried, even when its canRun refused, and the value returned
    // is that canRun status.
    formatObject.reset(new Erase(device, properties));
    formatObject->setSystemRoot(getSystemRoot());
    formatObject->setSleeper(getSleeper());
    const core::Status result = formatObject->canRun();
    SXV_LOG_INFO << name << " canRun status " << result.toString();
    return result;
}

void Delete::setFormatObject()
{
    SXV_LOG_SCOPE();
    formatObject.reset();
    core::Status result;
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        // On ATA, secure erase is preferred; sanitize is tried only when secure erase refuses, and
        // then stays chosen whatever its own check says.
        result = choose<ATASecureErase>("Secure Erase");
        if (!result.succeeded()) {
            SXV_LOG_INFO << "Try Sanitize";
            result = choose<ATASanitize>("Sanitize");
        }
    } else if (device->supportsCommandSet(commands::nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        result = choose<NVMeFormat>("NVMe Format");
    } else {
        result = core::statuses::commandSetNotSupported();
    }

    const core::AttributeList& attributes = device->getAttributes();
    // When the chosen erase reports unsupportedDriver on a drive with IsCommandPathNVMeMSFT set,
    // the generic erase replaces it, except for one excluded product.
    if (result == statuses::unsupportedDriver() && attributes.getBool(core::properties::IsCommandPathNVMeMSFT()) &&
        attributes.getString(core::properties::Product()) != product_identifiers::tavlo_ssd::products::Galdan) {
        SXV_LOG_INFO << "Creating generic erase object";
        result = choose<GenericErase>("Generic erase");
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
}

core::Status Delete::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::commandSetNotSupported();
    const core::AttributeList& attributes = device->getAttributes();
    // Without a chosen erase, a RAID volume, a RAID member and Windows 8 or newer are reported in
    // that order; any other drive keeps commandSetNotSupported.
    if (formatObject) {
        result = formatObject->canRun();
    } else if (attributes.getBool(core::properties::RAID())) {
        result = statuses::raidVolume();
    } else if (attributes.getBool(core::properties::RAIDMember())) {
        result = statuses::raidMember();
    } else if (isWindowsEightOrNewer(getOS())) {
        result = statuses::secureEraseNotSupportedByOs();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status Delete::format()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // Callbacks and node opener are handed over only just before the erase runs; the chosen
    // object's format then runs its own canRun again.
    if (result.succeeded() && formatObject) {
        formatObject->setCallbacks(callbacks);
        formatObject->setNodeOpener(getNodeOpener());
        result = formatObject->format();
    }
    setStatus(result);
    return result;
}

} // namespace format
} // namespace features
} // namespace sxv
