/*
 * Reads an ATA drive's IDENTIFY DEVICE data and renders it as XML. canRun gates on the device's
 * ATA command set and on the absence of the NVMe-only selectors. identify runs that same gate
 * again. Unless the device is reached through CSMI, it then sends a READ DMA of LBA 0 meant to
 * clear a pending PIO error, and falls back to CHECK POWER MODE when that read fails. It then
 * sends IDENTIFY DEVICE through sendIdentifyCommand and returns that status. getXml hands the
 * stored identifyData and the device's attributes to identifyDeviceToXml.
 */
#include "features/identify/ATAIdentify.h"

#include "commands/ata/AtaCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/identify/ATAIdentifyDescription.h"
#include "features/identify/Properties.h"

namespace sxv {
namespace features {
namespace identify {
namespace ata {

Identify::Identify(const std::shared_ptr<core::Device>& device) : IdentifyInterface(device) {}

Identify::Identify(const std::shared_ptr<core::Device>& device, const core::AttributeList& properties)
    : IdentifyInterface(device, properties)
{
}

Identify::~Identify() = default;

core::Status Identify::canRun()
{
    SXV_LOG_SCOPE();
    if (!device || !device->supportsCommandSet(commands::ata::commandSetName)) {
        return core::statuses::commandSetNotSupported();
    }
    // The NVMe selectors have no meaning for ATA; their presence means the
    // caller wants NVMe data this drive cannot give.
    if (properties.has(identify::properties::ControllerNamespaceStructure()) ||
        properties.has(identify::properties::NamespaceId())) {
        return features::statuses::driveNotSupported();
    }
    return core::statuses::completedSuccessfully();
}

core::Status Identify::identify()
{
    SXV_LOG_SCOPE();
    // Repeating the gate here means a null device, or one without the ATA command set, returns
    // before device is dereferenced below.
    core::Status result = canRun();
    if (!result.succeeded()) {
        return result;
    }

    if (!device->getAttributes().getBool(core::properties::CSMI())) {
        SXV_LOG_DEBUG << "Attempting ReadDMA first to clear potential PIO errors";
        commands::ata::ReadDMA readDma;
        readDma.setSectorCount(1);
        readDma.setLBA(0);
        const core::CommandResult readResult = device->sendCommand(readDma);
        // Only the sending of the fallback matters: its status is thrown away, so the identify
        // result alone decides what this method returns.
        if (!readResult.getStatus().succeeded()) {
            SXV_LOG_DEBUG << "ReadDMA failed for some reason. Trying CheckPowerMode instead";
            commands::ata::CheckPowerMode checkPowerMode;
            device->sendCommand(checkPowerMode);
        }
    }

    commands::ata::IdentifyDevice identifyDevice;
    return sendIdentifyCommand(identifyDevice);
}

std::unique_ptr<core::xml::XmlElement> Identify::getXml()
{
    // A function-local static, so the reference passed on stays valid even when device is null;
    // the rows that read the serial, firmware and model properties then find an empty list.
    static const core::AttributeList noProperties;
    return identifyDeviceToXml(identifyData, device ? device->getAttributes() : noProperties);
}

} // namespace ata
} // namespace identify
} // namespace features
} // namespace sxv
