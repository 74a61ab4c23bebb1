/*
 * Describes two NVMe Identify structures, the primary controller capabilities and the secondary
 * controller list, as XML trees built from static row tables. Each row pairs a byte-range label
 * with a field of the matching NVMe record, so its offset and width come from the record layout
 * rather than from the label. Both functions first require a whole 4096-byte structure and return
 * the bare root otherwise. The secondary list walks its header table once, then repeats one entry
 * table at each entry's offset, for as many entries as both the count byte and the data allow.
 */
#include "features/identify/DescriptionTable.h"
#include "features/identify/NVMeDescriptions.h"

#include "core/Memory.h"
#include "core/Strings.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

namespace {

using namespace table;
using commands::nvme::NvmePrimaryCtrlCap;
using commands::nvme::NvmeSecondaryCtrl;
using commands::nvme::NvmeSecondaryCtrlList;

// Each row's source is the field of the record it describes.
#define PRIMARY_FIELD(member) SXV_NVME_ROW_FIELD(NvmePrimaryCtrlCap, member)
#define PRIMARY_BITS(member, high, low) SXV_NVME_ROW_BITS(NvmePrimaryCtrlCap, member, high, low)
#define SECONDARY_FIELD(member) SXV_NVME_ROW_FIELD(NvmeSecondaryCtrl, member)
#define SECONDARY_BITS(member, high, low) SXV_NVME_ROW_BITS(NvmeSecondaryCtrl, member, high, low)

// Entry i starts at ENTRIES_OFFSET + ENTRY_SIZE * i. With the 32-byte header and 32-byte entries
// the row labels describe, entry 3 spans bytes 128 to 159.
constexpr uint32_t ENTRY_SIZE = sizeof(NvmeSecondaryCtrl);
constexpr uint32_t ENTRIES_OFFSET = offsetof(NvmeSecondaryCtrlList, sc_entry);

// Rows run in byte order, with child rows after the item whose bits they split, and reserved rows
// naming the gaps so every byte from 0 to 4095 is labelled.
const Row PRIMARY_ROWS[] = {
    item("Byte 0-1", "Controller Identifier", PRIMARY_FIELD(cntlid), hex()),
    item("Byte 2-3", "Port Identifier", PRIMARY_FIELD(portid), hex()),
    item("Byte 4", "Controller Resource Types", PRIMARY_FIELD(crt), hex()),
    child("Bit 1", "VI Resources Supported", PRIMARY_BITS(crt, 1, 1), decimal()),
    child("Bit 0", "VQ Resources Supported", PRIMARY_BITS(crt, 0, 0), decimal()),
    reserved("Byte 5-31"),
    item("Byte 32-35", "VQ Resources Flexible Total", PRIMARY_FIELD(vqfrt), hex()),
    item("Byte 36-39", "VQ Resources Flexible Assigned", PRIMARY_FIELD(vqrfa), hex()),
    item("Byte 40-41", "VQ Resources Flexible Allocated to Primary", PRIMARY_FIELD(vqrfap), hex()),
    item("Byte 42-43", "VQ Resources Private Total", PRIMARY_FIELD(vqprt), hex()),
    item("Byte 44-45", "VQ Resources Flexible Secondary Maximum", PRIMARY_FIELD(vqfrsm), hex()),
    item("Byte 46-47", "VQ Flexible Resource Preferred Granularity", PRIMARY_FIELD(vqgran), hex()),
    reserved("Byte 48-63"),
    item("Byte 64-67", "VI Resources Flexible Total", PRIMARY_FIELD(vifrt), hex()),
    item("Byte 68-71", "VI Resources Flexible Assigned", PRIMARY_FIELD(virfa), hex()),
    item("Byte 72-73", "VI Resources Flexible Allocated to Primary", PRIMARY_FIELD(virfap), hex()),
    item("Byte 74-75", "VI Resources Private Total", PRIMARY_FIELD(viprt), hex()),
    item("Byte 76-77", "VI Resources Flexible Secondary Maximum", PRIMARY_FIELD(vifrsm), hex()),
    item("Byte 78-79", "VI Flexible Resource Preferred Granularity", PRIMARY_FIELD(vigran), hex()),
    reserved("Byte 80-4095"),
};

// The header table; its count byte also bounds the entry loop in secondaryControllerListToXml.
const Row SECONDARY_HEADER_ROWS[] = {
    item("Byte 0", "Number of Identifiers", SXV_NVME_ROW_FIELD(NvmeSecondaryCtrlList, numid), hex()),
    reserved("Byte 1-31"),
};

// One secondary controller entry; offsets count from the entry's first byte.
const Row SECONDARY_ENTRY_ROWS[] = {
    item("Byte 0-1", "Secondary Controller Identifier", SECONDARY_FIELD(scid), hex()),
    item("Byte 2-3", "Primary Controller Identifier", SECONDARY_FIELD(pcid), hex()),
    item("Byte 4", "Secondary Controller State", SECONDARY_FIELD(scs), decimal()),
    child("Bit 0", "Online State", SECONDARY_BITS(scs, 0, 0), decimal()),
    reserved("Byte 5-7"),
    item("Byte 8-9", "Virtual Function Number", SECONDARY_FIELD(vfn), hex()),
    item("Byte 10-11", "Number of VQ Flexible Resources Assigned", SECONDARY_FIELD(nvq), hex()),
    item("Byte 12-13", "Number of VI Flexible Resources Assigned", SECONDARY_FIELD(nvi), hex()),
    reserved("Byte 14-31"),
};

#undef PRIMARY_FIELD
#undef PRIMARY_BITS
#undef SECONDARY_FIELD
#undef SECONDARY_BITS

} // namespace

