/*
 * Builds the common record-object header that each protocol result starts from, and attaches named
 * properties to it.
 */
#include "protocol_results/common/ResultSupport.h"

#include "core/XmlConverter.h"

namespace sxv {
namespace protocol_results {

std::unique_ptr<core::xml::XmlObject> resultXml(const core::ProtocolResult& result)
{
    std::unique_ptr<core::xml::XmlObject> object(new core::xml::XmlObject());
    (*object)["category"] = "protocolResult";
    (*object)["name"] = result.getProtocolName();
    return object;
}

std::unique_ptr<core::xml::XmlObject> resultXml(const core::ProtocolResult& result, const core::Attribute& value)
{
    std::unique_ptr<core::xml::XmlObject> object = resultXml(result);
    // The single-value overload starts from the bare header and appends the attribute as its only
    // property.
    object->properties.push_back(core::XmlConverter::attributeToXml(value));
    return object;
}

void addProperty(core::xml::XmlObject& object, std::unique_ptr<core::xml::XmlProperty> property,
                 const std::string& name)
{
    (*property)["name"] = name;
    object.properties.push_back(std::move(property));
}

} // namespace protocol_results
} // namespace sxv
