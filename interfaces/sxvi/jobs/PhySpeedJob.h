#pragma once

// The job "PhySpeed": the SATA link speed of the maker's Gen3 SATA drives.

#include <memory>

#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class PhySpeedJob : public Job {
public:
    PhySpeedJob();
    ~PhySpeedJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    // "PhySpeed" of every selected drive, as "1.5 Gbps", "3.0 Gbps", "6.0 Gbps"
    // or "Unknown"; a drive that cannot be read carries the failure's message.
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    // "PhySpeed" (text, in Gbit/s) on one drive.
    core::Status setProperty(const core::Attribute& property) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
