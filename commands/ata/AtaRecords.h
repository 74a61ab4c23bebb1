#pragma once

// The data ATA devices return to the commands in AtaCommands.h, as wire records:
// IDENTIFY DEVICE data and the SMART READ DATA and SMART READ THRESHOLDS sectors.
// Each is read out of a reply with core::readRecord, which refuses a reply too short
// to hold it. Multi-byte fields are little-endian, as ATA/ACS stores them.

#include <cstddef>
#include <cstdint>

namespace sxv {
namespace commands {
namespace ata {

// ---- IDENTIFY DEVICE ----------------------------------------------------------------
//
// 256 words; word N occupies bytes 2N and 2N+1. The fields are the words the
// identification decodes, named as ATA/ACS names them (or, for the vendor-specific
// words 129-159, by the maker's use of them); the runs named `words_<first>_<last>`
// are not decoded as fields and are shown only by the identify description.
// ATA strings (serial number, firmware revision, model number, error string) hold two
// characters per word, the first in the high byte: byte_order::swapAtaString turns them
// into plain text.
struct AtaIdentifyDevice {
    uint16_t words_0_9[10];
    uint8_t serial_number[20]; // words 10-19: ATA string
    uint16_t words_20_22[3];
    uint8_t firmware_revision[8]; // words 23-26: ATA string
    uint8_t model_number[40];     // words 27-46: ATA string
    uint16_t word_47;
    uint16_t trusted_computing; // word 48: bit 0 Trusted Computing feature set supported
    uint16_t words_49_58[10];
    uint16_t multiple_sector_setting;      // word 59: bit 12 SANITIZE feature set supported,
                                           //   bit 13 CRYPTO SCRAMBLE EXT, bit 15 BLOCK ERASE EXT
    uint32_t total_addressable_sectors_28; // words 60-61: user addressable logical sectors (28-bit)
    uint16_t words_62_68[7];
    uint16_t additional_supported; // word 69: bit 7 (IEEE 1667 in ATA/ACS; the maker's eDrive)
    uint16_t words_70_75[6];
    uint16_t sata_capabilities;            // word 76: bits 1-3 Gen1/Gen2/Gen3 signaling speeds
    uint16_t sata_additional_capabilities; // word 77: bits 3:1 current negotiated signal speed
    uint16_t sata_features_supported;      // word 78: bit 3 device-initiated power management
    uint16_t sata_features_enabled;        // word 79: bit 3 DIPM enabled
    uint16_t words_80_81[2];
    uint16_t commands_supported_82; // word 82: bit 5 volatile write cache supported
    uint16_t commands_supported_83; // word 83
    uint16_t commands_supported_84; // word 84: bit 1 SMART self-test supported
    uint16_t commands_enabled_85;   // word 85: bit 0 SMART enabled, bit 5 write cache enabled
    uint16_t commands_enabled_86;   // word 86
    uint16_t commands_enabled_87;   // word 87
    uint16_t words_88_99[12];
    uint64_t total_addressable_sectors_48; // words 100-103: user addressable logical sectors (48-bit)
    uint16_t word_104;
    uint16_t dsm_max_range_blocks;         // word 105: 512-byte blocks of LBA range entries per
                                           //   DATA SET MANAGEMENT command
    uint16_t physical_logical_sector_size; // word 106: bits 15:14 01b when valid, bit 12 logical
                                           //   sector longer than 256 words
    uint16_t word_107;
    uint64_t world_wide_name; // words 108-111: read as one little-endian number
    uint16_t words_112_116[5];
    uint32_t logical_sector_size;    // words 117-118: logical sector size in words
    uint16_t commands_supported_119; // word 119: bit 8 Accessible Max Address Configuration
    uint16_t words_120_127[8];
    uint16_t security_status; // word 128: bit 0 supported, 1 enabled, 2 locked, 3 frozen
    uint16_t ssc_settings;    // word 129 (vendor): bit 1 spread-spectrum clocking enabled
    uint16_t words_130_137[8];
    uint16_t phy_configuration; // word 138 (vendor): PHY configuration
    uint16_t word_139;
    uint8_t error_string[20]; // words 140-149 (vendor): ATA string, the drive's error state
    uint16_t words_150_156[7];
    uint16_t maker_security_features; // word 157 (vendor): bit 0 digital fence, bit 1 remote
                                      //   secure erase supported
    uint16_t words_158_168[11];
    uint16_t data_set_management; // word 169: bit 0 TRIM supported
    uint16_t words_170_216[47];
    uint16_t nominal_media_rotation_rate; // word 217: 0001h a non-rotating medium
    uint16_t words_218_254[37];
    uint16_t integrity_word; // word 255: bits 7:0 checksum validity indicator (A5h),
                             //   bits 15:8 checksum
} __attribute__((packed));

static_assert(sizeof(AtaIdentifyDevice) == 512, "IDENTIFY DEVICE data is one 512-byte sector");
static_assert(offsetof(AtaIdentifyDevice, serial_number) == 2 * 10, "serial number at word 10");
static_assert(offsetof(AtaIdentifyDevice, firmware_revision) == 2 * 23, "firmware revision at word 23");
static_assert(offsetof(AtaIdentifyDevice, model_number) == 2 * 27, "model number at word 27");
static_assert(offsetof(AtaIdentifyDevice, trusted_computing) == 2 * 48, "trusted computing at word 48");
static_assert(offsetof(AtaIdentifyDevice, multiple_sector_setting) == 2 * 59, "sanitize bits at word 59");
static_assert(offsetof(AtaIdentifyDevice, total_addressable_sectors_28) == 2 * 60, "28-bit count at word 60");
static_assert(offsetof(AtaIdentifyDevice, additional_supported) == 2 * 69, "additional supported at word 69");
static_assert(offsetof(AtaIdentifyDevice, sata_capabilities) == 2 * 76, "SATA capabilities at word 76");
static_assert(offsetof(AtaIdentifyDevice, sata_additional_capabilities) == 2 * 77, "SATA speed at word 77");
static_assert(offsetof(AtaIdentifyDevice, sata_features_supported) == 2 * 78, "SATA features at word 78");
static_assert(offsetof(AtaIdentifyDevice, sata_features_enabled) == 2 * 79, "SATA enabled at word 79");
static_assert(offsetof(AtaIdentifyDevice, commands_supported_82) == 2 * 82, "supported at word 82");
static_assert(offsetof(AtaIdentifyDevice, commands_supported_83) == 2 * 83, "supported at word 83");
static_assert(offsetof(AtaIdentifyDevice, commands_supported_84) == 2 * 84, "supported at word 84");
static_assert(offsetof(AtaIdentifyDevice, commands_enabled_85) == 2 * 85, "enabled at word 85");
static_assert(offsetof(AtaIdentifyDevice, commands_enabled_86) == 2 * 86, "enabled at word 86");
static_assert(offsetof(AtaIdentifyDevice, commands_enabled_87) == 2 * 87, "enabled at word 87");
static_assert(offsetof(AtaIdentifyDevice, total_addressable_sectors_48) == 2 * 100, "48-bit count at word 100");
static_assert(offsetof(AtaIdentifyDevice, dsm_max_range_blocks) == 2 * 105, "DSM blocks at word 105");
static_assert(offsetof(AtaIdentifyDevice, physical_logical_sector_size) == 2 * 106, "sector sizes at word 106");
static_assert(offsetof(AtaIdentifyDevice, world_wide_name) == 2 * 108, "world wide name at word 108");
static_assert(offsetof(AtaIdentifyDevice, logical_sector_size) == 2 * 117, "logical sector size at word 117");
static_assert(offsetof(AtaIdentifyDevice, commands_supported_119) == 2 * 119, "supported at word 119");
static_assert(offsetof(AtaIdentifyDevice, security_status) == 2 * 128, "security status at word 128");
static_assert(offsetof(AtaIdentifyDevice, ssc_settings) == 2 * 129, "SSC at word 129");
static_assert(offsetof(AtaIdentifyDevice, phy_configuration) == 2 * 138, "PHY configuration at word 138");
static_assert(offsetof(AtaIdentifyDevice, error_string) == 2 * 140, "error string at word 140");
static_assert(offsetof(AtaIdentifyDevice, maker_security_features) == 2 * 157, "maker features at word 157");
static_assert(offsetof(AtaIdentifyDevice, data_set_management) == 2 * 169, "DSM support at word 169");
static_assert(offsetof(AtaIdentifyDevice, nominal_media_rotation_rate) == 2 * 217, "rotation rate at word 217");
static_assert(offsetof(AtaIdentifyDevice, integrity_word) == 2 * 255, "integrity word at word 255");

// The checksum validity indicator in the low byte of the integrity word.
constexpr uint8_t IDENTIFY_CHECKSUM_VALIDITY_INDICATOR = 0xA5;

// ---- SMART READ DATA / SMART READ THRESHOLDS ----------------------------------------

// One entry of the attribute table of the SMART data sector.
struct AtaSmartAttribute {
    uint8_t id;            // attribute ID; 0 ends the table
    uint16_t flags;        // status flags; bit 0 pre-failure (judged against the threshold)
    uint8_t current_value; // normalized value
    uint8_t worst_value;   // worst normalized value seen
    uint8_t raw_value[6];  // raw value, little-endian
    uint8_t reserved;
} __attribute__((packed));

static_assert(sizeof(AtaSmartAttribute) == 12, "a SMART attribute entry is 12 bytes");
static_assert(offsetof(AtaSmartAttribute, id) == 0, "id at byte 0");
static_assert(offsetof(AtaSmartAttribute, flags) == 1, "flags at byte 1");
static_assert(offsetof(AtaSmartAttribute, current_value) == 3, "current value at byte 3");
static_assert(offsetof(AtaSmartAttribute, worst_value) == 4, "worst value at byte 4");
static_assert(offsetof(AtaSmartAttribute, raw_value) == 5, "raw value at byte 5");
static_assert(offsetof(AtaSmartAttribute, reserved) == 11, "reserved at byte 11");

constexpr uint32_t ATA_SMART_ATTRIBUTE_COUNT = 30;

// The sector SMART READ DATA returns.
struct AtaSmartData {
    uint16_t revision_number;                                // bytes 0-1
    AtaSmartAttribute attributes[ATA_SMART_ATTRIBUTE_COUNT]; // bytes 2-361
    uint8_t offline_data_collection_status;                  // byte 362
    uint8_t self_test_execution_status;                      // byte 363
    uint16_t offline_data_collection_time;                   // bytes 364-365, seconds
    uint8_t vendor_specific_366;                             // byte 366
    uint8_t offline_data_collection_capability;              // byte 367
    uint16_t smart_capability;                               // bytes 368-369
    uint8_t error_logging_capability;                        // byte 370
    uint8_t vendor_specific_371;                             // byte 371
    uint8_t short_self_test_polling_time;                    // byte 372, minutes
    uint8_t extended_self_test_polling_time;                 // byte 373, minutes
    uint8_t conveyance_self_test_polling_time;               // byte 374, minutes
    uint16_t extended_self_test_polling_time_word;           // bytes 375-376, minutes
    uint8_t reserved[9];                                     // bytes 377-385
    uint8_t vendor_specific[125];                            // bytes 386-510
    uint8_t checksum;                                        // byte 511
} __attribute__((packed));

static_assert(sizeof(AtaSmartData) == 512, "the SMART data is one 512-byte sector");
static_assert(offsetof(AtaSmartData, revision_number) == 0, "revision at byte 0");
static_assert(offsetof(AtaSmartData, attributes) == 2, "attribute table at byte 2");
static_assert(offsetof(AtaSmartData, offline_data_collection_status) == 362, "off-line status at byte 362");
static_assert(offsetof(AtaSmartData, self_test_execution_status) == 363, "self-test status at byte 363");
static_assert(offsetof(AtaSmartData, offline_data_collection_time) == 364, "off-line time at byte 364");
static_assert(offsetof(AtaSmartData, offline_data_collection_capability) == 367, "off-line capability at 367");
static_assert(offsetof(AtaSmartData, smart_capability) == 368, "SMART capability at byte 368");
static_assert(offsetof(AtaSmartData, error_logging_capability) == 370, "error logging at byte 370");
static_assert(offsetof(AtaSmartData, short_self_test_polling_time) == 372, "short polling time at byte 372");
static_assert(offsetof(AtaSmartData, extended_self_test_polling_time) == 373, "extended polling at byte 373");
static_assert(offsetof(AtaSmartData, conveyance_self_test_polling_time) == 374, "conveyance polling at 374");
static_assert(offsetof(AtaSmartData, extended_self_test_polling_time_word) == 375, "word polling at 375");
static_assert(offsetof(AtaSmartData, reserved) == 377, "reserved at byte 377");
static_assert(offsetof(AtaSmartData, vendor_specific) == 386, "vendor specific at byte 386");
static_assert(offsetof(AtaSmartData, checksum) == 511, "checksum at byte 511");

// One entry of the threshold table; it lines up with the attribute entry of the same
// index in the SMART data sector.
struct AtaSmartThreshold {
    uint8_t id;        // attribute ID
    uint8_t threshold; // the normalized value at or below which the attribute fails
    uint8_t reserved[10];
} __attribute__((packed));

static_assert(sizeof(AtaSmartThreshold) == sizeof(AtaSmartAttribute), "threshold entries match attributes");
static_assert(offsetof(AtaSmartThreshold, id) == 0, "id at byte 0");
static_assert(offsetof(AtaSmartThreshold, threshold) == 1, "threshold at byte 1");
static_assert(offsetof(AtaSmartThreshold, reserved) == 2, "reserved at byte 2");

// The sector SMART READ THRESHOLDS returns.
struct AtaSmartThresholds {
    uint16_t revision_number;                                // bytes 0-1
    AtaSmartThreshold thresholds[ATA_SMART_ATTRIBUTE_COUNT]; // bytes 2-361
    uint8_t reserved[149];                                   // bytes 362-510
    uint8_t checksum;                                        // byte 511
} __attribute__((packed));

static_assert(sizeof(AtaSmartThresholds) == 512, "the SMART thresholds are one 512-byte sector");
static_assert(offsetof(AtaSmartThresholds, revision_number) == 0, "revision at byte 0");
static_assert(offsetof(AtaSmartThresholds, thresholds) == offsetof(AtaSmartData, attributes),
              "threshold table lines up with the attribute table");
static_assert(offsetof(AtaSmartThresholds, reserved) == 362, "reserved at byte 362");
static_assert(offsetof(AtaSmartThresholds, checksum) == 511, "checksum at byte 511");

// The raw value of an attribute entry: its first `bytes` bytes (at most six) as one
// little-endian number.
inline uint64_t rawValue(const AtaSmartAttribute& attribute, uint32_t bytes = sizeof(AtaSmartAttribute::raw_value))
{
    uint64_t value = 0;
    const uint32_t count = bytes < sizeof(attribute.raw_value) ? bytes : sizeof(attribute.raw_value);
    for (uint32_t i = count; i > 0; --i) {
        value = (value << 8) | attribute.raw_value[i - 1];
    }
    return value;
}

} // namespace ata
} // namespace commands
} // namespace sxv
