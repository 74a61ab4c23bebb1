/*
 * Holds the byte count of one block transfer and shows it as a text line or as a record object
 * with one unsigned 64-bit attribute. clone builds a fresh result and copies the count and the
 * base state into it.
 */
#include "protocol_results/block/BlockProtocolResult.h"

#include "core/Attribute.h"
#include "core/Strings.h"
#include "protocol_results/common/ResultSupport.h"

namespace sxv {
namespace protocol_results {
namespace block {

ProtocolResult::ProtocolResult() : core::ProtocolResult(block::protocolName) {}

ProtocolResult::~ProtocolResult() = default;

std::unique_ptr<core::ProtocolResult> ProtocolResult::clone() const
{
    return cloneResult(*this);
}

void ProtocolResult::copyFrom(const ProtocolResult& other)
{
    bytesTransferred = other.bytesTransferred;
    core::ProtocolResult::copyFrom(other);
}

std::string ProtocolResult::describe() const
{
    return "Response\nBytes Transferred: " + core::strings::toString(bytesTransferred) + "\n";
}

std::unique_ptr<core::xml::XmlObject> ProtocolResult::describeXml() const
{
    // The template gives the attribute its name and type, and the second constructor pairs it with
    // the current count.
    const core::Attribute templ("bytesTransferred", "bytesTransferred", core::attribute_types::Uint64());
    return resultXml(*this, core::Attribute(templ, bytesTransferred));
}

} // namespace block
} // namespace protocol_results
} // namespace sxv
