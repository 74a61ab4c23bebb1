// The version command: its declaration, the properties it reports for each
// option, and the licence text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interfaces/cli/cliframework/ObjectListResult.h"
#include "tool/LicenseText.h"
#include "tool/VersionFeature.h"

namespace {

using cli::framework::ObjectListResult;
using cli::framework::ParsedCommand;
using cli::framework::ResultBase;
using cli::version::VersionFeature;

// Builds a parsed command with the verb "version" and the given options. A flag such as -all
// carries an empty value, and -display carries its argument.
ParsedCommand versionCommand(std::map<std::string, std::string> options)
{
    ParsedCommand parsed;
    parsed.verb = "version";
    parsed.options = std::move(options);
    return parsed;
}

// The one object's name and its property names, in order.
std::vector<std::string> propertyNames(const ObjectListResult& result, std::string* objectName = nullptr)
{
    std::vector<std::string> names;
    // Expects exactly one object. The names come back in iteration order, so the vector comparison
    // in the tests checks the order of the properties as well as which ones are present.
    EXPECT_EQ(result.getCount(), 1);
    const auto& object = *result.objectsBegin();
    if (objectName)
        *objectName = object.first;
    for (auto it = object.second.propertiesBegin(); it != object.second.propertiesEnd(); ++it)
        names.push_back(it->first);
    return names;
}

TEST(VersionFeature, DeclaresOneCommandWithAllAndDisplay)
{
    VersionFeature feature;
    std::vector<cli::framework::CommandSpec> paths;
    feature.getPaths(paths);
    // getPaths declares one command only, and its id 0 is the id the later tests pass to run.
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].id, 0);
    EXPECT_EQ(paths[0].name, "Version");
    EXPECT_EQ(paths[0].verb, "version");
    ASSERT_EQ(paths[0].options.size(), 2u);
    EXPECT_EQ(paths[0].options[0].name, "-all");
    EXPECT_EQ(paths[0].options[1].name, "-display");
}

TEST(VersionFeature, PropertiesByOption)
{
    // Each case maps a set of options to the property names expected in the output. The value of
    // -display is matched to "license" without regard to case, and it is not split on commas. Any
    // other value falls back to the default three properties.
    const struct {
        const char* label;
        std::map<std::string, std::string> options;
        std::vector<std::string> names;
    } cases[] = {
        {"plain", {}, {"Name", "Version", "Description"}},
        {"all", {{"-all", ""}}, {"Name", "Version", "Description", "License"}},
        {"display license", {{"-display", "license"}}, {"License"}},
        {"display any case", {{"-display", "LiCeNsE"}}, {"License"}},
        {"display other", {{"-display", "Name"}}, {"Name", "Version", "Description"}},
        {"display list is not split", {{"-display", "Name,license"}}, {"Name", "Version", "Description"}},
    };
    for (const auto& c : cases) {
        VersionFeature feature;
        std::unique_ptr<ResultBase> result(feature.run(0, versionCommand(c.options)));
        // Because this is ASSERT_NE, a result of another type ends the whole test at the first
        // case that produces it. The label identifies which case that was.
        auto* list = dynamic_cast<ObjectListResult*>(result.get());
        ASSERT_NE(list, nullptr) << c.label;
        std::string objectName;
        EXPECT_EQ(propertyNames(*list, &objectName), c.names) << c.label;
        EXPECT_EQ(objectName, "Version Information");
        EXPECT_EQ(result->getErrorCode(), 0);
    }
}

TEST(VersionFeature, ValuesAndLicenseText)
{
    VersionFeature feature;
    std::unique_ptr<ResultBase> result(feature.run(0, versionCommand({{"-all", ""}})));
    // The static_cast depends on the earlier test having shown that run returns an
    // ObjectListResult.
    const auto& properties = static_cast<ObjectListResult*>(result.get())->objectsBegin()->second;
    EXPECT_EQ(properties["Name"], "Tavlo(R) Pelmora Tool");
    EXPECT_EQ(properties["Version"], "4.0.4");
    EXPECT_EQ(properties["Description"], "Tavlo SSD Pelmora Tool is used to determine the health of attached drives.");
    EXPECT_EQ(properties["License"],
              cli::version::LICENSE_NOTICE + "\nTavlo(R) Pelmora Tool 4.0.4\n\n" + cli::version::LICENSE_AGREEMENT);
    // The notice ends in '\n' and the joining text begins with "\n". The licence text therefore
    // has a blank line between the notice and the "Tavlo(R) Pelmora Tool 4.0.4" line.
    ASSERT_FALSE(cli::version::LICENSE_NOTICE.empty());
    EXPECT_EQ(cli::version::LICENSE_NOTICE.back(), '\n');
    EXPECT_NE(cli::version::LICENSE_AGREEMENT.find("AS IS"), std::string::npos);
}

TEST(VersionFeature, OtherCommandIdIsNotImplemented)
{
    VersionFeature feature;
    // Id 1 is not among the declared commands, so run returns error code 3. The message names both
    // the id and the feature.
    std::unique_ptr<ResultBase> result(feature.run(1, versionCommand({})));
    EXPECT_EQ(result->getErrorCode(), 3);
    EXPECT_EQ(result->outputText(),
              "Error: CommandSpecId 1 of Feature Version is not supported in the current context.");
}

} // namespace
