#pragma once

// The health-scan job "HealthScan" (Method): runs, on every selected drive,
// the scans its request names ("ReadScan", "HealthScan", "StoreLogs", by the
// presence of the key) in that order, and answers one object per drive
// ("Tavlo SSD", keyed by the serial number) holding each scan's object. All
// log stores of one run save below one time-stamp folder, and with
// "StoreLogs" the tool's own log is saved there too.
//
// A drive holding the running system (a partition marked "OS") is not
// scanned unless "IncludeOS" is true; it is then reported as not checked
// (10/192), never as passed. The job returns the first failing scan's
// status, so a refused, unchecked or failing drive reaches the client.
// "DataIntegrityScan" and "Path" have no meaning on this system: 10/107.

#include <memory>

#include "interfaces/sxvi/interface/Job.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

class HealthScanJob : public Job {
public:
    HealthScanJob();
    ~HealthScanJob() override;

    std::unique_ptr<Job> clone() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    core::Status runMethod(std::unique_ptr<core::xml::XmlObject>& output) override;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
