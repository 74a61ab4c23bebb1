/*
 * NVMe implementation of the health metrics: most metrics are fields at fixed offsets of the SMART
 * / Health Information log page, a few come from a temperature statistics page and the vendor
 * SMART attributes. getHealthProperties reads both pages and the SMART tables up front, then the
 * getters only decode the kept payloads; a page that could not be read is kept empty, so its
 * getters return false and fillProperties drops their metrics. The device-status verdict checks
 * the health log's critical-warning bits after the common opening steps.
 */
#include "features/health_metrics/HealthMetrics_NVMe.h"

#include <cstddef>

#include "commands/nvme/NvmeCommand.h"
#include "commands/nvme/NvmeRecords.h"
#include "core/Logging.h"
#include "core/Memory.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/health_metrics/Properties.h"
#include "features/nvme_get_log/NVMeGetLogDecoders.h"
#include "features/smart/NVMeSMART.h"

namespace sxv {
namespace features {
namespace health_metrics {

namespace {

using commands::nvme::NvmeSmartLog;
using commands::nvme::TavloNvmeTempStatistics;

// Offsets of the fields read, in the SMART / Health Information log and in the
// temperature statistics log.
#define SXV_HEALTH(member) static_cast<uint32_t>(offsetof(NvmeSmartLog, member))
// Both macros take the offset from the record struct's layout, so each read matches where the
// struct places its field.
#define SXV_TEMPERATURES(member) static_cast<uint32_t>(offsetof(TavloNvmeTempStatistics, member))

} // namespace

HealthMetrics_NVMe::HealthMetrics_NVMe(const std::shared_ptr<core::Device>& device)
    : HealthMetricsInterface(device), healthLogReader(), tempStatisticsReader(), healthPage(), tempStatisticsPage(),
      healthLogRead(false), healthLogStatus()
{
    using Self = HealthMetrics_NVMe;
    auto bind = [this](bool (Self::*getter)(core::Attribute&)) {
        return [this, getter](core::Attribute& attribute) { return (this->*getter)(attribute); };
    };
    // Common getters first, then the metrics read from the health and temperature pages.
    addCommonGetters();
    getters[properties::AvailableSpare()] = bind(&Self::getAvailableSpare);
    getters[properties::AvailableSpareBelowThreshold()] = bind(&Self::getAvailableSpareBelowThreshold);
    getters[properties::ErrorInfoLogEntries()] = bind(&Self::getNumErrInfoLogEntries);
    getters[properties::HighestLifetimeTemperature()] = bind(&Self::getHighestTemperature);
    getters[properties::LowestLifetimeTemperature()] = bind(&Self::getLowestTemperature);
    getters[properties::MediaErrors()] = bind(&Self::getMediaErrors);
    getters[properties::MemoryBackupDeviceFailed()] = bind(&Self::getMemoryBackupFail);
    getters[properties::PercentageUsed()] = bind(&Self::getPercentageUsed);
    getters[properties::PowerCycles()] = bind(&Self::getSafePowerCycles);
    getters[properties::PowerOnHours()] = bind(&Self::getPowerOnHours);
    getters[properties::ReadOnlyMode()] = bind(&Self::getReadOnlyMode);
    getters[properties::ReliabilityDegraded()] = bind(&Self::getReliabilityDegraded);
    getters[properties::SpecifiedPCBMaxOperatingTemp()] = bind(&Self::getMaxOptemp);
    getters[properties::SpecifiedPCBMinOperatingTemp()] = bind(&Self::getMinOptemp);
    getters[properties::Temperature()] = bind(&Self::getCurrentTemperature);
    getters[properties::TemperatureThresholdExceeded()] = bind(&Self::getTempThresholdExceeded);
    getters[properties::UnsafeShutdowns()] = bind(&Self::getUnsafeShutdowns);

    // The page readers and the SMART reader are created here, before any getter can run; the
    // getters read only the payloads these fill.
    healthLogReader = std::make_unique<nvme_get_log::NVMeGetLog_SMARTHealthLog>(device);
    tempStatisticsReader = std::make_unique<nvme_get_log::NVMeGetLog_TempStatistics>(device);
    smart = std::make_unique<smart::NVMeSMART>(device);
}

HealthMetrics_NVMe::~HealthMetrics_NVMe() = default;

core::Status HealthMetrics_NVMe::canRun()
{
    SXV_LOG_SCOPE();
    return requireCommandSet(commands::nvme::commandSetName);
}

core::Status HealthMetrics_NVMe::readHealthLog()
{
    // healthLogRead is set whatever the outcome, so the verdict does not read the page again after
    // a failed read.
    healthLogStatus = healthLogReader->sendGetLogPage();
    healthLogRead = true;
    healthPage = healthLogStatus.succeeded() ? healthLogReader->getLogData() : core::Payload();
    // A page shorter than SMART_HEALTH_PAGE_SIZE is turned into a failure and emptied, so the
    // fixed-offset getters do not decode a partial page.
    if (healthLogStatus.succeeded() && healthPage.size() < nvme_get_log::SMART_HEALTH_PAGE_SIZE) {
        SXV_LOG_ERROR << "SMART / Health Information log holds only " << healthPage.size() << " bytes.";
        healthLogStatus = statuses::failedToRetrieveData();
        healthPage = core::Payload();
    }
    return healthLogStatus;
}

core::Status HealthMetrics_NVMe::getHealthProperties(core::AttributeList& properties)
{
    SXV_LOG_SCOPE();
    beginReading();
    core::Status result = canRun();
    if (result.succeeded()) {
        // The status is not returned here; a failed read leaves healthPage empty and the verdict
        // reports the status.
        readHealthLog();
        core::Status tempRead = tempStatisticsReader->sendGetLogPage();
        // A failed read leaves the page empty, which the temperature statistics getters treat as
        // no data.
        tempStatisticsPage = tempRead.succeeded() ? tempStatisticsReader->getLogData() : core::Payload();
        // Fills the SMART tables for the common vendor-attribute getters; the lifespan still reads
        // its own, since smartReadings keeps the base's null here.
        smart->readSmart();
        fillProperties(properties, getters);
    }
    endReading();
    setStatus(result);
    SXV_LOG_INFO << "Status: " << result.toString();
    return result;
}

std::string HealthMetrics_NVMe::counterText(uint64_t upper, uint64_t lower)
{
    // The upper half is unpadded and the lower is padded to 16 hex digits only when the upper is
    // non-zero, so the two join into one 128-bit number: upper 0 and lower 0x25 give "0x25"; upper
    // 1 and lower 5 give "0x1" followed by "0000000000000005".
    return "0x" + core::strings::toHexString(upper, 0) + core::strings::toHexString(lower, upper != 0 ? 16 : 0);
}

bool HealthMetrics_NVMe::healthByte(core::Attribute& attribute, const core::Attribute& templ, uint32_t offset)
{
    attribute = templ;
    uint8_t value = 0;
    // A failed read of the byte leaves the metric unanswered, and fillProperties drops it.
    if (!core::byte_order::readLe8(healthPage, offset, value)) {
        return false;
    }
    attribute.setValue(value);
    return true;
}

bool HealthMetrics_NVMe::warningBit(core::Attribute& attribute, const core::Attribute& templ, uint8_t mask)
{
    attribute = templ;
    uint8_t warnings = 0;
    if (!core::byte_order::readLe8(healthPage, SXV_HEALTH(critical_warning), warnings)) {
        return false;
    }
    // Stored as 1 or 0 whatever the mask's bit position: warnings 0x04 with mask 0x04 give 1, with
    // mask 0x01 give 0.
    attribute.setValue(static_cast<uint8_t>((warnings & mask) != 0 ? 1 : 0));
    return true;
}

bool HealthMetrics_NVMe::counter(core::Attribute& attribute, const core::Attribute& templ, uint32_t offset)
{
    attribute = templ;
    uint64_t lower = 0;
    uint64_t upper = 0;
    // The field is a 128-bit little-endian counter: the low 64 bits at offset, the high 64 bits 8
    // bytes later.
    if (!core::byte_order::readLe64(healthPage, offset, lower) ||
        !core::byte_order::readLe64(healthPage, offset + 8, upper)) {
        return false;
    }
    attribute.setValue(counterText(upper, lower));
    return true;
}

bool HealthMetrics_NVMe::temperatureStatistic(core::Attribute& attribute, const core::Attribute& templ, uint32_t offset)
{
    attribute = templ;
    uint64_t value = 0;
    // The whole decoded size is required, not only the 8 bytes at offset, so a short or empty page
    // answers no temperature statistic.
    if (tempStatisticsPage.size() < nvme_get_log::TEMP_STATISTICS_DECODED_SIZE ||
        !core::byte_order::readLe64(tempStatisticsPage, offset, value)) {
        return false;
    }
    attribute.setValue(value);
    return true;
}

bool HealthMetrics_NVMe::getCurrentTemperature(core::Attribute& attribute)
{
    attribute = properties::Temperature();
    uint16_t kelvin = 0;
    if (!core::byte_order::readLe16(healthPage, SXV_HEALTH(temperature), kelvin)) {
        return false;
    }
    // Subtracted in signed 32 bits, so a reading below the Kelvin constant comes out negative
    // rather than wrapping.
    attribute.setValue(static_cast<int32_t>(kelvin) - nvme_get_log::KELVIN_TO_CELCIUS_CONSTANT);
    return true;
}

bool HealthMetrics_NVMe::getAvailableSpare(core::Attribute& a)
{
    return healthByte(a, properties::AvailableSpare(), SXV_HEALTH(avail_spare));
}
bool HealthMetrics_NVMe::getPercentageUsed(core::Attribute& a)
{
    return healthByte(a, properties::PercentageUsed(), SXV_HEALTH(percent_used));
}
bool HealthMetrics_NVMe::getSafePowerCycles(core::Attribute& a)
{
    return counter(a, properties::PowerCycles(), SXV_HEALTH(power_cycles));
}
bool HealthMetrics_NVMe::getPowerOnHours(core::Attribute& a)
{
    return counter(a, properties::PowerOnHours(), SXV_HEALTH(power_on_hours));
}
bool HealthMetrics_NVMe::getUnsafeShutdowns(core::Attribute& a)
{
    return counter(a, properties::UnsafeShutdowns(), SXV_HEALTH(unsafe_shutdowns));
}
bool HealthMetrics_NVMe::getMediaErrors(core::Attribute& a)
{
    return counter(a, properties::MediaErrors(), SXV_HEALTH(media_errors));
}
bool HealthMetrics_NVMe::getNumErrInfoLogEntries(core::Attribute& a)
{
    return counter(a, properties::ErrorInfoLogEntries(), SXV_HEALTH(num_err_log_entries));
}
bool HealthMetrics_NVMe::getHighestTemperature(core::Attribute& a)
{
    return temperatureStatistic(a, properties::HighestLifetimeTemperature(), SXV_TEMPERATURES(highestTemperature));
}
bool HealthMetrics_NVMe::getLowestTemperature(core::Attribute& a)
{
    return temperatureStatistic(a, properties::LowestLifetimeTemperature(), SXV_TEMPERATURES(lowestTemperature));
}
bool HealthMetrics_NVMe::getMaxOptemp(core::Attribute& a)
{
    return temperatureStatistic(a, properties::SpecifiedPCBMaxOperatingTemp(),
                                SXV_TEMPERATURES(maxOperatingTemperature));
}
bool HealthMetrics_NVMe::getMinOptemp(core::Attribute& a)
{
    return temperatureStatistic(a, properties::SpecifiedPCBMinOperatingTemp(),
                                SXV_TEMPERATURES(minOperatingTemperature));
}
bool HealthMetrics_NVMe::getAvailableSpareBelowThreshold(core::Attribute& a)
{
    return warningBit(a, properties::AvailableSpareBelowThreshold(), commands::nvme::NVME_CRITICAL_WARNING_SPARE);
}
bool HealthMetrics_NVMe::getTempThresholdExceeded(core::Attribute& a)
{
    return warningBit(a, properties::TemperatureThresholdExceeded(), commands::nvme::NVME_CRITICAL_WARNING_TEMPERATURE);
}
bool HealthMetrics_NVMe::getReliabilityDegraded(core::Attribute& a)
{
    return warningBit(a, properties::ReliabilityDegraded(), commands::nvme::NVME_CRITICAL_WARNING_RELIABILITY);
}
bool HealthMetrics_NVMe::getReadOnlyMode(core::Attribute& a)
{
    return warningBit(a, properties::ReadOnlyMode(), commands::nvme::NVME_CRITICAL_WARNING_READ_ONLY);
}
bool HealthMetrics_NVMe::getMemoryBackupFail(core::Attribute& a)
{
    return warningBit(a, properties::MemoryBackupDeviceFailed(), commands::nvme::NVME_CRITICAL_WARNING_VOLATILE_MEMORY);
}

bool HealthMetrics_NVMe::getDeviceStatus(core::Attribute& attribute)
{
    // Error string first, as in the ATA verdict; every path below returns true so the metric is
    // always answered.
    if (openDeviceStatus(attribute)) {
        return true;
    }
    core::Attribute scratch("", "", core::attribute_types::String());

    // Reads the page only if this object has not read it yet; otherwise, even outside a reading,
    // it judges the page and status of the latest read.
    if (!healthLogRead) {
        readHealthLog();
    }
    // An unreadable or short page is reported with its status message instead of judging empty
    // data.
    if (!healthLogStatus.succeeded()) {
        attribute.setValue(HEALTH_LOG_UNREADABLE_STATUS + " " + healthLogStatus.getMessage());
        return true;
    }

    using BitGetter = bool (HealthMetrics_NVMe::*)(core::Attribute&);
    // Checked in this order; the first warning that is set decides the verdict.
    const BitGetter warningGetters[] = {
        &HealthMetrics_NVMe::getAvailableSpareBelowThreshold,
        &HealthMetrics_NVMe::getTempThresholdExceeded,
        &HealthMetrics_NVMe::getReliabilityDegraded,
        &HealthMetrics_NVMe::getReadOnlyMode,
        &HealthMetrics_NVMe::getMemoryBackupFail,
    };
    for (BitGetter getter : warningGetters) {
        // A getter that cannot read the byte, or a bit that is clear, moves on to the next
        // warning.
        if ((this->*getter)(scratch) && scratch.getBool()) {
            // The verdict text is the display name of the warning metric that fired.
            attribute.setValue(scratch.getDisplayName());
            return true;
        }
    }

    // Return value ignored: when not worn out the value stays the device's own status from
    // openDeviceStatus.
    wornOut(attribute);
    return true;
}

#undef SXV_HEALTH
#undef SXV_TEMPERATURES

} // namespace health_metrics
} // namespace features
} // namespace sxv
