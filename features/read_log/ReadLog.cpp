/*
 * Reads a drive's internal logs into one buffer. ATAReadLog issues READ LOG EXT a run of pages at
 * a time, and NVMeReadLog issues the vendor log command in pieces of up to NVME_LOG_PIECE_BYTES.
 * Each reader keeps its inputs as properties, set through its setters or constructor, and
 * sendCommand decodes them with readInput and checks canRun. It then refuses ranges whose page or
 * offset would wrap, and loops, appending each piece's output to logData. A failed piece stops the
 * loop and leaves the pieces already read in logData; the status is stored with setStatus and
 * returned.
 */
#include "features/read_log/ReadLog.h"

#include "commands/ata/AtaCommands.h"
#include "commands/nvme/NvmeCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/XmlConverter.h"
#include "features/CommandSetCheck.h"
#include "features/FeatureStatuses.h"
#include "features/read_log/Properties.h"

namespace sxv {
namespace features {
namespace read_log {

namespace {

// The first up to `width` bytes of the property, little-endian; 0 when it is
// missing or empty.
uint64_t readInput(const core::AttributeList& list, const core::Attribute& property, uint32_t width)
{
    // A missing key yields 0, which sendCommand treats like an unset input.
    auto entry = list.find(property.getKey());
    if (entry == list.end()) {
        return 0;
    }
    const core::Payload& value = entry->second.getValue();
    // Takes no more bytes than the value holds, so a shorter value gives a smaller number instead
    // of reading past the payload.
    const uint32_t count = value.size() < width ? value.size() : width;
    uint64_t result = 0;
    // Walks from the highest byte down so the first byte ends up lowest: bytes 0x34, 0x12 with
    // width 2 give 0x12, then 0x1234.
    for (uint32_t i = count; i > 0; --i) {
        result = (result << 8) | value.data()[i - 1];
    }
    return result;
}

// Logical block size of the drive; 0 when unknown.
uint32_t sectorSizeOf(const core::Device& device)
{
    return static_cast<uint32_t>(readInput(device.getAttributes(), core::properties::SectorSize(), 4));
}

} // namespace

core::Payload dataInBuffer(const core::Device& device, uint32_t blocks)
{
    uint64_t sectorSize = sectorSizeOf(device);
    // An unknown size falls back to 512 bytes, so a one-block buffer is still 512 bytes long.
    if (sectorSize == 0) {
        sectorSize = 512;
    }
    // The product is 64-bit, so a large block count cannot wrap before the limit check; 4096-byte
    // sectors times one block give 4096 bytes.
    const uint64_t bytes = sectorSize * blocks;
    if (bytes > MAX_DRIVE_LOG_BYTES) {
        return core::Payload();
    }
    return core::Payload(static_cast<uint32_t>(bytes));
}

// --- ATAReadLog ----------------------------------------------------------------

ATAReadLog::ATAReadLog(const std::shared_ptr<core::Device>& device) : Feature(), device(device), logData() {}

ATAReadLog::ATAReadLog(const std::shared_ptr<core::Device>& device, const core::AttributeList& inputs)
    : ATAReadLog(device)
{
    // The inputs are copied whole, so keys other than the three defaulted below, such as
    // SectorsPerTransfer, also carry over.
    properties = inputs;
    if (!properties.has(properties::LogAddress())) {
        setLogAddress(0);
    }
    if (!properties.has(properties::PageNum())) {
        setPageNum(0);
    }
    if (!properties.has(properties::SectorCount())) {
        setSectorCount(0);
    }
}

ATAReadLog::~ATAReadLog() = default;

void ATAReadLog::setLogAddress(uint8_t value)
{
    properties.set(core::Attribute(properties::LogAddress(), value));
}
void ATAReadLog::setPageNum(uint16_t value)
{
    properties.set(core::Attribute(properties::PageNum(), value));
}
void ATAReadLog::setSectorCount(uint32_t value)
{
    properties.set(core::Attribute(properties::SectorCount(), value));
}
void ATAReadLog::setSectorsPerTransfer(uint8_t value)
{
    properties.set(core::Attribute(properties::SectorsPerTransfer(), value));
}

core::Status ATAReadLog::canRun()
{
    SXV_LOG_SCOPE();
    return checkCommandSet(*this, *device, commands::ata::commandSetName);
}

core::Status canReadTavloGen3SATALog(const std::shared_ptr<core::Device>& device)
{
    ATAReadLog reader(device);
    core::Status result = reader.canRun();
    // A drive that passes the ATA check but lacks the TavloGen3SATA flag is still refused.
    if (result.succeeded() && !device->getAttributes().getBool(core::properties::TavloGen3SATA())) {
        result = statuses::driveNotSupported();
    }
    return result;
}

core::Status ATAReadLog::sendCommand()
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        const uint8_t logAddress = static_cast<uint8_t>(readInput(properties, properties::LogAddress(), 1));
        const uint32_t pageNum = static_cast<uint32_t>(readInput(properties, properties::PageNum(), 2));
        uint32_t sectorCount = static_cast<uint32_t>(readInput(properties, properties::SectorCount(), 4));
        uint32_t perTransfer = static_cast<uint32_t>(readInput(properties, properties::SectorsPerTransfer(), 1));
        // Zero, which includes an unset input, means transfers of ATA_DEFAULT_SECTORS_PER_TRANSFER
        // pages.
        if (perTransfer == 0) {
            perTransfer = ATA_DEFAULT_SECTORS_PER_TRANSFER;
        }
        // A count of zero pages is read as one, so a successful call always reads at least one
        // page.
        if (sectorCount == 0) {
            sectorCount = 1;
        }

