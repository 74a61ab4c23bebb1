/*
 * Gets or sets one NVMe feature identifier, always with namespace 0. Both calls run
 * checkNvmeFeature first and return its status unchanged when it fails, so nothing reaches the
 * drive. Get sends dword 11 as 0 and returns completion dword 0 through the out parameter. Set
 * sends the caller's dwords 11 and 12 and returns the drive's status as is.
 */
#include "features/nvme_features/VendorFeatureRequests.h"

#include "commands/nvme/NvmeCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "protocol_results/nvme/NvmeProtocolResult.h"

namespace sxv {
namespace features {
namespace nvme_features {

core::Status checkNvmeFeature(const core::Device& device)
{
    const core::AttributeList& attributes = device.getAttributes();
    // The checks run in a fixed order and the first failure decides the status: maker flag, then
    // error string, then command set.
    if (!attributes.getBool(core::properties::Tavlo())) {
        return statuses::driveNotFromMaker();
    }
    // Any non-empty error string blocks the request, whatever it says.
    if (!attributes.getString(core::properties::ErrorString()).empty()) {
        return statuses::disableLogicalState();
    }
    if (!device.supportsCommandSet(commands::nvme::commandSetName)) {
        return core::statuses::commandSetNotSupported();
    }
    return core::statuses::completedSuccessfully();
}

core::Status getNvmeFeatureValue(const std::shared_ptr<core::Device>& device, uint8_t featureId, uint32_t& value)
{
    SXV_LOG_SCOPE();
    core::Status status = checkNvmeFeature(*device);
    if (!status.succeeded()) {
        return status;
    }
    commands::nvme::GetFeatures get;
    get.setFeatureId(featureId);
    get.setNamespaceId(0);
    get.setDword11(0);
    const core::CommandResult result = device->sendCommand(get);
    status = result.getStatus();
    if (status.succeeded()) {
        const auto* completion =
            dynamic_cast<const protocol_results::nvme::ProtocolResult*>(result.getProtocolResult());
        uint32_t dword0 = 0;
        // The command can succeed and still yield no value: a missing NVMe result, or an entry too
        // short for 4 bytes, gives noDriverProtocolResult.
        if (completion == nullptr || !core::byte_order::readLe32(completion->getCompletionQueueEntry(), 0, dword0)) {
            return core::statuses::noDriverProtocolResult();
        }
        value = dword0;
    }
    // On a failed command the status is returned and value keeps whatever the caller put in it.
    return status;
}

core::Status setNvmeFeatureValue(const std::shared_ptr<core::Device>& device, uint8_t featureId, uint32_t dword11,
                                 uint32_t dword12)
{
    SXV_LOG_SCOPE();
    core::Status status = checkNvmeFeature(*device);
    if (!status.succeeded()) {
        return status;
    }
    commands::nvme::SetFeatures set;
    set.setFeatureId(featureId);
    set.setNamespaceId(0);
    set.setDword11(dword11);
    set.setDword12(dword12);
    return device->sendCommand(set).getStatus();
}

} // namespace nvme_features
} // namespace features
} // namespace sxv
