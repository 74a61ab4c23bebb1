/*
 * Provides the checks and the drive hold that the erase features bound to one drive share. An
 * erase runs checkDriveFree from its canRun, then holdDrive right before its first destructive
 * command, and releaseDrive at the end. The system root stored here is passed to every in-use,
 * partition and disk-node lookup. Options live in the feature's property list, while the sleeper
 * and the node opener can be replaced and otherwise fall back to the system's own.
 */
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
    // An empty function restores core::Timer::sleep, so pause never calls an empty std::function.
    sleeper = newSleeper ? newSleeper : Sleeper(core::Timer::sleep);
}

void Format::setNodeOpener(const NodeOpener& opener)
{
    nodeOpener = opener;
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

core::Status Format::checkDriveFree(const std::vector<std::string>& alsoErased)
{
    core::Status result = checkNotInUse();
    // Each also-erased node is checked only while every check so far has passed, so the first
    // in-use or undecidable answer is the one returned.
    for (std::size_t i = 0; i < alsoErased.size() && result.succeeded(); ++i) {
        result = checkNodeInUse(alsoErased[i], systemRoot);
    }
    // A drive that is in use, or whose use cannot be decided, is refused even with Force; Force
    // skips only the partition checks that follow.
    if (!result.succeeded() || option(properties::Force())) {
        return result;
    }
    core::Status partitions = device->checkPartitions();
    // The other nodes are asked only while every answer so far is "no partitions", so the first
    // node with partitions, or the first failed check, decides the result.
    for (std::size_t i = 0; i < alsoErased.size() && partitions == core::statuses::deviceHasNoPartitions(); ++i) {
        partitions = checkNodePartitions(alsoErased[i], systemRoot);
    }
    if (partitions == core::statuses::deviceHasPartitions()) {
        return statuses::driveHasPartition();
    }
    if (partitions != core::statuses::deviceHasNoPartitions()) {
        // Not known to be free of partitions: nothing is erased.
        return partitions;
    }
    return core::statuses::completedSuccessfully();
}

core::Status Format::holdDrive(const std::vector<std::string>& alsoErased)
{
    std::vector<std::string> paths{device->getAttributes().getString(core::properties::DevicePath())};
    paths.insert(paths.end(), alsoErased.begin(), alsoErased.end());
    // Only the disks: the kernel refuses a disk's exclusive open while any of
    // its partitions is claimed, and refuses every claim of a partition while
    // the disk is held, so the disk alone answers for them all (an exclusive
    // open of a partition beside it would be refused by our own hold).
    std::vector<std::string> nodes;
    for (const std::string& path : paths) {
        std::string node;
        // A node that sysfs cannot resolve aborts before anything is opened, and a node without a
        // kernel block device comes back empty and is left out.
        const core::Status found = findDiskNode(path, systemRoot, node);
        if (!found.succeeded()) {
            return found;
        }
        if (!node.empty()) {
            nodes.push_back(node);
        }
    }
    // The replacement opener is used only when both its open and its close are set; otherwise the
    // system opener rooted at systemRoot is used.
    const bool replaced = nodeOpener.open && nodeOpener.close;
    return hold.take(nodes, replaced ? nodeOpener : systemNodeOpener(systemRoot));
}

void Format::releaseDrive()
{
    hold.release();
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
    // On Windows 8 or newer the caller's refusal is returned before the command set is even asked
    // about.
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
