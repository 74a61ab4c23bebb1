#pragma once

// The PPID of an NVMe drive: read from the vendor identify data the drive's identification
// kept, written with the maker's vendor command C0h.

#include "features/ppid/PPIDInterface.h"

namespace sxv {
namespace features {
namespace ppid {

// Where the PPID field lies in the vendor identify data, and how much of it there must be.
constexpr uint32_t NVME_PPID_FIELD_OFFSET = 20;
constexpr uint32_t NVME_PPID_FIELD_BYTES = 4;
constexpr uint32_t NVME_VENDOR_IDENTIFY_BYTES = 1024;
constexpr uint8_t NVME_SET_PPID_SUBCOMMAND = 0x20;
constexpr uint32_t NVME_SET_PPID_DWORDS = 128;

class PPID_NVMe : public PPIDInterface {
public:
    explicit PPID_NVMe(const std::shared_ptr<core::Device>& device) : PPIDInterface(device) {}

    core::Status canRun() override;
    // The three characters of the field; 10/33 without vendor identify data.
    core::Status getPPID(std::string& text) override;
    // Exactly three characters after trimming, else 10/169.
    core::Status setPPID(std::string text) override;
};

} // namespace ppid
} // namespace features
} // namespace sxv
