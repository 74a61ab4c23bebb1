#pragma once

// The erase front behind the tool's "delete": it picks the erase for the drive
// when it is built (secure erase, else sanitize, for ATA; Format NVM for NVMe;
// the generic erase behind the operating system's NVMe driver) and forwards
// its checks and the erase to it.

#include <memory>

#include "features/format/Format.h"

namespace sxv {
namespace features {
namespace format {

class Delete : public Format {
public:
    explicit Delete(const std::shared_ptr<core::Device>& device);
    Delete(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    // As above, with the in-use check of every candidate reading /sys and
    // /proc below `systemRoot`.
    Delete(const std::shared_ptr<core::Device>& device, const core::AttributeList& options,
           const std::string& systemRoot, const Sleeper& sleeper = Sleeper());
    ~Delete() override;

    core::Status format() override;
    core::Status canRun() override;

    // The chosen erase; null when the drive has neither command set.
    Format* getFormatObject() const { return formatObject.get(); }

private:
    void setFormatObject();
    template <class Erase>
    core::Status choose(const char* name);

    std::unique_ptr<Format> formatObject;
};

} // namespace format
} // namespace features
} // namespace sxv
