#pragma once

// The field-by-field description of the 512 bytes of ATA IDENTIFY DEVICE data.

#include <memory>

#include "core/AttributeList.h"
#include "core/Payload.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace features {
namespace identify {
namespace ata {

// A root titled "ATA Identify Device" holding one item per word or word range,
// words 0 to 255, with bit children where a word holds flags. The serial
// number, firmware and model items show the device's stored properties. Data
// shorter than 512 bytes gives the root alone, without attributes.
std::unique_ptr<core::xml::XmlObject> identifyDeviceToXml(const core::Payload& data, const core::AttributeList& device);

} // namespace ata
} // namespace identify
} // namespace features
} // namespace sxv
