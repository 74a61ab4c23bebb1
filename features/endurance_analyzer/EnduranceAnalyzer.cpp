/*
 * Estimates a drive's remaining lifespan in years from two SMART attributes of its timed workload.
 * canRun filters out drives the estimate cannot serve, ending with the SMART feature's own check.
 * getLifespan then takes the wear and timer raw values, either from readings the caller supplied
 * or from a fresh SMART read, and extrapolates them to full wear. reset restarts those counters
 * through the same SMART object.
 */
#include "features/endurance_analyzer/EnduranceAnalyzer.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "features/FeatureStatuses.h"
#include "features/product_identifiers/ProductNames.h"
#include "features/smart/SMART.h"

namespace sxv {
namespace features {
namespace endurance_analyzer {

namespace {

namespace products = ::sxv::features::product_identifiers::tavlo_ssd::products;

// Timsun drives report the timed workload from this firmware revision on.
const std::string FIRST_TIMSUN_REVISION = "02M0";
constexpr std::size_t FIRMWARE_PREFIX_LENGTH = 4;

} // namespace

EnduranceAnalyzer::EnduranceAnalyzer(const std::shared_ptr<core::Device>& device)
    : Feature(), device(device), smart(std::make_unique<smart::SMART>(device))
{
}

EnduranceAnalyzer::~EnduranceAnalyzer()
{
    smart.reset();
}

core::Status EnduranceAnalyzer::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = core::statuses::commandSetNotSupported();
    const core::AttributeList& attributes = device->getAttributes();
    const std::string product = attributes.getString(core::properties::Product());
    const std::string firmware = attributes.getString(core::properties::Firmware());
    // The revision is the firmware string past its first four characters. A firmware string of
    // four characters or fewer gives an empty revision, which sorts below any revision.
    const std::string revision =
        firmware.size() > FIRMWARE_PREFIX_LENGTH ? firmware.substr(FIRMWARE_PREFIX_LENGTH) : std::string();

    // The tests run in this order and the first one that matches decides: RAID, not made by this
    // maker, an error string, excluded products, an old Timsun revision, then SMART.
    if (attributes.getBool(core::properties::RAID())) {
        result = statuses::raidVolume();
    } else if (!attributes.getBool(core::properties::Tavlo())) {
        result = statuses::driveNotFromMaker();
    } else if (!attributes.getString(core::properties::ErrorString()).empty()) {
        result = statuses::disableLogicalState();
    } else if (product == products::Baskil || product == products::Baskil_SLC || product == products::Zotrak ||
               product == products::Dotpin) {
        result = statuses::driveNotSupported();
    } else if (product == products::Timsun && revision < FIRST_TIMSUN_REVISION) {
        result = statuses::invalidSsdGeneration();
    } else if (smart) {
        result = smart->canRun();
    }
    setStatus(result);
    SXV_LOG_INFO << result.toString();
    return result;
}

core::Status EnduranceAnalyzer::reset()
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    if (result.succeeded()) {
        result = smart->resetTimedWorkloadAttributes();
    }
    setStatus(result);
    return result;
}

core::Status EnduranceAnalyzer::getLifespan(double& years)
{
    SXV_LOG_SCOPE();
    core::Status result = canRun();
    // Readings that the caller supplied replace the drive read, but canRun has still asked SMART
    // about the drive.
    smart::SMARTInterface* source = smart.get();
    if (result.succeeded()) {
        SXV_LOG_DEBUG << "Reading SMART data from the drive.";
        if (smartReadings != nullptr) {
            source = smartReadings;
        } else {
            result = smart->readSmart();
        }
    }
    if (result.succeeded()) {
        std::unique_ptr<smart::SMARTAttribute> wear = source->getSmartAttribute("E2");
        std::unique_ptr<smart::SMARTAttribute> timer = source->getSmartAttribute("E4");
        if (!wear || !timer) {
            SXV_LOG_ERROR << "Could not find SMART attribute E2 or E4.";
            result = statuses::driveNotSupported();
        } else {
            const uint64_t raw2 = wear->properties.getUInt64(smart::columns::Raw());
            const uint64_t raw4 = timer->properties.getUInt64(smart::columns::Raw());
            // A raw wear value equal to the reset value means the counters were just restarted, so
            // there is nothing to measure yet.
            if (raw2 == 0) {
                result = statuses::noWearInduced();
            } else if (raw2 == WORKLOAD_RESET_VALUE) {
                result = statuses::workloadIndicatorsReset();
            } else if (raw4 == 0) {
                // Wear without any timed minutes is no workload to measure:
                // it would claim the drive is worn out in no time at all.
                SXV_LOG_ERROR << "Timed workload timer E4 is 0.";
                result = statuses::workloadIndicatorsReset();
            } else {
                // The formula is minutes × 100 / (wear × 1/1024). For example, a wear of 1024 (1%)
                // over 60000 minutes gives 6000000 minutes to full wear, which is about 11.41
                // years.
                const long double minutesToFullWear = (static_cast<long double>(raw4) * PERCENT_FULL_WEAR) /
                                                      (static_cast<long double>(raw2) * WEAR_UNIT_PERCENT);
                years = static_cast<double>(minutesToFullWear / MINUTES_PER_YEAR);
            }
        }
    }
    setStatus(result);
    return result;
}

} // namespace endurance_analyzer
} // namespace features
} // namespace sxv
