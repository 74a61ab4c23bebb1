// The base of every provider of commands: its specifications, the common option checks
// and running one command.
#pragma once

#include <vector>

#include "interfaces/cli/cliframework/CommandSpec.h"
#include "interfaces/cli/cliframework/Parser.h"
#include "interfaces/cli/cliframework/ResultBase.h"

namespace cli {
namespace framework {

class FeatureBase {
public:
    FeatureBase();
    virtual ~FeatureBase() {}

    // Runs the command `id`; returns a new result owned by the caller.
    virtual ResultBase* run(CommandSpecId id, const ParsedCommand& command) = 0;

    // Null when the command may run, else a new error result owned by the caller. The
    // default checks the common options "-all", "-display", "-help" and "-output".
    virtual ResultBase* validate(const ParsedCommand& command);

    // Appends the specifications of all the feature's commands.
    virtual void getPaths(std::vector<CommandSpec>& paths) = 0;
};

} // namespace framework
} // namespace cli
