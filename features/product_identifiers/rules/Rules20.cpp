/*
 * Gives each of twenty-five SSD families an identify function that runs a fixed table of
 * model-number rows against a drive's attribute list, and lists the same tables in a catalogue.
 * Each table is built by an accessor in the anonymous namespace, which constructs a function-local
 * static RuleEvaluator from a RuleTable of product, protocol and rows on its first call and
 * returns that object by reference after that. The identify functions and cataloguedRules20 both
 * reach the tables through these accessors, so they share one object per family, and either may be
 * called first. The rows name the series texts declared just below.
 */
#include "features/product_identifiers/rules/Rules20.h"

#include "features/product_identifiers/ProductNames.h"

// The product rules of the last group of families: twenty-five ATA and NVMe families from
// Vonker_E to Kalpik.
//
// Each rule is its family's table of rows, tried in order: the first row that lists the drive's
// model number, compared whole and blanks included after upper-casing, is written and the rule
// ends. Several model numbers extend another by a letter, a word or an OEM's field; each is a
// model of its own and only an equal model number selects its row. The model numbers, series
// names and Config IDs are the product catalogue's.

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

namespace {

// Series names.
const char VONKER_E_M1[] = "Tavlo SSD E 5100s Series";
// These arrays are the series texts the rows name, one per distinct text a family reports. A text
// used by two families is declared once and shared: NISGAX540_M1 serves both the NisgaxBinary540
// and the Nisgax540 tables.
const char KUTTOX_3_M1[] = "Tavlo SSD DC Q5110 Series";
const char MANLUK_REFRESH535_M1[] = "Tavlo SSD 535 Series";
// SITMON_REFRESH_M1 serves rows 1 and 2 of the SitmonRefresh table, the retail drives and the
// OEM-less engineering builds alike. SITMON_REFRESH_M2 serves only row 3, the GN20A models.
const char SITMON_REFRESH_M1[] = "Tavlo SSD DC Q5610 Series";
const char SITMON_REFRESH_M2[] = "Tavlo SSD DC Q5620 Series";
const char KORVEX_M1[] = "Tavlo SSD 335 Series";
// GITBIN_M1 goes to rows 1 and 2 of the Gitbin table and GITBIN_M2 to rows 3 to 5. The two texts
// differ in more than the number, since only the second carries the (R) mark, so an edit to one
// has to be repeated by hand if both should change.
const char GITBIN_M1[] = "Tavlo Altura(TM) SSD 670p Series";
const char GITBIN_M2[] = "Tavlo(R) Altura(TM) SSD 680q Series";
// Every row of the KuttoxSE L95 table names this one text, so its OEM editions differ from each
// other only in the OEM they give.
const char KUTTOXSE_L95_M1[] = "Tavlo SSD DC Q5120 Series";
const char NISGAX540_M1[] = "Tavlo SSD 545s Series";
// KALPIK_M2_M1 is named only by row 1 of the Kalpik M2 table, the KPK2MA models, and KALPIK_M2_M2
// by rows 2 and 3.
const char KALPIK_M2_M1[] = "Tavlo SSD Client 6150";
// Holds the same text as KALPIK_M1 further down. The two are separate arrays, so changing one
// leaves the other, and the other table, as it is.
const char KALPIK_M2_M2[] = "Tavlo SSD Client 6100p Series";
// All five rows of the Matnex M2 table name this text. Its editions are told apart by OEM alone.
const char MATNEX_M2_M1[] = "Tavlo SSD DC M2740 Series";
// Only the ManlukRefreshBinary table names this text, in each of its five rows.
const char MANLUK_REFRESH_BINARY_M1[] = "Tavlo SSD Pro 5450 Series";
const char PAMGAL_M2_M1[] = "Tavlo SSD DC Q2520 Series";
// The parenthesised part belongs to the text and is kept as written. Only row 5 of the Pamgal M2
// table names it; rows 1 to 4 name PAMGAL_M2_M1.
const char PAMGAL_M2_M2[] = "Tavlo SSD D 3520s Series (formerly Tavlo D3520)";
const char NISGAX_E_M1[] = "Tavlo SSD E 5420s Series";
// Named by rows 2 to 28 of the Vangun table. Row 1, the controller designations, uses
// GENERIC_MARKETING_TEXT instead.
const char VANGUN_M1[] = "Tavlo SSD Client 7410p Series";
// Every row of the Detden table names this text, whichever OEM the row gives.
const char DETDEN_M1[] = "Tavlo Altura(TM) SSD DC D4820N Series";
// Named by all nine rows of the Zarbik600 table.
const char ZARBIK600_M1[] = "Tavlo SSD 610z Series";
const char PENRER_M1[] = "Tavlo SSD 345 Series";
const char NISGAX_DC_M1[] = "Tavlo SSD DC Q4620 Series";
// SORTAR_REFRESH_M1 goes to rows 1 to 4 of the Sortar Refresh table and SORTAR_REFRESH_M2 to rows
// 5 to 8. Which one a drive gets depends on which row holds its model string, not on the SRT7A or
// SRT8B stem inside that string.
const char SORTAR_REFRESH_M1[] = "Tavlo SSD DC Q5310 Series";
const char SORTAR_REFRESH_M2[] = "Tavlo SSD DC Q5320 Series";
// Named by all three rows of the Matnex Tamnix table, code-name entries included.
const char MATNEX_TAMNIX_M1[] = "Tavlo SSD DC Q3110 Series";
// Named by all five rows of the Zarbik_DC table.
const char ZARBIK_DC_M1[] = "Tavlo SSD DC Q6410 Series";
// The three Kalpik texts split the Kalpik table by rows: KALPIK_M1 is named only by row 1,
// KALPIK_M2 by rows 2 to 9 and KALPIK_M3 by rows 10 to 17. The Senben and ZumgerPro tables, and
// row 1 of Vangun, name no array here and use GENERIC_MARKETING_TEXT.
const char KALPIK_M1[] = "Tavlo SSD Client 6100p Series";
const char KALPIK_M2[] = "Tavlo SSD Client 6200p Series";
const char KALPIK_M3[] = "Tavlo SSD Client 6300p Series";

// Vonker_E: two model stems; the Config IDs hold small letters and are written as they stand.
const RuleEvaluator& vonkerERule()
{
    // C++ runs the initialiser of a function-local static once, on the first call, even when
    // several threads call at the same time. Later calls skip it and hand back the same object.
    // The letter after VKE3 picks the prefix of the Config ID: A-stem models (120, 240, 480) take
    // e4VE and B-stem models (080, 160, 960) take f6VE, followed by the model's three digits
    // without a leading zero. For example, TAVLO VKE3B080GSE20 gives f6VE_80 and TAVLO
    // VKE3A480GSE20 gives e4VE_480.
    static const RuleEvaluator rule(
        RuleTable{&products::Vonker_E,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({"TAVLO VKE3A120GSE20"}), VONKER_E_M1, &oems::Generic, "e4VE_120"},
                      /*  2 */ {modelsEqual({"TAVLO VKE3A240GSE20"}), VONKER_E_M1, &oems::Generic, "e4VE_240"},
                      /*  3 */ {modelsEqual({"TAVLO VKE3A480GSE20"}), VONKER_E_M1, &oems::Generic, "e4VE_480"},
                      /*  4 */ {modelsEqual({"TAVLO VKE3B080GSE20"}), VONKER_E_M1, &oems::Generic, "f6VE_80"},
                      /*  5 */ {modelsEqual({"TAVLO VKE3B160GSE20"}), VONKER_E_M1, &oems::Generic, "f6VE_160"},
                      /*  6 */ {modelsEqual({"TAVLO VKE3B960GSE20"}), VONKER_E_M1, &oems::Generic, "f6VE_960"},
                  }});
    // The table is handed back by reference to the static, so no caller owns or copies it. Its
    // address stays valid until the program ends, and the pointer stored in cataloguedRules20
    // relies on that.
    return rule;
}

// Kuttox 3: OEM editions by a letter after the model number, by the OEM's part numbers (the
// letters X are part of them) or by the OEM's full model field.
const RuleEvaluator& kuttox3Rule()
{
    // No Kuttox 3 row carries a Config ID, so a row gives only the series text and the OEM. The
    // lettered editions do not cover every capacity. For example, TAVLO KT3SB480GSA20S appears in
    // row 4 and maps to Sulnan, but TAVLO KT3SA120GSA20S is in none of the five rows. Row 5 takes
    // J as well as K, with TAVLO KT3SC999GSA20J the only J entry, and it lists each K model both
    // with and without the maker's name.
    static const RuleEvaluator rule(RuleTable{
        &products::Kuttox_3,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({
                          "TAVLO KT3SA120GSA20", "TAVLO KT3SA240GSA20", "TAVLO KT3SA480GSA20", "TAVLO KT3SA960GSA20",
                          "TAVLO KT3SA180GSA20", "TAVLO KT3SA360GSA20", "TAVLO KT3SA720GSA20", "TAVLO KT3SA080GSA20",
                          "TAVLO KT3SA160GSA20", "TAVLO KT3SA320GSA20", "TAVLO KT3SB120GSA20", "TAVLO KT3SB240GSA20",
                          "TAVLO KT3SB480GSA20", "TAVLO KT3SB960GSA20", "TAVLO KT3SB180GSA20", "TAVLO KT3SB360GSA20",
                          "TAVLO KT3SB720GSA20", "TAVLO KT3SB080GSA20", "TAVLO KT3SB160GSA20",
                      }),
                      KUTTOX_3_M1, &oems::Generic},
            /*  2 */
            {modelsEqual({
                 "TAVLO KT3SA120GSA20P",
                 "TAVLO KT3SA240GSA20P",
                 "TAVLO KT3SA480GSA20P",
                 "TAVLO KT3SA960GSA20P",
                 "P3K7100XXXX",
                 "P3K7101XXXX",
                 "P3K7102XXXX",
                 "P3K7103XXXX",
                 "P3K7104XXXX",
                 "P3K7105XXXX",
                 "P3K7200A1B2",
                 "P3K7201A1B2",
                 "P3K7202A1B2",
                 "P3K7203A1B2",
                 "P3K7204A1B2",
             }),
             KUTTOX_3_M1, &oems::Pitkex},
            /*  3 */
            {modelsEqual({
                 "TAVLO KT3SA180GSA20R",
                 "TAVLO KT3SA360GSA20R",
                 "TAVLO KT3SA720GSA20R",
                 "TAVLO KT3SA080GSA20R",
                 "TAVLO KT3SA160GSA20R",
                 "TAVLO KT3SA320GSA20R",
                 "TAVLO KT3SB120GSA20R",
                 "TAVLO KT3SB240GSA20R",
                 "KT3SA120GSA20Q       RD51000      RERDON",
                 "KT3SA240GSA20Q       RD51001      RERDON",
                 "KT3SA480GSA20Q       RD51002      RERDON",
                 "KT3SA960GSA20Q       RD51003      RERDON",
                 "KT3SA180GSA20Q       RD51004      RERDON",
                 "KT3SA360GSA20Q       RD51005      RERDON",
                 "KT3SA720GSA20Q       RD51006 RD51007RRD",
             }),
             KUTTOX_3_M1, &oems::Rerdon},
            /*  4 */
            {modelsEqual({
                 "TAVLO KT3SB480GSA20S",
                 "TAVLO KT3SB960GSA20S",
                 "TAVLO KT3SB180GSA20S",
                 "TAVLO KT3SB360GSA20S",
             }),
             KUTTOX_3_M1, &oems::Sulnan},
            /*  5 */
            {modelsEqual({
                 "TAVLO KT3SA120GSA20K", "TAVLO KT3SA240GSA20K", "TAVLO KT3SA480GSA20K", "TAVLO KT3SA960GSA20K",
                 "TAVLO KT3SA180GSA20K", "TAVLO KT3SA360GSA20K", "TAVLO KT3SA720GSA20K", "TAVLO KT3SA080GSA20K",
                 "TAVLO KT3SA160GSA20K", "TAVLO KT3SA320GSA20K", "TAVLO KT3SB120GSA20K", "KT3SA120GSA20K",
                 "KT3SA240GSA20K",       "KT3SA480GSA20K",       "KT3SA960GSA20K",       "KT3SA180GSA20K",
                 "KT3SA360GSA20K",       "KT3SA720GSA20K",       "KT3SA080GSA20K",       "KT3SA160GSA20K",
                 "KT3SA320GSA20K",       "KT3SB120GSA20K",       "TAVLO KT3SC999GSA20J",
             }),
             KUTTOX_3_M1, &oems::Bulkal},
        }});
    // No model string appears in more than one Kuttox 3 row, so the row order does not decide
    // which OEM a drive gets; the drive's exact string does. The long field entries of row 3 must
    // keep their blank runs character for character, because a trimmed or collapsed run no longer
    // equals what the drive reports.
    return rule;
}

