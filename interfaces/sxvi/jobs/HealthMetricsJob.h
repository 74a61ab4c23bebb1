#pragma once

// The health metrics job "HealthMetrics": the health properties of the
// selected drives (GetProperties). With one drive the properties are the
// output's own; with several, one "attributeList" object per drive, keyed by
// marketing name and serial number. A request that names no property gets
// the defaults (the NVMe-only ones on NVMe drives only).

#include <memory>
#include <vector>

#include "core/Attribute.h"
#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class HealthMetricsJob : public Job {
public:
    HealthMetricsJob();
    ~HealthMetricsJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;

    // The defaults for every drive, in the order they are reported.
    static std::vector<core::Attribute> commonDefaults();
    // The further defaults for drives with the NVMe command set.
    static std::vector<core::Attribute> nvmeDefaults();
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
