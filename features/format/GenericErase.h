#pragma once

// The erase chosen for an NVMe drive reached through the operating system's
// own NVMe driver, which cannot pass Format NVM on. It makes the erase
// family's checks; it has no way to erase such a drive, so its format answers
// a failure once the checks pass, never a success.

#include <memory>

#include "features/format/Format.h"

namespace sxv {
namespace features {
namespace format {

class GenericErase : public Format {
public:
    explicit GenericErase(const std::shared_ptr<core::Device>& device);
    GenericErase(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~GenericErase() override;

    core::Status format() override;
    core::Status canRun() override;
};

} // namespace format
} // namespace features
} // namespace sxv