// ManlukRefresh535: the OEM editions repeat the retail models in the OEM's form and carry the
// Config ID of their model.
const RuleEvaluator& manlukRefresh535Rule()
{
    // There are 51 one-model rows: eleven retail, then ten each for Pitkex (suffix P), Rerdon
    // (suffix R), Bulkal (tail "SATA nnnGB") and Ralgux (suffix LX). The Config ID follows the
    // capacity across editions. For example, the 120 models in rows 1, 12, 22, 32 and 42 all give
    // 47310. The 800 model exists only as retail row 8 (54418). The fifth field is set true in
    // every row.
    static const RuleEvaluator rule(RuleTable{
        &products::ManlukRefresh535,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({"TAVLO MRF5A120GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "47310", true},
            /*  2 */ {modelsEqual({"TAVLO MRF5A240GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "52918", true},
            /*  3 */ {modelsEqual({"TAVLO MRF5A480GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "40276", true},
            /*  4 */ {modelsEqual({"TAVLO MRF5A960GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "58863", true},
            /*  5 */ {modelsEqual({"TAVLO MRF5A180GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "44127", true},
            /*  6 */ {modelsEqual({"TAVLO MRF5A360GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "50391", true},
            /*  7 */ {modelsEqual({"TAVLO MRF5A720GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "41685", true},
            /*  8 */ {modelsEqual({"TAVLO MRF5A800GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "54418", true},
            /*  9 */ {modelsEqual({"TAVLO MRF5A064GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "56702", true},
            /* 10 */ {modelsEqual({"TAVLO MRF5A128GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "43549", true},
            /* 11 */ {modelsEqual({"TAVLO MRF5A256GSL30"}), MANLUK_REFRESH535_M1, &oems::Generic, "49270", true},
            /* 12 */ {modelsEqual({"TAVLO MRF5A120GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "47310", true},
            /* 13 */ {modelsEqual({"TAVLO MRF5A240GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "52918", true},
            /* 14 */ {modelsEqual({"TAVLO MRF5A480GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "40276", true},
            /* 15 */ {modelsEqual({"TAVLO MRF5A960GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "58863", true},
            /* 16 */ {modelsEqual({"TAVLO MRF5A180GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "44127", true},
            /* 17 */ {modelsEqual({"TAVLO MRF5A360GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "50391", true},
            /* 18 */ {modelsEqual({"TAVLO MRF5A720GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "41685", true},
            /* 19 */ {modelsEqual({"TAVLO MRF5A064GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "56702", true},
            /* 20 */ {modelsEqual({"TAVLO MRF5A128GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "43549", true},
            /* 21 */ {modelsEqual({"TAVLO MRF5A256GSL30P"}), MANLUK_REFRESH535_M1, &oems::Pitkex, "49270", true},
            /* 22 */ {modelsEqual({"TAVLO MRF5A120GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "47310", true},
            /* 23 */ {modelsEqual({"TAVLO MRF5A240GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "52918", true},
            /* 24 */ {modelsEqual({"TAVLO MRF5A480GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "40276", true},
            /* 25 */ {modelsEqual({"TAVLO MRF5A960GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "58863", true},
            /* 26 */ {modelsEqual({"TAVLO MRF5A180GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "44127", true},
            /* 27 */ {modelsEqual({"TAVLO MRF5A360GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "50391", true},
            /* 28 */ {modelsEqual({"TAVLO MRF5A720GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "41685", true},
            /* 29 */ {modelsEqual({"TAVLO MRF5A064GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "56702", true},
            /* 30 */ {modelsEqual({"TAVLO MRF5A128GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "43549", true},
            /* 31 */ {modelsEqual({"TAVLO MRF5A256GSL30R"}), MANLUK_REFRESH535_M1, &oems::Rerdon, "49270", true},
            /* 32 */
            {modelsEqual({"TAVLO MRF5A120GSL30 SATA 120GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "47310", true},
            /* 33 */
            {modelsEqual({"TAVLO MRF5B240GSL30 SATA 240GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "52918", true},
            /* 34 */
            {modelsEqual({"TAVLO MRF5A480GSL30 SATA 480GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "40276", true},
            /* 35 */
            {modelsEqual({"TAVLO MRF5A960GSL30 SATA 960GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "58863", true},
            /* 36 */
            {modelsEqual({"TAVLO MRF5A180GSL30 SATA 180GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "44127", true},
            /* 37 */
            {modelsEqual({"TAVLO MRF5A360GSL30 SATA 360GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "50391", true},
            /* 38 */
            {modelsEqual({"TAVLO MRF5A720GSL30 SATA 720GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "41685", true},
            /* 39 */
            {modelsEqual({"TAVLO MRF5A064GSL30 SATA 64GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "56702", true},
            /* 40 */
            {modelsEqual({"TAVLO MRF5A128GSL30 SATA 128GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "43549", true},
            /* 41 */
            {modelsEqual({"TAVLO MRF5A256GSL30 SATA 256GB"}), MANLUK_REFRESH535_M1, &oems::Bulkal, "49270", true},
            /* 42 */ {modelsEqual({"TAVLO MRF5A120GSL30LX"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "47310", true},
            /* 43 */ {modelsEqual({"TAVLO MRF5A240GSL30LX"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "52918", true},
            /* 44 */
            {modelsEqual({"TAVLO MRF5A480GSL30LX RLX7A2 SSD480G"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "40276", true},
            /* 45 */
            {modelsEqual({"TAVLO MRF5A960GSL30LX RLX7A2 SSD960G"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "58863", true},
            /* 46 */
            {modelsEqual({"TAVLO MRF5A180GSL30LX RLX7A2 SSD180G"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "44127", true},
            /* 47 */
            {modelsEqual({"TAVLO MRF5A360GSL30LX RLX7A2 SSD360G"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "50391", true},
            /* 48 */
            {modelsEqual({"TAVLO MRF5A720GSL30LX RLX7A2 SSD720G"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "41685", true},
            /* 49 */ {modelsEqual({"TAVLO MRF5A064GSL30LX"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "56702", true},
            /* 50 */ {modelsEqual({"TAVLO MRF5A128GSL30LX"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "43549", true},
            /* 51 */ {modelsEqual({"TAVLO MRF5A256GSL30LX"}), MANLUK_REFRESH535_M1, &oems::Ralgux, "49270", true},
        }});
    // Ralgux models 480 to 720 are listed only with the trailing RLX7A2 field. TAVLO
    // MRF5A480GSL30LX without that field therefore equals no row, while the plain LX forms of 120,
    // 240, 064, 128 and 256 do. One model per row lets each edition give its own OEM with the
    // shared Config ID.
    return rule;
}

// SitmonRefresh: two data-centre series; engineering builds report a build suffix and no OEM.
const RuleEvaluator& sitmonRefreshRule()
{
    // The engineering builds in row 2 combine ENG or PROT with optional _DEBUG and _QAnn tails.
    // Each combination is a separate string and needs its own entry. For example, TAVLO
    // STR5G1T6GN10AENG_DEBUG is listed, but TAVLO STR5G1T6GN10A with no suffix is in none of the
    // three rows. Row 1 also holds the code name TAVLO SITMON REFRESH, the E-stem models that end
    // in AK, and TAVLO STR5F960GN10AENG.
    static const RuleEvaluator rule(RuleTable{
        &products::SitmonRefresh,
        &protocols::NVME,
        {
            /*  1 */ {
                modelsEqual({
                    "TAVLO SITMON REFRESH", "TAVLO STR5A400GN10A",    "TAVLO STR5A800GN10A",  "TAVLO STR5A1T6GN10A",
                    "TAVLO STR5A3T2GN10A",  "TAVLO STR5A960GN10A",    "TAVLO STR5A1T9GN10A",  "TAVLO STR5A3T8GN10A",
                    "TAVLO STR5A480GN10A",  "TAVLO STR5B400GN10A",    "TAVLO STR5B800GN10A",  "TAVLO STR5B1T6GN10A",
                    "TAVLO STR5B3T2GN10A",  "TAVLO STR5B960GN10A",    "TAVLO STR5B1T9GN10A",  "TAVLO STR5B3T8GN10A",
                    "TAVLO STR5B480GN10A",  "TAVLO STR5C400GN10A",    "TAVLO STR5C800GN10A",  "TAVLO STR5C1T6GN10A",
                    "TAVLO STR5C3T2GN10A",  "TAVLO STR5C960GN10A",    "TAVLO STR5C1T9GN10A",  "TAVLO STR5C3T8GN10A",
                    "TAVLO STR5C480GN10A",  "TAVLO STR5D400GN10A",    "TAVLO STR5D800GN10A",  "TAVLO STR5D1T6GN10A",
                    "TAVLO STR5D3T2GN10A",  "TAVLO STR5D960GN10A",    "TAVLO STR5D1T9GN10A",  "TAVLO STR5D3T8GN10A",
                    "TAVLO STR5D480GN10A",  "TAVLO STR5E400GN10AK",   "TAVLO STR5E800GN10AK", "TAVLO STR5E1T6GN10AK",
                    "TAVLO STR5E3T2GN10AK", "TAVLO STR5F960GN10AENG",
                }),
                SITMON_REFRESH_M1, &oems::Generic},
            /*  2 */
            {modelsEqual({
                 "TAVLO STR5G1T6GN10AENG",
                 "TAVLO STR5G3T2GN10AENG",
                 "TAVLO STR5G1T6GN10APROT",
                 "TAVLO STR5G1T6GN10AENG_DEBUG",
                 "TAVLO STR5G3T2GN10AENG_DEBUG",
                 "TAVLO STR5G1T6GN10AENG_QA01",
                 "TAVLO STR5G3T2GN10AENG_QA02",
                 "TAVLO STR5G1T6GN10APROT_DEBUG_QA01",
                 "TAVLO STR5G3T2GN10APROT_DEBUG_QA02",
                 "TAVLO STR5G3T2GN10APROT_QA03",
                 "TAVLO STR5G1T6GN10AENG_DEBUG_QA04",
             }),
             SITMON_REFRESH_M1, nullptr},
            /*  3 */
            {modelsEqual({
                 "TAVLO STR5H960GN20A",
                 "TAVLO STR5H1T9GN20A",
                 "TAVLO STR5H3T8GN20A",
                 "TAVLO STR5H480GN20A",
                 "TAVLO STR5H800GN20A",
             }),
             SITMON_REFRESH_M2, &oems::Generic},
        }});
    // Row 2 passes nullptr instead of an OEM, which makes it the only SitmonRefresh row that names
    // no OEM.
    return rule;
}

// Korvex: retail drives and three OEM editions, one letter per OEM.
const RuleEvaluator& korvexRule()
{
    // In this family the letter S stands for Sittix. The Kuttox 3, KuttoxSE L95, Pamgal M2, Detden
    // and Kalpik tables use S for Sulnan, so the meaning of a suffix letter has to be read from
    // each family's own rows. The R and K suffixes map to Rerdon and Bulkal here, as they do in
    // the other tables of this file.
    static const RuleEvaluator rule(RuleTable{&products::Korvex,
                                              &protocols::ATA,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO KRV3A120GSA40",
                                                                "TAVLO KRV3A240GSA40",
                                                                "TAVLO KRV3A480GSA40",
                                                            }),
                                                            KORVEX_M1, &oems::Generic},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO KRV3A120GSA40S",
                                                       "TAVLO KRV3A240GSA40S",
                                                       "TAVLO KRV3A480GSA40S",
                                                   }),
                                                   KORVEX_M1, &oems::Sittix},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO KRV3A120GSA40R",
                                                       "TAVLO KRV3A240GSA40R",
                                                       "TAVLO KRV3A480GSA40R",
                                                   }),
                                                   KORVEX_M1, &oems::Rerdon},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "TAVLO KRV3A120GSA40K",
                                                       "TAVLO KRV3A240GSA40K",
                                                       "TAVLO KRV3A480GSA40K",
                                                   }),
                                                   KORVEX_M1, &oems::Bulkal},
                                              }});
    // Three capacities in four editions give twelve strings, each in exactly one row. A Korvex
    // model outside these twelve, such as one with a capacity not listed, matches none of the
    // rows.
    return rule;
}

// Gitbin: two series of the brand line; early firmware reports the code name or the marketing
// name itself as the model number.
const RuleEvaluator& gitbinRule()
{
    // Row 1 mixes code names (TAVLO GITBIN and its 4DIE, BOOT and ROM forms), marketing strings
    // and GTB6 models. Because strings are compared whole, each of these forms is listed
    // separately: TAVLO GITBIN 4DIE needs its own entry even though it begins with TAVLO GITBIN.
    // The GTB8 models of row 3 come with no suffix or with A, B or C, and each form is written
    // out.
    static const RuleEvaluator rule(RuleTable{
        &products::Gitbin,
        &protocols::NVME,
        {
            /*  1 */ {modelsEqual({
                          "TAVLO GITBIN",
                          "TAVLO GITBIN 4DIE",
                          "TAVLO GITBIN BOOT",
                          "TAVLO GITBIN ROM",
                          "TAVLO(R) ALTURA(TM) SSD",
                          "TAVLO(R) ALTURA(TM) SSD 670P SERIES",
                          "TAVLO(R) ALTURA(TM) SSD DC D4820N SERIES",
                          "TAVLO GTB6A256GN3A0",
                          "TAVLO GTB6A512GN3A0",
                          "TAVLO GTB6A1T0GN3A0",
                          "TAVLO GTB6A2T0GN3A0",
                          "TAVLO GTB6A128GN3A0",
                          "TAVLO GTB6B256GN3A0A",
                          "TAVLO GTB6B512GN3A0A",
                      }),
                      GITBIN_M1, &oems::Generic},
            /*  2 */
            {modelsEqual({
                 "TAVLO GTB6C512GN3A0K",
                 "TAVLO GTB6C256GN3A0K",
             }),
             GITBIN_M1, &oems::Bulkal},
            /*  3 */
            {modelsEqual({
                 "TAVLO GTB8A256GN3A0",  "TAVLO GTB8A512GN3A0",  "TAVLO GTB8A1T0GN3A0",  "TAVLO GTB8A2T0GN3A0",
                 "TAVLO GTB8A128GN3A0",  "TAVLO GTB8A480GN3A0",  "TAVLO GTB8A256GN3A0A", "TAVLO GTB8A512GN3A0A",
                 "TAVLO GTB8A1T0GN3A0A", "TAVLO GTB8A2T0GN3A0A", "TAVLO GTB8A128GN3A0A", "TAVLO GTB8A480GN3A0A",
                 "TAVLO GTB8A960GN3A0A", "TAVLO GTB8B256GN3A0B", "TAVLO GTB8B512GN3A0B", "TAVLO GTB8B1T0GN3A0B",
                 "TAVLO GTB8B2T0GN3A0B", "TAVLO GTB8B128GN3A0B", "TAVLO GTB8B480GN3A0B", "TAVLO GTB8B960GN3A0B",
                 "TAVLO GTB8A256GN3A0C", "TAVLO GTB8A512GN3A0C", "TAVLO GTB8A1T0GN3A0C",
             }),
             GITBIN_M2, &oems::Generic},
            /*  4 */ {modelsEqual({"TAVLO GTB8A256GN3A0R"}), GITBIN_M2, &oems::Rerdon},
            /*  5 */
            {modelsEqual({
                 "GTB6C512GN3A0K NVME TAVLO 512GB",
                 "GTB6C256GN3A0K NVME TAVLO 256GB",
             }),
             GITBIN_M2, &oems::Bulkal},
        }});
    // Rows 2 and 5 both give Bulkal, one for the prefixed GTB6C...K form and the other for the
    // long NVME TAVLO nnnGB form. Row 4 holds a single Rerdon model, TAVLO GTB8A256GN3A0R.
    return rule;
}

// KuttoxSE L95: most Rerdon drives report the OEM's model field with two part numbers; the Nelfor
// edition reports placeholder part numbers of letters X.
const RuleEvaluator& kuttoxSEL95Rule()
{
    // Row 1 repeats each Q-form model code with several pairs of part numbers. For example,
    // KSL9A120GSA30Q is listed with RD60000/RD60001, with RD60022/RD60023 and with more pairs
    // after those. Each pair is a distinct string and needs its own entry. The row ends with forms
    // that carry one part number and RERDON. The Nelfor entries of row 3 keep their X characters
    // literally, so a drive must report exactly those letters to match.
    static const RuleEvaluator rule(RuleTable{
        &products::KuttoxSE_L95,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({
                          "TAVLO KSL9A120GSA30R",
                          "TAVLO KSL9A240GSA30R",
                          "TAVLO KSL9A480GSA30R",
                          "TAVLO KSL9A960GSA30R",
                          "TAVLO KSL9A180GSA30R",
                          "TAVLO KSL9A360GSA30R",
                          "TAVLO KSL9A720GSA30R",
                          "KSL9A120GSA30Q       RD60000 RD60001RRD",
                          "KSL9A240GSA30Q       RD60002 RD60003RRD",
                          "KSL9A480GSA30Q       RD60004 RD60005RRD",
                          "KSL9A960GSA30Q       RD60006 RD60007RRD",
                          "KSL9A180GSA30Q       RD60008 RD60009RRD",
                          "KSL9A360GSA30Q       RD60010 RD60011RRD",
                          "KSL9A720GSA30Q       RD60012 RD60013RRD",
                          "KSL9A080GSA30Q       RD60014 RD60015RRD",
                          "KSL9A160GSA30Q       RD60016 RD60017RRD",
                          "KSL9A320GSA30Q       RD60018 RD60019RRD",
                          "KSL9A640GSA30Q       RD60020 RD60021RRD",
                          "KSL9A120GSA30Q       RD60022 RD60023RRD",
                          "KSL9A240GSA30Q       RD60024 RD60025RRD",
                          "KSL9A480GSA30Q       RD60026 RD60027RRD",
                          "KSL9A960GSA30Q       RD60028 RD60029RRD",
                          "KSL9A180GSA30Q       RD60030 RD60031RRD",
                          "KSL9A360GSA30Q       RD60032 RD60033RRD",
                          "KSL9A720GSA30Q       RD60034 RD60035RRD",
                          "KSL9A080GSA30Q       RD60036 RD60037RRD",
                          "KSL9A160GSA30Q       RD60038 RD60039RRD",
                          "KSL9A320GSA30Q       RD60040 RD60041RRD",
                          "KSL9A640GSA30Q       RD60042 RD60043RRD",
                          "KSL9A120GSA30Q       RD60044 RD60045RRD",
                          "KSL9A240GSA30Q       RD60046 RD60047RRD",
                          "KSL9A480GSA30Q       RD60048 RD60049RRD",
                          "KSL9A960GSA30Q       RD60050 RD60051RRD",
                          "KSL9A180GSA30Q       RD60052 RD60053RRD",
                          "KSL9A360GSA30Q       RD60054 RD60055RRD",
                          "KSL9A720GSA30Q       RD60056 RD60057RRD",
                          "KSL9A080GSA30Q       RD60058 RD60059RRD",
                          "KSL9A160GSA30Q       RD60060 RD60061RRD",
                          "KSL9A320GSA30Q       RD60062 RD60063RRD",
                          "KSL9A640GSA30Q       RD60064 RD60065RRD",
                          "KSL9A120GSA30Q       RD60066 RD60067RRD",
                          "KSL9A240GSA30Q       RD60068 RD60069RRD",
                          "KSL9A480GSA30Q       RD60070 RD60071RRD",
                          "KSL9A960GSA30Q       RD60072 RD60073RRD",
                          "KSL9A180GSA30Q       RD60074 RD60075RRD",
                          "KSL9A360GSA30Q       RD60076 RD60077RRD",
                          "KSL9A720GSA30Q       RD60078 RD60079RRD",
                          "KSL9A080GSA30Q       RD60080 RD60081RRD",
                          "KSL9A160GSA30Q       RD60082 RD60083RRD",
                          "KSL9A320GSA30Q       RD60084 RD60085RRD",
                          "KSL9A640GSA30Q       RD60086 RD60087RRD",
                          "KSL9A120GSA30Q       RD60088 RD60089RRD",
                          "KSL9A240GSA30Q       RD60090 RD60091RRD",
                          "KSL9A480GSA30Q       RD60092 RD60093RRD",
                          "KSL9A960GSA30Q       RD60094 RD60095RRD",
                          "KSL9A180GSA30Q       RD60096 RD60097RRD",
                          "KSL9A360GSA30Q       RD60098 RD60099RRD",
                          "KSL9A720GSA30Q       RD60100 RD60101RRD",
                          "KSL9A080GSA30Q       RD60102 RD60103RRD",
                          "KSL9A160GSA30Q       RD60104 RD60105RRD",
                          "KSL9A320GSA30Q       RD60106 RD60107RRD",
                          "KSL9A640GSA30Q       RD60108 RD60109RRD",
                          "KSL9A120GSA30Q       RD60110 RD60111RRD",
                          "KSL9A240GSA30Q       RD60112 RD60113RRD",
                          "KSL9A480GSA30Q       RD60114 RD60115RRD",
                          "KSL9A960GSA30Q       RD60116 RD60117RRD",
                          "KSL9A180GSA30Q       RD60118 RD60119RRD",
                          "KSL9A360GSA30Q       RD60120 RD60121RRD",
                          "KSL9A720GSA30Q       RD60122 RD60123RRD",
                          "KSL9A080GSA30Q       RD60124 RD60125RRD",
                          "KSL9A120GSA30Q       RD61000      RERDON",
                          "KSL9A240GSA30Q       RD61001      RERDON",
                          "KSL9A480GSA30Q       RD61002      RERDON",
                          "KSL9A960GSA30Q       RD61003      RERDON",
                          "KSL9A180GSA30Q       RD61004      RERDON",
                          "KSL9A360GSA30Q       RD61005      RERDON",
                          "KSL9A720GSA30Q       RD61006      RERDON",
                      }),
                      KUTTOXSE_L95_M1, &oems::Rerdon},
            /*  2 */
            {modelsEqual({
                 "TAVLO KSL9A120GSA30S",
                 "TAVLO KSL9A240GSA30S",
                 "TAVLO KSL9A480GSA30S",
             }),
             KUTTOXSE_L95_M1, &oems::Sulnan},
            /*  3 */
            {modelsEqual({
                 "KSL9A120GSA30N       XXXXXXX XXXXXXXNLF",
                 "KSL9A240GSA30N       XXXXXXX XXXXXXXNLF",
                 "KSL9A480GSA30N       XXXXXXX XXXXXXXNLF",
                 "KSL9A960GSA30N       XXXXXXX XXXXXXXNLF",
                 "KSL9A180GSA30N       XXXXXXX XXXXXXXNLF",
                 "KSL9A360GSA30N       XXXXXXX XXXXXXXNLF",
                 "KSL9A720GSA30N       XXXXXXX XXXXXXXNLF",
             }),
             KUTTOXSE_L95_M1, &oems::Nelfor},
            /*  4 */
            {modelsEqual({
                 "TAVLO KSL9A120GSA30",
                 "TAVLO KSL9A240GSA30",
                 "TAVLO KSL9A480GSA30",
                 "TAVLO KSL9A960GSA30",
                 "TAVLO KSL9A180GSA30",
                 "TAVLO KSL9A360GSA30",
                 "TAVLO KSL9A720GSA30",
                 "TAVLO KSL9A080GSA30",
                 "TAVLO KSL9A160GSA30",
                 "TAVLO KSL9A320GSA30",
                 "TAVLO KSL9A640GSA30",
             }),
             KUTTOXSE_L95_M1, &oems::Generic},
            /*  5 */
            {modelsEqual({
                 "P9L8100XXXX",
                 "P9L8101XXXX",
                 "P9L8102XXXX",
                 "P9L8103XXXX",
                 "P9L8104XXXX",
                 "P9L8105XXXX",
                 "P9L8106XXXX",
                 "P9L8200A1C3",
                 "P9L8201A1C3",
                 "P9L8202A1C3",
                 "P9L8203A1C3",
                 "P9L8204A1C3",
                 "P9L8205A1C3",
                 "P9L810233A1C3",
             }),
             KUTTOXSE_L95_M1, &oems::Pitkex},
            /*  6 */
            {modelsEqual({
                 "TAVLO KSL9A120GSA30K", "TAVLO KSL9A240GSA30K", "TAVLO KSL9A480GSA30K", "TAVLO KSL9A960GSA30K",
                 "TAVLO KSL9A180GSA30K", "TAVLO KSL9A360GSA30K", "TAVLO KSL9A720GSA30K", "TAVLO KSL9A080GSA30K",
                 "TAVLO KSL9A160GSA30J", "TAVLO KSL9A320GSA30J", "TAVLO KSL9A640GSA30J", "KSL9A120GSA30K",
                 "KSL9A240GSA30K",       "KSL9A480GSA30K",       "KSL9A960GSA30K",       "KSL9A180GSA30K",
                 "KSL9A360GSA30K",       "KSL9A720GSA30K",       "KSL9A080GSA30K",       "KSL9A160GSA30J",
                 "KSL9A320GSA30J",       "KSL9A640GSA30J",
             }),
             KUTTOXSE_L95_M1, &oems::Bulkal},
            /*  7 */ {modelsEqual({"TAVLO KSL9A120GSA30U"}), KUTTOXSE_L95_M1, &oems::Rutzer},
        }});
    // The Generic row 4 comes after the OEM rows. Its strings, such as TAVLO KSL9A120GSA30, share
    // no entry with any other row, so its place changes no result. In the Bulkal row 6, the 160,
    // 320 and 640 models end in J and the rest in K.
    return rule;
}

// NisgaxBinary540: built like Nisgax540, in capacities of its own, with Nisgax540's marketing string.
const RuleEvaluator& nisgaxBinary540Rule()
{
    // The character after NGX54 picks the Config ID prefix: 5 gives N5XA and H gives N5XB,
    // followed by the capacity. For example, TAVLO NGX545120GS1A gives N5XA_120 and TAVLO
    // NGX54H120GS1A gives N5XB_120. The 120 and 360 models appear only here, not in the Nisgax540
    // table.
    static const RuleEvaluator rule(
        RuleTable{&products::NisgaxBinary540,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({"TAVLO NGX545120GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_120"},
                      /*  2 */ {modelsEqual({"TAVLO NGX54H360GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_360"},
                      /*  3 */ {modelsEqual({"TAVLO NGX54H120GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_120"},
                      /*  4 */ {modelsEqual({"TAVLO NGX545360GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_360"},
                  }});
    // All four rows name NISGAX540_M1 and the Generic OEM, so a NisgaxBinary540 drive differs from
    // a Nisgax540 drive only in the product and the Config ID.
    return rule;
}

// Kalpik M2: retail, development and engineering forms of the generic drive and one OEM edition.
const RuleEvaluator& kalpikM2Rule()
{
    // The letter after KPK2M picks the series text. TAVLO KPK2MA128GNP0 reaches row 1 and
    // KALPIK_M2_M1, while TAVLO KPK2MB128GNP0, and the C and D forms, reach row 2 and
    // KALPIK_M2_M2. The DEV1 forms exist only for the B stem. TAVLO HALDRIK M2 and its BOOT form
    // are separate strings from the Kalpik table's TAVLO HALDRIK.
    static const RuleEvaluator rule(
        RuleTable{&products::Kalpik_M2,
                  &protocols::NVME,
                  {
                      /*  1 */ {modelsEqual({
                                    "TAVLO KPK2MA128GNP0",
                                    "TAVLO KPK2MA256GNP0",
                                    "TAVLO KPK2MA512GNP0",
                                    "TAVLO KPK2MA1T0GNP0",
                                }),
                                KALPIK_M2_M1, &oems::Generic},
                      /*  2 */
                      {modelsEqual({
                           "TAVLO HALDRIK M2",         "TAVLO HALDRIK M2 BOOT",    "TAVLO KPK2MB128GNP0",
                           "TAVLO KPK2MB256GNP0",      "TAVLO KPK2MB512GNP0",      "TAVLO KPK2MB1T0GNP0",
                           "TAVLO KPK2MB2T0GNP0",      "TAVLO KPK2MB480GNP0",      "TAVLO KPK2MC128GNP0",
                           "TAVLO KPK2MC256GNP0",      "TAVLO KPK2MC512GNP0",      "TAVLO KPK2MC1T0GNP0",
                           "TAVLO KPK2MC2T0GNP0",      "TAVLO KPK2MC480GNP0",      "TAVLO KPK2MD128GNP0",
                           "TAVLO KPK2MD256GNP0",      "TAVLO KPK2MD512GNP0",      "TAVLO KPK2MD1T0GNP0",
                           "TAVLO KPK2MD2T0GNP0",      "TAVLO KPK2MD480GNP0",      "TAVLO KPK2MB128GNP0 DEV1",
                           "TAVLO KPK2MB256GNP0 DEV1", "TAVLO KPK2MB512GNP0 DEV1", "TAVLO KPK2MB1T0GNP0 DEV1",
                           "TAVLO KPK2MB2T0GNP0 DEV1", "TAVLO KPK2MB480GNP0 DEV1",
                       }),
                       KALPIK_M2_M2, &oems::Generic},
                      /*  3 */ {modelsEqual({"TAVLO KPK2MB128GNP0U"}), KALPIK_M2_M2, &oems::Rutzer},
                  }});
    // Row 3 gives Rutzer only for the single model TAVLO KPK2MB128GNP0U. Other B-stem capacities
    // with a U suffix are in none of the rows.
    return rule;
}

// Matnex M2: OEM editions by one or two letters after the model number; the Dolzuk edition fills
// the full forty-character model field with a number after eleven blanks.
const RuleEvaluator& matnexM2Rule()
{
    // The Dolzuk strings in row 5 fill the forty characters like this: TAVLO MM2A240GSD200D is 20
    // characters, then 11 blanks, then the 9-digit number, and 20 + 11 + 9 = 40. Pitkex is reached
    // by the two-letter PX suffix or by the PTX510x part numbers, which do not collide with Matnex
    // Tamnix's PTX410x numbers. Bulkal covers only the 960 model.
    static const RuleEvaluator rule(RuleTable{&products::Matnex_M2,
                                              &protocols::ATA,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO MM2A240GSD200",
                                                                "TAVLO MM2A480GSD200",
                                                                "TAVLO MM2A960GSD200",
                                                            }),
                                                            MATNEX_M2_M1, &oems::Generic},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO MM2A240GSD200PX",
                                                       "TAVLO MM2A480GSD200PX",
                                                       "TAVLO MM2A960GSD200PX",
                                                       "PTX5100C3D4",
                                                       "PTX5101C3D4",
                                                       "PTX5102C3D4",
                                                   }),
                                                   MATNEX_M2_M1, &oems::Pitkex},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO MM2A240GSD200R",
                                                       "TAVLO MM2A480GSD200R",
                                                   }),
                                                   MATNEX_M2_M1, &oems::Rerdon},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "TAVLO MM2A960GSD200K",
                                                       "MM2A960GSD200K",
                                                   }),
                                                   MATNEX_M2_M1, &oems::Bulkal},
                                                  /*  5 */
                                                  {modelsEqual({
                                                       "TAVLO MM2A240GSD200D           310452000",
                                                       "TAVLO MM2A480GSD200D           310452001",
                                                       "TAVLO MM2A960GSD200D           310452002",
                                                   }),
                                                   MATNEX_M2_M1, &oems::Dolzuk},
                                              }});
    // No Matnex M2 row carries a Config ID, so all five rows give only the series text and the
    // OEM.
    return rule;
}

// Senben: engineering and test-fixture drives report the code name, mock drives a short code.
const RuleEvaluator& senbenRule()
{
    // Row 1 passes nullptr for the OEM and row 2 gives Generic. Because strings are compared
    // whole, TAVLO TARNOSK TEST RIG reaches row 2 and Generic, while TAVLO TARNOSK TEST RIG EVT
    // reaches row 1 and no OEM. Both word orders, TARNOSK TEST RIG and TEST RIG TARNOSK, are
    // listed as separate entries.
    static const RuleEvaluator rule(RuleTable{
        &products::Senben,
        &protocols::NVME,
        {
            /*  1 */ {modelsEqual({
                          "TAVLO TARNOSK EVT",
                          "TAVLO TARNOSK DVT",
                          "TAVLO TARNOSK PVT",
                          "TAVLO TARNOSK MP",
                          "TAVLO TARNOSK TEST RIG EVT",
                          "TAVLO TARNOSK TEST RIG DVT",
                          "TAVLO TEST RIG TARNOSK EVT",
                          "TAVLO TEST RIG TARNOSK",
                      }),
                      GENERIC_MARKETING_TEXT, nullptr},
            /*  2 */
            {modelsEqual({
                 "TAVLO TARNOSK",       "TAVLO TARNOSK BOOT",  "TAVLO TARNOSK TEST RIG", "TAVLO T7SSDXR128A01",
                 "TAVLO T7SSDXR256A01", "TAVLO T7SSDXR512A01", "TAVLO T7SSDXR1T0A01",    "TAVLO T7SSDXR2T0A01",
                 "TAVLO T7SSDXR480A01", "TAVLO T7SSDXR960A01", "TAVLO T7SSDXR240A01",    "TAVLO T7SSDXR360A01",
                 "TAVLO T7SSDXR128B01", "TAVLO T7SSDXR256B01", "TAVLO T7SSDXR512B01",    "TAVLO T7SSDXR1T0B01",
                 "TAVLO T7SSDXR2T0B01", "TAVLO T7SSDXR480B01", "TAVLO T7SSDXR960B01",    "TAVLO T7SSDXR240B01",
                 "TAVLO T7SSDXR360B01", "TAVLO MOCKSN1",       "TAVLO MOCKSN2",          "TAVLO MOCKSN3",
                 "TAVLO T7SSDXQ128A01", "TAVLO T7SSDXQ256A01", "TAVLO T7SSDXQ512A01",    "TAVLO T7SSDXQ1T0A01",
                 "TAVLO T7SSDXQ2T0A01", "TAVLO T7SSDXQ480A01", "TAVLO T7SSDXQ960A01",    "TAVLO T7SSDXQ240A01",
                 "TAVLO T7SSDXQ360A01", "TAVLO T7SSDXQ128B01", "TAVLO T7SSDXQ256B01",    "TAVLO T7SSDXQ512B01",
                 "TAVLO T7SSDXQ1T0B01", "TAVLO T7SSDXQ2T0B01", "TAVLO T7SSDXQ480B01",    "TAVLO T7SSDXQ960B01",
                 "TAVLO T7SSDXQ240B01", "TAVLO T7SSDXQ360B01",
             }),
             GENERIC_MARKETING_TEXT, &oems::Generic},
        }});
    // Row 2 lists the T7SSDXR and T7SSDXQ models in A01 and B01 forms across nine capacities, plus
    // the three MOCKSN codes. All of them give GENERIC_MARKETING_TEXT.
    return rule;
}

// ManlukRefreshBinary: built for Bulkal only; the OEM's model field is tried before the retail one.
const RuleEvaluator& manlukRefreshBinaryRule()
{
    // Each row pairs a long form ending in SATA nnnGB with the plain model number, and both
    // strings give Bulkal and the same Config ID. For example, TAVLO MRBN4A960GSB1 and its long
    // form both reach row 4 and 64229. So even the plain model number reports Bulkal in this
    // family. The fifth field is true in every row.
    static const RuleEvaluator rule(RuleTable{&products::ManlukRefreshBinary,
                                              &protocols::ATA,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO MRBN4A1K0GSB1 SATA 120GB",
                                                                "TAVLO MRBN4A120GSB1",
                                                            }),
                                                            MANLUK_REFRESH_BINARY_M1, &oems::Bulkal, "62031", true},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO MRBN4A2K0GSB1 SATA 240GB",
                                                       "TAVLO MRBN4A240GSB1",
                                                   }),
                                                   MANLUK_REFRESH_BINARY_M1, &oems::Bulkal, "63517", true},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO MRBN4A4K0GSB1 SATA 480GB",
                                                       "TAVLO MRBN4A480GSB1",
                                                   }),
                                                   MANLUK_REFRESH_BINARY_M1, &oems::Bulkal, "60844", true},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "TAVLO MRBN4A9K0GSB1 SATA 960GB",
                                                       "TAVLO MRBN4A960GSB1",
                                                   }),
                                                   MANLUK_REFRESH_BINARY_M1, &oems::Bulkal, "64229", true},
                                                  /*  5 */
                                                  {modelsEqual({
                                                       "TAVLO MRBN4A3K0GSB1 SATA 360GB",
                                                       "TAVLO MRBN4A360GSB1",
                                                   }),
                                                   MANLUK_REFRESH_BINARY_M1, &oems::Bulkal, "61376", true},
                                              }});
    // The five rows give five distinct Config IDs, between 60844 and 64229, one per model pair.
    return rule;
}

// Pamgal M2: one model code reaches a different OEM by its letter and by whether the maker's name
// stands before it.
const RuleEvaluator& pamgalM2Rule()
{
    // One model code reaches four OEMs through its tail and its prefix. PM2D120GSC100, with or
    // without TAVLO, reaches row 1 and Generic. TAVLO PM2D120GSC100M reaches row 2 and Sismur.
    // TAVLO PM2D120GSC100S reaches row 3 and Sulnan. PM2D120GSC100K, without the maker's name,
    // reaches row 4 and Bulkal. The 720 model appears only in the Bulkal row.
    static const RuleEvaluator rule(RuleTable{&products::Pamgal_M2,
                                              &protocols::ATA,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO PM2D120GSC100",
                                                                "TAVLO PM2D240GSC100",
                                                                "TAVLO PM2D480GSC100",
                                                                "TAVLO PM2D960GSC100",
                                                                "TAVLO PM2D180GSC100",
                                                                "TAVLO PM2D360GSC100",
                                                                "TAVLO PM2D120GSC100G",
                                                                "PM2D120GSC100",
                                                                "PM2D240GSC100",
                                                                "PM2D480GSC100",
                                                                "PM2D960GSC100",
                                                                "PM2D180GSC100",
                                                                "PM2D360GSC100",
                                                                "PM2D120GSC100G",
                                                            }),
                                                            PAMGAL_M2_M1, &oems::Generic},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO PM2D120GSC100M",
                                                       "TAVLO PM2D240GSC100M",
                                                       "TAVLO PM2D480GSC100M",
                                                       "TAVLO PM2D960GSC100M",
                                                       "TAVLO PM2D180GSC100M",
                                                       "TAVLO PM2E120GSC200M",
                                                       "TAVLO PM2E240GSC200M",
                                                       "TAVLO PM2E480GSC200M",
                                                       "TAVLO PM2E960GSC200M",
                                                       "TAVLO PM2E180GSC200M",
                                                   }),
                                                   PAMGAL_M2_M1, &oems::Sismur},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO PM2D120GSC100S",
                                                       "TAVLO PM2D240GSC100S",
                                                   }),
                                                   PAMGAL_M2_M1, &oems::Sulnan},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "PM2D120GSC100K",
                                                       "PM2D240GSC100K",
                                                       "PM2D480GSC100K",
                                                       "PM2D960GSC100K",
                                                       "PM2D720GSC100K",
                                                   }),
                                                   PAMGAL_M2_M1, &oems::Bulkal},
                                                  /*  5 */
                                                  {modelsEqual({
                                                       "TAVLO PM2E120GSC200",
                                                       "TAVLO PM2E240GSC200",
                                                       "TAVLO PM2E480GSC200",
                                                       "TAVLO PM2E960GSC200",
                                                       "TAVLO PM2E180GSC200",
                                                       "PM2E120GSC200",
                                                   }),
                                                   PAMGAL_M2_M2, &oems::Generic},
                                              }});
    // Only row 5 names PAMGAL_M2_M2. It holds the PM2E...GSC200 models without a suffix, and
    // PM2E120GSC200 is its only entry without the maker's name.
    return rule;
}

// Nisgax_E: two forms of each capacity but the smallest.
const RuleEvaluator& nisgaxERule()
{
    // The character after NGE54 picks the Config ID prefix: 5 gives E2XA and H gives E2XB. For
    // example, TAVLO NGE545160GS1A gives E2XA_160 and TAVLO NGE54H160GS1A gives E2XB_160. The 080
    // model exists only in the H form, as E2XB_80.
    static const RuleEvaluator rule(
        RuleTable{&products::Nisgax_E,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({"TAVLO NGE54H080GS1A"}), NISGAX_E_M1, &oems::Generic, "E2XB_80"},
                      /*  2 */ {modelsEqual({"TAVLO NGE54H160GS1A"}), NISGAX_E_M1, &oems::Generic, "E2XB_160"},
                      /*  3 */ {modelsEqual({"TAVLO NGE545240GS1A"}), NISGAX_E_M1, &oems::Generic, "E2XA_240"},
                      /*  4 */ {modelsEqual({"TAVLO NGE54H480GS1A"}), NISGAX_E_M1, &oems::Generic, "E2XB_480"},
                      /*  5 */ {modelsEqual({"TAVLO NGE545160GS1A"}), NISGAX_E_M1, &oems::Generic, "E2XA_160"},
                      /*  6 */ {modelsEqual({"TAVLO NGE545480GS1A"}), NISGAX_E_M1, &oems::Generic, "E2XA_480"},
                      /*  7 */ {modelsEqual({"TAVLO NGE54H240GS1A"}), NISGAX_E_M1, &oems::Generic, "E2XB_240"},
                  }});
    // Seven rows, all Generic, so within this family the Config ID is the only value that differs
    // from row to row.
    return rule;
}

// Vangun: drives that report only their controller designation, two model lines in retail and
// OEM editions, and the Bulkal edition's long forms with protocol, maker and capacity.
const RuleEvaluator& vangunRule()
{
    // Rows 2 to 22 each hold one model, and all but row 16 carry a Config ID in mixed case, which
    // is kept as written. Row 16, Rerdon's 360 model, gives no Config ID. Pitkex B-stem models
    // match only with the " SPC" tail, so TAVLO VGN71B512GN70P by itself equals no row. Rows 23 to
    // 28 hold Bulkal's long strings.
    static const RuleEvaluator rule(RuleTable{
        &products::Vangun,
        &protocols::NVME,
        {
            /*  1 */ {modelsEqual({
                          "QVR7410KT",
                          "QVR7410KS",
                          "QV7410",
                      }),
                      GENERIC_MARKETING_TEXT, &oems::Generic},
            /*  2 */ {modelsEqual({"TAVLO VGN71A512GN70"}), VANGUN_M1, &oems::Generic, "a3ZV_512"},
            /*  3 */ {modelsEqual({"TAVLO VGN71A128GN70"}), VANGUN_M1, &oems::Generic, "b1ZV_128"},
            /*  4 */ {modelsEqual({"TAVLO VGN71A360GN70"}), VANGUN_M1, &oems::Generic, "c4ZV_360"},
            /*  5 */ {modelsEqual({"TAVLO VGN71B512GN70"}), VANGUN_M1, &oems::Generic, "d2ZV_512"},
            /*  6 */ {modelsEqual({"TAVLO VGN71A256GN70"}), VANGUN_M1, &oems::Generic, "e5ZV_256"},
            /*  7 */ {modelsEqual({"TAVLO VGN71B256GN70"}), VANGUN_M1, &oems::Generic, "f6ZV_256"},
            /*  8 */ {modelsEqual({"TAVLO VGN71A2T0GN70"}), VANGUN_M1, &oems::Generic, "g7ZV_2048"},
            /*  9 */ {modelsEqual({"TAVLO VGN71A1T0GN70"}), VANGUN_M1, &oems::Generic, "h8ZV_1024"},
            /* 10 */ {modelsEqual({"TAVLO VGN71A512GN70P"}), VANGUN_M1, &oems::Pitkex, "J3ZV_512"},
            /* 11 */ {modelsEqual({"TAVLO VGN71A256GN70P"}), VANGUN_M1, &oems::Pitkex, "K1ZV_256"},
            /* 12 */ {modelsEqual({"TAVLO VGN71B512GN70P SPC"}), VANGUN_M1, &oems::Pitkex, "L2ZV_512"},
            /* 13 */ {modelsEqual({"TAVLO VGN71A128GN70P"}), VANGUN_M1, &oems::Pitkex, "M4ZV_128"},
            /* 14 */ {modelsEqual({"TAVLO VGN71A1T0GN70P"}), VANGUN_M1, &oems::Pitkex, "N5ZV_1024"},
            /* 15 */ {modelsEqual({"TAVLO VGN71B256GN70P SPC"}), VANGUN_M1, &oems::Pitkex, "P6ZV_256"},
            /* 16 */ {modelsEqual({"TAVLO VGN71A360GN70R"}), VANGUN_M1, &oems::Rerdon},
            /* 17 */ {modelsEqual({"TAVLO VGN71B512GN70R"}), VANGUN_M1, &oems::Rerdon, "Q7ZV_512"},
            /* 18 */ {modelsEqual({"TAVLO VGN71A512GN70R"}), VANGUN_M1, &oems::Rerdon, "R8ZV_512"},
            /* 19 */ {modelsEqual({"TAVLO VGN71A1T0GN70R"}), VANGUN_M1, &oems::Rerdon, "S9ZV_1024"},
            /* 20 */ {modelsEqual({"TAVLO VGN71B256GN70R"}), VANGUN_M1, &oems::Rerdon, "T1ZV_256"},
            /* 21 */ {modelsEqual({"TAVLO VGN71A256GN70R"}), VANGUN_M1, &oems::Rerdon, "U2ZV_256"},
            /* 22 */ {modelsEqual({"TAVLO VGN71A128GN70R"}), VANGUN_M1, &oems::Rerdon, "V3ZV_128"},
            /* 23 */
            {modelsEqual({
                 "VGN71A128GN70 NVME BLK TAVLO 128GB",
                 "VGN71A256GN70 NVME BLK TAVLO 256GB",
                 "VGN71A360GN70 NVME BLK TAVLO 360GB",
                 "VGN71A512GN70 NVME BLK TAVLO 512GB",
                 "VGN71A1T0GN70 NVME BLK TAVLO 1024GB",
                 "VGN71A2T0GN70 NVME BLK TAVLO 2048GB",
             }),
             VANGUN_M1, &oems::Bulkal},
            /* 24 */ {modelsEqual({"VGN71A512GN70 NVME TAVLO 512GB"}), VANGUN_M1, &oems::Bulkal, "w4ZV_512"},
            /* 25 */ {modelsEqual({"VGN71A256GN70 NVME TAVLO 256GB"}), VANGUN_M1, &oems::Bulkal, "x5ZV_256"},
            /* 26 */ {modelsEqual({"VGN71A1T0GN70 NVME TAVLO 1024GB"}), VANGUN_M1, &oems::Bulkal, "y6ZV_1024"},
            /* 27 */ {modelsEqual({"VGN71B256GN70 NVME TAVLO 256GB"}), VANGUN_M1, &oems::Bulkal, "z7ZV_256"},
            /* 28 */ {modelsEqual({"VGN71B512GN70 NVME TAVLO 512GB"}), VANGUN_M1, &oems::Bulkal, "k8ZV_512"},
        }});
    // The Bulkal long forms with BLK in row 23 give no Config ID, while the forms without BLK in
    // rows 24 to 28 each carry one. For example, VGN71A512GN70 NVME TAVLO 512GB gives w4ZV_512,
    // but the BLK form of the same model gives none.
    return rule;
}

// ZumgerPro: the Bulkal edition reports the retail model number followed by form factor, module
// size, capacity and self-encryption; both forms carry the model's Config ID.
const RuleEvaluator& zumgerProRule()
{
    // The Config ID follows the retail model across editions: the 512 model gives 37205 and the
    // 1T0 model gives 37931, in both the A and the B stem. For example, TAVLO ZMP4B1T0GSE10 M2
    // 2280 1024GB SED reaches row 4 and gives 37931, the same value that row 2 gives the plain
    // model. All four rows set the fifth field true.
    static const RuleEvaluator rule(RuleTable{
        &products::ZumgerPro,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({"TAVLO ZMP4A512GSE10"}), GENERIC_MARKETING_TEXT, &oems::Generic, "37205", true},
            /*  2 */
            {modelsEqual({
                 "TAVLO ZMP4A1T0GSE10",
                 "TAVLO ZMP4B1T0GSE10",
             }),
             GENERIC_MARKETING_TEXT, &oems::Generic, "37931", true},
            /*  3 */
            {modelsEqual({"TAVLO ZMP4A512GSE10 M2 22110 512GB SED"}), GENERIC_MARKETING_TEXT, &oems::Bulkal, "37205",
             true},
            /*  4 */
            {modelsEqual({
                 "TAVLO ZMP4A1T0GSE10 M2 2280 1024GB SED",
                 "TAVLO ZMP4B1T0GSE10 M2 2280 1024GB SED",
             }),
             GENERIC_MARKETING_TEXT, &oems::Bulkal, "37931", true},
        }});
    // No ZumgerPro row names a series array of this file. All four use GENERIC_MARKETING_TEXT and
    // differ only in OEM and Config ID.
    return rule;
}

// Nisgax540: two forms of each capacity, told apart by one character of the model number and the
// Config ID.
const RuleEvaluator& nisgax540Rule()
{
    // The character after NGX54 gives the Config ID prefix: 5 gives N5XA and H gives N5XB. For
    // example, TAVLO NGX545256GS1A reaches row 1 and N5XA_256, while TAVLO NGX54H256GS1A reaches
    // row 7 and N5XB_256. The 1T0 models give _1024. The 064 model exists only in the H form (row
    // 15, N5XB_64). The rows are not in capacity order, so look a model up by its string.
    static const RuleEvaluator rule(
        RuleTable{&products::Nisgax540,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({"TAVLO NGX545256GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_256"},
                      /*  2 */ {modelsEqual({"TAVLO NGX54H512GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_512"},
                      /*  3 */ {modelsEqual({"TAVLO NGX54H1T0GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_1024"},
                      /*  4 */ {modelsEqual({"TAVLO NGX54H128GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_128"},
                      /*  5 */ {modelsEqual({"TAVLO NGX545512GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_512"},
                      /*  6 */ {modelsEqual({"TAVLO NGX545480GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_480"},
                      /*  7 */ {modelsEqual({"TAVLO NGX54H256GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_256"},
                      /*  8 */ {modelsEqual({"TAVLO NGX54H240GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_240"},
                      /*  9 */ {modelsEqual({"TAVLO NGX545240GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_240"},
                      /* 10 */ {modelsEqual({"TAVLO NGX54H480GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_480"},
                      /* 11 */ {modelsEqual({"TAVLO NGX545960GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_960"},
                      /* 12 */ {modelsEqual({"TAVLO NGX5451T0GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_1024"},
                      /* 13 */ {modelsEqual({"TAVLO NGX54H960GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_960"},
                      /* 14 */ {modelsEqual({"TAVLO NGX545128GS1A"}), NISGAX540_M1, &oems::Generic, "N5XA_128"},
                      /* 15 */ {modelsEqual({"TAVLO NGX54H064GS1A"}), NISGAX540_M1, &oems::Generic, "N5XB_64"},
                  }});
    // Fifteen one-model rows, all Generic. Row 15 carries the only Config ID, N5XB_64, that drops
    // the leading zero of its model digits.
    return rule;
}

// Detden: one data-centre series, its OEM editions marked by a letter, with or without the maker's
// name, or by the OEM's part number.
const RuleEvaluator& detdenRule()
{
    // Pitkex and Rerdon list some models with the maker's name and others without it. Each entry
    // matches only in the form it is written. For example, DTD48A3T8GN20R reaches row 4 and
    // Rerdon, but TAVLO DTD48A3T8GN20R is in no row. Sunlel is reached by the L suffix or by the
    // SL8801 part numbers, and the Generic C-stem models end in A.
    static const RuleEvaluator rule(RuleTable{
        &products::Detden,
        &protocols::NVME,
        {
            /*  1 */ {
                modelsEqual({
                    "TAVLO DETDEN",         "TAVLO DTD48A400GN20",  "TAVLO DTD48A800GN20",  "TAVLO DTD48A1T6GN20",
                    "TAVLO DTD48A3T2GN20",  "TAVLO DTD48A960GN20",  "TAVLO DTD48A1T9GN20",  "TAVLO DTD48A3T8GN20",
                    "TAVLO DTD48B400GN20",  "TAVLO DTD48B800GN20",  "TAVLO DTD48B1T6GN20",  "TAVLO DTD48B3T2GN20",
                    "TAVLO DTD48B960GN20",  "TAVLO DTD48C400GN20A", "TAVLO DTD48C800GN20A", "TAVLO DTD48C1T6GN20A",
                    "TAVLO DTD48C3T2GN20A", "TAVLO DTD48C960GN20A", "TAVLO DTD48C1T9GN20A", "TAVLO DTD48C3T8GN20A",
                }),
                DETDEN_M1, &oems::Generic},
            /*  2 */
            {modelsEqual({
                 "TAVLO DTD48A400GN20S",
                 "TAVLO DTD48A800GN20S",
             }),
             DETDEN_M1, &oems::Sulnan},
            /*  3 */
            {modelsEqual({
                 "TAVLO DTD48A1T6GN20P",
                 "TAVLO DTD48A3T2GN20P",
                 "TAVLO DTD48A960GN20P",
                 "PK731100DTDAB",
                 "PK731101DTDAB",
                 "PK731102DTDAB",
                 "DTD48A1T9GN20P",
                 "DTD48A3T8GN20P",
                 "DTD48B400GN20P",
             }),
             DETDEN_M1, &oems::Pitkex},
            /*  4 */
            {modelsEqual({
                 "TAVLO DTD48A400GN20R",
                 "TAVLO DTD48A800GN20R",
                 "TAVLO DTD48A1T6GN20R",
                 "TAVLO DTD48A3T2GN20R",
                 "TAVLO DTD48A960GN20R",
                 "TAVLO DTD48A1T9GN20R",
                 "DTD48A3T8GN20R",
                 "DTD48B400GN20R",
                 "DTD48B800GN20R",
                 "DTD48B1T6GN20R",
                 "DTD48B3T2GN20R",
             }),
             DETDEN_M1, &oems::Rerdon},
            /*  5 */
            {modelsEqual({
                 "SL880100DTDNVMEA",
                 "SL880101DTDNVMEA",
                 "TAVLO DTD48A400GN20L",
                 "TAVLO DTD48A800GN20L",
             }),
             DETDEN_M1, &oems::Sunlel},
        }});
    // No Detden row carries a Config ID. Every row gives DETDEN_M1 with its own OEM.
    return rule;
}

// Zarbik600: retail drives. The Rerdon rows list the retail model numbers, which the rows
// before them already answer, so they never apply; they are kept as the product table has them.
const RuleEvaluator& zarbik600Rule()
{
    // Each model code is listed twice, once in rows 1 to 5 and once in rows 6 to 9. For example,
    // TAVLO Z6B1A128GN0A0 reaches row 2 and gives n3ZV_128, so the s7ZV_128 of row 6 is not
    // written. Row 3's model, the 360, has no second entry.
    static const RuleEvaluator rule(
        RuleTable{&products::Zarbik600,
                  &protocols::NVME,
                  {
                      /*  1 */ {modelsEqual({"TAVLO Z6B1A512GN0A0"}), ZARBIK600_M1, &oems::Generic, "m2ZV_512"},
                      /*  2 */ {modelsEqual({"TAVLO Z6B1A128GN0A0"}), ZARBIK600_M1, &oems::Generic, "n3ZV_128"},
                      /*  3 */ {modelsEqual({"TAVLO Z6B1A360GN0A0"}), ZARBIK600_M1, &oems::Generic, "p4ZV_360"},
                      /*  4 */ {modelsEqual({"TAVLO Z6B1A256GN0A0"}), ZARBIK600_M1, &oems::Generic, "q5ZV_256"},
                      /*  5 */ {modelsEqual({"TAVLO Z6B1A1T0GN0A0"}), ZARBIK600_M1, &oems::Generic, "r6ZV_1024"},
                      /*  6 */ {modelsEqual({"TAVLO Z6B1A128GN0A0"}), ZARBIK600_M1, &oems::Rerdon, "s7ZV_128"},
                      /*  7 */ {modelsEqual({"TAVLO Z6B1A256GN0A0"}), ZARBIK600_M1, &oems::Rerdon, "t8ZV_256"},
                      /*  8 */ {modelsEqual({"TAVLO Z6B1A1T0GN0A0"}), ZARBIK600_M1, &oems::Rerdon, "u9ZV_1024"},
                      /*  9 */ {modelsEqual({"TAVLO Z6B1A512GN0A0"}), ZARBIK600_M1, &oems::Rerdon, "v1ZV_512"},
                  }});
    // Because the Generic and the Rerdon rows list identical strings, only the Generic rows' OEM
    // and Config IDs are written for this family.
    return rule;
}

// Penrer: every edition carries the LSI mark; the Rerdon edition has a Config ID per model.
const RuleEvaluator& penrerRule()
{
    // The rows are aggregates filled by position, so a row that sets the fifth field has to give
    // the fourth. Row 1 passes nullptr in place of a Config ID for that reason. Its three retail
    // models thus set the fifth field without a Config ID, while each Rerdon row carries its own
    // number.
    static const RuleEvaluator rule(
        RuleTable{&products::Penrer,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({
                                    "TAVLO PNR3A240GSL40",
                                    "TAVLO PNR3A480GSL40",
                                    "TAVLO PNR3A960GSL40",
                                }),
                                PENRER_M1, &oems::Generic, nullptr, true},
                      /*  2 */ {modelsEqual({"TAVLO PNR3A240GSL40R"}), PENRER_M1, &oems::Rerdon, "71462", true},
                      /*  3 */ {modelsEqual({"TAVLO PNR3A480GSL40R"}), PENRER_M1, &oems::Rerdon, "70318", true},
                      /*  4 */ {modelsEqual({"TAVLO PNR3A960GSL40R"}), PENRER_M1, &oems::Rerdon, "72957", true},
                  }});
    // The Rerdon IDs do not rise with capacity: the 240 model gives 71462, the 480 gives 70318 and
    // the 960 gives 72957. Each has to be read from its own row.
    return rule;
}

// Nisgax_DC: one model per capacity.
const RuleEvaluator& nisgaxDCRule()
{
    // The Config ID ends in the capacity in decimal. For example, TAVLO NGD4651T9GS1A reaches row
    // 3 and gives D4XA_1920, and TAVLO NGD465800GS1A reaches row 4 and gives D4XA_800.
    static const RuleEvaluator rule(
        RuleTable{&products::Nisgax_DC,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({"TAVLO NGD465480GS1A"}), NISGAX_DC_M1, &oems::Generic, "D4XA_480"},
                      /*  2 */ {modelsEqual({"TAVLO NGD465960GS1A"}), NISGAX_DC_M1, &oems::Generic, "D4XA_960"},
                      /*  3 */ {modelsEqual({"TAVLO NGD4651T9GS1A"}), NISGAX_DC_M1, &oems::Generic, "D4XA_1920"},
                      /*  4 */ {modelsEqual({"TAVLO NGD465800GS1A"}), NISGAX_DC_M1, &oems::Generic, "D4XA_800"},
                  }});
    // Four one-model rows, all Generic with the Q4620 text, so the Config ID alone tells the
    // capacities apart.
    return rule;
}

// Sortar Refresh: two series. The second series' OEM rows also answer for the first series' drives
// when these report the OEM's model field or the bare lettered code.
const RuleEvaluator& sortarRefreshRule()
{
    // The stem and the row do not always agree. TAVLO SRT7A240GSF10K reaches row 4 and
    // SORTAR_REFRESH_M1, but the bare SRT7A240GSF10K reaches row 8 and SORTAR_REFRESH_M2. Row 5
    // holds the code-name forms, with and without a blank (TAVLO VARDEN EVT and TAVLO VARDENEVT),
    // each with an optional BOOT tail. It also holds build strings such as TAVLO
    // BLD0RC_SRT8B120GSF20, each spelled as reported.
    static const RuleEvaluator rule(RuleTable{&products::Sortar_Refresh,
                                              &protocols::ATA,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO SRT7A120GSF10",
                                                                "TAVLO SRT7A240GSF10",
                                                                "TAVLO SRT7A480GSF10",
                                                                "TAVLO SRT7A960GSF10",
                                                                "TAVLO SRT7A180GSF10",
                                                                "TAVLO SRT7A360GSF10",
                                                            }),
                                                            SORTAR_REFRESH_M1, &oems::Generic},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO SRT7A120GSF10P",
                                                       "TAVLO SRT7A240GSF10P",
                                                       "TAVLO SRT7A480GSF10P",
                                                       "TAVLO SRT7A960GSF10P",
                                                       "TAVLO SRT7A180GSF10P",
                                                       "TAVLO SRT7A360GSF10P",
                                                   }),
                                                   SORTAR_REFRESH_M1, &oems::Pitkex},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO SRT7A120GSF10R",
                                                       "TAVLO SRT7A240GSF10R",
                                                       "TAVLO SRT7A480GSF10R",
                                                       "TAVLO SRT7A960GSF10R",
                                                       "TAVLO SRT7A180GSF10R",
                                                       "TAVLO SRT7A360GSF10R",
                                                   }),
                                                   SORTAR_REFRESH_M1, &oems::Rerdon},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "TAVLO SRT7A120GSF10K",
                                                       "TAVLO SRT7A240GSF10K",
                                                       "TAVLO SRT7A480GSF10K",
                                                       "TAVLO SRT7A960GSF10K",
                                                       "TAVLO SRT7A180GSF10K",
                                                       "TAVLO SRT7A360GSF10K",
                                                   }),
                                                   SORTAR_REFRESH_M1, &oems::Bulkal},
                                                  /*  5 */
                                                  {modelsEqual({
                                                       "TAVLO SRT8B120GSF20",
                                                       "TAVLO SRT8B240GSF20",
                                                       "TAVLO SRT8B480GSF20",
                                                       "TAVLO SRT8B960GSF20",
                                                       "TAVLO SRT8B180GSF20",
                                                       "TAVLO SRT8B360GSF20",
                                                       "TAVLO SRT8B720GSF20",
                                                       "TAVLO SRT8B080GSF20",
                                                       "TAVLO SRT8B160GSF20",
                                                       "TAVLO SRT8B320GSF20",
                                                       "TAVLO VARDEN EVT",
                                                       "TAVLO VARDENEVT",
                                                       "TAVLO VARDEN EVT BOOT",
                                                       "TAVLO VARDENEVT BOOT",
                                                       "TAVLO BLD0RC_SRT8B120GSF20",
                                                       "TAVLO BLD1RC0_SRT8B240GSF20",
                                                       "TAVLO BLD2RC00_SRT8B480GSF20",
                                                       "TAVLO BLD3RC_SRT8B960GSF20",
                                                       "TAVLO BLD4RC0_SRT8B180GSF20",
                                                       "TAVLO BLD5RC00_SRT8B360GSF20",
                                                   }),
                                                   SORTAR_REFRESH_M2, &oems::Generic},
                                                  /*  6 */
                                                  {modelsEqual({
                                                       "TAVLO SRT8B120GSF20P",
                                                       "TAVLO SRT8B240GSF20P",
                                                       "TAVLO SRT8B480GSF20P",
                                                       "TAVLO SRT8B960GSF20P",
                                                       "TAVLO SRT8B180GSF20P",
                                                       "TAVLO SRT8B360GSF20P",
                                                       "PX520100SRTAB",
                                                       "PX520101SRTAB",
                                                       "PX520102SRTAB",
                                                       "PX520103SRTAB",
                                                       "PX520104SRTAB",
                                                       "PX520105SRTAB",
                                                       "PX520106SRTAB",
                                                       "PX520107SRTAB",
                                                       "PX520108SRTAB",
                                                       "PX520109SRTAB",
                                                   }),
                                                   SORTAR_REFRESH_M2, &oems::Pitkex},
                                                  /*  7 */
                                                  {modelsEqual({
                                                       "TAVLO SRT8B120GSF20R",
                                                       "TAVLO SRT8B240GSF20R",
                                                       "TAVLO SRT8B480GSF20R",
                                                       "TAVLO SRT8B960GSF20R",
                                                       "TAVLO SRT8B180GSF20R",
                                                       "TAVLO SRT8B360GSF20R",
                                                       "SRT8B120GSF20R       RDN700000000000001",
                                                       "SRT8B240GSF20R       RDN700000000000002",
                                                       "SRT8B480GSF20R       RDN700000000000003",
                                                       "SRT8B960GSF20R       RDN700000000000004",
                                                       "SRT8B180GSF20R       RDN700000000000005",
                                                       "SRT8B360GSF20R       RDN700000000000006",
                                                       "SRT8B120GSF20R       RDN700000000000",
                                                       "SRT7A120GSF10R       RDN700000000000011",
                                                       "SRT7A240GSF10R       RDN700000000000012",
                                                       "SRT7A480GSF10R       RDN700000000000013",
                                                       "SRT7A960GSF10R       RDN700000000000014",
                                                       "SRT7A180GSF10R       RDN700000000000015",
                                                       "SRT7A360GSF10R       RDN700000000000016",
                                                   }),
                                                   SORTAR_REFRESH_M2, &oems::Rerdon},
                                                  /*  8 */
                                                  {modelsEqual({
                                                       "TAVLO SRT8B120GSF20K",
                                                       "TAVLO SRT8B240GSF20K",
                                                       "TAVLO SRT8B480GSF20K",
                                                       "TAVLO SRT8B960GSF20K",
                                                       "TAVLO SRT8B180GSF20K",
                                                       "TAVLO SRT8B360GSF20K",
                                                       "SRT8B120GSF20K",
                                                       "SRT8B240GSF20K",
                                                       "SRT8B480GSF20K",
                                                       "SRT8B960GSF20K",
                                                       "SRT8B180GSF20K",
                                                       "SRT8B360GSF20K",
                                                       "SRT7A120GSF10K",
                                                       "SRT7A240GSF10K",
                                                       "SRT7A480GSF10K",
                                                       "SRT7A960GSF10K",
                                                       "SRT7A180GSF10K",
                                                       "SRT7A360GSF10K",
                                                   }),
                                                   SORTAR_REFRESH_M2, &oems::Bulkal},
                                              }});
    // Row 7 lists SRT8B120GSF20R with its full RDN7 number and also with a shorter one that ends
    // three digits sooner. Because strings are compared whole, the shorter form matches only a
    // drive that reports exactly those characters, so both entries are needed.
    return rule;
}

// Matnex Tamnix: the Bulkal edition appends a letter, with or without the maker's name.
const RuleEvaluator& matnexTamnixRule()
{
    // Pitkex is reached only through the PTX410x part numbers; no row has a P-suffixed model. The
    // code names TAVLO TAMNIX and TAVLO TAMNIX BOOTLOADER give Generic. The 1T6 model appears only
    // in the Generic row.
    static const RuleEvaluator rule(RuleTable{&products::Matnex_Tamnix,
                                              &protocols::ATA,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO MTX2A120GSD10",
                                                                "TAVLO MTX2A240GSD10",
                                                                "TAVLO MTX2A480GSD10",
                                                                "TAVLO MTX2A960GSD10",
                                                                "TAVLO MTX2A180GSD10",
                                                                "TAVLO MTX2A360GSD10",
                                                                "TAVLO MTX2A720GSD10",
                                                                "TAVLO MTX2A1T6GSD10",
                                                                "TAVLO TAMNIX",
                                                                "TAVLO TAMNIX BOOTLOADER",
                                                            }),
                                                            MATNEX_TAMNIX_M1, &oems::Generic},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "PTX4100A2B1",
                                                       "PTX4101A2B1",
                                                       "PTX4102A2B1",
                                                   }),
                                                   MATNEX_TAMNIX_M1, &oems::Pitkex},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO MTX2A120GSD10K",
                                                       "TAVLO MTX2A240GSD10K",
                                                       "TAVLO MTX2A480GSD10K",
                                                       "MTX2A120GSD10K",
                                                       "MTX2A240GSD10K",
                                                       "MTX2A480GSD10K",
                                                   }),
                                                   MATNEX_TAMNIX_M1, &oems::Bulkal},
                                              }});
    // Bulkal covers the 120, 240 and 480 models, each listed with and without the maker's name,
    // six strings in all.
    return rule;
}

// Zarbik_DC: one model per capacity, each with its own Config ID.
const RuleEvaluator& zarbikDCRule()
{
    // All five Config IDs share the k7ZD prefix and end in the capacity in decimal. For example,
    // TAVLO ZDC4A7T6GN1A0 gives k7ZD_7680 and TAVLO ZDC4A1T9GN1A0 gives k7ZD_1920.
    static const RuleEvaluator rule(
        RuleTable{&products::Zarbik_DC,
                  &protocols::NVME,
                  {
                      /*  1 */ {modelsEqual({"TAVLO ZDC4A480GN1A0"}), ZARBIK_DC_M1, &oems::Generic, "k7ZD_480"},
                      /*  2 */ {modelsEqual({"TAVLO ZDC4A960GN1A0"}), ZARBIK_DC_M1, &oems::Generic, "k7ZD_960"},
                      /*  3 */ {modelsEqual({"TAVLO ZDC4A1T9GN1A0"}), ZARBIK_DC_M1, &oems::Generic, "k7ZD_1920"},
                      /*  4 */ {modelsEqual({"TAVLO ZDC4A3T8GN1A0"}), ZARBIK_DC_M1, &oems::Generic, "k7ZD_3840"},
                      /*  5 */ {modelsEqual({"TAVLO ZDC4A7T6GN1A0"}), ZARBIK_DC_M1, &oems::Generic, "k7ZD_7680"},
                  }});
    return rule;
}

// Kalpik: three series in retail, development and engineering forms, and the editions of seven
// OEMs: lettered model numbers (with or without the maker's name), OEM part numbers and the
// OEMs' own model strings. The engineering firmware reports no OEM.
const RuleEvaluator& kalpikRule()
{
    // The last letter of a Pitkex part number lines up with the series text. The HLDKA numbers
    // reach row 1 and KALPIK_M1, the HLDKB numbers row 6 and KALPIK_M2, and the HLDKC numbers row
    // 13 and KALPIK_M3. Bulkal's own long strings split the same way: those with 6200 reach row 7
    // and those with 6300 reach row 14. The Sittix strings contain a colon and are compared as
    // written.
    static const RuleEvaluator rule(
        RuleTable{&products::Kalpik,
                  &protocols::NVME,
                  {
                      /*  1 */ {modelsEqual({
                                    "PX410200HLDKA",
                                    "PX410201HLDKA",
                                    "PX410202HLDKA",
                                    "PX410203HLDKA",
                                    "PX410204HLDKA",
                                    "PX410205HLDKA",
                                }),
                                KALPIK_M1, &oems::Pitkex},
                      /*  2 */
                      {modelsEqual({
                           "TAVLO HALDRIK EVT",
                           "TAVLO HALDRIK DVT",
                           "TAVLO HALDRIK PVT",
                           "TAVLO HALDRIK ALPHA",
                           "TAVLO HALDRIK DVT BOOT",
                           "TAVLO KPKPC512GN01",
                           "TAVLO KPK62E512GNP0",
                           "TAVLO KPKEVT512GN1",
                           "TAVLO KPKDVT512GN1",
                           "TAVLO KPKPVT512GN1",
                           "TAVLO KPKEVT1T0GN1",
                           "TAVLO KPKDVT1T0GN1",
                       }),
                       KALPIK_M2, nullptr},
                      /*  3 */
                      {modelsEqual({
                           "TAVLO KPK62A128GNP0R",
                           "TAVLO KPK62A256GNP0R",
                           "TAVLO KPK62A512GNP0R",
                           "TAVLO KPK62A1T0GNP0R",
                           "TAVLO KPK62A2T0GNP0R",
                           "TAVLO KPK62A480GNP0R",
                           "KPK63A128GNP0R",
                           "KPK63A256GNP0R",
                           "KPK63A512GNP0R",
                           "KPK63A1T0GNP0R",
                           "KPK63A2T0GNP0R",
                           "KPK62A128GNP0R",
                           "KPK62A256GNP0R",
                           "KPK62A512GNP0R",
                           "KPK62A1T0GNP0R",
                           "KPK62A2T0GNP0R",
                           "KPK62D256GNP0R",
                       }),
                       KALPIK_M2, &oems::Rerdon},
                      /*  4 */
                      {modelsEqual({
                           "TAVLO KPK62A960GNP0S",
                           "TAVLO KPK62A360GNP0S",
                           "TAVLO KPK62A720GNP0S",
                           "TAVLO KPK62A240GNP0S",
                           "TAVLO KPK62A1T9GNP0S",
                           "TAVLO KPK62A3T8GNP0S",
                       }),
                       KALPIK_M2, &oems::Sulnan},
                      /*  5 */
                      {modelsEqual({
                           "TAVLO HALDRIK",
                           "TAVLO HALDRIK BOOT",
                           "TAVLO KPKPRF128A0",
                           "TAVLO KPKPRF256A0",
                           "TAVLO KPKPRF512A0",
                           "TAVLO KPKPRF1T0A0",
                           "TAVLO KPKPRF2T0A0",
                           "TAVLO KPKPRF480A0",
                           "TAVLO KPKPRF960A0",
                           "TAVLO KPKPRF360A0",
                           "TAVLO KPKPRF720A0",
                           "TAVLO KPKPRF240A0",
                           "TAVLO KPKPRF1T9A0",
                           "TAVLO KPKPRF3T8A0",
                           "TAVLO KPKPRF800A0",
                           "TAVLO KPKPRF128B0",
                           "TAVLO KPKPRF256B0",
                           "TAVLO KPKPRF512B0",
                           "TAVLO KPKPRF1T0B0",
                           "TAVLO KPKPRF2T0B0",
                           "TAVLO KPKPRF480B0",
                           "TAVLO KPKPRF960B0",
                           "TAVLO KPKPRF360B0",
                           "TAVLO KPKPRF720B0",
                           "TAVLO KPKPRF240B0",
                           "TAVLO KPK62A128GNP0",
                           "TAVLO KPK62A256GNP0",
                           "TAVLO KPK62A512GNP0",
                           "TAVLO KPK62A1T0GNP0",
                           "TAVLO KPK62A2T0GNP0",
                           "TAVLO KPK62A480GNP0",
                           "TAVLO KPK62A960GNP0",
                           "TAVLO KPK62A360GNP0",
                           "TAVLO KPK62A720GNP0",
                           "TAVLO KPK62A240GNP0",
                           "TAVLO KPK62A1T9GNP0",
                           "TAVLO KPK62A3T8GNP0",
                           "TAVLO KPK62A800GNP0",
                           "TAVLO KPK62B128GNP0",
                           "TAVLO KPK62B256GNP0",
                           "TAVLO KPK62B512GNP0",
                           "TAVLO KPK62B1T0GNP0",
                           "TAVLO KPK62B2T0GNP0",
                           "TAVLO KPK62B480GNP0",
                           "TAVLO KPK62B960GNP0",
                           "TAVLO KPK62B360GNP0",
                           "TAVLO KPK62B720GNP0",
                           "TAVLO KPK62B240GNP0",
                           "TAVLO KPK62B1T9GNP0",
                           "TAVLO KPK62B3T8GNP0",
                           "TAVLO KPK62B800GNP0",
                           "TAVLO KPK62C128GNP0",
                           "TAVLO KPK62C256GNP0",
                           "TAVLO KPK62C512GNP0",
                           "TAVLO KPK62C1T0GNP0",
                           "TAVLO KPK62C2T0GNP0",
                           "TAVLO KPK62C480GNP0",
                           "TAVLO KPK62C960GNP0",
                           "TAVLO KPK62C360GNP0",
                           "TAVLO KPK62C720GNP0",
                           "TAVLO KPK62C240GNP0",
                           "TAVLO KPK62C1T9GNP0",
                           "TAVLO KPK62C3T8GNP0",
                           "TAVLO KPK62C800GNP0",
                           "TAVLO KPK62D128GNP0",
                           "TAVLO KPK62D256GNP0",
                           "TAVLO KPK62D512GNP0",
                           "TAVLO KPK62D1T0GNP0",
                           "TAVLO KPK62D2T0GNP0",
                           "TAVLO KPK62D480GNP0",
                           "TAVLO KPK62D960GNP0",
                           "TAVLO KPK62D360GNP0",
                           "TAVLO KPK62D720GNP0",
                           "TAVLO KPK62D240GNP0",
                           "TAVLO KPK62D1T9GNP0",
                           "TAVLO KPK62D3T8GNP0",
                           "TAVLO KPK62D800GNP0",
                           "TAVLO KPK62A128GNP0 DEV1",
                           "TAVLO KPK62A256GNP0 DEV1",
                           "TAVLO KPK62A512GNP0 DEV1",
                           "TAVLO KPK62A1T0GNP0 DEV1",
                           "TAVLO KPK62A2T0GNP0 DEV1",
                           "TAVLO KPK62A480GNP0 DEV1",
                           "TAVLO KPK62A960GNP0 DEV1",
                           "TAVLO KPK62A360GNP0 DEV1",
                           "TAVLO KPK62A720GNP0 DEV1",
                           "TAVLO KPK62A240GNP0 DEV1",
                           "TAVLO KPK62A1T9GNP0 DEV1",
                           "TAVLO KPK62A3T8GNP0 DEV1",
                           "TAVLO KPK62A800GNP0 DEV1",
                           "TAVLO KPK62B128GNP0 DEV1",
                           "TAVLO KPK62B256GNP0 DEV1",
                           "TAVLO KPK62B512GNP0 DEV1",
                           "TAVLO KPK62B1T0GNP0 DEV1",
                           "TAVLO KPK62B2T0GNP0 DEV1",
                           "TAVLO KPK62B480GNP0 DEV1",
                           "TAVLO KPK62B960GNP0 DEV1",
                           "TAVLO KPK62B360GNP0 DEV1",
                           "TAVLO KPK62B720GNP0 DEV1",
                           "TAVLO KPK62B240GNP0 DEV1",
                           "TAVLO KPK62B1T9GNP0 DEV1",
                           "TAVLO KPK62B3T8GNP0 DEV1",
                           "TAVLO KPK62B800GNP0 DEV1",
                           "TAVLO KPK62C128GNP0 DEV1",
                           "TAVLO KPK62C256GNP0 DEV1",
                           "TAVLO KPK62C512GNP0 DEV1",
                           "TAVLO KPK62C1T0GNP0 DEV1",
                           "TAVLO KPK62C2T0GNP0 DEV1",
                           "TAVLO KPK62C480GNP0 DEV1",
                           "TAVLO KPK62C960GNP0 DEV1",
                           "TAVLO KPK62C360GNP0 DEV1",
                           "TAVLO KPK62C720GNP0 DEV1",
                           "TAVLO KPK62C240GNP0 DEV1",
                           "TAVLO KPK62C1T9GNP0 DEV1",
                           "TAVLO KPK62C3T8GNP0 DEV1",
                           "TAVLO KPK62C800GNP0 DEV1",
                           "TAVLO KPK62D128GNP0 DEV1",
                           "TAVLO KPK62A128GNP0 DEV2",
                           "TAVLO KPK62A256GNP0 DEV2",
                           "TAVLO KPK62A512GNP0 DEV2",
                           "TAVLO KPK62A1T0GNP0 DEV2",
                           "TAVLO KPK62A2T0GNP0 DEV2",
                           "TAVLO KPK62A480GNP0 DEV2",
                           "TAVLO KPK62A960GNP0 DEV2",
                           "TAVLO KPK62A360GNP0 DEV2",
                           "TAVLO KPK62A720GNP0 DEV2",
                           "TAVLO KPK62A240GNP0 DEV2",
                           "TAVLO KPK62A1T9GNP0 DEV2",
                           "TAVLO KPK62A3T8GNP0 DEV2",
                           "TAVLO KPK62A800GNP0 DEV2",
                           "TAVLO KPK62B128GNP0 DEV2",
                           "TAVLO KPK62B256GNP0 DEV2",
                           "TAVLO KPK62B512GNP0 DEV2",
                           "TAVLO KPK62B1T0GNP0 DEV2",
                           "TAVLO KPK62B2T0GNP0 DEV2",
                           "TAVLO KPK62B480GNP0 DEV2",
                           "TAVLO KPK62B960GNP0 DEV2",
                           "TAVLO KPK62B360GNP0 DEV2",
                           "TAVLO KPK62B720GNP0 DEV2",
                           "TAVLO KPK62B240GNP0 DEV2",
                           "TAVLO KPK62B1T9GNP0 DEV2",
                           "TAVLO KPK62B3T8GNP0 DEV2",
                           "TAVLO KPK62B800GNP0 DEV2",
                           "TAVLO KPK62C128GNP0 DEV2",
                           "TAVLO KPK62C256GNP0 DEV2",
                           "TAVLO KPK62C512GNP0 DEV2",
                           "TAVLO KPK62C1T0GNP0 DEV2",
                           "TAVLO KPK62D256GNP0 DEV1A",
                           "TAVLO KPK62D512GNP0 DEV1A",
                           "TAVLO KPK62D1T0GNP0 DEV1A",
                           "TAVLO KPK62D2T0GNP0 DEV1A",
                           "TAVLO KPK62D480GNP0 DEV1A",
                           "TAVLO KPK62D960GNP0 DEV1A",
                           "TAVLO KPK62D360GNP0 DEV1A",
                           "TAVLO KPK62D720GNP0 DEV1A",
                           "TAVLO KPK62D240GNP0 DEV1A",
                           "TAVLO KPK62D1T9GNP0 DEV1A",
                           "TAVLO KPK62A128GNP0XE",
                           "TAVLO KPK62A256GNP0XE",
                           "TAVLO KPK62A512GNP0XE",
                           "TAVLO KPK62A1T0GNP0XE",
                           "TAVLO KPK62A128GNP0XE1",
                           "TAVLO KPK62A256GNP0XE1",
                           "TAVLO KPK62A512GNP0XE1",
                       }),
                       KALPIK_M2, &oems::Generic},
                      /*  6 */
                      {modelsEqual({
                           "PX410210HLDKB",
                           "PX410211HLDKB",
                           "PX410212HLDKB",
                           "PX410213HLDKB",
                           "PX410214HLDKB",
                           "PX410215HLDKB",
                           "PX410216HLDKB",
                           "PX410217HLDKB",
                           "PX410218HLDKB",
                           "PX410219HLDKB",
                           "PX410220HLDKB",
                           "PX410221HLDKB",
                           "PX410222HLDKB",
                           "PX410223HLDKB",
                       }),
                       KALPIK_M2, &oems::Pitkex},
                      /*  7 */
                      {modelsEqual({
                           "TAVLO KPK62A800GNP0K",
                           "TAVLO KPK62B128GNP0K",
                           "TAVLO KPK62B256GNP0K",
                           "TAVLO KPK62B512GNP0K",
                           "TAVLO KPK62B1T0GNP0J",
                           "TAVLO KPK62B2T0GNP0J",
                           "TAVLO KPK62B480GNP0J",
                           "TAVLO KPK62B960GNP0J",
                           "BULKAL PCIE NVME TLC SSD 6200 256GB M.2",
                           "BULKAL PCIE NVME TLC SSD 6200 512GB M.2",
                           "BULKAL PCIE NVME QLC SSD 6200 256GB M.2",
                           "BULKAL PCIE NVME QLC SSD 6200 512GB M.2",
                           "KPK63A128GNP0K",
                           "KPK63A256GNP0K",
                           "KPK63A512GNP0K",
                           "KPK63A1T0GNP0K",
                           "KPK63A2T0GNP0K",
                           "KPK62A800GNP0K",
                           "KPK62B128GNP0K",
                           "KPK62B256GNP0K",
                           "KPK62B512GNP0K",
                       }),
                       KALPIK_M2, &oems::Bulkal},
                      /*  8 */
                      {modelsEqual({
                           "TAVLO KPK62B360GNP0U",
                           "TAVLO KPK62B720GNP0U",
                           "TAVLO KPK62B240GNP0U",
                       }),
                       KALPIK_M2, &oems::Rutzer},
                      /*  9 */
                      {modelsEqual({
                           "44170231:SX512GKPKNVM2A01",
                           "4417024:SX1T0GKPKNVM2A01",
                       }),
                       KALPIK_M2, &oems::Sittix},
                      /* 10 */
                      {modelsEqual({
                           "TAVLO KPK63A128GNP0R",
                           "TAVLO KPK63A256GNP0R",
                           "TAVLO KPK63A512GNP0R",
                           "TAVLO KPK63A1T0GNP0R",
                           "TAVLO KPK63A2T0GNP0R",
                       }),
                       KALPIK_M3, &oems::Rerdon},
                      /* 11 */
                      {modelsEqual({
                           "TAVLO KPK63A480GNP0S",
                           "TAVLO KPK63A960GNP0S",
                           "TAVLO KPK63A360GNP0S",
                       }),
                       KALPIK_M3, &oems::Sulnan},
                      /* 12 */
                      {modelsEqual({
                           "TAVLO KPK63A128GNP0",
                           "TAVLO KPK63A256GNP0",
                           "TAVLO KPK63A512GNP0",
                           "TAVLO KPK63A1T0GNP0",
                           "TAVLO KPK63A2T0GNP0",
                           "TAVLO KPK63A480GNP0",
                           "TAVLO KPK63A960GNP0",
                           "TAVLO KPK63A360GNP0",
                           "TAVLO KPK63A720GNP0",
                           "TAVLO KPK63A240GNP0",
                           "TAVLO KPK63A1T9GNP0",
                           "TAVLO KPK63A3T8GNP0",
                           "TAVLO KPK63A800GNP0",
                           "TAVLO KPK63B128GNP0",
                           "TAVLO KPK63B256GNP0",
                           "TAVLO KPK63B512GNP0",
                           "TAVLO KPK63B1T0GNP0",
                       }),
                       KALPIK_M3, &oems::Generic},
                      /* 13 */
                      {modelsEqual({
                           "PX410230HLDKC",
                           "PX410231HLDKC",
                           "PX410232HLDKC",
                           "PX410233HLDKC",
                           "PX410234HLDKC",
                           "PX410235HLDKC",
                           "PX410236HLDKC",
                       }),
                       KALPIK_M3, &oems::Pitkex},
                      /* 14 */
                      {modelsEqual({
                           "TAVLO KPK63A128GNP0K",
                           "TAVLO KPK63A256GNP0K",
                           "TAVLO KPK63A512GNP0K",
                           "TAVLO KPK63A1T0GNP0K",
                           "TAVLO KPK63A2T0GNP0K",
                           "BULKAL PCIE NVME TLC SSD 6300 128GB M.2",
                           "BULKAL PCIE NVME TLC SSD 6300 256GB M.2",
                           "BULKAL PCIE NVME TLC SSD 6300 512GB M.2",
                           "BULKAL PCIE NVME QLC SSD 6300 256GB M.2",
                           "BULKAL PCIE NVME QLC SSD 6300 512GB M.2",
                       }),
                       KALPIK_M3, &oems::Bulkal},
                      /* 15 */
                      {modelsEqual({
                           "TAVLO KPK63A720GNP0M",
                           "TAVLO KPK63A240GNP0M",
                           "TAVLO KPK63A1T9GNP0M",
                           "TAVLO KPK63A3T8GNP0M",
                           "TAVLO KPK63A800GNP0M",
                       }),
                       KALPIK_M3, &oems::Sismur},
                      /* 16 */
                      {modelsEqual({
                           "TAVLO KPK63B128GNP0U",
                           "TAVLO KPK63B256GNP0U",
                       }),
                       KALPIK_M3, &oems::Rutzer},
                      /* 17 */ {modelsEqual({"4417031:SX2T0GKPKNVM3A01"}), KALPIK_M3, &oems::Sittix},
                  }});
    // Row 5 lists each development form on its own: DEV1, DEV2, DEV1A, XE and XE1. A suffix that
    // is not listed, such as DEV3, matches none of the rows. Row 2, the engineering forms, passes
    // nullptr for the OEM and is the only Kalpik row that names none.
    return rule;
}

} // namespace

// Each identify function forwards to its accessor. The first call for a family, whether from here
// or through cataloguedRules20, builds its table, and later calls reuse it. apply is called on a
// const object, so the call writes to the attribute list passed in and not to the table.
void identifyVonker_E(core::AttributeList& attributes)
{
    vonkerERule().apply(attributes);
}
void identifyKuttox_3(core::AttributeList& attributes)
{
    kuttox3Rule().apply(attributes);
}
void identifyManlukRefresh535(core::AttributeList& attributes)
{
    manlukRefresh535Rule().apply(attributes);
}
void identifySitmonRefresh(core::AttributeList& attributes)
{
    sitmonRefreshRule().apply(attributes);
}
void identifyKorvex(core::AttributeList& attributes)
{
    korvexRule().apply(attributes);
}
void identifyGitbin(core::AttributeList& attributes)
{
    gitbinRule().apply(attributes);
}
void identifyKuttoxSE_L95(core::AttributeList& attributes)
{
    kuttoxSEL95Rule().apply(attributes);
}
// Applies the four-row NisgaxBinary540 table. Its Config IDs share the N5XA and N5XB prefixes with
// identifyNisgax540, but the two tables list different model numbers.
void identifyNisgaxBinary540(core::AttributeList& attributes)
{
    nisgaxBinary540Rule().apply(attributes);
}
void identifyKalpik_M2(core::AttributeList& attributes)
{
    kalpikM2Rule().apply(attributes);
}
void identifyMatnex_M2(core::AttributeList& attributes)
{
    matnexM2Rule().apply(attributes);
}
void identifySenben(core::AttributeList& attributes)
{
    senbenRule().apply(attributes);
}
// Applies the ManlukRefreshBinary table, whose five rows all give Bulkal with a Config ID per
// model pair.
void identifyManlukRefreshBinary(core::AttributeList& attributes)
{
    manlukRefreshBinaryRule().apply(attributes);
}
void identifyPamgal_M2(core::AttributeList& attributes)
{
    pamgalM2Rule().apply(attributes);
}
void identifyNisgax_E(core::AttributeList& attributes)
{
    nisgaxERule().apply(attributes);
}
void identifyVangun(core::AttributeList& attributes)
{
    vangunRule().apply(attributes);
}
void identifyZumgerPro(core::AttributeList& attributes)
{
    zumgerProRule().apply(attributes);
}
// Applies the fifteen-row Nisgax540 table. The Config ID is the only value that differs between
// its rows.
void identifyNisgax540(core::AttributeList& attributes)
{
    nisgax540Rule().apply(attributes);
}
void identifyDetden(core::AttributeList& attributes)
{
    detdenRule().apply(attributes);
}
// Applies the Zarbik600 table. Only its first five rows can give a result, because rows 6 to 9
// repeat their strings.
void identifyZarbik600(core::AttributeList& attributes)
{
    zarbik600Rule().apply(attributes);
}
void identifyPenrer(core::AttributeList& attributes)
{
    penrerRule().apply(attributes);
}
void identifyNisgax_DC(core::AttributeList& attributes)
{
    nisgaxDCRule().apply(attributes);
}
// Applies the eight-row Sortar Refresh table. A bare SRT7A model with a K or R tail gets the
// second series text from rows 7 and 8.
void identifySortar_Refresh(core::AttributeList& attributes)
{
    sortarRefreshRule().apply(attributes);
}
void identifyMatnex_Tamnix(core::AttributeList& attributes)
{
    matnexTamnixRule().apply(attributes);
}
void identifyZarbik_DC(core::AttributeList& attributes)
{
    zarbikDCRule().apply(attributes);
}
// Applies the seventeen-row Kalpik table, the largest in this file. Its first call builds every
// row at once.
void identifyKalpik(core::AttributeList& attributes)
{
    kalpikRule().apply(attributes);
}

// Lists every family of this file for the rule pass, in the same order as the identify functions
// above. The first string of each entry equals the name of the identify function that applies the
// same rule, and those strings must be kept in step by hand when a function is renamed.
const std::vector<CataloguedRule>& cataloguedRules20()
{
    // The braced initialiser calls all twenty-five accessors, so the first call of
    // cataloguedRules20 builds every table of this file, even those no drive will match. Each
    // stored pointer refers to a function-local static, which lives until the program ends, so the
    // pointers stay valid.
    static const std::vector<CataloguedRule> rules = {
        {"identifyVonker_E", &vonkerERule()},
        {"identifyKuttox_3", &kuttox3Rule()},
        {"identifyManlukRefresh535", &manlukRefresh535Rule()},
        {"identifySitmonRefresh", &sitmonRefreshRule()},
        {"identifyKorvex", &korvexRule()},
        {"identifyGitbin", &gitbinRule()},
        {"identifyKuttoxSE_L95", &kuttoxSEL95Rule()},
        {"identifyNisgaxBinary540", &nisgaxBinary540Rule()},
        {"identifyKalpik_M2", &kalpikM2Rule()},
        {"identifyMatnex_M2", &matnexM2Rule()},
        {"identifySenben", &senbenRule()},
        {"identifyManlukRefreshBinary", &manlukRefreshBinaryRule()},
        {"identifyPamgal_M2", &pamgalM2Rule()},
        {"identifyNisgax_E", &nisgaxERule()},
        {"identifyVangun", &vangunRule()},
        {"identifyZumgerPro", &zumgerProRule()},
        {"identifyNisgax540", &nisgax540Rule()},
        {"identifyDetden", &detdenRule()},
        {"identifyZarbik600", &zarbik600Rule()},
        {"identifyPenrer", &penrerRule()},
        {"identifyNisgax_DC", &nisgaxDCRule()},
        {"identifySortar_Refresh", &sortarRefreshRule()},
        {"identifyMatnex_Tamnix", &matnexTamnixRule()},
        {"identifyZarbik_DC", &zarbikDCRule()},
        {"identifyKalpik", &kalpikRule()},
    };
    // The vector is itself a function-local static, built once and then returned by const
    // reference on every later call. Callers can read the entries but cannot add, remove or
    // reorder them.
    return rules;
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
