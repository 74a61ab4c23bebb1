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
// The reserved element that stands for the range a newer revision fills.
constexpr Gate ONLY_V12 = when(NVME_1_2, NVME_1_3);
constexpr Gate NEITHER = when(0, NVME_1_2 | NVME_1_3);

constexpr uint32_t POWER_STATES_OFFSET = 2048;
constexpr uint32_t POWER_STATE_SIZE = 32;
constexpr uint32_t MAX_POWER_STATE = 31;
constexpr uint32_t NPSS_OFFSET = 263;

// Bytes 0 to 2047, in the order the description lists them. Rows gated on a
// revision appear only on drives that report it; each range a revision fills
// is otherwise covered by one reserved element.
const Row CONTROLLER_ROWS[] = {
    item("Byte 0-1", "PCI Vendor ID (VID)", bytes(0, 1), hex(4)),
    item("Byte 2-3", "PCI Subsystem Vendor ID (SSVID)", bytes(2, 3), hex(4)),
    item("Byte 4-23", "Serial Number", bytes(4, 23), text()),
    item("Byte 24-63", "Model Number", bytes(24, 63), text()),
    item("Byte 64-71", "Firmware Revision", bytes(64, 71), text()),
    item("Byte 72", "Recommended Arbitration Burst (RAB)", byteAt(72), hex(2)),
    item("Byte 76", "Multi-Interface Capabilities", byteAt(76), hex()),
    item("Byte 77", "Maximum Data Transfer Size", byteAt(77), hex()),

    item("Byte 78-79", "Controller ID", bytes(78, 79), decimal(), V12),
    // VER: major number in bits 31:16, minor in 15:8, tertiary in 7:0.
    item("Byte 80-83", "Version", bytes(80, 83), hex(8), V12),
    child("Bit 31:16", "Major Version", bytes(82, 83), decimal()),
    child("Bit 15:8", "Minor Version", byteAt(81), decimal()),
    child("Bit 7:0", "Tertiary Version", byteAt(80), decimal()),
    item("Byte 84-87", "RTD3 Resume Latency", bytes(84, 87), decimal(), V12),
    item("Byte 88-91", "RTD3 Entry Latency", bytes(88, 91), decimal(), V12),
    item("Byte 92-95", "Optional Asynchronous Events Supported", bytes(92, 95), hex(), V12),
    child("Bit 9", "Firmware Activation Notices Support", bitOf(93, 1), decimal(), V13),
    child("Bit 8", "Namespace Attribute Changed Support", bitOf(93, 0), decimal()),

    item("Byte 96-99", "Controller Attributes", bytes(96, 99), hex(), V13),
    child("Bit 0", "128-bit Host Identifier Support", bitOf(96, 0), decimal()),
    child("Bit 1", "Non-Operational Power State Permissive Mode", bitOf(96, 1), decimal()),
    reserved("Byte 100-111", V13),
    item("Byte 112-127", "FRU Globally Unique Identifier", bytes(112, 127), hexBytes(), V13),

    reserved("Byte 128-255", V13),
    reserved("Byte 96-255", ONLY_V12),
    reserved("Byte 78-255", NEITHER),

    item("Byte 256-257", "Optional Admin Command Support", bytes(256, 257), hex()),
    child("Bit 8", "Support Doorbell Buffer Config", bitOf(257, 0), decimal(), V13),
    child("Bit 7", "Support Virtualization Management", bitOf(256, 7), decimal(), V13),
    child("Bit 6", "Support NVMe-MI Send/Receive", bitOf(256, 6), decimal(), V13),
    child("Bit 5", "Support Directives", bitOf(256, 5), decimal(), V13),
    child("Bit 4", "Support Device Self Test", bitOf(256, 4), decimal(), V13),
    child("Bit 3", "Support Namespace Management and Attachment", bitOf(256, 3), decimal(), V12),
    child("Bit 2", "Support Firmware Activate Download", bitOf(256, 2), decimal()),
    child("Bit 1", "Support Format NVM", bitOf(256, 1), decimal()),
    child("Bit 0", "Support Security Send Receive", bitOf(256, 0), decimal()),
    item("Byte 258", "Abort Command Limit", byteAt(258), hex()),
    item("Byte 259", "Asynchronous Event Request Limit", byteAt(259), hex()),
    item("Byte 260", "Firmware Updates", byteAt(260), hex()),
    child("Bit 4", "Firmware Activation with No Reset", bitOf(260, 4), hex(), V12),
    child("Bit 3:1", "Number FW Slots Support", bitsOf(260, 3, 1), hex()),
    child("Bit 0", "Is FW Slot Read Only", bitOf(260, 0), hex()),
    item("Byte 261", "Log Page Attributes", byteAt(261), hex()),
    child("Bit 0", "Support SMART Per Namespace", bitOf(261, 0), decimal()),
    item("Byte 262", "Error Log Page Entries", byteAt(262), hex()),
    item("Byte 263", "Number of Power States Support", byteAt(263), hex()),
    item("Byte 264", "Admin Vendor Specific Cmd Configuration", byteAt(264), hex()),
    child("Bit 0", "Admin Vendor Specific CMD Format", bitOf(264, 0), decimal()),

    item("Byte 265", "Autonomous Power State Transition Attributes", byteAt(265), hex(), V12),
    child("Bit 0", "Autonomous Power State Transitions Support", bitOf(265, 0), decimal()),
    item("Byte 266-267", "Warning Composite Temperature Threshold", bytes(266, 267), decimal(), V12),
    item("Byte 268-269", "Critical Composite Temperature Threshold", bytes(268, 269), decimal(), V12),
    item("Byte 270-271", "Maximum Time Firmware Activation", bytes(270, 271), decimal(), V12),
    item("Byte 272-275", "Host Memory Buffer Preferred Size", bytes(272, 275), decimal(), V12),
    item("Byte 276-279", "Host Memory Buffer Minimum Size", bytes(276, 279), decimal(), V12),
    item("Byte 280-295", "Total NVM Capacity", bytes(280, 295), hexBytes(), V12),
    item("Byte 296-311", "Unallocated NVM Capacity", bytes(296, 311), hexBytes(), V12),
    item("Byte 312-315", "Replay Protected Memory Block Support", bytes(312, 315), hex(), V12),
    child("Bit 31:24", "Access Size", byteAt(315), decimal()),
    child("Bit 23:16", "Total Size", byteAt(314), decimal()),
    child("Bit 5:3", "Authentication Method", bitsOf(312, 5, 3), decimal()),
    child("Bit 2:0", "Number of RPMB Units", bitsOf(312, 2, 0), decimal()),

    item("Byte 316-317", "Extended Device Self-Test Time", bytes(316, 317), decimal(), V13),
    item("Byte 318", "Device Self-Test Options", byteAt(318), decimal(), V13),
    item("Byte 319", "Firmware Update Granularity", byteAt(319), decimal(), V13),
    item("Byte 320-321", "Keep Alive Support", bytes(320, 321), decimal(), V13),
    item("Byte 322-323", "Host Controlled Thermal Management Attributes", bytes(322, 323), decimal(), V13),
    item("Byte 324-325", "Minimum Thermal Management Temperature", bytes(324, 325), decimal(), V13),
    item("Byte 326-327", "Maximum Thermal Management Temperature", bytes(326, 327), decimal(), V13),
    item("Byte 328-331", "Sanitize Capabilities", bytes(328, 331), hex(), V13),
    child("Bit 2", "Overwrite Support", bitOf(328, 2), decimal()),
    child("Bit 1", "Block Erase Support", bitOf(328, 1), decimal()),
    child("Bit 0", "Crypto Erase Support", bitOf(328, 0), decimal()),

    reserved("Byte 332-511", V13),
    reserved("Byte 316-511", ONLY_V12),
    reserved("Byte 265-511", NEITHER),

    item("Byte 512", "Submission Queue Entry Size", byteAt(512), hex()),
    child("Bit 7:4", "Maximum Entry Size", bitsOf(512, 7, 4), hex()),
    child("Bit 3:0", "Minimum Entry Size", bitsOf(512, 3, 0), hex()),
    item("Byte 513", "Completion Queue Entry Size", byteAt(513), hex()),
    child("Bit 7:4", "Maximum Entry Size", bitsOf(513, 7, 4), hex()),
    child("Bit 3:0", "Minimum Entry Size", bitsOf(513, 3, 0), hex()),
    item("Byte 514-515", "Maximum Outstanding Commands", bytes(514, 515), decimal(), V13),
    reserved("Byte 514-515", when(0, NVME_1_3)),
    item("Byte 516-519", "Number of Namespaces", bytes(516, 519), hex()),
    item("Byte 520-521", "Optional NVM Command Support", bytes(520, 521), hex()),
    child("Bit 6", "Timestamp Feature Support", bitOf(520, 6), hex(), V13),
    child("Bit 5", "Reservations Support", bitOf(520, 5), hex(), V12),
    child("Bit 4", "Save Field Support", bitOf(520, 4), hex(), V12),
    child("Bit 3", "Write Zeroes Support", bitOf(520, 3), hex(), V12),
    child("Bit 2", "Dataset Management Command Support", bitOf(520, 2), hex()),
    child("Bit 1", "Write Uncorrectable Command Support", bitOf(520, 1), hex()),
    child("Bit 0", "Compare Command Support", bitOf(520, 0), hex()),
    item("Byte 522-523", "Fused Operation Support", bytes(522, 523), hex()),
    child("Bit 0", "Compare and Write Fused Operation Support", bitOf(522, 0), hex()),
    item("Byte 524", "Format NVM Attributes", byteAt(524), hex()),
    child("Bit 2", "cryptographic Erase Support", bitOf(524, 2), hex()),
    child("Bit 1", "secure Erase All Namespaces Support", bitOf(524, 1), hex()),
    child("Bit 0", "format All Namespaces Support", bitOf(524, 0), hex()),
    item("Byte 525", "Volatile Write Cache", byteAt(525), hex()),
    child("Bit 0", "Volatile Write Cache Present", bitOf(525, 0), hex()),
    item("Byte 526-527", "Atomic Write Unit Normal", bytes(526, 527), hex()),
    item("Byte 528-529", "Atomic Write Unit Power Fail", bytes(528, 529), hex()),
    item("Byte 530", "NVM Vendor Specific Command Configuration", byteAt(530), hex()),
    child("Bit 0", "NVM Vendor Specific CMD Format", bitOf(530, 0), hex()),

    reserved("Byte 531", V12),
    item("Byte 532-533", "Atomic Compare and Write Unit", bytes(532, 533), decimal(), V12),
    reserved("Byte 534-535", V12),
    item("Byte 536-539", "SGL Support", bytes(536, 539), hex(), V12),
    child("Bit 20", "Address Field in SGL Data Block Support", bitOf(538, 4), hex(), V13),
    child("Bit 19", "Metadata Pointer Containing SGL Descriptor Support", bitOf(538, 3), hex(), V13),
    child("Bit 18", "SGL Data Extended Length Support", bitOf(538, 2), hex()),
    child("Bit 17", "Byte Aligned Contiguous Buffer Support", bitOf(538, 1), hex()),
    child("Bit 16", "SGL Bit Bucket Descriptor Support", bitOf(538, 0), hex()),
    child("Bit 0:1", "SGL Support for NVM Command Set", bitsOf(536, 1, 0), hex()),

    reserved("Byte 540-767", V13),
    item("Byte 768-1023", "NVM Subsystem NVMe Qualified name", bytes(768, 1023), text(), V13),
    reserved("Byte 1024-2047", V13),
    reserved("Byte 540-2047", ONLY_V12),
    reserved("Byte 531-2047", NEITHER),
};

