/*
 * Holds the RAID library helpers shared by both RAID pass-through paths, and the SCSI path itself.
 * The helpers read the drive's controller and device numbers from the device properties and copy
 * input into a frame. They also wrap a frame in a zeroed library command block, send it through
 * the path's RAID connection and stamp the times. sendCommand validates the command, lays out the
 * SCSI frame, sends it, then reads sense data and the returned length back from the same frame.
 * test sends REQUEST SENSE and inspects the sense area.
 */
#include "command_paths/common/scsi/command_path_scsi_lsi/CommandPath_SCSI_LSI.h"

#include <cstring>

#include "command_paths/common/support/PathSupport.h"
#include "commands/scsi/ScsiCommand.h"
#include "commands/scsi/ScsiCommands.h"
#include "connections/common/connection_lsi/Connection_LSI.h"
#include "core/AttributeList.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "protocol_results/scsi/ScsiProtocolResult.h"

namespace sxv {
namespace command_paths {

namespace raid {

namespace {

// Returns a pointer into options, or null when the property is missing, so it is only valid while
// options is unchanged.
const core::Payload* valueOf(const core::AttributeList& options, const core::Attribute& property)
{
    const core::AttributeList::const_iterator found = options.find(property.getKey());
    return found == options.end() ? nullptr : &found->second.getValue();
}

} // namespace

uint32_t controllerId(const core::AttributeList& options)
{
    const core::Payload* value = valueOf(options, core::properties::LSIControllerId());
    uint32_t id = 0;
    // Reads at most the first four value bytes, little-endian. A missing property gives 0, and
    // bytes {0x02, 0x01} give 258.
    for (uint32_t i = 0; value != nullptr && i < value->size() && i < 4; ++i) {
        id |= static_cast<uint32_t>(value->data()[i]) << (8 * i);
    }
    return id;
}

uint16_t deviceId(const core::AttributeList& options)
{
    const core::Payload* value = valueOf(options, core::properties::LSIDeviceId());
    uint16_t id = 0;
    // Works like controllerId over at most two bytes, so {0x05} gives 5.
    for (uint32_t i = 0; value != nullptr && i < value->size() && i < 2; ++i) {
        id = static_cast<uint16_t>(id | (value->data()[i] << (8 * i)));
    }
    return id;
}

int32_t processLibCommand(core::CommandPath& path, void* command)
{
    connections::common::lsi::Connection* library =
        dynamic_cast<connections::common::lsi::Connection*>(path.getConnection().get());
    // A path whose connection is not the RAID library connection gets NO_ENTRY_POINT instead of a
    // call.
    if (library == nullptr) {
        return connections::common::lsi::NO_ENTRY_POINT;
    }
    return library->processLibCommand(static_cast<connections::common::lsi::LsiLibraryCommand*>(command));
}

int32_t sendPassThrough(core::CommandPath& path, uint8_t commandCode, const core::AttributeList& options,
                        uint16_t device, core::Payload& frame, core::CommandResult& result)
{
    connections::common::lsi::LsiLibraryCommand block;
    // Zeroing first leaves every field not set below at 0. dataSize covers the whole frame, header
    // and data, and the library writes its results into that same buffer.
    std::memset(&block, 0, sizeof(block));
    block.commandType = connections::common::lsi::command_types::PASS_THROUGH;
    block.commandCode = commandCode;
    block.controllerId = controllerId(options);
    block.deviceId = device;
    block.dataSize = frame.size();
    block.data = frame.data();

    // Only the library call is timed.
    const boost::posix_time::ptime start = support::markStart(result);
    const int32_t rc = processLibCommand(path, &block);
    support::markEnd(result, start);
    return rc;
}

void copyInput(const core::Payload& input, uint8_t* area, uint32_t size)
{
    // At most size bytes are copied, and a shorter input leaves the rest of the area as it was.
    // For example, 600 input bytes into 512 copy 512 and log that data went unused.
    const uint32_t copied = input.size() < size ? input.size() : size;
    if (copied != 0) {
        core::memCopy(area, size, input.data(), copied);
    }
    if (input.size() > size) {
        SXV_LOG_WARNING << "Not all input payload data was used. Input size = " << input.size()
                        << " and Transfer size = " << size;
    } else if (input.size() < size) {
        SXV_LOG_WARNING << "Input payload is smaller than command size";
    }
}

} // namespace raid

namespace scsi {
namespace lsi {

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
    SXV_LOG_DEBUG << "Sending command: " << command.describe();
    const commands::scsi::Command* scsiCommand = dynamic_cast<const commands::scsi::Command*>(&command);
    if (command.getCommandSetName() != commands::scsi::commandSetName || scsiCommand == nullptr) {
        result.setStatus(core::statuses::onlyScsiCommands());
        SXV_LOG_ERROR << "A non-SCSI command was sent.";
        return result;
    }
    const uint32_t sectorSize = support::sectorSize(options);
    uint32_t n = 0;
    // Blocks win over bytes when not 0, and the 64-byte header is reserved so n + DATA fits in 32
    // bits.
    const core::Status sized = support::sizeTransfer(scsiCommand->getTransferBlocks(), scsiCommand->getTransferBytes(),
                                                     sectorSize, n, scsi_frame::DATA);
    if (!sized.succeeded()) {
        result.setStatus(sized);
        return result;
    }
    const core::Payload& cdb = scsiCommand->getCDB();
    // The CDB field holds 16 bytes; larger CDBs are refused before the result records the command.
    if (cdb.size() > scsi_frame::MAX_CDB) {
        result.setStatus(core::statuses::cdbTooLarge());
        SXV_LOG_ERROR << "CDB is too large (" << cdb.size() << "). Only room for " << scsi_frame::MAX_CDB;
        return result;
    }
    result.setCommand(command);
    result.setInputPayload(data);

