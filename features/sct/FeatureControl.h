#pragma once

// SCT feature control: the state of one drive feature, named by its SCT
// feature code, is set (function 1, with the option flags: keep across power
// cycles unless "VolatileFlag") and read back (function 2; the option flags
// by function 3). Only the maker's Gen3 SATA drives take it. The settings
// built on it narrow canRun and translate the value given to setValue.

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/sct/DataTable.h"
#include "features/sct/SCT.h"

namespace sxv {
namespace features {
namespace sct {
namespace feature_control {

class FeatureControl : public Feature {
public:
    FeatureControl(const std::shared_ptr<core::Device>& device, uint16_t featureCode);
    ~FeatureControl() override;

    // "TavloGen3SATA", then the transport's checks; not reported.
    virtual core::Status canRun();
    // Function 1 with the state; reported.
    virtual core::Status setValue(uint16_t state);

    // Function 2; `state` is written only on success. Reported.
    core::Status readValue(uint16_t& state);
    // Function 3; `flags` is written only on success. Reported.
    core::Status readOptionFlag(uint16_t& flags);
    void setVolatileFlag(bool value);

    core::Status sendFeatureControlSct(uint16_t functionCode, uint16_t value);

protected:
    std::shared_ptr<core::Device> device;
    std::unique_ptr<SCT> sct;
};

} // namespace feature_control
} // namespace sct
} // namespace features
} // namespace sxv
