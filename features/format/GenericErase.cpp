#include "features/format/GenericErase.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace format {

GenericErase::GenericErase(const std::shared_ptr<core::Device>& device) : Format(device) {}

GenericErase::GenericErase(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : Format(device, options)
{
}

GenericErase::~GenericErase() = default;

core::Status GenericErase::canRun()
{
    SXV_LOG_SCOPE();
    const core::AttributeList& attributes = device->getAttributes();
    core::Status result = checkEraseTarget();
    core::Status free;
    if (!result.succeeded()) {
        // The drive refuses the erase already.
    } else if (attributes.getBool(core::properties::StorageSpaceMember())) {
        result = statuses::storageSpaceMember();
    } else if (!(free = checkDriveFree()).succeeded()) {
        result = free;
    } else if (!attributes.getString(core::properties::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (!attributes.getBool(core::properties::IsCommandPathNVMeMSFT())) {
        result = statuses::unsupportedDriver();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status GenericErase::format()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        // No erase command reaches the drive through this driver: saying
        // "successful" here would report an erase that never happened.
        result = statuses::unsupportedDriver();
    }
    setStatus(result);
    return result;
}

} // namespace format
} // namespace features
} // namespace sxv
