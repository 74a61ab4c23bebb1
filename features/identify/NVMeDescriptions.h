#pragma once

// The field-by-field descriptions of the NVMe Identify data structures. Each
// takes the 4096 bytes the drive returned and gives a new tree owned by the
// caller; shorter data gives the bare root.

#include <memory>

#include "core/AttributeList.h"
#include "core/Payload.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

// Every NVMe Identify data structure is 4096 bytes long.
constexpr uint32_t IDENTIFY_DATA_SIZE = 4096;

// Identify Controller (CNS 01h), titled "Identify Controller". Fields added by
// NVMe 1.2 and 1.3 and the maker's vendor-specific fields appear as the
// device's properties say.
std::unique_ptr<core::xml::XmlObject> controllerDataToXml(const core::Payload& data,
                                                          const core::AttributeList& device);

// Identify Namespace (CNS 00h and 11h), titled "Identify Namespace".
std::unique_ptr<core::xml::XmlObject> namespaceDataToXml(const core::Payload& data,
                                                         const core::AttributeList& device);

// Namespace identifier lists (CNS 02h and 10h): one "Namespace ID" property per
// entry up to the first zero. The root is left untitled; the reader names it.
std::unique_ptr<core::xml::XmlObject> namespaceIdListToXml(const core::Payload& data);

// Controller lists (CNS 12h and 13h): the count, then exactly that many
// "Controller ID" properties (at most the 2047 the structure holds). Untitled.
std::unique_ptr<core::xml::XmlObject> controllerListToXml(const core::Payload& data);

// Namespace identification descriptors (CNS 03h), titled "Namespace
// Identification Descriptors" even when the data is short.
std::unique_ptr<core::xml::XmlObject> namespaceIdDescriptorListToXml(const core::Payload& data);

// Primary controller capabilities (CNS 14h).
std::unique_ptr<core::xml::XmlObject> primaryControllerCapabilitiesToXml(const core::Payload& data);

// Secondary controller list (CNS 15h): the header, then one group per listed
// entry, as many as both the count and the data allow.
std::unique_ptr<core::xml::XmlObject> secondaryControllerListToXml(const core::Payload& data);

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
