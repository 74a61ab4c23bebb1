#pragma once

// The NVMe replies the kit decodes, one packed record each: the Identify data structures
// (controller, namespace, their power state and LBA format entries, the controller and
// namespace lists), the SMART / Health Information log, the completion queue entry, and
// the maker's own logs and vendor-specific identify area. Fields carry the names the NVM
// Express standard gives them (the maker's fields the names the maker gives them);
// multi-byte fields are little-endian. A record is read out of a reply only through
// core::readRecord, which refuses a reply too short to hold it, or field by field at its
// fields' offsets through the checked core::byte_order::readLe* readers. A new decoder
// adds its record here in the same form: every field documented, a static_assert on the
// size and on each field's offset.

#include <cstddef>
#include <cstdint>

#include "core/Record.h"

namespace sxv {
namespace commands {
namespace nvme {

#pragma pack(push, 1)

// ---------------------------------------------------------------------------------------
// Identify Controller data structure (CNS 01h), 4096 bytes.

// One power state descriptor of Identify Controller, 32 bytes.
struct NvmeIdPowerState {
    uint16_t mxps; // Maximum Power, in units the MXPS scale bit selects
    uint8_t rsvd2;
    uint8_t flags;  // bit 0 Max Power Scale (MXPS), bit 1 Non-Operational State (NOPS)
    uint32_t enlat; // Entry Latency, microseconds
    uint32_t exlat; // Exit Latency, microseconds
    uint8_t rrt;    // bits 4:0 Relative Read Throughput
    uint8_t rrl;    // bits 4:0 Relative Read Latency
    uint8_t rwt;    // bits 4:0 Relative Write Throughput
    uint8_t rwl;    // bits 4:0 Relative Write Latency
    uint16_t idlp;  // Idle Power
    uint8_t ips;    // bits 7:6 Idle Power Scale
    uint8_t rsvd19;
    uint16_t actp; // Active Power
    uint8_t apws;  // bits 2:0 Active Power Workload, bits 7:6 Active Power Scale
    uint8_t rsvd23[9];
};

static_assert(sizeof(NvmeIdPowerState) == 32, "power state descriptor size");
static_assert(offsetof(NvmeIdPowerState, mxps) == 0, "mxps");
static_assert(offsetof(NvmeIdPowerState, flags) == 3, "flags");
static_assert(offsetof(NvmeIdPowerState, enlat) == 4, "enlat");
static_assert(offsetof(NvmeIdPowerState, exlat) == 8, "exlat");
static_assert(offsetof(NvmeIdPowerState, rrt) == 12, "rrt");
static_assert(offsetof(NvmeIdPowerState, rrl) == 13, "rrl");
static_assert(offsetof(NvmeIdPowerState, rwt) == 14, "rwt");
static_assert(offsetof(NvmeIdPowerState, rwl) == 15, "rwl");
static_assert(offsetof(NvmeIdPowerState, idlp) == 16, "idlp");
static_assert(offsetof(NvmeIdPowerState, ips) == 18, "ips");
static_assert(offsetof(NvmeIdPowerState, actp) == 20, "actp");
static_assert(offsetof(NvmeIdPowerState, apws) == 22, "apws");

// Bits of NvmeIdCtrl::oacs (Optional Admin Command Support).
constexpr uint16_t NVME_OACS_SECURITY = 1u << 0;      // Security Send / Receive
constexpr uint16_t NVME_OACS_NS_MANAGEMENT = 1u << 3; // Namespace Management and Attachment
constexpr uint16_t NVME_OACS_DIRECTIVES = 1u << 5;    // Directive Send / Receive
// Bit of NvmeIdCtrl::lpa (Log Page Attributes): the Telemetry logs are supported.
constexpr uint8_t NVME_LPA_TELEMETRY = 1u << 3;
// Bit of NvmeIdCtrl::oncs (Optional NVM Command Support): Dataset Management.
constexpr uint16_t NVME_ONCS_DATASET_MANAGEMENT = 1u << 2;
// Bits 2:0 of NvmeIdCtrl::rpmbs: Number of RPMB Units; bits 31:24: Access Size.
constexpr uint32_t NVME_RPMBS_UNITS_MASK = 0x7u;
constexpr unsigned NVME_RPMBS_ACCESS_SIZE_SHIFT = 24;

// Number of power state descriptors the structure holds.
constexpr std::size_t NVME_POWER_STATE_COUNT = 32;

struct NvmeIdCtrl {
    uint16_t vid;    // PCI Vendor ID
    uint16_t ssvid;  // PCI Subsystem Vendor ID
    char sn[20];     // Serial Number, ASCII, blank-padded
    char mn[40];     // Model Number, ASCII, blank-padded
    char fr[8];      // Firmware Revision, ASCII, blank-padded
    uint8_t rab;     // Recommended Arbitration Burst
    uint8_t ieee[3]; // IEEE OUI Identifier
    uint8_t cmic;    // Controller Multi-Path I/O and Namespace Sharing Capabilities
    uint8_t mdts;    // Maximum Data Transfer Size
    uint16_t cntlid; // Controller ID
    uint32_t ver;    // Version: major 31:16, minor 15:8, tertiary 7:0
    uint32_t rtd3r;  // RTD3 Resume Latency
    uint32_t rtd3e;  // RTD3 Entry Latency
    uint32_t oaes;   // Optional Asynchronous Events Supported
    uint32_t ctratt; // Controller Attributes
    uint16_t rrls;   // Read Recovery Levels Supported
    uint8_t rsvd102[9];
    uint8_t cntrltype; // Controller Type
    uint8_t fguid[16]; // FRU Globally Unique Identifier
    uint16_t crdt1;    // Command Retry Delay Time 1
    uint16_t crdt2;    // Command Retry Delay Time 2
    uint16_t crdt3;    // Command Retry Delay Time 3
    uint8_t rsvd134[119];
    uint8_t nvmsr;       // NVM Subsystem Report
    uint8_t vwci;        // VPD Write Cycle Information
    uint8_t mec;         // Management Endpoint Capabilities
    uint16_t oacs;       // Optional Admin Command Support
    uint8_t acl;         // Abort Command Limit
    uint8_t aerl;        // Asynchronous Event Request Limit
    uint8_t frmw;        // Firmware Updates
    uint8_t lpa;         // Log Page Attributes
    uint8_t elpe;        // Error Log Page Entries (zero-based)
    uint8_t npss;        // Number of Power States Support (zero-based)
    uint8_t avscc;       // Admin Vendor Specific Command Configuration
    uint8_t apsta;       // Autonomous Power State Transition Attributes
    uint16_t wctemp;     // Warning Composite Temperature Threshold, kelvin
    uint16_t cctemp;     // Critical Composite Temperature Threshold, kelvin
    uint16_t mtfa;       // Maximum Time for Firmware Activation
    uint32_t hmpre;      // Host Memory Buffer Preferred Size
    uint32_t hmmin;      // Host Memory Buffer Minimum Size
    uint8_t tnvmcap[16]; // Total NVM Capacity, 128-bit
    uint8_t unvmcap[16]; // Unallocated NVM Capacity, 128-bit
    uint32_t rpmbs;      // Replay Protected Memory Block Support
    uint16_t edstt;      // Extended Device Self-test Time
    uint8_t dsto;        // Device Self-test Options
    uint8_t fwug;        // Firmware Update Granularity
    uint16_t kas;        // Keep Alive Support
    uint16_t hctma;      // Host Controlled Thermal Management Attributes
    uint16_t mntmt;      // Minimum Thermal Management Temperature
    uint16_t mxtmt;      // Maximum Thermal Management Temperature
    uint32_t sanicap;    // Sanitize Capabilities
    uint32_t hmminds;    // Host Memory Buffer Minimum Descriptor Entry Size
    uint16_t hmmaxd;     // Host Memory Maximum Descriptors Entries
    uint16_t nsetidmax;  // NVM Set Identifier Maximum
    uint16_t endgidmax;  // Endurance Group Identifier Maximum
    uint8_t anatt;       // ANA Transition Time
    uint8_t anacap;      // Asymmetric Namespace Access Capabilities
    uint32_t anagrpmax;  // ANA Group Identifier Maximum
    uint32_t nanagrpid;  // Number of ANA Group Identifiers
    uint32_t pels;       // Persistent Event Log Size
    uint8_t rsvd356[156];
    uint8_t sqes;    // Submission Queue Entry Size: maximum 7:4, required 3:0
    uint8_t cqes;    // Completion Queue Entry Size: maximum 7:4, required 3:0
    uint16_t maxcmd; // Maximum Outstanding Commands
    uint32_t nn;     // Number of Namespaces
    uint16_t oncs;   // Optional NVM Command Support
    uint16_t fuses;  // Fused Operation Support
    uint8_t fna;     // Format NVM Attributes
    uint8_t vwc;     // Volatile Write Cache
    uint16_t awun;   // Atomic Write Unit Normal
    uint16_t awupf;  // Atomic Write Unit Power Fail
    uint8_t nvscc;   // NVM Vendor Specific Command Configuration
    uint8_t nwpc;    // Namespace Write Protection Capabilities
    uint16_t acwu;   // Atomic Compare & Write Unit
    uint8_t rsvd534[2];
    uint32_t sgls; // SGL Support
    uint32_t mnan; // Maximum Number of Allowed Namespaces
    uint8_t rsvd544[224];
    char subnqn[256]; // NVM Subsystem NVMe Qualified Name
    uint8_t rsvd1024[768];
    uint32_t ioccsz; // I/O Queue Command Capsule Supported Size (fabrics)
    uint32_t iorcsz; // I/O Queue Response Capsule Supported Size (fabrics)
    uint16_t icdoff; // In Capsule Data Offset (fabrics)
    uint8_t ctrattr; // Controller Attributes (fabrics)
    uint8_t msdbd;   // Maximum SGL Data Block Descriptors (fabrics)
    uint8_t rsvd1804[244];
    NvmeIdPowerState psd[NVME_POWER_STATE_COUNT]; // Power State 0 to 31 Descriptors
    uint8_t vs[1024];                             // Vendor Specific (the maker's: TavloNvmeIdCtrlVendor)
};

static_assert(sizeof(NvmeIdCtrl) == 4096, "Identify Controller size");
static_assert(offsetof(NvmeIdCtrl, vid) == 0, "vid");
static_assert(offsetof(NvmeIdCtrl, ssvid) == 2, "ssvid");
static_assert(offsetof(NvmeIdCtrl, sn) == 4, "sn");
static_assert(offsetof(NvmeIdCtrl, mn) == 24, "mn");
static_assert(offsetof(NvmeIdCtrl, fr) == 64, "fr");
static_assert(offsetof(NvmeIdCtrl, rab) == 72, "rab");
static_assert(offsetof(NvmeIdCtrl, ieee) == 73, "ieee");
static_assert(offsetof(NvmeIdCtrl, cmic) == 76, "cmic");
static_assert(offsetof(NvmeIdCtrl, mdts) == 77, "mdts");
static_assert(offsetof(NvmeIdCtrl, cntlid) == 78, "cntlid");
static_assert(offsetof(NvmeIdCtrl, ver) == 80, "ver");
static_assert(offsetof(NvmeIdCtrl, rtd3r) == 84, "rtd3r");
static_assert(offsetof(NvmeIdCtrl, rtd3e) == 88, "rtd3e");
static_assert(offsetof(NvmeIdCtrl, oaes) == 92, "oaes");
static_assert(offsetof(NvmeIdCtrl, ctratt) == 96, "ctratt");
static_assert(offsetof(NvmeIdCtrl, rrls) == 100, "rrls");
static_assert(offsetof(NvmeIdCtrl, cntrltype) == 111, "cntrltype");
static_assert(offsetof(NvmeIdCtrl, fguid) == 112, "fguid");
static_assert(offsetof(NvmeIdCtrl, crdt1) == 128, "crdt1");
static_assert(offsetof(NvmeIdCtrl, nvmsr) == 253, "nvmsr");
static_assert(offsetof(NvmeIdCtrl, mec) == 255, "mec");
static_assert(offsetof(NvmeIdCtrl, oacs) == 256, "oacs");
static_assert(offsetof(NvmeIdCtrl, acl) == 258, "acl");
static_assert(offsetof(NvmeIdCtrl, aerl) == 259, "aerl");
static_assert(offsetof(NvmeIdCtrl, frmw) == 260, "frmw");
static_assert(offsetof(NvmeIdCtrl, lpa) == 261, "lpa");
static_assert(offsetof(NvmeIdCtrl, elpe) == 262, "elpe");
static_assert(offsetof(NvmeIdCtrl, npss) == 263, "npss");
static_assert(offsetof(NvmeIdCtrl, avscc) == 264, "avscc");
static_assert(offsetof(NvmeIdCtrl, apsta) == 265, "apsta");
static_assert(offsetof(NvmeIdCtrl, wctemp) == 266, "wctemp");
static_assert(offsetof(NvmeIdCtrl, cctemp) == 268, "cctemp");
static_assert(offsetof(NvmeIdCtrl, mtfa) == 270, "mtfa");
static_assert(offsetof(NvmeIdCtrl, hmpre) == 272, "hmpre");
static_assert(offsetof(NvmeIdCtrl, hmmin) == 276, "hmmin");
static_assert(offsetof(NvmeIdCtrl, tnvmcap) == 280, "tnvmcap");
static_assert(offsetof(NvmeIdCtrl, unvmcap) == 296, "unvmcap");
static_assert(offsetof(NvmeIdCtrl, rpmbs) == 312, "rpmbs");
static_assert(offsetof(NvmeIdCtrl, edstt) == 316, "edstt");
static_assert(offsetof(NvmeIdCtrl, dsto) == 318, "dsto");
static_assert(offsetof(NvmeIdCtrl, fwug) == 319, "fwug");
static_assert(offsetof(NvmeIdCtrl, kas) == 320, "kas");
static_assert(offsetof(NvmeIdCtrl, hctma) == 322, "hctma");
static_assert(offsetof(NvmeIdCtrl, mntmt) == 324, "mntmt");
static_assert(offsetof(NvmeIdCtrl, mxtmt) == 326, "mxtmt");
static_assert(offsetof(NvmeIdCtrl, sanicap) == 328, "sanicap");
static_assert(offsetof(NvmeIdCtrl, hmminds) == 332, "hmminds");
static_assert(offsetof(NvmeIdCtrl, hmmaxd) == 336, "hmmaxd");
static_assert(offsetof(NvmeIdCtrl, nsetidmax) == 338, "nsetidmax");
static_assert(offsetof(NvmeIdCtrl, endgidmax) == 340, "endgidmax");
static_assert(offsetof(NvmeIdCtrl, anatt) == 342, "anatt");
static_assert(offsetof(NvmeIdCtrl, anacap) == 343, "anacap");
static_assert(offsetof(NvmeIdCtrl, anagrpmax) == 344, "anagrpmax");
static_assert(offsetof(NvmeIdCtrl, nanagrpid) == 348, "nanagrpid");
static_assert(offsetof(NvmeIdCtrl, pels) == 352, "pels");
static_assert(offsetof(NvmeIdCtrl, sqes) == 512, "sqes");
static_assert(offsetof(NvmeIdCtrl, cqes) == 513, "cqes");
static_assert(offsetof(NvmeIdCtrl, maxcmd) == 514, "maxcmd");
static_assert(offsetof(NvmeIdCtrl, nn) == 516, "nn");
static_assert(offsetof(NvmeIdCtrl, oncs) == 520, "oncs");
static_assert(offsetof(NvmeIdCtrl, fuses) == 522, "fuses");
static_assert(offsetof(NvmeIdCtrl, fna) == 524, "fna");
static_assert(offsetof(NvmeIdCtrl, vwc) == 525, "vwc");
static_assert(offsetof(NvmeIdCtrl, awun) == 526, "awun");
static_assert(offsetof(NvmeIdCtrl, awupf) == 528, "awupf");
static_assert(offsetof(NvmeIdCtrl, nvscc) == 530, "nvscc");
static_assert(offsetof(NvmeIdCtrl, nwpc) == 531, "nwpc");
static_assert(offsetof(NvmeIdCtrl, acwu) == 532, "acwu");
static_assert(offsetof(NvmeIdCtrl, sgls) == 536, "sgls");
static_assert(offsetof(NvmeIdCtrl, mnan) == 540, "mnan");
static_assert(offsetof(NvmeIdCtrl, subnqn) == 768, "subnqn");
static_assert(offsetof(NvmeIdCtrl, ioccsz) == 1792, "ioccsz");
static_assert(offsetof(NvmeIdCtrl, iorcsz) == 1796, "iorcsz");
static_assert(offsetof(NvmeIdCtrl, icdoff) == 1800, "icdoff");
static_assert(offsetof(NvmeIdCtrl, ctrattr) == 1802, "ctrattr");
static_assert(offsetof(NvmeIdCtrl, msdbd) == 1803, "msdbd");
static_assert(offsetof(NvmeIdCtrl, psd) == 2048, "psd");
static_assert(offsetof(NvmeIdCtrl, vs) == 3072, "vs");

// The maker's fields in the vendor-specific area of Identify Controller (NvmeIdCtrl::vs),
// 1024 bytes; offsets count from the start of the area (byte 3072 of the structure). The
// maker's own controllers fill the state fields, the dual-port products the bridge fields,
// the OEM products the OEM identifiers; SMI-built controllers report eDrive in smiSecurity.
struct TavloNvmeIdCtrlVendor {
    uint8_t rsvd0[3];
    uint8_t stripeSize;            // Stripe Size: 0 none, 1 8 KiB .. 5 128 KiB of user data
    char failureModeString[20];    // Standardized Failure Mode String (blank when healthy)
    uint8_t pcieLinkSpeed;         // Current PCIe Link Speed (generation)
    uint8_t pcieLinkWidth;         // Negotiated PCIe Link Width (lanes)
    uint8_t securityCapabilities;  // Security Capabilities
    uint8_t securityStatus;        // Security Status
    char bootloaderRevision[8];    // Bootloader Revision
    uint16_t oemVendorId;          // OEM products: Vendor ID
    uint16_t oemDeviceId;          // OEM products: Device ID
    uint16_t oemSubsystemVendorId; // OEM products: Subsystem Vendor ID
    uint16_t oemSubsystemId;       // OEM products: Subsystem ID
    char oemPartNumber[8];         // OEM products: the OEM's part number
    char oemModelNumber[16];       // OEM products: the OEM's model number
    uint8_t rsvd68[700];
    uint8_t bridgeCurrentTemp;  // dual-port products: Bridge Current Temp
    uint8_t bridgeOverTempLast; // Bridge Over Temp Last
    uint8_t bridgeOverTempLife; // Bridge Over Temp Life
    uint8_t bridgeMinTempLife;  // Bridge Min Temp Life
    uint8_t bridgeMaxTempLife;  // Bridge Max Temp Life
    uint8_t rsvd773[59];
    uint8_t bridgeEepromVersion;   // Bridge EEPROM Version
    char coreFirmwareRevision[8];  // Core Firmware Revision
    uint16_t bridgeEepromDeviceId; // Bridge EEPROM Device ID
    uint8_t rsvd843[21];
    uint8_t thisPortLinkSpeed;   // This Port Current Link Speed
    uint8_t thisPortLinkWidth;   // This Port Negotiated Link Width
    uint8_t otherPortLinkSpeed;  // Other Port Current Link Speed
    uint8_t otherPortLinkWidth;  // Other Port Negotiated Link Width
    uint8_t backgroundLinkSpeed; // Background Link Speed
    uint8_t backgroundLinkWidth; // Background Link Width
    uint8_t rsvd870[58];
    uint8_t smiSecurity; // SMI-built controllers: bit 5 eDrive supported
    uint8_t rsvd929[95];
};

// Bit of TavloNvmeIdCtrlVendor::smiSecurity: eDrive is supported.
constexpr uint8_t TAVLO_SMI_EDRIVE = 0x20;

static_assert(sizeof(TavloNvmeIdCtrlVendor) == 1024, "vendor-specific area size");
static_assert(offsetof(TavloNvmeIdCtrlVendor, stripeSize) == 3, "stripeSize");
static_assert(offsetof(TavloNvmeIdCtrlVendor, failureModeString) == 4, "failureModeString");
static_assert(offsetof(TavloNvmeIdCtrlVendor, pcieLinkSpeed) == 24, "pcieLinkSpeed");
static_assert(offsetof(TavloNvmeIdCtrlVendor, pcieLinkWidth) == 25, "pcieLinkWidth");
static_assert(offsetof(TavloNvmeIdCtrlVendor, securityCapabilities) == 26, "securityCapabilities");
static_assert(offsetof(TavloNvmeIdCtrlVendor, securityStatus) == 27, "securityStatus");
static_assert(offsetof(TavloNvmeIdCtrlVendor, bootloaderRevision) == 28, "bootloaderRevision");
static_assert(offsetof(TavloNvmeIdCtrlVendor, oemVendorId) == 36, "oemVendorId");
static_assert(offsetof(TavloNvmeIdCtrlVendor, oemDeviceId) == 38, "oemDeviceId");
static_assert(offsetof(TavloNvmeIdCtrlVendor, oemSubsystemVendorId) == 40, "oemSubsystemVendorId");
static_assert(offsetof(TavloNvmeIdCtrlVendor, oemSubsystemId) == 42, "oemSubsystemId");
static_assert(offsetof(TavloNvmeIdCtrlVendor, oemPartNumber) == 44, "oemPartNumber");
static_assert(offsetof(TavloNvmeIdCtrlVendor, oemModelNumber) == 52, "oemModelNumber");
static_assert(offsetof(TavloNvmeIdCtrlVendor, bridgeCurrentTemp) == 768, "bridgeCurrentTemp");
static_assert(offsetof(TavloNvmeIdCtrlVendor, bridgeOverTempLast) == 769, "bridgeOverTempLast");
static_assert(offsetof(TavloNvmeIdCtrlVendor, bridgeOverTempLife) == 770, "bridgeOverTempLife");
static_assert(offsetof(TavloNvmeIdCtrlVendor, bridgeMinTempLife) == 771, "bridgeMinTempLife");
static_assert(offsetof(TavloNvmeIdCtrlVendor, bridgeMaxTempLife) == 772, "bridgeMaxTempLife");
static_assert(offsetof(TavloNvmeIdCtrlVendor, bridgeEepromVersion) == 832, "bridgeEepromVersion");
static_assert(offsetof(TavloNvmeIdCtrlVendor, coreFirmwareRevision) == 833, "coreFirmwareRevision");
static_assert(offsetof(TavloNvmeIdCtrlVendor, bridgeEepromDeviceId) == 841, "bridgeEepromDeviceId");
static_assert(offsetof(TavloNvmeIdCtrlVendor, thisPortLinkSpeed) == 864, "thisPortLinkSpeed");
static_assert(offsetof(TavloNvmeIdCtrlVendor, thisPortLinkWidth) == 865, "thisPortLinkWidth");
static_assert(offsetof(TavloNvmeIdCtrlVendor, otherPortLinkSpeed) == 866, "otherPortLinkSpeed");
static_assert(offsetof(TavloNvmeIdCtrlVendor, otherPortLinkWidth) == 867, "otherPortLinkWidth");
static_assert(offsetof(TavloNvmeIdCtrlVendor, backgroundLinkSpeed) == 868, "backgroundLinkSpeed");
static_assert(offsetof(TavloNvmeIdCtrlVendor, backgroundLinkWidth) == 869, "backgroundLinkWidth");
static_assert(offsetof(TavloNvmeIdCtrlVendor, smiSecurity) == 928, "smiSecurity");
static_assert(sizeof(TavloNvmeIdCtrlVendor) == sizeof(NvmeIdCtrl::vs), "the vendor area fills vs");

// ---------------------------------------------------------------------------------------
// Identify Namespace data structure (CNS 00h and 11h), 4096 bytes.

// One LBA Format Data Structure of Identify Namespace, 4 bytes.
struct NvmeLbaFormat {
    uint16_t ms; // Metadata Size, bytes per logical block
    uint8_t ds;  // LBA Data Size, as a power of two
    uint8_t rp;  // bits 1:0 Relative Performance
};

static_assert(sizeof(NvmeLbaFormat) == 4, "LBA format size");
static_assert(offsetof(NvmeLbaFormat, ms) == 0, "ms");
static_assert(offsetof(NvmeLbaFormat, ds) == 2, "ds");
static_assert(offsetof(NvmeLbaFormat, rp) == 3, "rp");

// Bits of NvmeIdNs::flbas (Formatted LBA Size).
constexpr uint8_t NVME_FLBAS_FORMAT_MASK = 0x0F; // the LBA format in use (of the first 16)
constexpr uint8_t NVME_FLBAS_EXTENDED = 1u << 4; // metadata travels at the end of each block
// Bits of NvmeIdNs::dps (End-to-end Data Protection Type Settings).
constexpr uint8_t NVME_DPS_TYPE_MASK = 0x07;      // protection information type
constexpr uint8_t NVME_DPS_FIRST_EIGHT = 1u << 3; // protection information leads the metadata

// Number of LBA format entries the structure holds.
constexpr std::size_t NVME_LBA_FORMAT_COUNT = 64;

struct NvmeIdNs {
    uint64_t nsze;      // Namespace Size, logical blocks
    uint64_t ncap;      // Namespace Capacity, logical blocks
    uint64_t nuse;      // Namespace Utilization, logical blocks
    uint8_t nsfeat;     // Namespace Features
    uint8_t nlbaf;      // Number of LBA Formats (zero-based)
    uint8_t flbas;      // Formatted LBA Size
    uint8_t mc;         // Metadata Capabilities
    uint8_t dpc;        // End-to-end Data Protection Capabilities
    uint8_t dps;        // End-to-end Data Protection Type Settings
    uint8_t nmic;       // Namespace Multi-path I/O and Namespace Sharing Capabilities
    uint8_t rescap;     // Reservation Capabilities
    uint8_t fpi;        // Format Progress Indicator
    uint8_t dlfeat;     // Deallocate Logical Block Features
    uint16_t nawun;     // Namespace Atomic Write Unit Normal
    uint16_t nawupf;    // Namespace Atomic Write Unit Power Fail
    uint16_t nacwu;     // Namespace Atomic Compare & Write Unit
    uint16_t nabsn;     // Namespace Atomic Boundary Size Normal
    uint16_t nabo;      // Namespace Atomic Boundary Offset
    uint16_t nabspf;    // Namespace Atomic Boundary Size Power Fail
    uint16_t noiob;     // Namespace Optimal I/O Boundary
    uint8_t nvmcap[16]; // NVM Capacity, bytes, 128-bit
    uint16_t npwg;      // Namespace Preferred Write Granularity
    uint16_t npwa;      // Namespace Preferred Write Alignment
    uint16_t npdg;      // Namespace Preferred Deallocate Granularity
    uint16_t npda;      // Namespace Preferred Deallocate Alignment
    uint16_t nows;      // Namespace Optimal Write Size
    uint8_t rsvd74[18];
    uint32_t anagrpid; // ANA Group Identifier
    uint8_t rsvd96[3];
    uint8_t nsattr;                            // Namespace Attributes
    uint16_t nvmsetid;                         // NVM Set Identifier
    uint16_t endgid;                           // Endurance Group Identifier
    uint8_t nguid[16];                         // Namespace Globally Unique Identifier
    uint8_t eui64[8];                          // IEEE Extended Unique Identifier
    NvmeLbaFormat lbaf[NVME_LBA_FORMAT_COUNT]; // LBA Format 0 to 63 Support
    uint8_t vs[3712];                          // Vendor Specific
};

static_assert(sizeof(NvmeIdNs) == 4096, "Identify Namespace size");
static_assert(offsetof(NvmeIdNs, nsze) == 0, "nsze");
static_assert(offsetof(NvmeIdNs, ncap) == 8, "ncap");
static_assert(offsetof(NvmeIdNs, nuse) == 16, "nuse");
static_assert(offsetof(NvmeIdNs, nsfeat) == 24, "nsfeat");
static_assert(offsetof(NvmeIdNs, nlbaf) == 25, "nlbaf");
static_assert(offsetof(NvmeIdNs, flbas) == 26, "flbas");
static_assert(offsetof(NvmeIdNs, mc) == 27, "mc");
static_assert(offsetof(NvmeIdNs, dpc) == 28, "dpc");
static_assert(offsetof(NvmeIdNs, dps) == 29, "dps");
static_assert(offsetof(NvmeIdNs, nmic) == 30, "nmic");
static_assert(offsetof(NvmeIdNs, rescap) == 31, "rescap");
static_assert(offsetof(NvmeIdNs, fpi) == 32, "fpi");
static_assert(offsetof(NvmeIdNs, dlfeat) == 33, "dlfeat");
static_assert(offsetof(NvmeIdNs, nawun) == 34, "nawun");
static_assert(offsetof(NvmeIdNs, nawupf) == 36, "nawupf");
static_assert(offsetof(NvmeIdNs, nacwu) == 38, "nacwu");
static_assert(offsetof(NvmeIdNs, nabsn) == 40, "nabsn");
static_assert(offsetof(NvmeIdNs, nabo) == 42, "nabo");
static_assert(offsetof(NvmeIdNs, nabspf) == 44, "nabspf");
static_assert(offsetof(NvmeIdNs, noiob) == 46, "noiob");
static_assert(offsetof(NvmeIdNs, nvmcap) == 48, "nvmcap");
static_assert(offsetof(NvmeIdNs, npwg) == 64, "npwg");
static_assert(offsetof(NvmeIdNs, nows) == 72, "nows");
static_assert(offsetof(NvmeIdNs, anagrpid) == 92, "anagrpid");
static_assert(offsetof(NvmeIdNs, nsattr) == 99, "nsattr");
static_assert(offsetof(NvmeIdNs, nvmsetid) == 100, "nvmsetid");
static_assert(offsetof(NvmeIdNs, endgid) == 102, "endgid");
static_assert(offsetof(NvmeIdNs, nguid) == 104, "nguid");
static_assert(offsetof(NvmeIdNs, eui64) == 120, "eui64");
static_assert(offsetof(NvmeIdNs, lbaf) == 128, "lbaf");
static_assert(offsetof(NvmeIdNs, vs) == 384, "vs");

// ---------------------------------------------------------------------------------------
// Controller capability structures of Identify.

// Primary Controller Capabilities (CNS 14h), 4096 bytes.
struct NvmePrimaryCtrlCap {
    uint16_t cntlid; // Controller Identifier
    uint16_t portid; // Port Identifier
    uint8_t crt;     // Controller Resource Types: bit 0 VQ, bit 1 VI
    uint8_t rsvd5[27];
    uint32_t vqfrt;  // VQ Resources Flexible Total
    uint32_t vqrfa;  // VQ Resources Flexible Assigned
    uint16_t vqrfap; // VQ Resources Flexible Allocated to Primary
    uint16_t vqprt;  // VQ Resources Private Total
    uint16_t vqfrsm; // VQ Resources Flexible Secondary Maximum
    uint16_t vqgran; // VQ Flexible Resource Preferred Granularity
    uint8_t rsvd48[16];
    uint32_t vifrt;  // VI Resources Flexible Total
    uint32_t virfa;  // VI Resources Flexible Assigned
    uint16_t virfap; // VI Resources Flexible Allocated to Primary
    uint16_t viprt;  // VI Resources Private Total
    uint16_t vifrsm; // VI Resources Flexible Secondary Maximum
    uint16_t vigran; // VI Flexible Resource Preferred Granularity
    uint8_t rsvd80[4016];
};

static_assert(sizeof(NvmePrimaryCtrlCap) == 4096, "Primary Controller Capabilities size");
static_assert(offsetof(NvmePrimaryCtrlCap, cntlid) == 0, "cntlid");
static_assert(offsetof(NvmePrimaryCtrlCap, portid) == 2, "portid");
static_assert(offsetof(NvmePrimaryCtrlCap, crt) == 4, "crt");
static_assert(offsetof(NvmePrimaryCtrlCap, vqfrt) == 32, "vqfrt");
static_assert(offsetof(NvmePrimaryCtrlCap, vqrfa) == 36, "vqrfa");
static_assert(offsetof(NvmePrimaryCtrlCap, vqrfap) == 40, "vqrfap");
static_assert(offsetof(NvmePrimaryCtrlCap, vqprt) == 42, "vqprt");
static_assert(offsetof(NvmePrimaryCtrlCap, vqfrsm) == 44, "vqfrsm");
static_assert(offsetof(NvmePrimaryCtrlCap, vqgran) == 46, "vqgran");
static_assert(offsetof(NvmePrimaryCtrlCap, vifrt) == 64, "vifrt");
static_assert(offsetof(NvmePrimaryCtrlCap, virfa) == 68, "virfa");
static_assert(offsetof(NvmePrimaryCtrlCap, virfap) == 72, "virfap");
static_assert(offsetof(NvmePrimaryCtrlCap, viprt) == 74, "viprt");
static_assert(offsetof(NvmePrimaryCtrlCap, vifrsm) == 76, "vifrsm");
static_assert(offsetof(NvmePrimaryCtrlCap, vigran) == 78, "vigran");

// One Secondary Controller Entry of the Secondary Controller List (CNS 15h), 32 bytes.
struct NvmeSecondaryCtrl {
    uint16_t scid; // Secondary Controller Identifier
    uint16_t pcid; // Primary Controller Identifier
    uint8_t scs;   // Secondary Controller State: bit 0 online
    uint8_t rsvd5[3];
    uint16_t vfn; // Virtual Function Number
    uint16_t nvq; // Number of VQ Flexible Resources Assigned
    uint16_t nvi; // Number of VI Flexible Resources Assigned
    uint8_t rsvd14[18];
};

static_assert(sizeof(NvmeSecondaryCtrl) == 32, "Secondary Controller Entry size");
static_assert(offsetof(NvmeSecondaryCtrl, scid) == 0, "scid");
static_assert(offsetof(NvmeSecondaryCtrl, pcid) == 2, "pcid");
static_assert(offsetof(NvmeSecondaryCtrl, scs) == 4, "scs");
static_assert(offsetof(NvmeSecondaryCtrl, vfn) == 8, "vfn");
static_assert(offsetof(NvmeSecondaryCtrl, nvq) == 10, "nvq");
static_assert(offsetof(NvmeSecondaryCtrl, nvi) == 12, "nvi");

// Secondary Controller List (CNS 15h), 4096 bytes.
struct NvmeSecondaryCtrlList {
    uint8_t numid; // Number of Identifiers
    uint8_t rsvd1[31];
    NvmeSecondaryCtrl sc_entry[127]; // Secondary Controller Entries
};

static_assert(sizeof(NvmeSecondaryCtrlList) == 4096, "Secondary Controller List size");
static_assert(offsetof(NvmeSecondaryCtrlList, numid) == 0, "numid");
static_assert(offsetof(NvmeSecondaryCtrlList, sc_entry) == 32, "sc_entry");

// Namespace List (CNS 02h and 10h), 4096 bytes: namespace identifiers in increasing
// order, the first 0 ending the list.
struct NvmeNsList {
    uint32_t ns[1024]; // Namespace Identifiers
};

static_assert(sizeof(NvmeNsList) == 4096, "Namespace List size");

// Controller List (CNS 12h and 13h), 4096 bytes.
struct NvmeCtrlList {
    uint16_t num;              // Number of Identifiers
    uint16_t identifier[2047]; // Controller Identifiers
};

static_assert(sizeof(NvmeCtrlList) == 4096, "Controller List size");
static_assert(offsetof(NvmeCtrlList, num) == 0, "num");
static_assert(offsetof(NvmeCtrlList, identifier) == 2, "identifier");

// The header of one Namespace Identification Descriptor (CNS 03h); the identifier of
// `nidl` bytes follows it.
struct NvmeNsIdDescriptorHeader {
    uint8_t nidt; // Namespace Identifier Type: 1 EUI-64, 2 NGUID, 3 UUID
    uint8_t nidl; // Namespace Identifier Length
    uint8_t rsvd2[2];
};

static_assert(sizeof(NvmeNsIdDescriptorHeader) == 4, "descriptor header size");
static_assert(offsetof(NvmeNsIdDescriptorHeader, nidt) == 0, "nidt");
static_assert(offsetof(NvmeNsIdDescriptorHeader, nidl) == 1, "nidl");

// ---------------------------------------------------------------------------------------
// Logs.

// Bits of NvmeSmartLog::critical_warning, bit 0 upwards.
enum NvmeCriticalWarning : uint8_t {
    NVME_CRITICAL_WARNING_SPARE = 1u << 0,           // available spare below threshold
    NVME_CRITICAL_WARNING_TEMPERATURE = 1u << 1,     // temperature threshold exceeded
    NVME_CRITICAL_WARNING_RELIABILITY = 1u << 2,     // NVM subsystem reliability degraded
    NVME_CRITICAL_WARNING_READ_ONLY = 1u << 3,       // media placed in read-only mode
    NVME_CRITICAL_WARNING_VOLATILE_MEMORY = 1u << 4, // volatile memory backup device failed
};

// SMART / Health Information log (log identifier 02h), 512 bytes. The counters are
// 128-bit little-endian numbers kept as their 16 bytes.
struct NvmeSmartLog {
    uint8_t critical_warning;         // Critical Warning, NvmeCriticalWarning bits
    uint16_t temperature;             // Composite Temperature, kelvin
    uint8_t avail_spare;              // Available Spare, percent
    uint8_t spare_thresh;             // Available Spare Threshold, percent
    uint8_t percent_used;             // Percentage Used
    uint8_t endu_grp_crit_warn_sumry; // Endurance Group Critical Warning Summary
    uint8_t rsvd7[25];
    uint8_t data_units_read[16];     // Data Units Read, thousands of 512-byte units
    uint8_t data_units_written[16];  // Data Units Written, thousands of 512-byte units
    uint8_t host_reads[16];          // Host Read Commands
    uint8_t host_writes[16];         // Host Write Commands
    uint8_t ctrl_busy_time[16];      // Controller Busy Time, minutes
    uint8_t power_cycles[16];        // Power Cycles
    uint8_t power_on_hours[16];      // Power On Hours
    uint8_t unsafe_shutdowns[16];    // Unsafe Shutdowns
    uint8_t media_errors[16];        // Media and Data Integrity Errors
    uint8_t num_err_log_entries[16]; // Number of Error Information Log Entries
    uint32_t warning_temp_time;      // Warning Composite Temperature Time, minutes
    uint32_t critical_comp_time;     // Critical Composite Temperature Time, minutes
    uint16_t temp_sensor[8];         // Temperature Sensor 1 to 8, kelvin
    uint32_t thm_temp1_trans_count;  // Thermal Management Temperature 1 Transition Count
    uint32_t thm_temp2_trans_count;  // Thermal Management Temperature 2 Transition Count
    uint32_t thm_temp1_total_time;   // Total Time For Thermal Management Temperature 1
    uint32_t thm_temp2_total_time;   // Total Time For Thermal Management Temperature 2
    uint8_t rsvd232[280];
};

static_assert(sizeof(NvmeSmartLog) == 512, "SMART / Health Information log size");
static_assert(offsetof(NvmeSmartLog, critical_warning) == 0, "critical_warning");
static_assert(offsetof(NvmeSmartLog, temperature) == 1, "temperature");
static_assert(offsetof(NvmeSmartLog, avail_spare) == 3, "avail_spare");
static_assert(offsetof(NvmeSmartLog, spare_thresh) == 4, "spare_thresh");
static_assert(offsetof(NvmeSmartLog, percent_used) == 5, "percent_used");
static_assert(offsetof(NvmeSmartLog, endu_grp_crit_warn_sumry) == 6, "endu_grp_crit_warn_sumry");
static_assert(offsetof(NvmeSmartLog, data_units_read) == 32, "data_units_read");
static_assert(offsetof(NvmeSmartLog, data_units_written) == 48, "data_units_written");
static_assert(offsetof(NvmeSmartLog, host_reads) == 64, "host_reads");
static_assert(offsetof(NvmeSmartLog, host_writes) == 80, "host_writes");
static_assert(offsetof(NvmeSmartLog, ctrl_busy_time) == 96, "ctrl_busy_time");
static_assert(offsetof(NvmeSmartLog, power_cycles) == 112, "power_cycles");
static_assert(offsetof(NvmeSmartLog, power_on_hours) == 128, "power_on_hours");
static_assert(offsetof(NvmeSmartLog, unsafe_shutdowns) == 144, "unsafe_shutdowns");
static_assert(offsetof(NvmeSmartLog, media_errors) == 160, "media_errors");
static_assert(offsetof(NvmeSmartLog, num_err_log_entries) == 176, "num_err_log_entries");
static_assert(offsetof(NvmeSmartLog, warning_temp_time) == 192, "warning_temp_time");
static_assert(offsetof(NvmeSmartLog, critical_comp_time) == 196, "critical_comp_time");
static_assert(offsetof(NvmeSmartLog, temp_sensor) == 200, "temp_sensor");
static_assert(offsetof(NvmeSmartLog, thm_temp1_trans_count) == 216, "thm_temp1_trans_count");
static_assert(offsetof(NvmeSmartLog, thm_temp2_trans_count) == 220, "thm_temp2_trans_count");
static_assert(offsetof(NvmeSmartLog, thm_temp1_total_time) == 224, "thm_temp1_total_time");
static_assert(offsetof(NvmeSmartLog, thm_temp2_total_time) == 228, "thm_temp2_total_time");

// One entry of the maker's vendor SMART log (log identifier CAh), 12 bytes; the log is a
// run of such entries, an attribute id of 0 marking an empty one.
struct TavloNvmeSmartEntry {
    uint16_t id; // attribute id
    uint8_t rsvd2;
    uint8_t normalized; // normalized value
    uint8_t rsvd4;
    uint8_t raw[6]; // raw value, 48-bit little-endian
    uint8_t rsvd11;
};

static_assert(sizeof(TavloNvmeSmartEntry) == 12, "vendor SMART entry size");
static_assert(offsetof(TavloNvmeSmartEntry, id) == 0, "id");
static_assert(offsetof(TavloNvmeSmartEntry, normalized) == 3, "normalized");
static_assert(offsetof(TavloNvmeSmartEntry, raw) == 5, "raw");

// The decoded head of the maker's temperature statistics log (log identifier C5h): eight
// 64-bit values in the first 112 bytes, taken as stored.
struct TavloNvmeTempStatistics {
    uint64_t currentTemperature;   // Current Temperature
    uint64_t overtempShutdownLast; // Overtemp shutdown Flag for Last Drive Overheat
    uint64_t overtempShutdownLife; // Overtemp shutdown Flag for Life Drive Overheat
    uint64_t highestTemperature;   // Highest Temperature (lifetime)
    uint64_t lowestTemperature;    // Lowest Temperature (lifetime)
    uint8_t rsvd40[40];
    uint64_t maxOperatingTemperature; // Maximum operating temperature
    uint8_t rsvd88[8];
    uint64_t minOperatingTemperature; // Minimum operating temperature
    int64_t estimatedOffset;          // Estimated offset in Celsius, signed
};

static_assert(sizeof(TavloNvmeTempStatistics) == 112, "decoded temperature statistics size");
static_assert(offsetof(TavloNvmeTempStatistics, currentTemperature) == 0, "currentTemperature");
static_assert(offsetof(TavloNvmeTempStatistics, overtempShutdownLast) == 8, "overtempShutdownLast");
static_assert(offsetof(TavloNvmeTempStatistics, overtempShutdownLife) == 16, "overtempShutdownLife");
static_assert(offsetof(TavloNvmeTempStatistics, highestTemperature) == 24, "highestTemperature");
static_assert(offsetof(TavloNvmeTempStatistics, lowestTemperature) == 32, "lowestTemperature");
static_assert(offsetof(TavloNvmeTempStatistics, maxOperatingTemperature) == 80, "maxOperatingTemperature");
static_assert(offsetof(TavloNvmeTempStatistics, minOperatingTemperature) == 96, "minOperatingTemperature");
static_assert(offsetof(TavloNvmeTempStatistics, estimatedOffset) == 104, "estimatedOffset");

// ---------------------------------------------------------------------------------------
// Completion Queue Entry, 16 bytes.
struct NvmeCompletion {
    uint32_t dw0;    // Dword 0, command specific
    uint32_t dw1;    // Dword 1, reserved
    uint16_t sqhd;   // SQ Head Pointer
    uint16_t sqid;   // SQ Identifier
    uint16_t cid;    // Command Identifier
    uint16_t status; // bit 0 Phase Tag; Status Field: 8:1 Status Code, 11:9 Status Code
                     // Type, 13:12 reserved, 14 More, 15 Do Not Retry
};

static_assert(sizeof(NvmeCompletion) == 16, "completion queue entry size");
static_assert(offsetof(NvmeCompletion, dw0) == 0, "dw0");
static_assert(offsetof(NvmeCompletion, dw1) == 4, "dw1");
static_assert(offsetof(NvmeCompletion, sqhd) == 8, "sqhd");
static_assert(offsetof(NvmeCompletion, sqid) == 10, "sqid");
static_assert(offsetof(NvmeCompletion, cid) == 12, "cid");
static_assert(offsetof(NvmeCompletion, status) == 14, "status");

#pragma pack(pop)

} // namespace nvme
} // namespace commands
} // namespace sxv
