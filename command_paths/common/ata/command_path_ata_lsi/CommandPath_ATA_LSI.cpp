/*
 * Sends ATA commands to a drive behind a RAID controller by packing each into one pass-through
 * frame for the RAID library. sendCommand refuses non-ATA commands and works on a clone, which may
 * be rewritten into a one-sector DMA read. It fills the frame header and a Register Host-to-Device
 * FIS, then hands the frame to raid::sendPassThrough from the SCSI RAID path. The library writes
 * the Device-to-Host FIS, the lengths and any read data back into the same frame, and the
 * registers, status and output come from there. test sends IDENTIFY DEVICE and passes only when
 * validateIdentifyChecksum does.
 */
#include "command_paths/common/ata/command_path_ata_lsi/CommandPath_ATA_LSI.h"

#include <cstring>

#include "command_paths/common/scsi/command_path_scsi_lsi/CommandPath_SCSI_LSI.h"
#include "command_paths/common/support/PathSupport.h"
#include "commands/ata/AtaCommand.h"
#include "commands/ata/AtaCommands.h"
#include "commands/ata/AtaRecords.h"
#include "connections/common/connection_lsi/Connection_LSI.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Record.h"
#include "protocol_results/ata/AtaProtocolResult.h"

namespace sxv {
namespace command_paths {
namespace ata {
namespace lsi {

namespace {
// Compared with the low byte of the IDENTIFY DEVICE integrity word, which test passes in as the
// signature.
const uint8_t IDENTIFY_SIGNATURE = commands::ata::IDENTIFY_CHECKSUM_VALIDITY_INDICATOR;
}

CommandPath::CommandPath(const std::shared_ptr<core::Connection>& connection)
    : core::CommandPath(connection, commandPathName)
{
}

CommandPath::~CommandPath() = default;

core::Status CommandPath::checkPartitions()
{
    return core::statuses::deviceHasNoPartitions();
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
    core::CommandResult result;
    core::Status status;
    // Both checks must hold, so a command that names the ATA set but does not derive from
    // commands::ata::Command is refused. The static_cast on its clone below relies on that.
    const commands::ata::Command* ataCommand = dynamic_cast<const commands::ata::Command*>(&command);
    if (command.getCommandSetName() != commands::ata::commandSetName || ataCommand == nullptr) {
        result.setStatus(core::statuses::onlyAtaCommands());
        SXV_LOG_ERROR << "A non-ATA command was sent: " << command.describe();
        return result;
    }
    // The sector size comes from the device properties and is 512 by default. Because bytes is
    // passed as 0 below, the data area is always transfer blocks × sector size.
    const uint32_t sectorSize = support::sectorSize(options);

    // The controller is not trusted with non-data commands unless asked to be: they go out as a
    // one-sector DMA read with the same registers.
    std::unique_ptr<core::Command> cloned = command.clone();
    commands::ata::Command& sent = static_cast<commands::ata::Command&>(*cloned);
    commands::ata::CommandFlags& flags = sent.getFlags();
    // Only the clone changes, so the caller's command stays as it was while the result records the
    // rewritten one. A no-data command then reads 1 × 512 = 512 bytes at the default sector size.
    if (!flags.ignoreDriverLimitations && flags.dataNone) {
        flags.dataIn = 1;
        flags.dataNone = 0;
        flags.dma = 1;
        sent.setTransferBlocks(1);
    }
    SXV_LOG_DEBUG << "Sending command: " << command.describe();

    uint32_t n = 0;
    // Reserving the 60-byte header keeps n + DATA within 32 bits. For example, 8 blocks of 512
    // give n = 4096 and a 4156-byte frame.
    const core::Status sized = support::sizeTransfer(sent.getTransferBlocks(), 0, sectorSize, n, ata_frame::DATA);
    if (!sized.succeeded()) {
        result.setStatus(sized);
        return result;
    }
    core::Payload frame(n + ata_frame::DATA);
    uint8_t* f = frame.data();
    result.setCommand(sent);
    result.setInputPayload(data);

    // Only the low byte goes into the frame; the full 16-bit value addresses the library block in
    // sendPassThrough.
    const uint16_t device = raid::deviceId(options);
    uint32_t protocol;
    f[ata_frame::DEVICE_ID] = static_cast<uint8_t>(device & 0xFF);
    // The protocol word is 0x02 for data out, 0x01 for data in and 0x04 for neither, plus 0x20 for
    // DMA or 0x10 otherwise, so a DMA read sends 0x21. The no-data branch leaves the direction
    // byte unwritten.
    if (flags.dataOut) {
        f[ata_frame::DIRECTION] = 0x01;
        protocol = 0x02;
    } else if (flags.dataIn) {
        f[ata_frame::DIRECTION] = 0x02;
        protocol = 0x01;
    } else {
        protocol = 0x04;
    }
    protocol |= flags.dma ? 0x20 : 0x10;
    core::byte_order::writeUInt16(static_cast<uint16_t>(getTimeout()), f, ata_frame::TIMEOUT);
    core::byte_order::writeUInt32(protocol, f, ata_frame::FLAGS);
    // The FIS length goes out as 20 and is read back after the call to find where the returned
    // data starts.
    core::byte_order::writeUInt32(ata_frame::FIS_SIZE, f, ata_frame::FIS_LENGTH);
    core::byte_order::writeUInt32(n, f, ata_frame::TRANSFER_LENGTH);

    const commands::ata::TaskFile& current = sent.getCurrentTaskFile();
    uint8_t* fis = f + ata_frame::HOST_TO_DEVICE_FIS;
    // 0x27 is the Register Host-to-Device FIS type and 0x80 marks it as carrying a command. Bytes
    // 2 to 7 and 12 take the current command, features, LBA, device and count registers.
    fis[0] = 0x27;
    fis[1] = 0x80;
    fis[2] = current.command;
    fis[3] = current.features;
    fis[4] = current.lbaLow;
    fis[5] = current.lbaMid;
    fis[6] = current.lbaHigh;
    fis[7] = current.device;
    fis[12] = current.sectorCount;
    const bool extended = flags.extended != 0;
    // 48-bit commands also carry the previous task file in expansion bytes 8 to 11 and 13.
    // Otherwise those bytes are left as the frame already holds them.
    if (extended) {
        const commands::ata::TaskFile& previous = sent.getPreviousTaskFile();
        fis[8] = previous.lbaLow;
        fis[9] = previous.lbaMid;
        fis[10] = previous.lbaHigh;
        fis[11] = previous.features;
        fis[13] = previous.sectorCount;
    }
    // Only data-out commands copy the caller's payload. copyInput takes at most n bytes and warns
    // on a size mismatch.
    if (flags.dataOut) {
        raid::copyInput(data, f + ata_frame::DATA, n);
    }

    const int32_t rc = raid::sendPassThrough(*this, connections::common::lsi::command_codes::ATA_PASS_THROUGH, options,
                                             device, frame, result);

    // The registers are read from the frame whatever rc is. The array takes error, count, LBA low,
    // mid and high, device and status from FIS bytes 3, 12, 4 to 7 and 2.
    const uint8_t* returned = f + ata_frame::DEVICE_TO_HOST_FIS;
    protocol_results::ata::ProtocolResult registers;
    const uint8_t currentFile[8] = {returned[3], returned[12], returned[4], returned[5],
                                    returned[6], returned[7],  returned[2], 0};
    registers.setCurrentTaskFile(currentFile);
    if (extended) {
        const uint8_t previousFile[8] = {0, returned[13], returned[8], returned[9], returned[10], 0, 0, 0};
        registers.setPreviousTaskFile(previousFile);
    }
    result.setProtocolResult(registers);
    SXV_LOG_DEBUG << registers.describe();

    // A register error is checked before rc, so it takes precedence over a library failure code.
    // Only the last branch leaves status at its default and can set output.
    if ((currentFile[protocol_results::ata::STATUS_REGISTER] & protocol_results::ata::constants::Status_81) != 0) {
        status = core::statuses::ataCommandProblem();
        SXV_LOG_ERROR << "Task file reported an error (bit 0 or 7)";
    } else if (rc != 0) {
        status = core::Status(core::Status::CATEGORY_RAID_LIBRARY, rc, "LSI failure reported.");
        SXV_LOG_ERROR << "LSI failure reported: " << rc;
    } else {
        if (flags.dataIn) {
            // Where the data starts and how much arrived come from the library; both are kept
            // inside the frame.
            const uint64_t offset = ata_frame::DEVICE_TO_HOST_FIS +
                                    static_cast<uint64_t>(core::byte_order::readUInt32(f, ata_frame::FIS_LENGTH));
            uint64_t length = core::byte_order::readUInt32(f, ata_frame::TRANSFER_LENGTH);
            // With a FIS length of 20 the data starts at 60. A reported length of 5000 in a
            // 4156-byte frame is cut to 4096, and an offset past the frame gives an empty payload.
            if (offset > frame.size()) {
                length = 0;
            } else if (length > frame.size() - offset) {
                length = frame.size() - offset;
            }
            result.setOutputPayload(length != 0 ? core::Payload(f + offset, static_cast<uint32_t>(length))
                                                : core::Payload());
        }
        SXV_LOG_DEBUG << "Task file did not report an error";
    }
    result.setStatus(status);
    return result;
}

bool CommandPath::test(core::AttributeList& options)
{
    SXV_LOG_SCOPE();
    commands::ata::IdentifyDevice identify;
    const core::CommandResult result = sendCommand(identify, core::Payload(), options);
    const core::Payload& output = result.getOutputPayload();
    commands::ata::AtaIdentifyDevice identifyData;
    // The checks short-circuit in order. The integrity word is split into its high byte, the
    // stored checksum, and its low byte, the signature.
    const bool passed = result.getStatus().succeeded() && core::readRecord(output, 0, identifyData) &&
                        validateIdentifyChecksum(output, static_cast<uint8_t>(identifyData.integrity_word >> 8),
                                                 static_cast<uint8_t>(identifyData.integrity_word & 0xFF));
    SXV_LOG_DEBUG << "Test result: " << (passed ? "True" : "False");
    return passed;
}

bool CommandPath::validateIdentifyChecksum(const core::Payload& data, uint8_t storedChecksum, uint8_t signature) const
{
    if (signature != IDENTIFY_SIGNATURE) {
        SXV_LOG_ERROR << "Identify CheckSum flag returned unexpected value " << static_cast<int>(signature)
                      << "(Expected:" << static_cast<int>(IDENTIFY_SIGNATURE) << ")";
        return false;
    }
    uint32_t computed = 0;
    // Data shorter than 511 bytes fails. The checksum covers the first 511 bytes, all but the
    // checksum byte itself, and must equal the stored one.
    if (data.size() < 511 || !core::byte_order::computeChecksum(data.data(), 511, 255, computed)) {
        SXV_LOG_ERROR << "CheckSum Validity: FAILED || Twos Complement CheckSum could not be caclulated.";
        return false;
    }
    const bool passed = computed == storedChecksum;
    const std::string detail = "Signature=165 (Expected:165) || Checksum:" + std::to_string(computed) +
                               " (Expected: " + std::to_string(storedChecksum) + ")";
    if (passed) {
        SXV_LOG_INFO << "CheckSum Validity: PASSED || " << detail;
    } else {
        SXV_LOG_ERROR << "CheckSum Validity: FAILED || " << detail;
    }
    return passed;
}

} // namespace lsi
} // namespace ata
} // namespace command_paths
} // namespace sxv
