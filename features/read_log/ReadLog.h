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

// The most bytes any one drive log may make the kit read or hold. The largest
// log a drive keeps, the panic log, is 47,448,064 bytes on 512-byte sectors;
// a length, count or size from a drive that asks for more than this is taken
// as damaged data, never as a reason to allocate.
constexpr uint64_t MAX_DRIVE_LOG_BYTES = 64ull * 1024 * 1024;

// A zeroed buffer for a data-in command of `blocks` blocks of the device's
// sector size (512 bytes when unknown), so the command always carries room for
// its whole transfer. Empty when that would pass MAX_DRIVE_LOG_BYTES.
core::Payload dataInBuffer(const core::Device& device, uint32_t blocks);

// Whether the maker's own logs of a Gen3 SATA drive can be read over ATA read
// log: the reader's own check first, then "drive not supported" for any other drive.
core::Status canReadTavloGen3SATALog(const std::shared_ptr<core::Device>& device);

class ATAReadLog : public Feature {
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

class NVMeReadLog : public Feature {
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
