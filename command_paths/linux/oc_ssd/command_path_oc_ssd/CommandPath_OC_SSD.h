#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/CommandPath.h"

namespace sxv {
namespace command_paths {
namespace oc_ssd {

inline const std::string commandPathName = "oc_ssd";

// The kernel's Open-Channel SSD vector pass-through record (80 bytes in every build).
struct nvm_passthru_vio {
    uint8_t opcode;
    uint8_t flags;
    uint16_t rsvd;
    uint32_t nsid;
    uint32_t cdw2;
    uint32_t cdw3;
    uint64_t metadata;
    uint64_t addr;
    uint32_t metadata_len;
    uint32_t data_len;
    uint64_t ppa_list;
    uint16_t nppas;
    uint16_t control;
    uint32_t cdw13;
    uint32_t cdw14;
    uint32_t cdw15;
    uint64_t status;
    uint32_t result;
    uint32_t timeout_ms;
} __attribute__((packed, aligned(8)));
static_assert(sizeof(nvm_passthru_vio) == 80, "the vector record is 80 bytes");
static_assert(offsetof(nvm_passthru_vio, ppa_list) == 40, "ppa_list at 40");
static_assert(offsetof(nvm_passthru_vio, status) == 64, "status at 64");
static_assert(offsetof(nvm_passthru_vio, timeout_ms) == 76, "timeout_ms at 76");

// Read-write requests of type 'L', numbers 41h (admin) and 43h (I/O), on the 80-byte record.
const unsigned long NVME_NVM_IOCTL_ADMIN_VIO = 0xC0504C41;
const unsigned long NVME_NVM_IOCTL_IO_VIO = 0xC0504C43;

// Open-Channel SSD commands through the vector pass-through ioctls of the connection.
class CommandPath : public core::CommandPath {
public:
    explicit CommandPath(const std::shared_ptr<core::Connection>& connection);
    ~CommandPath() override;

    core::Status checkPartitions() override;
    std::unique_ptr<core::CommandPath> clone() const override;
    core::CommandResult sendCommand(const core::Command& command, const core::Payload& data,
                                    core::AttributeList& options) override;
    // True when the geometry command completes successfully.
    bool test(core::AttributeList& options) override;
    using core::CommandPath::copyFrom;
    virtual void copyFrom(const CommandPath& other);
};

} // namespace oc_ssd
} // namespace command_paths
} // namespace sxv
