/*
 * Describes three list-shaped Identify structures as XML: a namespace ID list, a controller ID
 * list and a namespace identification descriptor list. Each public routine returns an empty root
 * when the data is shorter than IDENTIFY_DATA_SIZE; the descriptor root keeps its title in that
 * case. Every field is read through bounds-checked helpers, and a list stops at the first read
 * that fails. The descriptor walker steps through variable-length records and passes only offsets
 * it has checked to describeDescriptor.
 */
#include "features/identify/DescriptionTable.h"
#include "features/identify/NVMeDescriptions.h"

#include "core/Memory.h"
#include "core/Record.h"
#include "core/Strings.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

namespace {

using namespace table;
using commands::nvme::NvmeCtrlList;
using commands::nvme::NvmeNsIdDescriptorHeader;
using commands::nvme::NvmeNsList;

// The maximum entry counts come from the record arrays, so the loops never go past the structure's
// declared size.
constexpr uint32_t MAX_NAMESPACE_IDS = sizeof(NvmeNsList::ns) / sizeof(NvmeNsList::ns[0]);
constexpr uint32_t MAX_CONTROLLER_IDS = sizeof(NvmeCtrlList::identifier) / sizeof(NvmeCtrlList::identifier[0]);
constexpr uint32_t DESCRIPTOR_HEADER_SIZE = sizeof(NvmeNsIdDescriptorHeader);

// The Namespace Identifier Type is an enumeration (1 EUI-64, 2 NGUID, 3 UUID),
// not a set of flags: each child says whether the type is that value.
struct IdentifierType {
    uint8_t value;
    const char* name;
    const char* description;
};

// Each name has the form "Value n", so every child reads as a flag for one enumeration value. A
// type outside 1 to 3 gets three zero children.
const IdentifierType IDENTIFIER_TYPES[] = {
    {1, "Value 1", "IEEE Extended Unique Identifier"},
    {2, "Value 2", "Namespace Globally Unique Identifier"},
    {3, "Value 3", "Namespace UUID"},
};

std::unique_ptr<core::xml::XmlObject> describeDescriptor(const core::Payload& data, uint32_t offset, uint32_t index)
{
    NvmeNsIdDescriptorHeader header = {};
    core::readRecord(data, offset, header); // the caller has checked it lies inside the data
    const uint8_t type = header.nidt;
    const uint8_t length = header.nidl;

    std::unique_ptr<core::xml::XmlObject> group(
        new core::xml::XmlObject("Namespace Identification Descriptor " + core::strings::toString(index), "", ""));

    std::unique_ptr<core::xml::XmlObject> typeItem(
        new core::xml::XmlObject("Byte 0", "Namespace Identifier Type", core::strings::toHexString(type, 0)));
    // For example, for type 2 only the "Value 2" child is 1, and the other two are 0.
    for (const IdentifierType& known : IDENTIFIER_TYPES) {
        typeItem->appendProperty(known.name, known.description,
                                 core::strings::toHexString(static_cast<uint8_t>(type == known.value ? 1 : 0), 2));
    }
    group->objects.push_back(std::move(typeItem));
    group->objects.emplace_back(
        new core::xml::XmlObject("Byte 1", "Namespace Identifier Length", core::strings::toHexString(length, 2)));
    group->objects.emplace_back(new core::xml::XmlObject("Byte 2-3", "Reserved", ""));
    // The last byte index is length + 3, so a 16-byte identifier gives an item named "Byte 4-19".
    // The identifier bytes are read starting just past the header.
    group->objects.emplace_back(new core::xml::XmlObject(
        "Byte 4-" + core::strings::toString(static_cast<uint32_t>(length) + 3), "Namespace Identifier",
        core::strings::toHexString(data.data() + offset + DESCRIPTOR_HEADER_SIZE, length)));
    return group;
}

} // namespace

std::unique_ptr<core::xml::XmlObject> namespaceIdListToXml(const core::Payload& data)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    if (data.size() < IDENTIFY_DATA_SIZE) {
        return root;
    }
    // The list ends at the first zero ID or the first failed read, so it shows at most
    // MAX_NAMESPACE_IDS entries.
    for (uint32_t i = 0; i < MAX_NAMESPACE_IDS; ++i) {
        uint32_t id = 0;
        // The index is widened to 64 bits before the multiply, so the offset cannot wrap.
        if (!core::byte_order::readLe32(data, offsetof(NvmeNsList, ns) + sizeof(uint32_t) * uint64_t(i), id) ||
            id == 0) {
            break;
        }
        root->appendProperty("Namespace ID", "", core::strings::toString(id));
    }
    return root;
}

std::unique_ptr<core::xml::XmlObject> controllerListToXml(const core::Payload& data)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    if (data.size() < IDENTIFY_DATA_SIZE) {
        return root;
    }
    uint16_t count = 0;
    core::byte_order::readLe16(data, offsetof(NvmeCtrlList, num), count);
    // The count is reported exactly as stored, even when it is larger than the number of entries
    // that fit.
    root->appendProperty("Number of Controller Entries", "", core::strings::toString(count));

    // The count says how many identifiers follow; an identifier of 0 is a
    // valid controller and does not end the list.
    const uint32_t listed = count < MAX_CONTROLLER_IDS ? count : MAX_CONTROLLER_IDS;
    for (uint32_t j = 0; j < listed; ++j) {
        uint16_t id = 0;
        if (!core::byte_order::readLe16(data, offsetof(NvmeCtrlList, identifier) + sizeof(uint16_t) * uint64_t(j),
                                        id)) {
            break;
        }
        root->appendProperty("Controller ID", "", core::strings::toString(id));
    }
    return root;
}

std::unique_ptr<core::xml::XmlObject> namespaceIdDescriptorListToXml(const core::Payload& data)
{
    std::unique_ptr<core::xml::XmlObject> root = titledRoot("Namespace Identification Descriptors");
    if (data.size() < IDENTIFY_DATA_SIZE) {
        return root;
    }
    // Each step adds the header size plus a length of at most 255, and the loop stops once offset
    // reaches IDENTIFY_DATA_SIZE, so the 32-bit offset cannot wrap.
    uint32_t offset = 0;
    uint32_t index = 0;
    // A descriptor is described only when its header and its identifier lie
    // wholly inside the data.
    NvmeNsIdDescriptorHeader header;
    while (core::readRecord(data, offset, header)) {
        const uint8_t length = header.nidl;
        // A zero length ends the list; without this check the loop would stay at one offset
        // forever.
        if (length == 0) {
            break;
        }
        if (!core::byte_order::inRange(data, offset, uint64_t(DESCRIPTOR_HEADER_SIZE) + length)) {
            break;
        }
        root->objects.push_back(describeDescriptor(data, offset, index));
        ++index;
        offset += DESCRIPTOR_HEADER_SIZE + length;
        // Descriptors past IDENTIFY_DATA_SIZE are ignored, even when the payload is longer.
        if (offset >= IDENTIFY_DATA_SIZE) {
            break;
        }
    }
    return root;
}

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
