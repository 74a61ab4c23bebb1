/*
 * Runs one job request. run checks the request's name and numbers, dispatches on its type to one
 * of three overridable operations, and records state, times and status around the call. The
 * status, times and device list are guarded by the job mutex, while progress, state and flags are
 * atomics. Features reach the job through callbacks whose void* context is the job itself. A
 * progress change can post a reply, built from that shared state, through the mail callback.
 */
#include "interfaces/sxvi/interface/Job.h"

#include <utility>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "core/Logging.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {

namespace cx = core::xml;

// UTC with microsecond resolution; both the start time and the end time are taken from it.
boost::posix_time::ptime jobClockNow()
{
    return boost::posix_time::microsec_clock::universal_time();
}

// One Name/Value pair for the property list of a reply.
std::unique_ptr<cx::XmlProperty> nameValue(const std::string& name, const std::string& value)
{
    auto property = std::make_unique<cx::XmlProperty>();
    (*property)[cx::tags::Name] = name;
    (*property)[cx::tags::Value] = value;
    return property;
}

} // namespace

JobId Job::nextId()
{
    // Ids name runs for the client; a counter keeps them unique for the life of
    // the process, where object addresses would be reused once a job is freed.
    static std::atomic<JobId> counter(1);
    // fetch_add returns the value from before the increment, so the first job gets 1, and two jobs
    // built at once never share an id.
    return counter.fetch_add(1);
}

// A fresh job reads as a success with no times until run sets them.
Job::Job(const std::string& jobName)
    : id(nextId()), name(jobName), progressReplies(false), progress(0), cancelled(false), exclusive(false),
      state(job_states::Created), status(core::statuses::completedSuccessfully()),
      startTime(boost::posix_time::not_a_date_time), endTime(boost::posix_time::not_a_date_time)
{
}

Job::~Job() = default;

core::Status Job::run(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    core::Status result = statuses::noInputXml();
    // The state turns Running before the start time is taken, so a reader may briefly see Running
    // together with a start time of not_a_date_time.
    setState(job_states::Running);
    {
        std::lock_guard<std::mutex> lock(mutex);
        startTime = jobClockNow();
    }
    if (!output) {
        output = std::make_unique<cx::XmlObject>();
    }

    if (request) {
        const std::string type = request->getAttribute(cx::tags::Type);
        const std::string requestedName = request->getAttribute(cx::tags::Name);
        SXV_LOG_INFO << "Type = " << type;
        SXV_LOG_INFO << "Method Name = " << requestedName;
        // This stays the result when the request names another job: then neither the number check
        // nor any operation runs.
        result = statuses::invalidJobName();
        // A number the type it is read at cannot hold, or a text that is not one whole number,
        // would reach the job as another number than the one asked for: the request is
        // refused before anything is done.
        const cx::XmlProperty* unfit =
            requestedName == name ? core::XmlConverter::findNumberOutOfRange(*request, requestDefinitions) : nullptr;
        if (unfit != nullptr) {
            SXV_LOG_ERROR << "Property " << core::XmlConverter::describeNumberOutOfRange(*unfit, requestDefinitions);
            result = statuses::invalidInput();
        } else if (requestedName == name) {
            result = statuses::invalidMethodType();
            if (type == xml::tags::types::Method) {
                // What the method returns stands, even when it has written
                // output: partial output never turns a failure into success.
                result = runMethod(output);
            } else if (type == xml::tags::types::GetProperties) {
                result = getProperties(output);
            } else if (type == xml::tags::types::SetProperty) {
                // A property is set on exactly one device. The count comes from a copy of the
                // device list taken under the lock.
                const std::size_t deviceCount = getDevices().size();
                if (deviceCount == 1) {
                    std::unique_ptr<core::AttributeList> properties;
                    result = getRequestedSetProperties(properties);
                    if (result.succeeded()) {
                        // On success the list holds exactly one attribute, so begin() names it.
                        result = setProperty(properties->begin()->second);
                    }
                } else if (deviceCount == 0) {
                    result = features::statuses::noDeviceSelected();
                } else {
                    result = features::statuses::multipleDevicesSelected();
                }
            }
            // An operation may have released the output; the caller still gets an object.
            if (!output) {
                output = std::make_unique<cx::XmlObject>();
            }
        }
    }

    {
        std::lock_guard<std::mutex> lock(mutex);
        endTime = jobClockNow();
    }
    // The status is stored before the state turns Finished, so a thread that sees Finished and
    // then reads the status gets this result.
    setStatus(result);
    setState(job_states::Finished);
    return result;
}

void Job::copyFrom(const Job& other)
{
    // Copying a job onto itself changes nothing.
    if (&other == this) {
        return;
    }
    setStatus(other.getStatus());
    // When the other job has no request, this job keeps its own.
    if (other.request) {
        request = other.request->clone();
    }
    // The list holds shared pointers, so both jobs then refer to the same devices.
    setDevices(other.getDevices());
}

