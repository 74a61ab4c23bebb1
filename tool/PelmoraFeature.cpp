/*
 * Defines the command-line parts, the default display keys and the root-rights check that the
 * command dispatch uses. The constructor sets up logging, registers the four jobs the commands
 * send requests to, and prepares the device manager with a product identifier, SATA/SCSI generic
 * and NVMe finders and an extension. getPaths builds the command specs that the parser matches.
 * The dispatch calls applyLogOption first on every command, before the rights check; it validates
 * the "-log" path, opens the file and moves logging from memory to that file.
 */
#include "tool/PelmoraFeature.h"

#include <cerrno>
#include <string>

#include "core/Files.h"
#include "core/Logging.h"
#include "core/Properties.h"
#include "device_finder_extensions/linux/device_finder_extension_lsi_linux/DeviceFinderExtension_LSI_Linux.h"
#include "device_finders/linux/device_finder_nvme/DeviceFinder_NVME.h"
#include "device_finders/linux/device_finder_sg/DeviceFinder_SG.h"
#include "features/health_scan/Properties.h"
#include "features/product_identifiers/ProductIdentifier.h"
#include "interfaces/cli/cliframework/CliFrameworkTypes.h"
#include "interfaces/sxvi/jobs/FormatJob.h"
#include "interfaces/sxvi/jobs/HealthScanJob.h"
#include "interfaces/sxvi/jobs/SMARTJob.h"
#include "interfaces/sxvi/jobs/TavloSSDJob.h"

