#pragma once

// SMART of ATA drives: the SMART READ DATA and SMART READ THRESHOLDS sectors,
// turned into records with a Pass/Fail verdict per attribute.

#include "features/smart/SMARTInterface.h"

namespace sxv {
namespace features {
namespace smart {

// One SMART data or thresholds sector.
constexpr uint32_t ATA_SMART_SECTOR_SIZE = 512;
constexpr uint32_t ATA_SMART_ENTRY_COUNT = 30;
constexpr uint32_t ATA_SMART_ENTRY_SIZE = 12;
constexpr uint32_t ATA_SMART_FIRST_ENTRY = 2;

class AtaSMART : public SMARTInterface
{
public:
    explicit AtaSMART(const std::shared_ptr<core::Device>& device);
    ~AtaSMART() override;

    core::Status readSmart() override;
    SMARTAttributeList getSmartAttributes() override;
    core::Status canRun() override;
    core::Status resetTimedWorkloadAttributes() override;
    RawDataMap getRawData() override;

private:
    core::Payload thresholds;
};

} // namespace smart
} // namespace features
} // namespace sxv
