#pragma once

// The physical sector size of the maker's Gen3 SATA drives (SCT feature code
// 0xD801), given in bytes: 512 is sent as state 0, 4096 as state 1. Reading
// returns the raw state. One product does not have the setting.

#include <memory>

#include "features/sct/FeatureControl.h"

namespace sxv {
namespace features {
namespace physical_sector_size {

class PhysicalSectorSize : public sct::feature_control::FeatureControl {
public:
    explicit PhysicalSectorSize(const std::shared_ptr<core::Device>& device);
    ~PhysicalSectorSize() override;

    core::Status canRun() override;
    // 512 or 4096; 10/59 for any other size, nothing sent.
    core::Status setValue(uint16_t bytes) override;
};

} // namespace physical_sector_size
} // namespace features
} // namespace sxv
