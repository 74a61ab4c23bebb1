// Small features of the tests' own for driving the command-line framework: a drive-like
// feature with four commands and a version-like feature, both recording what reached
// them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/ErrorResult.h"
#include "interfaces/cli/cliframework/FeatureBase.h"
#include "interfaces/cli/cliframework/ObjectListResult.h"
#include "interfaces/cli/cliframework/ObjectResult.h"
#include "interfaces/cli/cliframework/PropertyListResult.h"

namespace testsupport {

namespace fw = cli::framework;

// What the framework handed to a feature; shared with the test, since the framework
// owns and deletes the feature.
struct FeatureLog {
    // Counts every call to run, including calls with an id the feature rejects.
    int runs = 0;
    // Stays -1 until the first run, so a test can tell that no command reached the feature.
    int lastId = -1;
    // A copy of the whole parsed command from the latest run; each run overwrites it.
    fw::ParsedCommand lastCommand;
    // Raised by each feature's destructor. Because the log is held through a shared pointer, it
    // outlives the feature, and the test can check that the framework deleted it.
    int destroyed = 0;
};

// The values double as the CommandSpecIds given to each CommandSpec. run accepts only ids from
// LIST_DRIVES through SECURE_ERASE.
enum DriveCommand { LIST_DRIVES = 0, SHOW_SMART = 1, START_SCAN = 2, SECURE_ERASE = 3 };

class DriveFeature : public fw::FeatureBase {
public:
    explicit DriveFeature(std::shared_ptr<FeatureLog> log) : log_(std::move(log)) {}
    ~DriveFeature() override { ++log_->destroyed; }

    // Each spec takes its id from DriveCommand, so the id that run receives names the command that
    // matched. The erase description holds a line break.
    void getPaths(std::vector<fw::CommandSpec>& paths) override
    {
        fw::CommandSpec list(LIST_DRIVES, "ListDrives", fw::VERB_SHOW, "List the attached drives.");
        list.addTarget("-drive", false, "Index|SerialNumber", false, "Device index or serial number");
        paths.push_back(list);

        fw::CommandSpec smart(SHOW_SMART, "ShowSmart", fw::VERB_SHOW, "Show SMART attributes.");
        smart.addOption(fw::OPTION_ALL);
        smart.addOption(fw::OPTION_DISPLAY);
        smart.addTarget("-drive", true, "Index|SerialNumber", true, "Device index or serial number is required.");
        smart.addTarget("-smart", true, "id", false, "Smart target is required.");
        paths.push_back(smart);

        fw::CommandSpec scan(START_SCAN, "StartScan", fw::VERB_START, "Start a health scan.");
        scan.addTarget("-drive", true, "Index|SerialNumber", true, "Device index or serial number is required.");
        scan.addTarget("-scan", true, "Health|Logs", false, "Scan to run.");
        scan.addProperty("FullScan", false, "true|false", true, "Read the whole drive.");
        scan.addProperty("Path", false, "path", true, "Where the logs go.");
        paths.push_back(scan);

        fw::CommandSpec erase(SECURE_ERASE, "SecureErase", fw::VERB_DELETE, "Erase a drive.\nAll data is lost.");
        erase.addOption(fw::OPTION_FORCE);
        erase.addTarget("-drive", true, "Index|SerialNumber", true, "Device index or serial number is required.");
        paths.push_back(erase);
    }

    // The call is logged before the id is checked, so a rejected id still shows in the log. An id
    // outside LIST_DRIVES..SECURE_ERASE gets a NotImplementedErrorResult. Every known id gets the
    // same object: a count and one nested drive object, whose model text holds double quotes.
    fw::ResultBase* run(fw::CommandSpecId id, const fw::ParsedCommand& command) override
    {
        ++log_->runs;
        log_->lastId = id;
        log_->lastCommand = command;
        if (id < LIST_DRIVES || id > SECURE_ERASE)
            return new fw::NotImplementedErrorResult(id, "DriveFeature");
        auto* result = new fw::ObjectResult("Drives");
        result->insert("Count", "1");
        auto* drive = new fw::ObjectResult();
        drive->insert("Model Number", "TV-1000 \"Pro\"");
        drive->insert("Healthy", "True");
        result->insert("Drive 0", drive);
        return result;
    }

private:
    std::shared_ptr<FeatureLog> log_;
};

// The licence text holds everything a document writer must escape.
inline const std::string TEST_LICENSE = "Licence \"A\" & <terms>\nC:\\path\ttab";

// Declares a single spec, with id 0, under the version verb.
class VersionFeature : public fw::FeatureBase {
public:
    explicit VersionFeature(std::shared_ptr<FeatureLog> log) : log_(std::move(log)) {}
    ~VersionFeature() override { ++log_->destroyed; }

    void getPaths(std::vector<fw::CommandSpec>& paths) override
    {
        fw::CommandSpec version(0, "Version", fw::VERB_VERSION,
                                "Show tool version information. Use '-all' or '-display license' to display the "
                                "tool's End-User License agreement.");
        version.addOption(fw::OPTION_ALL);
        version.addOption(fw::OPTION_DISPLAY);
        paths.push_back(version);
    }

    // Like DriveFeature::run, it records the call first, then builds a list of three properties.
    fw::ResultBase* run(fw::CommandSpecId id, const fw::ParsedCommand& command) override
    {
        ++log_->runs;
        log_->lastId = id;
        log_->lastCommand = command;
        auto* objects = new fw::ObjectListResult();
        fw::PropertyListResult list;
        list.insert("Name", "Tavlo(R) Pelmora Tool");
        list.insert("Version", "4.0.4");
        list.insert("Description", "Tavlo SSD Pelmora Tool is used to determine the health of attached drives.");
        // Only the "-all" option adds the licence here; the shown code never checks "-display".
        if (command.options.count("-all"))
            list.insert("License", TEST_LICENSE);
        objects->insert("Version Information", list);
        return objects;
    }

private:
    std::shared_ptr<FeatureLog> log_;
};

} // namespace testsupport
