#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/CommandPath.h"
#include "core/Payload.h"

namespace sxv {
namespace command_paths {
namespace ata {
namespace lsi {

inline const std::string commandPathName = "ata::lsi";

// Layout of the ATA pass-through frame handed to the RAID library.
namespace ata_frame {
const uint32_t DEVICE_ID = 0;
const uint32_t DIRECTION = 1;
const uint32_t TIMEOUT = 2;
const uint32_t FLAGS = 4;
const uint32_t HOST_TO_DEVICE_FIS = 8;
const uint32_t FIS_LENGTH = 32;
const uint32_t TRANSFER_LENGTH = 36;
const uint32_t DEVICE_TO_HOST_FIS = 40;
const uint32_t FIS_SIZE = 20;
const uint32_t DATA = 60;
} // namespace ata_frame

// ATA commands to a drive behind a RAID controller, passed through the RAID library connection
// as a command block of type 6, code 2 carrying a Register Host-to-Device FIS; the drive's
// registers come back as a Register Device-to-Host FIS.
class CommandPath : public core::CommandPath {
public:
    explicit CommandPath(const std::shared_ptr<core::Connection>& connection);
    ~CommandPath() override;

    // Always "Device has no partitions.".
    core::Status checkPartitions() override;
    std::unique_ptr<core::CommandPath> clone() const override;
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override;
    // IDENTIFY DEVICE with a valid integrity word.
    bool test(core::AttributeList& options) override;
    using core::CommandPath::copyFrom;
    virtual void copyFrom(const CommandPath& other);

    // The integrity word of IDENTIFY DEVICE data: signature A5h and a checksum that makes the
    // 512 bytes sum to a multiple of 256.
    bool validateIdentifyChecksum(const core::Payload& data, uint8_t storedChecksum, uint8_t signature) const;
};

} // namespace lsi
} // namespace ata
} // namespace command_paths
} // namespace sxv
