#pragma once

// The product rules of the second group of families: ATA families known by model number or
// model-number prefix, the SAS families known by serial-number prefix, three NVMe families and
// ManlukRefresh.
// Each identify function recognises its family's drives and writes their product
// properties; the rule pass calls them in its fixed order.

#include <vector>

#include "core/AttributeList.h"
#include "features/product_identifiers/RuleEvaluator.h"

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

void identifyNarfuk(core::AttributeList& attributes);
void identifyNinsuk_Plus(core::AttributeList& attributes);
void identifyGempil(core::AttributeList& attributes);
void identifyKalpik_DP(core::AttributeList& attributes);
void identifyKalpikRefresh_QLC(core::AttributeList& attributes);
void identifyBarpux(core::AttributeList& attributes);
void identifyNinsuk(core::AttributeList& attributes);
void identifyLumbak_MLC(core::AttributeList& attributes);
void identifyMatnex_HD(core::AttributeList& attributes);
void identifyBaskil_2(core::AttributeList& attributes);
void identifyMatnex(core::AttributeList& attributes);
void identifyGamnek_Plus(core::AttributeList& attributes);
void identifyBaskil(core::AttributeList& attributes);
void identifyNosmik(core::AttributeList& attributes);
void identifyBarpux3(core::AttributeList& attributes);
void identifyManlukRefresh(core::AttributeList& attributes);
void identifyLumbak_SLC_Refresh(core::AttributeList& attributes);
void identifySunpix(core::AttributeList& attributes);
void identifyBaskil_SLC(core::AttributeList& attributes);
void identifyGamnek(core::AttributeList& attributes);

// The rules of this group, in the order above.
const std::vector<CataloguedRule>& cataloguedRules17();

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
