/*
 * Parses and prints SCSI sense data in its fixed and descriptor formats. SenseData keeps the
 * payload and reads the fixed-format prefix. When the masked response code marks descriptor
 * format, it takes key, ASC and ASCQ from the descriptor header instead. senseReportsFailure
 * decides from those parsed fields alone. ProtocolResult stores the raw sense payload and
 * describes it through describeSenseData, which picks a format from byte 0 and passes pointer and
 * length to the two format printers.
 */
#include "protocol_results/scsi/ScsiProtocolResult.h"

#include <cstddef>

#include "commands/scsi/SenseRecords.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "core/XmlConverter.h"
#include "core/xml/XmlElement.h"
#include "protocol_results/common/ResultSupport.h"

namespace sxv {
namespace protocol_results {
namespace scsi {

namespace {

namespace records = commands::scsi;

std::string line(const char* label, uint32_t value, int hexDigits)
{
    // For value 5 at width 2 this appends "05 (5)" after the label, with no column padding.
    return std::string(label) + core::strings::toHexString(value, hexDigits) + " (" + core::strings::toString(value) +
           ")\n";
}

uint32_t bigEndian32(const uint8_t (&bytes)[4])
{
    // Byte 0 is the most significant, so {00h, 00h, 12h, 34h} gives 0x1234.
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

} // namespace

SenseData::SenseData(const core::Payload& sense) : core::Payload(sense)
{
    // Fields whose bytes lie past the end of the data read as zero.
    records::FixedFormatSense fixed{};
    core::readRecordPrefix(*this, 0, fixed);
    responseCode = fixed.response_code & records::SENSE_RESPONSE_CODE_MASK;
    if (records::isDescriptorFormat(responseCode)) {
        records::DescriptorFormatSenseHeader header{};
        // Reads the same buffer again from offset 0, this time through the descriptor header
        // layout.
        core::readRecordPrefix(*this, 0, header);
        senseKey = header.sense_key & records::SENSE_KEY_MASK;
        additionalSenseCode = header.additional_sense_code;
        additionalSenseCodeQualifier = header.additional_sense_code_qualifier;
    } else {
        senseKey = fixed.sense_key & records::SENSE_KEY_MASK;
        additionalSenseCode = fixed.additional_sense_code;
        additionalSenseCodeQualifier = fixed.additional_sense_code_qualifier;
    }
    // Byte 7 in both formats.
    additionalSenseLength = fixed.additional_sense_length;
}

bool SenseData::isDescriptorFormat() const
{
    return records::isDescriptorFormat(responseCode);
}

bool SenseData::isWellFormed() const
{
    // Codes outside 70h-73h fail at once, including 0 from an empty buffer. Otherwise fixed format
    // needs the bytes up to the offset of the FRU code, and descriptor format needs the whole
    // header.
    if (responseCode < 0x70 || responseCode > 0x73) {
        return false;
    }
    // Through the header in descriptor format, through the ASCQ in fixed format.
    return size() >= (isDescriptorFormat() ? sizeof(records::DescriptorFormatSenseHeader)
                                           : offsetof(records::FixedFormatSense, field_replaceable_unit_code));
}

bool senseReportsFailure(const SenseData& sense)
{
    using namespace constants;
    const uint8_t code = sense.getResponseCode();
    // Only the current-error codes 70h and 72h are judged, so 71h, 73h and any other code return
    // false.
    if (code != ResponseCode_CheckCondition && code != ResponseCode_CheckConditionError) {
        return false;
    }
    const uint8_t key = sense.getSenseKey();
    const uint8_t asc = sense.getAdditionalSenseCode();
    if (key != SenseKey_NoSense && key != SenseKey_RecoveredError && key != SenseKey_AbortedCommand) {
        // Any other key, for example 05h, fails whatever the ASC is.
        return true;
    }
    if (key == SenseKey_AbortedCommand && asc != AdditionalSenseCode_NoAdditionalSenseInformation) {
        // ABORTED COMMAND fails only with a nonzero ASC. With ASC 0 it falls through to the last
        // test, which is false for that key.
        return true;
    }
    // Only NO SENSE, RECOVERED ERROR, or ABORTED COMMAND with ASC 0 reach this line. Of these,
    // only NO SENSE with ASC 06h fails, so RECOVERED ERROR never does.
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
    // The raw sense bytes go into the object unparsed, under the name sense.
    addProperty(*object, core::XmlConverter::payloadToXml(senseData), "sense");
    return object;
}

std::string describeSenseData(const core::Payload& sense)
{
    std::string text;
    // Seven bytes or fewer get no format text, only the raw dump, so an empty payload yields just
    // the Raw heading and its dump.
    if (sense.size() > 7) {
        // Only byte 0 picks the layout, and the printers get the real length so that bytes missing
        // from short data print as 0.
        if (records::isDescriptorFormat(sense.data()[0] & records::SENSE_RESPONSE_CODE_MASK)) {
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
    records::FixedFormatSense f{};
    // readRecordPrefix fills the zeroed record only from bytes within length, so an 8-byte buffer
    // prints every field after Additional Sense Length as 0.
    core::readRecordPrefix(sense, length, 0, f);
    std::string text = "Fixed Format Sense Data:\n";
    text += line("  Response Code:                   0x", f.response_code & 0x7F, 2);
    // Byte 0 holds the code in its low seven bits and Valid in bit 7, so 0xF0 prints Response Code
    // 0x70 and Valid 1.
    text += line("  Valid:                           0x", f.response_code >> 7, 1);
    text += line("  Obsolete:                        0x", f.obsolete, 2);
    text += line("  Sense Key:                       0x", f.sense_key & 0x0F, 1);
    text += line("  Reserved (Byte 2, Bit 4):        0x", (f.sense_key >> 4) & 1, 1);
    text += line("  Incorrect Length Indicator:      0x", (f.sense_key >> 5) & 1, 1);
    text += line("  End-of-Medium Bit:               0x", (f.sense_key >> 6) & 1, 1);
    // Byte 2 holds the key in bits 0-3 and flags in bits 4-7, so 0x25 gives key 5 and Incorrect
    // Length Indicator 1.
    text += line("  Filemark:                        0x", f.sense_key >> 7, 1);
    text += line("  Information                      0x", bigEndian32(f.information), 8);
    text += line("  Additional Sense Length:         0x", f.additional_sense_length, 2);
    text += line("  Command Specific Information     0x", bigEndian32(f.command_specific_information), 8);
    text += line("  Additional Sense Code:           0x", f.additional_sense_code, 2);
    text += line("  Additional Sense Code Qualifier: 0x", f.additional_sense_code_qualifier, 2);
    text += line("  Field Replaceable Unit Code:     0x", f.field_replaceable_unit_code, 2);
    text += line("  Sense Key Specific 1 (Byte 15):  0x", f.sense_key_specific[0], 2);
    text += line("  Sense Key Specific 2 (Byte 16):  0x", f.sense_key_specific[1], 2);
    text += line("  Sense Key Specific 3 (Byte 17):  0x", f.sense_key_specific[2], 2);
    return text;
}

std::string describeDescriptorFormatSenseData(const uint8_t* sense, uint32_t length)
{
    records::DescriptorFormatSenseHeader h{};
    core::readRecordPrefix(sense, length, 0, h);
    std::string text = "Descriptor Format Sense Data:\n";
    text += line("  Response Code:                   0x", h.response_code & 0x7F, 2);
    // Bit 7 of byte 0 is printed here as reserved, where the fixed format shows it as Valid.
    text += line("  Reserved (Byte 0, 7th Bit):      0x", h.response_code >> 7, 1);
    text += line("  Sense Key:                       0x", h.sense_key & 0x0F, 1);
    text += line("  Reserved (Byte 2, 2nd Nibble):   0x", h.sense_key >> 4, 1);
    text += line("  Additional Sense Code:           0x", h.additional_sense_code, 2);
    text += line("  Additional Sense Code Qualifier: 0x", h.additional_sense_code_qualifier, 2);
    // Bytes 4-6 are printed one by one, and the descriptors after byte 7 are left to the raw dump.
    text += line("  Reserved (Byte 4):               0x", h.reserved[0], 2);
    text += line("  Reserved (Byte 5):               0x", h.reserved[1], 2);
    text += line("  Reserved (Byte 6):               0x", h.reserved[2], 2);
    text += line("  Additional Sense Length:         0x", h.additional_sense_length, 2);
    return text;
}

} // namespace scsi
} // namespace protocol_results
} // namespace sxv
