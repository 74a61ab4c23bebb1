/*
 * Reads and sets a drive's write cache settings. SetProperty wraps its one property in a list,
 * while Method converts the whole request; both go to runner, which needs exactly one selected
 * drive. runner checks the optional volatile flag first, then acts on the first key present,
 * trying WriteCacheEnabled, then the reordering state, then the state. Only the last two use the
 * volatile flag. getProperties reads reordering and state per drive; WriteCacheEnabled is never
 * read back here.
 */
#include "interfaces/sxvi/jobs/WriteCacheJob.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/RequestValues.h"
#include "features/sct/Properties.h"
#include "features/write_cache/Properties.h"
#include "features/write_cache/WriteCache.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace wc = features::write_cache;
namespace rv = features::request_values;

// Drives with this command set are read by default when the request names nothing.
const std::string WRITE_CACHE_ATA_COMMAND_SET = "ATA";

// Failure status for a WriteCacheState value out of range.
core::Status notAState()
{
    return features::statuses::invalidWriteCacheState();
}

// Failure status for the switches and the volatile flag, which must be 0 or 1.
core::Status notABoolean()
{
    return core::statuses::invalidAttributeValueType();
}

// The settings in the order the first present one decides.
core::Status runner(Job& job, const core::AttributeList& parameters)
{
    // Exactly one drive is required: none gives noDeviceSelected, and two or more give
    // multipleDevicesSelected.
    const DeviceList devices = job.getDevices();
    if (devices.empty()) {
        return features::statuses::noDeviceSelected();
    }
    if (devices.size() > 1) {
        return features::statuses::multipleDevicesSelected();
    }
    const auto& device = devices.front();
    SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*device);
    wc::WriteCache cache(device);
    cache.setCallbacks(job.getFeatureCallbacks());

    bool isVolatile = false;
    // The flag is checked before any setting key, so a flag of 2 fails the request even when
    // nothing else is wrong.
    auto volatileFlag = parameters.find(features::sct::properties::VolatileFlag().getKey());
    if (volatileFlag != parameters.end()) {
        int64_t value = 0;
        const core::Status read =
            rv::readChecked(volatileFlag->second, features::sct::properties::VolatileFlag(), 0, 1, notABoolean, value);
        if (!read.succeeded()) {
            return read;
        }
        isVolatile = value == 1;
    }

    // Returned when the parameters carry none of the three keys.
    core::Status result = statuses::invalidInput();
    int64_t value = 0;
    auto enabled = parameters.find(wc::properties::WriteCacheEnabled().getKey());
    auto reordering = parameters.find(wc::properties::WriteCacheReorderingStateEnabled().getKey());
    auto state = parameters.find(wc::properties::WriteCacheState().getKey());
    // Only the first present key acts. A request carrying both WriteCacheEnabled and
    // WriteCacheState changes only the switch.
    if (enabled != parameters.end()) {
        SXV_LOG_INFO << "WriteCacheEnabled Property given.";
        result = rv::readChecked(enabled->second, wc::properties::WriteCacheEnabled(), 0, 1, notABoolean, value);
        if (result.succeeded()) {
            // The switch takes no volatile flag; 1 enables and 0 disables.
            result = value == 1 ? cache.enableWriteCache() : cache.disableWriteCache();
        }
    } else if (reordering != parameters.end()) {
        SXV_LOG_INFO << "WriteCacheReorderingStateEnabled Property given.";
        result = rv::readChecked(reordering->second, wc::properties::WriteCacheReorderingStateEnabled(), 0, 1,
                                 notABoolean, value);
        if (result.succeeded()) {
            result = cache.setWriteCacheReorderingState(value == 1, isVolatile);
        }
    } else if (state != parameters.end()) {
        SXV_LOG_INFO << "WriteCacheState Property given.";
        // Values must lie between STATE_FOLLOWS_SET_FEATURES and STATE_DISABLED; anything outside
        // gives invalidWriteCacheState.
        result = rv::readChecked(state->second, wc::properties::WriteCacheState(), wc::STATE_FOLLOWS_SET_FEATURES,
                                 wc::STATE_DISABLED, notAState, value);
        if (result.succeeded()) {
            // The range check above lets the value fit a 16-bit state.
            result = cache.setWriteCacheState(static_cast<uint16_t>(value), isVolatile);
        }
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

} // namespace

WriteCacheJob::WriteCacheJob() : Job(jobs::WriteCache)
{
    // The switch is the drive's own definition, the volatile flag the SCT settings'.
    setRequestDefinitions(
        {wc::propertyRows(),
         core::property_table::rowNamed(core::propertyRows(), wc::properties::WriteCacheEnabled().getKey()),
         core::property_table::rowNamed(features::sct::propertyRows(),
                                        features::sct::properties::VolatileFlag().getKey())});
}

WriteCacheJob::~WriteCacheJob() = default;

std::unique_ptr<Job> WriteCacheJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> WriteCacheJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::WriteCache, xml::tags::types::SetProperty);
    // Only the switch is described, although getProperties answers the reordering and state keys.
    description->properties.push_back(core::XmlConverter::attributeToXml(wc::properties::WriteCacheEnabled()));
    return description;
}

core::Status WriteCacheJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList requested = getRequestedProperties();
    // Named requests read just the named keys on any drive; otherwise both keys are read on ATA
    // drives only.
    const bool named = !requested.empty();
    const core::Attribute reorderingKey = wc::properties::WriteCacheReorderingStateEnabled();
    const core::Attribute stateKey = wc::properties::WriteCacheState();

    for (const auto& device : getDevices()) {
        const bool ata = device->supportsCommandSet(WRITE_CACHE_ATA_COMMAND_SET);
        const bool wantReordering = named ? requested.has(reorderingKey.getKey()) : ata;
        const bool wantState = named ? requested.has(stateKey.getKey()) : ata;
        core::AttributeList out;
        // Unlike runner, no callbacks are set before these reads.
        wc::WriteCache cache(device);
        if (wantReordering) {
            bool enabled = false;
            const core::Status status = cache.isWriteCacheReorderingStateEnabled(enabled);
            job_helpers::keepFirstFailure(result, status);
            // A failed read answers with its message as text; the first failure becomes the job's
            // status.
            out.set(status.succeeded() ? core::Attribute(reorderingKey, enabled)
                                       : job_helpers::textProperty(reorderingKey, status.getMessage()));
        }
        if (wantState) {
            uint16_t state = 0;
            const core::Status status = cache.getWriteCacheState(state);
            job_helpers::keepFirstFailure(result, status);
            out.set(status.succeeded() ? core::Attribute(stateKey, state)
                                       : job_helpers::textProperty(stateKey, status.getMessage()));
        }
        // Each drive's attributes are appended to output as their own group.
        job_helpers::appendProperties(*output, out);
    }
    return result;
}

core::Status WriteCacheJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    core::AttributeList parameters;
    // The single property becomes the only parameter. With no volatile flag, isVolatile stays
    // false in runner.
    parameters.set(property);
    return runner(*this, parameters);
}

core::Status WriteCacheJob::runMethod(std::unique_ptr<core::xml::XmlObject>&)
{
    SXV_LOG_SCOPE();
    const core::AttributeList parameters =
        getRequest() ? core::XmlConverter::toAttributeList(*getRequest()) : core::AttributeList();
    return runner(*this, parameters);
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
