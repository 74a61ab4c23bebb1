#include "protocol_results/nvme/NvmeProtocolResult.h"

#include "core/Memory.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"
#include "protocol_results/common/ResultSupport.h"

namespace sxv {
namespace protocol_results {
namespace nvme {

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
    text += std::string(static_cast<std::size_t>(9 - hexDigits), ' ');
    text += "(";
    text += toString(value);
    text += ")\n";
    return text;
}

}  // namespace

std::string describeCompletionQueueEntry(const uint8_t* entry)
{
    using core::byte_order::readUInt16;
    using core::byte_order::readUInt32;
    const uint16_t statusWord = readUInt16(entry, 14);
    std::string text;
    text += line("  DWord 0:            0x", readUInt32(entry, 0), 8);
    text += line("  Reserved (DWord 1): 0x", readUInt32(entry, 4), 8);
    text += line("  SQ Head Pointer:    0x", readUInt16(entry, 8), 4);
    text += line("  SQ Identifier:      0x", readUInt16(entry, 10), 4);
    text += line("  Command Identifier: 0x", readUInt16(entry, 12), 4);
    text += line("  Phase Tag:          0x", entry[14] & 1u, 1);
    text += line("  Status Code:        0x", (statusWord >> 1) & 0xFFu, 2);
    text += line("  Status Code Type:   0x", (entry[15] >> 1) & 7u, 1);
    text += line("  Reserved:           0x", (entry[15] >> 4) & 3u, 1);
    text += line("  More:               0x", (entry[15] >> 6) & 1u, 1);
    text += line("  Do Not Retry:       0x", entry[15] >> 7, 1);
    return text;
}

std::string ProtocolResult::describe() const
{
    std::string text = "Completion Queue\n";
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
    core::Payload entry(COMPLETION_QUEUE_ENTRY_SIZE);
    const uint32_t dword3 = static_cast<uint32_t>(commandId) |
                            ((static_cast<uint32_t>(ioctlReturn) & 0x7FFu) << 17);
    core::byte_order::writeUInt32(result, entry.data(), 0);
    core::byte_order::writeUInt32(dword3, entry.data(), 12);
    return entry;
}

}  // namespace nvme
}  // namespace protocol_results
}  // namespace sxv
