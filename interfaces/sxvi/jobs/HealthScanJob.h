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
//
// With "StoreLogs" the time-stamp folder is made exclusively, so two runs
// started in the same second each get a folder (fraction "00", "01" ...
// "99"); when none is free, or "output" cannot be made, the run fails with
// 10/194 before any drive is scanned.

#include <ctime>
#include <functional>
#include <memory>
#include <string>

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

    // The clock the time-stamp folder is named by (the system's by default).
    void setClock(std::function<std::time_t()> now) { clock = std::move(now); }

private:
    // Makes this run's own time-stamp folder under "output": the name of the clock's
    // second with the fraction "00", or, when that folder exists (another run in the
    // same second), the first free one of "01" to "99". Empty when none could be made.
    std::string makeFolder() const;

    std::function<std::time_t()> clock;
};

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
