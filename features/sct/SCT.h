#pragma once

// The ATA SMART Command Transport: a request is a 512-byte key sector written
// to log 0xE0 with SMART WRITE LOG; its data, when the caller asks for any,
// comes back in pieces through SMART READ LOG from log 0xE1. The transport
// knows nothing of any one action: its users set the action and function
// codes, the parameter bytes and the number of data sectors, send, and read
// the returned value or the data buffer.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/Attribute.h"
#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace sct {

// Options of one request (kept in the transport's own option list).
namespace properties {
core::Attribute ActionCode();
core::Attribute FunctionCode();
core::Attribute Sectors();
core::Attribute TransferSize();
} // namespace properties

// The actions the kit sends.
enum SCTActionCode : uint16_t {
    ERROR_RECOVERY_CONTROL = 0x0003,
    FEATURE_CONTROL = 0x0004,
    DATA_TABLES = 0x0005,
    PHY_CONFIGURATION = 0xC002,
    PHY_SPEED = 0xC004,
    COMMUNICATION_INITIALIZATION = 0xC100,
    PANIC_LOG = 0xC601,
    DEFECT_LISTS = 0xC603,
};

// Log addresses of the transport.
constexpr uint8_t SCT_COMMAND_LOG = 0xE0;
constexpr uint8_t SCT_DATA_LOG = 0xE1;
// The most sectors one SMART READ LOG moves: all its 8-bit count holds.
constexpr uint8_t SCT_DEFAULT_TRANSFER_SIZE = 255;

constexpr uint32_t SCT_KEY_SECTOR_SIZE = 512;
constexpr uint32_t SCT_PARAMETER_BLOCK_SIZE = 508;

// The key sector, as the drive reads it from log 0xE0 (little-endian).
#pragma pack(push, 1)
struct SCTKeySector {
    uint16_t actionCode;
    uint16_t functionCode;
    uint8_t parameters[SCT_PARAMETER_BLOCK_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(SCTKeySector) == SCT_KEY_SECTOR_SIZE, "one 512-byte sector");
static_assert(offsetof(SCTKeySector, actionCode) == 0, "action code at byte 0");
static_assert(offsetof(SCTKeySector, functionCode) == 2, "function code at byte 2");
static_assert(offsetof(SCTKeySector, parameters) == 4, "parameters from byte 4");

class SCT : public Feature {
public:
    explicit SCT(const std::shared_ptr<core::Device>& device);
    ~SCT() override;

    // Whether the drive can take SCT requests; reported through setStatus.
    virtual core::Status canRun();

    // Writes the key sector, keeps the value the drive returns in its
    // registers, and reads "Sectors" sectors of data in pieces of at most
    // "TransferSize" sectors. Sizes that cannot be held (a data phase past 4 GiB,
    // a sector size past any drive's, a "TransferSize" of 0, a parameter block
    // longer than 508 bytes) are
    // refused before anything is sent. A piece that fails, or comes back
    // shorter or longer than asked, fails the whole request.
    core::Status sendSCT();

    // Communication initialisation after a PHY change; only Gen3 SATA drives
    // of the maker take it.
    core::Status sendCommInit();

    void setActionCode(uint16_t value);
    void setFunctionCode(uint16_t value);
    void setSectors(uint32_t value);
    void setTransferSize(uint8_t value);

    // Bytes 4 to 511 of the key sector. Kept between requests: bytes a caller
    // wrote are sent again until overwritten.
    core::Payload& getParameterBlock() { return parameterBlock; }
    // What the last request read; replaced after every successful key-sector write.
    core::Payload& getDataBuffer() { return dataBuffer; }
    // Returned count register (low byte) and LBA low register (high byte) of
    // the last successful key-sector write; 0 before any.
    uint16_t getReturnedValue() const { return returnedValue; }
    // The returned value of the last successful key-sector write, for a request that
    // answers with it: core::statuses::noSenseData() when that write came back without
    // registers (a translation layer that completes it returning none), so no earlier or
    // default value passes for the answer.
    core::Status readReturnedValue(uint16_t& value) const;

private:
    // Reads the data phase into the freshly made data buffer.
    core::Status readData(uint32_t sectorSize, uint32_t sectors, uint32_t pieceLimit);

    std::shared_ptr<core::Device> device;
    core::Payload dataBuffer;
    uint16_t returnedValue;
    bool returnedValueFresh = false;
    core::Payload parameterBlock;
};

} // namespace sct
} // namespace features
} // namespace sxv
