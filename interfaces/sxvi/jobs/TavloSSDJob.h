#pragma once

// The drive-properties job "TavloSSD", behind the tool's drive listing.
//
// GetProperties answers, per selected drive, one object (category
// "attributeList", key = marketing name + " " + serial number) holding the
// requested properties: those of the drive's own property list, and those
// that other jobs serve (each routed key is asked of its job, one drive and
// one key at a time). A request that names no property gets everything the
// drive and the serving jobs have; a named property that nobody provides is
// answered "Property not found".
//
// Method lists the selected drives with their complete description.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/Attribute.h"
#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class TavloSSDJob : public Job {
public:
    // Ordered by key without regard to case.
    using PropertyJobs = std::map<core::Attribute, std::shared_ptr<Job>>;

    TavloSSDJob();
    ~TavloSSDJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;

    const PropertyJobs& getPropertyJobs() const { return propertyJobs; }
    // Routes a key to a job. The table is built by the constructor; this
    // lets a test (or a later subsystem) put a job behind a key.
    void setPropertyJob(const core::Attribute& property, const std::shared_ptr<Job>& job);

    // The routed keys in the order they are added, and the name of the job
    // that serves each. Jobs that this build does not have leave their keys
    // unrouted: such a key is answered like any other unknown property.
    static const std::vector<std::pair<core::Attribute, std::string>>& routedProperties();

private:
    PropertyJobs propertyJobs;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
