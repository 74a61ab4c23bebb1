// The SMART and health decoders over what the drive answers: SMART READ DATA and READ
// THRESHOLDS and the logs the health metrics read on ATA, the vendor SMART, SMART / Health
// and temperature logs on NVMe.
#include <cstdint>

#include "core/AttributeList.h"
#include "features/health_metrics/HealthMetrics.h"
#include "features/smart/SMART.h"
#include "tests/fuzz/FuzzDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fuzzdrive::Drive drive(data, size);

    sxv::features::smart::SMART smart(drive.device);
    smart.setIncludeNVMeSmartHealthLog((drive.variant() & 1) != 0);
    if (smart.readSmart().succeeded()) {
        for (const auto& attribute : smart.getSmartAttributes())
            (void)attribute;
        (void)smart.getRawData();
    }

    sxv::features::health_metrics::HealthMetrics health(drive.device);
    sxv::core::AttributeList properties;
    (void)health.getHealthProperties(properties);
    return 0;
}
