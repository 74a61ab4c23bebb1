#pragma once

// Steps every protocol result takes the same way: its clone and the header of its record object.

#include <memory>
#include <string>

#include "core/Attribute.h"
#include "core/ProtocolResult.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace protocol_results {

// A result's clone: a new result of the same class with the answer copied.
template <class Result>
std::unique_ptr<core::ProtocolResult> cloneResult(const Result& result)
{
    std::unique_ptr<Result> copy(new Result());
    copy->copyFrom(result);
    return copy;
}

// An object of category "protocolResult" named after the result's protocol, without properties.
std::unique_ptr<core::xml::XmlObject> resultXml(const core::ProtocolResult& result);

// The same object holding one attribute: the answer of the protocols that report a single value.
std::unique_ptr<core::xml::XmlObject> resultXml(const core::ProtocolResult& result, const core::Attribute& value);

// Appends a property to the object under `name`.
void addProperty(core::xml::XmlObject& object, std::unique_ptr<core::xml::XmlProperty> property,
                 const std::string& name);

} // namespace protocol_results
} // namespace sxv
