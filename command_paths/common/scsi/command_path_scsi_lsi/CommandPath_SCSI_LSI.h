#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CommandPath.h"
#include "core/CommandResult.h"

namespace sxv {
namespace command_paths {
namespace scsi {
namespace lsi {

inline const std::string commandPathName = "scsi::lsi";

// Layout of the SCSI pass-through frame handed to the RAID library.
namespace scsi_frame {
const uint32_t DEVICE_ID = 0;
const uint32_t DIRECTION = 4;
const uint32_t TIMEOUT = 8;
const uint32_t CDB_LENGTH = 11;
const uint32_t CDB = 12;
const uint32_t MAX_CDB = 16;
const uint32_t SENSE = 28;
const uint32_t SENSE_SIZE = 32;
const uint32_t TRANSFER_LENGTH = 60;
const uint32_t DATA = 64;
} // namespace scsi_frame

// SCSI commands to a drive behind a RAID controller, passed through the RAID library connection
// as a command block of type 6, code 0 with a SCSI pass-through frame.
class CommandPath : public core::CommandPath {
public:
    explicit CommandPath(const std::shared_ptr<core::Connection>& connection);
    ~CommandPath() override;

    // Always "Device has no partitions.": RAID members are not partitioned on their own.
    core::Status checkPartitions() override;
    std::unique_ptr<core::CommandPath> clone() const override;
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override;
    // REQUEST SENSE answered with current sense data of NO SENSE or RECOVERED ERROR.
    bool test(core::AttributeList& options) override;
    using core::CommandPath::copyFrom;
    virtual void copyFrom(const CommandPath& other);
};

} // namespace lsi
} // namespace scsi

namespace raid {

// The drive's address behind its controller, from the device properties.
uint32_t controllerId(const core::AttributeList& options);
uint16_t deviceId(const core::AttributeList& options);

// Sends one block through the path's RAID library connection; 28 when the path has none.
int32_t processLibCommand(core::CommandPath& path, void* command);

// Hands a pass-through frame to the RAID library as a pass-through block with `commandCode`,
// addressed to `device` behind the controller the options name, and stamps the exchange's times
// on the result. Returns the library's return code (see processLibCommand).
int32_t sendPassThrough(core::CommandPath& path, uint8_t commandCode, const core::AttributeList& options,
                        uint16_t device, core::Payload& frame, core::CommandResult& result);

// Copies the input into a data area of `size` bytes with the warnings both RAID paths log.
void copyInput(const core::Payload& input, uint8_t* area, uint32_t size);

} // namespace raid
} // namespace command_paths
} // namespace sxv
