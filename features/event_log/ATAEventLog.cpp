/*
 * Reads an ATA drive's event log as raw bytes by one of three routes, chosen from drive
 * properties. The routes are the maker's general-purpose log through the read-log feature,
 * per-event vendor-unique 0xFB reads on SMI controllers, or log 0xB7 behind an LSI controller.
 * readEventLog hands the three readers to the shared family dispatch in that order, so a drive
 * marked with more than one family uses the first. The maker's log address comes from a table of
 * product and firmware-revision rows checked top to bottom, with 0xDE as the fallback. The bytes
 * end up in eventLogData.
 */
#include "features/event_log/ATAEventLog.h"

#include <string>
#include <vector>

#include "commands/ata/AtaCommands.h"
#include "core/CommandResult.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Record.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/event_log/EventLogRecords.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/read_log/Properties.h"
#include "features/read_log/ReadLog.h"

namespace sxv {
namespace features {
namespace event_log {

namespace {

namespace products = product_identifiers::tavlo_ssd::products;

// How a row of the address table matches the drive's product text.
enum class ProductMatch { Equals, Contains };
// How it matches the firmware revision (the firmware text from its fifth character).
enum class RevisionMatch { Any, AtMost, Below, AtLeast };

// One rule of the address table. If any listed product name matches in the row's way and the
// firmware revision passes the row's test, the drive gets this row's address.
struct AddressRow {
    std::vector<const std::string*> productNames;
    ProductMatch productMatch;
    RevisionMatch revisionMatch;
    // Unused for Any. Otherwise it is compared as text with std::string::compare, so "0267" sorts
    // below "0268" and "0013" below "0014".
    const char* revision;
    uint8_t address;
};

const std::vector<AddressRow>& addressRows()
{
    // The products shared by the two rows that split on firmware revision 0014.
    static const std::vector<const std::string*> mixed = {
        &products::Matnex_HD, &products::Matnex_M2, &products::KuttoxSE_L95,  &products::Kuttox_10,
        &products::Kuttox_3,  &products::Sortar,    &products::Sortar_Refresh};
    // The first matching row wins. For the mixed products, revision "0013" hits the Below "0014"
    // row (0xDE), while "0014" or later hits the AtLeast row (0xB9).
    static const std::vector<AddressRow> rows = {
        {{&products::Matnex}, ProductMatch::Equals, RevisionMatch::Any, "", 0xD1},
        {{&products::Matnex_Tamnix}, ProductMatch::Equals, RevisionMatch::AtMost, "0360", 0xD1},
        {{&products::Barpux}, ProductMatch::Contains, RevisionMatch::Below, "0268", 0xD1},
        {{&products::Zalgak}, ProductMatch::Equals, RevisionMatch::Any, "", 0xD1},
        {mixed, ProductMatch::Equals, RevisionMatch::Below, "0014", 0xDE},
        {mixed, ProductMatch::Equals, RevisionMatch::AtLeast, "0014", 0xB9},
        {{&products::Pamgal}, ProductMatch::Contains, RevisionMatch::Any, "", 0xB9},
    };
    return rows;
}

// Used when the firmware text is too short to hold a revision or when no row matches.
constexpr uint8_t DEFAULT_EVENT_LOG_ADDRESS = 0xDE;

// Equals needs the product text to be exactly a listed name. Contains accepts a product text that
// contains any listed name, checked with core::strings::contains.
bool productMatches(const AddressRow& row, const std::string& product)
{
    for (const std::string* name : row.productNames) {
        if (row.productMatch == ProductMatch::Equals ? product == *name
                                                     : core::strings::contains(product, *name, true)) {
            return true;
        }
    }
    return false;
}

// The trailing false is reached only for a value outside the enum.
bool revisionMatches(const AddressRow& row, const std::string& revision)
{
    switch (row.revisionMatch) {
    case RevisionMatch::Any: return true;
    case RevisionMatch::AtMost: return revision.compare(row.revision) <= 0;
    case RevisionMatch::Below: return revision.compare(row.revision) < 0;
    case RevisionMatch::AtLeast: return revision.compare(row.revision) >= 0;
    }
    return false;
}

} // namespace

ATAEventLog::ATAEventLog(const std::shared_ptr<core::Device>& device) : EventLogInterface(device) {}

ATAEventLog::~ATAEventLog() = default;

core::Status ATAEventLog::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList& attributes = device->getAttributes();
    // Without the ATA command set nothing here can run. Otherwise the drive must carry one of the
    // three family markers this reader handles.
    if (!device->supportsCommandSet(commands::ata::commandSetName)) {
        result = core::statuses::commandSetNotSupported();
    } else if (!attributes.getBool(core::properties::TavloGen3SATA()) && !attributes.getBool(core::properties::SMI()) &&
               !attributes.getBool(core::properties::LSI())) {
        result = statuses::driveNotSupported();
    }
    setStatus(result);
    return result;
}

core::Status ATAEventLog::readEventLog()
{
    SXV_LOG_SCOPE();
    // The listed order is the priority when a drive carries more than one family marker.
    return readForFamily({{core::properties::TavloGen3SATA(), [this] { return readTavloEventLog(); }},
                          {core::properties::SMI(), [this] { return readSMIEventLog(); }},
                          {core::properties::LSI(), [this] { return readLSIEventLog(); }}});
}

uint8_t ATAEventLog::getEventLogAddress(const std::shared_ptr<core::Device>& device)
{
    const core::AttributeList& attributes = device->getAttributes();
    const std::string product = attributes.getString(core::properties::Product());
    const std::string firmware = attributes.getString(core::properties::Firmware());
    // The revision starts at the fifth character. Firmware "ABCD" therefore gives the default
    // 0xDE, while "ABCD0300" yields revision "0300" for the table.
    if (firmware.size() <= 4) {
        return DEFAULT_EVENT_LOG_ADDRESS;
    }
    const std::string revision = firmware.substr(4);
    for (const AddressRow& row : addressRows()) {
        if (productMatches(row, product) && revisionMatches(row, revision)) {
            return row.address;
        }
    }
    return DEFAULT_EVENT_LOG_ADDRESS;
}

core::Status ATAEventLog::readTavloEventLog()
{
    SXV_LOG_SCOPE();
    read_log::ATAReadLog reader(device);
    reader.setLogAddress(getEventLogAddress(device));
    // The address is echoed back from the reader's own LogAddress property, so the log shows what
    // the reader will actually use.
    SXV_LOG_INFO << "Using log page "
                 << static_cast<uint32_t>(reader.getProperties().getUInt16(read_log::properties::LogAddress()));

    const uint32_t sectorSize = device->getAttributes().getUInt16(core::properties::SectorSize());
    // Ceiling division of the 6,684,672-byte log by the sector size. 4096-byte sectors need 1,632
    // sectors and 512-byte sectors need 13,056 (0x3300). A sector size of zero falls back to that
    // 512-byte count.
    const uint32_t sectorCount =
        sectorSize != 0 ? (ATA_EVENT_LOG_BYTES + sectorSize - 1) / sectorSize : ATA_EVENT_LOG_SECTORS_512;
    reader.setSectorCount(sectorCount);
    reader.setSectorsPerTransfer(ATA_EVENT_LOG_SECTORS_PER_TRANSFER);

    SXV_LOG_INFO << "Reading Event Log data";
    core::Status result = reader.sendCommand();
    if (result.succeeded()) {
        // eventLogData is written only on success.
        eventLogData = reader.getLogData();
    }
    return result;
}

core::Status ATAEventLog::readSMIEventLog()
{
    SXV_LOG_SCOPE();
    // First asks for one 512-byte block, data in from the drive, that holds the number of events.
    commands::ata::VUCommandFBSeries countCommand;
    countCommand.setSubCommand(SMI_ATA_EVENT_COUNT_SUBCOMMAND);
    countCommand.setSectorCount(1);
    countCommand.setDataIn();
    core::CommandResult countResult = device->sendCommand(countCommand, core::Payload(VENDOR_UNIQUE_BLOCK_BYTES));
    core::Status result = countResult.getStatus();
    if (!result.succeeded()) {
        return result;
    }
    const core::Payload countSector = countResult.getOutputPayload();
    SMIATAEventCountSector fields{};
    // The reply must be exactly one block and hold the count record at offset 0. Anything else
    // counts as a failed data retrieval.
    if (countSector.data() == nullptr || countSector.size() != VENDOR_UNIQUE_BLOCK_BYTES ||
        !core::readRecord(countSector, 0, fields)) {
        return statuses::failedToRetrieveData();
    }

    // Each event is 64 blocks, 32,768 bytes.
    const uint32_t eventBytes = SMI_ATA_EVENT_SECTORS * VENDOR_UNIQUE_BLOCK_BYTES;
    // Widened to 64 bits so the product cannot wrap. A count whose total exceeds the largest drive
    // log is rejected before any event is read.
    if (static_cast<uint64_t>(fields.eventCount) * eventBytes > read_log::MAX_DRIVE_LOG_BYTES) {
        SXV_LOG_ERROR << fields.eventCount << " events are more than an event log holds";
        return statuses::invalidEventLogData();
    }

    commands::ata::VUCommandFBSeries eventCommand;
    eventCommand.setSubCommand(SMI_ATA_EVENT_SUBCOMMAND);
    eventCommand.setSectorCount(SMI_ATA_EVENT_SECTORS);
    eventCommand.setDataIn();
    // Event i is read by putting i in the LBA field. The first failure returns at once, and the
    // events appended so far stay in eventLogData. A count of zero returns the count read's
    // success with no data added.
    for (uint32_t event = 0; event < fields.eventCount; ++event) {
        eventCommand.setLBA(event);
        core::CommandResult eventResult = device->sendCommand(eventCommand, core::Payload(eventBytes));
        result = eventResult.getStatus();
        if (!result.succeeded()) {
            return result;
        }
        eventLogData.append(eventResult.getOutputPayload());
    }
    return result;
}

core::Status ATAEventLog::readLSIEventLog()
{
    SXV_LOG_SCOPE();
    read_log::ATAReadLog reader(device);
    // The LSI route reads a fixed 16 sectors from log 0xB7, with no header or size check.
    reader.setLogAddress(LSI_EVENT_LOG_ADDRESS);
    reader.setSectorCount(LSI_EVENT_LOG_SECTORS);
    core::Status result = reader.sendCommand();
    if (result.succeeded()) {
        eventLogData = reader.getLogData();
    }
    return result;
}

} // namespace event_log
} // namespace features
} // namespace sxv
