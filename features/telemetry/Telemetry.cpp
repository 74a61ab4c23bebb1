/*
 * Reads drive telemetry through a protocol-specific reader. Telemetry picks ATATelemetry or
 * NVMeTelemetry at construction by command set, trying ATA first, and forwards reads, property
 * decoding and raw-data requests to it. Each reader keeps its data in the two Payload members
 * inherited from TelemetryInterface: ATA fills only rdtTelemetry from a vendor-unique command,
 * while NVMe fills rdtTelemetry and telemetry from two log pages. getRawData then hands out
 * whichever buffers hold data, keyed by name.
 */
#include "features/telemetry/Telemetry.h"

#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommand.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "features/CommandSetCheck.h"
#include "features/FeatureStatuses.h"
#include "features/nvme_get_log/NVMeGetLog.h"
#include "features/telemetry/Properties.h"
#include "features/telemetry/TelemetryRecords.h"

namespace sxv {
namespace features {
namespace telemetry {

namespace {

// Wipes the bytes of an earlier read for whoever still shares them, and lets
// the buffer go: a read that then fails leaves no zero-filled buffer that
// could pass for data.
void discard(core::Payload& buffer)
{
    buffer.zero();
    buffer = core::Payload();
}

} // namespace

// --- TelemetryInterface -----------------------------------------------------------

TelemetryInterface::TelemetryInterface(const std::shared_ptr<core::Device>& device) : Feature(), device(device) {}

TelemetryInterface::~TelemetryInterface() = default;

RawData TelemetryInterface::getRawData()
{
    RawData data;
    // A buffer that was never read, or was discarded, has null data and is left out of the map.
    if (rdtTelemetry.data() != nullptr) {
        data[RDT_TELEMETRY_NAME] = rdtTelemetry;
    }
    if (telemetry.data() != nullptr) {
        data[TELEMETRY_NAME] = telemetry;
    }
    return data;
}

// --- Telemetry --------------------------------------------------------------------

Telemetry::Telemetry(const std::shared_ptr<core::Device>& device) : TelemetryInterface(device), telemetryInterface()
{
    // The reader is chosen only here, so a device whose command sets change keeps its old reader
    // until setTelemetryInterface runs again.
    setTelemetryInterface();
}

Telemetry::~Telemetry() = default;

void Telemetry::setTelemetryInterface()
{
    SXV_LOG_SCOPE();
    // The reader is reset first, so a device with neither command set is left with an empty
    // pointer, which canRun reports as commandSetNotSupported.
    telemetryInterface.reset();
    if (device->supportsCommandSet(commands::ata::commandSetName)) {
        SXV_LOG_INFO << "Drive has ATA protocol.";
        telemetryInterface = std::make_unique<ATATelemetry>(device);
    } else if (device->supportsCommandSet(commands::nvme::commandSetName)) {
        SXV_LOG_INFO << "Drive has NVMe protocol.";
        telemetryInterface = std::make_unique<NVMeTelemetry>(device);
    }
}

core::Status Telemetry::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // The maker check comes first, so a non-maker drive reports driveNotSupported even when it has
    // no reader either.
    if (!device->getAttributes().getBool(core::properties::Tavlo())) {
        result = statuses::driveNotSupported();
    } else if (!telemetryInterface) {
        result = core::statuses::commandSetNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status Telemetry::readTelemetryData()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        result = telemetryInterface->readTelemetryData();
    }
    return result;
}

core::Status Telemetry::getProperties(core::AttributeList& properties)
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        result = telemetryInterface->getProperties(properties);
    }
    return result;
}

RawData Telemetry::getRawData()
{
    // With no reader an empty map is returned; canRun is not called, so no status is set here.
    return telemetryInterface ? telemetryInterface->getRawData() : RawData();
}

// --- ATATelemetry -----------------------------------------------------------------

ATATelemetry::ATATelemetry(const std::shared_ptr<core::Device>& device) : TelemetryInterface(device) {}

ATATelemetry::~ATATelemetry() = default;

core::Status ATATelemetry::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // Besides ATA support, this reader also requires the SMI property; a missing command set
    // outranks a missing SMI property.
    if (!device->supportsCommandSet(commands::ata::commandSetName)) {
        result = core::statuses::commandSetNotSupported();
    } else if (!device->getAttributes().getBool(core::properties::SMI())) {
        result = statuses::driveNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status ATATelemetry::readTelemetryData()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (!result.succeeded()) {
        return result;
    }
    // The old buffer is discarded before sending, so a failed command leaves rdtTelemetry empty
    // instead of holding the previous read's bytes.
    discard(rdtTelemetry);

    commands::ata::VUCommandFBSeries command;
    command.setSubCommand(SMI_ATA_TELEMETRY_SUBCOMMAND);
    command.setSectorCount(SMI_ATA_TELEMETRY_SECTORS);
    command.setDataIn();
    core::CommandResult commandResult =
        device->sendCommand(command, core::Payload(SMI_ATA_TELEMETRY_SECTORS * VENDOR_UNIQUE_BLOCK_BYTES));
    result = commandResult.getStatus();
    if (result.succeeded()) {
        // The output payload is kept only when the command succeeds.
        rdtTelemetry = commandResult.getOutputPayload();
    }
    return result;
}

