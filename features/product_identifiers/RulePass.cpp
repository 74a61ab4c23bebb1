#include "features/product_identifiers/RulePass.h"

// Each row names its rule and points at the rule's function. A family whose rule is not
// written yet has a null function and is skipped by the pass; its row stays so that the
// order of the others never changes.
namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

namespace {

const ProductRule PRODUCT_RULES[] = {
    {"identifyNarfuk", nullptr},
    {"identifyNinsuk_Plus", nullptr},
    {"identifyGempil", nullptr},
    {"identifyGitbin_Refresh", nullptr},
    {"identifyZumger", nullptr},
    {"identifyDosser", nullptr},
    {"identifyDotpin", nullptr},
    {"identifySulzor", nullptr},
    {"identifySitmon", nullptr},
    {"identifyPinren", nullptr},
    {"identifySenben_Plus", nullptr},
    {"identifyDetden_Refresh", nullptr},
    {"identifyDalbin", nullptr},
    {"identifyBimner", nullptr},
    {"identifyZalgak", nullptr},
    {"identifyKalpikRefresh_DP", nullptr},
    {"identifyDetden_DP", nullptr},
    {"identifyVangun760", nullptr},
    {"identifyKalpik_DP", nullptr},
    {"identifyVonker_E", nullptr},
    {"identifyKuttox_3", nullptr},
    {"identifyManlukRefresh535", nullptr},
    {"identifyKalpikRefresh_QLC", nullptr},
    {"identifyBarpux", nullptr},
    {"identifySitmonRefresh", nullptr},
    {"identifyKorvex", nullptr},
    {"identifyGitbin", nullptr},
    {"identifyKuttoxSE_L95", nullptr},
    {"identifyNisgaxBinary540", nullptr},
    {"identifyKalpik_M2", nullptr},
    {"identifyMatnex_M2", nullptr},
    {"identifySenben", nullptr},
    {"identifyManlukRefreshBinary", nullptr},
    {"identifyPamgal_M2", nullptr},
    {"identifyNisgax_E", nullptr},
    {"identifyNinsuk", nullptr},
    {"identifyLumbak_MLC", nullptr},
    {"identifyMatnex_HD", nullptr},
    {"identifyBaskil_2", nullptr},
    {"identifySunpix_X8", nullptr},
    {"identifyNisgax", nullptr},
    {"identifyManlukRefresh2535", nullptr},
    {"identifyVonker_DC", nullptr},
    {"identifyKuttoxSE_L95_E", nullptr},
    {"identifyNisgaxBinary", nullptr},
    {"identifyTimsun", nullptr},
    {"identifyRutkon", nullptr},
    {"identifyMatnex", nullptr},
    {"identifyTimsun_Refresh", nullptr},
    {"identifyVillal", nullptr},
    {"identifyVonker", nullptr},
    {"identifyPamgal", nullptr},
    {"identifyKuttox_10", nullptr},
    {"identifyKulnur", nullptr},
    {"identifyManlukRefreshBinary535", nullptr},
    {"identifyKalpikRefresh", nullptr},
    {"identifyZarbik", nullptr},
    {"identifyManlukRefresh2", nullptr},
    {"identifyVangun", nullptr},
    {"identifyBirbuk", nullptr},
    {"identifyZumgerPro", nullptr},
    {"identifyFemmar", nullptr},
    {"identifyGamnek_Plus", nullptr},
    {"identifyNisgax540", nullptr},
    {"identifyNalzur", nullptr},
    {"identifyZotrak", nullptr},
    {"identifyKalpik_X8", nullptr},
    {"identifyDalnox", nullptr},
    {"identifyDetden", nullptr},
    {"identifyManluk", nullptr},
    {"identifyNisgax_Refresh", nullptr},
    {"identifyZotkel", nullptr},
    {"identifyZarbik600", nullptr},
    {"identifyKalpikRefresh_QLC_16k_IU", nullptr},
    {"identifyPenrer", nullptr},
    {"identifySispik", nullptr},
    {"identifyBaskil", nullptr},
    {"identifyNisgax_DC", nullptr},
    {"identifySortar_Refresh", nullptr},
    {"identifyKuttoxSE_HD", nullptr},
    {"identifyMatnex_Tamnix", nullptr},
    {"identifyZarbik_DC", nullptr},
    {"identifySortar", nullptr},
    {"identifyNosmik", nullptr},
    {"identifyKalpik", nullptr},
    {"identifyBarpux3", nullptr},
    {"identifyVonker545", nullptr},
    {"identifyManlukRefresh", nullptr},
    {"identifyKosgel", nullptr},
    {"identifyNomgon", nullptr},
    {"identifyGaldan", nullptr},
    {"identifyZarbik_E", nullptr},
    {"identifyLumbak_SLC_Refresh", nullptr},
    {"identifyKalpikRefresh_M2", nullptr},
    {"identifyBumdul", nullptr},
    {"identifySunpix", nullptr},
    {"identifyBaskil_SLC", nullptr},
    {"identifyVangun_E", nullptr},
    {"identifyVangun_DC", nullptr},
    {"identifyGamnek", nullptr},
    {"identifyKalpik_7MM", nullptr},
    {"identifyNesgur", nullptr},
};

} // namespace

const ProductRule* productRules(std::size_t& count)
{
    count = sizeof(PRODUCT_RULES) / sizeof(PRODUCT_RULES[0]);
    return PRODUCT_RULES;
}

void runProductRules(const ProductRule* rules, std::size_t count, core::AttributeList& attributes)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (rules[i].function != nullptr) {
            rules[i].function(attributes);
        }
    }
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
