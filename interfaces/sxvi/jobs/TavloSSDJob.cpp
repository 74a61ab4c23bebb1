/*
 * Answers drive properties by combining each drive's own attribute list with keys served by other
 * jobs. The constructor turns routedProperties into propertyJobs, a map from attribute to job
 * instance; names that makePropertyJob does not know leave their keys unrouted. getProperties
 * looks up each requested key. An unrouted key is copied from the drive's list. A routed key runs
 * its job on a rewritten copy of this job's request, for one drive and one property, and merges
 * the reply. runMethod just lists the drives.
 */
#include "interfaces/sxvi/jobs/TavloSSDJob.h"

#include <functional>
#include <utility>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureConstants.h"
#include "features/endurance_analyzer/Properties.h"
#include "features/error_recovery_control/Properties.h"
#include "features/firmware_update/Properties.h"
#include "features/latency_tracking/Properties.h"
#include "features/max_address/Properties.h"
#include "features/nvme_features/Properties.h"
#include "features/phy_speed/Properties.h"
#include "features/power_governor/Properties.h"
#include "features/sct/Properties.h"
#include "features/write_cache/Properties.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/jobs/EnduranceAnalyzerJob.h"
#include "interfaces/sxvi/jobs/ErrorRecoveryControlJob.h"
#include "interfaces/sxvi/jobs/FirmwareUpdateJob.h"
#include "interfaces/sxvi/jobs/HealthMetricsJob.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"
#include "interfaces/sxvi/jobs/LatencyTrackingJob.h"
#include "interfaces/sxvi/jobs/MaxAddressJob.h"
#include "interfaces/sxvi/jobs/NVMeFeaturesJob.h"
#include "interfaces/sxvi/jobs/PhyConfigJob.h"
#include "interfaces/sxvi/jobs/PhySpeedJob.h"
#include "interfaces/sxvi/jobs/PowerGovernorJob.h"
#include "interfaces/sxvi/jobs/SCTFeatureControlJob.h"
#include "interfaces/sxvi/jobs/WriteCacheJob.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace cx = core::xml;

// Used both as Name and as Key of the drive list.
const std::string LIST_NAME = "Tavlo SSDs";

// The jobs this build can put behind a routed key, by job name. A key whose
// job is missing here is not routed.
std::shared_ptr<Job> makePropertyJob(const std::string& jobName)
{
    // Built once on first call and searched linearly. Every call makes a new instance, so the many
    // keys routed to NVMeFeatures each get a separate NVMeFeaturesJob.
    static const std::pair<const std::string*, std::function<std::shared_ptr<Job>()>> factories[] = {
        {&jobs::EnduranceAnalyzer, [] { return std::make_shared<EnduranceAnalyzerJob>(); }},
        {&jobs::HealthMetrics, [] { return std::make_shared<HealthMetricsJob>(); }},
        {&jobs::FirmwareUpdate, [] { return std::make_shared<FirmwareUpdateJob>(); }},
        {&jobs::LatencyTracking, [] { return std::make_shared<LatencyTrackingJob>(); }},
        {&jobs::MaxAddress, [] { return std::make_shared<MaxAddressJob>(); }},
        {&jobs::PhyConfig, [] { return std::make_shared<PhyConfigJob>(); }},
        {&jobs::PhySpeed, [] { return std::make_shared<PhySpeedJob>(); }},
        {&jobs::PowerGovernor, [] { return std::make_shared<PowerGovernorJob>(); }},
        {&jobs::NVMeFeatures, [] { return std::make_shared<NVMeFeaturesJob>(); }},
        {&jobs::WriteCache, [] { return std::make_shared<WriteCacheJob>(); }},
        {&jobs::SCTFeatureControl, [] { return std::make_shared<SCTFeatureControlJob>(); }},
        {&jobs::ErrorRecoveryControl, [] { return std::make_shared<ErrorRecoveryControlJob>(); }},
    };
    for (const auto& factory : factories) {
        if (*factory.first == jobName) {
            return factory.second();
        }
    }
    // An unknown name yields null; the constructor then leaves the key unrouted.
    return nullptr;
}

} // namespace

