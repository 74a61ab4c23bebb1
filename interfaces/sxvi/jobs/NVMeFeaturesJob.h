#pragma once

// The NVMe features job "NVMeFeatures": GetProperties reads each requested
// key through the feature class of its identifier (a drive that is not a
// TavloNVMe drive is asked nothing unless keys are named); SetProperty
// writes one key through its class, which checks key, type and value; Method
// dumps one feature ("FeatureId") or a fixed list of fourteen, one object per
// feature and drive.

#include <memory>

#include "core/AttributeList.h"
#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class NVMeFeaturesJob : public Job {
public:
    NVMeFeaturesJob();
    ~NVMeFeaturesJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status setProperty(const core::Attribute& property) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
