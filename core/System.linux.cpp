#include "core/System.h"

#include "core/Logging.h"
#include "core/Process.h"
#include "core/Strings.h"

#include <vector>

namespace sxv {
namespace core {

System::System() = default;

std::string System::getVersion()
{
    std::vector<std::string> lines;
    std::string version;
    if (process::runProgram({"uname", "-r"}, lines) && !lines.empty())
        version = lines.front();
    SXV_LOG(info) << "Kernel Version = " << version;
    return version;
}

std::string System::getOS()
{
    std::string result = operatingSystems::Linux;

    // The answer reads "Distributor ID:\t<name>".
    std::string name;
    std::vector<std::string> lines;
    if (process::runProgram({"lsb_release", "-i"}, lines) && !lines.empty()) {
        const std::vector<std::string> fields = strings::split(lines.front(), ":");
        if (fields.size() == 2) {
            for (char c : fields[1])
                if (c >= 32 && c <= 126)
                    name.push_back(c);
            name = strings::trim(name);
        }
    }

    for (const std::string* known :
         {&operatingSystems::Ubuntu, &operatingSystems::RedHat, &operatingSystems::SUSE, &operatingSystems::CentOS}) {
        if (strings::equals(name, *known, true)) {
            result = *known;
            break;
        }
    }

    SXV_LOG(info) << "OS Version = " << result;
    return result;
}

Status System::rescan()
{
    return statuses::completedSuccessfully();
}

} // namespace core
} // namespace sxv
