#include "protocol_identifiers/protocol_identifier_ata/ProtocolIdentifier_ATA.h"

#include <cstdint>
#include <string>
#include <vector>

#include "commands/ata/AtaCommands.h"
#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "protocol_identifiers/AttributeSetters.h"
#include "protocol_identifiers/ModelNumber.h"

namespace sxv {
namespace protocol_identifiers {
namespace ata {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;

const uint32_t IDENTIFY_SIZE = 512;
const uint32_t MAX_28BIT_SECTORS = 0x0FFFFFFF;
const char* const BOOTLOADER_MODEL = "TavloBootloader";

// The IDENTIFY DEVICE data as decoded, read from a private copy: the command history
// shares the drive's buffer, and the record there must keep the bytes as the drive sent
// them.
class IdentifyData
{
public:
    explicit IdentifyData(const core::Payload& data) : bytes(data.data(), data.data() + IDENTIFY_SIZE) {}

    uint8_t byte(uint32_t offset) const { return bytes[offset]; }
    uint16_t word(uint32_t index) const { return core::byte_order::readUInt16(bytes.data(), 2 * index); }
    uint32_t dword(uint32_t index) const { return core::byte_order::readUInt32(bytes.data(), 2 * index); }
    uint64_t qword(uint32_t index) const { return core::byte_order::readUInt64(bytes.data(), 2 * index); }
    bool bit(uint32_t word, unsigned bitNumber) const { return (this->word(word) >> bitNumber) & 1u; }

