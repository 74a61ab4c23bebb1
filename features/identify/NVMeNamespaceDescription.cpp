#include "features/identify/DescriptionTable.h"
#include "features/identify/NVMeDescriptions.h"

#include "core/Strings.h"

namespace sxv {
namespace features {
namespace identify {
namespace nvme {

namespace {

using namespace table;

constexpr Gate V12 = when(NVME_1_2);
constexpr Gate V13 = when(NVME_1_3);
constexpr Gate V12_AND_V13 = when(NVME_1_2 | NVME_1_3);
constexpr Gate ONLY_V12 = when(NVME_1_2, NVME_1_3);

constexpr uint32_t LBA_FORMATS_OFFSET = 128;
constexpr uint32_t LBA_FORMAT_SIZE = 4;
constexpr uint32_t LBA_FORMAT_COUNT = 16;

// Bytes 0 to 127. Bytes 30 to 127 are described only for NVMe 1.2 and later
// drives; two of their fields are 1.3 additions, reserved before.
const Row NAMESPACE_ROWS[] = {
    item("Byte 0-7", "Namespace Size", bytes(0, 7), decimal()),
    item("Byte 8-15", "Namespace Capacity", bytes(8, 15), decimal()),
    item("Byte 16-23", "Namespace Utilization", bytes(16, 23), decimal()),
    item("Byte 24", "Namespace Features", byteAt(24), hex()),
    child("Bit 3", "Non-Zero NGUID and EUI64 Non-Reuse Support", bitOf(24, 3), decimal(), V13),
    child("Bit 2", "Unwritten Logical Block Error Support", bitOf(24, 2), decimal(), V12),
    child("Bit 1", "NAWUN, NAWUPF, NACWU Fields Support", bitOf(24, 1), decimal(), V12),
    child("Bit 0", "Thin Provisioning Support", bitOf(24, 0), decimal()),
    item("Byte 25", "Number of LBA Formats", byteAt(25), hex()),
    item("Byte 26", "Formatted LBA Size", byteAt(26), hex()),
    child("Bit 7:5", "Reserved", bitsOf(26, 7, 5), decimal()),
    child("Bit 4", "Metadata transfer bit", bitOf(26, 4), decimal()),
    child("Bit 0:3", "LBA Format Support", bitsOf(26, 3, 0), decimal()),
    item("Byte 27", "Metadata Capabilities", byteAt(27), hex()),
    child("Bit 7:2", "Reserved", bitsOf(27, 7, 2), decimal()),
    child("Bit 1", "Metadata transfered as part of a separate buffer support", bitOf(27, 1), decimal()),
    child("Bit 0", "Metadata transfered part of extended data LBA Support", bitOf(27, 0), decimal()),
    item("Byte 28", "End-to-end Data Protection Capabilities", byteAt(28), hex()),
    child("Bit 7:5", "Reserved", bitsOf(28, 7, 5), decimal()),
    child("Bit 4", "Protection Info transfered as last 8 bytes of metadata Support", bitOf(28, 4), decimal()),
    child("Bit 3", "Protection Info transfered as first 8 bytes of metadata Support", bitOf(28, 3), decimal()),
    child("Bit 2", "Protection Type 3 Support", bitOf(28, 2), decimal()),
    child("Bit 1", "Protection Type 2 Support", bitOf(28, 1), decimal()),
    child("Bit 0", "Protection Type 1 Support", bitOf(28, 0), decimal()),
    item("Byte 29", "End-to-end Data Protection Type Settings", byteAt(29), hex()),
    child("Bit 7:4", "Reserved", bitsOf(29, 7, 4), hex()),
    child("Bit 3", "Protection Information Transfer", bitOf(29, 3), withNote(decimal(), Note::ProtectionTransfer)),
    child("Bit 2:0", "Protection Type Information", bitsOf(29, 2, 0), withNote(decimal(), Note::ProtectionType)),

    item("Byte 30", "Namespace Multi-path I/O and Sharing Capabilities", byteAt(30), decimal(), V12),
    item("Byte 31", "Reservation Capabilities", byteAt(31), hex(), V12),
    child("Bit 7", "Ignore Existing Key Revision Support", bitOf(31, 7), decimal(), V13),
    child("Bit 6", "Exclusive Access All Registrants supported", bitOf(31, 6), decimal()),
    child("Bit 5", "Write Exclusive All Registrants supported", bitOf(31, 5), decimal()),
    child("Bit 4", "Exclusive Access Registrants Only supported ", bitOf(31, 4), decimal()),
    child("Bit 3", "Write Exclusive Registrants Only supported", bitOf(31, 3), decimal()),
    child("Bit 2", "Exclusive Access supported", bitOf(31, 2), decimal()),
    child("Bit 1", "Write Exclusive supported", bitOf(31, 1), decimal()),
    child("Bit 0", "Persist Through Power Loss supported", bitOf(31, 0), decimal()),
    item("Byte 32", "Format Progress Indicator", byteAt(32), hex(), V12),
    child("Bit 7", "Supported", bitOf(32, 7), decimal()),
    child("Bit 6:0", "Percentage Remaining", bitsOf(32, 6, 0), decimal()),
    item("Byte 33", "Deallocate Logical Block Features", byteAt(33), hex(), V12_AND_V13),
    child("Bit 4", "Guard Field for Deallocated Logical Blocks Value", bitOf(33, 4), decimal()),
    child("Bit 3", "Deallocate Bit in Write Zeroes Command Supported", bitOf(33, 3), decimal()),
    child("Bit 2:0", "Deallocated Logical Block and Metadata Value", bitsOf(33, 2, 0), decimal()),
    reserved("Byte 33", ONLY_V12),
    item("Byte 34-35", "Namespace Atomic Write Unit Normal", bytes(34, 35), hex(), V12),
    item("Byte 36-37", "Namespace Atomic Write Unit Power Fail", bytes(36, 37), hex(), V12),
    item("Byte 38-39", "Namespace Atomic Compare & Write Unit", bytes(38, 39), hex(), V12),
    item("Byte 40-41", "Namespace Atomic Boundary Size Normal", bytes(40, 41), hex(), V12),
    item("Byte 42-43", "Namespace Atomic Boundary Offset", bytes(42, 43), hex(), V12),
    item("Byte 44-45", "Namespace Atomic Boundary Size Power Fail", bytes(44, 45), hex(), V12),
    item("Byte 46-47", "Namespace Optimal I/O Boundary", bytes(46, 47), hex(), V12_AND_V13),
    reserved("Byte 46-47", ONLY_V12),
    // The 128-bit capacity and the identifiers are written most significant
    // byte first, as one long number each.
    item("Byte 48-63", "NVM Capacity", bytes(48, 63), hexBytesReversed(), V12),
    reserved("Byte 64-103", V12),
    item("Byte 104-119", "Namespace Globally Unique Identifier", bytes(104, 119), hexBytesReversed(), V12),
    item("Byte 120-127", "IEEE Extended Unique Identifier", bytes(120, 127), hex(16), V12),
};

// One LBA format entry; offsets count from the entry's first byte.
const Row LBA_FORMAT_ROWS[] = {
    child("Bit 31:26", "Reserved", bitsOf(3, 7, 2), hex()),
    child("Bit 25:24", "Relative Performance", bitsOf(3, 1, 0), withNote(hex(1), Note::RelativePerformance)),
    child("Bit 23:16", "LBA Data Size", byteAt(2), hex(2)),
    child("Bit 15:0", "Metadata Size", bytes(0, 1), hex(4)),
};

} // namespace

std::unique_ptr<core::xml::XmlObject> namespaceDataToXml(const core::Payload& data,
                                                         const core::AttributeList& device)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    if (!titleWholeStructure(*root, data, IDENTIFY_DATA_SIZE, "Identify Namespace")) {
        return root;
    }
    const Context context{data, &device, deviceFlags(device)};
    appendRows(*root, NAMESPACE_ROWS, context);

    // All sixteen entries, whatever the Number of LBA Formats says; each item
    // is named by the last byte of its entry.
    const Row entry = item("", "", bytes(0, 3), hex());
    for (uint32_t n = 0; n < LBA_FORMAT_COUNT; ++n) {
        const uint32_t first = LBA_FORMATS_OFFSET + LBA_FORMAT_SIZE * n;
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
