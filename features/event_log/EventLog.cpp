/*
 * Fronts the event log feature for any drive. The constructor decides from drive properties and
 * supported command sets whether the drive speaks ATA or NVMe, and builds the matching reader
 * once. canRun and readEventLog forward to that reader. A successful read copies the reader's
 * bytes into this object's own eventLogData, so getEventLogData and getXml work on the front
 * itself. With no reader, the status is command set not supported.
 */
#include "features/event_log/EventLog.h"

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/event_log/ATAEventLog.h"
#include "features/event_log/NVMeEventLog.h"

namespace sxv {
namespace features {
namespace event_log {

EventLog::EventLog(const std::shared_ptr<core::Device>& device)
    : EventLogInterface(device), eventLogInterface(), isATA(false), isNVMe(false)
{
    const core::AttributeList& attributes = device->getAttributes();
    const bool smi = attributes.getBool(core::properties::SMI());
    // ATA for a TavloGen3SATA drive, an SMI drive that supports the ATA command set, or an LSI
    // drive.
    if (attributes.getBool(core::properties::TavloGen3SATA())) {
        isATA = true;
    } else if (smi && device->supportsCommandSet(commands::ata::commandSetName)) {
        isATA = true;
    } else {
        isATA = attributes.getBool(core::properties::LSI());
    }
    // NVMe for a TavloNVMe drive or an SMI drive that supports the NVMe command set. An SMI drive
    // with both sets gets the ATA reader, because isATA is checked first below.
    if (attributes.getBool(core::properties::TavloNVMe())) {
        isNVMe = true;
    } else if (smi) {
        isNVMe = device->supportsCommandSet(commands::nvme::commandSetName);
    }
    setEventLogInterface();
}

EventLog::~EventLog() = default;

void EventLog::setEventLogInterface()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // Dropping any earlier reader first means none is left when neither protocol applies.
    eventLogInterface.reset();
    if (isATA) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        eventLogInterface = std::make_unique<ATAEventLog>(device);
    } else if (isNVMe) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        eventLogInterface = std::make_unique<NVMeEventLog>(device);
    } else {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
}

core::Status EventLog::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::commandSetNotSupported();
    // A nonempty ErrorString on the device blocks the feature before the reader is consulted.
    if (!device->getAttributes().getString(core::properties::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (eventLogInterface) {
        result = eventLogInterface->canRun();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status EventLog::readEventLog()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded() && eventLogInterface) {
        result = eventLogInterface->readEventLog();
        if (result.succeeded()) {
            // Only a successful read replaces the front's data. A failed read leaves the bytes of
            // an earlier success in place.
            eventLogData = eventLogInterface->getEventLogData();
        }
    }
    setStatus(result);
    return result;
}

} // namespace event_log
} // namespace features
} // namespace sxv
