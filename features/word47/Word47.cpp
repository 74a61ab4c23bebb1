/*
 * Limits the word-47 setting to two products. canRun first applies the FeatureControl base checks,
 * then compares the device's Product attribute with the two product names.
 */
#include "features/word47/Word47.h"

#include "core/Logging.h"
#include "core/Properties.h"
#include "core/Strings.h"
#include "features/FeatureStatuses.h"
#include "features/product_identifiers/ProductNames.h"

namespace sxv {
namespace features {
namespace word47 {

Word47::Word47(const std::shared_ptr<core::Device>& device) : FeatureControl(device, sct::WORD_47) {}

Word47::~Word47() = default;

core::Status Word47::canRun()
{
    SXV_LOG_SCOPE();
    core::Status result = FeatureControl::canRun();
    if (result.succeeded()) {
        namespace products = product_identifiers::tavlo_ssd::products;
        const std::string product = device->getAttributes().getString(core::properties::Product());
        // The product is compared only when the base checks passed. A product matching neither
        // name turns success into driveNotSupported, while a base failure is returned unchanged.
        if (!core::strings::equals(product, products::Matnex, true) &&
            !core::strings::equals(product, products::Matnex_Tamnix, true)) {
            result = statuses::driveNotSupported();
        }
    }
    return result;
}

} // namespace word47
} // namespace features
} // namespace sxv
