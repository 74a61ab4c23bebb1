#pragma once

// The SCT feature control job "SCTFeatureControl": the PLI test time
// interval, physical sector size, temperature logging interval and word 47 of
// the maker's Gen3 SATA drives. GetProperties reads them, SetProperty sets
// one (kept across power cycles), Method sets one, volatile when it carries
// "VolatileFlag" true.

#include <memory>

#include "core/AttributeList.h"
#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class SCTFeatureControlJob : public Job {
public:
    SCTFeatureControlJob();
    ~SCTFeatureControlJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status setProperty(const core::Attribute& property) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
