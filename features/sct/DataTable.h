#pragma once

// The standard SCT actions built on the transport: reading one data table by
// its table id (DataTable), and setting or reading the 16-bit state of one
// drive feature by its SCT feature code (FeatureControl, the base of the
// settings kept under feature control).

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/Feature.h"
#include "features/sct/SCT.h"

namespace sxv {
namespace features {
namespace sct {

// The feature codes the kit uses.
enum SCTFeatureCode : uint16_t {
    WRITE_CACHE_STATE = 0x0001,
    WRITE_CACHE_REORDERING = 0x0002,
    TEMPERATURE_LOGGING_INTERVAL = 0x0003,
    PLI_TEST_TIME_INTERVAL = 0xD000,
    POWER_GOVERNOR_MODE = 0xD001,
    BURST_POWER = 0xD003,
    AVERAGE_POWER = 0xD004,
    PHYSICAL_SECTOR_SIZE = 0xD801,
    WORD_47 = 0xD803,
    LATENCY_TRACKING = 0xD804,
};

// The data tables the kit reads.
enum SCTTableId : uint16_t {
    PHY_CONFIGURATION_TABLE = 0xC002,
    PHY_SPEED_TABLE = 0xC004,
    READ_LATENCY_TABLE = 0xC005,
    WRITE_LATENCY_TABLE = 0xC006,
};

namespace data_table {

class DataTable : public Feature {
public:
    explicit DataTable(const std::shared_ptr<core::Device>& device);
    ~DataTable() override;

    // The transport's checks.
    virtual core::Status canRun();

    void setTableId(uint16_t tableId);
    void setSectors(uint32_t sectors);
    // 10/55 without a table id; otherwise the transport's status.
    core::Status readDataTable();
    // SectorSize x Sectors bytes of the table after a successful read.
    core::Payload& getDataBuffer();

private:
    std::shared_ptr<core::Device> device;
    std::unique_ptr<SCT> sct;
};

// One read of a table by a DataTable on the device: its checks, then the read; `table`
// gets the data buffer on success and is left alone otherwise.
core::Status readTable(const std::shared_ptr<core::Device>& device, uint16_t tableId, uint32_t sectors,
                       core::Payload& table);

} // namespace data_table

} // namespace sct
} // namespace features
} // namespace sxv
