#pragma once

// The event log of an ATA drive: the maker's own (a general-purpose log whose
// address depends on product and firmware), that of a drive with an SMI
// controller (vendor-unique 0xFB reads) or that of a drive behind an LSI
// controller (log 0xB7).

#include <cstdint>
#include <memory>

#include "features/event_log/EventLogInterface.h"

namespace sxv {
namespace features {
namespace event_log {

// 6,684,672 bytes: the maker's ATA event log.
constexpr uint32_t ATA_EVENT_LOG_BYTES = 0x660000;
constexpr uint32_t ATA_EVENT_LOG_SECTORS_512 = 0x3300;
constexpr uint8_t ATA_EVENT_LOG_SECTORS_PER_TRANSFER = 128;
constexpr uint8_t LSI_EVENT_LOG_ADDRESS = 0xB7;
constexpr uint32_t LSI_EVENT_LOG_SECTORS = 16;

constexpr uint8_t SMI_ATA_EVENT_COUNT_SUBCOMMAND = 0x24;
constexpr uint8_t SMI_ATA_EVENT_SUBCOMMAND = 0x2A;
constexpr uint8_t SMI_ATA_EVENT_SECTORS = 64;
// The vendor-unique reads move 512-byte blocks.
constexpr uint32_t VENDOR_UNIQUE_BLOCK_BYTES = 512;

class ATAEventLog : public EventLogInterface {
public:
    explicit ATAEventLog(const std::shared_ptr<core::Device>& device);
    ~ATAEventLog() override;

    core::Status canRun() override;
    core::Status readEventLog() override;

    core::Status readTavloEventLog();
    core::Status readSMIEventLog();
    core::Status readLSIEventLog();

    // Log address of the maker's ATA event log for this drive's product and
    // firmware revision: 0xD1, 0xB9 or 0xDE.
    static uint8_t getEventLogAddress(const std::shared_ptr<core::Device>& device);
};

} // namespace event_log
} // namespace features
} // namespace sxv
