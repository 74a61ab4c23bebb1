/*
 * Turns one ATA command into a SCSI command whose CDB is an ATA PASS-THROUGH block.
 * convertAtaCommand reads the command's current and previous task files and its flags, and refuses
 * combinations it cannot encode. It then derives the PROTOCOL field and the byte 2 transfer bits,
 * and lays the registers into the 12- or 16-byte CDB. Last, it picks the SCSI kind class from the
 * data direction, so the CDB and the command's data phase agree.
 */
#include "commands/scsi/AtaPassThrough.h"

#include "commands/scsi/ScsiCommands.h"

namespace sxv {
namespace commands {
namespace scsi {

namespace {

const uint8_t ATA_PASS_THROUGH_12 = 0xA1;
const uint8_t ATA_PASS_THROUGH_16 = 0x85;

// PROTOCOL field values (byte 1 bits 4-1).
const uint8_t PROTOCOL_NON_DATA = 3;
const uint8_t PROTOCOL_PIO_DATA_IN = 4;
const uint8_t PROTOCOL_PIO_DATA_OUT = 5;
const uint8_t PROTOCOL_DMA = 6;
const uint8_t PROTOCOL_DEVICE_DIAGNOSTIC = 8;
const uint8_t PROTOCOL_FPDMA = 12;

// Byte 2 bits.
const uint8_t CK_COND = 0x20;
const uint8_t T_DIR_FROM_DEVICE = 0x08;
const uint8_t BYT_BLOK = 0x04;
const uint8_t T_LENGTH_IN_FEATURE = 0x01;
const uint8_t T_LENGTH_IN_COUNT = 0x02;

// The native command queuing commands, whose sector count travels in FEATURE.
bool isQueued(uint8_t command)
{
    switch (command) {
    case 0x60: // READ FPDMA QUEUED
    case 0x61: // WRITE FPDMA QUEUED
    case 0x63: // NCQ NON-DATA
    case 0x64: // SEND FPDMA QUEUED
    case 0x65: // RECEIVE FPDMA QUEUED
        return true;
    default: return false;
    }
}

} // namespace

std::unique_ptr<Command> convertAtaCommand(const ata::Command& command)
{
    const ata::TaskFile& current = command.getCurrentTaskFile();
    const ata::TaskFile& previous = command.getPreviousTaskFile();
    const ata::CommandFlags& flags = command.getFlags();
    const bool extended = flags.extended != 0;
    const bool queued = isQueued(current.command);

    if (flags.dataIn && flags.dataOut) {
        return nullptr; // one CDB carries one direction
    }
    if (queued && !extended) {
        return nullptr; // the queued count needs FEATURE 15:8
    }

    // A direction with zero blocks counts as no data. For example, dataIn with getTransferBlocks()
    // 0 still gets PIO_DATA_IN below, but T_LENGTH stays 0 and the result is a NonDataCommand.
    const bool hasData = (flags.dataIn || flags.dataOut) && command.getTransferBlocks() != 0;

    // The first match wins: queued beats dma, and dma beats the PIO directions. deviceDiagnostic
    // applies only when no data flag is set, and with nothing set the protocol stays NON_DATA.
    uint8_t protocol = PROTOCOL_NON_DATA;
    if (queued) {
        protocol = PROTOCOL_FPDMA;
    } else if (flags.dma) {
        protocol = PROTOCOL_DMA;
    } else if (flags.dataIn) {
        protocol = PROTOCOL_PIO_DATA_IN;
    } else if (flags.dataOut) {
        protocol = PROTOCOL_PIO_DATA_OUT;
    } else if (flags.deviceDiagnostic) {
        protocol = PROTOCOL_DEVICE_DIAGNOSTIC;
    }

    uint8_t transferFlags = CK_COND;
    if (hasData) {
        transferFlags |= BYT_BLOK;
        // BYT_BLOK makes the length a block count. Queued commands name FEATURE as the length
        // field because their count lives there; all others name SECTOR COUNT.
        transferFlags |= queued ? T_LENGTH_IN_FEATURE : T_LENGTH_IN_COUNT;
        if (flags.dataIn) {
            transferFlags |= T_DIR_FROM_DEVICE;
        }
    }

    core::Payload cdb(extended ? 16u : 12u);
    if (extended) {
        cdb[0] = ATA_PASS_THROUGH_16;
        // EXTEND goes in bit 0 and PROTOCOL in bits 4-1, so PIO data in (4) gives 0x09 and FPDMA
        // (12) gives 0x19.
        cdb[1] = static_cast<uint8_t>(0x01 | (protocol << 1));
        cdb[2] = transferFlags;
        // Each register pair goes in with the previous task file's byte first, then the current
        // one's.
        cdb[3] = previous.features;
        cdb[4] = current.features;
        cdb[5] = previous.sectorCount;
        cdb[6] = current.sectorCount;
        cdb[7] = previous.lbaLow;
        cdb[8] = current.lbaLow;
        cdb[9] = previous.lbaMid;
        cdb[10] = current.lbaMid;
        cdb[11] = previous.lbaHigh;
        cdb[12] = current.lbaHigh;
        cdb[13] = current.device;
        cdb[14] = current.command;
        cdb[15] = current.extra;
    } else {
        cdb[0] = ATA_PASS_THROUGH_12;
        // There is no EXTEND bit here, so DMA (6) gives 0x0C.
        cdb[1] = static_cast<uint8_t>(protocol << 1);
        cdb[2] = transferFlags;
        cdb[3] = current.features;
        cdb[4] = current.sectorCount;
        cdb[5] = current.lbaLow;
        cdb[6] = current.lbaMid;
        cdb[7] = current.lbaHigh;
        cdb[8] = current.device;
        cdb[9] = current.command;
        cdb[11] = current.extra;
    }

    std::unique_ptr<Command> result;
    if (hasData && flags.dataIn) {
        result.reset(new ReadCommand(command.getCommandName()));
    } else if (hasData && flags.dataOut) {
        result.reset(new WriteCommand(command.getCommandName()));
    } else {
        result.reset(new NonDataCommand(command.getCommandName()));
    }
    // The kind constructors set only the name and the direction flag, so the CDB is assigned
    // afterwards.
    result->getCDB() = cdb;
    if (hasData) {
        // Only data commands get a block count; a NonDataCommand keeps the 0 its constructor set.
        result->setTransferBlocks(command.getTransferBlocks());
    }
    return result;
}

} // namespace scsi
} // namespace commands
} // namespace sxv
