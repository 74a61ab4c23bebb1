#pragma once

#include <memory>
#include <string>

#include "core/CommandPath.h"

namespace sxv {
namespace command_paths {
namespace scsi {
namespace sg {

inline const std::string commandPathName = "scsi::sg";

// Size of the sense buffer handed to the kernel with every command.
const uint32_t SENSE_BUFFER_SIZE = 32;

// SCSI commands through the SG_IO ioctl of a SCSI generic node. The request goes through the
// connection's ioctl function (the system's ioctl on a device node).
class CommandPath : public core::CommandPath {
public:
    explicit CommandPath(const std::shared_ptr<core::Connection>& connection);
    ~CommandPath() override;

    core::Status checkPartitions() override;
    std::unique_ptr<core::CommandPath> clone() const override;
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override;
    // REQUEST SENSE must answer with current sense data of NO SENSE or RECOVERED ERROR.
    bool test(core::AttributeList& options) override;
    using core::CommandPath::copyFrom;
    virtual void copyFrom(const CommandPath& other);

protected:
    CommandPath(const std::shared_ptr<core::Connection>& connection, const std::string& name);
    // The SG_IO transfer itself, for this path and the ATA pass-through path above it. The
    // record's SCSI protocol result holds the sense bytes the kernel wrote (none when empty).
    core::CommandResult sendScsiCommand(const core::Command& command, const core::Payload& data,
                                        core::AttributeList& options);
};

} // namespace sg
} // namespace scsi
} // namespace command_paths
} // namespace sxv
