#pragma once

// Saves the tool's own debug log next to the drive logs of a health scan:
// output/<folder>/SystemInfo/PLM_log.txt under the working directory gets
// everything the in-memory log holds, and the rest of the run is logged
// there too. The in-memory log is detached only once the file is open, so a
// file that cannot be opened loses nothing (status 194). The folder name must
// be one safe path component, and no level is reached through a link.

#include <string>

#include "core/AttributeList.h"
#include "core/Status.h"
#include "features/Feature.h"

namespace sxv {
namespace features {
namespace system_parser {

inline const std::string SYSTEM_INFO_FOLDER = "SystemInfo";
inline const std::string TOOL_LOG_FILE = "PLM_log.txt";

class SystemParser : public Feature {
public:
    SystemParser();
    explicit SystemParser(const core::AttributeList& options);
    ~SystemParser() override;

    // Only Windows systems are accepted; everywhere else 10/107.
    virtual core::Status canRun();

    //   the kit already logs to a file     -> 10/201, nothing changes
    //   a level cannot be made or opened   -> 10/194, logger unchanged
    //   "PLM_log.txt" cannot be opened     -> 10/194, in-memory log kept
    core::Status storeToolLogging(const std::string& folderName);
};

} // namespace system_parser
} // namespace features
} // namespace sxv
