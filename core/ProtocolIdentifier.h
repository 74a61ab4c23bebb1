#pragma once

#include <memory>

#include "core/Status.h"

namespace sxv {
namespace core {

class Device;

// Reads a device's identity for one protocol (ATA, SCSI, NVMe) into the
// device's properties. Identifiers are stateless prototypes: a device keeps
// its own clone and runs it each time it is identified.
class ProtocolIdentifier {
public:
    ProtocolIdentifier();
    virtual ~ProtocolIdentifier();

    // Sends the protocol's identify commands through `device` and stores the
    // answers as its properties. Success and "Not run." (the device does not
    // map this identifier's command set) both mean that nothing went wrong;
    // any other status tells Device::runIdentifiers that the drive could not
    // be identified.
    virtual Status identify(Device& device) = 0;

    // A new identifier of the same class, owned by the caller.
    virtual std::unique_ptr<ProtocolIdentifier> clone() const = 0;

    // The base holds no fields; subclasses end their copyFrom by calling it.
    virtual void copyFrom(const ProtocolIdentifier& other);

protected:
    ProtocolIdentifier(const ProtocolIdentifier&) = default;
    ProtocolIdentifier& operator=(const ProtocolIdentifier&) = default;
};

} // namespace core
} // namespace sxv
