#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/CommandPath.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/ProtocolIdentifier.h"
#include "core/Status.h"

namespace sxv {
namespace protocol_identifiers {
namespace nvme {

// Reads an NVMe drive's identity from its Identify Controller data and, once the
// namespace identifier of the device's node is known, its namespace's size and format
// from the Identify Namespace data.
class ProtocolIdentifier : public core::ProtocolIdentifier {
public:
    ProtocolIdentifier();
    ~ProtocolIdentifier() override;

    // "Not run." when the device has no NVMe command set or when Identify Controller
    // answered; the failing status of Identify Controller otherwise, so that a drive
    // that cannot be identified is never reported healthy.
    core::Status identify(core::Device& device) override;
    std::unique_ptr<core::ProtocolIdentifier> clone() const override;
    using core::ProtocolIdentifier::copyFrom;
    virtual void copyFrom(const ProtocolIdentifier& other);

    // Learns the namespace identifier of the device's namespace node into "NamespaceId"
    // (0xFFFFFFFF while unknown); an identifier once learned stays.
    void setupNamespaceId(core::Device& device);

protected:
    // The namespace identifier of the node under a namespace command path, from the
    // operating system's driver; negative when it cannot be had. Platform-specific
    // (ProtocolIdentifier_NVME.linux.cpp).
    virtual int32_t readNamespaceId(core::CommandPath& namespacePath);

    ProtocolIdentifier(const ProtocolIdentifier&) = default;
    ProtocolIdentifier& operator=(const ProtocolIdentifier&) = default;

private:
    // Identify Controller data of the device's first identification when it could not read
    // the namespace yet (the finder's probe), kept for the next identification only, and
    // when it was read.
    core::Payload handedOverController;
    std::chrono::steady_clock::time_point handedOverAt;
};

} // namespace nvme
} // namespace protocol_identifiers
} // namespace sxv
