#pragma once

// The product rules of the first group of families: the small ATA, NVMe and UART families near
// the front of the rule pass, and the Vangun, Zarbik, Kalpik, Kosgel, Dalnox, Manluk, Sortar
// and Nesgur families further back.
// Each identify function recognises its family's drives and writes their product
// properties; the rule pass calls them in its fixed order.

#include <vector>

#include "core/AttributeList.h"
#include "features/product_identifiers/RuleEvaluator.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

void identifyGitbin_Refresh(core::AttributeList& attributes);
void identifyZumger(core::AttributeList& attributes);
void identifyDosser(core::AttributeList& attributes);
void identifyDotpin(core::AttributeList& attributes);
void identifySulzor(core::AttributeList& attributes);
void identifySitmon(core::AttributeList& attributes);
void identifyPinren(core::AttributeList& attributes);
void identifySenben_Plus(core::AttributeList& attributes);
void identifyDetden_Refresh(core::AttributeList& attributes);
void identifyDalbin(core::AttributeList& attributes);
void identifyBimner(core::AttributeList& attributes);
void identifyZalgak(core::AttributeList& attributes);
void identifyKalpikRefresh_DP(core::AttributeList& attributes);
void identifyDetden_DP(core::AttributeList& attributes);
void identifyVangun760(core::AttributeList& attributes);
void identifyDalnox(core::AttributeList& attributes);
void identifyManluk(core::AttributeList& attributes);
void identifySortar(core::AttributeList& attributes);
void identifyKosgel(core::AttributeList& attributes);
void identifyZarbik_E(core::AttributeList& attributes);
void identifyKalpikRefresh_M2(core::AttributeList& attributes);
void identifyVangun_E(core::AttributeList& attributes);
void identifyVangun_DC(core::AttributeList& attributes);
void identifyNesgur(core::AttributeList& attributes);

// The rules of this group, in the order above.
const std::vector<CataloguedRule>& cataloguedRules16();

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
