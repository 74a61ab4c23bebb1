#pragma once

#include <memory>

#include "core/Device.h"
#include "core/ProtocolIdentifier.h"
#include "core/Status.h"

namespace sxv {
namespace protocol_identifiers {
namespace ata {

// Reads an ATA drive's identity, capacity and feature support from its IDENTIFY DEVICE
// data, after a CHECK POWER MODE that clears an interface error an earlier PIO transfer
// may have left behind.
class ProtocolIdentifier : public core::ProtocolIdentifier {
public:
    ProtocolIdentifier();
    ~ProtocolIdentifier() override;

    // "Not run." when the device has no ATA command set; else the IDENTIFY's status.
    core::Status identify(core::Device& device) override;
    std::unique_ptr<core::ProtocolIdentifier> clone() const override;
    using core::ProtocolIdentifier::copyFrom;
    virtual void copyFrom(const ProtocolIdentifier& other);

protected:
    ProtocolIdentifier(const ProtocolIdentifier&) = default;
    ProtocolIdentifier& operator=(const ProtocolIdentifier&) = default;
};

} // namespace ata
} // namespace protocol_identifiers
} // namespace sxv
