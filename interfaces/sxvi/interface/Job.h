#pragma once

// The base of every job: a named unit of work that the job interface clones
// from a registered prototype for each request, hands the request and the
// selected devices, runs once on one thread, and reports through replies.
//
// The base dispatches the request on its type to runMethod, getProperties or
// setProperty, lends itself to features as the context of their callbacks,
// and builds the job's replies. A job's operations report failures through
// their returned Status; run keeps that status whatever the operation put
// into its output, so a failing job is never reported as successful.
//
// Threads: run and the features it starts execute on one thread. Other
// threads of the interface read the state, the flags, the end time, the id
// and the device list while the job runs, and cancel it. Progress, the flags
// and the state are atomic; status, times and devices are guarded by the job
// mutex, which is never held while an operation or a callback runs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "core/Attribute.h"
#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/PropertiesTable.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"
#include "interfaces/sxvi/interface/JobNames.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "interfaces/sxvi/interface/JobStatuses.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

using DeviceList = std::vector<std::shared_ptr<core::Device>>;

class Job {
public:
    explicit Job(const std::string& name);
    virtual ~Job();

    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Runs the request: its "name" must be this job's name, and its "type"
    // selects the operation. Sets the state (Running, then Finished), the
    // start and end times, and stores the result as the job's status.
    //   no request                       -> 11/2
    //   another job's name               -> 11/3
    //   "Method"                         -> what runMethod returns
    //   "GetProperties"                  -> what getProperties returns
    //   "SetProperty", one device        -> the property check, then setProperty
    //   "SetProperty", no / several      -> 10/5 / 10/6
    //   any other type                   -> 11/5
    // `output` holds an empty object; the operations fill or replace it and
    // leave a non-null one.
    virtual core::Status run(std::unique_ptr<core::xml::XmlObject>& output);

    // A new job of the same class with this job's status, request and devices.
    virtual std::unique_ptr<Job> clone() const = 0;
    // A request template of the job: its name, a type and one property per
    // parameter it accepts.
    virtual std::unique_ptr<core::xml::XmlObject> describeXml() const = 0;
    // Copies the other job's status, a clone of its request (when it has one)
    // and its device list. Name, id, flags, state, progress, mail callback and
    // times are the job's own.
    virtual void copyFrom(const Job& other);

    // The three operations; the base answers 10/34 "not supported".
    virtual core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output);
    virtual core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output);
    virtual core::Status setProperty(const core::Attribute& property);

    std::string getName() const { return name; }
    JobId getId() const { return id; }

    JobState getState() const { return state.load(); }
    void setState(JobState value) { state.exchange(value); }

    // The request, or null (prototypes have none).
    const std::unique_ptr<core::xml::XmlObject>& getRequest() const { return request; }
    // Replaces the request by a clone of `newRequest`.
    void setRequest(const core::xml::XmlObject& newRequest);

    // A copy of the selected devices, in selection order.
    DeviceList getDevices() const;
    void setDevices(const DeviceList& newDevices);
    void clearDevices();

    core::Status getStatus() const;
    void setStatus(const core::Status& newStatus);

    void setMailCallback(const JobMailCallback& callback);

    bool isCancelled() const { return cancelled.load(); }
    // Once set, the flag stays set.
    void cancel() { cancelled.store(true); }
    // An exclusive job never shares a device with another running job.
    bool isExclusive() const { return exclusive.load(); }

    uint8_t getProgress() const { return progress.load(); }
    // Stores the progress and, for a job that sends progress replies and has
    // a mail callback, posts a reply.
    void setProgress(uint8_t value);
    bool sendsProgressReplies() const { return progressReplies; }

    // UTC, microseconds; not_a_date_time until set.
    boost::posix_time::ptime getStartTime() const;
    boost::posix_time::ptime getEndTime() const;

    // The attributes of the request's first child object named "Properties";
    // an empty list when there is none. Needs a request.
    core::AttributeList getRequestedProperties() const;

    // The single property of a "SetProperty" request. On success `properties`
    // holds a list of exactly one attribute with a value; otherwise it is
    // reset to null and the status says why (10/38 none, 10/37 several,
    // 10/39 no value).
    core::Status getRequestedSetProperties(std::unique_ptr<core::AttributeList>& properties) const;

    // A reply with the name, id, state, progress and status of the job; the
    // interface appends the output object to the final one.
    std::unique_ptr<core::xml::XmlObject> buildReply() const;

    // The callbacks a job hands to every feature it runs (context = the job).
    static bool isCancelledCallback(void* context);
    static void setStatusCallback(void* context, const core::Status& status);
    static void setProgressCallback(void* context, uint8_t progress);
    features::FeatureCallbacks getFeatureCallbacks();

protected:
    // For the constructors of jobs that change these defaults.
    void setExclusive(bool value) { exclusive.store(value); }
    void setSendsProgressReplies(bool value) { progressReplies = value; }
    // The definitions the job's operations read the request's properties with. A number one
    // of them cannot hold would reach the operation as another number: the request is
    // refused as one whose number its declared type cannot hold. None by default.
    void setRequestDefinitions(const std::vector<core::property_table::Rows>& areas) { requestDefinitions = areas; }

private:
    static JobId nextId();

    const JobId id;
    DeviceList devices;
    std::unique_ptr<core::xml::XmlObject> request;
    std::vector<core::property_table::Rows> requestDefinitions;
    std::string name;
    bool progressReplies;
    JobMailCallback mailCallback;
    std::atomic<uint8_t> progress;
    std::atomic<bool> cancelled;
    std::atomic<bool> exclusive;
    std::atomic<JobState> state;
    mutable std::mutex mutex;
    core::Status status;
    boost::posix_time::ptime startTime;
    boost::posix_time::ptime endTime;
};

// The clone every concrete job writes: a fresh object of its class, then the
// base state copied over.
template <class Concrete>
std::unique_ptr<Job> cloneJob(const Concrete& self)
{
    std::unique_ptr<Concrete> copy(new Concrete());
    copy->copyFrom(self);
    return copy;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
