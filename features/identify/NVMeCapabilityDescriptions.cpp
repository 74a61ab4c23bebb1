#include "features/identify/DescriptionTable.h"
#include "features/identify/NVMeDescriptions.h"

#include "core/Strings.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

namespace {

using namespace table;

constexpr uint32_t ENTRY_SIZE = 32;

const Row PRIMARY_ROWS[] = {
    item("Byte 0-1", "Controller Identifier", bytes(0, 1), hex()),
    item("Byte 2-3", "Port Identifier", bytes(2, 3), hex()),
    item("Byte 4", "Controller Resource Types", byteAt(4), hex()),
    child("Bit 1", "VI Resources Supported", bitOf(4, 1), decimal()),
    child("Bit 0", "VQ Resources Supported", bitOf(4, 0), decimal()),
    reserved("Byte 5-31"),
    item("Byte 32-35", "VQ Resources Flexible Total", bytes(32, 35), hex()),
    item("Byte 36-39", "VQ Resources Flexible Assigned", bytes(36, 39), hex()),
    item("Byte 40-41", "VQ Resources Flexible Allocated to Primary", bytes(40, 41), hex()),
    item("Byte 42-43", "VQ Resources Private Total", bytes(42, 43), hex()),
    item("Byte 44-45", "VQ Resources Flexible Secondary Maximum", bytes(44, 45), hex()),
    item("Byte 46-47", "VQ Flexible Resource Preferred Granularity", bytes(46, 47), hex()),
    reserved("Byte 48-63"),
    item("Byte 64-67", "VI Resources Flexible Total", bytes(64, 67), hex()),
    item("Byte 68-71", "VI Resources Flexible Assigned", bytes(68, 71), hex()),
    item("Byte 72-73", "VI Resources Flexible Allocated to Primary", bytes(72, 73), hex()),
    item("Byte 74-75", "VI Resources Private Total", bytes(74, 75), hex()),
    item("Byte 76-77", "VI Resources Flexible Secondary Maximum", bytes(76, 77), hex()),
    item("Byte 78-79", "VI Flexible Resource Preferred Granularity", bytes(78, 79), hex()),
    reserved("Byte 80-4095"),
};

const Row SECONDARY_HEADER_ROWS[] = {
    item("Byte 0", "Number of Identifiers", byteAt(0), hex()),
    reserved("Byte 1-31"),
};

// One secondary controller entry; offsets count from the entry's first byte.
const Row SECONDARY_ENTRY_ROWS[] = {
    item("Byte 0-1", "Secondary Controller Identifier", bytes(0, 1), hex()),
    item("Byte 2-3", "Primary Controller Identifier", bytes(2, 3), hex()),
    item("Byte 4", "Secondary Controller State", byteAt(4), decimal()),
    child("Bit 0", "Online State", bitOf(4, 0), decimal()),
    reserved("Byte 5-7"),
    item("Byte 8-9", "Virtual Function Number", bytes(8, 9), hex()),
    item("Byte 10-11", "Number of VQ Flexible Resources Assigned", bytes(10, 11), hex()),
    item("Byte 12-13", "Number of VI Flexible Resources Assigned", bytes(12, 13), hex()),
    reserved("Byte 14-31"),
};

} // namespace

std::unique_ptr<core::xml::XmlObject> primaryControllerCapabilitiesToXml(const core::Payload& data)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    if (!titleWholeStructure(*root, data, IDENTIFY_DATA_SIZE, "Primary Controller Capabilities")) {
        return root;
    }
    appendRows(*root, PRIMARY_ROWS, Context{data, nullptr, 0});
    return root;
}

std::unique_ptr<core::xml::XmlObject> secondaryControllerListToXml(const core::Payload& data)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    if (!titleWholeStructure(*root, data, IDENTIFY_DATA_SIZE, "Secondary Controller List")) {
        return root;
    }
    const Context context{data, nullptr, 0};
    appendRows(*root, SECONDARY_HEADER_ROWS, context);

    // The count is one byte, but 4096 bytes hold only 127 entries after the
    // header: list those the count names and the data wholly holds.
    const uint32_t count = data.at(0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t first = ENTRY_SIZE * (i + 1);
        if (uint64_t(first) + ENTRY_SIZE > data.size()) {
            break;
        }
        std::unique_ptr<core::xml::XmlObject> entry(new core::xml::XmlObject(
            byteRangeName(first, ENTRY_SIZE), "SC Entry " + core::strings::toString(i), ""));
        appendRows(*entry, SECONDARY_ENTRY_ROWS, context, first);
        root->objects.push_back(std::move(entry));
    }
    return root;
}

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
