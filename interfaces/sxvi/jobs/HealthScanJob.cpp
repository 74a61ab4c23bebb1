/*
 * Runs the health-scan method. The request's keys choose which scan objects are built for each
 * selected drive, and each drive's answer object collects what those scans write. makeFolder runs
 * once per run, before any drive is touched. Its folder name and one shared set of taken names go
 * to every log store, so all drives of the run save side by side. The returned status starts as
 * success and takes the first failure met: a refused request, a skipped or refused drive, or a
 * failing scan.
 */
#include "interfaces/sxvi/jobs/HealthScanJob.h"

#include <cerrno>
#include <vector>

#include "core/Files.h"
#include "core/Logging.h"
#include "core/Time.h"
#include "core/XmlConverter.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/health_scan/HealthScan.h"
#include "features/health_scan/Properties.h"
#include "features/health_scan/ReadScan.h"
#include "features/health_scan/SafeFiles.h"
#include "features/health_scan/StoreLogs.h"
#include "features/system_parser/SystemParser.h"
#include "interfaces/sxvi/jobs/JobHelpers.h"

namespace sxv {
namespace interfaces {
namespace sxvi {

namespace {
namespace cx = core::xml;
namespace health = features::health_scan;
const std::string DRIVE_OBJECT_NAME = "Tavlo SSD";
const std::string OUTPUT_FOLDER = "output";
// Fractions 0 to 99 give at most 100 folder names per clock second.
constexpr int32_t LAST_FRACTION = 99;
} // namespace

HealthScanJob::HealthScanJob() : Job(jobs::HealthScan)
{
    setRequestDefinitions({health::propertyRows()});
}

HealthScanJob::~HealthScanJob() = default;

std::unique_ptr<Job> HealthScanJob::clone() const
{
    return cloneJob(*this);
}

std::unique_ptr<core::xml::XmlObject> HealthScanJob::describeXml() const
{
    return job_helpers::jobObject(jobs::HealthScan, xml::tags::types::Method);
}

std::string HealthScanJob::makeFolder() const
{
    // A caller can inject a clock to fix the second, which makes folder clashes reproducible;
    // without one the system time is used.
    core::Timestamp stamp(clock ? clock() : std::time(nullptr));
    const health::safe_files::Directory output =
        health::safe_files::Directory::current().openOutputFolder(OUTPUT_FOLDER);
    if (!output.isOpen()) {
        // errno is copied before logging, since the logging and reporting calls may change it.
        const int error = errno;
        SXV_LOG_ERROR << "Cannot make the folder " << OUTPUT_FOLDER;
        core::files::reportRefusal(OUTPUT_FOLDER, error);
        return std::string();
    }
    std::string name;
    // Each pass names the folder by the same second with the next fraction. For example, when the
    // "00" folder of that second exists, creation fails with EEXIST and the loop tries "01"; any
    // other error ends the search.
    for (stamp.fraction = 0; stamp.fraction <= LAST_FRACTION; ++stamp.fraction) {
        name = stamp.toText(true, true);
        // Creating the folder is what claims the name, so a second run in the same second gets
        // EEXIST instead of sharing the folder.
        if (output.createChild(name).isOpen())
            return name;
        if (errno != EEXIST)
            break;
    }
    // The folder that stopped the run: one that could not be made, or the last name of the
    // second, taken like all the others.
    const int error = errno;
    // errno is EEXIST here only when all 100 fractions were taken, and name then holds the last
    // one tried.
    if (error != EEXIST)
        SXV_LOG_ERROR << "Cannot make the folder " << OUTPUT_FOLDER << "/" << name;
    else
        SXV_LOG_ERROR << "Every time-stamp folder of this second is taken";
    core::files::reportRefusal(OUTPUT_FOLDER + "/" + name, error);
    return std::string();
}

core::Status HealthScanJob::runMethod(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    // A caller may pass an empty output; the drive objects are appended to this one.
    if (!output)
        output = std::make_unique<cx::XmlObject>();
    core::Status result = core::statuses::completedSuccessfully();
    const core::AttributeList parameters =
        getRequest() ? core::XmlConverter::toAttributeList(*getRequest()) : core::AttributeList();
    const DeviceList devices = getDevices();
    std::string folderName;

    // Only the presence of each key counts; its value is not read here.
    const bool readScan = parameters.has(health::properties::ReadScan());
    const bool healthScan = parameters.has(health::properties::HealthScan());
    const bool storeLogs = parameters.has(health::properties::StoreLogs());

    // The checks run in this order. A request with no drive and no scan reports no device
    // selected, and the folder is made only for a request that passed every earlier check.
    if (parameters.has(health::properties::DataIntegrityScan()) || parameters.has(health::properties::Path())) {
        // The data-integrity scan works on a drive letter, which this system
        // does not have: refused rather than answered with a scan of nothing.
        result = features::statuses::osNotSupported();
    } else if (devices.empty()) {
        result = features::statuses::noDeviceSelected();
    } else if (!readScan && !healthScan && !storeLogs) {
        result = statuses::invalidInput();
    } else if (storeLogs && (folderName = makeFolder()).empty()) {
        // Without a folder of its own the run would write into another run's.
        result = features::statuses::failedToCreateDirectory();
    } else {
        if (storeLogs) {
            features::system_parser::SystemParser parser;
            // A failed tool-log save is only logged; it does not change the run's status, and the
            // drive scans still run.
            const core::Status stored = parser.storeToolLogging(folderName);
            if (!stored.succeeded()) {
                SXV_LOG_WARNING << "Tool log not saved: " << stored.toString();
            }
        }
        const bool includeOS = health::isSet(parameters, health::properties::IncludeOS());
        // The tool log's folder lies beside the serial folders: a drive whose serial is
        // its name gets a suffix instead of a folder that is taken.
        const auto takenNames = std::make_shared<health::TakenNames>();
        // One set is shared by every drive's log store of this run, so a name taken for one drive
        // is seen by the next.
        takenNames->insert(features::system_parser::SYSTEM_INFO_FOLDER);

        for (const auto& device : devices) {
            const std::string serial = job_helpers::serialNumberOf(*device);
            SXV_LOG_DEBUG << "Device SN = " << serial;

            std::vector<std::unique_ptr<health::HealthScanInterface>> scans;
            // Scans are kept in the fixed order read, health, store logs. At least one flag is set
            // by this point, so the list is never empty and front() below is valid.
            if (readScan)
                scans.emplace_back(new health::ReadScan(device, parameters));
            if (healthScan)
                scans.emplace_back(new health::HealthScan(device, parameters));
            if (storeLogs) {
                std::unique_ptr<health::StoreLogs> store(new health::StoreLogs(device, parameters));
                store->setFolderName(folderName);
                store->setTakenNames(takenNames);
                scans.push_back(std::move(store));
            }

            auto drive = std::make_unique<cx::XmlObject>();
            (*drive)[cx::tags::Name] = DRIVE_OBJECT_NAME;
            (*drive)[cx::tags::Key] = serial;

            // The OS question is asked of the first scan built for the drive. The refusal check
            // comes after it, so a drive that is both the OS drive and refused reports the OS
            // restriction.
            if (!includeOS && scans.front()->isOSDrive()) {
                // Not scanned is not passed.
                const core::Status skipped = features::statuses::restrictedOnOsDrive();
                SXV_LOG_INFO << "Drive " << serial << " holds the operating system; not scanned.";
                drive->objects.push_back(core::XmlConverter::statusToXml(skipped));
                job_helpers::keepFirstFailure(result, skipped);
            } else if (!device->getAccessRefusal().succeeded()) {
                // Nothing of a drive the system refused can be scanned or saved.
                const core::Status& refusal = device->getAccessRefusal();
                drive->objects.push_back(core::XmlConverter::statusToXml(refusal));
                job_helpers::keepFirstFailure(result, refusal);
            } else {
                // Callbacks are attached only on drives that are actually scanned. Each scan's
                // object is appended even when its run failed, so its error reaches the client in
                // place.
                for (const auto& scan : scans) {
                    scan->setCallbacks(getFeatureCallbacks());
                    std::unique_ptr<cx::XmlObject> object(new cx::XmlObject());
                    const core::Status status = scan->run(object);
                    job_helpers::keepFirstFailure(result, status);
                    drive->objects.push_back(std::move(object));
                }
            }
            // Every selected drive gets one answer object, whether it was scanned, skipped or
            // refused.
            output->objects.push_back(std::move(drive));
        }
    }

    SXV_LOG_INFO << result.toString();
    return result;
}

} // namespace sxvi
} // namespace interfaces
} // namespace sxv
