#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ProtocolResult.h"

namespace sxv {
namespace protocol_results {
namespace block {

inline const std::string protocolName = "Block";

// The answer to a block read or write: how many bytes the completed transfer moved (0 when it
// returned an error).
class ProtocolResult : public core::ProtocolResult {
public:
    ProtocolResult();
    ~ProtocolResult() override;

    uint64_t getBytesTransferred() const { return bytesTransferred; }
    void setBytesTransferred(uint64_t bytes) { bytesTransferred = bytes; }

    std::unique_ptr<core::ProtocolResult> clone() const override;
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::ProtocolResult::copyFrom;
    virtual void copyFrom(const ProtocolResult& other);

private:
    uint64_t bytesTransferred = 0;
};

} // namespace block
} // namespace protocol_results
} // namespace sxv
