#pragma once

// The SATA PHY signal settings of the maker's Gen3 SATA drives: read from the
// vendor SCT data table 0xC002 (amplitude pre-emphasis and slew rate for D1,
// D2 and D4), set as a preset configuration (0 to 3) or as custom values
// (6) with the vendor SCT action 0xC002. A set takes effect after a power
// cycle.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace phy_config {

// The head of data table 0xC002 (little-endian words; slew rate first in each pair).
#pragma pack(push, 1)
struct PhyConfigurationTable {
    uint16_t slewRateD1;
    uint16_t amplitudePreEmphasisD1;
    uint16_t slewRateD2;
    uint16_t amplitudePreEmphasisD2;
    uint16_t slewRateD4;
    uint16_t amplitudePreEmphasisD4;
};
#pragma pack(pop)
static_assert(sizeof(PhyConfigurationTable) == 12, "six words");
static_assert(offsetof(PhyConfigurationTable, slewRateD1) == 0, "slew rate D1 at byte 0");
static_assert(offsetof(PhyConfigurationTable, amplitudePreEmphasisD1) == 2, "amplitude D1 at byte 2");
static_assert(offsetof(PhyConfigurationTable, slewRateD2) == 4, "slew rate D2 at byte 4");
static_assert(offsetof(PhyConfigurationTable, amplitudePreEmphasisD2) == 6, "amplitude D2 at byte 6");
static_assert(offsetof(PhyConfigurationTable, slewRateD4) == 8, "slew rate D4 at byte 8");
static_assert(offsetof(PhyConfigurationTable, amplitudePreEmphasisD4) == 10, "amplitude D4 at byte 10");

// Custom values as the set action carries them (parameter bytes 0-11;
// amplitude first in each pair).
#pragma pack(push, 1)
struct PhyCustomSettings {
    uint16_t amplitudePreEmphasisD1;
    uint16_t slewRateD1;
    uint16_t amplitudePreEmphasisD2;
    uint16_t slewRateD2;
    uint16_t amplitudePreEmphasisD4;
    uint16_t slewRateD4;
};
#pragma pack(pop)
static_assert(sizeof(PhyCustomSettings) == 12, "six words");
static_assert(offsetof(PhyCustomSettings, amplitudePreEmphasisD1) == 0, "amplitude D1 at byte 0");
static_assert(offsetof(PhyCustomSettings, slewRateD1) == 2, "slew rate D1 at byte 2");
static_assert(offsetof(PhyCustomSettings, amplitudePreEmphasisD2) == 4, "amplitude D2 at byte 4");
static_assert(offsetof(PhyCustomSettings, slewRateD2) == 6, "slew rate D2 at byte 6");
static_assert(offsetof(PhyCustomSettings, amplitudePreEmphasisD4) == 8, "amplitude D4 at byte 8");
static_assert(offsetof(PhyCustomSettings, slewRateD4) == 10, "slew rate D4 at byte 10");

// Configuration numbers.
constexpr uint16_t DEFAULT_ENTERPRISE_CONFIG = 0;
constexpr uint16_t CLIENT_CONFIG = 1;
constexpr uint16_t ALTERNATE_ENTERPRISE_CONFIG = 2;
constexpr uint16_t SERVER_USAGE_CONFIG = 3;
constexpr uint16_t CUSTOM_CONFIG = 6;

class PhyConfig : public Feature {
public:
    explicit PhyConfig(const std::shared_ptr<core::Device>& device);
    // The options are the custom values of configuration 6.
    PhyConfig(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~PhyConfig() override;

    // Not on RAID members (10/12), only Gen3 SATA drives (10/3).
    virtual core::Status canRun();
    // The six values of table 0xC002; the slot always gets an object, empty
    // when the read failed or the table is shorter than the six values.
    core::Status parse(std::unique_ptr<core::xml::XmlObject>& slot);
    // The configuration the drive reported in its identify data.
    core::Status get(uint16_t& value);
    // 0 to 3, or 6 with all six custom values given as 16-bit values
    // (else 10/90); any other number 10/89. Nothing is sent on a refusal.
    core::Status set(uint16_t config);
    static std::string getConfigTypeName(uint16_t config);

    void setAmplitudePreEmphasisD1(uint16_t value);
    void setSlewRateD1(uint16_t value);
    void setAmplitudePreEmphasisD2(uint16_t value);
    void setSlewRateD2(uint16_t value);
    void setAmplitudePreEmphasisD4(uint16_t value);
    void setSlewRateD4(uint16_t value);

private:
    // Configuration 3 is for the maker's server drives from firmware 0043 on.
    bool serverUsageAllowed() const;
    // The custom values, each only from an option of type uint16 and 2 bytes.
    bool customSettings(PhyCustomSettings& settings) const;

    std::shared_ptr<core::Device> device;
};

} // namespace phy_config
} // namespace features
} // namespace sxv
