#pragma once

#include <memory>

#include "core/Device.h"
#include "core/ProtocolIdentifier.h"
#include "core/Status.h"

namespace sxv {
namespace protocol_identifiers {
namespace scsi {

// Reads a SCSI drive's vendor, model, revision and serial number from its standard
// INQUIRY data, and its last logical block address and block length from READ CAPACITY
// (10), or (16) when the address does not fit in 32 bits.
class ProtocolIdentifier : public core::ProtocolIdentifier {
public:
    ProtocolIdentifier();
    ~ProtocolIdentifier() override;

    // "Not run." when the device has no SCSI command set; else the INQUIRY's status.
    core::Status identify(core::Device& device) override;
    std::unique_ptr<core::ProtocolIdentifier> clone() const override;
    using core::ProtocolIdentifier::copyFrom;
    virtual void copyFrom(const ProtocolIdentifier& other);

protected:
    ProtocolIdentifier(const ProtocolIdentifier&) = default;
    ProtocolIdentifier& operator=(const ProtocolIdentifier&) = default;
};

} // namespace scsi
} // namespace protocol_identifiers
} // namespace sxv
