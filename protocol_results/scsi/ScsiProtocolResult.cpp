#include "protocol_results/scsi/ScsiProtocolResult.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"
#include "protocol_results/common/ResultSupport.h"

namespace sxv {
namespace protocol_results {
namespace scsi {

namespace {

uint8_t byteAt(const core::Payload& payload, uint32_t index)
{
    return index < payload.size() ? payload.data()[index] : 0;
}

bool isDescriptorCode(uint8_t responseCode)
{
    return responseCode == 0x72 || responseCode == 0x73;
}

// A zero-filled copy of the first `size` bytes, so the texts never read past the sense data.
std::vector<uint8_t> window(const uint8_t* sense, uint32_t length, uint32_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    if (sense != nullptr) {
        std::memcpy(bytes.data(), sense, std::min(length, size));
    }
    return bytes;
}

std::string line(const char* label, uint32_t value, int hexDigits)
{
    return std::string(label) + core::strings::toHexString(value, hexDigits) + " (" +
           core::strings::toString(value) + ")\n";
}

uint32_t bigEndian32(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

}  // namespace

SenseData::SenseData(const core::Payload& sense) : core::Payload(sense)
{
    responseCode = byteAt(*this, 0) & 0x7F;
    if (isDescriptorCode(responseCode)) {
        senseKey = byteAt(*this, 1) & 0x0F;
        additionalSenseCode = byteAt(*this, 2);
        additionalSenseCodeQualifier = byteAt(*this, 3);
    } else {
        senseKey = byteAt(*this, 2) & 0x0F;
        additionalSenseCode = byteAt(*this, 12);
        additionalSenseCodeQualifier = byteAt(*this, 13);
    }
    additionalSenseLength = byteAt(*this, 7);
}

bool SenseData::isDescriptorFormat() const
{
    return isDescriptorCode(responseCode);
}

bool SenseData::isWellFormed() const
{
    if (responseCode < 0x70 || responseCode > 0x73) {
        return false;
    }
    return size() >= (isDescriptorFormat() ? 8u : 14u);
}

bool senseReportsFailure(const SenseData& sense)
{
    using namespace constants;
    const uint8_t code = sense.getResponseCode();
    if (code != ResponseCode_CheckCondition && code != ResponseCode_CheckConditionError) {
        return false;
    }
    const uint8_t key = sense.getSenseKey();
    const uint8_t asc = sense.getAdditionalSenseCode();
    if (key != SenseKey_NoSense && key != SenseKey_RecoveredError && key != SenseKey_AbortedCommand) {
        return true;
    }
    if (key == SenseKey_AbortedCommand && asc != AdditionalSenseCode_NoAdditionalSenseInformation) {
        return true;
    }
    return key == SenseKey_NoSense && asc == 0x06;
}

ProtocolResult::ProtocolResult() : core::ProtocolResult(scsi::protocolName) {}

ProtocolResult::~ProtocolResult() = default;

std::unique_ptr<core::ProtocolResult> ProtocolResult::clone() const
{
    return cloneResult(*this);
}

void ProtocolResult::copyFrom(const ProtocolResult& other)
{
    senseData = other.senseData;
    core::ProtocolResult::copyFrom(other);
}

std::string ProtocolResult::describe() const
{
    return "Sense Data\n" + describeSenseData(senseData) + "\n";
}

std::unique_ptr<core::xml::XmlObject> ProtocolResult::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object = resultXml(*this);
    addProperty(*object, core::XmlConverter::payloadToXml(senseData), "sense");
    return object;
}

std::string describeSenseData(const core::Payload& sense)
{
    std::string text;
    if (sense.size() > 7) {
        if (isDescriptorCode(sense.data()[0] & 0x7F)) {
            text += describeDescriptorFormatSenseData(sense.data(), sense.size());
        } else {
            text += describeFixedFormatSenseData(sense.data(), sense.size());
        }
    }
    text += "\n";
    text += "Raw:\n";
    text += core::strings::hexDump(sense, sense.size());
    text += "\n";
    return text;
}

std::string describeFixedFormatSenseData(const uint8_t* sense, uint32_t length)
{
    const std::vector<uint8_t> b = window(sense, length, 18);
    std::string text = "Fixed Format Sense Data:\n";
    text += line("  Response Code:                   0x", b[0] & 0x7F, 2);
    text += line("  Valid:                           0x", b[0] >> 7, 1);
    text += line("  Obsolete:                        0x", b[1], 2);
    text += line("  Sense Key:                       0x", b[2] & 0x0F, 1);
    text += line("  Reserved (Byte 2, Bit 4):        0x", (b[2] >> 4) & 1, 1);
    text += line("  Incorrect Length Indicator:      0x", (b[2] >> 5) & 1, 1);
    text += line("  End-of-Medium Bit:               0x", (b[2] >> 6) & 1, 1);
    text += line("  Filemark:                        0x", b[2] >> 7, 1);
    text += line("  Information                      0x", bigEndian32(&b[3]), 8);
    text += line("  Additional Sense Length:         0x", b[7], 2);
    text += line("  Command Specific Information     0x", bigEndian32(&b[8]), 8);
    text += line("  Additional Sense Code:           0x", b[12], 2);
    text += line("  Additional Sense Code Qualifier: 0x", b[13], 2);
    text += line("  Field Replaceable Unit Code:     0x", b[14], 2);
    text += line("  Sense Key Specific 1 (Byte 15):  0x", b[15], 2);
    text += line("  Sense Key Specific 2 (Byte 16):  0x", b[16], 2);
    text += line("  Sense Key Specific 3 (Byte 17):  0x", b[17], 2);
    return text;
}

std::string describeDescriptorFormatSenseData(const uint8_t* sense, uint32_t length)
{
    const std::vector<uint8_t> b = window(sense, length, 8);
    std::string text = "Descriptor Format Sense Data:\n";
    text += line("  Response Code:                   0x", b[0] & 0x7F, 2);
    text += line("  Reserved (Byte 0, 7th Bit):      0x", b[0] >> 7, 1);
    text += line("  Sense Key:                       0x", b[1] & 0x0F, 1);
    text += line("  Reserved (Byte 2, 2nd Nibble):   0x", b[1] >> 4, 1);
    text += line("  Additional Sense Code:           0x", b[2], 2);
    text += line("  Additional Sense Code Qualifier: 0x", b[3], 2);
    text += line("  Reserved (Byte 4):               0x", b[4], 2);
    text += line("  Reserved (Byte 5):               0x", b[5], 2);
    text += line("  Reserved (Byte 6):               0x", b[6], 2);
    text += line("  Additional Sense Length:         0x", b[7], 2);
    return text;
}

}  // namespace scsi
}  // namespace protocol_results
}  // namespace sxv
