#pragma once

// The product rules of the third group of families, second half: three NVMe families of the
// client line, Vonker545, Bumdul and Kalpik 7MM.
// Each identify function recognises its family's drives by the upper-cased model number and
// writes their product properties; the rule pass calls them in its fixed order.

#include <vector>

#include "core/AttributeList.h"
#include "features/product_identifiers/RuleEvaluator.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

void identifySunpix_X8(core::AttributeList& attributes);
void identifyVonker545(core::AttributeList& attributes);
void identifyNomgon(core::AttributeList& attributes);
void identifyGaldan(core::AttributeList& attributes);
void identifyBumdul(core::AttributeList& attributes);
void identifyKalpik_7MM(core::AttributeList& attributes);

// The rules of this group, in the order above.
const std::vector<CataloguedRule>& cataloguedRules18b();

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
