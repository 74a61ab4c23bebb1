/*
 * Runs the health scan on one drive. canRun checks the drive and remembers a pass. run then reads
 * the nlog, the health metrics' device status and the panic-log headers in that order; each scan
 * appends any problem to findings and adds to checksRun when it read its source. The public run
 * turns the outcome into one XML object with a single SUCCESS or FAILURE property. Its status
 * fails for a refused drive, for a drive no check could read, and for a drive with findings.
 */
#include "features/health_scan/HealthScan.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "core/xml/Vocabulary.h"
#include "features/FeatureStatuses.h"
#include "features/health_metrics/HealthMetrics.h"
#include "features/health_scan/Properties.h"
#include "features/nlog_parser/NlogParser.h"
#include "features/panic_logs/PanicLog.h"

namespace sxv {
namespace features {
namespace health_scan {

namespace {
namespace tags = core::xml::tags;
const std::string SUCCESS_NAME = "SUCCESS";
const std::string FAILURE_NAME = "FAILURE";
const std::string HEALTHY = "Healthy";
const std::string VALID = "Valid";
} // namespace

HealthScan::HealthScan(const std::shared_ptr<core::Device>& device)
    : HealthScanInterface(device), canRunPassed(false), checksRun(0)
{
}

HealthScan::HealthScan(const std::shared_ptr<core::Device>& device, const core::AttributeList& options)
    : HealthScanInterface(device, options), canRunPassed(false), checksRun(0)
{
}

HealthScan::~HealthScan() = default;

core::Status HealthScan::canRun()
{
    core::Status result = core::statuses::completedSuccessfully();
    // Only a pass is remembered. A refused drive is checked again on the next call, and the three
    // scans that each call canRun cost nothing after the first pass.
    if (!canRunPassed) {
        result = device ? checkMakerDrive(*device) : statuses::noDeviceSelected();
        canRunPassed = result.succeeded();
    }
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

core::Status HealthScan::run(std::unique_ptr<core::xml::XmlObject>& output)
{
    SXV_LOG_SCOPE();
    if (!output)
        output = std::make_unique<core::xml::XmlObject>();
    core::Status result = canRun();
    const bool healthy = result.succeeded() && run();
    // Having no findings is not a pass when none of the three checks read its source. If the nlog
    // parse fails, no device status is returned and the panic headers cannot be read, checksRun
    // stays 0 and the drive gets FAILURE with this status.
    if (healthy && checksRun == 0) {
        SXV_LOG_ERROR << "None of the health checks could read the drive.";
        result = statuses::failedToRetrieveData();
    }

    (*output)[tags::Name] = properties::HealthScan().getKey();
    auto verdict = std::make_unique<core::xml::XmlProperty>();
    if (healthy && result.succeeded()) {
        (*verdict)[tags::Name] = SUCCESS_NAME;
        (*verdict)[tags::Value] = result.getMessage();
    } else if (!result.succeeded()) {
        // Refused: the drive was not checked, which is no pass.
        (*verdict)[tags::Name] = FAILURE_NAME;
        (*verdict)[tags::Value] = result.getMessage();
    } else {
        (*verdict)[tags::Name] = FAILURE_NAME;
        (*verdict)[tags::Value] = findings.front().getMessage();
        // This branch is reached only when canRun succeeded and run() returned false, so findings
        // holds at least one entry for front(). The verdict text is the first finding's message,
        // while the returned status comes from verdictStatus.
        result = verdictStatus();
    }
    output->properties.push_back(std::move(verdict));

    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

// Returns success with no findings, otherwise the first finding that itself failed. When findings
// exist but none failed, a log-data failure is returned so the drive is still reported as failing.
// Device-status findings are of that kind, since they take the category and code of a successful
// health-metrics read.
core::Status HealthScan::verdictStatus() const
{
    for (const core::Status& finding : findings) {
        if (!finding.succeeded())
            return finding;
    }
    if (findings.empty())
        return core::statuses::completedSuccessfully();
    // A device-status finding carries its text, not a code: the scan's failure is
    // reported under its own code and message, the text stays in the verdict.
    return statuses::failureInLogData();
}

bool HealthScan::run()
{
    SXV_LOG_SCOPE();
    if (canRun().succeeded()) {
        scanNlogs();
        scanDeviceStatus();
        scanPanicHeaders();
    }
    return findings.empty();
}

size_t HealthScan::scanNlogs()
{
    SXV_LOG_SCOPE();
    const size_t before = findings.size();
    if (!canRun().succeeded())
        return 0;
    // The parser runs without the job's callbacks: its own statuses along the way
    // are not the scan's.
    nlog_parser::NlogParser parser(device);
    if (!parser.canRun().succeeded())
        return 0;
    if (parser.parse(findings).succeeded())
        ++checksRun;
    return findings.size() - before;
}

// A failed read, or a result without a device status, adds nothing and is not counted as a check.
// An empty text, or one matching "Healthy", counts as a check but adds no finding. Any other text
// becomes one finding whose message is that text.
size_t HealthScan::scanDeviceStatus()
{
    SXV_LOG_SCOPE();
    core::AttributeList health;
    health_metrics::HealthMetrics metrics(device);
    const core::Status read = metrics.getHealthProperties(health);
    if (!read.succeeded() || !health.has(core::properties::DeviceStatus()))
        return 0;
    ++checksRun;
    const std::string text = health.getString(core::properties::DeviceStatus());
    if (text.empty() || core::strings::equals(text, HEALTHY, true))
        return 0;
    SXV_LOG_INFO << "Device status = " << text;
    findings.push_back(core::Status(read.getCategory(), read.getCode(), text));
    return 1;
}

// Counts as a check once the parsed headers are available. It then adds one log-data failure for
// every property named Valid whose value parses to 1, across all headers, so two flagged headers
// give two findings.
size_t HealthScan::scanPanicHeaders()
{
    SXV_LOG_SCOPE();
    if (!canRun().succeeded())
        return 0;
    panic_log::PanicLog panic(device);
    if (!panic.canRun().succeeded())
        return 0;
    if (!panic.readPanicLogHeaders().succeeded())
        return 0;
    std::unique_ptr<core::xml::XmlObject> parsed(new core::xml::XmlObject());
    if (!panic.getParsedLogHeaders(parsed).succeeded() || !parsed)
        return 0;
    ++checksRun;

    size_t added = 0;
    for (const auto& header : parsed->objects) {
        for (const auto& property : header->properties) {
            if (core::strings::equals(property->getAttribute(tags::Name), VALID, true) &&
                core::strings::parseInt64(property->getAttribute(tags::Value)) == 1) {
                findings.push_back(statuses::failureInLogData());
                ++added;
            }
        }
    }
    return added;
}

} // namespace health_scan
} // namespace features
} // namespace sxv
