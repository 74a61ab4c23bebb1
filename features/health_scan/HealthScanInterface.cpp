/*
 * Implements the shared base of the scans and two helpers: isSet reads a boolean property, and
 * checkMakerDrive decides whether a drive may be scanned.
 */
#include "features/health_scan/HealthScanInterface.h"

#include "core/Properties.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace features {
namespace health_scan {

HealthScanInterface::HealthScanInterface(const std::shared_ptr<core::Device>& device) : device(device) {}

HealthScanInterface::HealthScanInterface(const std::shared_ptr<core::Device>& device,
                                         const core::AttributeList& options)
    : device(device)
{
    properties = options;
}

HealthScanInterface::~HealthScanInterface() = default;

bool HealthScanInterface::isOSDrive() const
{
    if (!device)
        return false;
    // One partition carrying the OS mark is enough; a drive with no partitions is not an OS drive.
    for (const core::Partition& partition : device->getPartitions()) {
        if (isSet(partition.getAttributes(), core::properties::OS()))
            return true;
    }
    return false;
}

bool isSet(const core::AttributeList& list, const core::Attribute& property)
{
    return list.getBool(property);
}

core::Status checkMakerDrive(const core::Device& device)
{
    const core::AttributeList& attributes = device.getAttributes();
    // A RAID volume carrying the maker's RAID mark passes both checks below. An unmarked RAID
    // volume is refused first, so it never reaches the maker check.
    const bool makerRaid = isSet(attributes, core::properties::TavloRAID());
    if (isSet(attributes, core::properties::RAID()) && !makerRaid)
        return statuses::raidVolume();
    if (!isSet(attributes, core::properties::Tavlo()) && !makerRaid)
        return statuses::driveNotFromMaker();
    return core::statuses::completedSuccessfully();
}

} // namespace health_scan
} // namespace features
} // namespace sxv
