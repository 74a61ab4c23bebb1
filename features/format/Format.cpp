#include "features/format/Format.h"

#include "commands/ata/AtaCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Time.h"
#include "features/FeatureStatuses.h"
#include "features/format/DriveUse.h"
#include "features/format/Properties.h"
#include "features/format/WindowsNames.h"

namespace sxv {
namespace features {
namespace format {

Format::Format(const std::shared_ptr<core::Device>& device) : Feature(), device(device), sleeper(core::Timer::sleep) {}

Format::Format(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : Feature(), device(device), sleeper(core::Timer::sleep)
{
    properties = options;
}

Format::~Format() = default;

void Format::setForce(bool value)
{
    setOption(properties::Force(), value);
}

void Format::setSystemRoot(const std::string& root)
{
    systemRoot = root;
}

void Format::setSleeper(const Sleeper& newSleeper)
{
    sleeper = newSleeper ? newSleeper : Sleeper(core::Timer::sleep);
}

void Format::pause(uint32_t seconds)
{
    sleeper(seconds);
}

bool Format::option(const core::Attribute& key) const
{
    return properties.getBool(key);
}

void Format::setOption(const core::Attribute& key, bool value)
{
    properties.set(core::Attribute(key, value));
}

core::Status Format::checkNotInUse()
{
    return checkDriveInUse(*device, systemRoot);
}

core::Status Format::checkDriveFree()
{
    core::Status result = checkNotInUse();
    if (!result.succeeded()) {
        return result;
    }
    if (option(properties::Force())) {
        return core::statuses::completedSuccessfully();
    }
    const core::Status partitions = device->checkPartitions();
    if (partitions == core::statuses::deviceHasPartitions()) {
        return statuses::driveHasPartition();
    }
    if (partitions != core::statuses::deviceHasNoPartitions()) {
        // Not known to be free of partitions: nothing is erased.
        return partitions;
    }
    return core::statuses::completedSuccessfully();
}

core::Status Format::checkEraseTarget()
{
    const core::AttributeList& attributes = device->getAttributes();
    if (attributes.getBool(core::properties::RAID())) {
        return statuses::raidVolume();
    }
    if (!attributes.getBool(core::properties::Tavlo())) {
        return statuses::driveNotFromMaker();
    }
    if (attributes.getBool(core::properties::RAIDMember())) {
        return statuses::raidMember();
    }
    return core::statuses::completedSuccessfully();
}

core::Status Format::checkATAEraseTarget(const core::Status& refusedByOs)
{
    const core::Status target = checkEraseTarget();
    if (!target.succeeded()) {
        return target;
    }
    if (isWindowsEightOrNewer(getOS())) {
        return refusedByOs;
    }
    if (!device->supportsCommandSet(commands::ata::commandSetName)) {
        return core::statuses::commandSetNotSupported();
    }
    if (device->getAttributes().getBool(core::properties::StorageSpaceMember())) {
        return statuses::storageSpaceMember();
    }
    return core::statuses::completedSuccessfully();
}

} // namespace format
} // namespace features
} // namespace sxv
