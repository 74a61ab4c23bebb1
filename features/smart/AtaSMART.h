#pragma once

// SMART of ATA drives: the SMART READ DATA and SMART READ THRESHOLDS sectors,
// turned into records with a Pass/Fail verdict per attribute.

#include "features/smart/SMARTInterface.h"

namespace sxv {
namespace features {
namespace smart {

// The two sectors are the records AtaSmartData and AtaSmartThresholds
// (commands/ata/AtaRecords.h).
class AtaSMART : public SMARTInterface {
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
