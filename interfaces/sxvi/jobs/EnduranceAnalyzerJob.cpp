/*
 * Answers GetProperties with the expected lifespan of each wanted drive, and SetProperty with a
 * reset of one drive's analyzer. getProperties builds an EnduranceAnalyzer per device and decides
 * from the request, or from canRun, whether to ask that drive. For each drive it asks, it appends
 * one property holding either the lifespan text with a "years" description or the failure message.
 * Each drive's status is folded into the job result through keepFirstFailure. Both methods store
 * their outcome with setStatus and return it.
 */
#include "interfaces/sxvi/jobs/EnduranceAnalyzerJob.h"

#include <iomanip>
#include <sstream>

#include "core/Logging.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/endurance_analyzer/EnduranceAnalyzer.h"
#include "features/endurance_analyzer/Properties.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace ea = features::endurance_analyzer;

const std::string RESET_VALUE = "reset";
const std::string YEARS = "years";

// Fixed notation with two decimals turns 3.14159 into "3.14" and 5 into "5.00"; setw(1) is only a
// minimum width, so it never pads a formatted number.
std::string yearsText(double years)
{
    std::ostringstream text;
    text << std::fixed << std::setw(1) << std::setprecision(2) << years;
    return text.str();
}

} // namespace

EnduranceAnalyzerJob::EnduranceAnalyzerJob() : Job(jobs::EnduranceAnalyzer)
{
    setRequestDefinitions({ea::propertyRows()});
}

EnduranceAnalyzerJob::~EnduranceAnalyzerJob() = default;

std::unique_ptr<Job> EnduranceAnalyzerJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> EnduranceAnalyzerJob::describeXml() const
{
    return job_helpers::setPropertyJobObject(jobs::EnduranceAnalyzer, ea::properties::EnduranceAnalyzer());
}

core::Status EnduranceAnalyzerJob::getProperties(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList requested = getRequestedProperties();
    // An empty request means no property was named, so the drive choice falls to canRun below.
    const bool named = !requested.empty();
    const core::Attribute property = ea::properties::EnduranceAnalyzer();

    for (const auto& device : getDevices()) {
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*device);
        ea::EnduranceAnalyzer analyzer(device);
        // Without a named property the drive is asked only when the analyzer
        // can run on it at all.
        const bool wanted = named ? requested.has(property) : analyzer.canRun().succeeded();
        if (!wanted) {
            continue;
        }
        core::AttributeList out;
        double years = 0.0;
        // years stays 0.0 unless getLifespan succeeds, and it is only formatted on success.
        const core::Status lifespan = analyzer.getLifespan(years);
        job_helpers::keepFirstFailure(result, lifespan);
        if (lifespan.succeeded()) {
            core::Attribute answer(property, yearsText(years));
            answer.setDescription(YEARS);
            out.set(answer);
        } else {
            // A failed drive still answers the property, with the status message as its text, so
            // the caller sees the reason per drive.
            out.set(job_helpers::textProperty(property, lifespan.getMessage()));
        }
        job_helpers::appendProperties(*output, out);
    }
    // The job status is stored before returning so it matches the returned result.
    setStatus(result);
    return result;
}

core::Status EnduranceAnalyzerJob::setProperty(const core::Attribute& requested)
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const DeviceList devices = getDevices();
    // Only exactly one device proceeds; zero or several both give noDeviceSelected.
    if (devices.size() == 1) {
        const auto& device = devices.front();
        SXV_LOG_DEBUG << "Device SN = " << job_helpers::serialNumberOf(*device);
        ea::EnduranceAnalyzer analyzer(device);
        // invalidProperty stands unless the request names the EnduranceAnalyzer property.
        result = features::statuses::invalidProperty();
        if (requested == ea::properties::EnduranceAnalyzer()) {
            SXV_LOG_INFO << "EnduranceAnalyzer reset desired.";
            const std::string value = requested.toString();
            // Only "reset" calls analyzer.reset(); any other value gives invalidArguments and the
            // drive is not touched.
            result =
                core::strings::equals(value, RESET_VALUE, true) ? analyzer.reset() : core::statuses::invalidArguments();
        }
    } else {
        result = features::statuses::noDeviceSelected();
    }
    SXV_LOG_INFO << result.toString();
    setStatus(result);
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
