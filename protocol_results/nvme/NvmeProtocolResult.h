#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Payload.h"
#include "core/ProtocolResult.h"

namespace sxv {
namespace protocol_results {
namespace nvme {

inline const std::string protocolName = "NVME";

// Size of an NVMe completion queue entry (the record commands::nvme::NvmeCompletion).
const uint32_t COMPLETION_QUEUE_ENTRY_SIZE = 16;

// The drive's answer to an NVMe (or Open-Channel SSD) command: the 16-byte completion queue
// entry the command path built from the pass-through ioctl. Copies share the entry's bytes.
class ProtocolResult : public core::ProtocolResult {
public:
    ProtocolResult();
    ~ProtocolResult() override;

    core::Payload& getCompletionQueueEntry() { return completionQueueEntry; }
    const core::Payload& getCompletionQueueEntry() const { return completionQueueEntry; }
    void setCompletionQueueEntry(const core::Payload& entry) { completionQueueEntry = entry; }

    std::unique_ptr<core::ProtocolResult> clone() const override;
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::ProtocolResult::copyFrom;
    virtual void copyFrom(const ProtocolResult& other);

private:
    core::Payload completionQueueEntry;
};

// Field by field text of a 16-byte completion queue entry; the empty text for a null pointer.
std::string describeCompletionQueueEntry(const uint8_t* entry);

// Builds the entry from what a pass-through ioctl gives back: DW0 the command-specific result,
// the command identifier, and the NVMe status (SCT and SC) the ioctl returned.
core::Payload makeCompletionQueueEntry(uint32_t result, uint16_t commandId, int32_t ioctlReturn);

} // namespace nvme
} // namespace protocol_results
} // namespace sxv
