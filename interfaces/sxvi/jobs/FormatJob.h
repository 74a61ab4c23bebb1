#pragma once

// The erase job "Format" (type "Method"): erases exactly one selected drive
// with the erase method named by the request's "Type" ("Delete" when absent)
// and answers one status object keyed by the drive's serial number.

#include <memory>
#include <string>

#include "core/AttributeList.h"
#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class FormatJob : public Job {
public:
    FormatJob();
    ~FormatJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;

    core::Status runner(std::unique_ptr<core::xml::XmlObject>& output, const std::string& type,
                        const core::AttributeList& options, const DeviceList& devices);

    // Where the erase's in-use check reads /sys and /proc ("" on a real host).
    void setSystemRoot(const std::string& root) { systemRoot = root; }

private:
    std::string systemRoot;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
