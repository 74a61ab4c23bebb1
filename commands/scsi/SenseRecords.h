#pragma once

// Sense data, as SCSI commands (and ATA commands passed through SCSI) return it, as
// wire records: the fixed format (response codes 70h and 71h), the header of the
// descriptor format (72h and 73h) and the ATA Status Return descriptor that follows
// that header for an ATA PASS-THROUGH command. Sense data is variable in length and a
// driver may return less than a format defines, so the records are read with
// core::readRecordPrefix: the bytes the data lacks read as zero. SCSI fields are
// big-endian; the multi-byte ones are kept as byte arrays.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace commands {
namespace scsi {

// Byte 0 of both formats: bit 7 VALID (fixed format), bits 6:0 RESPONSE CODE.
constexpr uint8_t SENSE_RESPONSE_CODE_MASK = 0x7F;
// The SENSE KEY in the low nibble of its byte.
constexpr uint8_t SENSE_KEY_MASK = 0x0F;

constexpr uint8_t FIXED_FORMAT_CURRENT = 0x70;
constexpr uint8_t FIXED_FORMAT_DEFERRED = 0x71;
constexpr uint8_t DESCRIPTOR_FORMAT_CURRENT = 0x72;
constexpr uint8_t DESCRIPTOR_FORMAT_DEFERRED = 0x73;

// Fixed-format sense data, bytes 0-17; additional sense bytes may follow.
struct FixedFormatSense {
    uint8_t response_code;                   // bit 7 VALID, bits 6:0 RESPONSE CODE (70h/71h)
    uint8_t obsolete;                        // byte 1
    uint8_t sense_key;                       // bit 7 FILEMARK, 6 EOM, 5 ILI, 4 SDAT_OVFL, 3:0 SENSE KEY
    uint8_t information[4];                  // bytes 3-6, big-endian
    uint8_t additional_sense_length;         // byte 7: bytes that follow it
    uint8_t command_specific_information[4]; // bytes 8-11
    uint8_t additional_sense_code;           // byte 12: ASC
    uint8_t additional_sense_code_qualifier; // byte 13: ASCQ
    uint8_t field_replaceable_unit_code;     // byte 14
    uint8_t sense_key_specific[3];           // bytes 15-17: bit 7 of byte 15 SKSV
} __attribute__((packed));

static_assert(sizeof(FixedFormatSense) == 18, "fixed-format sense data is 18 bytes before additional bytes");
static_assert(offsetof(FixedFormatSense, response_code) == 0, "response code at byte 0");
static_assert(offsetof(FixedFormatSense, obsolete) == 1, "obsolete at byte 1");
static_assert(offsetof(FixedFormatSense, sense_key) == 2, "sense key at byte 2");
static_assert(offsetof(FixedFormatSense, information) == 3, "information at byte 3");
static_assert(offsetof(FixedFormatSense, additional_sense_length) == 7, "additional length at byte 7");
static_assert(offsetof(FixedFormatSense, command_specific_information) == 8, "command-specific at byte 8");
static_assert(offsetof(FixedFormatSense, additional_sense_code) == 12, "ASC at byte 12");
static_assert(offsetof(FixedFormatSense, additional_sense_code_qualifier) == 13, "ASCQ at byte 13");
static_assert(offsetof(FixedFormatSense, field_replaceable_unit_code) == 14, "FRU code at byte 14");
static_assert(offsetof(FixedFormatSense, sense_key_specific) == 15, "sense-key specific at byte 15");

// The ATA registers of an ATA PASS-THROUGH command with CK_COND, in fixed-format sense
// data, come in one of two layouts. Neither can carry the high-order bytes of a 48-bit
// command: a flags byte (bit 7 EXTEND, bit 6 COUNT UPPER NONZERO, bit 5 LBA UPPER NONZERO)
// only says whether they were non-zero.
constexpr uint8_t FIXED_FORMAT_VALID = 0x80; // byte 0: the INFORMATION field is meaningful

// The flags byte of both layouts.
constexpr uint8_t FIXED_FORMAT_ATA_EXTEND = 0x80;              // the command was a 48-bit one
constexpr uint8_t FIXED_FORMAT_ATA_COUNT_UPPER_NONZERO = 0x40; // COUNT 15:8 is not zero
constexpr uint8_t FIXED_FORMAT_ATA_LBA_UPPER_NONZERO = 0x20;   // LBA 47:24 is not zero
constexpr uint8_t FIXED_FORMAT_ATA_UPPER_NONZERO =
    FIXED_FORMAT_ATA_COUNT_UPPER_NONZERO | FIXED_FORMAT_ATA_LBA_UPPER_NONZERO;

// The layout of the SAT standard (Linux from 6.10 on): ERROR, STATUS, DEVICE and COUNT 7:0
// in the INFORMATION bytes 3-6 (with VALID set), the flags in COMMAND-SPECIFIC INFORMATION
// byte 8 and LBA 23:0 in bytes 9-11.
struct SatFixedFormatAtaSense {
    uint8_t response_code;                   // bit 7 VALID, bits 6:0 RESPONSE CODE (70h/71h)
    uint8_t obsolete;                        // byte 1
    uint8_t sense_key;                       // bits 3:0 SENSE KEY
    uint8_t error;                           // byte 3: INFORMATION
    uint8_t status;                          // byte 4
    uint8_t device;                          // byte 5
    uint8_t count_7_0;                       // byte 6
    uint8_t additional_sense_length;         // byte 7
    uint8_t flags;                           // byte 8: EXTEND, COUNT/LBA UPPER NONZERO
    uint8_t lba_7_0;                         // byte 9
    uint8_t lba_15_8;                        // byte 10
    uint8_t lba_23_16;                       // byte 11
    uint8_t additional_sense_code;           // byte 12: ASC
    uint8_t additional_sense_code_qualifier; // byte 13: ASCQ
    uint8_t field_replaceable_unit_code;     // byte 14
    uint8_t sense_key_specific[3];           // bytes 15-17
} __attribute__((packed));

static_assert(sizeof(SatFixedFormatAtaSense) == sizeof(FixedFormatSense), "the same 18 bytes as fixed format");
static_assert(offsetof(SatFixedFormatAtaSense, error) == offsetof(FixedFormatSense, information),
              "ERROR opens INFORMATION");
static_assert(offsetof(SatFixedFormatAtaSense, error) == 3, "ERROR at byte 3");
static_assert(offsetof(SatFixedFormatAtaSense, status) == 4, "STATUS at byte 4");
static_assert(offsetof(SatFixedFormatAtaSense, device) == 5, "DEVICE at byte 5");
static_assert(offsetof(SatFixedFormatAtaSense, count_7_0) == 6, "COUNT 7:0 at byte 6");
static_assert(offsetof(SatFixedFormatAtaSense, additional_sense_length) == 7, "additional length at byte 7");
static_assert(offsetof(SatFixedFormatAtaSense, flags) == offsetof(FixedFormatSense, command_specific_information),
              "the flags open COMMAND-SPECIFIC INFORMATION");
static_assert(offsetof(SatFixedFormatAtaSense, flags) == 8, "flags at byte 8");
static_assert(offsetof(SatFixedFormatAtaSense, lba_7_0) == 9, "LBA 7:0 at byte 9");
static_assert(offsetof(SatFixedFormatAtaSense, lba_15_8) == 10, "LBA 15:8 at byte 10");
static_assert(offsetof(SatFixedFormatAtaSense, lba_23_16) == 11, "LBA 23:16 at byte 11");
static_assert(offsetof(SatFixedFormatAtaSense, additional_sense_code) == 12, "ASC at byte 12");

// The older Linux layout (libata before 6.10): INFORMATION left zero and VALID clear,
// ERROR, STATUS, DEVICE and COUNT 7:0 in COMMAND-SPECIFIC INFORMATION bytes 8-11, the flags
// in byte 16 and LBA 23:0 in bytes 17-19. The kernel reports 18 bytes (additional sense
// length 0Ah), so LBA 15:8 and 23:16 usually lie past the end and read as zero.
struct LegacyFixedFormatAtaSense {
    uint8_t response_code;                   // bits 6:0 RESPONSE CODE (70h/71h)
    uint8_t obsolete;                        // byte 1
    uint8_t sense_key;                       // bits 3:0 SENSE KEY
    uint8_t information[4];                  // bytes 3-6: zero
    uint8_t additional_sense_length;         // byte 7
    uint8_t error;                           // byte 8: COMMAND-SPECIFIC INFORMATION
    uint8_t status;                          // byte 9
    uint8_t device;                          // byte 10
    uint8_t count_7_0;                       // byte 11
    uint8_t additional_sense_code;           // byte 12: ASC
    uint8_t additional_sense_code_qualifier; // byte 13: ASCQ
    uint8_t field_replaceable_unit_code;     // byte 14
    uint8_t sense_key_specific;              // byte 15: zero
    uint8_t flags;                           // byte 16: EXTEND, COUNT/LBA UPPER NONZERO
    uint8_t lba_7_0;                         // byte 17
    uint8_t lba_15_8;                        // byte 18: an additional sense byte
    uint8_t lba_23_16;                       // byte 19: an additional sense byte
} __attribute__((packed));

static_assert(sizeof(LegacyFixedFormatAtaSense) == 20, "fixed-format sense with two additional bytes");
static_assert(offsetof(LegacyFixedFormatAtaSense, information) == 3, "INFORMATION at byte 3");
static_assert(offsetof(LegacyFixedFormatAtaSense, error) == offsetof(FixedFormatSense, command_specific_information),
              "ERROR opens COMMAND-SPECIFIC INFORMATION");
static_assert(offsetof(LegacyFixedFormatAtaSense, error) == 8, "ERROR at byte 8");
static_assert(offsetof(LegacyFixedFormatAtaSense, status) == 9, "STATUS at byte 9");
static_assert(offsetof(LegacyFixedFormatAtaSense, device) == 10, "DEVICE at byte 10");
static_assert(offsetof(LegacyFixedFormatAtaSense, count_7_0) == 11, "COUNT 7:0 at byte 11");
static_assert(offsetof(LegacyFixedFormatAtaSense, additional_sense_code) == 12, "ASC at byte 12");
static_assert(offsetof(LegacyFixedFormatAtaSense, flags) == 16, "flags at byte 16");
static_assert(offsetof(LegacyFixedFormatAtaSense, lba_7_0) == 17, "LBA 7:0 at byte 17");
static_assert(offsetof(LegacyFixedFormatAtaSense, lba_15_8) == 18, "LBA 15:8 at byte 18");
static_assert(offsetof(LegacyFixedFormatAtaSense, lba_23_16) == 19, "LBA 23:16 at byte 19");

// Both layouts hold every low-order register once the sense data reaches byte 11; the
// LBA bytes after it read as zero when absent.
constexpr uint32_t FIXED_FORMAT_ATA_REGISTERS_END = offsetof(FixedFormatSense, additional_sense_code);
static_assert(offsetof(SatFixedFormatAtaSense, lba_23_16) < FIXED_FORMAT_ATA_REGISTERS_END &&
                  offsetof(LegacyFixedFormatAtaSense, count_7_0) < FIXED_FORMAT_ATA_REGISTERS_END,
              "the registers that must be present end before byte 12");

// The eight-byte header of descriptor-format sense data; the sense data descriptors
// follow it.
struct DescriptorFormatSenseHeader {
    uint8_t response_code;                   // bits 6:0 RESPONSE CODE (72h/73h)
    uint8_t sense_key;                       // bits 3:0 SENSE KEY
    uint8_t additional_sense_code;           // byte 2: ASC
    uint8_t additional_sense_code_qualifier; // byte 3: ASCQ
    uint8_t reserved[3];                     // bytes 4-6 (byte 6 bit 7 SDAT_OVFL)
    uint8_t additional_sense_length;         // byte 7: length of the descriptors
} __attribute__((packed));

static_assert(sizeof(DescriptorFormatSenseHeader) == 8, "the descriptor-format header is 8 bytes");
static_assert(offsetof(DescriptorFormatSenseHeader, response_code) == 0, "response code at byte 0");
static_assert(offsetof(DescriptorFormatSenseHeader, sense_key) == 1, "sense key at byte 1");
static_assert(offsetof(DescriptorFormatSenseHeader, additional_sense_code) == 2, "ASC at byte 2");
static_assert(offsetof(DescriptorFormatSenseHeader, additional_sense_code_qualifier) == 3, "ASCQ at byte 3");
static_assert(offsetof(DescriptorFormatSenseHeader, reserved) == 4, "reserved at byte 4");
static_assert(offsetof(DescriptorFormatSenseHeader, additional_sense_length) == 7, "additional length at byte 7");

// The ATA Status Return sense data descriptor: the ATA registers at the end of an ATA
// PASS-THROUGH command. The "previous" bytes (15:8, 31:24, 39:32, 47:40) hold the high
// halves of a 48-bit command and are valid only with EXTEND set.
struct AtaStatusReturnDescriptor {
    uint8_t descriptor_code;   // 09h
    uint8_t additional_length; // 0Ch: the bytes that follow
    uint8_t extend;            // bit 0 EXTEND
    uint8_t error;
    uint8_t count_15_8;
    uint8_t count_7_0;
    uint8_t lba_31_24;
    uint8_t lba_7_0;
    uint8_t lba_39_32;
    uint8_t lba_15_8;
    uint8_t lba_47_40;
    uint8_t lba_23_16;
    uint8_t device;
    uint8_t status;
} __attribute__((packed));

static_assert(sizeof(AtaStatusReturnDescriptor) == 14, "the ATA Status Return descriptor is 14 bytes");
static_assert(offsetof(AtaStatusReturnDescriptor, descriptor_code) == 0, "descriptor code at byte 0");
static_assert(offsetof(AtaStatusReturnDescriptor, additional_length) == 1, "additional length at byte 1");
static_assert(offsetof(AtaStatusReturnDescriptor, extend) == 2, "EXTEND at byte 2");
static_assert(offsetof(AtaStatusReturnDescriptor, error) == 3, "ERROR at byte 3");
static_assert(offsetof(AtaStatusReturnDescriptor, count_15_8) == 4, "COUNT 15:8 at byte 4");
static_assert(offsetof(AtaStatusReturnDescriptor, count_7_0) == 5, "COUNT 7:0 at byte 5");
static_assert(offsetof(AtaStatusReturnDescriptor, lba_31_24) == 6, "LBA 31:24 at byte 6");
static_assert(offsetof(AtaStatusReturnDescriptor, lba_7_0) == 7, "LBA 7:0 at byte 7");
static_assert(offsetof(AtaStatusReturnDescriptor, lba_39_32) == 8, "LBA 39:32 at byte 8");
static_assert(offsetof(AtaStatusReturnDescriptor, lba_15_8) == 9, "LBA 15:8 at byte 9");
static_assert(offsetof(AtaStatusReturnDescriptor, lba_47_40) == 10, "LBA 47:40 at byte 10");
static_assert(offsetof(AtaStatusReturnDescriptor, lba_23_16) == 11, "LBA 23:16 at byte 11");
static_assert(offsetof(AtaStatusReturnDescriptor, device) == 12, "DEVICE at byte 12");
static_assert(offsetof(AtaStatusReturnDescriptor, status) == 13, "STATUS at byte 13");

constexpr uint8_t ATA_STATUS_RETURN_DESCRIPTOR_CODE = 0x09;
constexpr uint8_t ATA_STATUS_RETURN_ADDITIONAL_LENGTH = 0x0C;
static_assert(ATA_STATUS_RETURN_ADDITIONAL_LENGTH == sizeof(AtaStatusReturnDescriptor) - 2,
              "the additional length counts the bytes after the first two");

// Descriptor-format sense data whose first descriptor is the ATA Status Return
// descriptor, as the ATA pass-through path expects it.
struct AtaPassThroughDescriptorSense {
    DescriptorFormatSenseHeader header;   // bytes 0-7
    AtaStatusReturnDescriptor ata_status; // bytes 8-21
} __attribute__((packed));

static_assert(sizeof(AtaPassThroughDescriptorSense) == 22, "header and ATA descriptor are 22 bytes");
static_assert(offsetof(AtaPassThroughDescriptorSense, header) == 0, "header at byte 0");
static_assert(offsetof(AtaPassThroughDescriptorSense, ata_status) == 8, "first descriptor at byte 8");

// Whether a response code (with its VALID bit masked off) is one of descriptor format.
constexpr bool isDescriptorFormat(uint8_t responseCode)
{
    return responseCode == DESCRIPTOR_FORMAT_CURRENT || responseCode == DESCRIPTOR_FORMAT_DEFERRED;
}

} // namespace scsi
} // namespace commands
} // namespace sxv