// One power state descriptor; offsets count from the descriptor's first byte.
const Row POWER_STATE_ROWS[] = {
    child("Bit 183:182", "Active Power Scale", bitsOf(22, 7, 6), hex(), V12),
    child("Bit 178:176", "Active Power Workload", bitsOf(22, 2, 0), hex(), V12),
    child("Bit 175:160", "Active Power", bytes(20, 21), hex(), V12),
    child("Bit 151:150", "Idle Power Scale", bitsOf(18, 7, 6), hex(), V12),
    child("Bit 143:128", "Idle Power", bytes(16, 17), hex(), V12),
    child("Bit 124:120", "Relative Write Latency", bitsOf(15, 4, 0), hex()),
    child("Bit 116:112", "Relative Write Throughput", bitsOf(14, 4, 0), hex()),
    child("Bit 108:104", "Relative Read Latency", bitsOf(13, 4, 0), hex()),
    child("Bit 100:96", "Relative Read Throughput", bitsOf(12, 4, 0), hex()),
    child("Bit 95:64", "Exit Latency", bytes(8, 11), hex()),
    child("Bit 63:32", "Entry Latency", bytes(4, 7), hex()),
    child("Bit 25", "Non-Operational State", bitOf(3, 1), hex(), V12),
    child("Bit 24", "Maximum Power Scale", bitOf(3, 0), hex(), V12),
    child("Bit 15:0", "Maximum Power", bytes(0, 1), hex()),
};