    // The words of an ATA string, byte-swapped and blanked, at full length.
    std::string rawString(uint32_t firstWord, uint32_t words) const
    {
        std::vector<uint8_t> text(bytes.begin() + 2 * firstWord, bytes.begin() + 2 * (firstWord + words));
        core::byte_order::swapAtaString(text.data(), static_cast<uint32_t>(text.size()));
        return std::string(text.begin(), text.end());
    }
    std::string string(uint32_t firstWord, uint32_t words) const { return strings::trim(rawString(firstWord, words)); }

private:
    std::vector<uint8_t> bytes;
};

std::string negotiatedSpeed(unsigned code)
{
    switch (code) {
    case 1:
        return "1.5 Gbs";
    case 2:
        return "3.0 Gbs";
    case 3:
        return "6.0 Gbs";
    default:
        return "Unknown";
    }
}

struct FlagField {
    core::Attribute (*property)();
    uint32_t word;
    unsigned bit;
};

void storeIdentify(core::Device& device, const IdentifyData& identify)
{
    core::AttributeList& attributes = device.getAttributes();

    const std::string serial = identify.string(10, 10);
    device.setAttributeValue(properties::SerialNumber(), serial);
    device.setAttributeValue(properties::Firmware(), identify.string(23, 4));

    std::string model = identify.rawString(27, 20);
    if (strings::contains(model, BOOTLOADER_MODEL, true)) {
        model = BOOTLOADER_MODEL;
    }
    model = strings::trim(model);
    storeModelNumber(device, model);

    // A drive that failed reports its state in place of a serial number.
    std::string errorString = identify.string(140, 10);
    if (errorString.empty() && strings::startsWith(serial, "*", true)) {
        errorString = serial;
    }
    device.setAttributeValue(properties::ErrorString(), errorString);

    uint64_t sectors = identify.dword(60);
    if (sectors == MAX_28BIT_SECTORS) {
        sectors = identify.qword(100);
    }
    if (sectors == 0) {
        // A drive that reports no sectors has no last address; an earlier value would be
        // a different drive's.
        attributes.remove(properties::MaximumLBA());
    } else {
        attributes.set(core::Attribute(properties::MaximumLBA(), static_cast<uint64_t>(sectors - 1)));
    }

    core::setBoolAttribute(attributes, properties::TrimSupported(), identify.bit(169, 0));
    core::setBoolAttribute(attributes, properties::HDD(), identify.word(217) != 0x0001);

    attributes.set(core::Attribute(properties::SectorSize(), static_cast<uint32_t>(512)));
    const uint16_t sectorInfo = identify.word(106);
    if ((sectorInfo & 0xC000) == 0x4000 && (sectorInfo & 0x1000) != 0) {
        attributes.set(core::Attribute(properties::SectorSize(), static_cast<uint32_t>(2 * identify.dword(117))));
    }

    attributes.set(core::Attribute(properties::WWID(), identify.qword(108)));

    const FlagField flags[] = {
        {&properties::SecurityFrozen, 128, 3},
        {&properties::SecurityLocked, 128, 2},
        {&properties::SecurityEnabled, 128, 1},
        {&properties::SecuritySupported, 128, 0},
        {&properties::SMARTEnabled, 85, 0},
        {&properties::DIPMSupported, 78, 3},
        {&properties::DIPMEnabled, 79, 3},
        {&properties::WriteCacheSupported, 82, 5},
        {&properties::WriteCacheEnabled, 85, 5},
        {&properties::AccessibleMaxAddressSupported, 119, 8},
        {&properties::SSCEnabled, 129, 1},
        {&properties::TCGSupported, 48, 0},
        {&properties::DigitalFenceSupported, 157, 0},
        {&properties::RemoteSecureEraseSupported, 157, 1},
    };
    for (const FlagField& flag : flags) {
        core::setBoolAttribute(attributes, flag.property(), identify.bit(flag.word, flag.bit));
    }

    const FlagField sataGenerations[] = {
        {&properties::SataGen1, 76, 1},
        {&properties::SataGen2, 76, 2},
        {&properties::SataGen3, 76, 3},
    };
    for (const FlagField& flag : sataGenerations) {
        if (identify.bit(flag.word, flag.bit)) {
            core::setBoolAttribute(attributes, flag.property(), true);
        }
    }

    const FlagField support[] = {
        {&properties::eDriveSupported, 69, 7},
        {&properties::SanitizeSupported, 59, 12},
        {&properties::SanitizeCryptoScrambleSupported, 59, 13},
        {&properties::SanitizeBlockEraseSupported, 59, 15},
        {&properties::SMARTSelfTestSupported, 84, 1},
    };
    for (const FlagField& flag : support) {
        core::setBoolAttribute(attributes, flag.property(), identify.bit(flag.word, flag.bit));
    }
    attributes.set(core::Attribute(properties::TrimSize(), identify.word(105)));
    attributes.set(core::Attribute(properties::PhyConfig(), identify.word(138)));

    device.setAttributeValue(properties::SataNegotiatedSpeed(), negotiatedSpeed((identify.word(77) >> 1) & 0x7));

    if (!attributes.getBool(properties::ControllerIDEMode())) {
        core::setBoolAttribute(attributes, properties::DownloadMicrocodePossible(), true);
    }
    // The vendor-specific word is trusted only on the maker's drives.
    if (!attributes.getBool(properties::Tavlo())) {
        core::setBoolAttribute(attributes, properties::DigitalFenceSupported(), false);
        core::setBoolAttribute(attributes, properties::RemoteSecureEraseSupported(), false);
    }
}

} // namespace

ProtocolIdentifier::ProtocolIdentifier() = default;

ProtocolIdentifier::~ProtocolIdentifier() = default;

std::unique_ptr<core::ProtocolIdentifier> ProtocolIdentifier::clone() const
{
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
    core::Status result = core::statuses::notRun();
    core::Payload data;
    if (device.supportsCommandSet(commands::ata::commandSetName)) {
        if (!device.getAttributes().getBool(properties::CSMI())) {
            SXV_LOG_DEBUG << "Attempting CheckPowerMode first to clear potential PIO errors";
            commands::ata::CheckPowerMode checkPowerMode;
            device.sendCommand(checkPowerMode, core::Payload());
        }
        commands::ata::IdentifyDevice identifyDevice;
        core::CommandResult identifyResult = device.sendCommand(identifyDevice, core::Payload());
        result = identifyResult.getStatus();
        if (result == core::statuses::completedSuccessfully()) {
            data = identifyResult.getOutputPayload();
        }
    }
    if (data.size() < IDENTIFY_SIZE) {
        return result;
    }
    storeIdentify(device, IdentifyData(data));
    return result;
}

} // namespace ata
} // namespace protocol_identifiers
} // namespace sxv
