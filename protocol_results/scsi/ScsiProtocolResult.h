#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "commands/scsi/SenseRecords.h"
#include "core/Payload.h"
#include "core/ProtocolResult.h"

namespace sxv {
namespace protocol_results {
namespace scsi {

inline const std::string protocolName = "SCSI";

namespace constants {
const uint8_t ResponseCode_CheckCondition = commands::scsi::FIXED_FORMAT_CURRENT;           // 70h
const uint8_t ResponseCode_CheckConditionError = commands::scsi::DESCRIPTOR_FORMAT_CURRENT; // 72h
const uint8_t SenseKey_NoSense = 0x00;
const uint8_t SenseKey_RecoveredError = 0x01;
const uint8_t SenseKey_AbortedCommand = 0x0B;
const uint8_t AdditionalSenseCode_NoAdditionalSenseInformation = 0x00;
// The ATA Status Return descriptor (commands/scsi/SenseRecords.h).
const uint8_t ATA_DescriptorCode = commands::scsi::ATA_STATUS_RETURN_DESCRIPTOR_CODE;               // 09h
const uint8_t ATA_AdditionalDescriptorLength = commands::scsi::ATA_STATUS_RETURN_ADDITIONAL_LENGTH; // 0Ch
} // namespace constants

// The sense buffer of one SCSI transfer (sharing its bytes) with its main fields parsed. Fixed
// format (70h, 71h and anything that is not descriptor format) and descriptor format (72h, 73h)
// keep sense key, ASC and ASCQ at different places. A field whose byte lies past the end of the
// buffer reads as 0.
class SenseData : public core::Payload {
public:
    explicit SenseData(const core::Payload& sense);

    uint8_t getResponseCode() const { return responseCode; }
    uint8_t getSenseKey() const { return senseKey; }
    uint8_t getAdditionalSenseCode() const { return additionalSenseCode; }
    uint8_t getAdditionalSenseCodeQualifier() const { return additionalSenseCodeQualifier; }
    uint8_t getAdditionalSenseLength() const { return additionalSenseLength; }

    bool isDescriptorFormat() const;
    // True when the buffer holds sense data the parse can be trusted on: a response code of
    // 70h to 73h and every byte that the parse of that format reads.
    bool isWellFormed() const;

private:
    uint8_t responseCode = 0;
    uint8_t senseKey = 0;
    uint8_t additionalSenseCode = 0;
    uint8_t additionalSenseCodeQualifier = 0;
    uint8_t additionalSenseLength = 0;
};

// Whether a CHECK CONDITION with this sense data means the command failed: a current error
// (70h or 72h) whose key is not NO SENSE, RECOVERED ERROR or ABORTED COMMAND, an ABORTED
// COMMAND with an additional sense code, or NO SENSE with ASC 06h. Deferred errors pass.
bool senseReportsFailure(const SenseData& sense);

// The raw sense data of one SCSI transfer.
class ProtocolResult : public core::ProtocolResult {
public:
    ProtocolResult();
    ~ProtocolResult() override;

    const core::Payload& getSenseData() const { return senseData; }
    // Shares the buffer.
    void setSenseData(const core::Payload& sense) { senseData = sense; }

    std::unique_ptr<core::ProtocolResult> clone() const override;
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::ProtocolResult::copyFrom;
    virtual void copyFrom(const ProtocolResult& other);

private:
    core::Payload senseData;
};

// Format text (when more than 7 bytes) and a one-line raw dump.
std::string describeSenseData(const core::Payload& sense);
// Texts of the fixed (bytes 0-17) and descriptor (bytes 0-7) formats. Bytes past `length`
// read as 0.
std::string describeFixedFormatSenseData(const uint8_t* sense, uint32_t length);
std::string describeDescriptorFormatSenseData(const uint8_t* sense, uint32_t length);

} // namespace scsi
} // namespace protocol_results
} // namespace sxv
