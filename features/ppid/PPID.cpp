/*
 * Front of the PPID feature. At construction it picks an ATA or NVMe implementation from the
 * command sets the device reports. Every get and set first runs canRun, which checks the drive's
 * identification attributes before it asks the implementation. setPPIDObject is private and only
 * the constructor calls it, so the choice stays fixed for the object's life.
 */
#include "features/ppid/PPID.h"

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/ppid/PPID_ATA.h"
#include "features/ppid/PPID_NVMe.h"

namespace sxv {
namespace features {
namespace ppid {

namespace coreprops = core::properties;

PPID::PPID(const std::shared_ptr<core::Device>& device) : PPIDInterface(device)
{
    setPPIDObject();
}

PPID::~PPID() = default;

void PPID::setPPIDObject()
{
    // Cleared first so that a drive with neither command set ends with no implementation, which
    // canRun reports as the core status.
    implementation.reset();
    // ATA is tested first, so a device that reports both command sets gets the ATA implementation.
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        implementation = std::make_unique<PPID_ATA>(device);
    } else if (device->supportsCommandSet(commands::nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        implementation = std::make_unique<PPID_NVMe>(device);
    } else {
        SXV_LOG_INFO << "Drive has an unsupported protocol.";
    }
}

// The order of the tests decides which status a caller sees when several apply. For example, a
// RAID volume that is not the maker's drive reports "not from maker".
core::Status PPID::canRun()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& drive = device->getAttributes();
    if (!drive.getBool(coreprops::Tavlo())) {
        return statuses::driveNotFromMaker();
    }
    if (drive.getBool(coreprops::RAID())) {
        return statuses::raidVolume();
    }
    // ErrorString is filled by the product identifier from the NVMe vendor identify failure text,
    // and cleared there for SMI drives on NVMe 1.2 or later.
    if (!drive.getString(coreprops::ErrorString()).empty()) {
        return statuses::disableLogicalState();
    }
    if (!drive.getBool(coreprops::SMI())) {
        return statuses::driveNotSupported();
    }
    if (!implementation) {
        return core::statuses::commandSetNotSupported();
    }
    // The implementation's canRun runs again inside its own getPPID and setPPID.
    return implementation->canRun();
}

core::Status PPID::getPPID(std::string& text)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    // A successful canRun also guarantees that implementation is non-null here.
    if (status.succeeded()) {
        status = implementation->getPPID(text);
    }
    return status;
}

core::Status PPID::setPPID(std::string text)
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        status = implementation->setPPID(text);
    }
    return status;
}

} // namespace ppid
} // namespace features
} // namespace sxv
