#pragma once

// The event log of an NVMe drive: the maker's own (vendor log page 1) or that
// of a drive with an SMI controller (vendor read 0xC2).

#include <cstdint>

#include "features/event_log/EventLogInterface.h"

namespace sxv {
namespace features {
namespace event_log {

// The maker's NVMe event log lies in this vendor log page behind a
// 4096-byte header.
constexpr uint32_t NVME_EVENT_LOG_PAGE = 1;
constexpr uint32_t NVME_EVENT_LOG_HEADER_BYTES = 4096;
constexpr uint32_t NVME_EVENT_LOG_HEADER_DWORDS = 1024;

// The SMI controller's vendor read: the header, then one read per event.
constexpr uint8_t SMI_NVME_EVENT_HEADER_SUBCOMMAND = 0x40;
constexpr uint32_t SMI_NVME_EVENT_HEADER_DWORDS = 2048;
constexpr uint32_t SMI_NVME_EVENT_HEADER_BYTES = 8192;
constexpr uint8_t SMI_NVME_EVENT_SUBCOMMAND = 0x57;

class NVMeEventLog : public EventLogInterface {
public:
    explicit NVMeEventLog(const std::shared_ptr<core::Device>& device);
    ~NVMeEventLog() override;

    core::Status canRun() override;
    core::Status readEventLog() override;

    core::Status readTavloEventLog();
    core::Status readSMIEventLog();
};

} // namespace event_log
} // namespace features
} // namespace sxv
