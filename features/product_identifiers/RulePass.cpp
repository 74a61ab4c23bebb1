/*
 * Holds the pass's fixed table of named product rules and the loop that runs them. productRules
 * hands out the table with its length. runProductRules calls each non-null function in index order
 * on one shared attribute list. Every rule therefore sees whatever the rules before it wrote.
 */
#include "features/product_identifiers/RulePass.h"

#include "features/product_identifiers/rules/Rules16.h"
#include "features/product_identifiers/rules/Rules17.h"
#include "features/product_identifiers/rules/Rules18a.h"
#include "features/product_identifiers/rules/Rules18b.h"
#include "features/product_identifiers/rules/Rules19.h"
#include "features/product_identifiers/rules/Rules20.h"

// Each row names its rule and points at the rule's function. A family whose rule is not
// written yet has a null function and is skipped by the pass; its row stays so that the
// order of the others never changes.
namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

namespace {

// The entries are in run order, not alphabetical order. Moving one changes the order in which
// rules write to a drive that more than one rule selects. Each name string is kept equal to its
// function's name by hand; nothing here compares the two. The array's size comes from its
// initialiser, so adding an entry changes the count that productRules reports with no further
// edit.
const ProductRuleEntry PRODUCT_RULES[] = {
    {"identifyNarfuk", &identifyNarfuk},
    {"identifyNinsuk_Plus", &identifyNinsuk_Plus},
    {"identifyGempil", &identifyGempil},
    {"identifyGitbin_Refresh", &identifyGitbin_Refresh},
    {"identifyZumger", &identifyZumger},
    {"identifyDosser", &identifyDosser},
    {"identifyDotpin", &identifyDotpin},
    {"identifySulzor", &identifySulzor},
    {"identifySitmon", &identifySitmon},
    {"identifyPinren", &identifyPinren},
    {"identifySenben_Plus", &identifySenben_Plus},
    {"identifyDetden_Refresh", &identifyDetden_Refresh},
    {"identifyDalbin", &identifyDalbin},
    {"identifyBimner", &identifyBimner},
    {"identifyZalgak", &identifyZalgak},
    {"identifyKalpikRefresh_DP", &identifyKalpikRefresh_DP},
    {"identifyDetden_DP", &identifyDetden_DP},
    {"identifyVangun760", &identifyVangun760},
    {"identifyKalpik_DP", &identifyKalpik_DP},
    {"identifyVonker_E", &identifyVonker_E},
    {"identifyKuttox_3", &identifyKuttox_3},
    {"identifyManlukRefresh535", &identifyManlukRefresh535},
    {"identifyKalpikRefresh_QLC", &identifyKalpikRefresh_QLC},
    {"identifyBarpux", &identifyBarpux},
    {"identifySitmonRefresh", &identifySitmonRefresh},
    {"identifyKorvex", &identifyKorvex},
    {"identifyGitbin", &identifyGitbin},
    {"identifyKuttoxSE_L95", &identifyKuttoxSE_L95},
    {"identifyNisgaxBinary540", &identifyNisgaxBinary540},
    {"identifyKalpik_M2", &identifyKalpik_M2},
    {"identifyMatnex_M2", &identifyMatnex_M2},
    {"identifySenben", &identifySenben},
    {"identifyManlukRefreshBinary", &identifyManlukRefreshBinary},
    {"identifyPamgal_M2", &identifyPamgal_M2},
    {"identifyNisgax_E", &identifyNisgax_E},
    {"identifyNinsuk", &identifyNinsuk},
    {"identifyLumbak_MLC", &identifyLumbak_MLC},
    {"identifyMatnex_HD", &identifyMatnex_HD},
    {"identifyBaskil_2", &identifyBaskil_2},
    {"identifySunpix_X8", &identifySunpix_X8},
    {"identifyNisgax", &identifyNisgax},
    {"identifyManlukRefresh2535", &identifyManlukRefresh2535},
    {"identifyVonker_DC", &identifyVonker_DC},
    {"identifyKuttoxSE_L95_E", &identifyKuttoxSE_L95_E},
    {"identifyNisgaxBinary", &identifyNisgaxBinary},
    {"identifyTimsun", &identifyTimsun},
    {"identifyRutkon", &identifyRutkon},
    {"identifyMatnex", &identifyMatnex},
    {"identifyTimsun_Refresh", &identifyTimsun_Refresh},
    {"identifyVillal", &identifyVillal},
    {"identifyVonker", &identifyVonker},
    {"identifyPamgal", &identifyPamgal},
    {"identifyKuttox_10", &identifyKuttox_10},
    {"identifyKulnur", &identifyKulnur},
    {"identifyManlukRefreshBinary535", &identifyManlukRefreshBinary535},
    {"identifyKalpikRefresh", &identifyKalpikRefresh},
    {"identifyZarbik", &identifyZarbik},
    {"identifyManlukRefresh2", &identifyManlukRefresh2},
    {"identifyVangun", &identifyVangun},
    {"identifyBirbuk", &identifyBirbuk},
    {"identifyZumgerPro", &identifyZumgerPro},
    {"identifyFemmar", &identifyFemmar},
    {"identifyGamnek_Plus", &identifyGamnek_Plus},
    {"identifyNisgax540", &identifyNisgax540},
    {"identifyNalzur", &identifyNalzur},
    {"identifyZotrak", &identifyZotrak},
    {"identifyKalpik_X8", &identifyKalpik_X8},
    {"identifyDalnox", &identifyDalnox},
    {"identifyDetden", &identifyDetden},
    {"identifyManluk", &identifyManluk},
    {"identifyNisgax_Refresh", &identifyNisgax_Refresh},
    {"identifyZotkel", &identifyZotkel},
    {"identifyZarbik600", &identifyZarbik600},
    {"identifyKalpikRefresh_QLC_16k_IU", &identifyKalpikRefresh_QLC_16k_IU},
    {"identifyPenrer", &identifyPenrer},
    {"identifySispik", &identifySispik},
    {"identifyBaskil", &identifyBaskil},
    {"identifyNisgax_DC", &identifyNisgax_DC},
    {"identifySortar_Refresh", &identifySortar_Refresh},
    {"identifyKuttoxSE_HD", &identifyKuttoxSE_HD},
    {"identifyMatnex_Tamnix", &identifyMatnex_Tamnix},
    {"identifyZarbik_DC", &identifyZarbik_DC},
    {"identifySortar", &identifySortar},
    {"identifyNosmik", &identifyNosmik},
    {"identifyKalpik", &identifyKalpik},
    {"identifyBarpux3", &identifyBarpux3},
    {"identifyVonker545", &identifyVonker545},
    {"identifyManlukRefresh", &identifyManlukRefresh},
    {"identifyKosgel", &identifyKosgel},
    {"identifyNomgon", &identifyNomgon},
    {"identifyGaldan", &identifyGaldan},
    {"identifyZarbik_E", &identifyZarbik_E},
    {"identifyLumbak_SLC_Refresh", &identifyLumbak_SLC_Refresh},
    {"identifyKalpikRefresh_M2", &identifyKalpikRefresh_M2},
    {"identifyBumdul", &identifyBumdul},
    {"identifySunpix", &identifySunpix},
    {"identifyBaskil_SLC", &identifyBaskil_SLC},
    {"identifyVangun_E", &identifyVangun_E},
    {"identifyVangun_DC", &identifyVangun_DC},
    {"identifyGamnek", &identifyGamnek},
    {"identifyKalpik_7MM", &identifyKalpik_7MM},
    {"identifyNesgur", &identifyNesgur},
};

} // namespace

const ProductRuleEntry* productRules(std::size_t& count)
{
    // A compile-time element count. For example, a table of 103 entries gives 103.
    count = sizeof(PRODUCT_RULES) / sizeof(PRODUCT_RULES[0]);
    // The array has static storage, so the pointer stays valid for the whole program and the
    // caller must not free it.
    return PRODUCT_RULES;
}

// Takes the table and its count as arguments, so a caller can run a prefix or a table of its own.
// rules must point to at least count entries, and a count of zero runs nothing.
void runProductRules(const ProductRuleEntry* rules, std::size_t count, core::AttributeList& attributes)
{
    for (std::size_t i = 0; i < count; ++i) {
        // A null function is skipped. The loop never stops early, so every later rule still runs
        // after one has written.
        if (rules[i].function != nullptr) {
            rules[i].function(attributes);
        }
    }
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
