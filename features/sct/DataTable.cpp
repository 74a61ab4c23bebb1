/*
 * Reads one SCT data table by its id. A DataTable builds its own SCT transport fixed to action
 * DATA_TABLES and function 1, and keeps the table id as a property. readDataTable turns that id
 * into the parameter bytes and sends the request. The caller sets the id and the sector count
 * first, and reads getDataBuffer only after a successful read. readTable runs that whole sequence
 * in one call.
 */
#include "features/sct/DataTable.h"

#include "core/Logging.h"
#include "core/Memory.h"
#include "features/FeatureStatuses.h"
#include "features/sct/Properties.h"

namespace sxv {
namespace features {
namespace sct {
namespace data_table {

namespace {
// Function of the data-table action that reads a table.
constexpr uint16_t READ_TABLE = 1;
} // namespace

// Action and function never change after this; only the table id and the sector count vary. The
// sector count stays 0, meaning no data phase, until setSectors is called.
DataTable::DataTable(const std::shared_ptr<core::Device>& device) : Feature(), device(device), sct(new SCT(device))
{
    sct->setActionCode(DATA_TABLES);
    sct->setFunctionCode(READ_TABLE);
    sct->setSectors(0);
}

DataTable::~DataTable() = default;

core::Status DataTable::canRun()
{
    return sct->canRun();
}

void DataTable::setTableId(uint16_t tableId)
{
    properties.set(core::Attribute(properties::TableId(), tableId));
}

void DataTable::setSectors(uint32_t sectors)
{
    sct->setSectors(sectors);
}

core::Status DataTable::readDataTable()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    // Without a table id nothing is sent and the transport's buffers are left as they were.
    if (!properties.has(properties::TableId())) {
        result = statuses::invalidSctDataTable();
    } else {
        const uint16_t tableId = properties.getUInt16(properties::TableId());
        SXV_LOG_INFO << "Table Id = " << tableId;
        core::Payload& parameters = sct->getParameterBlock();
        // The id goes into parameter bytes 0-1, low byte first: table 0xC005 gives 0x05, then
        // 0xC0.
        parameters.at(0) = static_cast<uint8_t>(tableId);
        parameters.at(1) = static_cast<uint8_t>(tableId >> 8);
        result = sct->sendSCT();
    }
    // Reported on this feature; the transport reports the same outcome on itself.
    setStatus(result);
    return result;
}

core::Payload& DataTable::getDataBuffer()
{
    return sct->getDataBuffer();
}

core::Status readTable(const std::shared_ptr<core::Device>& device, uint16_t tableId, uint32_t sectors,
                       core::Payload& table)
{
    DataTable reader(device);
    reader.setTableId(tableId);
    reader.setSectors(sectors);
    // canRun only runs the transport's checks, which sendSCT repeats. `table` is assigned only
    // when both the checks and the read succeed.
    core::Status result = reader.canRun();
    if (result.succeeded()) {
        result = reader.readDataTable();
    }
    if (result.succeeded()) {
        table = reader.getDataBuffer();
    }
    return result;
}

} // namespace data_table
} // namespace sct
} // namespace features
} // namespace sxv
