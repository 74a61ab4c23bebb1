/*
 * Carries ATA SMART Command Transport requests. The owner sets action code, function code, sector
 * count and optionally transfer size as properties, and fills the persistent parameter block.
 * sendSCT then checks the drive, checks every size, and writes the 512-byte key sector to log
 * 0xE0. After that it captures the returned register value and reads the data phase from log 0xE1
 * in pieces into a freshly allocated buffer. Status flows back through each step and is reported
 * on the feature. DataTable, FeatureControl and the free request functions are the users; each
 * sets its options before every send.
 */
#include "features/sct/SCT.h"

#include <cstring>

#include "commands/ata/AtaCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/PropertiesTable.h"
#include "features/DriveSectorSize.h"
#include "features/FeatureStatuses.h"
#include "protocol_results/ata/AtaProtocolResult.h"

namespace sxv {
namespace features {
namespace sct {

namespace {

// The transport's own options; they are no part of the shared catalogue.
enum OptionRow : std::size_t {
    // Indexes into OPTION_ROWS; the order must match that array's rows.
    ACTION_CODE_ROW,
    FUNCTION_CODE_ROW,
    SECTORS_ROW,
    TRANSFER_SIZE_ROW,
};

// One definition row per transport option, made into attributes by the accessors below.
constexpr core::property_table::Row OPTION_ROWS[] = {
    {"ActionCode", "ActionCode", "uint16", "Action Code", nullptr},
    {"FunctionCode", "FunctionCode", "uint16", "Function Code", nullptr},
    {"Sectors", "Sectors", "uint32", "Sectors", nullptr},
    {"TransferSize", "TransferSize", "uint8", "Transfer Size", nullptr},
};

// Task-file positions of the registers that carry the returned value.
constexpr uint32_t COUNT_REGISTER = 1;
// Count and LBA low are taken from these two task-file slots after the key-sector write.
constexpr uint32_t LBA_LOW_REGISTER = 2;

} // namespace

namespace properties {
core::Attribute ActionCode()
{
    return core::property_table::makeDefinition(OPTION_ROWS[ACTION_CODE_ROW]);
}
core::Attribute FunctionCode()
{
    return core::property_table::makeDefinition(OPTION_ROWS[FUNCTION_CODE_ROW]);
}
core::Attribute Sectors()
{
    return core::property_table::makeDefinition(OPTION_ROWS[SECTORS_ROW]);
}
core::Attribute TransferSize()
{
    return core::property_table::makeDefinition(OPTION_ROWS[TRANSFER_SIZE_ROW]);
}
} // namespace properties

// The parameter block starts at the full 508 bytes, so callers can write any offset with at().
SCT::SCT(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), dataBuffer(), returnedValue(0), parameterBlock(SCT_PARAMETER_BLOCK_SIZE)
{
}

SCT::~SCT() = default;

void SCT::setActionCode(uint16_t value)
{
    properties.set(core::Attribute(properties::ActionCode(), value));
}
void SCT::setFunctionCode(uint16_t value)
{
    properties.set(core::Attribute(properties::FunctionCode(), value));
}
void SCT::setSectors(uint32_t value)
{
    properties.set(core::Attribute(properties::Sectors(), value));
}
void SCT::setTransferSize(uint8_t value)
{
    properties.set(core::Attribute(properties::TransferSize(), value));
}

core::Status SCT::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList& attributes = device->getAttributes();
    // The checks run in order and the first failing one decides the status. A drive without the
    // Tavlo attribute gets driveNotFromMaker; otherwise RAID, then a non-empty error string, then
    // missing ATA command-set support.
    if (attributes.getBool(core::properties::Tavlo())) {
        if (attributes.getBool(core::properties::RAID())) {
            result = statuses::raidVolume();
        } else if (!attributes.getString(core::properties::ErrorString()).empty()) {
            result = statuses::disableLogicalState();
        } else if (!device->supportsCommandSet(commands::ata::commandSetName)) {
            result = core::statuses::commandSetNotSupported();
        }
    } else {
        result = statuses::driveNotFromMaker();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status SCT::readReturnedValue(uint16_t& value) const
{
    // The fresh flag is set only by a successful key-sector write that returned registers.
    if (!returnedValueFresh) {
        return core::statuses::noSenseData();
    }
    value = returnedValue;
    return core::statuses::completedSuccessfully();
}

core::Status SCT::sendSCT()
{
    SXV_LOG_SCOPE();
    // The drive checks come first; a refusal there returns before any size is computed.
    core::Status status = canRun();
    SXV_LOG_INFO << "canRun status = " << status.toString();
    if (!status.succeeded()) {
        setStatus(status);
        return status;
    }
    SXV_LOG_INFO << "Able to run SCT feature on given device.";

    // Every size is settled before the key sector goes out: once the drive
    // has the request, a data phase the host cannot hold would leave it
    // half-done.
    uint32_t sectorSize = 0;
    // Each later size check runs only while the status still succeeds, so the first failure found
    // is the one returned.
    if (!driveSectorSize(*device, sectorSize)) {
        SXV_LOG_ERROR << "Sector size " << sectorSize << " is larger than any drive's.";
        status = core::statuses::outOfBounds();
    }
    const uint32_t sectors = properties.getUInt32(properties::Sectors());
    uint32_t pieceLimit = SCT_DEFAULT_TRANSFER_SIZE;
    // Without TransferSize, pieces are 255 sectors. With it, any 8-bit value from 1 to 255 is the
    // limit.
    if (properties.has(properties::TransferSize())) {
        // An empty entry reads as 0; a piece of 0 sectors would never finish.
        pieceLimit = properties.getUInt8(properties::TransferSize());
        if (status.succeeded() && pieceLimit == 0) {
            SXV_LOG_ERROR << "A transfer size of 0 sectors cannot read anything.";
            status = core::statuses::invalidArguments();
        }
    }
    // Computed in 64 bits so that overflow is caught. For example, 512-byte sectors times 600
    // gives 307200 bytes, which passes; 4096 times 1048576 is 2^32, which is refused.
    const uint64_t totalBytes = static_cast<uint64_t>(sectorSize) * sectors;
    if (status.succeeded() && totalBytes > UINT32_MAX) {
        SXV_LOG_ERROR << "The request's data (" << totalBytes << " bytes) cannot be held in one buffer.";
        status = core::statuses::outOfBounds();
    }
    // The key sector has room for 508 parameter bytes; a block a caller grew past that is refused
    // here.
    if (status.succeeded() && parameterBlock.size() > SCT_PARAMETER_BLOCK_SIZE) {
        SXV_LOG_ERROR << "The parameter block holds " << parameterBlock.size() << " bytes, the key sector "
                      << SCT_PARAMETER_BLOCK_SIZE;
        status = core::statuses::invalidArguments();
    }
    if (!status.succeeded()) {
        setStatus(status);
        return status;
    }

    SCTKeySector key;
    // Cleared first, so parameter bytes past the block's length go out as zeros.
    std::memset(&key, 0, sizeof(key));
    key.actionCode = properties.getUInt16(properties::ActionCode());
    key.functionCode = properties.getUInt16(properties::FunctionCode());
    if (parameterBlock.size() != 0) {
        core::memCopy(key.parameters, sizeof(key.parameters), parameterBlock.data(), parameterBlock.size());
    }
    SXV_LOG_INFO << "Action Code = " << key.actionCode;
    SXV_LOG_INFO << "Function Code = " << key.functionCode;

    SXV_LOG_INFO << "Creating SMART Write Log command.";
    commands::ata::SMARTWriteLog write;
    write.setLogAddress(SCT_COMMAND_LOG);
    write.setSectorCount(1);
    // Key sector sent as exactly one sector. If this fails, the returned value and the data buffer
    // keep their earlier contents.
    const core::CommandResult written = device->sendCommand(write, core::Payload(&key, sizeof(key)));
    status = written.getStatus();
    if (!status.succeeded()) {
        setStatus(status);
        return status;
    }
    const auto* registers = dynamic_cast<const protocol_results::ata::ProtocolResult*>(written.getProtocolResult());
    returnedValueFresh = registers != nullptr;
    if (registers != nullptr) {
        const uint8_t* taskFile = registers->getCurrentTaskFile();
        // LBA low is the high byte and count the low byte: LBA low 0x12 and count 0x34 give
        // 0x1234.
        returnedValue = static_cast<uint16_t>(taskFile[LBA_LOW_REGISTER] * 256u + taskFile[COUNT_REGISTER]);
    } else {
        SXV_LOG_WARNING << "The key sector was written, but no registers came back: the returned value is unknown.";
    }

    SXV_LOG_INFO << "Sector size = " << sectorSize;
    SXV_LOG_INFO << "Number sectors to read = " << sectors;
    // The buffer is replaced before the reads. With 0 sectors it is empty and readData succeeds at
    // once.
    dataBuffer = core::Payload(static_cast<uint32_t>(totalBytes));

    status = readData(sectorSize, sectors, pieceLimit);
    setStatus(status);
    return status;
}

core::Status SCT::readData(uint32_t sectorSize, uint32_t sectors, uint32_t pieceLimit)
{
    SXV_LOG_INFO << "Creating SMART Read Log command.";
    commands::ata::SMARTReadLog read;
    read.setLogAddress(SCT_DATA_LOG);
    uint32_t remaining = sectors;
    uint32_t offset = 0;
    while (remaining != 0) {
        SXV_LOG_INFO << "Sectors remaining = " << remaining;
        // 600 sectors with a limit of 255 are read as 255, 255 and 90 sectors. With 512-byte
        // sectors these land at offsets 0, 130560 and 261120.
        const uint32_t piece = remaining < pieceLimit ? remaining : pieceLimit;
        // Fits: the whole request was checked to fit 32 bits.
        const uint32_t pieceBytes = piece * sectorSize;
        // The limit never exceeds 255, so the 8-bit count holds every piece.
        read.setSectorCount(static_cast<uint8_t>(piece));
        // The path reads into a buffer of the piece's full length.
        const core::CommandResult result = device->sendCommand(read, core::Payload(pieceBytes));
        core::Status status = result.getStatus();
        if (!status.succeeded()) {
            SXV_LOG_ERROR << "Read SMART Log command failed.";
            return status;
        }
        // A piece of any other length would leave a gap of zeros, or spill
        // into the next piece's place, and pass for the drive's data.
        const core::Payload& output = result.getOutputPayload();
        // A short piece fails the request; data already copied into the buffer stays there.
        if (output.size() < pieceBytes) {
            SXV_LOG_ERROR << "The drive returned " << output.size() << " of " << pieceBytes << " bytes.";
            return core::statuses::ioDataShort();
        }
        // Pieces that are too long are refused before copying. memCopy is bounded by the space
        // left after offset.
        if (output.size() > pieceBytes || core::memCopy(dataBuffer.data() + offset, dataBuffer.size() - offset,
                                                        output.data(), output.size()) != core::MEMCOPY_SUCCESS) {
            SXV_LOG_ERROR << "The drive returned " << output.size() << " bytes for a piece of " << pieceBytes;
            return core::statuses::bufferTooSmall();
        }
        // Offset grows by whole pieces, so the buffer fills in order with no gaps.
        offset += pieceBytes;
        remaining -= piece;
    }
    return core::statuses::completedSuccessfully();
}

core::Status SCT::sendCommInit()
{
    SXV_LOG_SCOPE();
    // Without the TavloGen3SATA attribute nothing is sent and driveNotSupported is returned.
    core::Status status = statuses::driveNotSupported();
    if (device->getAttributes().getBool(core::properties::TavloGen3SATA())) {
        SXV_LOG_INFO << "Device is the correct generation.";
        setActionCode(COMMUNICATION_INITIALIZATION);
        setFunctionCode(0);
        // No data phase. The parameter block is sent as it stands from earlier requests.
        setSectors(0);
        status = sendSCT();
    }
    return status;
}

} // namespace sct
} // namespace features
} // namespace sxv
