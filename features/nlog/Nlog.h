#pragma once

// The front through which the kit fetches a drive's nlog: it picks the ATA or
// the NVMe reader once, at construction, and forwards to it.

#include <memory>

#include "features/nlog/NlogInterface.h"

namespace sxv {
namespace features {
namespace nlog {

class Nlog : public NlogInterface {
public:
    explicit Nlog(const std::shared_ptr<core::Device>& device);
    ~Nlog() override;

    // "TavloGen3SATA" first, then "TavloNVMe"; neither leaves no reader.
    void setNlogInterface();

    core::Status canRun() override;
    // On success the nlog shares the reader's bytes; on failure it stays as it was.
    core::Status readNlog() override;

    NlogInterface* getNlogInterface() const { return nlogInterface.get(); }

private:
    std::unique_ptr<NlogInterface> nlogInterface;
};

} // namespace nlog
} // namespace features
} // namespace sxv
