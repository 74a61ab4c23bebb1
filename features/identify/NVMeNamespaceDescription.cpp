/*
 * Describes an Identify Namespace data structure as XML by feeding row tables to the shared table
 * helpers. NAMESPACE_ROWS covers bytes 0 to 127. Each row names the record field or bit range it
 * reads, its format and, where one is given, the gate of NVMe revisions it belongs to. After the
 * fixed rows come sixteen LBA format entries, each shown as one item with the four LBA_FORMAT_ROWS
 * as children. One context, holding the data, the drive attributes and the flags deviceFlags
 * derives from them, is built once and used for every row and entry.
 */
#include "features/identify/DescriptionTable.h"
#include "features/identify/NVMeDescriptions.h"

#include "core/Strings.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

namespace {

using namespace table;
using commands::nvme::NvmeIdNs;
using commands::nvme::NvmeLbaFormat;

// Each row's source is the field of the record it describes.
#define NS_FIELD(member) SXV_NVME_ROW_FIELD(NvmeIdNs, member)
#define NS_BITS(member, high, low) SXV_NVME_ROW_BITS(NvmeIdNs, member, high, low)
// The LBA format macros are bound to the entry record rather than the namespace record, so their
// offsets do not include where the entry sits in the structure.
#define LBAF_FIELD(member) SXV_NVME_ROW_FIELD(NvmeLbaFormat, member)
#define LBAF_BITS(member, high, low) SXV_NVME_ROW_BITS(NvmeLbaFormat, member, high, low)

// Byte 33 and bytes 46-47 each have a field row under this gate and also a reserved row under
// ONLY_V12.
constexpr Gate V12_AND_V13 = when(NVME_1_2 | NVME_1_3);

// Entry n starts at LBA_FORMATS_OFFSET + n × LBA_FORMAT_SIZE.
constexpr uint32_t LBA_FORMATS_OFFSET = offsetof(NvmeIdNs, lbaf);
constexpr uint32_t LBA_FORMAT_SIZE = sizeof(NvmeLbaFormat);
// The entries described: the first sixteen, those Formatted LBA Size can select.
constexpr uint32_t LBA_FORMAT_COUNT = 16;

// Bytes 0 to 127. Bytes 30 to 127 are described only for NVMe 1.2 and later
// drives; two of their fields are 1.3 additions, reserved before.
const Row NAMESPACE_ROWS[] = {
    item("Byte 0-7", "Namespace Size", NS_FIELD(nsze), decimal()),
    item("Byte 8-15", "Namespace Capacity", NS_FIELD(ncap), decimal()),
    item("Byte 16-23", "Namespace Utilization", NS_FIELD(nuse), decimal()),
    item("Byte 24", "Namespace Features", NS_FIELD(nsfeat), hex()),
    child("Bit 3", "Non-Zero NGUID and EUI64 Non-Reuse Support", NS_BITS(nsfeat, 3, 3), decimal(), V13),
    child("Bit 2", "Unwritten Logical Block Error Support", NS_BITS(nsfeat, 2, 2), decimal(), V12),
    child("Bit 1", "NAWUN, NAWUPF, NACWU Fields Support", NS_BITS(nsfeat, 1, 1), decimal(), V12),
    child("Bit 0", "Thin Provisioning Support", NS_BITS(nsfeat, 0, 0), decimal()),
    item("Byte 25", "Number of LBA Formats", NS_FIELD(nlbaf), hex()),
    item("Byte 26", "Formatted LBA Size", NS_FIELD(flbas), hex()),
    child("Bit 7:5", "Reserved", NS_BITS(flbas, 7, 5), decimal()),
    child("Bit 4", "Metadata transfer bit", NS_BITS(flbas, 4, 4), decimal()),
    child("Bit 0:3", "LBA Format Support", NS_BITS(flbas, 3, 0), decimal()),
    item("Byte 27", "Metadata Capabilities", NS_FIELD(mc), hex()),
    child("Bit 7:2", "Reserved", NS_BITS(mc, 7, 2), decimal()),
    child("Bit 1", "Metadata transfered as part of a separate buffer support", NS_BITS(mc, 1, 1), decimal()),
    child("Bit 0", "Metadata transfered part of extended data LBA Support", NS_BITS(mc, 0, 0), decimal()),
    item("Byte 28", "End-to-end Data Protection Capabilities", NS_FIELD(dpc), hex()),
    child("Bit 7:5", "Reserved", NS_BITS(dpc, 7, 5), decimal()),
    child("Bit 4", "Protection Info transfered as last 8 bytes of metadata Support", NS_BITS(dpc, 4, 4), decimal()),
    child("Bit 3", "Protection Info transfered as first 8 bytes of metadata Support", NS_BITS(dpc, 3, 3), decimal()),
    child("Bit 2", "Protection Type 3 Support", NS_BITS(dpc, 2, 2), decimal()),
    child("Bit 1", "Protection Type 2 Support", NS_BITS(dpc, 1, 1), decimal()),
    child("Bit 0", "Protection Type 1 Support", NS_BITS(dpc, 0, 0), decimal()),
    item("Byte 29", "End-to-end Data Protection Type Settings", NS_FIELD(dps), hex()),
    child("Bit 7:4", "Reserved", NS_BITS(dps, 7, 4), hex()),
    child("Bit 3", "Protection Information Transfer", NS_BITS(dps, 3, 3),
          withNote(decimal(), Note::ProtectionTransfer)),
    child("Bit 2:0", "Protection Type Information", NS_BITS(dps, 2, 0), withNote(decimal(), Note::ProtectionType)),

    item("Byte 30", "Namespace Multi-path I/O and Sharing Capabilities", NS_FIELD(nmic), decimal(), V12),
    item("Byte 31", "Reservation Capabilities", NS_FIELD(rescap), hex(), V12),
    child("Bit 7", "Ignore Existing Key Revision Support", NS_BITS(rescap, 7, 7), decimal(), V13),
    child("Bit 6", "Exclusive Access All Registrants supported", NS_BITS(rescap, 6, 6), decimal()),
    child("Bit 5", "Write Exclusive All Registrants supported", NS_BITS(rescap, 5, 5), decimal()),
    child("Bit 4", "Exclusive Access Registrants Only supported ", NS_BITS(rescap, 4, 4), decimal()),
    child("Bit 3", "Write Exclusive Registrants Only supported", NS_BITS(rescap, 3, 3), decimal()),
    child("Bit 2", "Exclusive Access supported", NS_BITS(rescap, 2, 2), decimal()),
    child("Bit 1", "Write Exclusive supported", NS_BITS(rescap, 1, 1), decimal()),
    child("Bit 0", "Persist Through Power Loss supported", NS_BITS(rescap, 0, 0), decimal()),
    item("Byte 32", "Format Progress Indicator", NS_FIELD(fpi), hex(), V12),
    child("Bit 7", "Supported", NS_BITS(fpi, 7, 7), decimal()),
    child("Bit 6:0", "Percentage Remaining", NS_BITS(fpi, 6, 0), decimal()),
    item("Byte 33", "Deallocate Logical Block Features", NS_FIELD(dlfeat), hex(), V12_AND_V13),
    child("Bit 4", "Guard Field for Deallocated Logical Blocks Value", NS_BITS(dlfeat, 4, 4), decimal()),
    child("Bit 3", "Deallocate Bit in Write Zeroes Command Supported", NS_BITS(dlfeat, 3, 3), decimal()),
    child("Bit 2:0", "Deallocated Logical Block and Metadata Value", NS_BITS(dlfeat, 2, 0), decimal()),
    reserved("Byte 33", ONLY_V12),
    item("Byte 34-35", "Namespace Atomic Write Unit Normal", NS_FIELD(nawun), hex(), V12),
    item("Byte 36-37", "Namespace Atomic Write Unit Power Fail", NS_FIELD(nawupf), hex(), V12),
    item("Byte 38-39", "Namespace Atomic Compare & Write Unit", NS_FIELD(nacwu), hex(), V12),
    item("Byte 40-41", "Namespace Atomic Boundary Size Normal", NS_FIELD(nabsn), hex(), V12),
    item("Byte 42-43", "Namespace Atomic Boundary Offset", NS_FIELD(nabo), hex(), V12),
    item("Byte 44-45", "Namespace Atomic Boundary Size Power Fail", NS_FIELD(nabspf), hex(), V12),
    item("Byte 46-47", "Namespace Optimal I/O Boundary", NS_FIELD(noiob), hex(), V12_AND_V13),
    reserved("Byte 46-47", ONLY_V12),
    // The 128-bit capacity and the identifiers are written most significant
    // byte first, as one long number each.
    item("Byte 48-63", "NVM Capacity", NS_FIELD(nvmcap), hexBytesReversed(), V12),
    reserved("Byte 64-103", V12),
    item("Byte 104-119", "Namespace Globally Unique Identifier", NS_FIELD(nguid), hexBytesReversed(), V12),
    item("Byte 120-127", "IEEE Extended Unique Identifier", NS_FIELD(eui64), hex(16), V12),
};

// One LBA format entry; offsets count from the entry's first byte.
const Row LBA_FORMAT_ROWS[] = {
    child("Bit 31:26", "Reserved", LBAF_BITS(rp, 7, 2), hex()),
    child("Bit 25:24", "Relative Performance", LBAF_BITS(rp, 1, 0), withNote(hex(1), Note::RelativePerformance)),
    child("Bit 23:16", "LBA Data Size", LBAF_FIELD(ds), hex(2)),
    child("Bit 15:0", "Metadata Size", LBAF_FIELD(ms), hex(4)),
};

#undef NS_FIELD
#undef NS_BITS
#undef LBAF_FIELD
#undef LBAF_BITS

} // namespace

