/*
 * Adds a product exclusion to the inherited checks and maps a sector size in bytes to the drive's
 * feature state: 512 becomes 0 and 4096 becomes 1.
 */
#include "features/physical_sector_size/PhysicalSectorSize.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/product_identifiers/ProductNames.h"

namespace sxv {
namespace features {
namespace physical_sector_size {

namespace {
constexpr uint16_t SECTOR_512 = 512;
constexpr uint16_t SECTOR_4096 = 4096;
} // namespace

PhysicalSectorSize::PhysicalSectorSize(const std::shared_ptr<core::Device>& device)
    : FeatureControl(device, sct::PHYSICAL_SECTOR_SIZE)
{
}

PhysicalSectorSize::~PhysicalSectorSize() = default;

core::Status PhysicalSectorSize::canRun()
{
    core::Status result = FeatureControl::canRun();
    if (result.succeeded()) {
        const std::string product = device->getAttributes().getString(core::properties::Product());
        // The product name is compared with core::strings::equals; a match refuses the drive even
        // after the inherited checks pass.
        if (core::strings::equals(product, product_identifiers::tavlo_ssd::products::Zalgak, true)) {
            result = statuses::driveNotSupported();
        }
    }
    return result;
}

// Any size other than 512 or 4096, for example 520, keeps invalidSectorSize without calling the
// base class. The result is recorded with setStatus in every case.
core::Status PhysicalSectorSize::setValue(uint16_t bytes)
{
    SXV_LOG_SCOPE();
    core::Status result = statuses::invalidSectorSize();
    if (bytes == SECTOR_512) {
        result = FeatureControl::setValue(0);
    } else if (bytes == SECTOR_4096) {
        result = FeatureControl::setValue(1);
    }
    setStatus(result);
    return result;
}

} // namespace physical_sector_size
} // namespace features
} // namespace sxv
