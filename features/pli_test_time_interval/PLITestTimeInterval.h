#pragma once

// The PLI test time interval of the maker's Gen3 SATA drives (SCT feature
// code 0xD000): 0 to 6; anything above is refused before the drive is asked.

#include <memory>

#include "features/sct/FeatureControl.h"

namespace sxv {
namespace features {
namespace pli_test_time_interval {

// The largest interval the drive takes.
constexpr uint16_t MAX_INTERVAL = 6;

class PLITestTimeInterval : public sct::feature_control::FeatureControl {
public:
    explicit PLITestTimeInterval(const std::shared_ptr<core::Device>& device);
    ~PLITestTimeInterval() override;

    core::Status canRun() override;
    core::Status setValue(uint16_t value) override;
};

} // namespace pli_test_time_interval
} // namespace features
} // namespace sxv