        // The page number wraps after 65535: a range past it would read the
        // log's first pages again and hand them out as later ones.
        if (static_cast<uint64_t>(pageNum) + sectorCount > ATA_LOG_PAGE_LIMIT) {
            // For example, page 65500 with 100 pages reaches 65600, past the 65536 limit, so
            // nothing is sent and the status becomes out of bounds.
            SXV_LOG_ERROR << "Pages " << pageNum << " to " << (static_cast<uint64_t>(pageNum) + sectorCount - 1)
                          << " lie beyond the last log page.";
            status = core::statuses::outOfBounds();
        } else {
            commands::ata::ReadDMA readDma;
            readDma.setSectorCount(1);
            readDma.setLBA(0);
            // The buffer is sized from the device's sector size; an empty buffer means the size
            // limit was passed, and this read is skipped.
            const core::Payload readDmaBuffer = dataInBuffer(*device, readDma.getTransferBlocks());
            if (readDmaBuffer.size() != 0) {
                device->sendCommand(readDma, readDmaBuffer);
            }

            SXV_LOG_INFO << "Creating ReadLogExtended command.";
            commands::ata::ReadLogExtended command;
            command.setSectorCount(1);
            device->sendCommand(command);

            SXV_LOG_INFO << "Sector size = " << sectorSizeOf(*device);
            SXV_LOG_INFO << "Number sectors to read = " << sectorCount;

            // The log address stays fixed for the whole loop; only the page number and the count
            // change for each piece.
            command.setLogAddress(logAddress);
            uint32_t remaining = sectorCount;
            uint32_t page = pageNum;
            // Cleared first, so each successful read starts from an empty buffer.
            logData = core::Payload();
            // For example, 600 pages at 255 per transfer go out as 255, 255 and 90, with the page
            // advancing by each count.
            while (remaining != 0) {
                SXV_LOG_INFO << "Sectors remaining = " << remaining;
                const uint32_t count = perTransfer < remaining ? perTransfer : remaining;
                command.setPageNumber(static_cast<uint16_t>(page));
                command.setSectorCount(static_cast<uint16_t>(count));
                core::CommandResult result = device->sendCommand(command);
                status = result.getStatus();
                if (!status.succeeded()) {
                    SXV_LOG_ERROR << "Read Log Ext command failed.";
                    break;
                }
                logData.append(result.getOutputPayload());
                remaining -= count;
                page += count;
            }
        }
    }
    setStatus(status);
    return status;
}

std::unique_ptr<core::xml::XmlObject> ATAReadLog::getXml()
{
    auto object = std::make_unique<core::xml::XmlObject>();
    // With no log data the returned object stays empty, with no name, key or content.
    if (logData.size() != 0) {
        (*object)["name"] = "GPL";
        (*object)["key"] = "GPL";
        object->properties.push_back(core::XmlConverter::payloadToXml(logData));
    }
    return object;
}

// --- NVMeReadLog ---------------------------------------------------------------

NVMeReadLog::NVMeReadLog(const std::shared_ptr<core::Device>& device) : Feature(), device(device), logData() {}

NVMeReadLog::NVMeReadLog() : Feature(), device(), logData()
{
    // All three inputs exist as properties, at 0, from construction on.
    setLogPage(0);
    setDWORDOffset(0);
    setBytes(0);
}

NVMeReadLog::~NVMeReadLog() = default;

void NVMeReadLog::setLogPage(uint32_t value)
{
    properties.set(core::Attribute(properties::LogPage(), value));
}
void NVMeReadLog::setDWORDOffset(uint32_t value)
{
    properties.set(core::Attribute(properties::DWORDOffset(), value));
}
void NVMeReadLog::setBytes(uint32_t value)
{
    properties.set(core::Attribute(properties::Bytes(), value));
}

core::Status NVMeReadLog::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // A missing device, as with the default constructor, fails here, so sendCommand does not go on
    // to use a null device.
    if (!device || !device->getAttributes().getBool(core::properties::TavloNVMe())) {
        result = statuses::driveNotSupported();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status NVMeReadLog::sendCommand()
{
    SXV_LOG_SCOPE();
    core::Status status = canRun();
    if (status.succeeded()) {
        const uint32_t logPage = static_cast<uint32_t>(readInput(properties, properties::LogPage(), 4));
        uint64_t bytes = readInput(properties, properties::Bytes(), 4);
        const uint32_t dwordOffset = static_cast<uint32_t>(readInput(properties, properties::DWORDOffset(), 4));

        commands::nvme::VendorSpecific command;
        SXV_LOG_INFO << "Creating VendorSpecific command.";
        // The all-ones namespace id is the NVMe value that addresses every namespace.
        command.setNamespaceId(0xFFFFFFFFu);
        command.setOpcode(NVME_READ_LOG_OPCODE);
        command.setDataIn();
        command.setDword12(logPage);

        // Rounded up to whole dwords, because dword 10 carries the length in dwords: 10 bytes
        // become 12.
        bytes = (bytes + 3) / 4 * 4;

        // Command dword 13 is 32 bits wide: an offset past it would wrap and
        // read the log's start again as if it were later data.
        const uint64_t lastDone = bytes == 0 ? 0 : (bytes - 1) / NVME_LOG_PIECE_BYTES * NVME_LOG_PIECE_BYTES;
        // The check uses the last piece's offset. For 10000 bytes that piece starts at 8192, so
        // page 4 asks for 8192 plus four times the dword offset, and any other page asks for 2048
        // plus the dword offset.
        const uint64_t lastOffset =
            logPage == 4 ? lastDone + static_cast<uint64_t>(dwordOffset) * 4 : lastDone / 4 + dwordOffset;
        if (lastOffset > UINT32_MAX) {
            SXV_LOG_ERROR << "Log offset " << lastOffset << " lies beyond what the command can address.";
            setStatus(core::statuses::outOfBounds());
            return core::statuses::outOfBounds();
        }

        // Cleared so that this call's buffer holds only what this call reads.
        logData = core::Payload();
        uint64_t done = 0;
        uint64_t remaining = bytes;
        while (remaining != 0) {
            SXV_LOG_INFO << "Bytes remaining = " << remaining;
            // Full pieces of NVME_LOG_PIECE_BYTES are sent until fewer bytes remain: 10000 bytes
            // go as 4096, 4096 and 1808.
            const uint32_t piece =
                remaining > NVME_LOG_PIECE_BYTES - 1 ? NVME_LOG_PIECE_BYTES : static_cast<uint32_t>(remaining);
            // Dword 10 holds the piece length in dwords; a 4096-byte piece gives 1024.
            command.setDword10(piece / 4);
            // Log page 4 takes its offset in bytes, every other page in dwords.
            const uint64_t offset =
                logPage == 4 ? done + static_cast<uint64_t>(dwordOffset) * 4 : done / 4 + dwordOffset;
            command.setDword13(static_cast<uint32_t>(offset));
            command.setTransferBytes(piece);
            core::CommandResult result = device->sendCommand(command);
            status = result.getStatus();
            if (!status.succeeded()) {
                SXV_LOG_ERROR << "Read Log command failed.";
                break;
            }
            logData.append(result.getOutputPayload());
            done += piece;
            remaining -= piece;
        }
    }
    // Also reached after a failed piece, so the stored status is that piece's failure.
    setStatus(status);
    return status;
}

} // namespace read_log
} // namespace features
} // namespace sxv
