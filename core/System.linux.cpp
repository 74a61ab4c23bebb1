/*
 * Answers questions about the host: kernel release, distribution name and the effective user and
 * capabilities. Each question is a replaceable function held in one shared query set guarded by a
 * mutex. The default kernel and distribution queries run a program once per process and cache its
 * output lines. System methods take a copy of the set under the lock and then call it without
 * holding the lock. setQueries swaps in test doubles and returns the earlier set for restoring.
 */
#include "core/System.h"

#include "core/Logging.h"
#include "core/Process.h"
#include "core/Strings.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace sxv {
namespace core {

namespace {

std::vector<std::string> askKernelRelease()
{
    // The command runs only on the first call in this process, and later calls get the cached
    // lines.
    static detail::AnswerOnce answer({"uname", "-r"});
    return answer();
}

std::vector<std::string> askDistribution()
{
    static detail::AnswerOnce answer({"lsb_release", "-i"});
    return answer();
}

// The effective user, and the effective capability set as capget(2) reports it in two
// 32-bit words; none when it cannot be read. glibc has no wrapper for capget.
Privileges askPrivileges()
{
    Privileges privileges;
    privileges.effectiveUser = static_cast<uint32_t>(::geteuid());
    __user_cap_header_struct header{};
    // Version 3 fills two 32-bit data words, and pid 0 asks about the calling process.
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // On failure the capabilities stay at their default. Word 1 supplies the upper 32 bits.
    if (::syscall(SYS_capget, &header, data) == 0) {
        privileges.effectiveCapabilities =
            static_cast<uint64_t>(data[0].effective) | (static_cast<uint64_t>(data[1].effective) << 32);
    }
    return privileges;
}

std::mutex queriesLock;
SystemQueries& queriesInForce()
{
    // Built once, on first use, holding the default queries. Any access must hold queriesLock.
    static SystemQueries queries{askKernelRelease, askDistribution, askPrivileges};
    return queries;
}

// A copy, so a query replaced meanwhile cannot be destroyed while it runs.
SystemQueries currentQueries()
{
    std::lock_guard<std::mutex> hold(queriesLock);
    return queriesInForce();
}

} // namespace

namespace detail {

AnswerOnce::AnswerOnce(std::vector<std::string> command) : command(std::move(command)) {}

std::vector<std::string> AnswerOnce::operator()()
{
    // Concurrent first callers wait until the program has run once.
    std::call_once(asked, [this] { process::runProgram(command, lines); });
    return lines;
}

} // namespace detail

System::System() = default;

SystemQueries System::setQueries(const SystemQueries& queries)
{
    std::lock_guard<std::mutex> hold(queriesLock);
    SystemQueries& inForce = queriesInForce();
    // Copied before any change so the caller can restore exactly this set.
    const SystemQueries before = inForce;
    // An empty function leaves the current query in place, so a partial set replaces only what it
    // names.
    if (queries.kernelRelease)
        inForce.kernelRelease = queries.kernelRelease;
    if (queries.distribution)
        inForce.distribution = queries.distribution;
    if (queries.privileges)
        inForce.privileges = queries.privileges;
    return before;
}

std::string System::getVersion()
{
    const std::vector<std::string> lines = currentQueries().kernelRelease();
    std::string version;
    // No output gives an empty version.
    if (!lines.empty())
        version = lines.front();
    SXV_LOG(info) << "Kernel Version = " << version;
    return version;
}

std::string System::getOS()
{
    std::string result = operatingSystems::Linux;

    // The answer reads "Distributor ID:\t<name>".
    std::string name;
    const std::vector<std::string> lines = currentQueries().distribution();
    if (!lines.empty()) {
        // A name containing ":" yields more than two fields and falls back to plain Linux.
        const std::vector<std::string> fields = strings::split(lines.front(), ":");
        if (fields.size() == 2) {
            // Keeps only printable ASCII. For "Distributor ID:\tUbuntu", field 1 is "\tUbuntu",
            // the tab is dropped and the name is "Ubuntu".
            for (char c : fields[1])
                if (c >= 32 && c <= 126)
                    name.push_back(c);
            name = strings::trim(name);
        }
    }

    for (const std::string* known :
         {&operatingSystems::Ubuntu, &operatingSystems::RedHat, &operatingSystems::SUSE, &operatingSystems::CentOS}) {
        // Case-insensitive match. The result takes the constant's spelling, not the reported one.
        if (strings::equals(name, *known, true)) {
            result = *known;
            break;
        }
    }

    SXV_LOG(info) << "OS Version = " << result;
    return result;
}

Privileges System::getPrivileges()
{
    return currentQueries().privileges();
}

Status System::rescan()
{
    // Re-asks nothing, so cached answers stay as first read.
    return statuses::completedSuccessfully();
}

} // namespace core
} // namespace sxv
