#pragma once

// Readers of the drive's internal logs. They know nothing of a log's content:
// the caller picks the log and the amount through the input properties, calls
// sendCommand, checks the status and takes the bytes.

#include <cstdint>
#include <memory>

#include "core/AttributeList.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "core/xml/XmlElement.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace read_log {

// READ LOG EXT addresses 65536 pages of a log with its 16-bit page number.
constexpr uint32_t ATA_LOG_PAGE_LIMIT = 65536;
constexpr uint8_t ATA_DEFAULT_SECTORS_PER_TRANSFER = 255;
// The most one NVMe vendor log read moves.
constexpr uint32_t NVME_LOG_PIECE_BYTES = 4096;
// The maker's vendor-specific log read command.
constexpr uint8_t NVME_READ_LOG_OPCODE = 0xD2;

class ATAReadLog : public Feature
{
public:
    explicit ATAReadLog(const std::shared_ptr<core::Device>& device);
    // The feature's properties become a copy of `inputs`; "LogAddress",
    // "PageNum" and "SectorCount" are set to 0 where it lacks them.
    ATAReadLog(const std::shared_ptr<core::Device>& device, const core::AttributeList& inputs);
    ~ATAReadLog() override;

    void setLogAddress(uint8_t value);
    void setPageNum(uint16_t value);
    void setSectorCount(uint32_t value);
    void setSectorsPerTransfer(uint8_t value);

    core::Status canRun();
    // Reads SectorCount pages from PageNum on, in pieces of at most
    // SectorsPerTransfer pages. A range past the last page is refused with
    // "Request is out of bounds." before anything is sent.
    core::Status sendCommand();

    core::Payload& getLogData() { return logData; }
    std::unique_ptr<core::xml::XmlObject> getXml();

private:
    std::shared_ptr<core::Device> device;
    core::Payload logData;
};

class NVMeReadLog : public Feature
{
public:
    explicit NVMeReadLog(const std::shared_ptr<core::Device>& device);
    // Without a device: for holding inputs only; it must not be asked to send.
    NVMeReadLog();
    ~NVMeReadLog() override;

    void setLogPage(uint32_t value);
    void setDWORDOffset(uint32_t value);
    void setBytes(uint32_t value);

    core::Status canRun();
    core::Status sendCommand();

    core::Payload& getLogData() { return logData; }

private:
    std::shared_ptr<core::Device> device;
    core::Payload logData;
};

} // namespace read_log
} // namespace features
} // namespace sxv