const std::vector<std::pair<core::Attribute, std::string>>& TavloSSDJob::routedProperties()
{
    namespace nf = features::nvme_features::properties;
    static const std::vector<std::pair<core::Attribute, std::string>> table = {
        {nf::AggregationThreshold(), jobs::NVMeFeatures},
        {nf::AggregationTime(), jobs::NVMeFeatures},
        {nf::ArbitrationBurst(), jobs::NVMeFeatures},
        {nf::CoalescingDisable(), jobs::NVMeFeatures},
        {nf::DynamicMMIOEnabled(), jobs::NVMeFeatures},
        {nf::HighPriorityWeightArbitration(), jobs::NVMeFeatures},
        {nf::InterruptVector(), jobs::NVMeFeatures},
        {nf::IOCompletionQueuesRequested(), jobs::NVMeFeatures},
        {nf::IOSubmissionQueuesRequested(), jobs::NVMeFeatures},
        {nf::LowPriorityWeightArbitration(), jobs::NVMeFeatures},
        {nf::MediumPriorityWeightArbitration(), jobs::NVMeFeatures},
        {features::max_address::properties::NativeMaxLBA(), jobs::MaxAddress},
        {nf::NVMePowerState(), jobs::NVMeFeatures},
        {nf::SMARTHealthCriticalWarningsConfiguration(), jobs::NVMeFeatures},
        {nf::FirmwareActivationNoticesConfiguration(), jobs::NVMeFeatures},
        {nf::NamespaceAttributeNoticesConfiguration(), jobs::NVMeFeatures},
        {nf::TelemetryLogNoticesConfiguration(), jobs::NVMeFeatures},
        {nf::SMBusAddress(), jobs::NVMeFeatures},
        {nf::TempThreshold(), jobs::NVMeFeatures},
        {nf::TimeLimitedErrorRecovery(), jobs::NVMeFeatures},
        {nf::VolatileWriteCacheEnabled(), jobs::NVMeFeatures},
        {nf::WriteAtomicityDisableNormal(), jobs::NVMeFeatures},
        {features::write_cache::properties::WriteCacheReorderingStateEnabled(), jobs::WriteCache},
        {features::write_cache::properties::WriteCacheState(), jobs::WriteCache},
        {features::sct::properties::PhysicalSectorSize(), jobs::SCTFeatureControl},
        {features::sct::properties::PLITestTimeInterval(), jobs::SCTFeatureControl},
        {features::sct::properties::TemperatureLoggingInterval(), jobs::SCTFeatureControl},
        {features::error_recovery_control::properties::ReadErrorRecoveryTimer(), jobs::ErrorRecoveryControl},
        {features::error_recovery_control::properties::WriteErrorRecoveryTimer(), jobs::ErrorRecoveryControl},
        {core::properties::PhyConfig(), jobs::PhyConfig},
        {features::phy_speed::properties::PhySpeed(), jobs::PhySpeed},
        {features::power_governor::properties::PowerGovernorAveragePower(), jobs::PowerGovernor},
        {features::power_governor::properties::PowerGovernorBurstPower(), jobs::PowerGovernor},
        {features::power_governor::properties::PowerGovernorMode(), jobs::PowerGovernor},
        {features::latency_tracking::properties::LatencyTrackingEnabled(), jobs::LatencyTracking},
        {features::firmware_update::properties::FirmwareUpdateAvailable(), jobs::FirmwareUpdate},
        {features::endurance_analyzer::properties::EnduranceAnalyzer(), jobs::EnduranceAnalyzer},
        {core::properties::DeviceStatus(), jobs::HealthMetrics},
    };
    return table;
}

TavloSSDJob::TavloSSDJob() : Job(jobs::TavloSSD)
{
    // Each route's key maps to its own job instance, built here.
    for (const auto& route : routedProperties()) {
        if (auto job = makePropertyJob(route.second)) {
            propertyJobs[route.first] = job;
        }
    }
}

TavloSSDJob::~TavloSSDJob() = default;

std::unique_ptr<Job> TavloSSDJob::clone() const
{
    return cloneJob(*this);
}

