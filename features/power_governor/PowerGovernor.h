#pragma once

// The power governor of the maker's drives: a mode 0, 1 or 2 that limits the
// drive's power draw, read and set through SCT feature control on Gen3 SATA
// drives (which also report their burst and average power) and through the
// vendor feature 0xC6 on the maker's NVMe drives. The front `PowerGovernor`
// picks the protocol object and runs its checks before every get and set.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Device.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace power_governor {

constexpr uint32_t HIGHEST_MODE = 2;

class PowerGovernorInterface : public Feature {
public:
    explicit PowerGovernorInterface(const std::shared_ptr<core::Device>& device);
    ~PowerGovernorInterface() override;

    virtual core::Status canRun() = 0;
    // The out-values are written only on success.
    virtual core::Status getMode(uint32_t& mode) = 0;
    virtual core::Status setMode(uint32_t mode) = 0;
    virtual std::string parseMode(uint32_t mode) = 0;
    virtual core::Status getBurstPower(uint16_t& power) = 0;
    virtual core::Status getAveragePower(uint16_t& power) = 0;

protected:
    std::shared_ptr<core::Device> device;
};

class ATAPowerGovernor : public PowerGovernorInterface {
public:
    explicit ATAPowerGovernor(const std::shared_ptr<core::Device>& device);
    core::Status canRun() override;
    core::Status getMode(uint32_t& mode) override;
    core::Status setMode(uint32_t mode) override;
    std::string parseMode(uint32_t mode) override;
    core::Status getBurstPower(uint16_t& power) override;
    core::Status getAveragePower(uint16_t& power) override;
};

class NVMePowerGovernor : public PowerGovernorInterface {
public:
    explicit NVMePowerGovernor(const std::shared_ptr<core::Device>& device);
    core::Status canRun() override;
    core::Status getMode(uint32_t& mode) override;
    core::Status setMode(uint32_t mode) override;
    std::string parseMode(uint32_t mode) override;
    // Not offered by NVMe drives: 10/34, nothing sent.
    core::Status getBurstPower(uint16_t& power) override;
    core::Status getAveragePower(uint16_t& power) override;
};

class PowerGovernor : public PowerGovernorInterface {
public:
    explicit PowerGovernor(const std::shared_ptr<core::Device>& device);
    ~PowerGovernor() override;

    // 0/35 without a protocol object, else the object's checks.
    core::Status canRun() override;
    core::Status getMode(uint32_t& mode) override;
    core::Status setMode(uint32_t mode) override;
    // The empty text without a protocol object.
    std::string parseMode(uint32_t mode) override;
    core::Status getBurstPower(uint16_t& power) override;
    core::Status getAveragePower(uint16_t& power) override;

    void setObject();

private:
    std::unique_ptr<PowerGovernorInterface> powerGovernorObject;
};

} // namespace power_governor
} // namespace features
} // namespace sxv
