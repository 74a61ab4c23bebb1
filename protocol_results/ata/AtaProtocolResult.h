#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ProtocolResult.h"

namespace sxv {
namespace protocol_results {
namespace ata {

inline const std::string protocolName = "ATA";

namespace constants {
// Status register bits 7 (BSY) and 0 (ERR): either set means the command failed.
const uint8_t Status_81 = 0x81;
// Status register bit 0 (ERR): the drive ran the command and refused or failed it.
const uint8_t Status_ERR = 0x01;
} // namespace constants

// Size of one task file: features/error, count, LBA low, mid, high, device, command/status and
// a byte that carries no register.
const uint32_t TASK_FILE_SIZE = 8;
// Index of the status register in a returned task file.
const uint32_t STATUS_REGISTER = 6;

// The registers a drive returned for an ATA command: the current task file and, for a 48-bit
// command, the previous one holding the high-order bytes (all zero when none came back).
class ProtocolResult : public core::ProtocolResult {
public:
    ProtocolResult();
    ~ProtocolResult() override;

    uint8_t* getCurrentTaskFile() { return currentTaskFile; }
    const uint8_t* getCurrentTaskFile() const { return currentTaskFile; }
    uint8_t* getPreviousTaskFile() { return previousTaskFile; }
    const uint8_t* getPreviousTaskFile() const { return previousTaskFile; }
    // Copy exactly eight bytes.
    void setCurrentTaskFile(const uint8_t* taskFile);
    void setPreviousTaskFile(const uint8_t* taskFile);

    std::unique_ptr<core::ProtocolResult> clone() const override;
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::ProtocolResult::copyFrom;
    virtual void copyFrom(const ProtocolResult& other);

private:
    uint8_t currentTaskFile[TASK_FILE_SIZE] = {};
    uint8_t previousTaskFile[TASK_FILE_SIZE] = {};
};

// Eight register lines of a task file.
std::string describeTaskFile(const uint8_t* taskFile);

} // namespace ata
} // namespace protocol_results
} // namespace sxv
