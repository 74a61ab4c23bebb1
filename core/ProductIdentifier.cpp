/*
 * Out-of-line defaults for the abstract base; its copyFrom copies nothing.
 */
#include "core/ProductIdentifier.h"

namespace sxv {
namespace core {

ProductIdentifier::ProductIdentifier() = default;

ProductIdentifier::~ProductIdentifier() = default;

void ProductIdentifier::copyFrom(const ProductIdentifier&) {}

} // namespace core
} // namespace sxv
