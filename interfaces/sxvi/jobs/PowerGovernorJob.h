#pragma once

// The job "PowerGovernor": the power governor mode of the selected drives
// with its text, and on SATA drives the burst and average power in
// milliwatts (GetProperties); the mode of one drive, or of every member of a
// RAID volume (SetProperty). A set checks every target before it changes any,
// and reports one status object per target, keyed by serial number.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class PowerGovernorJob : public Job {
public:
    PowerGovernorJob();
    ~PowerGovernorJob() override;

    core::Status run(std::unique_ptr<core::xml::XmlObject>& output) override;
    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status setProperty(const core::Attribute& property) override;

private:
    // Serial number and status of each target of the last set.
    std::vector<std::pair<std::string, core::Status>> targetResults;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
