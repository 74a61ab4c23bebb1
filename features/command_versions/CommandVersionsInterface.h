#pragma once

// The drive's command-version table: the answer to the maker's vendor
// sub-command below, handed back as raw bytes. The kit never reads into it;
// the health scan saves it unchanged beside the drive's other logs.

#include <cstdint>
#include <memory>

#include "core/Device.h"
#include "core/Payload.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace command_versions {

// The vendor sub-command that returns the table, on both protocols.
constexpr uint8_t VU_COMMAND_VERSIONS_SUBCMD = 0;

// What the readers share: the device and the data the reads left.
class CommandVersionsInterface : public Feature {
public:
    explicit CommandVersionsInterface(const std::shared_ptr<core::Device>& device);
    ~CommandVersionsInterface() override;

    virtual core::Status canRun() = 0;
    virtual core::Status readCommandVersions() = 0;
    // Shares the buffer of the data; empty before a successful read.
    virtual core::Payload getData();

protected:
    std::shared_ptr<core::Device> device;
    core::Payload data;
};

// The one-sector (ATA) or fixed-size (NVMe) answer of a data-in command, when
// the command succeeded and the answer has exactly the length asked for; any
// other length fails the read rather than passing for the drive's table.
core::Status checkedAnswer(const core::CommandResult& result, uint32_t expectedBytes, core::Payload& answer);

} // namespace command_versions
} // namespace features
} // namespace sxv
