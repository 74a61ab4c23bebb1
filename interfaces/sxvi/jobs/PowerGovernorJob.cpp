/*
 * Reads a drive's power governor mode and, on ATA drives, its burst and average power limits, and
 * sets the mode on one drive or on every member of a RAID volume. setProperty has no output, so it
 * records one status per drive it reaches in targetResults. The run override clears that list
 * before Job::run and afterwards appends each entry as a status object keyed by serial number. A
 * set is checked on every target before any drive is written.
 */
#include "interfaces/sxvi/jobs/PowerGovernorJob.h"

#include "commands/ata/AtaCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/RequestValues.h"
#include "features/power_governor/PowerGovernor.h"
#include "features/power_governor/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace pg = features::power_governor;

const std::string MILLIWATTS = "milliwatts";

// The drives a set reaches: the drive itself, and the members of a RAID
// volume (the volume takes no setting of its own).
DeviceList targetsOf(const std::shared_ptr<core::Device>& device)
{
    DeviceList targets;
    if (!device->getAttributes().getBool(core::properties::RAID())) {
        targets.push_back(device);
    }
    for (const auto& member : device->getChildDevices()) {
        targets.push_back(member);
    }
    return targets;
}

// The mode of a "PowerGovernorMode" property: its whole value, fewer bytes than the type's
// zero-extended; one that is no 32-bit number is refused, not cut to its low bytes.
core::Status modeOf(const core::Attribute& property, uint32_t& mode)
{
    int64_t value = 0;
    const core::Status read = features::request_values::readChecked(
        property, pg::properties::PowerGovernorMode(), 0, UINT32_MAX, features::statuses::invalidPowerMode, value);
    if (read.succeeded()) {
        mode = static_cast<uint32_t>(value);
    }
    return read;
}

} // namespace

PowerGovernorJob::PowerGovernorJob() : Job(jobs::PowerGovernor)
{
    setRequestDefinitions({pg::propertyRows()});
}

PowerGovernorJob::~PowerGovernorJob() = default;

std::unique_ptr<Job> PowerGovernorJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> PowerGovernorJob::describeXml() const
{
    return job_helpers::setPropertyJobObject(jobs::PowerGovernor, pg::properties::PowerGovernorMode());
}

core::Status PowerGovernorJob::run(std::unique_ptr<core::xml::XmlObject>& output)
{
    // Cleared first so the appended objects are only those recorded by this run's setProperty, not
    // any from an earlier call on the same job.
    targetResults.clear();
    const core::Status result = Job::run(output);
    for (const auto& target : targetResults) {
        auto object = core::XmlConverter::statusToXml(target.second);
        (*object)[core::xml::tags::Key] = target.first;
        output->objects.push_back(std::move(object));
    }
    return result;
}

core::Status PowerGovernorJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList requested = getRequestedProperties();
    for (const auto& device : getDevices()) {
        core::AttributeList wanted = requested;
        // With nothing named, the mode is asked of every drive, and the two power values only of
        // ATA drives.
        if (requested.empty()) {
            wanted.set(pg::properties::PowerGovernorMode());
            if (device->supportsCommandSet(commands::ata::commandSetName)) {
                wanted.set(pg::properties::PowerGovernorAveragePower());
                wanted.set(pg::properties::PowerGovernorBurstPower());
            }
        }
        pg::PowerGovernor governor(device);
        core::AttributeList out;
        if (wanted.has(pg::properties::PowerGovernorMode().getKey())) {
            uint32_t mode = 0;
            // Each read overwrites result, so the request's status is that of the last read made,
            // not the first failure.
            result = governor.getMode(mode);
            if (result.succeeded()) {
                core::Attribute value(pg::properties::PowerGovernorMode(), mode);
                value.setDescription(governor.parseMode(mode));
                out.set(value);
            } else {
                out.set(job_helpers::textProperty(pg::properties::PowerGovernorMode(), result.getMessage()));
            }
        }
        using Reader = core::Status (pg::PowerGovernor::*)(uint16_t&);
        // Pairs each key with its reader so both power values share one read-and-describe path;
        // burst is read before average.
        const std::pair<core::Attribute, Reader> powers[] = {
            {pg::properties::PowerGovernorBurstPower(), &pg::PowerGovernor::getBurstPower},
            {pg::properties::PowerGovernorAveragePower(), &pg::PowerGovernor::getAveragePower},
        };
        for (const auto& power : powers) {
            if (!wanted.has(power.first.getKey())) {
                continue;
            }
            uint16_t milliwatts = 0;
            result = (governor.*power.second)(milliwatts);
            if (result.succeeded()) {
                core::Attribute value(power.first, milliwatts);
                value.setDescription(MILLIWATTS);
                out.set(value);
            } else {
                out.set(job_helpers::textProperty(power.first, result.getMessage()));
            }
        }
        job_helpers::appendProperties(*output, out);
    }
    setStatus(result);
    return result;
}

core::Status PowerGovernorJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    core::Status result = features::statuses::noDeviceSelected();
    const DeviceList devices = getDevices();
    uint32_t mode = 0;
    // The value is read before the drive count is checked. With none or several drives its status
    // is dropped and noDeviceSelected is returned.
    const core::Status read = modeOf(property, mode);
    if (devices.size() == 1 && !read.succeeded()) {
        result = read;
    } else if (devices.size() == 1) {
        SXV_LOG_INFO << "PowerGovernorMode Property given.";
        const DeviceList targets = targetsOf(devices.front());
        result = targets.empty() ? features::statuses::noDeviceSelected() : core::statuses::completedSuccessfully();
        // Every target is checked before any is changed: a volume is never
        // left with its members in different modes by a check that fails
        // halfway. A drive the feature cannot run on says so before the mode
        // is looked at, as the feature's own setMode does.
        for (const auto& target : targets) {
            pg::PowerGovernor governor(target);
            // Once a target fails, later targets are not checked. Each records the failure already
            // held, so targetResults has one entry per target either way.
            core::Status check = result.succeeded() ? governor.canRun() : result;
            if (check.succeeded() && mode > pg::HIGHEST_MODE) {
                check = features::statuses::invalidPowerMode();
            }
            targetResults.emplace_back(job_helpers::serialNumberOf(*target), check);
            job_helpers::keepFirstFailure(result, check);
        }
        if (result.succeeded()) {
            // The check entries are replaced by the set outcomes. Sets go in target order and stop
            // at the first failure: with three members and the second failing, two entries are
            // recorded, the third drive is untouched and result is the failure.
            targetResults.clear();
            for (const auto& target : targets) {
                const std::string serial = job_helpers::serialNumberOf(*target);
                SXV_LOG_DEBUG << "Device SN = " << serial;
                pg::PowerGovernor governor(target);
                const core::Status set = governor.setMode(mode);
                targetResults.emplace_back(serial, set);
                result = set;
                if (!set.succeeded()) {
                    break;
                }
            }
        }
    }
    SXV_LOG_INFO << result.toString();
    setStatus(result);
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
