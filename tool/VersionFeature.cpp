/*
 * Handles the version command. getPaths declares a single command with id 0 that takes -all and
 * -display. For that id, run builds a "Version Information" entry with the tool's name, version
 * and description. With -all the licence text is added to it, and with -display license the entry
 * holds the licence alone. Any other id gets a not-implemented error.
 */
#include "tool/VersionFeature.h"

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/ErrorResult.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/cli/cliframework/Parser.h"
#include "interfaces/cli/cliframework/PropertyListResult.h"
#include "tool/LicenseText.h"

namespace cli {
namespace version {

using namespace framework;

const std::string PLM_TOOL_VERSION = "4.0.4";
const std::string TOOL_DISPLAY_NAME = "Tavlo(R) Pelmora Tool";
const std::string TOOL_DESCRIPTION = "Tavlo SSD Pelmora Tool is used to determine the health of attached drives.";

namespace {
// The -display value is lowercased before this comparison, so "License" and "LICENSE" also match.
const std::string LICENSE_DISPLAY_VALUE = "license";
} // namespace

VersionFeature::VersionFeature() : name("Version") {}

VersionFeature::~VersionFeature() {}

void VersionFeature::getPaths(std::vector<CommandSpec>& paths)
{
    CommandSpec command(0, "Version", VERB_VERSION,
                        "Show tool version information. Use '-all' or '-display license' to display the tool's "
                        "End-User License agreement.");
    command.addOption(OPTION_ALL);
    command.addOption(OPTION_DISPLAY);
    paths.push_back(command);
}

ResultBase* VersionFeature::run(CommandSpecId id, const ParsedCommand& command)
{
    CLI_TRACE("run");
    // Only id 0 is declared by getPaths.
    if (id != 0)
        return new NotImplementedErrorResult(id, name);
    return buildVersionResult(command);
}

std::string VersionFeature::licenseText()
{
    // The notice, a line with the display name and version, a blank line, then the agreement.
    return LICENSE_NOTICE + "\n" + TOOL_DISPLAY_NAME + " " + PLM_TOOL_VERSION + "\n\n" + LICENSE_AGREEMENT;
}

ObjectListResult* VersionFeature::buildVersionResult(const ParsedCommand& command)
{
    ObjectListResult* result = new ObjectListResult();
    const std::string license = licenseText();

    PropertyListResult details;
    details.insert("Name", TOOL_DISPLAY_NAME);
    details.insert("Version", PLM_TOOL_VERSION);
    details.insert("Description", TOOL_DESCRIPTION);

    bool hasAll = false;
    bool hasDisplay = false;
    Parser::getOptionValue(command, OPTION_ALL.name, &hasAll);
    const std::string display = Parser::getOptionValue(command, OPTION_DISPLAY.name, &hasDisplay);
    // -all wins over -display. It keeps the name, version and description and appends the licence.
    if (hasAll) {
        details.insert("License", license);
    } else if (hasDisplay && toLowerCopy(display) == LICENSE_DISPLAY_VALUE) {
        // The details are reset so that only the License entry remains.
        details = PropertyListResult();
        details.insert("License", license);
    }

    result->insert("Version Information", details);
    return result;
}

} // namespace version
} // namespace cli
