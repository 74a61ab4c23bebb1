#pragma once

// The SMART feature the rest of the kit constructs: it picks the ATA or NVMe
// implementation by the drive's command sets and forwards to it.

#include <memory>

#include "features/smart/SMARTInterface.h"

namespace sxv {
namespace features {
namespace smart {

class SMART : public SMARTInterface {
public:
    explicit SMART(const std::shared_ptr<core::Device>& device);
    ~SMART() override;

    // ATA (or SMART) comes first: a drive offering both ATA and NVMe gets the
    // ATA implementation. Only the maker's NVMe drives get one for NVMe.
    void setSmartObject();

    void setIncludeNVMeSmartHealthLog(bool include) override;
    core::Status readSmart() override;
    SMARTAttributeList getSmartAttributes() override;
    std::unique_ptr<SMARTAttribute> getSmartAttribute(const std::string& id) override;
    core::Status canRun() override;
    core::Status resetTimedWorkloadAttributes() override;
    RawDataMap getRawData() override;

    // The chosen implementation, or null.
    SMARTInterface* getSmartObject() const { return smartObject.get(); }

private:
    std::unique_ptr<SMARTInterface> smartObject;
};

} // namespace smart
} // namespace features
} // namespace sxv
