#pragma once

// The job "MaxAddress": reads a drive's native maximum LBA (GetProperties,
// "NativeMaxLBA") and sets a new maximum LBA on one drive, from the request's
// parameters "Capacity", "Native", "Percent" or "Value" (Method) or from the
// text of "MaximumLBA" (SetProperty: "native", "50%", "500GB" or an LBA).
// A set takes effect after a power cycle.

#include <cstdint>
#include <memory>

#include "core/AttributeList.h"
#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class MaxAddressJob : public Job {
public:
    // The smallest LBA a "Value" parameter may give.
    static constexpr uint64_t MINIMUM_VALUE_PARAMETER = 0x1FFFFF;
    // A capacity unit: a decimal gigabyte.
    static constexpr uint64_t BYTES_PER_CAPACITY_UNIT = 1000000000ull;

    MaxAddressJob();
    ~MaxAddressJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status setProperty(const core::Attribute& property) override;

    // The set-maximum flow on the one selected drive: appends the drive's
    // status object to the output.
    core::Status runner(std::unique_ptr<core::xml::XmlObject>& output,
                        const std::unique_ptr<core::AttributeList>& parameters);
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
