/*
 * Turns a raw ATA IDENTIFY DEVICE payload into a titled XML description table. The table holds one
 * row per word or word range, and a word's row is followed by child rows for its bits or bit
 * fields. The table is the constant array ROWS, written with three local shorthands over the table
 * helpers. For the words the AtaIdentifyDevice record names, the position is taken with offsetof,
 * so those rows follow the record's layout rather than a typed number. identifyDeviceToXml is the
 * only function outside the anonymous namespace. It checks that the payload covers the whole
 * record, then passes ROWS, the payload and the device's attribute list to appendRows.
 */
#include "features/identify/ATAIdentifyDescription.h"

#include <cstddef>

#include "commands/ata/AtaRecords.h"
#include "core/Properties.h"
#include "features/identify/DescriptionTable.h"

namespace sxv {
namespace features {
namespace identify {
namespace ata {

namespace {

using namespace table;
using commands::ata::AtaIdentifyDevice;

// The least number of payload bytes identifyDeviceToXml accepts: the size of the whole record.
// Every constant below is derived from a member's offset and size, which lie within
// sizeof(AtaIdentifyDevice). So once the check passes, the words they name lie inside the payload.
// Rows that give literal word or byte numbers stay inside only as far as the record reaches those
// positions.
constexpr uint32_t IDENTIFY_DEVICE_SIZE = sizeof(AtaIdentifyDevice);

// The rows that show a word the identification decodes take its position from the
// IDENTIFY DEVICE record instead of repeating the number.
constexpr uint16_t wordOf(std::size_t offset)
{
    // IDENTIFY DEVICE data is addressed in 16-bit words, so a byte offset maps to its word by
    // integer halving: offset 96 gives word 48, and an odd offset such as 97 rounds down to the
    // same word 48. The result is narrowed to uint16_t because that is the type the table helpers
    // take for word numbers.
    return static_cast<uint16_t>(offset / 2);
}
// Gives the inclusive word range a record member covers. The first word is the word holding the
// member's first byte. The last word is one before the word that starts just past the member. This
// fits members that start and end on word boundaries; an odd size or offset would be rounded to
// whole words.
constexpr Source recordWords(std::size_t offset, std::size_t size)
{
    // Worked through: a four-byte member at offset 120 gives words(60, wordOf(124) - 1) =
    // words(60, 61), and an eight-byte member at offset 200 gives words(100, wordOf(208) - 1) =
    // words(100, 103). The subtraction happens after wordOf, so a member of zero size would give a
    // last word one below its first.
    return words(wordOf(offset), static_cast<uint16_t>(wordOf(offset + size) - 1));
}
// The single-word constants each name the word of one record member. Each is used both in its
// word's own row and in the bit rows beneath it. Changing one constant therefore moves the parent
// row and its children together. It does not change the "Word NN" label strings, which are written
// out by hand in ROWS and must be kept in step with the record.
constexpr uint16_t TRUSTED_COMPUTING = wordOf(offsetof(AtaIdentifyDevice, trusted_computing));
// In ROWS this one word carries both the sanitize-related flags in bits 15 to 12 and the sector
// count in bits 7 to 0, with bit 8 marking the setting as valid. All of them read the same word
// through this constant.
constexpr uint16_t MULTIPLE_SECTOR_SETTING = wordOf(offsetof(AtaIdentifyDevice, multiple_sector_setting));
constexpr uint16_t ADDITIONAL_SUPPORTED = wordOf(offsetof(AtaIdentifyDevice, additional_supported));
// Words 76 to 79 are named from the record in a row: capabilities, additional capabilities,
// features supported and features enabled. The supported and enabled words are listed with
// matching bit rows, so the two can be compared bit by bit in the output.
constexpr uint16_t SATA_CAPABILITIES = wordOf(offsetof(AtaIdentifyDevice, sata_capabilities));
constexpr uint16_t SATA_ADDITIONAL_CAPABILITIES = wordOf(offsetof(AtaIdentifyDevice, sata_additional_capabilities));
constexpr uint16_t SATA_FEATURES_SUPPORTED = wordOf(offsetof(AtaIdentifyDevice, sata_features_supported));
constexpr uint16_t SATA_FEATURES_ENABLED = wordOf(offsetof(AtaIdentifyDevice, sata_features_enabled));
// The supported words 82 to 84 and the enabled words 85 to 87 are laid out so that each supported
// word has an enabled counterpart three words later. ROWS lists them in that order with matching
// bit labels. The enabled word 87 labels several bits differently from its supported word 84.
constexpr uint16_t COMMANDS_SUPPORTED_82 = wordOf(offsetof(AtaIdentifyDevice, commands_supported_82));
constexpr uint16_t COMMANDS_SUPPORTED_83 = wordOf(offsetof(AtaIdentifyDevice, commands_supported_83));
constexpr uint16_t COMMANDS_SUPPORTED_84 = wordOf(offsetof(AtaIdentifyDevice, commands_supported_84));
constexpr uint16_t COMMANDS_ENABLED_85 = wordOf(offsetof(AtaIdentifyDevice, commands_enabled_85));
constexpr uint16_t COMMANDS_ENABLED_86 = wordOf(offsetof(AtaIdentifyDevice, commands_enabled_86));
constexpr uint16_t COMMANDS_ENABLED_87 = wordOf(offsetof(AtaIdentifyDevice, commands_enabled_87));
// Used only for a whole-word row with no bit rows beneath it. The value is shown as the raw word
// in hex and is not scaled or decoded here.
constexpr uint16_t DSM_MAX_RANGE_BLOCKS = wordOf(offsetof(AtaIdentifyDevice, dsm_max_range_blocks));
// Its bit rows end with a four-bit field, bits 3 to 0, shown as one hex digit; the row's
// description states how that value relates to the physical sector. Nothing in this file turns the
// field into a size.
constexpr uint16_t PHYSICAL_LOGICAL_SECTOR_SIZE = wordOf(offsetof(AtaIdentifyDevice, physical_logical_sector_size));
constexpr uint16_t COMMANDS_SUPPORTED_119 = wordOf(offsetof(AtaIdentifyDevice, commands_supported_119));
// The security word is broken into its flags and two reserved ranges. A change to the bit layout
// must update both the field calls and their "Bit" labels, because the labels are plain strings.
constexpr uint16_t SECURITY_STATUS = wordOf(offsetof(AtaIdentifyDevice, security_status));
constexpr uint16_t DATA_SET_MANAGEMENT = wordOf(offsetof(AtaIdentifyDevice, data_set_management));
// Shown as a single hex word like the rest. No rotation rate or solid-state marker is derived from
// it here.
constexpr uint16_t NOMINAL_MEDIA_ROTATION_RATE = wordOf(offsetof(AtaIdentifyDevice, nominal_media_rotation_rate));
// The last row of the table. Being taken from the record, it also shows that the record reaches
// this far. No check of this word against the other words is made in this file.
constexpr uint16_t INTEGRITY_WORD = wordOf(offsetof(AtaIdentifyDevice, integrity_word));
// The 28-bit sector count spans two words and is paired in ROWS with wordsDescending, so it is
// printed high word first as the note above ROWS describes. From its offset and size, recordWords
// gives the inclusive pair the label calls words 60 to 61.
constexpr Source TOTAL_ADDRESSABLE_SECTORS_28 = recordWords(offsetof(AtaIdentifyDevice, total_addressable_sectors_28),
                                                            sizeof(AtaIdentifyDevice::total_addressable_sectors_28));
// The 48-bit maximum LBA spans four words, 100 to 103 by the arithmetic of recordWords for an
// eight-byte member at offset 200. Like the 28-bit count, it is paired with wordsDescending so the
// most significant word comes first in the output.
constexpr Source TOTAL_ADDRESSABLE_SECTORS_48 = recordWords(offsetof(AtaIdentifyDevice, total_addressable_sectors_48),
                                                            sizeof(AtaIdentifyDevice::total_addressable_sectors_48));
// Unlike the other multi-word numbers, this range is paired with wordsAscending in ROWS, because
// the device already stores it most significant word first. Reversing it would print the name
// scrambled.
constexpr Source WORLD_WIDE_NAME =
    recordWords(offsetof(AtaIdentifyDevice, world_wide_name), sizeof(AtaIdentifyDevice::world_wide_name));
// A two-word value paired with wordsDescending, the same as the sector counts. Only the raw words
// are shown; whether they are meaningful depends on bit 12 of word 106, which the table shows
// separately and does not apply.
constexpr Source LOGICAL_SECTOR_SIZE =
    recordWords(offsetof(AtaIdentifyDevice, logical_sector_size), sizeof(AtaIdentifyDevice::logical_sector_size));

// Shorthands for the two shapes that make up most of the table.
constexpr Row wordItem(uint16_t w, const char* name, const char* description)
{
    // A top-level row for one whole word w, printed in four hex digits, the width of a 16-bit
    // value. Most word rows in ROWS use this shorthand. Ranges and bytes call item directly with
    // another source and format.
    return item(name, description, word(w), hex(4));
}
constexpr Row flag(uint16_t w, uint8_t n, const char* name, const char* description)
{
    // A child row for bit n of word w, printed as one hex digit, so it reads 0 or 1. Bit 15 of
    // word 0 calls child directly with decimal() instead, which shows that rows outside these two
    // shapes are written out in full.
    return child(name, description, wordBit(w, n), hex(1));
}
// A child row for the inclusive bit range high down to low of word w. The arguments go high first,
// as in the "Bit high:low" labels. width is the hex digit count passed to hex. For example, bits
// 14:8 are seven bits, at most 0x7F, and use width 2; bits 13:1 are thirteen bits, at most 0x1FFF,
// and use width 4.
constexpr Row field(uint16_t w, uint8_t high, uint8_t low, uint8_t width, const char* name, const char* description)
{
    // The label string, the bit arguments and the width are given separately in each call and are
    // not checked against each other. A row whose label says one range while reading another would
    // be printed without complaint.
    return child(name, description, wordBits(w, high, low), hex(width));
}

// Words that hold one 32- or 64-bit number are shown with the high word first;
// the serial and model strings are those the device's identification stored.
const Row ROWS[] = {
    // Words 0 to 46
    wordItem(0, "Word 0", "General Configuration"),
    child("Bit 15", "ATA Device Identifier", wordBit(0, 15), decimal()),
    field(0, 14, 8, 2, "Bit 14:8", "Retired"),
    field(0, 7, 6, 1, "Bit 7:6", "Obsolete"),
    field(0, 5, 3, 1, "Bit 5:3", "Retired"),
    flag(0, 2, "Bit 2", "Response Incomplete"),
    flag(0, 1, "Bit 1", "Retired"),
    flag(0, 0, "Bit 0", "Reserved"),
    wordItem(1, "Word 1", "Obsolete"),
    wordItem(2, "Word 2", "Specific Configuration"),
    wordItem(3, "Word 3", "Obsolete"),
    wordItem(4, "Word 4", "Retired"),
    wordItem(5, "Word 5", "Retired"),
    wordItem(6, "Word 6", "Obsolete"),
    item("Word 7-8", "Reserved", words(7, 8), wordsAscending()),
    wordItem(9, "Word 9", "Retired"),
    fromProperty("Word 10-19", "Serial Number", "SerialNumber"),
    item("Word 20-21", "Reserved", words(20, 21), wordsAscending()),
    wordItem(22, "Word 22", "Obsolete"),
    fromProperty("Word 23-26", "Firmware Version", "Firmware"),
    fromProperty("Word 27-46", "Model Number", "ModelNumber"),

    // Words 47 to 69
    wordItem(47, "Word 47", "READ/WRITE MULTIPLE Support"),
    field(47, 15, 8, 2, "Bit 15:8", "Reserved"),
    field(47, 7, 0, 2, "Bit 7:0", "Maximum Sectors"),
    wordItem(TRUSTED_COMPUTING, "Word 48", "Trusted Computing Feature Set Options"),
    flag(TRUSTED_COMPUTING, 15, "Bit 15", "Must be set to 0"),
    flag(TRUSTED_COMPUTING, 14, "Bit 14", "Must be set to 1"),
    field(TRUSTED_COMPUTING, 13, 1, 4, "Bit 13:1", "Reserved"),
    flag(TRUSTED_COMPUTING, 0, "Bit 0", "Trusted Computing Feature Set Supported"),
    wordItem(49, "Word 49", "Capabilities"),
    field(49, 15, 14, 1, "Bit 15:14", "Reserved"),
    flag(49, 13, "Bit 13", "Standby Timer Option"),
    flag(49, 12, "Bit 12", "Reserved"),
    flag(49, 11, "Bit 11", "IORDY Supported"),
    flag(49, 10, "Bit 10", "IORDY May Be Disabled"),
    flag(49, 9, "Bit 9", "LBA Supported"),
    flag(49, 8, "Bit 8", "DMA Supported"),
    field(49, 7, 0, 2, "Bit 7:0", "Retired"),
    wordItem(50, "Word 50", "Capabilities"),
    flag(50, 15, "Bit 15", "Must be set to 0"),
    flag(50, 14, "Bit 14", "Must be set to 1"),
    field(50, 13, 2, 4, "Bit 13:2", "Reserved"),
    flag(50, 1, "Bit 1", "Obsolete"),
    flag(50, 0, "Bit 0", "Vendor Specific Minimum Standby timer"),
    item("Word 51-52", "Obsolete", words(51, 52), wordsAscending()),
    wordItem(53, "Word 53", "Field Validity"),
    field(53, 15, 8, 2, "Bit 15:8", "Vendor Recommended Free-Fall Control Sensitivity"),
    field(53, 7, 3, 2, "Bit 7:3", "Reserved"),
    flag(53, 2, "Bit 2", "Word 88 is Valid"),
    flag(53, 1, "Bit 1", "Words 70:64 are Valid"),
    flag(53, 0, "Bit 0", "Obsolete"),
    item("Word 54-58", "Obsolete", words(54, 58), wordsAscending()),
    wordItem(MULTIPLE_SECTOR_SETTING, "Word 59", "Multiple Sector Setting"),
    flag(MULTIPLE_SECTOR_SETTING, 15, "Bit 15", "Block Erase Ext Command Supported"),
    flag(MULTIPLE_SECTOR_SETTING, 14, "Bit 14", "Overwrite Ext Command Supported"),
    flag(MULTIPLE_SECTOR_SETTING, 13, "Bit 13", "Crypto Scramble Ext Command Supported"),
    flag(MULTIPLE_SECTOR_SETTING, 12, "Bit 12", "Sanitize Feature Supported"),
    field(MULTIPLE_SECTOR_SETTING, 11, 9, 1, "Bit 11:9", "Reserved"),
    flag(MULTIPLE_SECTOR_SETTING, 8, "Bit 8", "Setting is Valid"),
    field(MULTIPLE_SECTOR_SETTING, 7, 0, 2, "Bit 7:0", "Sectors Per Transfer"),
    item("Word 60-61", "Total Number of user addressable sectors", TOTAL_ADDRESSABLE_SECTORS_28, wordsDescending()),
    wordItem(62, "Word 62", "Obsolete"),
    wordItem(63, "Word 63", "Multiword DMA Transfer"),
    field(63, 15, 11, 2, "Bit 15:11", "Reserved"),
    flag(63, 10, "Bit 10", "Multiword DMA Mode 2 Selected"),
    flag(63, 9, "Bit 9", "Multiword DMA Mode 1 Selected"),
    flag(63, 8, "Bit 8", "Multiword DMA Mode 0 Selected"),
    field(63, 7, 3, 2, "Bit 7:3", "Reserved"),
    flag(63, 2, "Bit 2", "Multiword DMA Mode 2 Supported"),
    flag(63, 1, "Bit 1", "Multiword DMA Mode 1 Supported"),
    flag(63, 0, "Bit 0", "Multiword DMA Mode 0 Supported"),
    wordItem(64, "Word 64", "PIO Transfer Modes Supported"),
    field(64, 15, 2, 4, "Bit 15:2", "Reserved"),
    flag(64, 1, "Bit 1", "PIO Mode 4 Supported"),
    flag(64, 0, "Bit 0", "PIO Mode 3 Supported"),
    wordItem(65, "Word 65", "Minimum Multiword DMA Transfer Cycle Time Per Word (ns)"),
    wordItem(66, "Word 66", "Device Recommended Multiword DMA Cycle Time (ns)"),
    wordItem(67, "Word 67", "Minimum PIO Transfer Cycle Time Without IORDY Flow Control (ns)"),
    wordItem(68, "Word 68", "Minimum PIO Transfer Cycle Time With IORDY Flow Control (ns)"),
    wordItem(ADDITIONAL_SUPPORTED, "Word 69", "Additional Supported"),
    flag(ADDITIONAL_SUPPORTED, 15, "Bit 15", "CFast Specification Support"),
    flag(ADDITIONAL_SUPPORTED, 14, "Bit 14", "Deterministic Read After Trim Supported"),
    flag(ADDITIONAL_SUPPORTED, 13, "Bit 13", "Long Physical Sector Alignment Error Reporting Control Supported"),
    flag(ADDITIONAL_SUPPORTED, 12, "Bit 12", "DCO IDENTIFY DMA and DCO SET DMA Supported"),
    flag(ADDITIONAL_SUPPORTED, 11, "Bit 11", "READ BUFFER DMA Supported"),
    flag(ADDITIONAL_SUPPORTED, 10, "Bit 10", "WRITE BUFFER DMA Supported"),
    flag(ADDITIONAL_SUPPORTED, 9, "Bit 9", "SET MAX SET PASSWORD DMA and SET MAX UNLOCK DMA Supported"),
    flag(ADDITIONAL_SUPPORTED, 8, "Bit 8", "DOWNLOAD MICROCODE DMA Supported"),
    flag(ADDITIONAL_SUPPORTED, 7, "Bit 7", "Reserved"),
    flag(ADDITIONAL_SUPPORTED, 6, "Bit 6", "Optional ATA Device 28-bit Commands Supported"),
    flag(ADDITIONAL_SUPPORTED, 5, "Bit 5", "Read Zero After Trim Supported"),
    flag(ADDITIONAL_SUPPORTED, 4, "Bit 4", "Device Encrypts All User Data"),
    flag(ADDITIONAL_SUPPORTED, 3, "Bit 3", "Extended Number of User Addressable Sectors Supported"),
    flag(ADDITIONAL_SUPPORTED, 2, "Bit 2", "All Write Cache Non-Volatile"),
    field(ADDITIONAL_SUPPORTED, 1, 0, 1, "Bit 1:0", "Reserved"),

    // Words 70 to 80
    item("Word 70-74", "Reserved", bytes(140, 149), hexBytes()),
    wordItem(75, "Word 75", "Queue Depth"),
    field(75, 15, 5, 3, "Bit 15:5", "Reserved"),
    field(75, 4, 0, 2, "Bit 4:0", "Maximum Queue Depth - 1"),
    wordItem(SATA_CAPABILITIES, "Word 76", "Serial ATA Capabilities"),
    flag(SATA_CAPABILITIES, 15, "Bit 15", "READ LOG DMA EXT As READ LOG EXT Support"),
    flag(SATA_CAPABILITIES, 14, "Bit 14", "Device Automatic Partial to Slumber Transitions Support"),
    flag(SATA_CAPABILITIES, 13, "Bit 13", "Host Automatic Partial to Slumber Transitions Support"),
    flag(SATA_CAPABILITIES, 12, "Bit 12", "Native Command Queuing Priority Information Support"),
    flag(SATA_CAPABILITIES, 11, "Bit 11", "Unload While NCQ Commands Outstanding Support"),
    flag(SATA_CAPABILITIES, 10, "Bit 10", "Phy Event Counters Support"),
    flag(SATA_CAPABILITIES, 9, "Bit 9", "Receipt of Host-Initiated Interface Power Managament Requests Support"),
    flag(SATA_CAPABILITIES, 8, "Bit 8", "Native Command Queuing Support"),
    field(SATA_CAPABILITIES, 7, 4, 1, "Bit 7:4", "Reserved"),
    flag(SATA_CAPABILITIES, 3, "Bit 3", "Serial ATA Gen3 Signaling Speed (6.0 Gbps) Support"),
    flag(SATA_CAPABILITIES, 2, "Bit 2", "Serial ATA Gen2 Signaling Speed (3.0 Gbps) Support"),
    flag(SATA_CAPABILITIES, 1, "Bit 1", "Serial ATA Gen1 Signaling Speed (1.5 Gbps) Support"),
    flag(SATA_CAPABILITIES, 0, "Bit 0", "Shall be cleared to zero"),
    wordItem(SATA_ADDITIONAL_CAPABILITIES, "Word 77", "Serial ATA Additional Capabilities"),
    field(SATA_ADDITIONAL_CAPABILITIES, 15, 8, 2, "Bit 15:8", "Reserved"),
    flag(SATA_ADDITIONAL_CAPABILITIES, 7, "Bit 7", "DEVSLP to Reduced Power State"),
    flag(SATA_ADDITIONAL_CAPABILITIES, 6, "Bit 6", "RECEIVE FPDMA QUEUED and SEND FPDMA QUEUED Commands Supported"),
    flag(SATA_ADDITIONAL_CAPABILITIES, 5, "Bit 5", "NCQ Queue Management Command Supported"),
    flag(SATA_ADDITIONAL_CAPABILITIES, 4, "Bit 4", "NCQ Streaming Supported"),
    field(SATA_ADDITIONAL_CAPABILITIES, 3, 1, 1, "Bit 3:1",
          "Coded Value Indicating Current Negotiated Serial ATA Signal Speed"),
    flag(SATA_ADDITIONAL_CAPABILITIES, 0, "Bit 0", "Shall be cleared to 0"),
    wordItem(SATA_FEATURES_SUPPORTED, "Word 78", "Serial ATA Features Supported"),
    field(SATA_FEATURES_SUPPORTED, 15, 10, 2, "Bit 15:10", "Reserved"),
    flag(SATA_FEATURES_SUPPORTED, 9, "Bit 9", "Hybrid Information Feature Supported"),
    flag(SATA_FEATURES_SUPPORTED, 8, "Bit 8", "Link Power State Device Sleep Supported"),
    flag(SATA_FEATURES_SUPPORTED, 7, "Bit 7", "NCQ Autosense Supported"),
    flag(SATA_FEATURES_SUPPORTED, 6, "Bit 6", "Software Settings Preservation Supported"),
    flag(SATA_FEATURES_SUPPORTED, 5, "Bit 5", "Hardware Feature Control Supported"),
    flag(SATA_FEATURES_SUPPORTED, 4, "Bit 4", "In-Order Data Delivery Supported"),
    flag(SATA_FEATURES_SUPPORTED, 3, "Bit 3", "Device Initiating Interface Power Management (DIPM) Supported"),
    flag(SATA_FEATURES_SUPPORTED, 2, "Bit 2", "DMA Setup Auto-Activate Optimization Supported"),
    flag(SATA_FEATURES_SUPPORTED, 1, "Bit 1", "Non-Zero Buffer Offsets in DMA Setup FIS Supported"),
    flag(SATA_FEATURES_SUPPORTED, 0, "Bit 0", "Must be set to 0"),
    wordItem(SATA_FEATURES_ENABLED, "Word 79", "Serial ATA Features Enabled"),
    field(SATA_FEATURES_ENABLED, 15, 10, 2, "Bit 15:10", "Reserved"),
    flag(SATA_FEATURES_ENABLED, 9, "Bit 9", "Hybrid Information Feature Enabled"),
    flag(SATA_FEATURES_ENABLED, 8, "Bit 8", "Link Power State Device Sleep Enabled"),
    flag(SATA_FEATURES_ENABLED, 7, "Bit 7", "Automatic Partial to Slumber Transitions Enabled"),
    flag(SATA_FEATURES_ENABLED, 6, "Bit 6", "Software Settings Preservation Enabled"),
    flag(SATA_FEATURES_ENABLED, 5, "Bit 5", "Hardware Feature Control Enabled"),
    flag(SATA_FEATURES_ENABLED, 4, "Bit 4", "In-Order Data Delivery Enabled"),
    flag(SATA_FEATURES_ENABLED, 3, "Bit 3", "Device Initiating Interface Power Management (DIPM) Enabled"),
    flag(SATA_FEATURES_ENABLED, 2, "Bit 2", "DMA Setup Auto-Activation Enabled"),
    flag(SATA_FEATURES_ENABLED, 1, "Bit 1", "Non-Zero Buffer Offsets in DMA Setup FIS Enabled"),
    flag(SATA_FEATURES_ENABLED, 0, "Bit 0", "Must be set to 0"),
    wordItem(80, "Word 80", "Major Version Number"),
    flag(80, 15, "Bit 15", "Reserved"),
    flag(80, 14, "Bit 14", "ATA14 Support"),
    flag(80, 13, "Bit 13", "ATA13 Support"),
    flag(80, 12, "Bit 12", "ATA12 Support"),
    flag(80, 11, "Bit 11", "ATA11 Support"),
    flag(80, 10, "Bit 10", "ATA10 Support"),
    flag(80, 9, "Bit 9", "ATA9 Support"),
    flag(80, 8, "Bit 8", "ATA8-ACS Support"),
    flag(80, 7, "Bit 7", "ATA/ATAPI-7 Support"),
    flag(80, 6, "Bit 6", "ATA/ATAPI-6 Support"),
    flag(80, 5, "Bit 5", "ATA/ATAPI-5 Support"),
    flag(80, 4, "Bit 4", "ATA/ATAPI-4 Support"),
    flag(80, 3, "Bit 3", "Obsolete"),
    flag(80, 2, "Bit 2", "Obsolete"),
    flag(80, 1, "Bit 1", "Obsolete"),
    flag(80, 0, "Bit 0", "Reserved"),

    // Words 81 to 119
    wordItem(81, "Word 81", "Minor Version Number"),
    wordItem(COMMANDS_SUPPORTED_82, "Word 82", "Features/Command Sets Supported"),
    flag(COMMANDS_SUPPORTED_82, 15, "Bit 15", "Obsolete"),
    flag(COMMANDS_SUPPORTED_82, 14, "Bit 14", "NOP Command Supported"),
    flag(COMMANDS_SUPPORTED_82, 13, "Bit 13", "READ BUFFER Command Supported"),
    flag(COMMANDS_SUPPORTED_82, 12, "Bit 12", "WRITE BUFFER Command Supported"),
    flag(COMMANDS_SUPPORTED_82, 11, "Bit 11", "Obsolete"),
    flag(COMMANDS_SUPPORTED_82, 10, "Bit 10", "HPA Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_82, 9, "Bit 9", "DEVICE RESET Command Supported"),
    flag(COMMANDS_SUPPORTED_82, 8, "Bit 8", "SERVICE Interrupt Supported"),
    flag(COMMANDS_SUPPORTED_82, 7, "Bit 7", "Release Interrupt Supported"),
    flag(COMMANDS_SUPPORTED_82, 6, "Bit 6", "Read Look-Ahead Supported"),
    flag(COMMANDS_SUPPORTED_82, 5, "Bit 5", "Write Cache Supported"),
    flag(COMMANDS_SUPPORTED_82, 4, "Bit 4", "PACKET Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_82, 3, "Bit 3", "Power Management Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_82, 2, "Bit 2", "Obsolete"),
    flag(COMMANDS_SUPPORTED_82, 1, "Bit 1", "Security Mode Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_82, 0, "Bit 0", "SMART Feature Set Supported"),
    wordItem(COMMANDS_SUPPORTED_83, "Word 83", "Features/Command Sets Supported"),
    flag(COMMANDS_SUPPORTED_83, 15, "Bit 15", "Must be set to 0"),
    flag(COMMANDS_SUPPORTED_83, 14, "Bit 14", "Must be set to 1"),
    flag(COMMANDS_SUPPORTED_83, 13, "Bit 13", "FLUSH CACHE EXT Command Supported"),
    flag(COMMANDS_SUPPORTED_83, 12, "Bit 12", "Mandatory FLUSH CACHE Command Supported"),
    flag(COMMANDS_SUPPORTED_83, 11, "Bit 11", "DCO Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_83, 10, "Bit 10", "48-Bit Address Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_83, 9, "Bit 9", "AAM Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_83, 8, "Bit 8", "HPA Security Extensions Supported"),
    flag(COMMANDS_SUPPORTED_83, 7, "Bit 7", "Reserved for Address Offset Reserved Area Boot Method"),
    flag(COMMANDS_SUPPORTED_83, 6, "Bit 6", "SET FEATURES Subcommand Required to Spinup After Power-Up Supported"),
    flag(COMMANDS_SUPPORTED_83, 5, "Bit 5", "PUIS Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_83, 4, "Bit 4", "Obsolete"),
    flag(COMMANDS_SUPPORTED_83, 3, "Bit 3", "APM Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_83, 2, "Bit 2", "CFA Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_83, 1, "Bit 1", "TCQ Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_83, 0, "Bit 0", "DOWNLOAD MICROCODE Command is Supported"),
    wordItem(COMMANDS_SUPPORTED_84, "Word 84", "Features/Command Sets Supported"),
    flag(COMMANDS_SUPPORTED_84, 15, "Bit 15", "Must be set to 0"),
    flag(COMMANDS_SUPPORTED_84, 14, "Bit 14", "Must be set to 1"),
    flag(COMMANDS_SUPPORTED_84, 13, "Bit 13", "IDLE IMMEDIATE With UNLOAD FEATURE Supported"),
    flag(COMMANDS_SUPPORTED_84, 12, "Bit 12", "Obsolete"),
    flag(COMMANDS_SUPPORTED_84, 11, "Bit 11", "Obsolete"),
    field(COMMANDS_SUPPORTED_84, 10, 9, 1, "Bit 10:9", "Obsolete"),
    flag(COMMANDS_SUPPORTED_84, 8, "Bit 8", "64-Bit World Wide Name Supported"),
    flag(COMMANDS_SUPPORTED_84, 7, "Bit 7", "Obsolete"),
    flag(COMMANDS_SUPPORTED_84, 6, "Bit 6", "WRITE DMA FUA EXT and WRITE MULTIPLE FUA EXT Commands Supported"),
    flag(COMMANDS_SUPPORTED_84, 5, "Bit 5", "GPL Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_84, 4, "Bit 4", "Streaming Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_84, 3, "Bit 3", "Obsolete"),
    flag(COMMANDS_SUPPORTED_84, 2, "Bit 2", "Media Serial Number Supported"),
    flag(COMMANDS_SUPPORTED_84, 1, "Bit 1", "SMART Self-Test Supported"),
    flag(COMMANDS_SUPPORTED_84, 0, "Bit 0", "SMART Error Logging Supported"),
    wordItem(COMMANDS_ENABLED_85, "Word 85", "Features/Command Sets Enabled"),
    flag(COMMANDS_ENABLED_85, 15, "Bit 15", "Obsolete"),
    flag(COMMANDS_ENABLED_85, 14, "Bit 14", "NOP Command Enabled"),
    flag(COMMANDS_ENABLED_85, 13, "Bit 13", "READ BUFFER Command Enabled"),
    flag(COMMANDS_ENABLED_85, 12, "Bit 12", "WRITE BUFFER Command Enabled"),
    flag(COMMANDS_ENABLED_85, 11, "Bit 11", "Obsolete"),
    flag(COMMANDS_ENABLED_85, 10, "Bit 10", "HPA Feature Set Enabled"),
    flag(COMMANDS_ENABLED_85, 9, "Bit 9", "DEVICE RESET Command Enabled"),
    flag(COMMANDS_ENABLED_85, 8, "Bit 8", "SERVICE Interrupt Enabled"),
    flag(COMMANDS_ENABLED_85, 7, "Bit 7", "Release Interrupt Enabled"),
    flag(COMMANDS_ENABLED_85, 6, "Bit 6", "Read Look-Ahead Enabled"),
    flag(COMMANDS_ENABLED_85, 5, "Bit 5", "Volatile Write Cache Enabled"),
    flag(COMMANDS_ENABLED_85, 4, "Bit 4", "PACKET Feature Set Enabled"),
    flag(COMMANDS_ENABLED_85, 3, "Bit 3", "Power Management Feature Set Enabled"),
    flag(COMMANDS_ENABLED_85, 2, "Bit 2", "Obsolete"),
    flag(COMMANDS_ENABLED_85, 1, "Bit 1", "Security Mode Feature Set Enabled"),
    flag(COMMANDS_ENABLED_85, 0, "Bit 0", "SMART Feature Set Enabled"),
    wordItem(COMMANDS_ENABLED_86, "Word 86", "Features/Command Sets Enabled"),
    flag(COMMANDS_ENABLED_86, 15, "Bit 15", "Words 119-120 Are Valid"),
    flag(COMMANDS_ENABLED_86, 14, "Bit 14", "Reserved"),
    flag(COMMANDS_ENABLED_86, 13, "Bit 13", "FLUSH CACHE EXT Command Enabled"),
    flag(COMMANDS_ENABLED_86, 12, "Bit 12", "FLUSH CACHE Command Enabled"),
    flag(COMMANDS_ENABLED_86, 11, "Bit 11", "DCO Enabled"),
    flag(COMMANDS_ENABLED_86, 10, "Bit 10", "48-Bit Address Feature Set Enabled"),
    flag(COMMANDS_ENABLED_86, 9, "Bit 9", "Obsolete"),
    flag(COMMANDS_ENABLED_86, 8, "Bit 8", "HPA Security Extensions Enabled"),
    flag(COMMANDS_ENABLED_86, 7, "Bit 7", "Reserved for Address Offset Reserved Area Boot Method"),
    flag(COMMANDS_ENABLED_86, 6, "Bit 6", "SET FEATURES Subcommand Required to Spinup After Power-Up"),
    flag(COMMANDS_ENABLED_86, 5, "Bit 5", "PUIS Feature Set Enabled"),
    flag(COMMANDS_ENABLED_86, 4, "Bit 4", "Obsolete"),
    flag(COMMANDS_ENABLED_86, 3, "Bit 3", "APM Feature Set Enabled"),
    flag(COMMANDS_ENABLED_86, 2, "Bit 2", "CFA Feature Set Enabled"),
    flag(COMMANDS_ENABLED_86, 1, "Bit 1", "Obsolete"),
    flag(COMMANDS_ENABLED_86, 0, "Bit 0", "DOWNLOAD MICROCODE Command Enabled"),
    wordItem(COMMANDS_ENABLED_87, "Word 87", "Features/Command Sets Enabled"),
    flag(COMMANDS_ENABLED_87, 15, "Bit 15", "Must be set to 0"),
    flag(COMMANDS_ENABLED_87, 14, "Bit 14", "Must be set to 1"),
    flag(COMMANDS_ENABLED_87, 13, "Bit 13", "IDLE IMMEDIATE With UNLOAD FEATURE Enabled"),
    flag(COMMANDS_ENABLED_87, 12, "Bit 12", "Reserved for Technical Report"),
    flag(COMMANDS_ENABLED_87, 11, "Bit 11", "Reserved for Technical Report"),
    field(COMMANDS_ENABLED_87, 10, 9, 1, "Bit 10:9", "Obsolete"),
    flag(COMMANDS_ENABLED_87, 8, "Bit 8", "64-Bit World Wide Name Enabled"),
    flag(COMMANDS_ENABLED_87, 7, "Bit 7", "WRITE DMA QUEUED FUA EXT Command Enabled"),
    flag(COMMANDS_ENABLED_87, 6, "Bit 6", "WRITE DMA FUA EXT Command Enabled"),
    flag(COMMANDS_ENABLED_87, 5, "Bit 5", "GPL Feature Set Enabled"),
    flag(COMMANDS_ENABLED_87, 4, "Bit 4", "Streaming Feature Set Enabled"),
    flag(COMMANDS_ENABLED_87, 3, "Bit 3", "Media Card Pass Through Command Feature Set Enabled"),
    flag(COMMANDS_ENABLED_87, 2, "Bit 2", "Media Serial Number Enabled"),
    flag(COMMANDS_ENABLED_87, 1, "Bit 1", "SMART Self-Test Enabled"),
    flag(COMMANDS_ENABLED_87, 0, "Bit 0", "SMART Error Logging Enabled"),
    wordItem(88, "Word 88", "Ultra DMA Modes"),
    flag(88, 15, "Bit 15", "Reserved"),
    flag(88, 14, "Bit 14", "Ultra DMA Mode 6 Selected"),
    flag(88, 13, "Bit 13", "Ultra DMA Mode 5 Selected"),
    flag(88, 12, "Bit 12", "Ultra DMA Mode 4 Selected"),
    flag(88, 11, "Bit 11", "Ultra DMA Mode 3 Selected"),
    flag(88, 10, "Bit 10", "Ultra DMA Mode 2 Selected"),
    flag(88, 9, "Bit 9", "Ultra DMA Mode 1 Selected"),
    flag(88, 8, "Bit 8", "Ultra DMA Mode 0 Selected"),
    flag(88, 7, "Bit 7", "Reserved"),
    flag(88, 6, "Bit 6", "Ultra DMA Mode 6 and Below Supported"),
    flag(88, 5, "Bit 5", "Ultra DMA Mode 5 and Below Supported"),
    flag(88, 4, "Bit 4", "Ultra DMA Mode 4 and Below Supported"),
    flag(88, 3, "Bit 3", "Ultra DMA Mode 3 and Below Supported"),
    flag(88, 2, "Bit 2", "Ultra DMA Mode 2 and Below Supported"),
    flag(88, 1, "Bit 1", "Ultra DMA Mode 1 and Below Supported"),
    flag(88, 0, "Bit 0", "Ultra DMA Mode 0 and Below Supported"),
    wordItem(89, "Word 89", "SECURITY ERASE UNIT Time"),
    flag(89, 15, "Bit 15", "Extended Time Reported In Bits 14:0"),
    field(89, 14, 8, 2, "Bit 14:8", "Extended Time Required Normal Mode SECURITY ERASE UNIT"),
    field(89, 7, 0, 2, "Bit 7:0", "Normal or Extended Time Required Normal Mode SECURITY ERASE UNIT"),
    wordItem(90, "Word 90", "ENHANCED SECURITY ERASE UNIT Time"),
    flag(90, 15, "Bit 15", "Extended Time Reported In Bits 14:0"),
    field(90, 14, 8, 2, "Bit 14:8", "Extended Time Required Enhanced Mode SECURITY ERASE UNIT"),
    field(90, 7, 0, 2, "Bit 7:0", "Normal or Extended Time Required Enhanced Mode SECURITY ERASE UNIT"),
    wordItem(91, "Word 91", "Advanced Power Management Level"),
    field(91, 15, 8, 2, "Bit 15:8", "Reserved"),
    field(91, 7, 0, 2, "Bit 7:0", "APM Level Value"),
    wordItem(92, "Word 92", "Master Password Revision Code"),
    wordItem(93, "Word 93", "Hardware Reset Result"),
    wordItem(94, "Word 94", "Current Automatic Acoustic Management Value"),
    field(94, 15, 8, 2, "Bit 15:8", "Vendor's Recommended Value"),
    field(94, 7, 0, 2, "Bit 7:0", "Current Value"),
    wordItem(95, "Word 95", "Stream Minimum Request Size"),
    wordItem(96, "Word 96", "Streaming Transfer Time - DMA"),
    wordItem(97, "Word 97", "Streaming Access Latency - DMA and PIO"),
    item("Word 98-99", "Streaming Performance Granularity", words(98, 99), wordsAscending()),
    item("Word 100-103", "Maximum User 48-Bit LBA", TOTAL_ADDRESSABLE_SECTORS_48, wordsDescending()),
    wordItem(104, "Word 104", "Streaming Transfer Time - PIO"),
    wordItem(DSM_MAX_RANGE_BLOCKS, "Word 105",
             "Maximum 512-byte blocks of LBA Range Entries per DATA SET MANAGEMENT command"),
    wordItem(PHYSICAL_LOGICAL_SECTOR_SIZE, "Word 106", "Physical / Logical Sector Size"),
    flag(PHYSICAL_LOGICAL_SECTOR_SIZE, 15, "Bit 15", "Must be set to 0"),
    flag(PHYSICAL_LOGICAL_SECTOR_SIZE, 14, "Bit 14", "Must be set to 1"),
    flag(PHYSICAL_LOGICAL_SECTOR_SIZE, 13, "Bit 13", "Device has Multiple Logical Sectors Per Physical Sector"),
    flag(PHYSICAL_LOGICAL_SECTOR_SIZE, 12, "Bit 12", "Logical Sector Size Larger than 256 Words"),
    field(PHYSICAL_LOGICAL_SECTOR_SIZE, 11, 4, 2, "Bit 11:4", "Reserved"),
    field(PHYSICAL_LOGICAL_SECTOR_SIZE, 3, 0, 1, "Bit 3:0", "2^Value Sectors Per Physical Sector"),
    wordItem(107, "Word 107", "Inter-Seek Delay for ISO7779 Standard Acoustic Testing"),
    // The world wide name is stored most significant word first (word 108
    // carries the NAA and the start of the IEEE OUI).
    item("Word 108-111", "World Wide Name", WORLD_WIDE_NAME, wordsAscending()),
    item("Word 112-115", "Reserved", bytes(224, 231), hexBytes()),
    wordItem(116, "Word 116", "Reserved for TLC Technical Report"),
    item("Word 117-118", "Logical Sector Size", LOGICAL_SECTOR_SIZE, wordsDescending()),
    wordItem(COMMANDS_SUPPORTED_119, "Word 119", "Features/Command Sets Supported"),
    flag(COMMANDS_SUPPORTED_119, 15, "Bit 15", "Must be set to 0"),
    flag(COMMANDS_SUPPORTED_119, 14, "Bit 14", "Must be set to 1"),
    field(COMMANDS_SUPPORTED_119, 13, 9, 2, "Bit 13:9", "Reserved"),
    flag(COMMANDS_SUPPORTED_119, 8, "Bit 8", "Accessible Max Address Configuration Feature Supported"),
    flag(COMMANDS_SUPPORTED_119, 7, "Bit 7", "Extended Power Conditions Feature Supported"),
    flag(COMMANDS_SUPPORTED_119, 6, "Bit 6", "Sense Data Reporting Feature Supported"),
    flag(COMMANDS_SUPPORTED_119, 5, "Bit 5", "Free-Fall Control Feature Supported"),
    flag(COMMANDS_SUPPORTED_119, 4, "Bit 4", "DOWNLOAD MICROCODE Command With Mode 3 Supported"),
    flag(COMMANDS_SUPPORTED_119, 3, "Bit 3", "READ/WRITE LOG DMA EXT Optional GPL Commands Supported"),
    flag(COMMANDS_SUPPORTED_119, 2, "Bit 2", "WRITE UNCORRECTABLE EXT Command Supported"),
    flag(COMMANDS_SUPPORTED_119, 1, "Bit 1", "Write-Read-Verify Feature Set Supported"),
    flag(COMMANDS_SUPPORTED_119, 0, "Bit 0", "Reserved for DDT"),

    // Words 120 to 255
    wordItem(120, "Word 120", "Features/Command Sets Enabled"),
    flag(120, 15, "Bit 15", "Must be set to 0"),
    flag(120, 14, "Bit 14", "Must be set to 1"),
    field(120, 13, 9, 2, "Bit 13:9", "Reserved"),
    flag(120, 8, "Bit 8", "Accessible Max Address Configuration Feature Enabled"),
    flag(120, 7, "Bit 7", "Extended Power Conditions Feature Enabled"),
    flag(120, 6, "Bit 6", "Sense Data Reporting Feature Enabled"),
    flag(120, 5, "Bit 5", "Free-Fall Control Feature Enabled"),
    flag(120, 4, "Bit 4", "DOWNLOAD MICROCODE Command With Mode 3 Enabled"),
    flag(120, 3, "Bit 3", "READ/WRITE LOG DMA EXT Optional GPL Commands Enabled"),
    flag(120, 2, "Bit 2", "WRITE UNCORRECTABLE EXT Command Enabled"),
    flag(120, 1, "Bit 1", "Write-Read-Verify Feature Set Enabled"),
    flag(120, 0, "Bit 0", "Reserved for DDT"),
    item("Word 121-126", "Reserved For Expanded Supported and Enabled Settings", bytes(242, 253), hexBytes()),
    wordItem(127, "Word 127", "Obsolete"),
    wordItem(SECURITY_STATUS, "Word 128", "Security Status"),
    field(SECURITY_STATUS, 15, 9, 2, "Bit 15:9", "Reserved"),
    flag(SECURITY_STATUS, 8, "Bit 8", "Master Password Capability"),
    field(SECURITY_STATUS, 7, 6, 1, "Bit 7:6", "Reserved"),
    flag(SECURITY_STATUS, 5, "Bit 5", "Enhanced Security Erase Supported"),
    flag(SECURITY_STATUS, 4, "Bit 4", "Security Count Expired"),
    flag(SECURITY_STATUS, 3, "Bit 3", "Security Frozen"),
    flag(SECURITY_STATUS, 2, "Bit 2", "Security Locked"),
    flag(SECURITY_STATUS, 1, "Bit 1", "Security Enabled"),
    flag(SECURITY_STATUS, 0, "Bit 0", "Security Supported"),
    item("Word 129-159", "Vendor Specific", bytes(258, 319), hexBytes()),
    wordItem(160, "Word 160", "CFA Power Mode"),
    item("Word 161-167", "Reserved for CFA", bytes(322, 335), hexBytes()),
    wordItem(168, "Word 168", "Device Nominal Form Factor"),
    field(168, 15, 4, 3, "Bit 15:4", "Reserved"),
    field(168, 3, 0, 1, "Bit 3:0", "Form Factor"),
    wordItem(DATA_SET_MANAGEMENT, "Word 169", "Data Set Management Support"),
    field(DATA_SET_MANAGEMENT, 15, 1, 4, "Bit 15:1", "Reserved"),
    flag(DATA_SET_MANAGEMENT, 0, "Bit 0", "Data Set Management Supported"),
    item("Word 170-173", "Additional Product ID", words(170, 173), wordsDescending()),
    item("Word 174-175", "Reserved", words(174, 175), wordsDescending()),
    item("Word 176-205", "Current Media Serial Number", bytes(352, 411), hexBytes()),
    wordItem(206, "Word 206", "SCT Command Transport"),
    field(206, 15, 12, 1, "Bit 15:12", "Vendor Specific"),
    field(206, 11, 8, 2, "Bit 11:8", "Reserved"),
    flag(206, 7, "Bit 7", "Reserved for Serial ATA"),
    flag(206, 6, "Bit 6", "Reserved"),
    flag(206, 5, "Bit 5", "SCT Data Tables Supported"),
    flag(206, 4, "Bit 4", "SCT Features Control Supported"),
    flag(206, 3, "Bit 3", "SCT Error Recovery Control Supported"),
    flag(206, 2, "Bit 2", "SCT Write Same Supported"),
    flag(206, 1, "Bit 1", "SCT Long Sector Access Supported"),
    flag(206, 0, "Bit 0", "SCT Command Transport Supported"),
    item("Word 207-208", "Reserved", words(207, 208), wordsAscending()),
    wordItem(209, "Word 209", "Alignment of Logical Blocks Within a Physical Block"),
    item("Word 210-211", "Write-Read-Verify Sector Count Mode 3", words(210, 211), wordsAscending()),
    item("Word 212-213", "Write-Read-Verify Sector Count Mode 2", words(212, 213), wordsAscending()),
    wordItem(214, "Word 214", "NV Cache Capabilities"),
    item("Word 215-216", "NV Cache Size In Logical Blocks", words(215, 216), wordsAscending()),
    wordItem(NOMINAL_MEDIA_ROTATION_RATE, "Word 217", "Nominal Media Rotation Rate"),
    wordItem(218, "Word 218", "Reserved"),
    wordItem(219, "Word 219", "NV Cache Options"),
    wordItem(220, "Word 220", "Write-Read-Verify Mode"),
    field(220, 15, 8, 2, "Bit 15:8", "Reserved"),
    field(220, 7, 0, 2, "Bit 7:0", "Write-Read-Verify Feature Set Current Mode"),
    wordItem(221, "Word 221", "Reserved"),
    wordItem(222, "Word 222", "Transport Major Version Number"),
    field(222, 15, 12, 1, "Bit 15:12", "Transport Type"),
    field(222, 11, 7, 2, "Bit 11:7", "Reserved"),
    flag(222, 6, "Bit 6", "SATA Rev 3.1 Supported"),
    flag(222, 5, "Bit 5", "SATA Rev 3.0 Supported"),
    flag(222, 4, "Bit 4", "SATA Rev 2.6 Supported"),
    flag(222, 3, "Bit 3", "SATA Rev 2.5 Supported"),
    flag(222, 2, "Bit 2", "SATA II: Extensions Supported"),
    flag(222, 1, "Bit 1", "SATA 1.0a Supported"),
    flag(222, 0, "Bit 0", "ATA8-AST Supported"),
    wordItem(223, "Word 223", "Transport Minor Version Number"),
    item("Word 224-229", "Reserved", bytes(448, 459), hexBytes()),
    item("Word 230-233", "Extended Number of User Addressable Sectors", words(230, 233), wordsDescending()),
    wordItem(234, "Word 234", "Minimum Number Of Blocks Per DOWNLOAD MICROCODE Mode 3"),
    wordItem(235, "Word 235", "Maximum Number Of Blocks Per DOWNLOAD MICROCODE Mode 3"),
    item("Word 236-254", "Reserved", bytes(472, 509), hexBytes()),
    wordItem(INTEGRITY_WORD, "Word 255", "Integrity Word"),
};

} // namespace

std::unique_ptr<core::xml::XmlObject> identifyDeviceToXml(const core::Payload& data, const core::AttributeList& device)
{
    // The root object is made before the size check, so the caller receives an object even when
    // the payload is unusable.
    std::unique_ptr<core::xml::XmlObject> root(new core::xml::XmlObject());
    // A payload shorter than the record, including an empty one, returns the bare root with no
    // title and no rows. A payload of exactly the record size or longer goes on to the table.
    if (data.size() < IDENTIFY_DEVICE_SIZE) {
        return root;
    }
    // The title is set only after the size check passes, so an untitled object from this function
    // marks data too short to describe.
    setTitle(*root, "ATA Identify Device");
    // The context carries the payload and a pointer to the caller's attribute list. The
    // fromProperty rows take the serial number, firmware and model from that list under the names
    // "SerialNumber", "Firmware" and "ModelNumber", not from the raw words. The list must
    // therefore stay alive until appendRows returns. ATAIdentify's getXml meets this by passing
    // either the device's own attributes or a static empty list.
    const Context context{data, &device, 0};
    // ROWS is passed whole. Its order is each word's row followed by its bit rows from the highest
    // bit down, running from word 0 to word 255, and that is the order in which the rows reach
    // appendRows.
    appendRows(*root, ROWS, context);
    // Ownership of the filled object passes to the caller.
    return root;
}

} // namespace ata
} // namespace identify
} // namespace features
} // namespace sxv
