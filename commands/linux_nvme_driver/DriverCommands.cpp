/*
 * Implements the Linux NVMe driver requests as commands: beside the base Command state, each holds
 * only an ioctl request code. NVMeReset and NVMeSubsystemReset come from constructors that give
 * their name and store their code. A clone is a plain linux_nvme_driver::Command with the same
 * name and code, not the derived class. The request therefore survives cloning, because it lives
 * in ioctlCode rather than in the class.
 */
#include "commands/linux_nvme_driver/DriverCommands.h"

#include "commands/CommandText.h"
#include "core/Strings.h"
#include "core/xml/XmlElement.h"

namespace sxv {
namespace commands {
namespace linux_nvme_driver {

Command::Command(const std::string& commandName) : core::Command(linux_nvme_driver::commandSetName, commandName) {}

Command::~Command() = default;

std::unique_ptr<core::Command> Command::clone() const
{
    std::unique_ptr<Command> copy(new Command(getCommandName()));
    copy->copyFrom(*this);
    return copy;
}

// Only ioctlCode is added here; everything else is copied by core::Command::copyFrom.
void Command::copyFrom(const Command& other)
{
    ioctlCode = other.ioctlCode;
    core::Command::copyFrom(other);
}

std::string Command::describe() const
{
    return "Linux NVMe Driver Command:\n  Name: " + getCommandName() +
           "\n    IOCTL Code: " + core::strings::toString(ioctlCode) + "\n";
}

std::unique_ptr<core::xml::XmlObject> Command::describeXml() const
{
    std::unique_ptr<core::xml::XmlObject> object = text::commandObject(*this);
    text::appendNumber(*object, "ioctl", ioctlCode, 8);
    return object;
}

// Unlike the block family, the name comes from the list's string, not the class name: NVMeReset
// gets "NVMe Reset" and code 0x4E44, and NVMeSubsystemReset gets "NVMe Subsystem Reset" and
// 0x4E45.
#define SXV_LINUX_NVME_DRIVER_CONSTRUCTOR(Class, name, requestCode)                                                    \
    Class::Class() : Command(name)                                                                                     \
    {                                                                                                                  \
        setIoctlCode(requestCode);                                                                                     \
    }
SXV_LINUX_NVME_DRIVER_COMMANDS(SXV_LINUX_NVME_DRIVER_CONSTRUCTOR)
#undef SXV_LINUX_NVME_DRIVER_CONSTRUCTOR

} // namespace linux_nvme_driver
} // namespace commands
} // namespace sxv
