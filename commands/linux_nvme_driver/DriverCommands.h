#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Command.h"

#include <linux/ioctl.h>
#include <linux/nvme_ioctl.h>

// Requests to the Linux NVMe driver itself (controller and subsystem reset), carried as commands
// so that they travel through a device like any other: the NVMe command path calls ioctl with
// the request code and no argument.
namespace sxv {
namespace commands {
namespace linux_nvme_driver {

inline const std::string commandSetName = "nvme::linux::driver";

// The driver's request codes without argument (type 'N', numbers 44h and 45h: the kernel's
// NVME_IOCTL_RESET and NVME_IOCTL_SUBSYS_RESET). Named apart from the kernel's macros so that
// this header and <linux/nvme_ioctl.h> can be included together in any order, and so that the
// command objects need no kernel header.
const uint32_t RESET_REQUEST_CODE = 0x4E44;
const uint32_t SUBSYSTEM_RESET_REQUEST_CODE = 0x4E45;

class Command : public core::Command {
public:
    explicit Command(const std::string& commandName);
    ~Command() override;

    uint32_t getIoctlCode() const { return ioctlCode; }
    void setIoctlCode(uint32_t code) { ioctlCode = code; }

    // Always a linux_nvme_driver::Command.
    std::unique_ptr<core::Command> clone() const override;
    std::string describe() const override;
    std::unique_ptr<core::xml::XmlObject> describeXml() const override;
    using core::Command::copyFrom;
    virtual void copyFrom(const Command& other);

protected:
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;

private:
    uint32_t ioctlCode = 0;
};

// X(Class, name, request code): every request of the family.
#define SXV_LINUX_NVME_DRIVER_COMMANDS(X)                                                                              \
    X(NVMeReset, "NVMe Reset", RESET_REQUEST_CODE)                                                                     \
    X(NVMeSubsystemReset, "NVMe Subsystem Reset", SUBSYSTEM_RESET_REQUEST_CODE)

#define SXV_LINUX_NVME_DRIVER_CLASS(Class, name, requestCode)                                                          \
    class Class : public Command {                                                                                     \
    public:                                                                                                            \
        Class();                                                                                                       \
    };
SXV_LINUX_NVME_DRIVER_COMMANDS(SXV_LINUX_NVME_DRIVER_CLASS)
#undef SXV_LINUX_NVME_DRIVER_CLASS

} // namespace linux_nvme_driver
} // namespace commands
} // namespace sxv
