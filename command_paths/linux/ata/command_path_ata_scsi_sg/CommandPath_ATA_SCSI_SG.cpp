#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"

#include "command_paths/common/support/PathSupport.h"
#include "commands/ata/AtaCommand.h"
#include "commands/ata/AtaCommands.h"
#include "commands/scsi/AtaPassThrough.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"

namespace sxv {
namespace command_paths {
namespace ata {
namespace scsi_sg {

namespace {

// Sense bytes a register set needs in each format. In fixed format error, status, device
// and count sit in bytes 8-11 and the LBA in bytes 17-19; Linux (6.1 at least) reports only
// 18 bytes there (additional length 0Ah), so the LBA bytes past the end read as zero.
const uint32_t FIXED_FORMAT_REGISTERS_END = 12;       // bytes 8-11
const uint32_t DESCRIPTOR_FORMAT_REGISTERS_END = 22;  // descriptor at 8, bytes 8-21

}  // namespace

bool readReturnedRegisters(const core::Payload& sense, bool extended, protocol_results::ata::ProtocolResult& result)
{
    const protocol_results::scsi::SenseData parsed(sense);
    const uint8_t code = parsed.getResponseCode();
    const uint8_t* b = sense.data();
    uint8_t current[8] = {};
    uint8_t previous[8] = {};
    if (code == 0x70 || code == 0x71) {
        SXV_LOG_INFO << "Response code is 0x" << core::strings::toHexString(code, 2)
                     << " . Assuming Fixed Format Sense Data";
        if (sense.size() < FIXED_FORMAT_REGISTERS_END) {
            return false;
        }
        const auto byteAt = [&sense, b](uint32_t i) -> uint8_t { return i < sense.size() ? b[i] : 0; };
        current[0] = b[8];
        current[1] = b[11];
        current[2] = byteAt(17);
        current[3] = byteAt(18);
        current[4] = byteAt(19);
        current[5] = b[10];
        current[6] = b[9];
        if (extended) {
            SXV_LOG_WARNING << "Command was extended, though returned Fixed Sense data, so the driver returned no "
                               "previous task file data.";
        }
    } else if (code == 0x72 || code == 0x73) {
        SXV_LOG_INFO << "Response code is 0x" << core::strings::toHexString(code, 2)
                     << " Assuming Descriptor Format Sense Data";
        if (sense.size() < DESCRIPTOR_FORMAT_REGISTERS_END ||
            b[8] != protocol_results::scsi::constants::ATA_DescriptorCode ||
            b[9] != protocol_results::scsi::constants::ATA_AdditionalDescriptorLength) {
            return false;
        }
        current[0] = b[11];
        current[1] = b[13];
        current[2] = b[15];
        current[3] = b[17];
        current[4] = b[19];
        current[5] = b[20];
        current[6] = b[21];
        if ((b[10] & 1) != 0) {
            previous[1] = b[12];
            previous[2] = b[14];
            previous[3] = b[16];
            previous[4] = b[18];
        }
    } else {
        return false;
    }
    result.setCurrentTaskFile(current);
    result.setPreviousTaskFile(previous);
    return true;
}

CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection)
    : scsi::sg::CommandPath(connection, commandPathName)
{
}

CommandPath::~CommandPath() = default;

std::unique_ptr<core::CommandPath> CommandPath::clone() const
{
    return support::clonePath(*this);
}

void CommandPath::copyFrom(const CommandPath& other)
{
    core::CommandPath::copyFrom(other);
}

core::CommandResult CommandPath::sendCommand(const core::Command& command, const core::Payload& data,
                                             core::AttributeList& options)
{
    core::CommandResult result;
    SXV_LOG_DEBUG << "Sending command: " << command.describe();
    const commands::ata::Command* ataCommand = dynamic_cast<const commands::ata::Command*>(&command);
    if (command.getCommandSetName() != commands::ata::commandSetName || ataCommand == nullptr) {
        result.setStatus(core::statuses::onlyAtaCommands());
        SXV_LOG_ERROR << "A non-ATA command was sent.";
        return result;
    }
    const std::unique_ptr<commands::scsi::Command> passThrough = commands::scsi::convertAtaCommand(*ataCommand);
    if (!passThrough) {
        result.setStatus(core::statuses::ataScsiConversionFailed());
        SXV_LOG_ERROR << "Unable to convert ATA command into a SCSI command";
        return result;
    }

    const core::CommandResult inner = sendScsiCommand(*passThrough, data, options);
    result.setCommand(command);
    result.setDuration(inner.getDuration());
    result.setInputPayload(data);
    result.setOutputPayload(inner.getOutputPayload());
    result.setStartTime(inner.getStartTime());
    result.setEndTime(inner.getEndTime());

    const core::Status& innerStatus = inner.getStatus();
    if (innerStatus.getCategory() == core::Status::CATEGORY_SYSTEM) {
        result.setStatus(innerStatus);
        return result;
    }
    const bool innerFailed = !(innerStatus == core::Status());
    const protocol_results::scsi::ProtocolResult* senseResult =
        dynamic_cast<const protocol_results::scsi::ProtocolResult*>(inner.getProtocolResult());
    if (senseResult == nullptr) {
        result.setStatus(innerFailed ? innerStatus : core::statuses::noScsiProtocolResult());
        SXV_LOG_ERROR << "No protocol result returned by " << scsi::sg::commandPathName;
        return result;
    }
    const core::Payload& sense = senseResult->getSenseData();
    if (sense.size() == 0) {
        // No registers: a transfer the SCSI layer failed stays failed.
        result.setStatus(innerFailed ? innerStatus : core::statuses::noSenseData());
        SXV_LOG_ERROR << "The call returned no sense data";
        return result;
    }
    protocol_results::ata::ProtocolResult registers;
    if (!readReturnedRegisters(sense, ataCommand->getFlags().extended != 0, registers)) {
        result.setStatus(innerFailed ? innerStatus : core::statuses::ataReturnDescriptorShort());
        SXV_LOG_ERROR << "Malformed sense data detected. Couldn't get valid sense data";
        return result;
    }
    result.setProtocolResult(registers);
    SXV_LOG_DEBUG << registers.describe();
    if ((registers.getCurrentTaskFile()[protocol_results::ata::STATUS_REGISTER] &
         protocol_results::ata::constants::Status_81) != 0) {
        result.setStatus(core::statuses::ataCommandProblem());
        SXV_LOG_ERROR << "Task file reported an error (bit 0 or 7)";
    } else {
        result.setStatus(core::statuses::completedSuccessfully());
        SXV_LOG_DEBUG << "Task file did not report an error";
    }
    return result;
}

bool CommandPath::test(core::AttributeList& options)
{
    SXV_LOG_SCOPE();
    commands::ata::NOP nop;
    const core::CommandResult result = sendCommand(nop, core::Payload(), options);
    const protocol_results::ata::ProtocolResult* registers =
        dynamic_cast<const protocol_results::ata::ProtocolResult*>(result.getProtocolResult());
    const bool passed =
        registers != nullptr && (registers->getCurrentTaskFile()[protocol_results::ata::STATUS_REGISTER] & 1) != 0;
    SXV_LOG_DEBUG << "Test result: " << (passed ? "True" : "False");
    return passed;
}

}  // namespace scsi_sg
}  // namespace ata
}  // namespace command_paths
}  // namespace sxv
