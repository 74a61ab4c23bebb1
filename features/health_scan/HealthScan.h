#pragma once

// The health scan: judges one drive from the failure events of its nlog, the
// device status of its health metrics and the valid flags of its panic-log
// headers, in that order. Each problem found is a finding; the verdict is
// "SUCCESS" without any and "FAILURE" with the first finding's message.
//
// A drive the scan refuses (a RAID volume, another maker's drive) is never
// given "SUCCESS": its object carries "FAILURE" with the refusal, and run
// returns the refusal. Neither is a drive none of whose three checks could
// read anything (10/33): a drive that was not checked has not passed. A drive judged "FAILURE" returns a failing status too
// (verdictStatus), so a job reports it instead of hiding it behind success.

#include <memory>
#include <vector>

#include "features/health_scan/HealthScanInterface.h"

namespace sxv {
namespace features {
namespace health_scan {

class HealthScan : public HealthScanInterface {
public:
    explicit HealthScan(const std::shared_ptr<core::Device>& device);
    HealthScan(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~HealthScan() override;

    core::Status canRun() override;
    // Writes "name" = "HealthScan" and one property "SUCCESS" or "FAILURE"
    // into `output`. Returns the refusal of canRun, the verdict status of a
    // drive with findings, or success.
    core::Status run(std::unique_ptr<core::xml::XmlObject>& output) override;

    const std::vector<core::Status>& getFindings() const { return findings; }

    // The status a drive with findings is reported with: the first failing
    // finding; a device-status finding (which carries code 0) becomes
    // 10/191 with the device-status text, so the failure is never lost.
    core::Status verdictStatus() const;

private:
    bool run();
    size_t scanNlogs();
    size_t scanDeviceStatus();
    size_t scanPanicHeaders();

    bool canRunPassed;
    std::vector<core::Status> findings;
    // How many of the three checks read their source.
    unsigned checksRun;
};

} // namespace health_scan
} // namespace features
} // namespace sxv
