// The tool's command line as the fuzz targets see it: the framework with the program's
// features, and the lexer over their names as one run builds it.
#pragma once

#include <string>
#include <vector>

#include "interfaces/cli/cliframework/Framework.h"
#include "interfaces/cli/cliframework/Lexer.h"
#include "tool/PelmoraFeature.h"
#include "tool/VersionFeature.h"

namespace clifuzz {

inline cli::framework::Framework* toolFramework()
{
    static cli::framework::Framework* framework = [] {
        cli::framework::Framework* f = cli::framework::Framework::getInstance();
        f->addFeature("Pelmora", new plm::PelmoraFeature());
        f->addFeature("Version", new cli::version::VersionFeature());
        f->toolName = "pelmora";
        return f;
    }();
    return framework;
}

inline cli::framework::Lexer lexerFor(const std::vector<cli::framework::CommandEntry>& commands)
{
    std::vector<std::string> verbs, targets, options, properties;
    for (const auto& entry : commands) {
        verbs.push_back(entry.commandSpec.verb);
        for (const auto& part : entry.commandSpec.targets)
            targets.push_back(part.name);
        for (const auto& part : entry.commandSpec.options) {
            options.push_back(part.name);
            if (!part.shortName.empty())
                options.push_back(part.shortName);
        }
        for (const auto& part : entry.commandSpec.properties)
            properties.push_back(part.name);
    }
    return cli::framework::Lexer(verbs, targets, options, properties);
}

inline cli::framework::Lexer toolLexer()
{
    return lexerFor(toolFramework()->buildCommands());
}

} // namespace clifuzz
