#pragma once

// The job "PhyConfig": the SATA PHY signal settings of the maker's Gen3 SATA
// drives, read as six values and set as a preset or custom configuration.

#include <memory>

#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class PhyConfigJob : public Job {
public:
    PhyConfigJob();
    ~PhyConfigJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    // The six PHY signal values of every selected drive, one object per drive
    // keyed by its serial number (the status object when the read fails),
    // and the drive's configuration number as the property "PhyConfig"
    // (the failure's message when it cannot be had).
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    // "PhyConfig" with, for configuration 6, the six custom values.
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
    // "PhyConfig" (uint16) on one drive: a preset configuration.
    core::Status setProperty(const core::Attribute& property) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
