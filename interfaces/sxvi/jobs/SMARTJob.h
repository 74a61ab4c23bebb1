#pragma once

// The SMART job "SMART": reads the SMART attributes of every selected drive
// (GetProperties) and answers one object per drive ("SMART Attributes", keyed
// by the serial number) with one object per attribute inside it. A drive whose
// read fails is answered by its status object instead.
//
// Request: an optional parameter "ID" (one attribute, ignoring case) and an
// optional "Properties" object naming the columns to keep.
//
// The job returns the first failing drive's status, so a failing drive is
// never hidden behind a later one that reads well.

#include <memory>

#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class SMARTJob : public Job {
public:
    SMARTJob();
    ~SMARTJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
