#pragma once

// SMART of the maker's NVMe drives: the vendor SMART log (CAh), whose entries
// look like ATA SMART attributes, and on request the standard SMART / Health
// Information log (02h), both as SMARTAttribute records.

#include "commands/nvme/NvmeRecords.h"
#include "features/smart/SMARTInterface.h"

namespace sxv {
namespace features {
namespace smart {

// One entry of the vendor SMART log (the record TavloNvmeSmartEntry).
constexpr uint32_t NVME_VENDOR_ENTRY_SIZE = sizeof(commands::nvme::TavloNvmeSmartEntry);
// The dword count (zero-based) of both log reads: 516 bytes.
constexpr uint16_t NVME_SMART_LOG_DWORDS = 128;

class NVMeSMART : public SMARTInterface {
public:
    explicit NVMeSMART(const std::shared_ptr<core::Device>& device);
    ~NVMeSMART() override;

    core::Status readSmart() override;
    SMARTAttributeList getSmartAttributes() override;
    core::Status canRun() override;
    core::Status resetTimedWorkloadAttributes() override;
    RawDataMap getRawData() override;

private:
    void appendHealthRecords(SMARTAttributeList& records) const;

    core::Payload healthLog;
};

} // namespace smart
} // namespace features
} // namespace sxv
