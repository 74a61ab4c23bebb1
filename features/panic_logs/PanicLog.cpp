/*
 * Reads the panic log headers and the panic log of LSI-flagged drives through one SCT object, and
 * turns header bytes into XML. The constructor sets the SCT action code once. Each read sets the
 * function code and sector count, and the log read also sets a transfer size and a pass number for
 * each pass. Each read discards its buffer before sending, so a failed or blocked read leaves that
 * buffer empty. getParsedLogHeaders parses only what readPanicLogHeaders last stored, so headers
 * must be read first.
 */
#include "features/panic_logs/PanicLog.h"

#include <string>

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/panic_logs/PanicLogRecords.h"
#include "features/sct/SCT.h"

namespace sxv {
namespace features {
namespace panic_log {

namespace {

std::string hexNumber(uint32_t value)
{
    return core::strings::toHexString(value, 1);
}

void addProperty(core::xml::XmlObject& object, const std::string& name, const std::string& value)
{
    auto property = std::make_unique<core::xml::XmlProperty>();
    (*property)["name"] = name;
    (*property)["value"] = value;
    object.properties.push_back(std::move(property));
}

// Wipes the bytes of an earlier read for whoever still shares them and lets
// the buffer go, so a failed read leaves nothing that could pass for data.
void discard(core::Payload& buffer)
{
    buffer.zero();
    buffer = core::Payload();
}

} // namespace

core::Status parsePanicHeaders(const core::Payload& headers, core::xml::XmlObject& parent)
{
    PanicHeader record{};
    // A buffer too short for even one header gives failedToRetrieveData and adds nothing to
    // parent.
    if (!core::readRecord(headers, 0, record)) {
        return statuses::failedToRetrieveData();
    }
    // Only whole records are read: a buffer shorter than the 16 records gives
    // as many as it holds.
    for (uint32_t slot = 0; slot < PANIC_HEADER_RECORDS; ++slot) {
        // Offsets are computed in 64 bits; reading stops at the first slot that does not fit
        // whole.
        if (!core::readRecord(headers, static_cast<uint64_t>(slot) * sizeof(PanicHeader), record)) {
            break;
        }
        // For example, slot 3 becomes "Panic Header 3", used as both name and key.
        const std::string name = "Panic Header " + std::to_string(slot);
        auto object = std::make_unique<core::xml::XmlObject>();
        (*object)["name"] = name;
        (*object)["key"] = name;
        addProperty(*object, "Slot", std::to_string(slot));
        addProperty(*object, "Header Prefix",
                    core::strings::toHexString(record.headerPrefix, sizeof(record.headerPrefix)));
        addProperty(*object, "Transaction Number", hexNumber(record.transactionNumber));
        addProperty(*object, "Sync Code", hexNumber(record.syncCode));
        addProperty(*object, "Unlock Level", hexNumber(record.unlockLevel));
        addProperty(*object, "Size", hexNumber(record.size));
        addProperty(*object, "Data Size", hexNumber(record.dataSize));
        addProperty(*object, "E Page Address", hexNumber(record.ePageAddress));
        addProperty(*object, "Valid", hexNumber(record.valid));
        addProperty(*object, "CRC", hexNumber(record.crc));
        // Each header object is appended after any children parent already has.
        parent.objects.push_back(std::move(object));
    }
    return core::statuses::completedSuccessfully();
}

PanicLog::PanicLog(const std::shared_ptr<core::Device>& device) : Feature(), device(device), sct()
{
    sct = std::make_unique<sct::SCT>(device);
    sct->setActionCode(PANIC_LOG_ACTION_CODE);
}

PanicLog::~PanicLog() = default;

core::Status PanicLog::canRun()
{
    SXV_LOG_SCOPE();
    // Drives without the LSI flag get driveNotSupported; otherwise the SCT's own check decides.
    core::Status result = statuses::driveNotSupported();
    if (device->getAttributes().getBool(core::properties::LSI())) {
        result = sct->canRun();
    }
    setStatus(result);
    return result;
}

core::Status PanicLog::readPanicLogHeaders()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // The discard runs even when canRun failed, so the old headers are gone either way.
    discard(panicLogHeaders);
    if (result.succeeded()) {
        sct->setFunctionCode(PANIC_HEADERS_FUNCTION);
        sct->setSectors(PANIC_HEADER_SECTORS);
        result = sct->sendSCT();
        if (result.succeeded()) {
            // The headers are kept only when the SCT command succeeded.
            panicLogHeaders = sct->getDataBuffer();
        }
    }
    setStatus(result);
    return result;
}

core::Status PanicLog::readPanicLog()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // A new read starts from nothing: the passes are appended to an empty
    // buffer, not behind the zeroed bytes of an earlier read.
    discard(panicLog);
    if (result.succeeded()) {
        sct->setFunctionCode(PANIC_LOG_FUNCTION);
        sct->setSectors(PANIC_LOG_SECTORS_PER_PASS);
        sct->setTransferSize(PANIC_LOG_TRANSFER_SIZE);
        for (uint16_t pass = 0; pass < PANIC_LOG_PASSES; ++pass) {
            core::Payload& parameters = sct->getParameterBlock();
            // The pass number is written little-endian into two bytes of the SCT parameter block;
            // pass 0x0102 writes 0x02, then 0x01.
            parameters.at(PANIC_LOG_PASS_OFFSET) = static_cast<uint8_t>(pass & 0xFF);
            parameters.at(PANIC_LOG_PASS_OFFSET + 1) = static_cast<uint8_t>(pass >> 8);
            result = sct->sendSCT();
            // A failed pass ends the loop: the earlier passes stay in panicLog and the failing
            // status is returned.
            if (!result.succeeded()) {
                break;
            }
            // The passes are appended in order, so pass n's data follows pass n - 1's.
            panicLog.append(sct->getDataBuffer());
        }
    }
    setStatus(result);
    return result;
}

core::Status PanicLog::getParsedLogHeaders(std::unique_ptr<core::xml::XmlObject>& parent)
{
    SXV_LOG_SCOPE();
    // A null parent gets a new object; an existing parent keeps its children and gets the headers
    // appended.
    if (!parent) {
        parent = std::make_unique<core::xml::XmlObject>();
    }
    // Parses the buffer from the last header read; after a failed or missing read it is empty,
    // which gives failedToRetrieveData.
    const core::Status result = parsePanicHeaders(panicLogHeaders, *parent);
    setStatus(result);
    return result;
}

} // namespace panic_log
} // namespace features
} // namespace sxv
