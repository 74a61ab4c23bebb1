/*
 * Identifies an ATA drive. It sends CHECK POWER MODE (except on CSMI devices) and IDENTIFY DEVICE,
 * reads the reply into an AtaIdentifyDevice record, and has storeIdentify write strings, capacity,
 * sector size and feature bits into the device's attribute list. The helpers in the anonymous
 * namespace decode that record: rawString and ataString byte-swap and trim text fields, bit
 * extracts one flag, and FlagField tables pair each property with its word and bit so that most
 * flags are stored by a loop. Some steps read attributes that are already stored: Tavlo, which
 * storeModelNumber sets, and ControllerIDEMode, which this file never sets.
 */
#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "commands/ata/AtaCommands.h"
#include "commands/ata/AtaRecords.h"
#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "protocol_identifiers/AttributeSetters.h"
#include "protocol_identifiers/ModelNumber.h"

namespace sxv {
namespace protocol_identifiers {
namespace ata {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;

using commands::ata::AtaIdentifyDevice;

// A 28-bit sector count equal to this value means the drive has more sectors than 28 bits can
// express, so storeIdentify falls back to the 48-bit count.
const uint32_t MAX_28BIT_SECTORS = 0x0FFFFFFF;
// Model text of a bootloader drive. Any model that contains it is replaced by exactly this string.
const char* const BOOTLOADER_MODEL = "TavloBootloader";

// An ATA string field, byte-swapped and blanked, at full length. The swap works on a
// copy: the command history shares the drive's buffer, and the record there must keep
// the bytes as the drive sent them.
template <std::size_t N>
std::string rawString(const uint8_t (&field)[N])
{
    uint8_t text[N];
    std::memcpy(text, field, N);
    core::byte_order::swapAtaString(text, static_cast<uint32_t>(N));
    // N is the field's declared size, so the string keeps every byte, including trailing blanks.
    // ataString trims them.
    return std::string(reinterpret_cast<const char*>(text), N);
}

template <std::size_t N>
std::string ataString(const uint8_t (&field)[N])
{
    return strings::trim(rawString(field));
}

bool bit(uint16_t word, unsigned bitNumber)
{
    // Example: word 0x0028 with bit 3 gives (0x0028 >> 3) & 1 = 5 & 1 = 1, which is true.
    return ((word >> bitNumber) & 1u) != 0;
}

std::string negotiatedSpeed(unsigned code)
{
    // The code is the 3-bit field from bits 3:1 of sata_additional_capabilities. The values 0 and
    // 4 to 7 give "Unknown".
    switch (code) {
    case 1: return "1.5 Gbs";
    case 2: return "3.0 Gbs";
    case 3: return "6.0 Gbs";
    default: return "Unknown";
    }
}

// A property that is one bit of an IDENTIFY DEVICE word (the word's value).
struct FlagField {
    // Returns the property definition. The loops call it once per entry to build the attribute.
    core::Attribute (*property)();
    uint16_t word;
    unsigned bit;
};

void storeIdentify(core::Device& device, const AtaIdentifyDevice& identify)
{
    core::AttributeList& attributes = device.getAttributes();

    // Kept in a variable because the error-string fallback below reuses it.
    const std::string serial = ataString(identify.serial_number);
    device.setAttributeValue(properties::SerialNumber(), serial);
    device.setAttributeValue(properties::Firmware(), ataString(identify.firmware_revision));

    // Not trimmed yet, so the bootloader check sees the whole field. The string is trimmed
    // afterwards in both cases.
    std::string model = rawString(identify.model_number);
    if (strings::contains(model, BOOTLOADER_MODEL, true)) {
        model = BOOTLOADER_MODEL;
    }
    model = strings::trim(model);
    storeModelNumber(device, model);

    // A drive that failed reports its state in place of a serial number.
    std::string errorString = ataString(identify.error_string);
    // The serial number is used only when error_string is blank and the serial starts with '*'.
    // ErrorString is set on every call, even to an empty string.
    if (errorString.empty() && strings::startsWith(serial, "*", true)) {
        errorString = serial;
    }
    device.setAttributeValue(properties::ErrorString(), errorString);

    // Example: a 28-bit count of 0x0FFFFFFF selects the 48-bit count. A count of 1,000,215,216
    // sectors then gives MaximumLBA 1,000,215,215.
    uint64_t sectors = identify.total_addressable_sectors_28;
    if (sectors == MAX_28BIT_SECTORS) {
        sectors = identify.total_addressable_sectors_48;
    }
    if (sectors == 0) {
        // A drive that reports no sectors has no last address; an earlier value would be
        // a different drive's.
        attributes.remove(properties::MaximumLBA());
    } else {
        attributes.set(core::Attribute(properties::MaximumLBA(), static_cast<uint64_t>(sectors - 1)));
    }

    core::setBoolAttribute(attributes, properties::TrimSupported(), bit(identify.data_set_management, 0));
    // A rotation rate of 0x0001 marks non-rotating media. Any other value, including 0, sets HDD
    // true.
    core::setBoolAttribute(attributes, properties::HDD(), identify.nominal_media_rotation_rate != 0x0001);

    // 512 is stored first, so it remains the sector size whenever the check below fails.
    attributes.set(core::Attribute(properties::SectorSize(), static_cast<uint32_t>(512)));
    const uint16_t sectorInfo = identify.physical_logical_sector_size;
    // Bits 15:14 must be 01 for the word to be valid, and bit 12 must show a logical sector longer
    // than 256 words. logical_sector_size counts 16-bit words, hence the doubling: 2048 words
    // gives 4096 bytes.
    if ((sectorInfo & 0xC000) == 0x4000 && (sectorInfo & 0x1000) != 0) {
        attributes.set(
            core::Attribute(properties::SectorSize(), static_cast<uint32_t>(2 * identify.logical_sector_size)));
    }

    attributes.set(core::Attribute(properties::WWID(), static_cast<uint64_t>(identify.world_wide_name)));

    // Each entry is stored as true or false, so these flags always reflect this IDENTIFY reply.
    const FlagField flags[] = {
        {&properties::SecurityFrozen, identify.security_status, 3},
        {&properties::SecurityLocked, identify.security_status, 2},
        {&properties::SecurityEnabled, identify.security_status, 1},
        {&properties::SecuritySupported, identify.security_status, 0},
        {&properties::SMARTEnabled, identify.commands_enabled_85, 0},
        {&properties::DIPMSupported, identify.sata_features_supported, 3},
        {&properties::DIPMEnabled, identify.sata_features_enabled, 3},
        {&properties::WriteCacheSupported, identify.commands_supported_82, 5},
        {&properties::WriteCacheEnabled, identify.commands_enabled_85, 5},
        {&properties::AccessibleMaxAddressSupported, identify.commands_supported_119, 8},
        {&properties::SSCEnabled, identify.ssc_settings, 1},
        {&properties::TCGSupported, identify.trusted_computing, 0},
        {&properties::DigitalFenceSupported, identify.maker_security_features, 0},
        {&properties::RemoteSecureEraseSupported, identify.maker_security_features, 1},
    };
    for (const FlagField& flag : flags) {
        core::setBoolAttribute(attributes, flag.property(), bit(flag.word, flag.bit));
    }

    // Generation flags are only ever set true here. A clear bit leaves any earlier value in place,
    // unlike the tables before and after.
    const FlagField sataGenerations[] = {
        {&properties::SataGen1, identify.sata_capabilities, 1},
        {&properties::SataGen2, identify.sata_capabilities, 2},
        {&properties::SataGen3, identify.sata_capabilities, 3},
    };
    for (const FlagField& flag : sataGenerations) {
        if (bit(flag.word, flag.bit)) {
            core::setBoolAttribute(attributes, flag.property(), true);
        }
    }

    const FlagField support[] = {
        {&properties::eDriveSupported, identify.additional_supported, 7},
        {&properties::SanitizeSupported, identify.multiple_sector_setting, 12},
        {&properties::SanitizeCryptoScrambleSupported, identify.multiple_sector_setting, 13},
        {&properties::SanitizeBlockEraseSupported, identify.multiple_sector_setting, 15},
        {&properties::SMARTSelfTestSupported, identify.commands_supported_84, 1},
    };
    for (const FlagField& flag : support) {
        core::setBoolAttribute(attributes, flag.property(), bit(flag.word, flag.bit));
    }
    attributes.set(core::Attribute(properties::TrimSize(), static_cast<uint16_t>(identify.dsm_max_range_blocks)));
    attributes.set(core::Attribute(properties::PhyConfig(), static_cast<uint16_t>(identify.phy_configuration)));

    // Example: sata_additional_capabilities 0x0006 gives (0x6 >> 1) & 0x7 = 3, which is "6.0 Gbs".
    device.setAttributeValue(properties::SataNegotiatedSpeed(),
                             negotiatedSpeed((identify.sata_additional_capabilities >> 1) & 0x7));

    // Set true only when ControllerIDEMode is not true. Nothing here clears it.
    if (!attributes.getBool(properties::ControllerIDEMode())) {
        core::setBoolAttribute(attributes, properties::DownloadMicrocodePossible(), true);
    }
    // The vendor-specific word is trusted only on the maker's drives.
    if (!attributes.getBool(properties::Tavlo())) {
        // This runs after the flag loop, so it overrides the two values just stored from
        // maker_security_features. Tavlo may have been set by storeModelNumber in this call or in
        // an earlier one.
        core::setBoolAttribute(attributes, properties::DigitalFenceSupported(), false);
        core::setBoolAttribute(attributes, properties::RemoteSecureEraseSupported(), false);
    }
}

} // namespace

ProtocolIdentifier::ProtocolIdentifier() = default;

ProtocolIdentifier::~ProtocolIdentifier() = default;

std::unique_ptr<core::ProtocolIdentifier> ProtocolIdentifier::clone() const
{
    // The clone starts from a fresh object and takes the base-class state through copyFrom.
    std::unique_ptr<ProtocolIdentifier> copy(new ProtocolIdentifier());
    copy->copyFrom(*this);
    return copy;
}

void ProtocolIdentifier::copyFrom(const ProtocolIdentifier& other)
{
    core::ProtocolIdentifier::copyFrom(other);
}

core::Status ProtocolIdentifier::identify(core::Device& device)
{
    SXV_LOG_SCOPE();
    // The status stays notRun when the device lacks the ATA command set. In that case data stays
    // empty, so the record read below fails and nothing is stored.
    core::Status result = core::statuses::notRun();
    core::Payload data;
    if (device.supportsCommandSet(commands::ata::commandSetName)) {
        // Its result is ignored. It runs first only so that a leftover PIO error does not fail the
        // IDENTIFY that follows.
        if (!device.getAttributes().getBool(properties::CSMI())) {
            SXV_LOG_DEBUG << "Attempting CheckPowerMode first to clear potential PIO errors";
            commands::ata::CheckPowerMode checkPowerMode;
            device.sendCommand(checkPowerMode, core::Payload());
        }
        commands::ata::IdentifyDevice identifyDevice;
        core::CommandResult identifyResult = device.sendCommand(identifyDevice, core::Payload());
        result = identifyResult.getStatus();
        // On failure data stays empty, so the failing status is returned and no attribute changes.
        if (result.succeeded()) {
            data = identifyResult.getOutputPayload();
        }
    }
    AtaIdentifyDevice identify;
    // When no record can be read from data, no attribute is touched and the command status is
    // returned as it is.
    if (!core::readRecord(data, 0, identify)) {
        return result;
    }
    storeIdentify(device, identify);
    return result;
}

} // namespace ata
} // namespace protocol_identifiers
} // namespace sxv
