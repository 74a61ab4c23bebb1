#pragma once

// The product rules of the fourth group of families: fifteen ATA and NVMe families from
// ManlukRefresh2535 to ManlukRefresh2.
// Each identify function recognises its family's drives by the upper-cased model number and
// writes their product properties; the rule pass calls them in its fixed order.

#include <vector>

#include "core/AttributeList.h"
#include "features/product_identifiers/RuleEvaluator.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

void identifyManlukRefresh2535(core::AttributeList& attributes);
void identifyVonker_DC(core::AttributeList& attributes);
void identifyNisgaxBinary(core::AttributeList& attributes);
void identifyTimsun(core::AttributeList& attributes);
void identifyRutkon(core::AttributeList& attributes);
void identifyTimsun_Refresh(core::AttributeList& attributes);
void identifyVillal(core::AttributeList& attributes);
void identifyVonker(core::AttributeList& attributes);
void identifyPamgal(core::AttributeList& attributes);
void identifyKuttox_10(core::AttributeList& attributes);
void identifyKulnur(core::AttributeList& attributes);
void identifyManlukRefreshBinary535(core::AttributeList& attributes);
void identifyKalpikRefresh(core::AttributeList& attributes);
void identifyZarbik(core::AttributeList& attributes);
void identifyManlukRefresh2(core::AttributeList& attributes);

// The rules of this group, in the order above.
const std::vector<CataloguedRule>& cataloguedRules19();

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
