#pragma once

// The error recovery control job "ErrorRecoveryControl": GetProperties reads
// the read and write error recovery timers, SetProperty sets one of them.

#include <memory>

#include "core/AttributeList.h"
#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class ErrorRecoveryControlJob : public Job {
public:
    ErrorRecoveryControlJob();
    ~ErrorRecoveryControlJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status setProperty(const core::Attribute& property) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
