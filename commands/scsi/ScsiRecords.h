#pragma once

// The parameter data of the SCSI commands in ScsiCommands.h that the kit decodes, as
// wire records: standard INQUIRY data and the READ CAPACITY (10) and (16) parameter
// data. SCSI numbers are big-endian; they are kept as byte arrays and turned into
// numbers with bigEndian below. Text fields are ASCII, left-aligned and padded with
// blanks.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace commands {
namespace scsi {

// The leading 44 bytes of standard INQUIRY data: the fixed header, the identification
// texts and the first eight vendor-specific bytes, where the maker's drives report
// their serial number.
struct StandardInquiryData {
    uint8_t peripheral_device_type;    // bits 7:5 PERIPHERAL QUALIFIER, 4:0 PERIPHERAL DEVICE TYPE
    uint8_t rmb;                       // bit 7 RMB (removable medium)
    uint8_t version;                   // byte 2
    uint8_t response_data_format;      // bits 3:0 RESPONSE DATA FORMAT, bit 4 HISUP, bit 5 NORMACA
    uint8_t additional_length;         // byte 4: bytes that follow it
    uint8_t flags[3];                  // bytes 5-7: SCCS ... CMDQUE
    char t10_vendor_identification[8]; // bytes 8-15
    char product_identification[16];   // bytes 16-31
    char product_revision_level[4];    // bytes 32-35
    char vendor_specific[8];           // bytes 36-43: the maker's serial number
} __attribute__((packed));

static_assert(sizeof(StandardInquiryData) == 44, "the decoded part of standard INQUIRY data is 44 bytes");
static_assert(offsetof(StandardInquiryData, peripheral_device_type) == 0, "peripheral at byte 0");
static_assert(offsetof(StandardInquiryData, rmb) == 1, "RMB at byte 1");
static_assert(offsetof(StandardInquiryData, version) == 2, "version at byte 2");
static_assert(offsetof(StandardInquiryData, response_data_format) == 3, "response data format at byte 3");
static_assert(offsetof(StandardInquiryData, additional_length) == 4, "additional length at byte 4");
static_assert(offsetof(StandardInquiryData, flags) == 5, "flags at byte 5");
static_assert(offsetof(StandardInquiryData, t10_vendor_identification) == 8, "vendor at byte 8");
static_assert(offsetof(StandardInquiryData, product_identification) == 16, "product at byte 16");
static_assert(offsetof(StandardInquiryData, product_revision_level) == 32, "revision at byte 32");
static_assert(offsetof(StandardInquiryData, vendor_specific) == 36, "vendor specific at byte 36");

// The header of the Unit Serial Number VPD page (INQUIRY with EVPD set, page code 80h);
// PAGE LENGTH bytes of PRODUCT SERIAL NUMBER (ASCII, right-aligned, blank-padded) follow it.
struct UnitSerialNumberPageHeader {
    uint8_t peripheral_device_type; // bits 7:5 PERIPHERAL QUALIFIER, 4:0 PERIPHERAL DEVICE TYPE
    uint8_t page_code;              // byte 1: 80h
    uint8_t page_length[2];         // bytes 2-3: bytes that follow the header
} __attribute__((packed));

static_assert(sizeof(UnitSerialNumberPageHeader) == 4, "the Unit Serial Number page header is 4 bytes");
static_assert(offsetof(UnitSerialNumberPageHeader, peripheral_device_type) == 0, "peripheral at byte 0");
static_assert(offsetof(UnitSerialNumberPageHeader, page_code) == 1, "page code at byte 1");
static_assert(offsetof(UnitSerialNumberPageHeader, page_length) == 2, "page length at byte 2");

constexpr uint8_t UNIT_SERIAL_NUMBER_PAGE = 0x80;

// READ CAPACITY (10) parameter data.
struct ReadCapacity10Data {
    uint8_t returned_logical_block_address[4]; // bytes 0-3: the last LBA; FFFFFFFFh when it does not fit
    uint8_t logical_block_length_in_bytes[4];  // bytes 4-7
} __attribute__((packed));

static_assert(sizeof(ReadCapacity10Data) == 8, "READ CAPACITY (10) data is 8 bytes");
static_assert(offsetof(ReadCapacity10Data, returned_logical_block_address) == 0, "last LBA at byte 0");
static_assert(offsetof(ReadCapacity10Data, logical_block_length_in_bytes) == 4, "block length at byte 4");

// The value of RETURNED LOGICAL BLOCK ADDRESS that sends the caller to READ CAPACITY (16).
constexpr uint32_t READ_CAPACITY_10_LBA_TOO_LARGE = 0xFFFFFFFF;

// READ CAPACITY (16) parameter data.
struct ReadCapacity16Data {
    uint8_t returned_logical_block_address[8]; // bytes 0-7: the last LBA
    uint8_t logical_block_length_in_bytes[4];  // bytes 8-11
    uint8_t protection;                        // byte 12: bits 3:1 P_TYPE, bit 0 PROT_EN
    uint8_t logical_blocks_per_physical_block; // byte 13: bits 7:4 P_I_EXPONENT, 3:0 the exponent
    uint8_t lowest_aligned_lba[2];             // bytes 14-15: bit 15 LBPME, 14 LBPRZ, 13:0 the LBA
    uint8_t reserved[16];                      // bytes 16-31
} __attribute__((packed));

static_assert(sizeof(ReadCapacity16Data) == 32, "READ CAPACITY (16) data is 32 bytes");
static_assert(offsetof(ReadCapacity16Data, returned_logical_block_address) == 0, "last LBA at byte 0");
static_assert(offsetof(ReadCapacity16Data, logical_block_length_in_bytes) == 8, "block length at byte 8");
static_assert(offsetof(ReadCapacity16Data, protection) == 12, "protection at byte 12");
static_assert(offsetof(ReadCapacity16Data, logical_blocks_per_physical_block) == 13, "exponent at byte 13");
static_assert(offsetof(ReadCapacity16Data, lowest_aligned_lba) == 14, "lowest aligned LBA at byte 14");
static_assert(offsetof(ReadCapacity16Data, reserved) == 16, "reserved at byte 16");

// A big-endian field as a number.
template <std::size_t N>
constexpr uint64_t bigEndian(const uint8_t (&field)[N])
{
    static_assert(N <= 8, "at most eight bytes");
    uint64_t value = 0;
    for (std::size_t i = 0; i < N; ++i) {
        value = (value << 8) | field[i];
    }
    return value;
}

} // namespace scsi
} // namespace commands
} // namespace sxv
