/*
 * Holds the signed value a driver request returned and shows it as a text line or as a record
 * object with one signed 32-bit attribute named ReturnCode. clone copies that value into a new
 * default result.
 */
#include "protocol_results/driver/DriverProtocolResult.h"

#include "core/Attribute.h"
#include "protocol_results/common/ResultSupport.h"

namespace sxv {
namespace protocol_results {
namespace driver {

ProtocolResult::ProtocolResult() : core::ProtocolResult(driver::protocolName) {}

ProtocolResult::~ProtocolResult() = default;

std::unique_ptr<core::ProtocolResult> ProtocolResult::clone() const
{
    return cloneResult(*this);
}

void ProtocolResult::copyFrom(const ProtocolResult& other)
{
    returnCode = other.returnCode;
    core::ProtocolResult::copyFrom(other);
}

std::string ProtocolResult::describe() const
{
    // std::to_string keeps the sign, so a return of -22 prints as -22.
    return "Driver Protocol Result:\n  Return Code: " + std::to_string(returnCode) + "\n";
}

std::unique_ptr<core::xml::XmlObject> ProtocolResult::describeXml() const
{
    const core::Attribute templ("ReturnCode", "ReturnCode", core::attribute_types::Sint32());
    return resultXml(*this, core::Attribute(templ, returnCode));
}

} // namespace driver
} // namespace protocol_results
} // namespace sxv
