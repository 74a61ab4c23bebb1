#pragma once

// The ATA reader of the identify feature: IDENTIFY DEVICE, after a READ DMA of
// sector 0 that clears a pending PIO error on some drives.

#include <memory>

#include "features/identify/Identify.h"

namespace sxv {
namespace features {
namespace identify {
namespace ata {

class Identify : public IdentifyInterface {
public:
    explicit Identify(const std::shared_ptr<core::Device>& device);
    Identify(const std::shared_ptr<core::Device>& device, const core::AttributeList& properties);
    ~Identify() override;

    // Refuses without an "ATA" command set, and once an NVMe selector
    // ("ControllerNamespaceStructure" or "NamespaceId") is in the property
    // list. Reports nothing.
    core::Status canRun() override;
    // READ DMA (LBA 0, one sector; CHECK POWER MODE when it fails) unless the
    // device is reached through CSMI, then IDENTIFY DEVICE, whose status is
    // the result.
    core::Status identify() override;
    // The ATA IDENTIFY DEVICE description of the stored data.
    std::unique_ptr<core::xml::XmlElement> getXml() override;
};

} // namespace ata
} // namespace identify
} // namespace features
} // namespace sxv
