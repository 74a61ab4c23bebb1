#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "connections/common/connection_dll/Connection_DLL.h"
#include "core/Connection.h"

namespace sxv {
namespace connections {
namespace common {
namespace lsi {

// The command block handed to the RAID controller library's one entry point. Senders zero it
// and fill only the fields their command uses. 36 bytes in a 32-bit build, 40 in a 64-bit one
// (only the buffer address widens).
struct LsiLibraryCommand {
    uint8_t commandType;
    uint8_t commandCode;
    uint8_t reserved1[2];
    uint32_t controllerId;
    uint16_t deviceId;
    uint8_t logicalDrive;
    uint8_t reserved2[17];
    uint32_t dataSize;
    void* data;
};
static_assert(offsetof(LsiLibraryCommand, controllerId) == 4, "controllerId at 4");
static_assert(offsetof(LsiLibraryCommand, deviceId) == 8, "deviceId at 8");
static_assert(offsetof(LsiLibraryCommand, logicalDrive) == 10, "logicalDrive at 10");
static_assert(offsetof(LsiLibraryCommand, dataSize) == 28, "dataSize at 28");
static_assert(offsetof(LsiLibraryCommand, data) == 32, "data at 32");
static_assert(sizeof(LsiLibraryCommand) == 32 + sizeof(void*), "36 or 40 bytes");

// Command types and codes the kit sends.
namespace command_types {
const uint8_t NO_TARGET = 0;
const uint8_t CONTROLLER = 1;
const uint8_t LOGICAL_DRIVE = 3;
const uint8_t PASS_THROUGH = 6;
} // namespace command_types

namespace command_codes {
const uint8_t PROBE = 0;                  // type 0
const uint8_t GET_CONTROLLER_LIST = 3;    // type 0
const uint8_t PHYSICAL_DRIVES = 4;        // type 1
const uint8_t DRIVE_DISTRIBUTION = 12;    // type 1
const uint8_t LOGICAL_DRIVES = 13;        // type 1
const uint8_t LOGICAL_DRIVE_MEMBERS = 11; // type 3
const uint8_t SCSI_PASS_THROUGH = 0;      // type 6
const uint8_t ATA_PASS_THROUGH = 2;       // type 6
} // namespace command_codes

const uint32_t PROBE_BUFFER_SIZE = 68;
const int32_t NO_ENTRY_POINT = 28;

typedef int32_t (*ProcessLibCommandFunction)(LsiLibraryCommand* command);

// The RAID controller management library as a connection: loads it through a shared-library
// connection, resolves "ProcessLibCommand" and proves with one probe that it answers.
class Connection : public core::Connection {
public:
    explicit Connection(const std::shared_ptr<common::dll::Connection>& library);
    ~Connection() override;

    core::Status open() override;
    // Leaves the library loaded; only the destructor releases it.
    core::Status close() override;
    bool isOpen() override;
    std::unique_ptr<core::Connection> clone() const override;
    using core::Connection::copyFrom;
    virtual void copyFrom(const Connection& other);

    // The entry point's result, or 28 when none is loaded.
    int32_t processLibCommand(LsiLibraryCommand* command);
    void* loadFunction(const std::string& name);

    const std::shared_ptr<common::dll::Connection>& getLibrary() const { return library; }

private:
    std::shared_ptr<common::dll::Connection> library;
    ProcessLibCommandFunction entryPoint = nullptr;
};

} // namespace lsi
} // namespace common
} // namespace connections
} // namespace sxv
