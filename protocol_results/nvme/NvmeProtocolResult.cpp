/*
 * Holds a completion queue entry as a payload, builds one from pass-through ioctl results, and
 * renders it field by field. makeCompletionQueueEntry packs the result, command identifier and
 * status into the NvmeCompletion record. describeCompletionQueueEntry reads that record back and
 * splits its 16-bit status word into bit fields. The static_assert ties the record's size to the
 * sixteen bytes both paths copy.
 */
#include "protocol_results/nvme/NvmeProtocolResult.h"

#include <cstring>

#include "commands/nvme/NvmeRecords.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"
#include "protocol_results/common/ResultSupport.h"

namespace sxv {
namespace protocol_results {
namespace nvme {

static_assert(sizeof(commands::nvme::NvmeCompletion) == COMPLETION_QUEUE_ENTRY_SIZE, "one entry, one record");

using core::strings::toHexString;
using core::strings::toString;

ProtocolResult::ProtocolResult() : core::ProtocolResult(nvme::protocolName) {}

ProtocolResult::~ProtocolResult() = default;

std::unique_ptr<core::ProtocolResult> ProtocolResult::clone() const
{
    return cloneResult(*this);
}

void ProtocolResult::copyFrom(const ProtocolResult& other)
{
    completionQueueEntry = other.completionQueueEntry;
    core::ProtocolResult::copyFrom(other);
}

namespace {

// One line: label, hex of the given width, blanks up to the common "(" column, decimal.
std::string line(const char* label, uint32_t value, int hexDigits)
{
    std::string text = label;
    text += toHexString(value, hexDigits);
    // Pads so the "(" always falls nine characters after the start of the hex: 8 digits get 1
    // blank, 4 digits get 5 and 1 digit gets 8.
    text += std::string(static_cast<std::size_t>(9 - hexDigits), ' ');
    text += "(";
    text += toString(value);
    text += ")\n";
    return text;
}

} // namespace

std::string describeCompletionQueueEntry(const uint8_t* entry)
{
    commands::nvme::NvmeCompletion cqe;
    // When readRecord refuses the sixteen bytes, the whole breakdown is empty rather than partial.
    if (!core::readRecord(entry, sizeof(cqe), 0, cqe)) {
        return std::string();
    }
    const uint32_t status = cqe.status;
    std::string text;
    text += line("  DWord 0:            0x", cqe.dw0, 8);
    text += line("  Reserved (DWord 1): 0x", cqe.dw1, 8);
    text += line("  SQ Head Pointer:    0x", cqe.sqhd, 4);
    text += line("  SQ Identifier:      0x", cqe.sqid, 4);
    text += line("  Command Identifier: 0x", cqe.cid, 4);
    text += line("  Phase Tag:          0x", status & 1u, 1);
    // Layout of the status word: bit 0 phase, bits 1-8 code, 9-11 type, 12-13 reserved, 14 more,
    // 15 do not retry. For status 0x0004 only Status Code reads nonzero, as 2.
    text += line("  Status Code:        0x", (status >> 1) & 0xFFu, 2);
    text += line("  Status Code Type:   0x", (status >> 9) & 7u, 1);
    text += line("  Reserved:           0x", (status >> 12) & 3u, 1);
    text += line("  More:               0x", (status >> 14) & 1u, 1);
    text += line("  Do Not Retry:       0x", status >> 15, 1);
    return text;
}

std::string ProtocolResult::describe() const
{
    std::string text = "Completion Queue\n";
    // Shorter payloads skip the breakdown, which needs a full record, but they still get the raw
    // dump below.
    if (completionQueueEntry.size() >= COMPLETION_QUEUE_ENTRY_SIZE) {
        text += "Completion Queue Breakdown:\n";
        text += describeCompletionQueueEntry(completionQueueEntry.data());
    }
    text += "\n";
    text += "Raw:\n";
    text += core::strings::hexDump(completionQueueEntry, completionQueueEntry.size());
    text += "\n";
    return text;
}

std::unique_ptr<core::xml::XmlObject> ProtocolResult::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object = resultXml(*this);
    addProperty(*object, core::XmlConverter::payloadToXml(completionQueueEntry), "completionQueue");
    return object;
}

core::Payload makeCompletionQueueEntry(uint32_t result, uint16_t commandId, int32_t ioctlReturn)
{
    // The ioctl's status (SCT and SC, 11 bits) takes the Status Field; the phase tag stays 0.
    commands::nvme::NvmeCompletion cqe;
    // Only three fields are set afterwards, so dw1, sqhd and sqid stay 0.
    std::memset(&cqe, 0, sizeof(cqe));
    cqe.dw0 = result;
    cqe.cid = commandId;
    // Keeps the low 11 bits and shifts them past bit 0. A return of 2 gives status 0x0004, while
    // -1 masks to 0x7FF and gives 0x0FFE.
    cqe.status = static_cast<uint16_t>((static_cast<uint32_t>(ioctlReturn) & 0x7FFu) << 1);
    core::Payload entry(COMPLETION_QUEUE_ENTRY_SIZE);
    std::memcpy(entry.data(), &cqe, sizeof(cqe));
    return entry;
}

} // namespace nvme
} // namespace protocol_results
} // namespace sxv
