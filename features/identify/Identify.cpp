/*
 * Reads a drive's identify data through one of two protocol readers and gives it back as raw bytes
 * or as an XML description. The shared base sends a command through the device and keeps the
 * output payload only when the command succeeds. The front Identify picks its reader once, at
 * construction, from the command sets the device supports, trying ATA before NVMe. Every later
 * call is forwarded to that reader. Reader selection, canRun and identify each record their
 * outcome as the feature's status.
 */
#include "features/identify/Identify.h"

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Command.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/identify/ATAIdentify.h"
#include "features/identify/NVMeIdentify.h"
#include "features/identify/Properties.h"

namespace sxv {
namespace features {
namespace identify {

IdentifyInterface::IdentifyInterface(const std::shared_ptr<core::Device>& device) : device(device) {}

IdentifyInterface::IdentifyInterface(const std::shared_ptr<core::Device>& device, const core::AttributeList& properties)
    : device(device)
{
    // properties is inherited rather than declared in this class, so it can only be assigned in
    // the body, not named in the initializer list.
    this->properties = properties;
}

IdentifyInterface::~IdentifyInterface() = default;

core::Payload IdentifyInterface::getIdentifyData() const
{
    return identifyData;
}

core::Status IdentifyInterface::sendIdentifyCommand(const core::Command& command)
{
    const core::CommandResult commandResult = device->sendCommand(command);
    const core::Status result = commandResult.getStatus();
    // A failed command's output is dropped, so the stored payload stays that of the last success;
    // the status is returned either way.
    if (result.succeeded()) {
        identifyData = commandResult.getOutputPayload();
    }
    return result;
}

Identify::Identify(const std::shared_ptr<core::Device>& device) : IdentifyInterface(device)
{
    // Choosing the reader here means a new Identify already carries a status, so a device with
    // neither command set is marked unsupported before any call.
    setIdentifyObject();
}

Identify::Identify(const std::shared_ptr<core::Device>& device, const core::AttributeList& properties)
    : IdentifyInterface(device, properties)
{
    setIdentifyObject();
}

Identify::~Identify() = default;

void Identify::setIdentifyObject()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // Dropping the old reader first means a device that now supports neither set is left with no
    // reader, and later calls take their no-reader paths.
    identifyObject.reset();
    // The null check covers a missing device; ATA is tried first, so a device that reports both
    // sets gets the ATA reader.
    if (device && device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        identifyObject.reset(new ata::Identify(device, properties));
    } else if (device && device->supportsCommandSet(commands::nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        identifyObject.reset(new nvme::Identify(device, properties));
    } else {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
}

core::Status Identify::canRun()
{
    SXV_LOG_SCOPE();
    // Without a reader the answer is unsupported, the same status setIdentifyObject recorded.
    core::Status result = core::statuses::commandSetNotSupported();
    if (identifyObject) {
        result = identifyObject->canRun();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status Identify::identify()
{
    SXV_LOG_SCOPE();
    // canRun records its own status too, and a refusal is returned and recorded again without
    // sending any command.
    core::Status result = canRun();
    if (result.succeeded() && identifyObject) {
        result = identifyObject->identify();
    }
    setStatus(result);
    return result;
}

std::unique_ptr<core::xml::XmlElement> Identify::getXml()
{
    if (!identifyObject) {
        // An empty object rather than null keeps the never-null promise of getXml.
        return std::unique_ptr<core::xml::XmlElement>(new core::xml::XmlObject());
    }
    return identifyObject->getXml();
}

core::Payload Identify::getIdentifyData() const
{
    if (!identifyObject) {
        return core::Payload();
    }
    return identifyObject->getIdentifyData();
}

void Identify::setControllerNamespaceStructure(uint8_t cns)
{
    if (identifyObject) {
        // The value goes only to the current reader, so it is dropped when there is no reader and
        // lost when setIdentifyObject builds a new one from this feature's own properties.
        identifyObject->getProperties().set(core::Attribute(properties::ControllerNamespaceStructure(), cns));
    }
}

void Identify::setNamespaceId(uint32_t nsid)
{
    if (identifyObject) {
        // Same rule as the CNS selector: replacing the reader loses this value.
        identifyObject->getProperties().set(core::Attribute(properties::NamespaceId(), nsid));
    }
}

} // namespace identify
} // namespace features
} // namespace sxv
