// The "version" command: the tool's name, version and description, and its
// licence text on request.
#pragma once

#include <string>
#include <vector>

#include "interfaces/cli/cliframework/FeatureBase.h"
#include "interfaces/cli/cliframework/ObjectListResult.h"

namespace cli {
namespace version {

// The tool's version; also written to the debug log by the program entry.
extern const std::string PLM_TOOL_VERSION;
extern const std::string TOOL_DISPLAY_NAME;
extern const std::string TOOL_DESCRIPTION;

class VersionFeature : public framework::FeatureBase {
public:
    VersionFeature();
    ~VersionFeature() override;

    framework::ResultBase* run(framework::CommandSpecId id, const framework::ParsedCommand& command) override;
    void getPaths(std::vector<framework::CommandSpec>& paths) override;

    framework::ObjectListResult* buildVersionResult(const framework::ParsedCommand& command);

    // The notice, the tool's name and version, and the agreement.
    static std::string licenseText();

private:
    std::string name;
};

} // namespace version
} // namespace cli