namespace plm {

using namespace cli::framework;
namespace logging = sxv::core::global_logging;
namespace sxvi = sxv::interfaces::sxvi;

// Shares the name "-tavlossd" with TARGET_DEVICE_REQUIRED, so getDeviceSelection, which reads this
// part's name, finds the drive in commands built with either part.
const CommandPart TARGET_DEVICE{"-tavlossd", false, "Index|SerialNumber", false, "Device index or serial number",
                                "",          false};
const CommandPart TARGET_DEVICE_REQUIRED{
    "-tavlossd", true, "Index|SerialNumber", true, "Device index or serial number is required.", "", false};
const CommandPart TARGET_LOG{"-log", false, "Filename", true, "A filename is required.", "", false};
const CommandPart TARGET_SCAN{
    "-scan",
    true,
    "Health|DataIntegrity|ReadScan|Logs",
    false,
    "Scan can be used to select a specific item related to drive health. Default behavior is running the health "
    "scan and saving drive logs. A user can also specify a specific health feature including health scan (Health), "
    "data integrity scan (DataIntegrity), read scan (ReadScan), or saving of drive logs (Logs).",
    "",
    false};
// showDevices reads this part's value and, when it is not empty, adds it as the ID request
// parameter, which filters the SMART attributes.
const CommandPart TARGET_SMART{"-smart", true, "id", false, "Smart target is required.", "", false};

// The keys the device-list job requests when no "-display" is given; "-display" replaces the whole
// list, and with "-all" no key is requested at all.
const std::vector<std::string> defaultDisplayProperties = {
    sxv::core::properties::ModelNumber().getKey(),     sxv::core::properties::SerialNumber().getKey(),
    sxv::core::properties::Firmware().getKey(),        sxv::core::properties::ProductFamily().getKey(),
    sxv::core::properties::Index().getKey(),           sxv::core::properties::DevicePath().getKey(),
    sxv::core::properties::DeviceStatus().getKey(),    sxv::core::properties::OpalState().getKey(),
    sxv::core::properties::eDriveSupported().getKey(),
};

const std::string NEEDS_ROOT = "This command needs root rights to reach the drives: run it as root, or give the "
                               "program the capabilities CAP_SYS_ADMIN and CAP_SYS_RAWIO.";

// Root by effective user id, or both capabilities together: a non-root process holding only
// CAP_SYS_ADMIN gets false, and the command fails with NO_PERMISSION before any drive is looked
// for.
bool mayReachDrives(const sxv::core::Privileges& privileges)
{
    using sxv::core::Privileges;
    return privileges.effectiveUser == 0 || (privileges.hasCapability(Privileges::CAPABILITY_SYS_ADMIN) &&
                                             privileges.hasCapability(Privileges::CAPABILITY_SYS_RAWIO));
}

// Only an access refusal gives NO_PERMISSION; every other status gives JOB_FAILURE. The difference
// matters because finishCommand and startScan still list the drives on NO_PERMISSION but not on
// most other failures.
int32_t errorCodeOf(const sxv::core::Status& status)
{
    return sxv::core::isAccessRefused(status) ? error_codes::NO_PERMISSION : error_codes::JOB_FAILURE;
}

PelmoraFeature::PelmoraFeature() : name("PelmoraFeature")
{
    logging::setUp();
    interface.reset(new sxvi::SXVInterface(true));

    // One job for each request that run dispatches: the device list, SMART, the health scan and
    // the format that secure erase uses.
    interface->registerJob(sxvi::TavloSSDJob());
    interface->registerJob(sxvi::SMARTJob());
    interface->registerJob(sxvi::HealthScanJob());
    interface->registerJob(sxvi::FormatJob());

    sxv::core::DeviceManager& manager = interface->getDeviceManager();
    manager.setIdentifyOnScan(true);
    manager.addProductIdentifier(sxv::features::product_identifiers::tavlo_ssd::ProductIdentifier());
    // The finders list each disk's partitions and mark those holding the
    // running system's root or boot file system: the health scan leaves such
    // a drive alone unless asked ("IncludeOS").
    sxv::device_finders::sg::DeviceFinder sgFinder;
    sgFinder.setLogicalScan(true);
    manager.addDeviceFinder(sgFinder);
    sxv::device_finders::nvme::DeviceFinder nvmeFinder;
    nvmeFinder.setLogicalScan(true);
    manager.addDeviceFinder(nvmeFinder);
    manager.addDeviceFinderExtension(sxv::device_finder_extensions::lsi::DeviceFinderExtension());
}

PelmoraFeature::~PelmoraFeature()
{
    interface.reset();
}

void PelmoraFeature::getPaths(std::vector<CommandSpec>& paths)
{
    // The drive target is optional here, so the selection may be empty; the erase and SMART specs
    // below use the required form.
    CommandSpec devices(SHOW_DEVICES, "TavloSSD", VERB_SHOW, "Get a list of Tavlo SSDs attached to a system.");
    devices.addOption(OPTION_HELP);
    devices.addTarget(TARGET_DEVICE);
    devices.addTarget(TARGET_LOG);
    paths.push_back(devices);

    CommandSpec scan(START_SCAN, "Scan", VERB_START,
                     "Run a health scan. Default is to run scans that analyze drive logs, SMART data, and idenfity "
                     "data in addition to saving drive logs.");
    scan.addOption(OPTION_HELP);
    scan.addTarget(TARGET_SCAN);
    scan.addTarget(TARGET_DEVICE);
    scan.addTarget(TARGET_LOG);
    namespace health = sxv::features::health_scan::properties;
    // When this property is absent, startScan sends it as false, matching this help text.
    scan.addProperty(health::IncludeOS().getKey(), false, "true|false", true,
                     "Determines whether OS drive is allowed to be included in scan. Default is false.");
    scan.addProperty(health::FullScan().getKey(), false, "true|false", true,
                     "Determines whether full scan or fast scan. Default is fast scan (false).");
    // Accepted by the parser, but startScan refuses any use of it with NOT_ON_THIS_SYSTEM, because
    // this system has no drive letters.
    scan.addProperty(health::Path().getKey(), false, "(drive letter)", true,
                     "Specify a drive letter to run the data integrity scan on.");
    paths.push_back(scan);

    // Without "-force" secureErase asks for confirmation on standard error first; the option's
    // value is also passed to the format job as its Force parameter.
    CommandSpec erase(SECURE_ERASE, "SecureErase", VERB_DELETE,
                      "Secure erase the selected device. To by-pass the prompt, specify the -force option.\n"
                      "WARNING! SECURE ERASE WILL ERASE ALL DATA ON THE DRIVE!");
    erase.addOption(OPTION_HELP);
    erase.addOption(OPTION_FORCE);
    erase.addTarget(TARGET_DEVICE_REQUIRED);
    erase.addTarget(TARGET_LOG);
    paths.push_back(erase);

    // The SMART job has no default keys: without "-display" showDevices requests none, just as
    // with "-all".
    CommandSpec smart(SHOW_SMART, "SMART", VERB_SHOW,
                      "Show device's SMART attributes. Each attribute could have the following properties: ID, "
                      "Description, Normalized, Threshold, Worst, Status, and Action. Specific properties can be "
                      "selected using the -display option and providing a comma-separated list of Properties. "
                      "Results can be filtered by specifying an ID.");
    smart.addOption(OPTION_HELP);
    smart.addOption(OPTION_DISPLAY);
    smart.addOption(OPTION_ALL);
    smart.addTarget(TARGET_SMART);
    smart.addTarget(TARGET_DEVICE_REQUIRED);
    paths.push_back(smart);
}

void PelmoraFeature::getDeviceSelection(const ParsedCommand& command, std::string& selection)
{
    // An empty string when the command names no drive.
    selection = Parser::getTargetValue(command, TARGET_DEVICE.name);
}

namespace {

// What "-log" accepts as the file's name; the folders before it may be anything the path
// rules of core::files let through.
const std::string LOG_FILE_NAME_RULE = "the file name may hold only letters, digits, \".\", \"_\" and \"-\", and "
                                       "may not begin with \".\" or \"-\" or end with \".\"";

// Checks only the last path component. "run_1.log" passes; "", ".log", "-x", "log." and "a b"
// fail.
bool isPortableFileName(const std::string& name)
{
    if (name.empty() || name.front() == '.' || name.front() == '-' || name.back() == '.')
        return false;
    for (char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace

ErrorResult* PelmoraFeature::applyLogOption(const ParsedCommand& command)
{
    // Logging goes to an in-memory string log first, so records written before any log file opens
    // are kept; it stays in memory for the whole run when "-log" is absent.
    logging::setUp();
    logging::enableLogging();
    logging::enableStringLog();
    logging::setSeverityLevel(static_cast<logging::SeverityLevel>(0));

    const std::string path = Parser::getTargetValue(command, TARGET_LOG.name);
    // No "-log": nothing to check, and the command goes on.
    if (path.empty())
        return nullptr;

    // The result says the path was refused; standard error and the log say why.
    const auto refuse = [&path](const std::string& reason) {
        sxv::core::files::reportRefusal(path, reason);
        return new ErrorResult(error_codes::BAD_LOG_FILE, "Invalid debug LogFile given: " + path, "");
    };
    // "logs/run.log" checks "run.log"; a path ending in "/" checks an empty name and is refused.
    const std::string::size_type slash = path.rfind('/');
    if (!isPortableFileName(slash == std::string::npos ? path : path.substr(slash + 1)))
        return refuse(LOG_FILE_NAME_RULE);

    // Opened here, before any command runs, as a regular file of its own: no missing
    // folder, no link at its name or another user's in a shared folder of its path, no
    // folder, FIFO or device, no hard link's target, and a file that takes writes. The
    // logger writes through this very descriptor.
    const int fd = sxv::core::files::openPathForWriting(path, false);
    // Saved straight after the open, before setFileLogDescriptor may change errno, so the refusal
    // reason comes from the open itself.
    const int error = errno;
    if (fd < 0 || !logging::setFileLogDescriptor(fd, path)) {
        // Resets the file log to no file before refusing, whether the open or the logger's
        // takeover of the descriptor failed.
        logging::setFileLog("", false);
        return refuse(sxv::core::files::refusalReason(error));
    }
    // The string log is turned off only once the file is taking the records.
    logging::disableStringLog();
    return nullptr;
}

} // namespace plm
