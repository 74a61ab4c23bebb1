#pragma once

// Job identifiers, job states, the mail callback through which a job posts
// its replies, and the builders with which a client writes a job request.
//
// A request is one XmlObject:
//   attribute "name"  the job name (a value of sxvi::jobs),
//   attribute "type"  "Method", "GetProperties" or "SetProperty",
//   properties        optionally "Scan" = "true" (rescan the drives first),
//                     then the job's parameters,
//   lists             optionally one list named "Devices" of "Device"
//                     objects, each holding exactly one selector property
//                     (a key that DeviceManager::GetDevice accepts),
//   objects           optionally one object named "Properties": the
//                     requested properties.
//
// A reply is one XmlObject with "name" = the job name, "category" = "Job",
// "identifier" = the job id; the properties "State" and "Progress"; the job's
// status object (category "status"); and, in the final reply of a run, the
// job's output object (category "Output").

#include <cstdint>
#include <memory>
#include <string>

#include "core/Attribute.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

// Names one job run. Ids come from a process-wide counter that starts at 1,
// so they are never 0 and never reused; 0 names the reply to a request for
// an unregistered job.
using JobId = uint64_t;

// The state of a job, shown in its replies.
using JobState = int32_t;
namespace job_states {
constexpr JobState Created = 2;      // constructed, not run
constexpr JobState Running = 4;      // inside Job::run
constexpr JobState Blocked = 5;      // queued behind a running exclusive job
constexpr JobState Finished = 7;     // Job::run returned, whatever its status
constexpr JobState InvalidDrive = 8; // the device selection was refused
} // namespace job_states

// Where a job posts its replies. The callee receives the reply and owns it.
struct JobMailCallback {
    void* context;
    void (*send)(void* context, JobId id, std::unique_ptr<core::xml::XmlObject> reply);

    JobMailCallback() : context(nullptr), send(nullptr) {}
};

// A new request with the job name and type; with `scan`, the property
// "Scan" = "true"; with a non-empty `device`, a "Devices" list selecting it:
// by "Index" when the text is all digits, by "Path" when it contains
// "PHYSICALDRIVE" (ignoring case; a text that begins with it gets the
// prefix "\\.\"), else by "SerialNumber".
std::unique_ptr<core::xml::XmlObject> buildRequest(const std::string& jobName, const std::string& type, bool scan,
                                                   const std::string& device);

// As above, with the selector key given and the device text used unchanged.
std::unique_ptr<core::xml::XmlObject> buildRequest(const std::string& jobName, const std::string& type, bool scan,
                                                   const std::string& device, const std::string& selectorKey);

// Appends a "Devices" list holding one "Device" selector; nothing for an
// empty value.
void addDeviceSelector(core::xml::XmlObject& request, const std::string& value, const std::string& selectorKey);

// Adds the property (its XML form) to the request's first "Properties"
// object, creating that object when there is none.
void addRequestedProperty(core::xml::XmlObject& request, const core::Attribute& property);

// Appends the property, with its "value" set to the text, to the request's
// own properties.
void addRequestParameter(core::xml::XmlObject& request, const core::Attribute& property, const std::string& value);

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
