#pragma once
// Questions to the operating system: kernel version, distribution, device rescan.

#include "core/Status.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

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

// The output lines of a question to the system; none when it could not be asked.
using SystemQuery = std::function<std::vector<std::string>()>;

// The rights the process runs with: its effective user and its effective capabilities.
struct Privileges {
    // The capabilities the pass-through requests ask for: raw SCSI and ATA commands
    // (CAP_SYS_RAWIO) and NVMe admin commands (CAP_SYS_ADMIN), as numbered by the kernel.
    static constexpr unsigned CAPABILITY_SYS_RAWIO = 17;
    static constexpr unsigned CAPABILITY_SYS_ADMIN = 21;

    uint32_t effectiveUser = 0;
    // Bit n set: capability n is in the effective set.
    uint64_t effectiveCapabilities = 0;

    bool hasCapability(unsigned capability) const
    {
        return capability < 64 && ((effectiveCapabilities >> capability) & 1u) != 0;
    }
};

using PrivilegesQuery = std::function<Privileges()>;

// Where System's answers come from, shared by the whole process. The first two default to
// asking the real programs ("uname -r", "lsb_release -i"), each at most once per run:
// neither answer changes while the tool runs, and starting a program costs far more than
// the answer is worth. The privileges default to the process's own (geteuid, capget). A
// test sets fixed answers so nothing it runs depends on the host.
struct SystemQueries {
    SystemQuery kernelRelease;
    SystemQuery distribution;
    PrivilegesQuery privileges;
};

// No state of its own: every call asks the process-wide queries.
class System {
public:
    System();

    // The kernel version (the first line of the kernel-release query, "uname -r");
    // "" when it cannot be had.
    std::string getVersion();

    // The distribution (from the distribution query, "lsb_release -i") as one of
    // operatingSystems::Ubuntu, RedHat, SUSE or CentOS, matched whole and without regard
    // to case; Linux for anything else, including a missing lsb_release.
    std::string getOS();

    // The effective user and capabilities of the process (from the privileges query); no
    // capabilities when they cannot be read.
    Privileges getPrivileges();

    // Replaces the process-wide queries (an empty member keeps its default) and returns
    // the ones in force before, for a caller that puts them back.
    static SystemQueries setQueries(const SystemQueries& queries);

    // Re-reads the system's devices after a firmware download. Linux needs nothing.
    Status rescan();
};

namespace detail {
// Runs a program the first time it is asked, from any thread, and answers every later
// call with the same output lines.
class AnswerOnce {
public:
    explicit AnswerOnce(std::vector<std::string> command);
    std::vector<std::string> operator()();

private:
    std::vector<std::string> command;
    std::once_flag asked;
    std::vector<std::string> lines;
};
} // namespace detail

} // namespace core
} // namespace sxv
