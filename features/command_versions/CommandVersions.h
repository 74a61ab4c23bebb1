#pragma once

// The front a caller creates on one device: it picks the ATA or the NVMe
// reader by the device's command sets, once, and forwards to it. Only drives
// that product identification marks "SMI" are served.

#include <memory>

#include "features/command_versions/CommandVersionsInterface.h"

namespace sxv {
namespace features {
namespace command_versions {

class CommandVersions : public CommandVersionsInterface {
public:
    explicit CommandVersions(const std::shared_ptr<core::Device>& device);
    ~CommandVersions() override;

    core::Status canRun() override;
    core::Status readCommandVersions() override;
    core::Payload getData() override;

private:
    void setCommandVersionsInterface();

    std::unique_ptr<CommandVersionsInterface> implementation;
};

} // namespace command_versions
} // namespace features
} // namespace sxv