core::Status Job::runMethod(std::unique_ptr<core::xml::XmlObject>&)
{
    return features::statuses::featureNotSupported();
}

core::Status Job::getProperties(std::unique_ptr<core::xml::XmlObject>&)
{
    return features::statuses::featureNotSupported();
}

core::Status Job::setProperty(const core::Attribute&)
{
    return features::statuses::featureNotSupported();
}

void Job::setRequest(const core::xml::XmlObject& newRequest)
{
    request = newRequest.clone();
}

DeviceList Job::getDevices() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return devices;
}

void Job::setDevices(const DeviceList& newDevices)
{
    // The copy is built before the lock is taken. Because it is declared before the guard, it is
    // destroyed after the lock is released, so the old devices are freed outside the lock.
    DeviceList copy(newDevices);
    std::lock_guard<std::mutex> lock(mutex);
    devices.swap(copy);
}

void Job::clearDevices()
{
    DeviceList released;
    {
        std::lock_guard<std::mutex> lock(mutex);
        devices.swap(released);
    }
    // The devices (and their open files) may be freed here, outside the lock.
}

core::Status Job::getStatus() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return status;
}

void Job::setStatus(const core::Status& newStatus)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Copies category, code and message into the existing status object rather than assigning a
    // new one.
    status.set(newStatus.getCategory(), newStatus.getCode(), newStatus.getMessage());
}

void Job::setMailCallback(const JobMailCallback& callback)
{
    mailCallback = callback;
}

void Job::setProgress(uint8_t value)
{
    progress.exchange(value);
    // buildReply locks the job mutex to read the status, so this must not be called with the mutex
    // held. The reply goes to the callback together with its context and the job id.
    if (progressReplies && mailCallback.send != nullptr) {
        mailCallback.send(mailCallback.context, id, buildReply());
    }
}

boost::posix_time::ptime Job::getStartTime() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return startTime;
}

boost::posix_time::ptime Job::getEndTime() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return endTime;
}

core::AttributeList Job::getRequestedProperties() const
{
    if (request) {
        // Only the first child named Properties counts; any later one is ignored.
        for (const auto& object : request->objects) {
            if (object->getAttribute(cx::tags::Name) == xml::tags::names::Properties) {
                return core::XmlConverter::toAttributeList(*object);
            }
        }
    }
    return core::AttributeList();
}

core::Status Job::getRequestedSetProperties(std::unique_ptr<core::AttributeList>& properties) const
{
    core::Status result = core::statuses::completedSuccessfully();
    properties.reset(new core::AttributeList(getRequestedProperties()));
    // For example, a request with attributes A and B ends in tooManyProperties, and one attribute
    // of size 0 ends in noPropertyValue.
    if (properties->size() == 1) {
        if (properties->begin()->second.getSize() > 0) {
            return result;
        }
        SXV_LOG_INFO << "Property has no value";
        result = features::statuses::noPropertyValue();
    } else if (properties->empty()) {
        SXV_LOG_INFO << "No properties found";
        result = features::statuses::noProperties();
    } else {
        SXV_LOG_INFO << "Too many properties";
        result = features::statuses::tooManyProperties();
    }
    // Every failure leaves the pointer null, so callers must test the status before using it.
    properties.reset();
    return result;
}

std::unique_ptr<core::xml::XmlObject> Job::buildReply() const
{
    auto reply = std::make_unique<cx::XmlObject>();
    (*reply)[cx::tags::Name] = name;
    (*reply)[cx::tags::Category] = "Job";
    (*reply)[cx::tags::Identifier] = core::strings::toString(static_cast<uint64_t>(id));
    // The state goes out as its integer value.
    reply->properties.push_back(nameValue("State", core::strings::toString(static_cast<int32_t>(getState()))));
    reply->properties.push_back(nameValue("Progress", core::strings::toString(static_cast<uint8_t>(getProgress()))));
    // The job's current status becomes a child object of the reply.
    reply->objects.push_back(core::XmlConverter::statusToXml(getStatus()));
    return reply;
}

bool Job::isCancelledCallback(void* context)
{
    // A null context reads as not cancelled, and the setters below do nothing for one.
    return context != nullptr && static_cast<Job*>(context)->isCancelled();
}

void Job::setStatusCallback(void* context, const core::Status& status)
{
    if (context != nullptr) {
        static_cast<Job*>(context)->setStatus(status);
    }
}

void Job::setProgressCallback(void* context, uint8_t value)
{
    if (context != nullptr) {
        static_cast<Job*>(context)->setProgress(value);
    }
}

features::FeatureCallbacks Job::getFeatureCallbacks()
{
    features::FeatureCallbacks callbacks;
    // The context is a raw pointer to this job, so the job must outlive every use of these
    // callbacks.
    callbacks.context = this;
    callbacks.setProgress = &Job::setProgressCallback;
    callbacks.setStatus = &Job::setStatusCallback;
    callbacks.isCancelled = &Job::isCancelledCallback;
    return callbacks;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
