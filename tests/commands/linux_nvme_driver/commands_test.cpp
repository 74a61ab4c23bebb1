// Linux NVMe driver requests carried as commands.
#include <memory>
#include <string>
#include <typeinfo>

#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include "commands/linux_nvme_driver/DriverCommands.h"
#include "core/xml/XmlElement.h"

using namespace sxv::commands;

// Each reset carries a fixed request code, and the description prints it in decimal: 0x4E44 is
// 20036 and 0x4E45 is 20037.
TEST(LinuxNvmeDriverCommands, ResetsCarryTheirRequestCodes)
{
    linux_nvme_driver::NVMeReset reset;
    EXPECT_EQ("nvme::linux::driver", reset.getCommandSetName());
    EXPECT_EQ("NVMe Reset", reset.getCommandName());
    EXPECT_EQ(0x4E44u, reset.getIoctlCode());
    // The description has three lines: a header, the name indented by two spaces, and the code
    // indented by four.
    EXPECT_EQ("Linux NVMe Driver Command:\n  Name: NVMe Reset\n    IOCTL Code: 20036\n", reset.describe());

    linux_nvme_driver::NVMeSubsystemReset subsystem;
    EXPECT_EQ("NVMe Subsystem Reset", subsystem.getCommandName());
    EXPECT_EQ("Linux NVMe Driver Command:\n  Name: NVMe Subsystem Reset\n    IOCTL Code: 20037\n",
              subsystem.describe());

    // A Command built from a name alone has request code 0, and its text still ends with the code
    // line.
    linux_nvme_driver::Command plain("Anything");
    const std::string text = plain.describe();
    // 18 characters are four spaces, the 12 of "IOCTL Code: ", the digit 0 and the newline, so the
    // substring is exactly the last line.
    EXPECT_EQ("    IOCTL Code: 0\n", text.substr(text.size() - 18));
}

// The code compares as a 32-bit value, but the XML stores it as one uint64 property with size 8,
// still written in decimal.
TEST(LinuxNvmeDriverCommands, XmlHoldsTheRequestCodeAsEightBytes)
{
    linux_nvme_driver::NVMeReset reset;
    std::unique_ptr<sxv::core::xml::XmlObject> xml = reset.describeXml();
    EXPECT_EQ("command", xml->getAttribute("category"));
    EXPECT_EQ("NVMe Reset", xml->getAttribute("name"));
    EXPECT_EQ("nvme::linux::driver", xml->getAttribute("type"));
    ASSERT_EQ(1u, xml->properties.size());
    EXPECT_EQ("ioctl", xml->properties[0]->getAttribute("name"));
    EXPECT_EQ("uint64", xml->properties[0]->getAttribute("type"));
    EXPECT_EQ("20036", xml->properties[0]->getAttribute("value"));
    EXPECT_EQ("8", xml->properties[0]->getAttribute("size"));
}

// Cloning a subsystem reset yields the base Command type, yet the name, set name and code 0x4E45
// are all kept.
TEST(LinuxNvmeDriverCommands, CloneIsTheBaseWithTheSameCode)
{
    linux_nvme_driver::NVMeSubsystemReset subsystem;
    std::unique_ptr<sxv::core::Command> copy = subsystem.clone();
    ASSERT_EQ(typeid(linux_nvme_driver::Command), typeid(*copy));
    linux_nvme_driver::Command& clone = static_cast<linux_nvme_driver::Command&>(*copy);
    EXPECT_EQ("NVMe Subsystem Reset", clone.getCommandName());
    EXPECT_EQ("nvme::linux::driver", clone.getCommandSetName());
    EXPECT_EQ(0x4E45u, clone.getIoctlCode());
}

// The codes are the kernel's, and the header lives next to the kernel's macros.
TEST(LinuxNvmeDriverCommands, CodesAreTheKernelRequests)
{
    // The casts bring the kernel's request macros to the type getIoctlCode returns, so these codes
    // must match the values in the kernel header.
    EXPECT_EQ(static_cast<uint32_t>(NVME_IOCTL_RESET), linux_nvme_driver::NVMeReset().getIoctlCode());
    EXPECT_EQ(static_cast<uint32_t>(NVME_IOCTL_SUBSYS_RESET), linux_nvme_driver::NVMeSubsystemReset().getIoctlCode());
}
