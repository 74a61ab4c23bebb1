#pragma once

// The setting called word 47 (SCT feature code 0xD803), on two products only.

#include <memory>

#include "features/sct/FeatureControl.h"

namespace sxv {
namespace features {
namespace word47 {

class Word47 : public sct::feature_control::FeatureControl {
public:
    explicit Word47(const std::shared_ptr<core::Device>& device);
    ~Word47() override;

    core::Status canRun() override;
};

} // namespace word47
} // namespace features
} // namespace sxv
