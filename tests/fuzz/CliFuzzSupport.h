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

inline cli::framework::Lexer toolLexer()
{
    return cli::framework::Framework::lexerFor(toolFramework()->buildCommands());
}

} // namespace clifuzz
