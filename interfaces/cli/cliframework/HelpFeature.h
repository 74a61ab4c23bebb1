// The framework's built-in help: the "help" command, and the detailed help of one
// command given with "-help".
#pragma once

#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CommandSpec.h"
#include "interfaces/cli/cliframework/FeatureBase.h"

namespace cli {
namespace framework {

class HelpFeature : public FeatureBase {
public:
    HelpFeature();
    // Help on that one command.
    explicit HelpFeature(const CommandSpec& command);
    ~HelpFeature() override {}

    ResultBase* run(CommandSpecId id, const ParsedCommand& command) override;
    void getPaths(std::vector<CommandSpec>& paths) override;

    // True when the filter occurs anywhere in the name, ignoring case.
    static bool matchCommandName(const std::string& filter, const std::string& name);

private:
    std::string name;
    CommandSpec command;
};

} // namespace framework
} // namespace cli
