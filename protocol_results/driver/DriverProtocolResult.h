#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ProtocolResult.h"

namespace sxv {
namespace protocol_results {
namespace driver {

inline const std::string protocolName = "Driver";

// The answer to a request made of the Linux NVMe driver itself (controller or subsystem
// reset): the value the driver ioctl returned.
class ProtocolResult : public core::ProtocolResult {
public:
    ProtocolResult();
    ~ProtocolResult() override;

    int32_t getReturnCode() const { return returnCode; }
    void setReturnCode(int32_t code) { returnCode = code; }

    std::unique_ptr<core::ProtocolResult> clone() const override;
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::ProtocolResult::copyFrom;
    virtual void copyFrom(const ProtocolResult& other);

private:
    int32_t returnCode = 0;
};

} // namespace driver
} // namespace protocol_results
} // namespace sxv
