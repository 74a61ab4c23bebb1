/*
 * Checks that the drive is one of the maker's, has no error string and supports ATA, then sends
 * STANDBY IMMEDIATE with the command-path timeouts raised for that one command. Both methods
 * record their result with setStatus.
 */
#include "features/standbyimmediate/StandbyImmediate.h"

#include "commands/ata/AtaCommands.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace standby_immediate {

StandbyImmediate::StandbyImmediate(const std::shared_ptr<core::Device>& device) : Feature(), device(device) {}

StandbyImmediate::~StandbyImmediate() = default;

core::Status StandbyImmediate::canRun()
{
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList& attributes = device->getAttributes();
    // The order of checks decides the status: a non-maker drive reports driveNotFromMaker whatever
    // else is wrong, and an error string outranks missing ATA support.
    if (attributes.getBool(core::properties::Tavlo())) {
        if (!attributes.getString(core::properties::ErrorString()).empty()) {
            result = statuses::disableLogicalState();
        } else if (!device->supportsCommandSet(commands::ata::commandSetName)) {
            result = core::statuses::commandSetNotSupported();
        }
    } else {
        result = statuses::driveNotFromMaker();
    }
    setStatus(result);
    SXV_LOG_INFO << "canRun: " << result.toString();
    return result;
}

core::Status StandbyImmediate::sendCommand()
{
    core::Status result = canRun();
    if (result.succeeded()) {
        commands::ata::StandbyImmediate command;
        // The current timeouts are saved before being raised and restored once the send returns,
        // whatever its status, so later commands on the shared device keep their own timeouts.
        const core::Device::CommandPathTimeouts saved = device->getCommandPathTimeouts();
        device->setCommandPathTimeouts(STANDBY_TIMEOUT_SECONDS);
        result = device->sendCommand(command).getStatus();
        device->restoreCommandPathTimeouts(saved);
    }
    setStatus(result);
    return result;
}

} // namespace standby_immediate
} // namespace features
} // namespace sxv
