#include "protocol_results/driver/DriverProtocolResult.h"

#include "core/Attribute.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace protocol_results {
namespace driver {

ProtocolResult::ProtocolResult() : core::ProtocolResult(driver::protocolName) {}

ProtocolResult::~ProtocolResult() = default;

std::unique_ptr<core::ProtocolResult> ProtocolResult::clone() const
{
    std::unique_ptr<ProtocolResult> copy(new ProtocolResult());
    copy->copyFrom(*this);
    return copy;
}

void ProtocolResult::copyFrom(const ProtocolResult& other)
{
    returnCode = other.returnCode;
    core::ProtocolResult::copyFrom(other);
}

std::string ProtocolResult::describe() const
{
    return "Driver Protocol Result:\n  Return Code: " + std::to_string(returnCode) + "\n";
}

std::unique_ptr<core::xml::XmlObject> ProtocolResult::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object(new core::xml::XmlObject());
    (*object)["category"] = "protocolResult";
    (*object)["name"] = getProtocolName();
    const core::Attribute templ("ReturnCode", "ReturnCode", core::attribute_types::Sint32());
    object->properties.push_back(core::XmlConverter::attributeToXml(core::Attribute(templ, returnCode)));
    return object;
}

}  // namespace driver
}  // namespace protocol_results
}  // namespace sxv
