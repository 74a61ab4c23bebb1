#pragma once

// The read scan: checks that a drive can deliver its data by reading LBAs and
// reporting the first read that fails. Three modes: the full scan reads every
// LBA from 0 to the last one ("MaximumLBA") inclusive; the fast scan reads
// 3000000 LBAs in runs at random places; the specific scan reads the LBAs the
// request lists in "LBA" (decimal numbers joined by "~"). A drive smaller than
// the fast-scan total is read as many LBAs as it holds, and no read is ever of
// 0 LBAs or past the last LBA.
//
// A failed read of an operating-system error (category 1 or 2) is retried
// shorter (127 LBAs when it was 128 or more, else 1), and after that region
// the scan goes back to its full read length. The read buffer is never
// smaller than what a read moves ("SectorSize" 0 or absent counts as 512).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Payload.h"
#include "features/health_scan/HealthScanInterface.h"

namespace sxv {
namespace features {
namespace health_scan {

// LBAs per read in the full and fast scans.
constexpr uint32_t NVME_READ_LENGTH = 4096;
constexpr uint32_t ATA_READ_LENGTH = 256;
// What the fast scan reads in all, and its progress divisor.
constexpr uint64_t FAST_SCAN_TOTAL = 3000000;
constexpr uint64_t FAST_SCAN_PROGRESS_DIVISOR = 30000;
// READ DMA serves only reads inside all three bounds.
constexpr uint64_t READ_DMA_MAX_LBA = 0xFFFF;
constexpr uint32_t READ_DMA_MAX_COUNT = 255;
constexpr uint64_t READ_DMA_MAX_END = 0xFFFFFFE;
// A failed read of this many LBAs or more is retried with 127, a shorter one with 1.
constexpr uint32_t RETRY_THRESHOLD = 128;
constexpr uint32_t DEFAULT_SECTOR_SIZE = 512;

// The LBAs of "LBA": the text split at "~", every piece of decimal digits that
// fits 64 bits kept in order, any other piece skipped.
std::vector<uint64_t> parseLBAList(const core::Payload& value);

class ReadScan : public HealthScanInterface {
public:
    explicit ReadScan(const std::shared_ptr<core::Device>& device);
    ReadScan(const std::shared_ptr<core::Device>& device, const core::AttributeList& options);
    ~ReadScan() override;

    core::Status canRun() override;
    // Writes "name" = "ReadScan" and the property "Result" with the message
    // of the returned status into `output`.
    core::Status run(std::unique_ptr<core::xml::XmlObject>& output) override;

    core::Status runFull();
    core::Status runFast();
    core::Status runSpecific();

    // One read of `count` LBAs from `lba` into `buffer`, retried shorter on
    // an operating-system error; `count` comes back as the count of the last
    // read sent. The buffer must hold count sectors.
    core::Status readLBA(uint64_t lba, uint16_t& count, core::Payload& buffer);

    // The seed of the fast scan's LBA draws: with one set, a scan reads the same LBAs every
    // time; without one, each fast scan draws a seed of its own from /dev/urandom.
    void setSeed(uint64_t value) { seed = value; }

private:
    bool hasUsableCommandSet() const;
    uint32_t readLength() const;
    uint32_t sectorSize() const;
    bool maximumLBA(uint64_t& last) const;
    core::Status sendRead(uint64_t lba, uint16_t count, core::Payload& buffer);

    std::optional<uint64_t> seed;
};

} // namespace health_scan
} // namespace features
} // namespace sxv
