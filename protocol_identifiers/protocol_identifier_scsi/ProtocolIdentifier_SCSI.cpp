#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "commands/scsi/ScsiCommands.h"
#include "commands/scsi/ScsiRecords.h"
#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Payload.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "protocol_identifiers/ModelNumber.h"

namespace sxv {
namespace protocol_identifiers {
namespace scsi {

namespace {

namespace properties = core::properties;
namespace strings = core::strings;

namespace records = commands::scsi;

const uint16_t INQUIRY_LENGTH = 128;
const uint32_t READ_CAPACITY_16_LENGTH = sizeof(records::ReadCapacity16Data);
// A READ CAPACITY (16) reply is used when it holds the last LBA and the block length;
// the bytes after them are not decoded.
const uint32_t READ_CAPACITY_16_DATA = offsetof(records::ReadCapacity16Data, protection);

template <std::size_t N>
std::string text(const char (&field)[N])
{
    return strings::trim(std::string(field, N));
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

void storeInquiry(core::Device& device, const records::StandardInquiryData& inquiry)
{
    const std::string model = text(inquiry.product_identification);
    SXV_LOG_DEBUG << "Model number = " << model;
    storeModelNumber(device, model);
    const std::string firmware = text(inquiry.product_revision_level);
    SXV_LOG_DEBUG << "Firmware = " << firmware;
    device.setAttributeValue(properties::Firmware(), firmware);
    const std::string serial = text(inquiry.vendor_specific);
    SXV_LOG_DEBUG << "Serial number = " << serial;
    device.setAttributeValue(properties::SerialNumber(), serial);
    device.setAttributeValue(properties::Vendor(), text(inquiry.t10_vendor_identification));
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
    if (result.succeeded()) {
        SXV_LOG_DEBUG << "Parsing inquiry data";
        const core::Payload& data = inquiryResult.getOutputPayload();
        records::StandardInquiryData inquiryData;
        if (!core::readRecord(data, 0, inquiryData)) {
            SXV_LOG_DEBUG << "Inquiry data too short: " << data.size();
        } else if (!allZero(data)) {
            storeInquiry(device, inquiryData);
        }
    }

    commands::scsi::ReadCapacity10 readCapacity10;
    core::CommandResult capacity10 = device.sendCommand(readCapacity10, core::Payload());
    const core::Payload& data10 = capacity10.getOutputPayload();
    records::ReadCapacity10Data capacity10Data;
    if (!capacity10.getStatus().succeeded() ||
        !core::readRecord(data10, 0, capacity10Data)) {
        return result;
    }
    SXV_LOG_DEBUG << "Parsing read capacity 10 data";
    uint64_t lastLba = records::bigEndian(capacity10Data.returned_logical_block_address);
    uint32_t blockLength = static_cast<uint32_t>(records::bigEndian(capacity10Data.logical_block_length_in_bytes));

    if (lastLba == records::READ_CAPACITY_10_LBA_TOO_LARGE) {
        commands::scsi::ReadCapacity16 readCapacity16;
        readCapacity16.setAllocationLength(READ_CAPACITY_16_LENGTH);
        core::CommandResult capacity16 = device.sendCommand(readCapacity16, core::Payload());
        const core::Payload& data16 = capacity16.getOutputPayload();
        records::ReadCapacity16Data capacity16Data;
        // 0xFFFFFFFF only says that the size does not fit; without the long form the
        // size is unknown, and storing the placeholder would pass for a real capacity.
        if (!capacity16.getStatus().succeeded() ||
            !core::readRecordPrefix(data16, READ_CAPACITY_16_DATA, capacity16Data)) {
            SXV_LOG_DEBUG << "Read capacity 16 failed; capacity unknown";
            return result;
        }
        SXV_LOG_DEBUG << "Parsing read capacity 16 data";
        lastLba = records::bigEndian(capacity16Data.returned_logical_block_address);
        blockLength = static_cast<uint32_t>(records::bigEndian(capacity16Data.logical_block_length_in_bytes));
    }

    device.setAttribute(core::Attribute(properties::MaximumLBA(), lastLba));
    device.setAttribute(core::Attribute(properties::SectorSize(), static_cast<int64_t>(blockLength)));
    return result;
}

} // namespace scsi
} // namespace protocol_identifiers
} // namespace sxv
