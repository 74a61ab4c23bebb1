#pragma once

// The product rules of the last group of families: twenty-five ATA and NVMe families from
// Vonker_E to Kalpik.
// Each identify function recognises its family's drives by the upper-cased model number and
// writes their product properties; the rule pass calls them in its fixed order.

#include <vector>

#include "core/AttributeList.h"
#include "features/product_identifiers/RuleEvaluator.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

void identifyVonker_E(core::AttributeList& attributes);
void identifyKuttox_3(core::AttributeList& attributes);
void identifyManlukRefresh535(core::AttributeList& attributes);
void identifySitmonRefresh(core::AttributeList& attributes);
void identifyKorvex(core::AttributeList& attributes);
void identifyGitbin(core::AttributeList& attributes);
void identifyKuttoxSE_L95(core::AttributeList& attributes);
void identifyNisgaxBinary540(core::AttributeList& attributes);
void identifyKalpik_M2(core::AttributeList& attributes);
void identifyMatnex_M2(core::AttributeList& attributes);
void identifySenben(core::AttributeList& attributes);
void identifyManlukRefreshBinary(core::AttributeList& attributes);
void identifyPamgal_M2(core::AttributeList& attributes);
void identifyNisgax_E(core::AttributeList& attributes);
void identifyVangun(core::AttributeList& attributes);
void identifyZumgerPro(core::AttributeList& attributes);
void identifyNisgax540(core::AttributeList& attributes);
void identifyDetden(core::AttributeList& attributes);
void identifyZarbik600(core::AttributeList& attributes);
void identifyPenrer(core::AttributeList& attributes);
void identifyNisgax_DC(core::AttributeList& attributes);
void identifySortar_Refresh(core::AttributeList& attributes);
void identifyMatnex_Tamnix(core::AttributeList& attributes);
void identifyZarbik_DC(core::AttributeList& attributes);
void identifyKalpik(core::AttributeList& attributes);

// The rules of this group, in the order above.
const std::vector<CataloguedRule>& cataloguedRules20();

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
