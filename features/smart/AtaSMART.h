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
    std::unique_ptr<SMARTAttribute> getSmartAttribute(const std::string& id) override;
    core::Status canRun() override;
    core::Status resetTimedWorkloadAttributes() override;
    RawDataMap getRawData() override;

private:
    // The records of the tables as they stand now, parsed again only when the tables'
    // bytes or the device properties the parse reads have changed since the last parse:
    // one reading asks for single attributes many times.
    const SMARTAttributeList& currentRecords();
    SMARTAttributeList parseSmartAttributes();

    core::Payload thresholds;

    // Every device property that changes the parsed records: which attributes are kept and
    // how the raw value is read (Product, LSI), their descriptions (OEM, TavloGen3SATA,
    // TavloNVMe) and the decoded raw fields (Tavlo, Product, OEM, TavloGen3SATA, TavloNVMe).
    struct ParseInputs {
        std::string product;
        std::string oem;
        bool behindLsi = false;
        bool maker = false;
        bool gen3Sata = false;
        bool makerNvme = false;

        static ParseInputs of(const core::AttributeList& deviceProperties);
        bool operator==(const ParseInputs& other) const;
    };

    struct ParsedTables {
        core::Payload data; // copies of the SMART data and thresholds parsed
        core::Payload thresholds;
        ParseInputs inputs; // the device properties when parsed
        SMARTAttributeList records;
    };
    std::unique_ptr<ParsedTables> parsed;
};

} // namespace smart
} // namespace features
} // namespace sxv
