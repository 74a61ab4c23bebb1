#pragma once

// The PPID front: checks the drive, then forwards to the ATA or NVMe implementation chosen
// by the drive's command sets.

#include <memory>
#include <string>

#include "features/ppid/PPIDInterface.h"

namespace sxv {
namespace features {
namespace ppid {

class PPID : public PPIDInterface {
public:
    explicit PPID(const std::shared_ptr<core::Device>& device);
    ~PPID() override;

    // Not the maker's drive 10/1; RAID volume 10/11; disable logical state 10/2; a drive
    // without the controller that keeps a PPID 10/3; neither ATA nor NVMe core 35.
    core::Status canRun() override;
    core::Status getPPID(std::string& text) override;
    core::Status setPPID(std::string text) override;

private:
    void setPPIDObject();

    std::unique_ptr<PPIDInterface> implementation;
};

} // namespace ppid
} // namespace features
} // namespace sxv
