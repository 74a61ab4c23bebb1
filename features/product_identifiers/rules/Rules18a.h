#pragma once

// The product rules of the third group of families, first half: Nisgax, seven small ATA and
// UART families and four NVMe families.
// Each identify function recognises its family's drives and writes their product
// properties; the rule pass calls them in its fixed order.

#include <vector>

#include "core/AttributeList.h"
#include "features/product_identifiers/RuleEvaluator.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

void identifyNisgax(core::AttributeList& attributes);
void identifyKuttoxSE_L95_E(core::AttributeList& attributes);
void identifyBirbuk(core::AttributeList& attributes);
void identifyFemmar(core::AttributeList& attributes);
void identifyNalzur(core::AttributeList& attributes);
void identifyZotrak(core::AttributeList& attributes);
void identifyKalpik_X8(core::AttributeList& attributes);
void identifyNisgax_Refresh(core::AttributeList& attributes);
void identifyZotkel(core::AttributeList& attributes);
void identifyKalpikRefresh_QLC_16k_IU(core::AttributeList& attributes);
void identifySispik(core::AttributeList& attributes);
void identifyKuttoxSE_HD(core::AttributeList& attributes);

// The rules of this group, in the order above.
const std::vector<CataloguedRule>& cataloguedRules18a();

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
