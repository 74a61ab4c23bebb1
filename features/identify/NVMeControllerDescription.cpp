/*
 * Describes the NVMe Identify Controller structure as an XML tree, taking each value's offset and
 * width from the controller, power-state and vendor record layouts through the row macros. The
 * fixed table covers bytes 0 to 2047, with rows gated on the drive's revision flags. The
 * power-state table is repeated once for each descriptor the drive reports, and the vendor table
 * adds fields gated on product flags. controllerDataToXml walks the three tables in that order
 * against one context that holds the payload, the device properties and the flags derived from
 * them.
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
using commands::nvme::NvmeIdCtrl;
using commands::nvme::NvmeIdPowerState;
using commands::nvme::TavloNvmeIdCtrlVendor;

// Each row's source is the field of the record it describes.
#define CTRL_FIELD(member) SXV_NVME_ROW_FIELD(NvmeIdCtrl, member)
// Bits are counted within the field read as one little-endian number. For the four-byte ver field
// at bytes 80 to 83, bits 31:16 are therefore the two bytes at 82 and 83, and bits 7:0 are byte
// 80.
#define CTRL_BITS(member, high, low) SXV_NVME_ROW_BITS(NvmeIdCtrl, member, high, low)
// Power-state sources use base 0, so their offsets are relative to one descriptor. The
// descriptor's position is added later, through the base that controllerDataToXml passes to
// appendEntry.
#define PS_FIELD(member) SXV_NVME_ROW_FIELD(NvmeIdPowerState, member)
// The labels of power-state rows count bits across the whole descriptor, while the high and low
// arguments count bits within the named field. That is why a label such as "Bit 183:182" sits
// beside the arguments 7, 6.
#define PS_BITS(member, high, low) SXV_NVME_ROW_BITS(NvmeIdPowerState, member, high, low)
// Vendor fields belong to their own record, which starts at the vs member, so each offset is vs's
// offset plus the member's. The resulting positions match the absolute byte labels, such as "Byte
// 3075", and vendor rows need no base.
#define VS_FIELD(member) SXV_NVME_ROW_FIELD_AT(offsetof(NvmeIdCtrl, vs), TavloNvmeIdCtrlVendor, member)

// The gate's second argument excludes drives flagged NVME_1_2 or NVME_1_3. It pairs with the V13
// and ONLY_V12 reserved rows so that each revision range is named once whatever the drive reports.
// For bytes 78 to 255, a 1.3 drive gets the fields and the reserved rows for 100-111 and 128-255.
// A drive with only the 1.2 flag gets fields up to byte 95 and then reserved 96-255. A drive with
// neither flag gets a single reserved 78-255.
constexpr Gate NEITHER = when(0, NVME_1_2 | NVME_1_3);

// Descriptor n starts at POWER_STATES_OFFSET + POWER_STATE_SIZE * n, so moving psd in the record
// moves every descriptor group with it.
constexpr uint32_t POWER_STATES_OFFSET = offsetof(NvmeIdCtrl, psd);
constexpr uint32_t POWER_STATE_SIZE = sizeof(NvmeIdPowerState);
// The last index the structure has room for, one less than the descriptor count. Larger NPSS
// values are clamped to it.
constexpr uint32_t MAX_POWER_STATE = commands::nvme::NVME_POWER_STATE_COUNT - 1;

// Bytes 0 to 2047, in the order the description lists them. Rows gated on a
// revision appear only on drives that report it; each range a revision fills
// is otherwise covered by one reserved element.
const Row CONTROLLER_ROWS[] = {
    item("Byte 0-1", "PCI Vendor ID (VID)", CTRL_FIELD(vid), hex(4)),
    item("Byte 2-3", "PCI Subsystem Vendor ID (SSVID)", CTRL_FIELD(ssvid), hex(4)),
    item("Byte 4-23", "Serial Number", CTRL_FIELD(sn), text()),
    item("Byte 24-63", "Model Number", CTRL_FIELD(mn), text()),
    item("Byte 64-71", "Firmware Revision", CTRL_FIELD(fr), text()),
    item("Byte 72", "Recommended Arbitration Burst (RAB)", CTRL_FIELD(rab), hex(2)),
    item("Byte 76", "Multi-Interface Capabilities", CTRL_FIELD(cmic), hex()),
    item("Byte 77", "Maximum Data Transfer Size", CTRL_FIELD(mdts), hex()),

    item("Byte 78-79", "Controller ID", CTRL_FIELD(cntlid), decimal(), V12),
    // VER: major number in bits 31:16, minor in 15:8, tertiary in 7:0. The
    // value itself is the four bytes as stored, byte 80 first.
    item("Byte 80-83", "Version", CTRL_FIELD(ver), hexBytes(), V12),
    child("Bit 31:16", "Major Version", CTRL_BITS(ver, 31, 16), decimal()),
    child("Bit 15:8", "Minor Version", CTRL_BITS(ver, 15, 8), decimal()),
    child("Bit 7:0", "Tertiary Version", CTRL_BITS(ver, 7, 0), decimal()),
    item("Byte 84-87", "RTD3 Resume Latency", CTRL_FIELD(rtd3r), decimal(), V12),
    item("Byte 88-91", "RTD3 Entry Latency", CTRL_FIELD(rtd3e), decimal(), V12),
    item("Byte 92-95", "Optional Asynchronous Events Supported", CTRL_FIELD(oaes), hex(), V12),
    child("Bit 9", "Firmware Activation Notices Support", CTRL_BITS(oaes, 9, 9), decimal(), V13),
    child("Bit 8", "Namespace Attribute Changed Support", CTRL_BITS(oaes, 8, 8), decimal()),

    item("Byte 96-99", "Controller Attributes", CTRL_FIELD(ctratt), hex(), V13),
    child("Bit 0", "128-bit Host Identifier Support", CTRL_BITS(ctratt, 0, 0), decimal()),
    child("Bit 1", "Non-Operational Power State Permissive Mode", CTRL_BITS(ctratt, 1, 1), decimal()),
    reserved("Byte 100-111", V13),
    item("Byte 112-127", "FRU Globally Unique Identifier", CTRL_FIELD(fguid), hexBytes(), V13),

    reserved("Byte 128-255", V13),
    reserved("Byte 96-255", ONLY_V12),
    reserved("Byte 78-255", NEITHER),

    item("Byte 256-257", "Optional Admin Command Support", CTRL_FIELD(oacs), hex()),
    child("Bit 8", "Support Doorbell Buffer Config", CTRL_BITS(oacs, 8, 8), decimal(), V13),
    child("Bit 7", "Support Virtualization Management", CTRL_BITS(oacs, 7, 7), decimal(), V13),
    child("Bit 6", "Support NVMe-MI Send/Receive", CTRL_BITS(oacs, 6, 6), decimal(), V13),
    child("Bit 5", "Support Directives", CTRL_BITS(oacs, 5, 5), decimal(), V13),
    child("Bit 4", "Support Device Self Test", CTRL_BITS(oacs, 4, 4), decimal(), V13),
    child("Bit 3", "Support Namespace Management and Attachment", CTRL_BITS(oacs, 3, 3), decimal(), V12),
    child("Bit 2", "Support Firmware Activate Download", CTRL_BITS(oacs, 2, 2), decimal()),
    child("Bit 1", "Support Format NVM", CTRL_BITS(oacs, 1, 1), decimal()),
    child("Bit 0", "Support Security Send Receive", CTRL_BITS(oacs, 0, 0), decimal()),
    item("Byte 258", "Abort Command Limit", CTRL_FIELD(acl), hex()),
    item("Byte 259", "Asynchronous Event Request Limit", CTRL_FIELD(aerl), hex()),
    item("Byte 260", "Firmware Updates", CTRL_FIELD(frmw), hex()),
    child("Bit 4", "Firmware Activation with No Reset", CTRL_BITS(frmw, 4, 4), hex(), V12),
    child("Bit 3:1", "Number FW Slots Support", CTRL_BITS(frmw, 3, 1), hex()),
    child("Bit 0", "Is FW Slot Read Only", CTRL_BITS(frmw, 0, 0), hex()),
    item("Byte 261", "Log Page Attributes", CTRL_FIELD(lpa), hex()),
    child("Bit 0", "Support SMART Per Namespace", CTRL_BITS(lpa, 0, 0), decimal()),
    item("Byte 262", "Error Log Page Entries", CTRL_FIELD(elpe), hex()),
    item("Byte 263", "Number of Power States Support", CTRL_FIELD(npss), hex()),
    item("Byte 264", "Admin Vendor Specific Cmd Configuration", CTRL_FIELD(avscc), hex()),
    child("Bit 0", "Admin Vendor Specific CMD Format", CTRL_BITS(avscc, 0, 0), decimal()),

    item("Byte 265", "Autonomous Power State Transition Attributes", CTRL_FIELD(apsta), hex(), V12),
    child("Bit 0", "Autonomous Power State Transitions Support", CTRL_BITS(apsta, 0, 0), decimal()),
    item("Byte 266-267", "Warning Composite Temperature Threshold", CTRL_FIELD(wctemp), decimal(), V12),
    item("Byte 268-269", "Critical Composite Temperature Threshold", CTRL_FIELD(cctemp), decimal(), V12),
    item("Byte 270-271", "Maximum Time Firmware Activation", CTRL_FIELD(mtfa), decimal(), V12),
    item("Byte 272-275", "Host Memory Buffer Preferred Size", CTRL_FIELD(hmpre), decimal(), V12),
    item("Byte 276-279", "Host Memory Buffer Minimum Size", CTRL_FIELD(hmmin), decimal(), V12),
    item("Byte 280-295", "Total NVM Capacity", CTRL_FIELD(tnvmcap), hexBytes(), V12),
    item("Byte 296-311", "Unallocated NVM Capacity", CTRL_FIELD(unvmcap), hexBytes(), V12),
    item("Byte 312-315", "Replay Protected Memory Block Support", CTRL_FIELD(rpmbs), hex(), V12),
    child("Bit 31:24", "Access Size", CTRL_BITS(rpmbs, 31, 24), decimal()),
    child("Bit 23:16", "Total Size", CTRL_BITS(rpmbs, 23, 16), decimal()),
    child("Bit 5:3", "Authentication Method", CTRL_BITS(rpmbs, 5, 3), decimal()),
    child("Bit 2:0", "Number of RPMB Units", CTRL_BITS(rpmbs, 2, 0), decimal()),

    item("Byte 316-317", "Extended Device Self-Test Time", CTRL_FIELD(edstt), decimal(), V13),
    item("Byte 318", "Device Self-Test Options", CTRL_FIELD(dsto), decimal(), V13),
    item("Byte 319", "Firmware Update Granularity", CTRL_FIELD(fwug), decimal(), V13),
    item("Byte 320-321", "Keep Alive Support", CTRL_FIELD(kas), decimal(), V13),
    item("Byte 322-323", "Host Controlled Thermal Management Attributes", CTRL_FIELD(hctma), decimal(), V13),
    item("Byte 324-325", "Minimum Thermal Management Temperature", CTRL_FIELD(mntmt), decimal(), V13),
    item("Byte 326-327", "Maximum Thermal Management Temperature", CTRL_FIELD(mxtmt), decimal(), V13),
    item("Byte 328-331", "Sanitize Capabilities", CTRL_FIELD(sanicap), hex(), V13),
    child("Bit 2", "Overwrite Support", CTRL_BITS(sanicap, 2, 2), decimal()),
    child("Bit 1", "Block Erase Support", CTRL_BITS(sanicap, 1, 1), decimal()),
    child("Bit 0", "Crypto Erase Support", CTRL_BITS(sanicap, 0, 0), decimal()),

    reserved("Byte 332-511", V13),
    reserved("Byte 316-511", ONLY_V12),
    reserved("Byte 265-511", NEITHER),

    item("Byte 512", "Submission Queue Entry Size", CTRL_FIELD(sqes), hex()),
    child("Bit 7:4", "Maximum Entry Size", CTRL_BITS(sqes, 7, 4), hex()),
    child("Bit 3:0", "Minimum Entry Size", CTRL_BITS(sqes, 3, 0), hex()),
    item("Byte 513", "Completion Queue Entry Size", CTRL_FIELD(cqes), hex()),
    child("Bit 7:4", "Maximum Entry Size", CTRL_BITS(cqes, 7, 4), hex()),
    child("Bit 3:0", "Minimum Entry Size", CTRL_BITS(cqes, 3, 0), hex()),
    item("Byte 514-515", "Maximum Outstanding Commands", CTRL_FIELD(maxcmd), decimal(), V13),
    reserved("Byte 514-515", when(0, NVME_1_3)),
    item("Byte 516-519", "Number of Namespaces", CTRL_FIELD(nn), hex()),
    item("Byte 520-521", "Optional NVM Command Support", CTRL_FIELD(oncs), hex()),
    child("Bit 6", "Timestamp Feature Support", CTRL_BITS(oncs, 6, 6), hex(), V13),
    child("Bit 5", "Reservations Support", CTRL_BITS(oncs, 5, 5), hex(), V12),
    child("Bit 4", "Save Field Support", CTRL_BITS(oncs, 4, 4), hex(), V12),
    child("Bit 3", "Write Zeroes Support", CTRL_BITS(oncs, 3, 3), hex(), V12),
    child("Bit 2", "Dataset Management Command Support", CTRL_BITS(oncs, 2, 2), hex()),
    child("Bit 1", "Write Uncorrectable Command Support", CTRL_BITS(oncs, 1, 1), hex()),
    child("Bit 0", "Compare Command Support", CTRL_BITS(oncs, 0, 0), hex()),
    item("Byte 522-523", "Fused Operation Support", CTRL_FIELD(fuses), hex()),
    child("Bit 0", "Compare and Write Fused Operation Support", CTRL_BITS(fuses, 0, 0), hex()),
    item("Byte 524", "Format NVM Attributes", CTRL_FIELD(fna), hex()),
    child("Bit 2", "cryptographic Erase Support", CTRL_BITS(fna, 2, 2), hex()),
    child("Bit 1", "secure Erase All Namespaces Support", CTRL_BITS(fna, 1, 1), hex()),
    child("Bit 0", "format All Namespaces Support", CTRL_BITS(fna, 0, 0), hex()),
    item("Byte 525", "Volatile Write Cache", CTRL_FIELD(vwc), hex()),
    child("Bit 0", "Volatile Write Cache Present", CTRL_BITS(vwc, 0, 0), hex()),
    item("Byte 526-527", "Atomic Write Unit Normal", CTRL_FIELD(awun), hex()),
    item("Byte 528-529", "Atomic Write Unit Power Fail", CTRL_FIELD(awupf), hex()),
    item("Byte 530", "NVM Vendor Specific Command Configuration", CTRL_FIELD(nvscc), hex()),
    child("Bit 0", "NVM Vendor Specific CMD Format", CTRL_BITS(nvscc, 0, 0), hex()),

    reserved("Byte 531", V12),
    item("Byte 532-533", "Atomic Compare and Write Unit", CTRL_FIELD(acwu), decimal(), V12),
    reserved("Byte 534-535", V12),
    item("Byte 536-539", "SGL Support", CTRL_FIELD(sgls), hex(), V12),
    child("Bit 20", "Address Field in SGL Data Block Support", CTRL_BITS(sgls, 20, 20), hex(), V13),
    child("Bit 19", "Metadata Pointer Containing SGL Descriptor Support", CTRL_BITS(sgls, 19, 19), hex(), V13),
    child("Bit 18", "SGL Data Extended Length Support", CTRL_BITS(sgls, 18, 18), hex()),
    child("Bit 17", "Byte Aligned Contiguous Buffer Support", CTRL_BITS(sgls, 17, 17), hex()),
    child("Bit 16", "SGL Bit Bucket Descriptor Support", CTRL_BITS(sgls, 16, 16), hex()),
    child("Bit 0:1", "SGL Support for NVM Command Set", CTRL_BITS(sgls, 1, 0), hex()),

    reserved("Byte 540-767", V13),
    item("Byte 768-1023", "NVM Subsystem NVMe Qualified name", CTRL_FIELD(subnqn), text(), V13),
    reserved("Byte 1024-2047", V13),
    reserved("Byte 540-2047", ONLY_V12),
    reserved("Byte 531-2047", NEITHER),
};

// One power state descriptor; offsets count from the descriptor's first byte.
const Row POWER_STATE_ROWS[] = {
    child("Bit 183:182", "Active Power Scale", PS_BITS(apws, 7, 6), hex(), V12),
    child("Bit 178:176", "Active Power Workload", PS_BITS(apws, 2, 0), hex(), V12),
    child("Bit 175:160", "Active Power", PS_FIELD(actp), hex(), V12),
    child("Bit 151:150", "Idle Power Scale", PS_BITS(ips, 7, 6), hex(), V12),
    child("Bit 143:128", "Idle Power", PS_FIELD(idlp), hex(), V12),
    child("Bit 124:120", "Relative Write Latency", PS_BITS(rwl, 4, 0), hex()),
    child("Bit 116:112", "Relative Write Throughput", PS_BITS(rwt, 4, 0), hex()),
    child("Bit 108:104", "Relative Read Latency", PS_BITS(rrl, 4, 0), hex()),
    child("Bit 100:96", "Relative Read Throughput", PS_BITS(rrt, 4, 0), hex()),
    child("Bit 95:64", "Exit Latency", PS_FIELD(exlat), hex()),
    child("Bit 63:32", "Entry Latency", PS_FIELD(enlat), hex()),
    child("Bit 25", "Non-Operational State", PS_BITS(flags, 1, 1), hex(), V12),
    child("Bit 24", "Maximum Power Scale", PS_BITS(flags, 0, 0), hex(), V12),
    child("Bit 15:0", "Maximum Power", PS_FIELD(mxps), hex()),
};

// The vendor-specific area: the maker's own fields, the bridge fields of the
// dual-port products and the OEM's identifiers, always in this order.
const Row VENDOR_ROWS[] = {
    item("Byte 3075", "Stripe Size", VS_FIELD(stripeSize), withNote(decimal(), Note::StripeSize), when(MAKER)),
    item("Byte 3076-3095", "Standardized Failure Mode String", VS_FIELD(failureModeString),
         withNote(text(), Note::HealthyWhenEmpty), when(MAKER)),
    item("Byte 3096", "Current PCIe Link Speed", VS_FIELD(pcieLinkSpeed), decimal(), when(MAKER)),
    item("Byte 3097", "Negotiated PCIe Link Width", VS_FIELD(pcieLinkWidth), decimal(), when(MAKER)),
    item("Byte 3098", "Security Capabilities", VS_FIELD(securityCapabilities), decimal(), when(MAKER)),
    item("Byte 3099", "Security Status", VS_FIELD(securityStatus), decimal(), when(MAKER)),
    item("Byte 3100-3107", "Bootloader Revision", VS_FIELD(bootloaderRevision), text(), when(MAKER)),

    item("Byte 3840", "Bridge Current Temp", VS_FIELD(bridgeCurrentTemp), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3841", "Bridge Over Temp Last", VS_FIELD(bridgeOverTempLast), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3842", "Bridge Over Temp Life", VS_FIELD(bridgeOverTempLife), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3843", "Bridge Min Temp Life", VS_FIELD(bridgeMinTempLife), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3844", "Bridge Max Temp Life", VS_FIELD(bridgeMaxTempLife), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3904", "Bridge EEPROM Version", VS_FIELD(bridgeEepromVersion), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3905-3912", "Core Firmware Revision", VS_FIELD(coreFirmwareRevision), text(), when(BRIDGE_PRODUCT)),
    item("Byte 3913-3914", "Bridge EEPROM Device ID", VS_FIELD(bridgeEepromDeviceId), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3936", "This Port Current Link Speed", VS_FIELD(thisPortLinkSpeed), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3937", "This Port Negotiated Link Width", VS_FIELD(thisPortLinkWidth), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3938", "Other Port Current Link Speed", VS_FIELD(otherPortLinkSpeed), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3939", "Other Port Negotiated Link Width", VS_FIELD(otherPortLinkWidth), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3940", "Background Link Speed", VS_FIELD(backgroundLinkSpeed), hex(), when(BRIDGE_PRODUCT)),
    item("Byte 3941", "Background Link Width", VS_FIELD(backgroundLinkWidth), hex(), when(BRIDGE_PRODUCT)),

    item("Byte 3108-3109", "Vendor ID", VS_FIELD(oemVendorId), hex(), when(OEM_PRODUCT)),
    item("Byte 3110-3111", "Device ID", VS_FIELD(oemDeviceId), hex(), when(OEM_PRODUCT)),
    item("Byte 3112-3113", "Subsystem Vendor ID", VS_FIELD(oemSubsystemVendorId), hex(), when(OEM_PRODUCT)),
    item(" Byte 3114-3115", "Subsystem ID", VS_FIELD(oemSubsystemId), hex(), when(OEM_PRODUCT)),
    item("Byte 3116-3123", "Sittix Part Number", VS_FIELD(oemPartNumber), text(), when(OEM_PRODUCT)),
    item("Byte 3124-3139", "Sittix Model Number", VS_FIELD(oemModelNumber), text(), when(OEM_PRODUCT)),
};

#undef CTRL_FIELD
#undef CTRL_BITS
#undef PS_FIELD
#undef PS_BITS
#undef VS_FIELD

} // namespace

// Builds the tree in three passes over one context: the fixed rows, then one group per reported
// power state, then the vendor rows. The revision and product flags decide which rows of the first
// and last pass appear.
std::unique_ptr<core::xml::XmlObject> controllerDataToXml(const core::Payload& data, const core::AttributeList& device)
{
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    // Anything but a whole structure yields the bare root, before any table is walked or the NPSS
    // byte is read.
    if (!titleWholeStructure(*root, data, IDENTIFY_DATA_SIZE, "Identify Controller")) {
        return root;
    }
    // The flags are worked out once from the device's properties and drive every gate in all three
    // tables. The context holds the address of the caller's list, not a copy of it.
    const Context context{data, &device, deviceFlags(device)};
    // Fixed rows come first, so bytes 0 to 2047 always precede the power-state groups in the tree,
    // even though the descriptors lie inside that range.
    appendRows(*root, CONTROLLER_ROWS, context);

    // NPSS is zero-based; the structure has room for 32 descriptors, and none
    // is read past the end of the data.
    uint8_t npss = 0;
    // npss starts at zero, so a read that fails still describes power state 0.
    core::byte_order::readLe8(data, offsetof(NvmeIdCtrl, npss), npss);
    // NPSS is zero-based. A value of 4 gives descriptors 0 through 4, five groups, while a value
    // of 200 is cut back to MAX_POWER_STATE.
    uint32_t lastState = npss;
    if (lastState > MAX_POWER_STATE) {
        lastState = MAX_POWER_STATE;
    }
    // The bound is inclusive because lastState is the index of the last descriptor, not a count.
    for (uint32_t n = 0; n <= lastState; ++n) {
        const uint32_t first = POWER_STATES_OFFSET + POWER_STATE_SIZE * n;
        // The sum is taken in 64 bits so it cannot wrap, and a descriptor that does not wholly fit
        // in the data ends the loop.
        if (uint64_t(first) + POWER_STATE_SIZE > data.size()) {
            break;
        }
        // Each descriptor becomes one group named by its byte range and index. The power-state
        // rows are read with base first, so a field at descriptor offset 4 reads payload byte
        // first + 4.
        appendEntry(*root, byteRangeName(first, POWER_STATE_SIZE),
                    "Power State " + core::strings::toString(n) + " Descriptor", "", POWER_STATE_ROWS, context, first);
    }

    // Vendor rows come last and carry absolute offsets, so they take no base. Each of them is
    // gated on MAKER, BRIDGE_PRODUCT or OEM_PRODUCT, so a device with none of those flags adds
    // nothing here.
    appendRows(*root, VENDOR_ROWS, context);
    return root;
}

} // namespace nvme
} // namespace identify
} // namespace features
} // namespace sxv
