/*
 * Chooses the nlog reader from the drive's protocol flags at construction, then forwards canRun
 * and readNlog to it. The reader's data is copied into this object only after a successful read.
 */
#include "features/nlog/Nlog.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "features/nlog/ATANlog.h"
#include "features/nlog/NVMeNlog.h"

namespace sxv {
namespace features {
namespace nlog {

Nlog::Nlog(const std::shared_ptr<core::Device>& device) : NlogInterface(device), nlogInterface()
{
    setNlogInterface();
}

Nlog::~Nlog() = default;

void Nlog::setNlogInterface()
{
    SXV_LOG_SCOPE();
    // Success is recorded even though no command is sent; only a drive with neither flag gets
    // command-set-not-supported.
    core::Status result = core::statuses::completedSuccessfully();
    nlogInterface.reset();
    const core::AttributeList& attributes = device->getAttributes();
    if (attributes.getBool(core::properties::TavloGen3SATA())) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        nlogInterface = std::make_unique<ATANlog>(device);
    } else if (attributes.getBool(core::properties::TavloNVMe())) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        nlogInterface = std::make_unique<NVMeNlog>(device);
    } else {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
}

core::Status Nlog::canRun()
{
    SXV_LOG_SCOPE();
    // With no reader, canRunThrough gives command-set-not-supported.
    return canRunThrough(nlogInterface.get());
}

core::Status Nlog::readNlog()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // A failed canRun skips the read, so a drive with no reader never sends a command here.
    if (result.succeeded() && nlogInterface) {
        result = nlogInterface->readNlog();
        if (result.succeeded()) {
            nlogData = nlogInterface->getNlogData();
        }
    }
    setStatus(result);
    return result;
}

} // namespace nlog
} // namespace features
} // namespace sxv
