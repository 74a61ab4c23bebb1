// The dispatch of the drive commands and the job requests they build.
#include <iostream>
#include <limits>
#include <string>

#include "core/Attribute.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "core/System.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureConstants.h"
#include "features/format/Properties.h"
#include "features/health_scan/Properties.h"
#include "features/smart/Properties.h"
#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/cli/cliframework/Logger.h"
#include "interfaces/sxvi/interface/JobNames.h"
#include "interfaces/sxvi/interface/JobRequest.h"
#include "tool/PelmoraFeature.h"

namespace plm {

using namespace cli::framework;
namespace sxvi = sxv::interfaces::sxvi;
namespace strings = sxv::core::strings;
using sxv::core::Attribute;
using sxv::core::xml::XmlObject;

namespace {

const std::string TRUE_VALUE = "true";
const std::string FALSE_VALUE = "false";

bool isTrueOrFalse(const std::string& value)
{
    return strings::equals(value, TRUE_VALUE, true) || strings::equals(value, FALSE_VALUE, true);
}

// The scan parameters each "-scan" value asks for, all sent as "true".
struct ScanSelection {
    const char* value;
    Attribute (*parameters[2])();
};

const ScanSelection SCAN_SELECTIONS[] = {
    {"Health", {sxv::features::health_scan::properties::HealthScan, nullptr}},
    {"DataIntegrity", {sxv::features::health_scan::properties::DataIntegrityScan, nullptr}},
    {"ReadScan", {sxv::features::health_scan::properties::ReadScan, nullptr}},
    {"Logs",
     {sxv::features::health_scan::properties::StoreLogs, sxv::features::health_scan::properties::IncludeSystemParser}},
    // "-scan" without a value: the health scan and the drive logs.
    {"", {sxv::features::health_scan::properties::HealthScan, sxv::features::health_scan::properties::StoreLogs}},
};

const std::string NOT_ON_THIS_SYSTEM = "This feature is not supported on this operating system.";
const std::string NO_DRIVE_SCANNED = "No device selected.";

// True when the reply's job output holds at least one drive object.
bool hasDriveResults(const XmlObject* reply)
{
    if (reply == nullptr)
        return false;
    for (const auto& child : reply->objects) {
        if (strings::equals(child->getAttribute(sxv::core::xml::tags::Category), sxv::core::xml::categories::Output,
                            true))
            return !child->objects.empty();
    }
    return false;
}

} // namespace

ResultBase* PelmoraFeature::run(CommandSpecId id, const ParsedCommand& command)
{
    CLI_TRACE("run");
    if (ErrorResult* logError = applyLogOption(command))
        return logError;
    // Before any drive is looked for: without the rights, drives would be left out or
    // listed wrong, and an index read from such a list could name another drive for root.
    if (!mayReachDrives(sxv::core::System().getPrivileges())) {
        SXV_LOG_ERROR << NEEDS_ROOT;
        return new ErrorResult(error_codes::NO_PERMISSION, NEEDS_ROOT, "");
    }

    switch (id) {
    case SHOW_DEVICES: return showDevices(sxvi::jobs::TavloSSD, command);
    case START_SCAN: return startScan(command);
    case SECURE_ERASE: return secureErase(command);
    case SHOW_SMART: return showDevices(sxvi::jobs::SMART, command);
    default: return new NotImplementedErrorResult(id, name);
    }
}

ResultBase* PelmoraFeature::finishCommand(const XmlObject& request, const std::string& rootName, bool listOfDrives)
{
    std::unique_ptr<XmlObject> reply(new XmlObject());
    std::unique_ptr<ErrorResult> failure(sendAndReceive(request, reply));
    // A drive the system refused fails the list, but every drive is still listed, the
    // refused one with the refusal as its status.
    const bool listAnyway = listOfDrives && failure && failure->getErrorCode() == error_codes::NO_PERMISSION &&
                            hasDriveResults(reply.get());
    if (failure && !listAnyway)
        return failure.release();
    ObjectResult* result = buildResult(reply.get());
    result->setRoot(rootName);
    if (failure)
        result->setErrorCode(failure->getErrorCode());
    return result;
}

ResultBase* PelmoraFeature::showDevices(const std::string& jobName, const ParsedCommand& command)
{
    std::string selection;
    getDeviceSelection(command, selection);
    std::unique_ptr<XmlObject> request =
        sxvi::buildRequest(jobName, sxvi::xml::tags::types::GetProperties, true, selection);

    std::vector<std::string> keys;
    if (jobName == sxvi::jobs::TavloSSD)
        keys = defaultDisplayProperties;

    bool hasDisplay = false;
    const std::string display = Parser::getOptionValue(command, OPTION_DISPLAY.name, &hasDisplay);
    if (hasDisplay)
        keys = strings::split(display, ",");

    bool hasAll = false;
    Parser::getOptionValue(command, OPTION_ALL.name, &hasAll);
    if (!hasAll) {
        for (const std::string& key : keys)
            sxvi::addRequestedProperty(*request, Attribute(key, key, sxv::core::attribute_types::String()));
    }

    const std::string id = Parser::getTargetValue(command, TARGET_SMART.name);
    if (!id.empty())
        sxvi::addRequestParameter(*request, sxv::features::smart::properties::ID(), id);

    return finishCommand(*request, "Tavlo SSDs", jobName == sxvi::jobs::TavloSSD);
}

ResultBase* PelmoraFeature::startScan(const ParsedCommand& command)
{
    namespace health = sxv::features::health_scan::properties;
    std::string selection;
    getDeviceSelection(command, selection);
    std::unique_ptr<XmlObject> request =
        sxvi::buildRequest(sxvi::jobs::HealthScan, sxvi::xml::tags::types::Method, true, selection);

    // A value that names no scan adds no scan parameter; the job then refuses
    // the request as invalid input, after the property checks below.
    const std::string scan = Parser::getTargetValue(command, TARGET_SCAN.name);
    const ScanSelection* selected = nullptr;
    for (const ScanSelection& candidate : SCAN_SELECTIONS) {
        if (strings::equals(scan, candidate.value, true)) {
            selected = &candidate;
            break;
        }
    }
    if (selected != nullptr) {
        for (Attribute (*parameter)() : selected->parameters) {
            if (parameter != nullptr)
                sxvi::addRequestParameter(*request, parameter(), TRUE_VALUE);
        }
    }

    ErrorResult* error = nullptr;
    const auto mustBeBoolean = [](const std::string& key) {
        return new ErrorResult(error_codes::BAD_SCAN_PROPERTY, "Must specify true|false for the given property: " + key,
                               "");
    };

    bool present = false;
    const std::string fullScanKey = health::FullScan().getKey();
    const std::string fullScan = Parser::getPropertyValue(command, fullScanKey, &present);
    if (present) {
        if (isTrueOrFalse(fullScan))
            sxvi::addRequestParameter(*request, health::FullScan(), fullScan);
        else
            error = mustBeBoolean(fullScanKey);
    }

    if (error == nullptr) {
        const std::string includeOsKey = health::IncludeOS().getKey();
        const std::string includeOs = Parser::getPropertyValue(command, includeOsKey, &present);
        // Unless asked, the drive holding the running system is left alone,
        // as the property's help text says.
        if (!present)
            sxvi::addRequestParameter(*request, health::IncludeOS(), FALSE_VALUE);
        else if (isTrueOrFalse(includeOs))
            sxvi::addRequestParameter(*request, health::IncludeOS(), includeOs);
        else
            error = mustBeBoolean(includeOsKey);
    }

    const std::string pathKey = health::Path().getKey();
    const std::string path = Parser::getPropertyValue(command, pathKey, &present);
    if (present) {
        if (!path.empty())
            sxvi::addRequestParameter(*request, health::Path(), path);
        else if (error == nullptr)
            error = new ErrorResult(error_codes::BAD_SCAN_PROPERTY,
                                    "Must specify a value for the given property: " + pathKey, "");
    }

    if (error != nullptr)
        return error;

    // The data-integrity scan works on a drive letter, which this system does
    // not have: refused here rather than answered with a scan of nothing.
    bool hasPath = false;
    Parser::getPropertyValue(command, pathKey, &hasPath);
    const bool dataIntegrity =
        selected != nullptr && selected->parameters[0] == sxv::features::health_scan::properties::DataIntegrityScan;
    if (dataIntegrity || hasPath) {
        return new ErrorResult(error_codes::JOB_FAILURE, NOT_ON_THIS_SYSTEM, "");
    }

    // A scan that found no drive checked nothing: never a success.
    std::unique_ptr<XmlObject> reply(new XmlObject());
    std::unique_ptr<ErrorResult> failure(sendAndReceive(*request, reply));
    const bool drives = hasDriveResults(reply.get());
    const bool driveFailed = failure && (failure->getErrorCode() == error_codes::JOB_FAILURE ||
                                         failure->getErrorCode() == error_codes::NO_PERMISSION);
    if (failure && (!driveFailed || !drives))
        return failure.release();
    if (!drives)
        return new ErrorResult(error_codes::JOB_FAILURE, NO_DRIVE_SCANNED, "");
    ObjectResult* result = buildResult(reply.get());
    result->setRoot("Scan Results");
    if (failure) {
        // A drive failed, was refused or could not be checked: every drive's
        // result is still shown, with the first failure and a failing code.
        sxv::core::Status status;
        delete checkReplyStatus(reply.get(), status);
        result->insert("Status", status.getMessage());
        if (result->getErrorCode() == 0)
            result->setErrorCode(error_codes::JOB_FAILURE);
    }
    return result;
}

ResultBase* PelmoraFeature::secureErase(const ParsedCommand& command)
{
    bool force = false;
    Parser::getOptionValue(command, OPTION_FORCE.name, &force);
    if (!force) {
        ConfirmationPrompt prompt;
        prompt.message = "WARNING! You have selected to erase the drive! This will delete all data on the drive. ";
        prompt.question = "Proceed with the erase?";
        if (ResultBase* cancelled = promptForConfirmation(prompt))
            return cancelled;
    }

    std::string selection;
    getDeviceSelection(command, selection);
    std::unique_ptr<XmlObject> request =
        sxvi::buildRequest(sxvi::jobs::Format, sxvi::xml::tags::types::Method, true, selection);
    sxvi::addRequestParameter(*request, sxv::features::format::properties::Type(),
                              sxv::features::format::types::DELETE_TYPE);
    sxvi::addRequestParameter(*request, sxv::features::format::properties::Force(), force ? TRUE_VALUE : FALSE_VALUE);

    // With "-output json" or "nvmxml" standard output carries one document
    // only; the note goes to standard error there.
    std::string outputForm = Parser::getOptionValue(command, OPTION_OUTPUT.name);
    const bool textOutput = outputForm.empty() || stringsIEqual(outputForm, OUTPUT_NAME_TEXT);
    std::ostream& note = textOutput ? std::cout : std::cerr;
    note << "Erasing drive..." << std::endl;
    return finishCommand(*request, "Delete", false);
}

ResultBase* PelmoraFeature::promptForConfirmation(const ConfirmationPrompt& prompt)
{
    std::cerr << prompt.message << std::endl;
    std::cerr << prompt.question << " (Y|N): " << std::flush;

    char answer = 'n';
    if (!std::cin.get(answer))
        answer = 'n';
    if (answer != '\n') {
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    if (answer == 'Y' || answer == 'y')
        return nullptr;
    return new SimpleResult("Cancelled");
}

} // namespace plm
