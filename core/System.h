#pragma once
// Questions to the operating system: kernel version, distribution, device rescan.

#include "core/Status.h"

#include <string>

namespace sxv {
namespace core {

// The names features compare System::getOS against. On Linux getOS answers one of the
// last five.
namespace operatingSystems {
inline const std::string Win10 = "WIN10";
inline const std::string Server2016 = "SERVER2016";
inline const std::string Win8p1 = "WIN8.1";
inline const std::string Server2012R2 = "SERVER2012R2";
inline const std::string Win8 = "WIN8";
inline const std::string Server2012 = "SERVER2012";
inline const std::string Win7 = "WIN7";
inline const std::string Server2008R2 = "SERVER2008R2";
inline const std::string Vista = "VISTA";
inline const std::string Server2008 = "SERVER2008";
inline const std::string Win2000 = "2000";
inline const std::string XP = "XP";
inline const std::string Server2003 = "SERVER2003";
inline const std::string XP64 = "XPx64";
inline const std::string HomeServer = "HOMESERVER";
inline const std::string Pre2000 = "Pre2000";
inline const std::string Linux = "Linux";
inline const std::string Ubuntu = "Ubuntu";
inline const std::string RedHat = "Redhat";
inline const std::string SUSE = "Suse";
inline const std::string CentOS = "CentOS";
} // namespace operatingSystems

// Stateless: every call asks the system again.
class System {
public:
    System();

    // The kernel version ("uname -r"); "" when it cannot be had.
    std::string getVersion();

    // The distribution (from "lsb_release -i") as one of operatingSystems::Ubuntu,
    // RedHat, SUSE or CentOS, matched whole and without regard to case; Linux for
    // anything else, including a missing lsb_release.
    std::string getOS();

    // Re-reads the system's devices after a firmware download. Linux needs nothing.
    Status rescan();
};

} // namespace core
} // namespace sxv
