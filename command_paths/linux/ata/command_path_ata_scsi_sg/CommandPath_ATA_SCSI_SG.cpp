#include "command_paths/linux/ata/command_path_ata_scsi_sg/CommandPath_ATA_SCSI_SG.h"

#include <cstddef>

#include "command_paths/common/support/PathSupport.h"
#include "commands/ata/AtaCommand.h"
#include "commands/ata/AtaCommands.h"
#include "commands/scsi/AtaPassThrough.h"
#include "commands/scsi/SenseRecords.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "protocol_results/ata/AtaProtocolResult.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"

namespace sxv {
namespace command_paths {
namespace ata {
namespace scsi_sg {

namespace {

namespace sense_records = commands::scsi;

// The current task file (error, count, LBA low, mid, high, device, status; the eighth byte
// carries no register) out of any record that names the returned registers alike.
template <typename Registers>
void copyLowOrderRegisters(const Registers& returned, uint8_t (&current)[8])
{
    current[0] = returned.error;
    current[1] = returned.count_7_0;
    current[2] = returned.lba_7_0;
    current[3] = returned.lba_15_8;
    current[4] = returned.lba_23_16;
    current[5] = returned.device;
    current[6] = returned.status;
}

// Which fixed-format layout the registers came in, judged from the data itself (a kernel's
// version number would mislead: distributions backport). The older Linux layout (libata
// before 6.10) leaves VALID clear and the INFORMATION bytes 3-6 zero. The SAT layout sets
// VALID and puts ERROR, STATUS, DEVICE and COUNT in INFORMATION, where a completed command's
// STATUS is never zero (BSY clear, DRDY or ERR set). Either sign alone means the SAT layout:
// a translation layer that forgets VALID is still read right, and so is a SAT buffer whose
// registers happen to be all zero. Read as the older layout, such a buffer's flags and LBA
// bytes would pass for ERROR and STATUS, and an aborted command could look like a success.
bool isSatLayout(const sense_records::SatFixedFormatAtaSense& sense)
{
    const bool informationSet = sense.error != 0 || sense.status != 0 || sense.device != 0 || sense.count_7_0 != 0;
    return (sense.response_code & sense_records::FIXED_FORMAT_VALID) != 0 || informationSet;
}

// Reads the low-order registers out of fixed-format sense data in whichever layout it has.
// `upperFlags` receives the flags byte of the SAT layout (EXTEND, COUNT and LBA UPPER NONZERO);
// the older layout is read as it always was, without its flags.
bool readFixedFormatRegisters(const core::Payload& sense, uint8_t (&current)[8], uint8_t& upperFlags)
{
    sense_records::SatFixedFormatAtaSense sat;
    sense_records::LegacyFixedFormatAtaSense legacy;
    if (!core::readRecordPrefix(sense, sense_records::FIXED_FORMAT_ATA_REGISTERS_END, sat) ||
        !core::readRecordPrefix(sense, sense_records::FIXED_FORMAT_ATA_REGISTERS_END, legacy)) {
        return false;
    }
    upperFlags = 0;
    if (isSatLayout(sat)) {
        SXV_LOG_DEBUG << "Registers in the SAT layout: INFORMATION bytes 3-6, LBA in bytes 9-11";
        copyLowOrderRegisters(sat, current);
        upperFlags = sat.flags;
    } else {
        SXV_LOG_DEBUG << "Registers in the older layout: bytes 8-11, LBA in bytes 17-19";
        copyLowOrderRegisters(legacy, current);
    }
    return true;
}

} // namespace

RegisterReading readReturnedRegisters(const core::Payload& sense, bool extended,
                                      protocol_results::ata::ProtocolResult& result)
{
    const protocol_results::scsi::SenseData parsed(sense);
    const uint8_t code = parsed.getResponseCode();
    uint8_t current[8] = {};
    uint8_t previous[8] = {};
    if (code == sense_records::FIXED_FORMAT_CURRENT || code == sense_records::FIXED_FORMAT_DEFERRED) {
        SXV_LOG_INFO << "Response code is 0x" << core::strings::toHexString(code, 2)
                     << " . Assuming Fixed Format Sense Data";
        uint8_t upperFlags = 0;
        if (!readFixedFormatRegisters(sense, current, upperFlags)) {
            return RegisterReading::NoRegisters;
        }
        const bool upperNonzero = extended && (upperFlags & sense_records::FIXED_FORMAT_ATA_UPPER_NONZERO) != 0;
        const bool failed =
            (current[protocol_results::ata::STATUS_REGISTER] & protocol_results::ata::constants::Status_ERR) != 0;
        if (upperNonzero && !failed) {
            // Fixed format has no room for COUNT 15:8 and LBA 47:24; the flags only say they
            // are not zero. Taking them as zero would hand out another number (a native
            // maximum cut to its low 24 bits, a sanitize state without its bits).
            SXV_LOG_ERROR << "Command was extended and the fixed-format sense data says its upper registers are not "
                             "zero (flags 0x"
                          << core::strings::toHexString(upperFlags, 2)
                          << "), but holds only the lower ones: the returned registers are unknown.";
            return RegisterReading::UpperRegistersUnknown;
        }
        if (upperNonzero) {
            // A failed command's answer is its ERROR and STATUS, both among the lower
            // registers: an abort stays an abort (and a caller may try another command)
            // whatever the upper ones held.
            SXV_LOG_DEBUG << "Command was extended and failed; its upper registers (flags 0x"
                          << core::strings::toHexString(upperFlags, 2) << ") are not read.";
        } else if (extended && (upperFlags & sense_records::FIXED_FORMAT_ATA_EXTEND) != 0) {
            SXV_LOG_DEBUG << "Command was extended; the fixed-format sense data says its upper registers are zero.";
        } else if (extended) {
            SXV_LOG_WARNING << "Command was extended, though returned Fixed Sense data, so the driver returned no "
                               "previous task file data.";
        }
    } else if (sense_records::isDescriptorFormat(code)) {
        SXV_LOG_INFO << "Response code is 0x" << core::strings::toHexString(code, 2)
                     << " Assuming Descriptor Format Sense Data";
        // The ATA Status Return descriptor is expected as the first descriptor.
        sense_records::AtaPassThroughDescriptorSense descriptor;
        if (!core::readRecord(sense, 0, descriptor)) {
            return RegisterReading::NoRegisters;
        }
        const sense_records::AtaStatusReturnDescriptor& ata = descriptor.ata_status;
        if (ata.descriptor_code != protocol_results::scsi::constants::ATA_DescriptorCode ||
            ata.additional_length != protocol_results::scsi::constants::ATA_AdditionalDescriptorLength) {
            return RegisterReading::NoRegisters;
        }
        copyLowOrderRegisters(ata, current);
        if ((ata.extend & 1) != 0) {
            previous[1] = ata.count_15_8;
            previous[2] = ata.lba_31_24;
            previous[3] = ata.lba_39_32;
            previous[4] = ata.lba_47_40;
        }
    } else {
        return RegisterReading::NoRegisters;
    }
    result.setCurrentTaskFile(current);
    result.setPreviousTaskFile(previous);
    return RegisterReading::Read;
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
    const bool innerFailed = !innerStatus.succeeded();
    const protocol_results::scsi::ProtocolResult* senseResult =
        dynamic_cast<const protocol_results::scsi::ProtocolResult*>(inner.getProtocolResult());
    if (senseResult == nullptr) {
        result.setStatus(innerFailed ? innerStatus : core::statuses::noScsiProtocolResult());
        SXV_LOG_ERROR << "No protocol result returned by " << scsi::sg::commandPathName;
        return result;
    }
    const core::Payload& sense = senseResult->getSenseData();
    if (sense.size() == 0) {
        if (innerFailed) {
            // No registers: a transfer the SCSI layer failed stays failed.
            result.setStatus(innerStatus);
            SXV_LOG_ERROR << "The call returned no sense data";
            return result;
        }
        // GOOD status without sense data: a translation layer that ignores CK_COND when a
        // command succeeds. The SCSI status says the command completed; the registers are
        // unknown, so the record carries none rather than zeros a caller could take for
        // the drive's.
        result.setStatus(core::statuses::completedSuccessfully());
        SXV_LOG_WARNING << "The command completed with GOOD status but returned no sense data: "
                           "the returned registers are unknown";
        return result;
    }
    protocol_results::ata::ProtocolResult registers;
    const RegisterReading reading = readReturnedRegisters(sense, ataCommand->getFlags().extended != 0, registers);
    if (reading == RegisterReading::UpperRegistersUnknown) {
        // Only the descriptor format carries a 48-bit command's upper registers: without
        // them the record carries no registers and the command does not pass as done.
        result.setStatus(innerFailed ? innerStatus : core::statuses::noAtaReturnDescriptor());
        SXV_LOG_ERROR << "The registers of the extended command are unknown: " << result.getStatus().toString();
        return result;
    }
    if (reading != RegisterReading::Read) {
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
    } else if (innerFailed) {
        // Sense that reports a failure (a translation layer refusing the pass-through, say)
        // with registers that show none: the drive may never have run the command, so the
        // registers vouch for nothing.
        result.setStatus(innerStatus);
        SXV_LOG_ERROR << "The sense data reports a failure the task file does not show: " << innerStatus.toString();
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

} // namespace scsi_sg
} // namespace ata
} // namespace command_paths
} // namespace sxv