    core::Payload frame(n + scsi_frame::DATA);
    uint8_t* f = frame.data();
    const commands::scsi::CommandFlags& flags = scsiCommand->getFlags();
    // Only data-out commands fill the data area, which starts at byte 64.
    if (flags.DataOut) {
        raid::copyInput(data, f + scsi_frame::DATA, n);
    }
    const uint16_t device = raid::deviceId(options);
    f[scsi_frame::DEVICE_ID] = static_cast<uint8_t>(device & 0xFF);
    f[2] = 1;
    // The direction is 1 for data out, 2 for data in and 0 for neither; data out wins if both
    // flags are set.
    f[scsi_frame::DIRECTION] = flags.DataOut ? 0x01 : flags.DataIn ? 0x02 : 0x00;
    core::byte_order::writeUInt16(static_cast<uint16_t>(getTimeout()), f, scsi_frame::TIMEOUT);
    f[scsi_frame::CDB_LENGTH] = static_cast<uint8_t>(cdb.size());
    if (cdb.size() != 0) {
        std::memcpy(f + scsi_frame::CDB, cdb.data(), cdb.size());
    }
    core::byte_order::writeUInt32(n, f, scsi_frame::TRANSFER_LENGTH);

    const int32_t rc = raid::sendPassThrough(*this, connections::common::lsi::command_codes::SCSI_PASS_THROUGH, options,
                                             device, frame, result);

    protocol_results::scsi::ProtocolResult senseResult;
    // The 32-byte sense area is recorded whatever rc is.
    senseResult.setSenseData(core::Payload(f + scsi_frame::SENSE, scsi_frame::SENSE_SIZE));
    result.setProtocolResult(senseResult);
    SXV_LOG_DEBUG << senseResult.describe();

    // A library failure decides the status without looking at the sense data. Only a zero rc lets
    // sense decide, and only a successful sense status returns data.
    if (rc != 0) {
        status = core::Status(core::Status::CATEGORY_RAID_LIBRARY, rc, "LSI failured reported.");
        SXV_LOG_ERROR << "LSI failure reported: " << rc;
    } else {
        status = support::senseStatus(protocol_results::scsi::SenseData(senseResult.getSenseData()));
        if (status.succeeded()) {
            if (flags.DataIn) {
                // The library says how much arrived; never more than the data area holds.
                uint32_t returned = core::byte_order::readUInt32(f, scsi_frame::TRANSFER_LENGTH);
                // For example, n = 512 with 4096 reported keeps 512 bytes, so the payload never
                // reaches past the frame.
                if (returned > n) {
                    returned = n;
                }
                result.setOutputPayload(core::Payload(f + scsi_frame::DATA, returned));
            }
            SXV_LOG_DEBUG << "No error detected when sending command";
        }
    }
    result.setStatus(status);
    return result;
}

bool CommandPath::test(core::AttributeList& options)
{
    SXV_LOG_SCOPE();
    commands::scsi::RequestSense requestSense;
    const core::CommandResult result = sendCommand(requestSense, core::Payload(), options);
    bool passed = false;
    const protocol_results::scsi::ProtocolResult* senseResult =
        dynamic_cast<const protocol_results::scsi::ProtocolResult*>(result.getProtocolResult());
    // The test inspects the sense area of the frame, not the REQUEST SENSE data returned as
    // output.
    if (result.getStatus().succeeded() && senseResult != nullptr && senseResult->getSenseData().size() != 0) {
        const protocol_results::scsi::SenseData sense(senseResult->getSenseData());
        const uint8_t code = sense.getResponseCode();
        const uint8_t key = sense.getSenseKey();
        // 0x70 and 0x72 are the fixed- and descriptor-format current-error response codes. Keys 0
        // and 1 are NO SENSE and RECOVERED ERROR.
        passed = (code == 0x70 || code == 0x72) && (key == 0x00 || key == 0x01);
    }
    SXV_LOG_DEBUG << "Test result: " << (passed ? "True" : "False");
    return passed;
}

} // namespace lsi
} // namespace scsi
} // namespace command_paths
} // namespace sxv
