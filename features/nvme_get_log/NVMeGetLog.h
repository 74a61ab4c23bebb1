#pragma once

// Reads one NVMe log page with Get Log Page and keeps the bytes the drive
// returned. The page, namespace, length and offset are the feature's
// properties; one sendGetLogPage sends one command.

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"
#include "features/FeatureConstants.h"

namespace sxv {
namespace features {
namespace nvme_get_log {

// Log page identifiers the kit reads.
namespace log_ids {
constexpr uint32_t HOST_INITIATED_TELEMETRY = 0x07;
constexpr uint32_t SMART_HEALTH = 0x02;
constexpr uint32_t LATENCY_LOGS_READS = 0xC1;
constexpr uint32_t LATENCY_LOGS_WRITES = 0xC2;
constexpr uint32_t TEMP_STATISTICS = 0xC5;
constexpr uint32_t RDT_TELEMETRY = 0xC6;
constexpr uint32_t SMART_ATTRIBUTES = 0xCA;
} // namespace log_ids

// Log pages give temperatures in kelvin.
constexpr int32_t KELVIN_TO_CELCIUS_CONSTANT = 273;

class NVMeGetLog : public Feature {
public:
    // numDWORDs is the zero-based dword count (NUMD): the read transfers
    // 4 x (numDWORDs + 1) bytes.
    NVMeGetLog(const std::shared_ptr<core::Device>& device, uint8_t logId, uint16_t numDWORDs);
    ~NVMeGetLog() override;

    // The drive must be the maker's and reachable through "NVME".
    core::Status canRun();
    core::Status sendGetLogPage();

    void setNamespaceId(uint32_t namespaceId);
    void setNumDWORDs(uint16_t count);
    void setLogPageOffset(uint64_t offset);

    // The bytes of the last successful read; a failed read leaves them as
    // they were, so check the read's status first.
    core::Payload& getLogData() { return logData; }

    // An empty object until a read succeeded; the caller owns the result.
    virtual std::unique_ptr<core::xml::XmlObject> getXml();

protected:
    std::shared_ptr<core::Device> device;
    core::Payload logData;
};

} // namespace nvme_get_log
} // namespace features
} // namespace sxv
