/*
 * Front of the health metrics feature: at construction it picks an ATA or NVMe implementation from
 * the device's command sets and keeps it as protocolObject. canRun applies its own checks (the
 * maker's drive, not a RAID volume) before asking the implementation, and getHealthProperties runs
 * canRun and then forwards to the implementation. Each step records its outcome as the feature's
 * status.
 */
#include "features/health_metrics/HealthMetrics.h"

#include "commands/ata/AtaCommand.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/health_metrics/HealthMetrics_ATA.h"
#include "features/health_metrics/HealthMetrics_NVMe.h"

namespace sxv {
namespace features {
namespace health_metrics {

HealthMetrics::HealthMetrics(const std::shared_ptr<core::Device>& device)
    : HealthMetricsInterface(device), protocolObject()
{
    // The implementation is picked once, here; calling setHealthObject again drops it and picks
    // anew.
    setHealthObject();
}

HealthMetrics::~HealthMetrics()
{
    protocolObject.reset();
}

void HealthMetrics::setHealthObject()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    protocolObject.reset();
    // ATA is tested first, so a device that reports both command sets gets the ATA implementation.
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        protocolObject = std::make_unique<HealthMetrics_ATA>(device);
    } else if (device->supportsCommandSet(commands::nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        protocolObject = std::make_unique<HealthMetrics_NVMe>(device);
    } else {
        // With neither command set protocolObject stays null, so getHealthProperties never
        // forwards.
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
}

core::Status HealthMetrics::canRun()
{
    SXV_LOG_SCOPE();
    // Starts as command set not supported so that, with no implementation and no earlier check
    // firing, this is the status returned.
    core::Status result = core::statuses::commandSetNotSupported();
    const core::AttributeList& attributes = device->getAttributes();
    if (!attributes.getBool(core::properties::Tavlo())) {
        result = statuses::driveNotFromMaker();
    } else if (attributes.getBool(core::properties::RAID())) {
        result = statuses::raidVolume();
    } else if (protocolObject) {
        result = protocolObject->canRun();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status HealthMetrics::getHealthProperties(core::AttributeList& properties)
{
    SXV_LOG_SCOPE();
    // canRun runs the front's checks and the implementation's command-set test; the
    // implementation's getHealthProperties repeats the latter.
    core::Status result = canRun();
    if (result.succeeded() && protocolObject) {
        result = protocolObject->getHealthProperties(properties);
    }
    setStatus(result);
    return result;
}

} // namespace health_metrics
} // namespace features
} // namespace sxv
