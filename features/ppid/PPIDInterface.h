#pragma once

// The PPID: a short text the maker's drives keep in a vendor area (an ATA log on ATA drives,
// the vendor part of the identify data on NVMe drives), read and written through one front.

#include <memory>
#include <string>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace ppid {

// The longest PPID an ATA drive keeps (log 9Ah, bytes 0-23).
constexpr std::size_t ATA_PPID_LENGTH = 24;
// An NVMe drive keeps three characters: the low three bytes of the big-endian value in
// bytes 20-23 of its vendor identify data, written and read back in that one width.
constexpr std::size_t NVME_PPID_LENGTH = 3;

class PPIDInterface : public Feature {
public:
    explicit PPIDInterface(const std::shared_ptr<core::Device>& device) : device(device) {}
    ~PPIDInterface() override = default;

    virtual core::Status canRun() = 0;
    // The text is changed only on success.
    virtual core::Status getPPID(std::string& text) = 0;
    virtual core::Status setPPID(std::string text) = 0;

protected:
    std::shared_ptr<core::Device> device;
};

} // namespace ppid
} // namespace features
} // namespace sxv
