#include "features/product_identifiers/ProductNames.h"

// All constants live in this one translation unit, products first, then OEMs, then
// protocols, so their construction order is fixed.
namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

#define SXV_DEFINE_NAME(Identifier, Value) const std::string Identifier = Value;

namespace products {
SXV_PRODUCT_NAMES(SXV_DEFINE_NAME)
} // namespace products

namespace oems {
SXV_OEM_NAMES(SXV_DEFINE_NAME)
} // namespace oems

namespace protocols {
SXV_PROTOCOL_NAMES(SXV_DEFINE_NAME)
} // namespace protocols

#undef SXV_DEFINE_NAME

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
