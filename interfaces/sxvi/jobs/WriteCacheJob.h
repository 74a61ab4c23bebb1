#pragma once

// The write cache job "WriteCache": GetProperties reads the SCT write cache
// state and reordering state; SetProperty and Method switch the volatile
// cache ("WriteCacheEnabled") or set one of the SCT settings, volatile when
// the Method carries "VolatileFlag" true. Every value is checked for its
// type and whole range before the drive is asked.

#include <memory>

#include "core/AttributeList.h"
#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class WriteCacheJob : public Job {
public:
    WriteCacheJob();
    ~WriteCacheJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status setProperty(const core::Attribute& property) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
