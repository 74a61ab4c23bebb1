#pragma once

// The endurance analyzer job "EnduranceAnalyzer": the expected lifespan of the
// selected drives (GetProperties: "EnduranceAnalyzer", years with two
// decimals) and the reset of one drive's timed-workload counters
// (SetProperty "EnduranceAnalyzer" = "reset", any letter case).

#include <memory>

#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class EnduranceAnalyzerJob : public Job {
public:
    EnduranceAnalyzerJob();
    ~EnduranceAnalyzerJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status setProperty(const core::Attribute& property) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