core::Status ATATelemetry::getProperties(core::AttributeList& properties)
{
    SXV_LOG_SCOPE();
    // Every call reads the drive afresh before decoding.
    core::Status result = readTelemetryData();
    if (!result.succeeded()) {
        return result;
    }
    SMIATATelemetry fields{};
    // BackgroundProcessing is set only when readRecord succeeds; otherwise properties is left
    // unchanged and the read's success status is still returned.
    if (core::readRecord(rdtTelemetry, 0, fields)) {
        properties.set(core::Attribute(telemetry::properties::BackgroundProcessing(), fields.backgroundProcessing));
    }
    return result;
}

// --- NVMeTelemetry ----------------------------------------------------------------

NVMeTelemetry::NVMeTelemetry(const std::shared_ptr<core::Device>& device) : TelemetryInterface(device) {}

NVMeTelemetry::~NVMeTelemetry() = default;

core::Status NVMeTelemetry::canRun()
{
    SXV_LOG_SCOPE();
    return checkCommandSet(*this, *device, commands::nvme::commandSetName);
}

core::Status NVMeTelemetry::readTelemetryData()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (!result.succeeded()) {
        return result;
    }
    discard(rdtTelemetry);
    discard(telemetry);
    retrieveRDTTelemetry();
    retrieveTelemetry();
    // The read fails only when both logs came back empty; either log alone counts as success.
    if (rdtTelemetry.data() == nullptr && telemetry.data() == nullptr) {
        result = statuses::failedToRetrieveTelemetry();
    }
    return result;
}

core::Status NVMeTelemetry::getProperties(core::AttributeList&)
{
    SXV_LOG_SCOPE();
    // Always featureNotImplemented, whatever the drive or the argument.
    return statuses::featureNotImplemented();
}

void NVMeTelemetry::retrieveRDTTelemetry()
{
    SXV_LOG_SCOPE();
    // The status starts as driveNotSupported, so a drive without the SMI property logs that status
    // instead of a command result.
    core::Status result = statuses::driveNotSupported();
    if (device->getAttributes().getBool(core::properties::SMI())) {
        nvme_get_log::NVMeGetLog reader(device, nvme_get_log::log_ids::RDT_TELEMETRY, RDT_TELEMETRY_DWORDS);
        result = reader.sendGetLogPage();
        if (result.succeeded()) {
            rdtTelemetry = reader.getLogData();
        }
    }
    SXV_LOG_INFO << "Read RDT Telemetry Status: " << result.getMessage();
}

void NVMeTelemetry::retrieveTelemetry()
{
    SXV_LOG_SCOPE();
    core::Status result = statuses::driveNotSupported();
    if (device->getAttributes().getBool(core::properties::TelemetryLogSupported())) {
        nvme_get_log::NVMeGetLog reader(device, nvme_get_log::log_ids::HOST_INITIATED_TELEMETRY,
                                        TELEMETRY_PIECE_DWORDS);
        result = reader.sendGetLogPage();
        if (result.succeeded()) {
            const core::Payload& first = reader.getLogData();
            TelemetryHostInitiatedHeader header{};
            // The first piece must hold at least one 512-byte block and a readable header before
            // any length is derived from it.
            if (first.size() < TELEMETRY_BLOCK_BYTES || !core::readRecord(first, 0, header)) {
                result = core::statuses::ioDataShort();
            } else {
                // The kept part is capped at one piece, so each later piece is appended at its own
                // offset.
                const uint32_t kept = first.size() < TELEMETRY_PIECE_BYTES ? first.size() : TELEMETRY_PIECE_BYTES;
                core::Payload log(first.data(), kept);
                // The last block comes from the highest data area that is nonzero. For example,
                // area 1 = 10 with areas 2 and 3 at 0 gives lastBlock 10 and a length of 11 × 512
                // = 5632 bytes.
                const uint16_t lastBlock = header.dataArea3LastBlock != 0   ? header.dataArea3LastBlock
                                           : header.dataArea2LastBlock != 0 ? header.dataArea2LastBlock
                                                                            : header.dataArea1LastBlock;
                // At most 65,536 blocks of 512 bytes: 32 MiB.
                const uint64_t length = (static_cast<uint64_t>(lastBlock) + 1) * TELEMETRY_BLOCK_BYTES;
                // Later pieces start one piece in and advance by a piece each time; a log no
                // longer than one piece needs no further reads. Each append adds the whole piece
                // returned, so the log can end past length.
                for (uint64_t offset = TELEMETRY_PIECE_BYTES; offset < length; offset += TELEMETRY_PIECE_BYTES) {
                    reader.setLogPageOffset(offset);
                    result = reader.sendGetLogPage();
                    if (!result.succeeded()) {
                        // A log with a piece missing is not the drive's log.
                        log.zero();
                        // On a failed piece, the partial log is wiped and emptied, and result
                        // keeps the failure, which is what gets logged.
                        log = core::Payload();
                        break;
                    }
                    log.append(reader.getLogData());
                }
                // The stored log is empty after a failed piece, so getRawData leaves it out.
                telemetry = log;
            }
        }
    }
    SXV_LOG_INFO << "Read Telemetry Status: " << result.getMessage();
}

} // namespace telemetry
} // namespace features
} // namespace sxv
