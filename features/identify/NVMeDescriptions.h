#pragma once

// The field-by-field descriptions of the NVMe Identify data structures. Each
// takes the 4096 bytes the drive returned and gives a new tree owned by the
// caller; shorter data gives the bare root.

#include <cstddef>
#include <memory>

#include "commands/nvme/NvmeRecords.h"
#include "core/AttributeList.h"
#include "core/Payload.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

// Every NVMe Identify data structure is 4096 bytes long.
constexpr uint32_t IDENTIFY_DATA_SIZE = 4096;
static_assert(sizeof(commands::nvme::NvmeIdCtrl) == IDENTIFY_DATA_SIZE, "Identify Controller");
static_assert(sizeof(commands::nvme::NvmeIdNs) == IDENTIFY_DATA_SIZE, "Identify Namespace");

// A description row's source that is a field of one of the NVMe records
// (commands/nvme/NvmeRecords.h): the whole field, or its bits high:low read as
// one little-endian number. `base` is where the record starts in the walked
// data (0 for a whole structure). The rows keep their own names and
// descriptions; where the value lies comes from the record.
#define SXV_NVME_ROW_FIELD_AT(base, Record, member)                                                                    \
    ::sxv::features::identify::table::Source                                                                           \
    {                                                                                                                  \
        static_cast<uint16_t>((base) + offsetof(Record, member)), static_cast<uint16_t>(sizeof(Record::member)),       \
            ::sxv::features::identify::table::WHOLE, 0                                                                 \
    }
#define SXV_NVME_ROW_BITS_AT(base, Record, member, high, low)                                                          \
    ::sxv::features::identify::table::Source                                                                           \
    {                                                                                                                  \
        static_cast<uint16_t>((base) + offsetof(Record, member)), static_cast<uint16_t>(sizeof(Record::member)),       \
            (high), (low)                                                                                              \
    }
#define SXV_NVME_ROW_FIELD(Record, member) SXV_NVME_ROW_FIELD_AT(0, Record, member)
#define SXV_NVME_ROW_BITS(Record, member, high, low) SXV_NVME_ROW_BITS_AT(0, Record, member, high, low)

// Identify Controller (CNS 01h), titled "Identify Controller". Fields added by
// NVMe 1.2 and 1.3 and the maker's vendor-specific fields appear as the
// device's properties say.
std::unique_ptr<core::xml::XmlObject> controllerDataToXml(const core::Payload& data, const core::AttributeList& device);

// Identify Namespace (CNS 00h and 11h), titled "Identify Namespace".
std::unique_ptr<core::xml::XmlObject> namespaceDataToXml(const core::Payload& data, const core::AttributeList& device);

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
