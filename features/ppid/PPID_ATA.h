#pragma once

// The PPID of an ATA drive: log 9Ah, one sector, the text in its first 24 bytes with the two
// bytes of every word swapped.

#include "features/ppid/PPIDInterface.h"

namespace sxv {
namespace features {
namespace ppid {

constexpr uint8_t ATA_PPID_LOG_ADDRESS = 0x9A;

class PPID_ATA : public PPIDInterface {
public:
    explicit PPID_ATA(const std::shared_ptr<core::Device>& device) : PPIDInterface(device) {}

    core::Status canRun() override;
    core::Status getPPID(std::string& text) override;
    // More than 24 characters: 10/169. A sector size that cannot hold the text: core 36.
    core::Status setPPID(std::string text) override;
};

} // namespace ppid
} // namespace features
} // namespace sxv
