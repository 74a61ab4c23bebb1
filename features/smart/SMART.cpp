/*
 * A front object that picks one SMART implementation when it is constructed and forwards every
 * call to it. When no implementation fits, status calls report commandSetNotSupported and the list
 * and map calls return empty results. canRun and readSmart record their results with setStatus on
 * this object; the other forwarded calls do not.
 */
#include "features/smart/SMART.h"

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "commands/smart/SmartCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/smart/AtaSMART.h"
#include "features/smart/NVMeSMART.h"

namespace sxv {
namespace features {
namespace smart {

SMART::SMART(const std::shared_ptr<core::Device>& device) : SMARTInterface(device), smartObject()
{
    setSmartObject();
}

SMART::~SMART() = default;

void SMART::setSmartObject()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // The old object is dropped first, so a repeated call leaves none when the drive no longer
    // qualifies.
    smartObject.reset();
    if (device->supportsCommandSet(commands::ata::commandSetName) ||
        device->supportsCommandSet(commands::smart::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        smartObject = std::make_unique<AtaSMART>(device);
    } else if (device->getAttributes().getBool(core::properties::Tavlo()) &&
               device->supportsCommandSet(commands::nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        smartObject = std::make_unique<NVMeSMART>(device);
    } else {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
}

// The option lives only in the implementation and is dropped when there is none. setSmartObject
// builds a fresh object, so the option must be set again after it runs.
void SMART::setIncludeNVMeSmartHealthLog(bool include)
{
    if (smartObject) {
        smartObject->setIncludeNVMeSmartHealthLog(include);
    }
}

core::Status SMART::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::commandSetNotSupported();
    if (smartObject) {
        result = smartObject->canRun();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status SMART::readSmart()
{
    SXV_LOG_SCOPE();
    // The implementation's readSmart runs its own canRun again after this check.
    core::Status result = canRun();
    if (result.succeeded() && smartObject) {
        result = smartObject->readSmart();
    }
    setStatus(result);
    return result;
}

SMARTAttributeList SMART::getSmartAttributes()
{
    return smartObject ? smartObject->getSmartAttributes() : SMARTAttributeList();
}

std::unique_ptr<SMARTAttribute> SMART::getSmartAttribute(const std::string& id)
{
    return smartObject ? smartObject->getSmartAttribute(id) : nullptr;
}

core::Status SMART::resetTimedWorkloadAttributes()
{
    return smartObject ? smartObject->resetTimedWorkloadAttributes() : core::statuses::commandSetNotSupported();
}

RawDataMap SMART::getRawData()
{
    return smartObject ? smartObject->getRawData() : RawDataMap();
}

} // namespace smart
} // namespace features
} // namespace sxv
