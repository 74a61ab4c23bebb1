#include "features/system_parser/SystemParser.h"

#include <sstream>

#include <boost/filesystem.hpp>

#include "core/Files.h"
#include "core/Logging.h"
#include "core/System.h"
#include "features/FeatureStatuses.h"
#include "features/health_scan/SafeFiles.h"

namespace sxv {
namespace features {
namespace system_parser {

namespace {
namespace logging = core::global_logging;
namespace os = core::operatingSystems;
namespace safe_files = health_scan::safe_files;
const std::string OUTPUT_FOLDER = "output";
} // namespace

SystemParser::SystemParser() = default;

SystemParser::SystemParser(const core::AttributeList& options)
{
    properties = options;
}

SystemParser::~SystemParser() = default;

core::Status SystemParser::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::completedSuccessfully();
    const std::string name = getOS();
    const bool windows = name == os::Win7 || name == os::Win8 || name == os::Win8p1 || name == os::Win10 ||
                         name == os::Server2008R2 || name == os::Server2012 || name == os::Server2012R2 ||
                         name == os::Server2016;
    if (!windows)
        result = statuses::osNotSupported();
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status SystemParser::storeToolLogging(const std::string& folderName)
{
    if (logging::isFileEnabled())
        return statuses::alreadyLoggingToFile();

    // The run's folder is the one the health-scan job has just made: "SystemInfo" and the
    // log inside it are made new, never taken over from whoever made them first.
    // `where` names the folder or file last opened, as the user finds it from the working
    // folder, for the line that says why it was refused.
    std::string where = OUTPUT_FOLDER;
    safe_files::Directory folder = safe_files::Directory::current().openOutputFolder(OUTPUT_FOLDER);
    if (folder.isOpen()) {
        where += "/" + folderName;
        folder = folder.openChild(folderName);
    }
    if (folder.isOpen()) {
        where += "/" + SYSTEM_INFO_FOLDER;
        folder = folder.createChild(SYSTEM_INFO_FOLDER);
    }
    if (!folder.isOpen()) {
        core::files::reportRefusal(where, errno);
        return statuses::failedToCreateDirectory();
    }

    boost::system::error_code error;
    const boost::filesystem::path base = boost::filesystem::current_path(error);
    if (error)
        return statuses::failedToCreateDirectory();
    const boost::filesystem::path path = base / OUTPUT_FOLDER / folderName / SYSTEM_INFO_FOLDER / TOOL_LOG_FILE;

    // Made inside the folder just made, as a regular file of its own (a name taken
    // already is refused); the logger writes to exactly that file.
    const int file = folder.createFile(TOOL_LOG_FILE);
    if (file < 0) {
        const int refusal = errno;
        SXV_LOG_ERROR << "Cannot write the tool log " << path.string();
        core::files::reportRefusal(where + "/" + TOOL_LOG_FILE, refusal);
        return statuses::failedToCreateDirectory();
    }
    if (!logging::setFileLogDescriptor(file, path.string())) {
        // The in-memory log stays attached: nothing logged so far is lost.
        return statuses::failedToCreateDirectory();
    }

    logging::disableStringLog();
    std::string text;
    if (const auto stream = logging::getStringLog()) {
        if (auto* strings = dynamic_cast<std::stringstream*>(stream.get()))
            text = strings->str();
    }
    SXV_LOG_DEBUG << "\n" << text;
    return core::statuses::completedSuccessfully();
}

} // namespace system_parser
} // namespace features
} // namespace sxv
