/*
 * Runs Format NVM on the drive's namespace and reports its status. The constructors fill any
 * option the caller left out from the namespace's current settings. canRun checks the drive, then
 * works out which other namespaces the command reaches and puts them through the in-use and
 * partition checks. It then validates the options against the drive's capabilities and decides
 * whether the quick format is needed. format calls canRun, holds the disks of the drive and the
 * other namespaces, optionally switches on the quick format, sends Format NVM with a long command
 * timeout, waits for the quick format when it is used, and releases the hold whatever the outcome.
 */
#include "features/format/NVMeFormat.h"

#include "commands/nvme/NvmeCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/Time.h"
#include "features/FeatureStatuses.h"
#include "features/format/DriveUse.h"
#include "features/format/Properties.h"
#include "features/product_identifiers/ProductNames.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

namespace sxv {
namespace features {
namespace format {

namespace {

namespace products = product_identifiers::tavlo_ssd::products;

// The kernel release on which the two families need the quick format.
const char* const QUICK_FORMAT_KERNEL = "3.10.0-327";
const uint32_t BROADCAST_NAMESPACE = 0xFFFFFFFF;
const uint8_t FNA_FORMAT_ALL_NAMESPACES = 0x01;
const uint8_t FNA_SECURE_ERASE_ALL_NAMESPACES = 0x02;

} // namespace

NVMeFormat::NVMeFormat(const std::shared_ptr<core::Device>& device) : Format(device), quickFormat(false)
{
    fillDefaults();
}

NVMeFormat::NVMeFormat(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : Format(device, options), quickFormat(false)
{
    fillDefaults();
}

NVMeFormat::~NVMeFormat() = default;

void NVMeFormat::fillDefaults()
{
    const core::AttributeList& attributes = device->getAttributes();
    auto fill8 = [this](const core::Attribute& key, uint8_t value) {
        if (!properties.has(key)) {
            properties.set(core::Attribute(key, value));
        }
    };
    // Only keys the caller did not give are filled, so an out-of-range option stays as given until
    // canRun refuses it.
    fill8(properties::LBAFormat(), attributes.getUInt8(core::properties::LBAFormat()));
    fill8(properties::MetadataSettings(), attributes.getUInt8(core::properties::MetadataSetting()));
    fill8(properties::ProtectionInformation(), attributes.getUInt8(core::properties::ProtectionInformation()));
    fill8(properties::ProtectionInformationLocation(),
          attributes.getUInt8(core::properties::ProtectionInformationLocation()));
    // The secure erase setting defaults to the constant, not to anything read from the drive.
    fill8(properties::SecureEraseSetting(), DEFAULT_SECURE_ERASE_SETTING);
    // The namespace id is 32 bits wide, so it is filled outside fill8.
    if (!properties.has(properties::NamespaceId())) {
        properties.set(
            core::Attribute(properties::NamespaceId(), attributes.getUInt32(core::properties::NamespaceId())));
    }
}

core::Status NVMeFormat::findOtherNamespaces()
{
    // Cleared first so a repeated canRun never keeps the list from an earlier run.
    otherNamespaces.clear();
    // Format NVM Attributes: a format (bit 0), or a secure erase (bit 1) when
    // one is asked for, applies to every namespace of the controller. A
    // controller that did not say is taken to mean it does.
    const core::AttributeList& attributes = device->getAttributes();
    const bool known = attributes.getSize(core::properties::FormatNVMAttributes()) != 0;
    const uint8_t attributesByte = attributes.getUInt8(core::properties::FormatNVMAttributes());
    const bool secureErase = properties.getUInt8(properties::SecureEraseSetting()) != 0;
    // With attributes 0x02 and a secure erase setting of 0, only the drive's own namespace is
    // reached; the same attributes with a setting of 2 reach every namespace.
    const bool everyNamespace = !known || (attributesByte & FNA_FORMAT_ALL_NAMESPACES) != 0 ||
                                (secureErase && (attributesByte & FNA_SECURE_ERASE_ALL_NAMESPACES) != 0);
    if (!everyNamespace) {
        return core::statuses::completedSuccessfully();
    }
    const std::string devicePath = attributes.getString(core::properties::DevicePath());
    if (!listOtherNamespaces(devicePath, getSystemRoot(), otherNamespaces)) {
        // A partial list is dropped and the check is reported as failed, so the erase cannot go
        // ahead without knowing everything it reaches.
        otherNamespaces.clear();
        return core::statuses::partitionCheckFailed();
    }
    for (const std::string& other : otherNamespaces) {
        SXV_LOG_INFO << "The format reaches " << other << " too.";
    }
    return core::statuses::completedSuccessfully();
}

core::Status NVMeFormat::canRun()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& attributes = device->getAttributes();
    const uint8_t pi = properties.getUInt8(properties::ProtectionInformation());
    const uint8_t pil = properties.getUInt8(properties::ProtectionInformationLocation());
    // With no capability attribute every bit is set, so any protection type and location within
    // the range limits passes the capability checks.
    const uint32_t dpc = attributes.getSize(core::properties::EndToEndDataProtCapabilities()) == 0
                             ? 0xFFFFFFFFu
                             : attributes.getUInt32(core::properties::EndToEndDataProtCapabilities());
    const uint16_t nlbaf = attributes.getUInt16(core::properties::NumLBAFormats());
    const uint32_t namespaceId = properties.getUInt32(properties::NamespaceId());
    const uint32_t ownNamespace = attributes.getUInt32(core::properties::NamespaceId());

    core::Status result = core::statuses::completedSuccessfully();
    core::Status free;
    if (!attributes.getBool(core::properties::Tavlo())) {
        result = statuses::driveNotFromMaker();
    } else if (!attributes.getString(core::properties::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (!device->supportsCommandSet(commands::nvme::commandSetName)) {
        result = core::statuses::commandSetNotSupported();
    } else if (attributes.getBool(core::properties::IsCommandPathNVMeMSFT()) ||
               attributes.getBool(core::properties::IsCommandPathNVMeMXQ())) {
        result = statuses::unsupportedDriver();
    } else if (attributes.getBool(core::properties::StorageSpaceMember())) {
        result = statuses::storageSpaceMember();
    } else if (!(free = findOtherNamespaces()).succeeded() || !(free = checkDriveFree(otherNamespaces)).succeeded()) {
        result = free;
    } else if (properties.getUInt8(properties::SecureEraseSetting()) > 2) {
        result = statuses::invalidSecureEraseSetting();
    } else if (properties.getUInt8(properties::LBAFormat()) > (nlbaf & 0xFF)) {
        result = statuses::invalidLbaFormat();
    } else if (pi > 3 || (pi != 0 && (dpc & (1u << (pi - 1))) == 0)) {
        result = statuses::invalidProtectionValue();
    } else if (pil > 1 || (pil == 1 && (dpc & 0x08) == 0)) {
        result = statuses::invalidProtectionLocation();
    } else if (properties.getUInt8(properties::MetadataSettings()) > 1) {
        // A namespace id of 0 or the broadcast id is refused even when the drive's own attribute
        // holds that value.
        result = statuses::invalidMetadataSettings();
    } else if (namespaceId != ownNamespace || namespaceId == 0 || namespaceId == BROADCAST_NAMESPACE) {
        // Format NVM for all namespaces, or for one that is not this drive's,
        // would wipe data the operator did not select.
        result = statuses::invalidNamespaceId();
    } else {
        // The quick-format decision is made only once every check above has passed.
        const std::string product = attributes.getString(core::properties::Product());
        if (product == products::Detden || product == products::Gitbin) {
            namespace os = core::operatingSystems;
            const std::string name = getOS();
            bool onLinux = false;
            for (const std::string* candidate : {&os::RedHat, &os::Ubuntu, &os::CentOS, &os::SUSE, &os::Linux}) {
                onLinux = onLinux || core::strings::equals(name, *candidate, true);
            }
            // The release only needs to contain the constant, so a release such as
            // 3.10.0-327.el7.x86_64 matches; a set release query takes precedence over the system
            // version.
            if (onLinux && core::strings::contains(kernelRelease ? kernelRelease() : system.getVersion(),
                                                   QUICK_FORMAT_KERNEL, true)) {
                quickFormat = true;
            }
        }
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status NVMeFormat::format()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    setProgress(10);
    if (result.succeeded()) {
        // The hold covers the other namespaces' disks as well, since the format wipes them too.
        result = holdDrive(otherNamespaces);
    }
    if (result.succeeded() && quickFormat) {
        // The quick-format feature is switched on before Format NVM; if that fails, Format NVM is
        // never sent.
        result = enableQuickFormat();
    }
    if (result.succeeded()) {
        commands::nvme::FormatNVM command;
        const uint8_t lbaFormat = properties.getUInt8(properties::LBAFormat());
        const uint8_t metadata = properties.getUInt8(properties::MetadataSettings());
        const uint8_t pi = properties.getUInt8(properties::ProtectionInformation());
        const uint8_t pil = properties.getUInt8(properties::ProtectionInformationLocation());
        const uint8_t ses = properties.getUInt8(properties::SecureEraseSetting());
        const uint32_t namespaceId = properties.getUInt32(properties::NamespaceId());
        SXV_LOG_INFO << "LBA Format = " << static_cast<int>(lbaFormat);
        SXV_LOG_INFO << "Metadata setting = " << static_cast<int>(metadata);
        SXV_LOG_INFO << "Protection Information = " << static_cast<int>(pi);
        SXV_LOG_INFO << "Protection Information Location = " << static_cast<int>(pil);
        SXV_LOG_INFO << "Secure Erase Setting = " << static_cast<int>(ses);
        SXV_LOG_INFO << "Namespace Id = " << namespaceId;
        command.setLBAFormat(lbaFormat);
        command.setMetadataSettings(metadata);
        command.setProtectionInformation(pi);
        command.setProtectionInformationLocation(pil);
        command.setSecureEraseSettings(ses);
        command.setNamespaceId(namespaceId);

        setProgress(50);
        // The device's timeouts are raised to FORMAT_NVM_TIMEOUT_SECONDS for the format and the
        // quick-format polls, then put back before the hold is released.
        const core::Device::CommandPathTimeouts saved = device->getCommandPathTimeouts();
        device->setCommandPathTimeouts(FORMAT_NVM_TIMEOUT_SECONDS);
        result = device->sendCommand(command, core::Payload()).getStatus();
        if (result.succeeded() && quickFormat) {
            result = getQuickFormatStatus();
        }
        device->restoreCommandPathTimeouts(saved);
        setProgress(100);
    }
    // Reached on every path, including refusals that came before any hold was taken.
    releaseDrive();
    setStatus(result);
    return result;
}

core::Status NVMeFormat::enableQuickFormat()
{
    SXV_LOG_SCOPE();
    commands::nvme::SetFeatures command;
    command.setFeatureId(QUICK_FORMAT_FEATURE_ID);
    command.setNamespaceId(0);
    command.setDword11(QUICK_FORMAT_ENABLE);
    const core::Status result = device->sendCommand(command, core::Payload()).getStatus();
    // Any failure of Set Features is reported as a failed format rather than with the command's
    // own status.
    return result.succeeded() ? result : statuses::failedToFormatDrive();
}

core::Status NVMeFormat::getQuickFormatStatus()
{
    SXV_LOG_SCOPE();
    // The countdown makes 1880 one-second pauses and asks the drive whenever the remaining count
    // is a multiple of 5: at 1880, 1875 and so on down to 5. That gives 376 queries, the first one
    // before any pause.
    for (int remaining = QUICK_FORMAT_WAIT_SECONDS; remaining > 0; --remaining) {
        if (remaining % QUICK_FORMAT_POLL_SECONDS == 0) {
            commands::nvme::GetFeatures command;
            command.setFeatureId(QUICK_FORMAT_FEATURE_ID);
            command.setNamespaceId(0);
            command.setDword11(0);
            const core::CommandResult answer = device->sendCommand(command, core::Payload());
            if (!answer.getStatus().succeeded()) {
                return answer.getStatus();
            }
            const auto* completion =
                dynamic_cast<const protocol_results::nvme::ProtocolResult*>(answer.getProtocolResult());
            if (completion != nullptr) {
                const core::Payload& entry = completion->getCompletionQueueEntry();
                // The quick format counts as done only when the first four bytes of the completion
                // entry are zero; a nonzero value, or a result that is not an NVMe one, waits for
                // the next query.
                if (entry.size() >= 4 && entry.at(0) == 0 && entry.at(1) == 0 && entry.at(2) == 0 && entry.at(3) == 0) {
                    return core::statuses::completedSuccessfully();
                }
            }
        }
        pause(1);
    }
    return statuses::failedToFormatDrive();
}

} // namespace format
} // namespace features
} // namespace sxv
