/*
 * Front for reading the command-version table. When it is built it picks the ATA or the NVMe
 * reader from the command sets the device supports. canRun serves only drives whose attributes
 * mark them SMI and that have a reader, and readCommandVersions forwards to the reader only after
 * that check. getData hands back the reader's data.
 */
#include "features/command_versions/CommandVersions.h"

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/command_versions/ATACommandVersions.h"
#include "features/command_versions/NVMeCommandVersions.h"

namespace sxv {
namespace features {
namespace command_versions {

CommandVersions::CommandVersions(const std::shared_ptr<core::Device>& device)
    : CommandVersionsInterface(device), implementation()
{
    // The reader is picked only once; a command set that the device gains later is not seen.
    setCommandVersionsInterface();
}

CommandVersions::~CommandVersions() = default;

void CommandVersions::setCommandVersionsInterface()
{
    implementation.reset();
    // ATA is checked first, so a device that supports both sets gets the ATA reader.
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        implementation.reset(new ATACommandVersions(device));
    } else if (device->supportsCommandSet(commands::nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        implementation.reset(new NVMeCommandVersions(device));
    }
}

core::Status CommandVersions::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // A drive that is not SMI is refused before the reader is checked, even when a reader exists.
    if (!device->getAttributes().getBool(core::properties::SMI())) {
        result = statuses::driveNotSupported();
    } else if (!implementation) {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status CommandVersions::readCommandVersions()
{
    core::Status status = canRun();
    if (status.succeeded()) {
        // A succeeding canRun means a reader exists, so this call never goes through a null
        // pointer.
        status = implementation->readCommandVersions();
    }
    return status;
}

core::Payload CommandVersions::getData()
{
    if (implementation) {
        // The reader's data is pulled into this object on each call, so it always matches the
        // reader's last read.
        data = implementation->getData();
    }
    return data;
}

} // namespace command_versions
} // namespace features
} // namespace sxv