// Returns a bare object when titleWholeStructure refuses the data. Otherwise it appends the table
// rows first and the sixteen LBA format entries after them.
std::unique_ptr<core::xml::XmlObject> namespaceDataToXml(const core::Payload& data, const core::AttributeList& device)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    // Only a false result stops the description here, and the root is then returned with no rows.
    if (!titleWholeStructure(*root, data, IDENTIFY_DATA_SIZE, "Identify Namespace")) {
        return root;
    }
    // deviceFlags is worked out once here and shared by every row and every entry.
    const Context context{data, &device, deviceFlags(device)};
    appendRows(*root, NAMESPACE_ROWS, context);

    // All sixteen entries, whatever the Number of LBA Formats says; each item
    // is named by the last byte of its entry.
    const Row entry = item("", "", Source{0, sizeof(NvmeLbaFormat), WHOLE, 0}, hex());
    // The entries are 4 bytes each and start at byte 128, so entry 0 is named "Byte 131" and entry
    // 15 is named "Byte 191" (128 + 4 × 15 + 3).
    for (uint32_t n = 0; n < LBA_FORMAT_COUNT; ++n) {
        const uint32_t first = LBA_FORMATS_OFFSET + LBA_FORMAT_SIZE * n;
        // formatValue reads the whole entry through the one-off row at offset first, and
        // appendEntry places the four child rows relative to that same offset.
        appendEntry(*root, "Byte " + core::strings::toString(first + LBA_FORMAT_SIZE - 1),
                    "LBA Format " + core::strings::toString(n) + " Support", formatValue(entry, context, first),
                    LBA_FORMAT_ROWS, context, first);
    }
    return root;
}

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
