#pragma once

// The SATA link speed of the maker's Gen3 SATA drives, read from the vendor
// SCT data table 0xC004 and set with the vendor SCT action 0xC004. Speeds are
// in Gbit/s: 1.5, 3.0 and 6.0. A set takes effect after a power cycle.

#include <memory>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/sct/SCT.h"

namespace sxv {
namespace features {
namespace phy_speed {

class PhySpeed : public Feature {
public:
    explicit PhySpeed(const std::shared_ptr<core::Device>& device);
    ~PhySpeed() override;

    // Not on RAID members (10/12), only Gen3 SATA drives (10/3), then the
    // transport's checks.
    virtual core::Status canRun();
    // The current speed; 0 for a code the drive table does not name.
    core::Status getPhySpeed(double& speed);
    // Only exactly 1.5, 3.0 or 6.0 (else 10/51, nothing sent).
    core::Status setPhySpeed(double speed);

private:
    std::shared_ptr<core::Device> device;
    std::unique_ptr<sct::SCT> sct;
};

} // namespace phy_speed
} // namespace features
} // namespace sxv
