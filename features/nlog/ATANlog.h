#pragma once

// The nlog reader of the maker's ATA drives: a vendor general-purpose log,
// whose address depends on the product family and firmware revision.

#include <memory>

#include "features/nlog/NlogInterface.h"

namespace sxv {
namespace features {
namespace nlog {

constexpr uint8_t NLOG_LOG_ADDRESS_OLD = 0xD1;
constexpr uint8_t NLOG_LOG_ADDRESS_NEW = 0xBA;
constexpr uint8_t NLOG_LOG_ADDRESS_DEFAULT = 0xDF;

class ATANlog : public NlogInterface {
public:
    explicit ATANlog(const std::shared_ptr<core::Device>& device);
    ~ATANlog() override;

    // The log address of the nlog on this drive, from its "Product" and
    // "Firmware" properties; sends nothing.
    uint8_t getNlogAddress();

    core::Status canRun() override;
    // Reads one sector for the header, then the whole image as the header
    // sizes it, and keeps it filtered. A size beyond what a log can hold is
    // refused as invalid nlog data.
    core::Status readNlog() override;
};

} // namespace nlog
} // namespace features
} // namespace sxv
