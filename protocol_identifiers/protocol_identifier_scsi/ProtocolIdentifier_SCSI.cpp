#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"

#include <cstdint>
#include <string>

#include "commands/scsi/ScsiCommands.h"
#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "protocol_identifiers/ModelNumber.h"

namespace sxv {
namespace protocol_identifiers {
namespace scsi {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;

const uint16_t INQUIRY_LENGTH = 128;
// Standard INQUIRY data: the text fields end at byte 43.
const uint32_t INQUIRY_TEXT_END = 44;
const uint32_t READ_CAPACITY_16_LENGTH = 32;
const uint32_t READ_CAPACITY_10_DATA = 8;
const uint32_t READ_CAPACITY_16_DATA = 12;
const uint32_t LAST_LBA_10_TOO_LARGE = 0xFFFFFFFF;

std::string textAt(const core::Payload& data, uint32_t offset, uint32_t length)
{
    return strings::trim(std::string(reinterpret_cast<const char*>(data.data()) + offset, length));
}

uint64_t bigEndian(const core::Payload& data, uint32_t offset, uint32_t length)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < length; ++i) {
        value = (value << 8) | data[offset + i];
    }
    return value;
}

bool allZero(const core::Payload& data)
{
    for (uint32_t i = 0; i < data.size(); ++i) {
        if (data[i] != 0) {
            return false;
        }
    }
    return true;
}

void storeInquiry(core::Device& device, const core::Payload& data)
{
    const std::string model = textAt(data, 16, 16);
    SXV_LOG_DEBUG << "Model number = " << model;
    storeModelNumber(device, model);
    const std::string firmware = textAt(data, 32, 4);
    SXV_LOG_DEBUG << "Firmware = " << firmware;
    device.setAttributeValue(properties::Firmware(), firmware);
    const std::string serial = textAt(data, 36, 8);
    SXV_LOG_DEBUG << "Serial number = " << serial;
    device.setAttributeValue(properties::SerialNumber(), serial);
    device.setAttributeValue(properties::Vendor(), textAt(data, 8, 8));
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
    if (!device.supportsCommandSet(commands::scsi::commandSetName)) {
        return result;
    }

    commands::scsi::Inquiry inquiry;
    inquiry.setAllocationLength(INQUIRY_LENGTH);
    core::CommandResult inquiryResult = device.sendCommand(inquiry, core::Payload());
    result = inquiryResult.getStatus();
    if (result == core::statuses::completedSuccessfully()) {
        SXV_LOG_DEBUG << "Parsing inquiry data";
        const core::Payload& data = inquiryResult.getOutputPayload();
        if (data.size() < INQUIRY_TEXT_END) {
            SXV_LOG_DEBUG << "Inquiry data too short: " << data.size();
        } else if (!allZero(data)) {
            storeInquiry(device, data);
        }
    }

    commands::scsi::ReadCapacity10 readCapacity10;
    core::CommandResult capacity10 = device.sendCommand(readCapacity10, core::Payload());
    const core::Payload& data10 = capacity10.getOutputPayload();
    if (capacity10.getStatus() != core::statuses::completedSuccessfully() || data10.size() < READ_CAPACITY_10_DATA) {
        return result;
    }
    SXV_LOG_DEBUG << "Parsing read capacity 10 data";
    uint64_t lastLba = bigEndian(data10, 0, 4);
    uint32_t blockLength = static_cast<uint32_t>(bigEndian(data10, 4, 4));

    if (lastLba == LAST_LBA_10_TOO_LARGE) {
        commands::scsi::ReadCapacity16 readCapacity16;
        readCapacity16.setAllocationLength(READ_CAPACITY_16_LENGTH);
        core::CommandResult capacity16 = device.sendCommand(readCapacity16, core::Payload());
        const core::Payload& data16 = capacity16.getOutputPayload();
        // 0xFFFFFFFF only says that the size does not fit; without the long form the
        // size is unknown, and storing the placeholder would pass for a real capacity.
        if (capacity16.getStatus() != core::statuses::completedSuccessfully() ||
            data16.size() < READ_CAPACITY_16_DATA) {
            SXV_LOG_DEBUG << "Read capacity 16 failed; capacity unknown";
            return result;
        }
        SXV_LOG_DEBUG << "Parsing read capacity 16 data";
        lastLba = bigEndian(data16, 0, 8);
        blockLength = static_cast<uint32_t>(bigEndian(data16, 8, 4));
    }

    device.setAttribute(core::Attribute(properties::MaximumLBA(), lastLba));
    device.setAttribute(core::Attribute(properties::SectorSize(), static_cast<int64_t>(blockLength)));
    return result;
}

} // namespace scsi
} // namespace protocol_identifiers
} // namespace sxv
