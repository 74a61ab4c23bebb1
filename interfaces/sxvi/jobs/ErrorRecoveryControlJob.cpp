/*
 * Reads and sets a drive's read and write error recovery timers through the TIMERS table. Each row
 * pairs a timer's property with ErrorRecoveryControl member-function pointers for its getter and
 * setter. describeXml, getProperties and setProperty all walk that table, so adding a row adds a
 * timer everywhere. getProperties answers per device either the named timers or, with no names,
 * both timers on ATA drives. setProperty range-checks the value and writes one timer on the single
 * selected device.
 */
#include "interfaces/sxvi/jobs/ErrorRecoveryControlJob.h"

#include "core/Logging.h"
#include "core/XmlConverter.h"
#include "features/FeatureStatuses.h"
#include "features/RequestValues.h"
#include "features/error_recovery_control/ErrorRecoveryControl.h"
#include "features/error_recovery_control/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace ercp = features::error_recovery_control::properties;
using features::error_recovery_control::ErrorRecoveryControl;

// Command set name passed to supportsCommandSet; when no property is named, drives without it are
// skipped.
const std::string ERC_ATA_COMMAND_SET = "ATA";

// One timer: its property and the feature's getter and setter.
struct Timer {
    // Factory returning the timer's property, compared by key on reads and as a whole attribute on
    // writes.
    core::Attribute (*property)();
    // Called as (control.*get)(value); the value is used only when the returned status succeeds.
    core::Status (ErrorRecoveryControl::*get)(uint16_t&);
    core::Status (ErrorRecoveryControl::*set)(uint16_t);
};

// Row order is the order of the properties in describeXml.
const Timer TIMERS[] = {
    {ercp::ReadErrorRecoveryTimer, &ErrorRecoveryControl::getReadErrorRecoveryTimer,
     &ErrorRecoveryControl::setReadErrorRecoveryTimer},
    {ercp::WriteErrorRecoveryTimer, &ErrorRecoveryControl::getWriteErrorRecoveryTimer,
     &ErrorRecoveryControl::setWriteErrorRecoveryTimer},
};

} // namespace

ErrorRecoveryControlJob::ErrorRecoveryControlJob() : Job(jobs::ErrorRecoveryControl)
{
    setRequestDefinitions({features::error_recovery_control::propertyRows()});
}

ErrorRecoveryControlJob::~ErrorRecoveryControlJob() = default;

std::unique_ptr<Job> ErrorRecoveryControlJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> ErrorRecoveryControlJob::describeXml() const
{
    auto description = job_helpers::jobObject(jobs::ErrorRecoveryControl, xml::tags::types::SetProperty);
    for (const Timer& timer : TIMERS) {
        description->properties.push_back(core::XmlConverter::attributeToXml(timer.property()));
    }
    return description;
}

core::Status ErrorRecoveryControlJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList requested = getRequestedProperties();
    const bool named = !requested.empty();
    for (const auto& device : getDevices()) {
        const bool ata = device->supportsCommandSet(ERC_ATA_COMMAND_SET);
        core::AttributeList out;
        ErrorRecoveryControl control(device);
        for (const Timer& timer : TIMERS) {
            const core::Attribute property = timer.property();
            // With names, a timer is read only if its key was requested; without names, both
            // timers are read only on ATA drives.
            if (named ? !requested.has(property.getKey()) : !ata) {
                continue;
            }
            // value stays 0 when the getter fails, and then only the status message is reported.
            uint16_t value = 0;
            const core::Status status = (control.*timer.get)(value);
            job_helpers::keepFirstFailure(result, status);
            out.set(status.succeeded() ? core::Attribute(property, value)
                                       : job_helpers::textProperty(property, status.getMessage()));
        }
        // Appended for every device, even when no timer was read and the list is empty.
        job_helpers::appendProperties(*output, out);
    }
    return result;
}

core::Status ErrorRecoveryControlJob::setProperty(const core::Attribute& property)
{
    SXV_LOG_SCOPE();
    // noDeviceSelected stands when soleDevice yields no device.
    core::Status result = features::statuses::noDeviceSelected();
    const std::shared_ptr<core::Device> device = job_helpers::soleDevice(getDevices());
    if (device) {
        // invalidProperty stands when the property matches no timer row.
        result = features::statuses::invalidProperty();
        for (const Timer& timer : TIMERS) {
            if (property != timer.property()) {
                continue;
            }
            SXV_LOG_INFO << property.getKey() << " Property given.";
            // The whole value must fit the timer: a wider one is refused, not cut.
            int64_t value = 0;
            // 65535 is accepted, while 65536 is refused with invalidErrorRecoveryTimer, so the
            // uint16_t cast below never truncates.
            result = features::request_values::readChecked(property, timer.property(), 0, 0xFFFF,
                                                           features::statuses::invalidErrorRecoveryTimer, value);
            if (result.succeeded()) {
                ErrorRecoveryControl control(device);
                result = (control.*timer.set)(static_cast<uint16_t>(value));
            }
            // Stops at the first matching row, so at most one timer is written per call.
            break;
        }
    }
    SXV_LOG_INFO << result.toString();
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
