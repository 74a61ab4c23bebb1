/*
 * Reports health metrics for each selected drive. getProperties picks the wanted properties for a
 * drive: the request's names, or else the common defaults plus the NVMe defaults on NVMe drives.
 * It reads all health properties of the drive at once through HealthMetrics and copies out the
 * wanted ones. A single drive's properties go straight into the output; with several drives, each
 * gets its own object keyed by driveKeyOf. describeXml lists 23 properties alphabetically; the
 * five NVMe warning flags in nvmeDefaults are not among them.
 */
#include "interfaces/sxvi/jobs/HealthMetricsJob.h"

#include <utility>

#include "commands/nvme/NvmeCommand.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureConstants.h"
#include "features/FeatureStatuses.h"
#include "features/endurance_analyzer/Properties.h"
#include "features/health_metrics/HealthMetrics.h"
#include "features/health_metrics/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {
namespace cx = core::xml;
namespace hm = features::health_metrics::properties;
} // namespace

// Unlike the other jobs, no request definitions are set here.
HealthMetricsJob::HealthMetricsJob() : Job(jobs::HealthMetrics) {}

HealthMetricsJob::~HealthMetricsJob() = default;

std::unique_ptr<Job> HealthMetricsJob::clone() const
{
    return cloneJob(*this);
}

// The 15 properties answered for every drive when the request names none, including DeviceStatus
// and EnduranceAnalyzer, which are also taken from the single health read.
std::vector<core::Attribute> HealthMetricsJob::commonDefaults()
{
    return {hm::Temperature(),
            hm::PowerOnHours(),
            hm::UnsafeShutdowns(),
            hm::ProgramFailCount(),
            hm::EraseFailCount(),
            hm::AverageNandEraseCycles(),
            hm::MinNandEraseCycles(),
            hm::MaxNandEraseCycles(),
            hm::EndToEndErrorDetectionCount(),
            hm::CrcErrorCount(),
            hm::ThermalThrottleCount(),
            hm::ThermalThrottleStatus(),
            core::properties::DeviceStatus(),
            features::endurance_analyzer::properties::EnduranceAnalyzer(),
            hm::PercentageUsed()};
}

// 13 more properties added to the defaults only for drives that support the NVMe command set.
std::vector<core::Attribute> HealthMetricsJob::nvmeDefaults()
{
    return {hm::AvailableSpare(),
            hm::ErrorInfoLogEntries(),
            hm::HighestLifetimeTemperature(),
            hm::LowestLifetimeTemperature(),
            hm::MediaErrors(),
            hm::PowerCycles(),
            hm::SpecifiedPCBMaxOperatingTemp(),
            hm::SpecifiedPCBMinOperatingTemp(),
            hm::AvailableSpareBelowThreshold(),
            hm::TemperatureThresholdExceeded(),
            hm::ReliabilityDegraded(),
            hm::ReadOnlyMode(),
            hm::MemoryBackupDeviceFailed()};
}

std::unique_ptr<core::xml::XmlObject> HealthMetricsJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::HealthMetrics, xml::tags::types::GetProperties);
    const core::Attribute parameters[] = {hm::AvailableSpare(),
                                          hm::AverageNandEraseCycles(),
                                          hm::CrcErrorCount(),
                                          core::properties::DeviceStatus(),
                                          hm::EndToEndErrorDetectionCount(),
                                          features::endurance_analyzer::properties::EnduranceAnalyzer(),
                                          hm::EraseFailCount(),
                                          hm::ErrorInfoLogEntries(),
                                          hm::HighestLifetimeTemperature(),
                                          hm::LowestLifetimeTemperature(),
                                          hm::MaxNandEraseCycles(),
                                          hm::MediaErrors(),
                                          hm::MinNandEraseCycles(),
                                          hm::PercentageUsed(),
                                          hm::PowerCycles(),
                                          hm::PowerOnHours(),
                                          hm::ProgramFailCount(),
                                          hm::SpecifiedPCBMaxOperatingTemp(),
                                          hm::SpecifiedPCBMinOperatingTemp(),
                                          hm::Temperature(),
                                          hm::ThermalThrottleCount(),
                                          hm::ThermalThrottleStatus(),
                                          hm::UnsafeShutdowns()};
    for (const auto& parameter : parameters) {
        description->properties.push_back(core::XmlConverter::attributeToXml(parameter));
    }
    return description;
}

core::Status HealthMetricsJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const DeviceList devices = getDevices();

    for (const auto& device : devices) {
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*device);

        // Rebuilt inside the loop because the defaults depend on each drive's command set; a
        // shared list would carry NVMe defaults over to a following non-NVMe drive.
        core::AttributeList requested = getRequestedProperties();
        const bool named = !requested.empty();
        if (!named) {
            for (const auto& property : commonDefaults()) {
                requested.set(property);
            }
            if (device->supportsCommandSet(commands::nvme::commandSetName)) {
                for (const auto& property : nvmeDefaults()) {
                    requested.set(property);
                }
            }
        }

        // One read of the drive for all properties; the wanted ones are
        // picked from its answer.
        core::AttributeList values;
        features::health_metrics::HealthMetrics metrics(device);
        const core::Status read = metrics.getHealthProperties(values);
        // A failed read marks the job result, but the remaining drives are still read and
        // answered.
        job_helpers::keepFirstFailure(result, read);

        core::AttributeList out;
        // Each entry pairs a key with its attribute; only the attribute is used.
        for (const auto& entry : requested) {
            const core::Attribute& wanted = entry.second;
            if (!read.succeeded()) {
                // Every wanted key still answers, with the reason it could not
                // be read.
                out.set(job_helpers::textProperty(wanted, read.getMessage()));
                continue;
            }
            auto found = values.find(wanted.getKey());
            // With names, a key the read did not return answers PROPERTY_NOT_FOUND; with defaults,
            // a missing key is left out, so a value a drive lacks adds nothing.
            if (found != values.end()) {
                out.set(found->second);
            } else if (named) {
                out.set(job_helpers::textProperty(wanted, features::PROPERTY_NOT_FOUND));
            }
        }

        // Output shape depends on the count: one drive gives a flat property list, and two or more
        // give one object per drive.
        if (devices.size() == 1) {
            job_helpers::appendProperties(*output, out);
        } else {
            auto object = core::XmlConverter::attributeListToXml(out);
            (*object)[cx::tags::Key] = job_helpers::driveKeyOf(*device);
            output->objects.push_back(std::move(object));
        }
    }

    // With no devices the loop never ran, so the noDeviceSelected status object is the only
    // content added.
    if (devices.empty()) {
        result = features::statuses::noDeviceSelected();
        output->objects.push_back(core::XmlConverter::statusToXml(result));
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
