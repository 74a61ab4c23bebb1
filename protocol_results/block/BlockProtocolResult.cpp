#include "protocol_results/block/BlockProtocolResult.h"

#include "core/Attribute.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace protocol_results {
namespace block {

ProtocolResult::ProtocolResult() : core::ProtocolResult(block::protocolName) {}

ProtocolResult::~ProtocolResult() = default;

std::unique_ptr<core::ProtocolResult> ProtocolResult::clone() const
{
    std::unique_ptr<ProtocolResult> copy(new ProtocolResult());
    copy->copyFrom(*this);
    return copy;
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
    std::unique_ptr<core::xml::XmlObject> object(new core::xml::XmlObject());
    (*object)["category"] = "protocolResult";
    (*object)["name"] = getProtocolName();
    const core::Attribute templ("bytesTransferred", "bytesTransferred", core::attribute_types::Uint64());
    object->properties.push_back(
        core::XmlConverter::attributeToXml(core::Attribute(templ, bytesTransferred)));
    return object;
}

}  // namespace block
}  // namespace protocol_results
}  // namespace sxv
