// Program entry: one command per run. The framework parses the arguments and
// runs the one matching command; its result is printed and its error code is
// the exit status.
#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "core/Logging.h"
#include "interfaces/cli/cliframework/Framework.h"
#include "interfaces/cli/cliframework/ResultBase.h"
#include "tool/ExitStatus.h"
#include "tool/PelmoraFeature.h"
#include "tool/VersionFeature.h"

int main(int argc, char** argv)
{
    using cli::framework::Framework;

    Framework* framework = Framework::getInstance();
    framework->addFeature("Pelmora", new plm::PelmoraFeature());
    framework->addFeature("Version", new cli::version::VersionFeature());
    framework->toolName = argc > 0 ? argv[0] : "";

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);

    int exitStatus = 0;
    cli::framework::ResultBase* result = framework->execute(arguments);
    errno = 0;
    if (result != nullptr) {
        exitStatus = plm::toExitStatus(result->getErrorCode());
        std::cout << result->output() << std::endl;
        delete result;
    }

    SXV_LOG_DEBUG << "Tool Verison: " << cli::version::PLM_TOOL_VERSION;
    std::string argumentText;
    for (const std::string& argument : arguments)
        argumentText += argument + " ";
    SXV_LOG_DEBUG << "CLI Arguments: " << argumentText;
    // A result or a log that never reached its file is a failed run, not a silent success.
    exitStatus = plm::checkWritten(exitStatus, std::cout, std::cerr);

    delete framework;
    return exitStatus;
}