// The vendor-specific area: the maker's own fields, the bridge fields of the
// dual-port products and the OEM's identifiers, always in this order.
const Row VENDOR_ROWS[] = {
    item("Byte 3075", "Stripe Size", byteAt(3075), withNote(decimal(), Note::StripeSize), when(MAKER)),
    item("Byte 3076-3095", "Standardized Failure Mode String", bytes(3076, 3095),
         withNote(text(), Note::HealthyWhenEmpty), when(MAKER)),
    item("Byte 3096", "Current PCIe Link Speed", byteAt(3096), decimal(), when(MAKER)),
    item("Byte 3097", "Negotiated PCIe Link Width", byteAt(3097), decimal(), when(MAKER)),
    item("Byte 3098", "Security Capabilities", byteAt(3098), decimal(), when(MAKER)),
    item("Byte 3099", "Security Status", byteAt(3099), decimal(), when(MAKER)),
    item("Byte 3100-3107", "Bootloader Revision", bytes(3100, 3107), text(), when(MAKER)),

    item("Byte 3840", "Bridge Current Temp", byteAt(3840), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3841", "Bridge Over Temp Last", byteAt(3841), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3842", "Bridge Over Temp Life", byteAt(3842), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3843", "Bridge Min Temp Life", byteAt(3843), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3844", "Bridge Max Temp Life", byteAt(3844), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3904", "Bridge EEPROM Version", byteAt(3904), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3905-3912", "Core Firmware Revision", bytes(3905, 3912), text(), when(BRIDGE_PRODUCT)),
    item("Byte 3913-3914", "Bridge EEPROM Device ID", bytes(3913, 3914), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3936", "This Port Current Link Speed", byteAt(3936), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3937", "This Port Negotiated Link Width", byteAt(3937), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3938", "Other Port Current Link Speed", byteAt(3938), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3939", "Other Port Negotiated Link Width", byteAt(3939), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3940", "Background Link Speed", byteAt(3940), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3941", "Background Link Width", byteAt(3941), hex(), when(BRIDGE_PRODUCT)),

    item("Byte 3108-3109", "Vendor ID", bytes(3108, 3109), hex(), when(OEM_PRODUCT)),
    item("Byte 3110-3111", "Device ID", bytes(3110, 3111), hex(), when(OEM_PRODUCT)),
    item("Byte 3112-3113", "Subsystem Vendor ID", bytes(3112, 3113), hex(), when(OEM_PRODUCT)),
    item(" Byte 3114-3115", "Subsystem ID", bytes(3114, 3115), hex(), when(OEM_PRODUCT)),
    item("Byte 3116-3123", "Sittix Part Number", bytes(3116, 3123), text(), when(OEM_PRODUCT)),
    item("Byte 3124-3139", "Sittix Model Number", bytes(3124, 3139), text(), when(OEM_PRODUCT)),
};

} // namespace

std::unique_ptr<core::xml::XmlObject> controllerDataToXml(const core::Payload& data,
                                                          const core::AttributeList& device)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    if (!titleWholeStructure(*root, data, IDENTIFY_DATA_SIZE, "Identify Controller")) {
        return root;
    }
    const Context context{data, &device, deviceFlags(device)};
    appendRows(*root, CONTROLLER_ROWS, context);

    // NPSS is zero-based; the structure has room for 32 descriptors, and none
    // is read past the end of the data.
    uint32_t lastState = data.at(NPSS_OFFSET);
    if (lastState > MAX_POWER_STATE) {
        lastState = MAX_POWER_STATE;
    }
    for (uint32_t n = 0; n <= lastState; ++n) {
        const uint32_t first = POWER_STATES_OFFSET + POWER_STATE_SIZE * n;
        if (uint64_t(first) + POWER_STATE_SIZE > data.size()) {
            break;
        }
        appendEntry(*root, byteRangeName(first, POWER_STATE_SIZE),
                    "Power State " + core::strings::toString(n) + " Descriptor", "", POWER_STATE_ROWS, context, first);
    }

    appendRows(*root, VENDOR_ROWS, context);
    return root;
}

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