std::unique_ptr<core::xml::XmlObject> primaryControllerCapabilitiesToXml(const core::Payload& data)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    // Short or missing data stops here with a bare root, so no table is walked over too few bytes.
    if (!titleWholeStructure(*root, data, IDENTIFY_DATA_SIZE, "Primary Controller Capabilities")) {
        return root;
    }
    // No device list and no flags are needed, because none of these rows carries a gate.
    appendRows(*root, PRIMARY_ROWS, Context{data, nullptr, 0});
    return root;
}

std::unique_ptr<core::xml::XmlObject> secondaryControllerListToXml(const core::Payload& data)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    if (!titleWholeStructure(*root, data, IDENTIFY_DATA_SIZE, "Secondary Controller List")) {
        return root;
    }
    // One context serves the header and every entry; entries differ only by the base offset given
    // to appendRows.
    const Context context{data, nullptr, 0};
    appendRows(*root, SECONDARY_HEADER_ROWS, context);

    // The count is one byte, but 4096 bytes hold only 127 entries after the
    // header: list those the count names and the data wholly holds.
    uint8_t count = 0;
    // count starts at zero, so a read that fails lists no entries.
    core::byte_order::readLe8(data, offsetof(NvmeSecondaryCtrlList, numid), count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t first = ENTRIES_OFFSET + ENTRY_SIZE * i;
        // The sum is taken in 64 bits so it cannot wrap, and the first entry that does not wholly
        // fit ends the list.
        if (uint64_t(first) + ENTRY_SIZE > data.size()) {
            break;
        }
        // Each entry is its own group, named by its byte range and zero-based index, so the rows
        // inside can keep entry-relative labels.
        std::unique_ptr<core::xml::XmlObject> entry(
            new core::xml::XmlObject(byteRangeName(first, ENTRY_SIZE), "SC Entry " + core::strings::toString(i), ""));
        // The base shifts every entry row, so "Byte 0-1" of entry i reads payload bytes first and
        // first + 1.
        appendRows(*entry, SECONDARY_ENTRY_ROWS, context, first);
        root->objects.push_back(std::move(entry));
    }
    return root;
}

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