void TavloSSDJob::setPropertyJob(const core::Attribute& property, const std::shared_ptr<Job>& job)
{
    // Erasing first means a null job removes the route, and the key is then answered only from the
    // drive's own list.
    propertyJobs.erase(property);
    if (job) {
        propertyJobs[property] = job;
    }
}

std::unique_ptr<core::xml::XmlObject> TavloSSDJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::TavloSSD, xml::tags::types::Method);
    return description;
}

core::Status TavloSSDJob::runMethod(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    (*output)[cx::tags::Name] = LIST_NAME;
    (*output)[cx::tags::Key] = LIST_NAME;
    for (const auto& device : getDevices()) {
        output->objects.push_back(core::XmlConverter::deviceToXml(*device));
    }
    SXV_LOG_INFO << result.toString();
    // Always succeeds; each drive is listed without being queried.
    return result;
}

core::Status TavloSSDJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // One copy serves every routed lookup; its name and objects are rewritten before each run.
    std::unique_ptr<cx::XmlObject> requestCopy =
        getRequest() ? getRequest()->clone() : std::make_unique<cx::XmlObject>();
    core::AttributeList requested = getRequestedProperties();
    // Decided once. When true, requested keeps growing across drives, so later drives also see
    // earlier drives' keys. A key that a later drive lacks is skipped, since the not-found text is
    // added only for named requests.
    const bool allProperties = requested.empty();

    for (const auto& device : getDevices()) {
        core::AttributeList out;
        const core::AttributeList& own = device->getAttributes();
        // A drive the system refused is still listed, with what is known of it, and every
        // property that would be read from it answers the refusal; the list fails with it.
        const core::Status& refusal = device->getAccessRefusal();
        // A refused drive is still listed; the job's status keeps only the first failure.
        job_helpers::keepFirstFailure(result, refusal);
        if (allProperties) {
            requested.addAll(own);
            for (const auto& route : propertyJobs) {
                // Routed keys are added only when absent, so an own attribute with the same key
                // keeps its entry.
                if (!requested.has(route.first)) {
                    requested.set(route.first);
                }
            }
        }

        for (const auto& entry : requested) {
            const core::Attribute& wanted = entry.second;
            // The map is searched with a bare attribute holding just the key, display name and
            // type, not the requested value.
            const core::Attribute probe(wanted.getKey(), wanted.getDisplayName(), wanted.getType());
            auto route = propertyJobs.find(probe);
            if (route == propertyJobs.end()) {
                // An unrouted key missing from the drive's list adds nothing here.
                auto found = own.find(wanted.getKey());
                if (found != own.end()) {
                    out.set(found->second);
                }
            } else if (!refusal.succeeded()) {
                // Routed keys of a refused drive get the refusal text, and their job is never run.
                out.set(job_helpers::textProperty(wanted, refusal.getMessage()));
            } else {
                // The serving job gets this job's request (type, selectors,
                // parameters) with its own name, one drive and one property.
                Job& serving = *route->second;
                (*requestCopy)[cx::tags::Name] = serving.getName();
                // Clearing drops the previous property, so the serving job sees exactly one.
                requestCopy->objects.clear();
                addRequestedProperty(*requestCopy, wanted);
                serving.setRequest(*requestCopy);
                // The serving job gets just this drive and is cleared afterwards, so the shared
                // instance keeps no drive between lookups.
                serving.setDevices(DeviceList{device});
                auto reply = std::make_unique<cx::XmlObject>();
                // The run's status is not looked at; only attributes in the reply reach the
                // answer.
                serving.run(reply);
                serving.clearDevices();
                // Every attribute of the reply is merged, so one lookup can add more than the key
                // asked for.
                out.addAll(core::XmlConverter::toAttributeList(*reply));
            }
            // Only named requests get the not-found text. With all properties requested, a missing
            // key is simply absent.
            if (!allProperties && out.find(wanted.getKey()) == out.end()) {
                out.set(job_helpers::textProperty(wanted, features::PROPERTY_NOT_FOUND));
            }
        }

        auto object = core::XmlConverter::attributeListToXml(out);
        (*object)[cx::tags::Key] = job_helpers::driveKeyOf(*device);
        output->objects.push_back(std::move(object));
    }
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
