// Stand-ins for the job interface tests: a job whose three operations are
// scripted, and a device finder that lists prepared devices.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/Properties.h"
#include "core/Status.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"
#include "interfaces/sxvi/interface/Job.h"

namespace jobtest {

using sxv::core::Attribute;
using sxv::core::Device;
using sxv::core::Status;
using sxv::core::xml::XmlObject;
using sxv::interfaces::sxvi::Job;

// Shared between a prototype and its clones, so that a test sees what the
// clone the interface ran was given.
struct Script {
    // Each hook, when left empty, makes the matching ScriptedJob operation fall back to the Job
    // base behaviour.
    std::function<Status(std::unique_ptr<XmlObject>&, Job&)> method;
    std::function<Status(std::unique_ptr<XmlObject>&, Job&)> properties;
    std::function<Status(const Attribute&, Job&)> set;
    // Clones of one prototype may run on several threads at once.
    std::atomic<int> methodCalls{0};
    std::atomic<int> propertiesCalls{0};
    std::atomic<int> setCalls{0};
    // One entry per setProperty call, in the order of the calls.
    std::vector<Attribute> setArguments;
    // One entry per runMethod or getProperties call: a clone of the job's request, or null when
    // the job had none. devicesSeen is filled at the same index with the job's devices.
    std::vector<std::unique_ptr<XmlObject>> requestsSeen;
    std::vector<std::vector<std::shared_ptr<Device>>> devicesSeen;
    std::mutex mutex;

    // The lock keeps the two vectors the same length and their entries paired when several clones
    // record at once.
    void record(Job& job)
    {
        std::lock_guard<std::mutex> lock(mutex);
        requestsSeen.push_back(job.getRequest() ? job.getRequest()->clone() : nullptr);
        devicesSeen.push_back(job.getDevices());
    }
};

class ScriptedJob : public Job {
public:
    // The default job gets a fresh Script of its own and is not exclusive.
    ScriptedJob() : ScriptedJob("Scripted", std::make_shared<Script>(), false) {}
    ScriptedJob(const std::string& name, std::shared_ptr<Script> script, bool exclusiveJob = false)
        : Job(name), script(std::move(script))
    {
        setExclusive(exclusiveJob);
    }

    // The clone shares the script pointer, so the calls and recordings of every clone collect in
    // one Script. The exclusive flag is passed through the constructor and the progress setting
    // copied before copyFrom takes over the base state.
    std::unique_ptr<Job> clone() const override
    {
        auto copy = std::make_unique<ScriptedJob>(getName(), script, isExclusive());
        copy->setSendsProgressReplies(sendsProgressReplies());
        copy->copyFrom(*this);
        return copy;
    }
    std::unique_ptr<XmlObject> describeXml() const override
    {
        auto description = std::make_unique<XmlObject>();
        (*description)["name"] = getName();
        return description;
    }
    // Counts the call, records the request and devices, then runs the scripted hook or the base
    // method.
    Status runMethod(std::unique_ptr<XmlObject>& output) override
    {
        ++script->methodCalls;
        script->record(*this);
        return script->method ? script->method(output, *this) : Job::runMethod(output);
    }
    Status getProperties(std::unique_ptr<XmlObject>& output) override
    {
        ++script->propertiesCalls;
        script->record(*this);
        return script->properties ? script->properties(output, *this) : Job::getProperties(output);
    }
    // Counts and stores the argument but does not call record, so requestsSeen and devicesSeen
    // reflect only method and property reads.
    Status setProperty(const Attribute& property) override
    {
        ++script->setCalls;
        script->setArguments.push_back(property);
        return script->set ? script->set(property, *this) : Job::setProperty(property);
    }

    using Job::setSendsProgressReplies;

    std::shared_ptr<Script> script;
};

// A drive as discovery would leave it: path, serial number, product.
inline Device makeDrive(const std::string& path, const std::string& serial, const std::string& product = "",
                        const std::string& family = "")
{
    namespace props = sxv::core::properties;
    // DevicePath is always set. Empty serial, product or family leave that attribute unset, not
    // set to an empty value.
    Device device;
    device.setAttribute(Attribute(props::DevicePath(), path));
    if (!serial.empty()) {
        device.setAttribute(Attribute(props::SerialNumber(), serial));
    }
    if (!product.empty()) {
        device.setAttribute(Attribute(props::Product(), product));
    }
    if (!family.empty()) {
        device.setAttribute(Attribute(props::ProductFamily(), family));
    }
    return device;
}

// Lists copies of the prepared drives on every scan.
class ListFinder : public sxv::core::DeviceFinder {
public:
    // The vector is shared with clones and with the test, so editing it changes what later scans
    // of every clone return.
    explicit ListFinder(std::shared_ptr<std::vector<Device>> drives)
        : DeviceFinder("ListFinder"), drives(std::move(drives))
    {
    }
    // Appends to devices without clearing it. Each scan makes fresh copies, so whoever receives
    // them can change them without altering the prepared list.
    void scan(std::vector<std::unique_ptr<Device>>& devices) override
    {
        for (const Device& drive : *drives) {
            devices.push_back(std::make_unique<Device>(drive));
        }
    }
    std::unique_ptr<sxv::core::DeviceFinder> clone() const override
    {
        auto copy = std::make_unique<ListFinder>(drives);
        copy->copyFrom(*this);
        return copy;
    }

    std::shared_ptr<std::vector<Device>> drives;
};

// A latch a job waits on until the test opens it.
class Gate {
public:
    // opened never goes back to false, so the gate opens only once and any later wait returns at
    // once.
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        opened = true;
        condition.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers both an open() that ran before wait() and spurious wakeups.
        condition.wait(lock, [this] { return opened; });
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool opened = false;
};

// The value of the reply's property "name" (State, Progress).
inline std::string replyProperty(const XmlObject& reply, const std::string& name)
{
    // Returns the first property with that name. An absent property gives "", which cannot be told
    // apart from an empty value.
    for (const auto& property : reply.properties) {
        if (property->getAttribute("name") == name) {
            return property->getAttribute("value");
        }
    }
    return "";
}

// The status object among the reply's direct children, as a Status.
inline Status replyStatus(const XmlObject& reply)
{
    // Uses the first child whose category is "status". A missing Category or Code stays -1, and
    // std::stoi throws if the value is not numeric.
    for (const auto& object : reply.objects) {
        if (object->getAttribute("category") == "status") {
            int category = -1, code = -1;
            std::string message;
            for (const auto& property : object->properties) {
                const std::string name = property->getAttribute("name");
                const std::string value = property->getAttribute("value");
                if (name == "Category")
                    category = std::stoi(value);
                if (name == "Code")
                    code = std::stoi(value);
                if (name == "Message")
                    message = value;
            }
            return Status(category, code, message);
        }
    }
    // A reply without a status object yields this sentinel, so a test can compare against it.
    return Status(-1, -1, "no status object");
}

// The returned pointer points into reply and is valid only while reply lives; it is null when no
// child has the category "Output". The category is compared with case, as in replyStatus.
inline const XmlObject* replyOutput(const XmlObject& reply)
{
    for (const auto& object : reply.objects) {
        if (object->getAttribute("category") == "Output") {
            return object.get();
        }
    }
    return nullptr;
}

} // namespace jobtest
