/*
 * Sends SCSI commands through the Linux SG_IO ioctl and turns the kernel's reply into a command
 * result. sendCommand hands off to sendScsiCommand, which checks the command family and sizes the
 * transfer. It builds an sg_io_hdr around the CDB, the data buffer and a local sense buffer, and
 * issues it through the connection's ioctl function. Afterwards it trims the output to the bytes
 * moved and stores the sense bytes written as the SCSI protocol result. It then derives the status
 * from host, driver and masked status, in that order, and test uses REQUEST SENSE to judge whether
 * the device answers.
 */
#include "command_paths/linux/scsi/command_path_scsi_sg/CommandPath_SCSI_SG.h"

#include <scsi/sg.h>

#include <cerrno>
#include <cstring>

#include "command_paths/common/support/PathSupport.h"
#include "commands/scsi/ScsiCommand.h"
#include "commands/scsi/ScsiCommands.h"
#include "connections/linux/connection_path/Connection_Path.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"

namespace sxv {
namespace command_paths {
namespace scsi {
namespace sg {

static_assert(SG_IO == 0x2285, "SG_IO request number");

namespace {

// The driver_status bit that only says sense data came back.
const uint16_t DRIVER_SENSE_FLAG = 0x08;
// SG_IO reports the SCSI status shifted right by one, so CHECK CONDITION appears as 1; any larger
// masked value, such as BUSY, is treated below as a driver error.
const uint8_t CHECK_CONDITION = 0x01; // masked status

// Formats a status byte, prefixed with 0x, for the error messages below.
std::string hex(uint32_t value)
{
    return "0x" + core::strings::toHexString(value, 2);
}

} // namespace

CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection)
    : core::CommandPath(connection, commandPathName)
{
}

CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection, const std::string& name)
    : core::CommandPath(connection, name)
{
}

CommandPath::~CommandPath() = default;

core::Status CommandPath::checkPartitions()
{
    return support::checkNodePartitions(*this);
}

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
    return sendScsiCommand(command, data, options);
}

core::CommandResult CommandPath::sendScsiCommand(const core::Command& command, const core::Payload& data,
                                                 core::AttributeList& options)
{
    core::CommandResult result;
    core::Status status;
    SXV_LOG_DEBUG << "Sending command: " << command.describe();

    const commands::scsi::Command* scsiCommand = dynamic_cast<const commands::scsi::Command*>(&command);
    // Both the command-set name and the concrete type must match before any SCSI field is read.
    if (command.getCommandSetName() != commands::scsi::commandSetName || scsiCommand == nullptr) {
        status = core::statuses::onlyScsiCommands();
        SXV_LOG_ERROR << "A non-SCSI command was sent.";
        result.setStatus(status);
        return result;
    }
    const uint32_t sectorSize = support::sectorSize(options);
    result.setCommand(command);
    result.setInputPayload(data);

    uint32_t length = 0;
    // sizeTransfer derives the length from the command's block and byte counts and the sector size
    // from the options; a failure returns before the device is touched.
    const core::Status sized =
        support::sizeTransfer(scsiCommand->getTransferBlocks(), scsiCommand->getTransferBytes(), sectorSize, length);
    if (!sized.succeeded()) {
        result.setStatus(sized);
        return result;
    }
    const commands::scsi::CommandFlags& flags = scsiCommand->getFlags();
    // A data-in transfer lands in the caller's buffer when it has exactly the transfer's size
    // (a scan reuses one buffer for every read): no buffer is made, filled and wiped per read.
    const bool intoCallersBuffer = flags.DataIn && length > 0 && data.size() == length;
    core::Payload buffer = intoCallersBuffer ? data : core::Payload(length);
    if (!intoCallersBuffer)
        buffer.copyFrom(data);
    // Excess input is only logged, not rejected; dxfer_len is set from the buffer, not from the
    // input's size.
    if (data.size() > buffer.size()) {
        SXV_LOG_DEBUG << "Not all input payload data was used. Input size = " << data.size()
                      << " and Transfer size = " << buffer.size();
    }
    // The zeroed sense buffer is handed to the kernel; afterwards only its first sb_len_wr bytes
    // count.
    uint8_t sense[SENSE_BUFFER_SIZE] = {};
    const core::Payload& cdb = scsiCommand->getCDB();

    connections::path::Connection* node = support::nodeConnection(*this);
    // cmd_len is one byte, so the CDB must hold 1 to 255 bytes; a 256-byte CDB would wrap to 0.
    if (node == nullptr || cdb.size() == 0 || cdb.size() > 255) {
        // A missing device node is reported as EBADF; otherwise the CDB size is the reason.
        status = node == nullptr ? support::systemError(EBADF) : core::statuses::cdbTooLarge();
        SXV_LOG_ERROR << "The command cannot be sent on this path.";
        result.setStatus(status);
        return result;
    }

    sg_io_hdr_t header;
    std::memset(&header, 0, sizeof(header));
    header.interface_id = 'S';
    // DataIn takes precedence over DataOut, and DataOut over DataNone; with none of the three set
    // the direction field stays 0.
    header.dxfer_direction = flags.DataIn     ? SG_DXFER_FROM_DEV
                             : flags.DataOut  ? SG_DXFER_TO_DEV
                             : flags.DataNone ? SG_DXFER_NONE
                                              : 0;
    header.cmd_len = static_cast<unsigned char>(cdb.size());
    header.mx_sb_len = SENSE_BUFFER_SIZE;
    header.dxfer_len = buffer.size();
    // A zero-length transfer passes a null data pointer instead of a pointer to an empty buffer.
    header.dxferp = buffer.size() != 0 ? buffer.data() : nullptr;
    header.cmdp = cdb.data();
    header.sbp = sense;
    // The path timeout is multiplied by 1000 for the header's millisecond field.
    header.timeout = static_cast<unsigned int>(getTimeout()) * 1000u;

    node->countRequest();
    const boost::posix_time::ptime start = support::markStart(result);
    const int returned = node->getIoctlFunction()(node->getFileDescriptor(), SG_IO, &header);
    // A non-zero return means the ioctl itself failed, so none of the header's status fields are
    // read and the output is left empty.
    if (returned != 0) {
        status = node->requestFailure(errno);
        result.setOutputPayload(core::Payload());
        SXV_LOG_ERROR << "IOCTL failed: " << status.getCode() << " = " << status.getMessage();
        result.setStatus(status);
        return result;
    }
    support::markEnd(result, start);

    // What the kernel says it did not move is not output: a data-in transfer keeps only the
    // bytes that arrived.
    if (header.dxfer_direction == SG_DXFER_FROM_DEV && header.resid > 0) {
        // For example, a 512-byte read with resid 12 keeps 500 bytes; a residue equal to or larger
        // than the buffer keeps none.
        const uint32_t residue = static_cast<uint32_t>(header.resid);
        const uint32_t received = residue < buffer.size() ? buffer.size() - residue : 0;
        SXV_LOG_DEBUG << "Short transfer: " << received << " of " << buffer.size() << " bytes arrived.";
        result.setOutputPayload(core::Payload(buffer.data(), received));
    } else {
        result.setOutputPayload(buffer);
    }

    // Only the sense bytes the kernel wrote are sense data.
    const uint32_t senseLength = header.sb_len_wr < SENSE_BUFFER_SIZE ? header.sb_len_wr : SENSE_BUFFER_SIZE;
    // sb_len_wr is capped at the buffer size: a reported 18 keeps 18 bytes, anything over 32 keeps
    // 32.
    protocol_results::scsi::ProtocolResult senseResult;
    senseResult.setSenseData(core::Payload(sense, senseLength));
    result.setProtocolResult(senseResult);
    SXV_LOG_DEBUG << senseResult.describe();

    // Host status is checked first, then driver status, then the masked SCSI status, so the first
    // layer that reports a fault sets the status. A driver_status of only DRIVER_SENSE_FLAG passes
    // on, so a CHECK CONDITION with sense reaches the masked-status checks.
    if (header.host_status != 0) {
        status = core::Status(core::Status::CATEGORY_SYSTEM, EIO,
                              "Host adapter reported an error (host status " + hex(header.host_status) + ").");
        SXV_LOG_ERROR << "IOCTL structure host status = " << header.host_status;
    } else if ((header.driver_status & ~DRIVER_SENSE_FLAG) != 0) {
        status = core::Status(core::Status::CATEGORY_SYSTEM, EIO,
                              "Driver reported an error (driver status " + hex(header.driver_status) + ").");
        SXV_LOG_ERROR << "IOCTL structure driver status = " << header.driver_status;
    } else if (header.masked_status > CHECK_CONDITION) {
        status = core::Status(core::Status::CATEGORY_SCSI_DRIVER, header.masked_status,
                              "Driver reported an error in the masked status.");
        SXV_LOG_ERROR << "IOCTL structure masked status = " << static_cast<int>(header.masked_status);
    } else if (header.masked_status == CHECK_CONDITION) {
        // For a CHECK CONDITION whose sense bytes parse as well formed, senseStatus decides the
        // status.
        const protocol_results::scsi::SenseData parsed(senseResult.getSenseData());
        if (!parsed.isWellFormed()) {
            // A CHECK CONDITION says the command did not simply succeed; without sense data
            // there is nothing to clear it.
            status = core::statuses::scsiCommandProblem();
            SXV_LOG_ERROR << "Sense error. CHECK CONDITION without valid sense data (" << senseLength << " bytes).";
        } else {
            status = support::senseStatus(parsed);
        }
    }
    // When no branch above assigned it, status still holds the default from the top of the method.
    if (status.succeeded()) {
        SXV_LOG_DEBUG << "No error detected when sending command";
    }
    result.setStatus(status);
    return result;
}

bool CommandPath::test(core::AttributeList& options)
{
    SXV_LOG_SCOPE();
    commands::scsi::RequestSense requestSense;
    // REQUEST SENSE returns its sense data as the data-in payload, so the output payload is
    // parsed, not the protocol result; an empty output fails the test.
    const core::CommandResult result = sendCommand(requestSense, core::Payload(), options);
    bool passed = false;
    if (result.getStatus().succeeded() && result.getProtocolResult() != nullptr &&
        result.getOutputPayload().size() != 0) {
        const protocol_results::scsi::SenseData returned(result.getOutputPayload());
        SXV_LOG_DEBUG << "Sense data found in output buffer: "
                      << protocol_results::scsi::describeSenseData(result.getOutputPayload());
        const uint8_t code = returned.getResponseCode();
        const uint8_t key = returned.getSenseKey();
        passed = returned.isWellFormed() &&
                 (code == protocol_results::scsi::constants::ResponseCode_CheckCondition ||
                  code == protocol_results::scsi::constants::ResponseCode_CheckConditionError) &&
                 (key == protocol_results::scsi::constants::SenseKey_NoSense ||
                  key == protocol_results::scsi::constants::SenseKey_RecoveredError);
    }
    SXV_LOG_DEBUG << "Test result: " << (passed ? "True" : "False");
    return passed;
}

} // namespace sg
} // namespace scsi
} // namespace command_paths
} // namespace sxv
