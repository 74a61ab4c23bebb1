// Stand-ins for the tool feature's tests: a job that records the requests it
// is given and answers with a prepared output and status, and a device finder
// that lists prepared drives, so that no real drive is touched.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Attribute.h"
#include "core/Device.h"
#include "core/DeviceFinder.h"
#include "core/Properties.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "interfaces/sxvi/interface/Job.h"
#include "tool/PelmoraFeature.h"

namespace tooltest {

using sxv::core::Attribute;
using sxv::core::Device;
using sxv::core::Status;
using sxv::core::xml::XmlObject;
using sxv::core::xml::XmlProperty;

// Shared by a prototype and its clones: what the test prepares and what the
// job the interface ran has seen.
struct JobScript {
    std::unique_ptr<XmlObject> output; // cloned into the job's output when set
    Status status;                     // what the job returns
    std::vector<std::unique_ptr<XmlObject>> requests;
};

class RecordingJob : public sxv::interfaces::sxvi::Job {
public:
    RecordingJob(const std::string& name, std::shared_ptr<JobScript> script) : Job(name), script(std::move(script)) {}

    std::unique_ptr<Job> clone() const override
    {
        auto copy = std::make_unique<RecordingJob>(getName(), script);
        copy->copyFrom(*this);
        return copy;
    }
    std::unique_ptr<XmlObject> describeXml() const override { return std::make_unique<XmlObject>(); }
    Status runMethod(std::unique_ptr<XmlObject>& output) override { return answer(output); }
    Status getProperties(std::unique_ptr<XmlObject>& output) override { return answer(output); }

private:
    Status answer(std::unique_ptr<XmlObject>& output)
    {
        script->requests.push_back(getRequest() ? getRequest()->clone() : nullptr);
        if (script->output)
            output = script->output->clone();
        return script->status;
    }

    std::shared_ptr<JobScript> script;
};

class ListFinder : public sxv::core::DeviceFinder {
public:
    explicit ListFinder(std::vector<Device> drives) : DeviceFinder("ToolTestFinder"), drives(std::move(drives)) {}
    void scan(std::vector<std::unique_ptr<Device>>& devices) override
    {
        for (const Device& drive : drives)
            devices.push_back(std::make_unique<Device>(drive));
    }
    std::unique_ptr<sxv::core::DeviceFinder> clone() const override
    {
        auto copy = std::make_unique<ListFinder>(drives);
        copy->copyFrom(*this);
        return copy;
    }

private:
    std::vector<Device> drives;
};

inline Device makeDrive(const std::string& path, const std::string& serial)
{
    namespace props = sxv::core::properties;
    Device device;
    device.setAttribute(Attribute(props::DevicePath(), path));
    device.setAttribute(Attribute(props::SerialNumber(), serial));
    return device;
}

// Points a feature's interface at one prepared drive instead of the host's.
inline void useFakeDrives(plm::PelmoraFeature& feature)
{
    auto& manager = feature.getInterface().getDeviceManager();
    manager.getDeviceFinders().clear();
    manager.getDeviceFinderExtensions().clear();
    manager.setIdentifyOnScan(false);
    manager.addDeviceFinder(ListFinder({makeDrive("/dev/fake0", "SER0001")}));
}

inline std::unique_ptr<XmlProperty> makeProperty(const std::string& name, const std::string& value,
                                                 const std::string& description = "")
{
    auto property = std::make_unique<XmlProperty>();
    (*property)["name"] = name;
    (*property)["value"] = value;
    if (!description.empty())
        (*property)["description"] = description;
    return property;
}

inline std::unique_ptr<XmlObject> makeStatus(const std::string& category, const std::string& code,
                                             const std::string& message)
{
    auto status = std::make_unique<XmlObject>();
    (*status)["category"] = "status";
    status->properties.push_back(makeProperty("Category", category));
    status->properties.push_back(makeProperty("Code", code));
    status->properties.push_back(makeProperty("Message", message));
    return status;
}

} // namespace tooltest
