#include "protocol_identifiers/protocol_identifier_scsi/ProtocolIdentifier_SCSI.h"

#include <algorithm>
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
const uint16_t VPD_PAGE_LENGTH = 255;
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

// True when a text field holds nothing but blanks and NULs.
template <std::size_t N>
bool blank(const char (&field)[N])
{
    for (char c : field) {
        if (c != ' ' && c != '\0') {
            return false;
        }
    }
    return true;
}

// The PRODUCT SERIAL NUMBER of the Unit Serial Number VPD page, or "" when the drive has
// no such page or answers with something else.
std::string unitSerialNumber(core::Device& device)
{
    commands::scsi::Inquiry inquiry;
    inquiry.setEnableVitalProductData(true);
    inquiry.setPageCode(records::UNIT_SERIAL_NUMBER_PAGE);
    inquiry.setAllocationLength(VPD_PAGE_LENGTH);
    const core::CommandResult result = device.sendCommand(inquiry, core::Payload());
    const core::Payload& data = result.getOutputPayload();
    records::UnitSerialNumberPageHeader header;
    if (!result.getStatus().succeeded() || !core::readRecord(data, 0, header) ||
        header.page_code != records::UNIT_SERIAL_NUMBER_PAGE) {
        SXV_LOG_DEBUG << "No Unit Serial Number page";
        return "";
    }
    // A page length past the data returned is cut to what came back.
    const uint64_t available = uint64_t(data.size()) - sizeof header;
    const uint64_t length = std::min<uint64_t>(records::bigEndian(header.page_length), available);
    return strings::trim(
        std::string(reinterpret_cast<const char*>(data.data()) + sizeof header, static_cast<std::size_t>(length)));
}

void storeInquiry(core::Device& device, const records::StandardInquiryData& inquiry)
{
    const std::string model = text(inquiry.product_identification);
    SXV_LOG_DEBUG << "Model number = " << model;
    storeModelNumber(device, model);
    const std::string firmware = text(inquiry.product_revision_level);
    SXV_LOG_DEBUG << "Firmware = " << firmware;
    device.setAttributeValue(properties::Firmware(), firmware);
    // Bytes 36-43 carry the serial number on the maker's drives; a disk that leaves them
    // blank reports its serial number in the Unit Serial Number page.
    const std::string serial =
        blank(inquiry.vendor_specific) ? unitSerialNumber(device) : text(inquiry.vendor_specific);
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
    if (!capacity10.getStatus().succeeded() || !core::readRecord(data10, 0, capacity10Data)) {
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
