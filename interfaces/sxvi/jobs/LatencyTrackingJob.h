#pragma once

// The job "LatencyTracking": whether latency tracking is on for each
// selected drive (GetProperties, "LatencyTrackingEnabled"), switching it on
// or off on one drive (SetProperty), and each drive's read or write latency
// statistics (Method, "LatencyStatisticsForReadCommands").

#include <memory>

#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class LatencyTrackingJob : public Job {
public:
    LatencyTrackingJob();
    ~LatencyTrackingJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status getProperties(std::unique_ptr<core::xml::XmlObject>& output) override;
    core::Status setProperty(const core::Attribute& property) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
