/*
 * Turns a drive's model number into its catalogue properties for fifteen product families, with
 * one table per family. Each table is a RuleEvaluator held in a function-local static inside an
 * accessor in the anonymous namespace. It is built from a RuleTable of product, protocol and rows
 * on the accessor's first call and shared after that. Each public identify function hands its
 * attribute list to apply on its family's evaluator, so that list is the only data passed in or
 * out. cataloguedRules19 lists the same evaluators by address beside the identify functions'
 * names, in the order those functions are defined; calling it builds any table not yet built.
 */
#include "features/product_identifiers/rules/Rules19.h"

#include "features/product_identifiers/ProductNames.h"

// The product rules of the fourth group of families: fifteen ATA and NVMe families from
// ManlukRefresh2535 to ManlukRefresh2.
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
const char MANLUK_REFRESH_2535_M1[] = "Tavlo SSD Pro 5350 Series";
// The text just above serves all eight ManlukRefresh2535 rows, and this one serves all nine
// Vonker_DC rows. So a Vonker_DC drive's series name never depends on which row matched; only its
// Config ID does.
const char VONKER_DC_M1[] = "Tavlo SSD DC Q2300 Series";
// Shared by all fifteen NisgaxBinary rows, retail and OEM alike, so the OEM and the Config ID are
// the only fields that differ between them.
const char NISGAX_BINARY_M1[] = "Tavlo SSD 5400b Series";
// Timsun rows 1 to 4 use this text; all of their codes begin TMS1A.
const char TIMSUN_M1[] = "Tavlo SSD 3310t Series";
// Used only by Timsun rows 5 and 6, whose codes begin TMS2B.
const char TIMSUN_M2[] = "Tavlo SSD 3320t Series";
// Used by Timsun rows 7 to 9, whose codes begin TMS3C. The series text therefore follows the code
// prefix, not the OEM letter.
const char TIMSUN_M3[] = "Tavlo SSD 3330t Series";
// Used by all 131 Rutkon rows. The retail, Zesver, Pitkex, Rerdon and Bulkal rows differ only in
// OEM and Config ID.
const char RUTKON_M1[] = "Tavlo SSD 5130 Series";
// Used by all seven Timsun Refresh rows, none of which gives a Config ID.
const char TIMSUN_REFRESH_M1[] = "Tavlo SSD 3350r Series";
// Used by all three Villal rows. The OEM is the only field in which those rows differ.
const char VILLAL_M1[] = "Tavlo SSD 7120v Series";
// Used by Vonker rows 2 to 41. Row 1 takes GENERIC_MARKETING_TEXT instead, so retail codes such as
// "TAVLO VNKA01 120GB" never report this series name.
const char VONKER_M2[] = "Tavlo SSD 5400v Series";
// Pamgal row 1 alone uses this text. It applies to the PMG1A codes and to the PMG5 codes ending in
// KV.
const char PAMGAL_M1[] = "Tavlo SSD 3500p Series";
// Shared by Pamgal rows 2 to 9, covering the PMG5 codes of every edition and the PMG7 Pitkex
// codes.
const char PAMGAL_M2[] = "Tavlo SSD DC Q2520 Series";
// Only Pamgal row 10, the PMG9A codes, uses this text, and it is written as the whole string,
// parenthesis included.
const char PAMGAL_M3[] = "Tavlo SSD D 3520s Series (formerly Tavlo D3520)";
// Used by all five Kuttox 10 rows; the rows differ only in OEM.
const char KUTTOX_10_M1[] = "Tavlo SSD 5210k Series";
// Used by all eight Kulnur rows, for KLN8, KLN3 and KLNP codes alike.
const char KULNUR_M1[] = "Tavlo SSD Client 6650k Series";
// Holds the same text as MANLUK_REFRESH_2535_M1 but is a separate array. Editing one leaves the
// other family's series name as it was.
const char MANLUK_REFRESH_BINARY_535_M1[] = "Tavlo SSD Pro 5350 Series";
// Used by all four KalpikRefresh rows, so the Bulkal edition with the "BULKAL " prefix still
// reports this series name.
const char KALPIK_REFRESH_M1[] = "Tavlo SSD Client 6610r Series";
// Used by all 28 Zarbik rows. Each of those rows also carries its own Config ID.
const char ZARBIK_M1[] = "Tavlo SSD 6600z Series";
// Used by all eight ManlukRefresh2 rows. Its text differs from MANLUK_REFRESH_2535_M1, although
// the two families share Config IDs.
const char MANLUK_REFRESH2_M1[] = "Tavlo SSD 5352 Series";

// ManlukRefresh2535: two models, each with the Config ID of its capacity in every edition.
const RuleEvaluator& manlukRefresh2535Rule()
{
    // Every code containing 256G carries "38416" and every code containing 512G carries "38591",
    // whatever its OEM letter; every row passes true as the fifth field. Example: "TAVLO
    // MR25A512GSL10R" is not equal to row 2's bare code or to row 4's P code, because comparison
    // is whole-string. It first matches at row 6, which gives Rerdon and "38591". Adding a
    // capacity takes two fields per row, the code and its Config ID, repeated for each OEM letter.
    static const RuleEvaluator rule(RuleTable{
        &products::ManlukRefresh2535,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({"TAVLO MR25A256GSL10"}), MANLUK_REFRESH_2535_M1, &oems::Generic, "38416", true},
            /*  2 */ {modelsEqual({"TAVLO MR25A512GSL10"}), MANLUK_REFRESH_2535_M1, &oems::Generic, "38591", true},
            /*  3 */ {modelsEqual({"TAVLO MR25A256GSL10P"}), MANLUK_REFRESH_2535_M1, &oems::Pitkex, "38416", true},
            /*  4 */ {modelsEqual({"TAVLO MR25A512GSL10P"}), MANLUK_REFRESH_2535_M1, &oems::Pitkex, "38591", true},
            /*  5 */ {modelsEqual({"TAVLO MR25A256GSL10R"}), MANLUK_REFRESH_2535_M1, &oems::Rerdon, "38416", true},
            /*  6 */ {modelsEqual({"TAVLO MR25A512GSL10R"}), MANLUK_REFRESH_2535_M1, &oems::Rerdon, "38591", true},
            /*  7 */ {modelsEqual({"TAVLO MR25A256GSL10K"}), MANLUK_REFRESH_2535_M1, &oems::Bulkal, "38416", true},
            /*  8 */ {modelsEqual({"TAVLO MR25A512GSL10K"}), MANLUK_REFRESH_2535_M1, &oems::Bulkal, "38591", true},
        }});
    // The reference refers to the static inside this function, so it stays valid until the program
    // ends; cataloguedRules19 relies on that when it stores this evaluator's address.
    return rule;
}

// Vonker_DC: one model per capacity, each with its own Config ID.
const RuleEvaluator& vonkerDCRule()
{
    // No model number appears in two rows, so reordering these rows would not change which row a
    // drive selects. Every row is Generic and gives a Config ID but no fifth field, unlike the
    // ManlukRefresh2535 rows. A new capacity needs its own row, because the Config ID differs per
    // model.
    static const RuleEvaluator rule(
        RuleTable{&products::Vonker_DC,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({"TAVLO VKD2A240GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_240"},
                      /*  2 */ {modelsEqual({"TAVLO VKD2A480GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_480"},
                      /*  3 */ {modelsEqual({"TAVLO VKD2A960GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_960"},
                      /*  4 */ {modelsEqual({"TAVLO VKD2A1T9GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_1920"},
                      /*  5 */ {modelsEqual({"TAVLO VKD2A120GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_120"},
                      /*  6 */ {modelsEqual({"TAVLO VKD2A800GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_800"},
                      /*  7 */ {modelsEqual({"TAVLO VKD2A400GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_400"},
                      /*  8 */ {modelsEqual({"TAVLO VKD2A200GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_200"},
                      /*  9 */ {modelsEqual({"TAVLO VKD2A3T8GSE01"}), VONKER_DC_M1, &oems::Generic, "d2VD_3840"},
                  }});
    // C++ builds a function-local static once, on the first call, and makes that construction safe
    // against concurrent first calls. So identifyVonker_DC and cataloguedRules19 always reach the
    // same single table, whichever of them runs first.
    return rule;
}

// NisgaxBinary: the OEM editions extend a retail model number by a letter or by words.
const RuleEvaluator& nisgaxBinaryRule()
{
    // Rows 10 to 15 extend a retail code with blanks and words. Because comparison is
    // whole-string, "TAVLO NGB5A240GSB10 SATA 240GB" matches only row 11 and never row 2. The SED
    // spelling at row 10 is a distinct string with its own Config ID, "K0NB_240". A drive that
    // reports a retail code followed by any text not listed here matches no row at all, so each
    // such spelling must be entered in full.
    static const RuleEvaluator rule(RuleTable{
        &products::NisgaxBinary,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({"TAVLO NGB5A120GSB10"}), NISGAX_BINARY_M1, &oems::Generic, "G1NB_120"},
            /*  2 */ {modelsEqual({"TAVLO NGB5A240GSB10"}), NISGAX_BINARY_M1, &oems::Generic, "G2NB_240"},
            /*  3 */ {modelsEqual({"TAVLO NGB5A480GSB10"}), NISGAX_BINARY_M1, &oems::Generic, "G3NB_480"},
            /*  4 */ {modelsEqual({"TAVLO NGB5A960GSB10"}), NISGAX_BINARY_M1, &oems::Generic, "G4NB_960"},
            /*  5 */ {modelsEqual({"TAVLO NGB5A240GSB10P"}), NISGAX_BINARY_M1, &oems::Pitkex, "P5NB_240"},
            /*  6 */ {modelsEqual({"TAVLO NGB5A960GSB10R"}), NISGAX_BINARY_M1, &oems::Rerdon, "R6NB_960"},
            /*  7 */ {modelsEqual({"TAVLO NGB5A120GSB10R"}), NISGAX_BINARY_M1, &oems::Rerdon, "R7NB_120"},
            /*  8 */ {modelsEqual({"TAVLO NGB5A480GSB10R"}), NISGAX_BINARY_M1, &oems::Rerdon, "R8NB_480"},
            /*  9 */ {modelsEqual({"TAVLO NGB5A240GSB10R"}), NISGAX_BINARY_M1, &oems::Rerdon, "R9NB_240"},
            /* 10 */ {modelsEqual({"TAVLO NGB5A240GSB10 SATA SED 240GB"}), NISGAX_BINARY_M1, &oems::Bulkal, "K0NB_240"},
            /* 11 */ {modelsEqual({"TAVLO NGB5A240GSB10 SATA 240GB"}), NISGAX_BINARY_M1, &oems::Bulkal, "K1NB_240"},
            /* 12 */ {modelsEqual({"TAVLO NGB5A120GSB10 SATA 120GB"}), NISGAX_BINARY_M1, &oems::Bulkal, "K2NB_120"},
            /* 13 */ {modelsEqual({"TAVLO NGB5A480GSB10 SATA 480GB"}), NISGAX_BINARY_M1, &oems::Bulkal, "K3NB_480"},
            /* 14 */ {modelsEqual({"TAVLO NGB5A960GSB10 SATA 960GB"}), NISGAX_BINARY_M1, &oems::Bulkal, "K4NB_960"},
            /* 15 */ {modelsEqual({"TAVLO NGB5A120GSB10 SATA SED 120GB"}), NISGAX_BINARY_M1, &oems::Bulkal, "K5NB_120"},
        }});
    // Later calls return this object without rebuilding its fifteen rows.
    return rule;
}

// Timsun: three series; an OEM edition is told by a letter inside the model code.
const RuleEvaluator& timsunRule()
{
    // Rows group several codes under one series and OEM, and none gives a Config ID. The OEM
    // letter sits between the capacity's G and "A01": G marks the Generic rows, P Pitkex, R Rerdon
    // and K Bulkal. For example, "TAVLO TMS1A120GKA01T" is found in row 4 and nowhere else. Two
    // TMS2B codes end in "XT" rather than "T", "TAVLO TMS2B1T0GGA01XT" in row 5 and its GPA form
    // in row 6, and must be entered with that ending to match.
    static const RuleEvaluator rule(RuleTable{&products::Timsun,
                                              &protocols::ATA,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO TMS1A080GGA01T",
                                                                "TAVLO TMS1A120GGA01T",
                                                                "TAVLO TMS1A160GGA01T",
                                                                "TAVLO TMS1A240GGA01T",
                                                                "TAVLO TMS1A300GGA01T",
                                                                "TAVLO TMS1A480GGA01T",
                                                                "TAVLO TMS1A600GGA01T",
                                                                "TAVLO TMS1A800GGA01T",
                                                                "TAVLO TMS1A960GGA01T",
                                                            }),
                                                            TIMSUN_M1, &oems::Generic},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO TMS1A080GPA01T",
                                                       "TAVLO TMS1A120GPA01T",
                                                   }),
                                                   TIMSUN_M1, &oems::Pitkex},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO TMS1A080GRA01T",
                                                       "TAVLO TMS1A120GRA01T",
                                                   }),
                                                   TIMSUN_M1, &oems::Rerdon},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "TAVLO TMS1A080GKA01T",
                                                       "TAVLO TMS1A120GKA01T",
                                                       "TAVLO TMS1A160GKA01T",
                                                       "TAVLO TMS1A240GKA01T",
                                                   }),
                                                   TIMSUN_M1, &oems::Bulkal},
                                                  /*  5 */
                                                  {modelsEqual({
                                                       "TAVLO TMS2B120GGA01T",
                                                       "TAVLO TMS2B240GGA01T",
                                                       "TAVLO TMS2B480GGA01T",
                                                       "TAVLO TMS2B960GGA01T",
                                                       "TAVLO TMS2B600GGA01T",
                                                       "TAVLO TMS2B1T0GGA01XT",
                                                   }),
                                                   TIMSUN_M2, &oems::Generic},
                                                  /*  6 */
                                                  {modelsEqual({
                                                       "TAVLO TMS2B120GPA01T",
                                                       "TAVLO TMS2B1T0GPA01XT",
                                                   }),
                                                   TIMSUN_M2, &oems::Pitkex},
                                                  /*  7 */
                                                  {modelsEqual({
                                                       "TAVLO TMS3C240GGA01T",
                                                       "TAVLO TMS3C480GGA01T",
                                                       "TAVLO TMS3C960GGA01T",
                                                   }),
                                                   TIMSUN_M3, &oems::Generic},
                                                  /*  8 */
                                                  {modelsEqual({
                                                       "TAVLO TMS3C240GPA01T",
                                                       "TAVLO TMS3C480GPA01T",
                                                   }),
                                                   TIMSUN_M3, &oems::Pitkex},
                                                  /*  9 */
                                                  {modelsEqual({
                                                       "TAVLO TMS3C240GRA01T",
                                                       "TAVLO TMS3C480GRA01T",
                                                       "TAVLO TMS3C960GRA01T",
                                                   }),
                                                   TIMSUN_M3, &oems::Rerdon},
                                              }});
    // Callers receive the table built above. Its model lists are fixed at construction, and this
    // function offers no way to change them.
    return rule;
}

// Rutkon: every OEM edition carries the Config ID of the retail model its model number begins
// with. The Zesver edition lists one model number twice; the first of those rows applies.
const RuleEvaluator& rutkonRule()
{
    // Each row holds one model number. Rows 1 to 27 are retail GLA and GLB codes, and the Zesver,
    // Pitkex and Rerdon rows follow with Z, P and R suffixes. The Bulkal rows append a form factor
    // and capacity, as in "TAVLO RTK5120GLA0.2 M.2 2280 120GB". Dots and blanks inside these
    // strings are literal. Example: "TAVLO RTK5080GLA0.1R" passes rows 1 to 86 and stops at row
    // 87, which gives Rerdon and "82744", the same ID as retail row 2.
    static const RuleEvaluator rule(RuleTable{
        &products::Rutkon,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({"TAVLO RTK5060GLA0.2"}), RUTKON_M1, &oems::Generic, "99213", true},
            /*  2 */ {modelsEqual({"TAVLO RTK5080GLA0.1"}), RUTKON_M1, &oems::Generic, "82744", true},
            /*  3 */ {modelsEqual({"TAVLO RTK5120GLA0.2"}), RUTKON_M1, &oems::Generic, "88271", true},
            /*  4 */ {modelsEqual({"TAVLO RTK5160GLA0.1"}), RUTKON_M1, &oems::Generic, "18429", true},
            /*  5 */ {modelsEqual({"TAVLO RTK5180GLA0.2"}), RUTKON_M1, &oems::Generic, "84082", true},
            /*  6 */ {modelsEqual({"TAVLO RTK5240GLA0.2"}), RUTKON_M1, &oems::Generic, "56446", true},
            /*  7 */ {modelsEqual({"TAVLO RTK5300GLA0.2"}), RUTKON_M1, &oems::Generic, "72247", true},
            /*  8 */ {modelsEqual({"TAVLO RTK5360GLA0.2"}), RUTKON_M1, &oems::Generic, "95011", true},
            /*  9 */ {modelsEqual({"TAVLO RTK5400GLA0.1"}), RUTKON_M1, &oems::Generic, "57223", true},
            /* 10 */ {modelsEqual({"TAVLO RTK5480GLA0.2"}), RUTKON_M1, &oems::Generic, "87769", true},
            /* 11 */ {modelsEqual({"TAVLO RTK5520GLA0.1"}), RUTKON_M1, &oems::Generic, "56125", true},
            /* 12 */ {modelsEqual({"TAVLO RTK5600GLA0.2"}), RUTKON_M1, &oems::Generic, "10026", true},
            /* 13 */ {modelsEqual({"TAVLO RTK5720GLA0.2"}), RUTKON_M1, &oems::Generic, "94705", true},
            /* 14 */ {modelsEqual({"TAVLO RTK5800GLA0.1"}), RUTKON_M1, &oems::Generic, "32904", true},
            /* 15 */ {modelsEqual({"TAVLO RTK5960GLA0.2"}), RUTKON_M1, &oems::Generic, "82484", true},
            /* 16 */ {modelsEqual({"TAVLO RTK5090GLA0.2"}), RUTKON_M1, &oems::Generic, "84542", true},
            /* 17 */ {modelsEqual({"TAVLO RTK5100GLA0.1"}), RUTKON_M1, &oems::Generic, "59553", true},
            /* 18 */ {modelsEqual({"TAVLO RTK5200GLA0.1"}), RUTKON_M1, &oems::Generic, "23951", true},
            /* 19 */ {modelsEqual({"TAVLO RTK5060GLB0.2"}), RUTKON_M1, &oems::Generic, "32570", true},
            /* 20 */ {modelsEqual({"TAVLO RTK5080GLB0.1"}), RUTKON_M1, &oems::Generic, "64359", true},
            /* 21 */ {modelsEqual({"TAVLO RTK5120GLB0.2"}), RUTKON_M1, &oems::Generic, "89663", true},
            /* 22 */ {modelsEqual({"TAVLO RTK5160GLB0.1"}), RUTKON_M1, &oems::Generic, "10408", true},
            /* 23 */ {modelsEqual({"TAVLO RTK5180GLB0.2"}), RUTKON_M1, &oems::Generic, "16495", true},
            /* 24 */ {modelsEqual({"TAVLO RTK5240GLB0.2"}), RUTKON_M1, &oems::Generic, "35720", true},
            /* 25 */ {modelsEqual({"TAVLO RTK5300GLB0.2"}), RUTKON_M1, &oems::Generic, "96046", true},
            /* 26 */ {modelsEqual({"TAVLO RTK5360GLB0.2"}), RUTKON_M1, &oems::Generic, "63630", true},
            /* 27 */ {modelsEqual({"TAVLO RTK5400GLB0.1"}), RUTKON_M1, &oems::Generic, "91576", true},
            /* 28 */ {modelsEqual({"TAVLO RTK5080GLA0.1Z"}), RUTKON_M1, &oems::Zesver, "82744", true},
            /* 29 */ {modelsEqual({"TAVLO RTK5300GLB0.2Z"}), RUTKON_M1, &oems::Zesver, "96046", true},
            /* 30 */ {modelsEqual({"TAVLO RTK5100GLA0.1Z"}), RUTKON_M1, &oems::Zesver, "26495", true},
            /* 31 */ {modelsEqual({"TAVLO RTK5800GLA0.1Z"}), RUTKON_M1, &oems::Zesver, "32904", true},
            /* 32 */ {modelsEqual({"TAVLO RTK5160GLA0.1Z"}), RUTKON_M1, &oems::Zesver, "18429", true},
            /* 33 */ {modelsEqual({"TAVLO RTK5360GLB0.2Z"}), RUTKON_M1, &oems::Zesver, "63630", true},
            /* 34 */ {modelsEqual({"TAVLO RTK5720GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "94705", true},
            /* 35 */ {modelsEqual({"TAVLO RTK5100GLA0.1Z"}), RUTKON_M1, &oems::Zesver, "59553", true},
            /* 36 */ {modelsEqual({"TAVLO RTK5120GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "88271", true},
            /* 37 */ {modelsEqual({"TAVLO RTK5960GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "82484", true},
            /* 38 */ {modelsEqual({"TAVLO RTK5360GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "95011", true},
            /* 39 */ {modelsEqual({"TAVLO RTK5480GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "87769", true},
            /* 40 */ {modelsEqual({"TAVLO RTK5060GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "99213", true},
            /* 41 */ {modelsEqual({"TAVLO RTK5180GLB0.2Z"}), RUTKON_M1, &oems::Zesver, "16495", true},
            /* 42 */ {modelsEqual({"TAVLO RTK5090GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "84542", true},
            /* 43 */ {modelsEqual({"TAVLO RTK5180GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "84082", true},
            /* 44 */ {modelsEqual({"TAVLO RTK5060GLB0.2Z"}), RUTKON_M1, &oems::Zesver, "32570", true},
            /* 45 */ {modelsEqual({"TAVLO RTK5400GLA0.1Z"}), RUTKON_M1, &oems::Zesver, "57223", true},
            /* 46 */ {modelsEqual({"TAVLO RTK5120GLB0.2Z"}), RUTKON_M1, &oems::Zesver, "89663", true},
            /* 47 */ {modelsEqual({"TAVLO RTK5600GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "10026", true},
            /* 48 */ {modelsEqual({"TAVLO RTK5400GLB0.1Z"}), RUTKON_M1, &oems::Zesver, "91576", true},
            /* 49 */ {modelsEqual({"TAVLO RTK5160GLB0.1Z"}), RUTKON_M1, &oems::Zesver, "10408", true},
            /* 50 */ {modelsEqual({"TAVLO RTK5240GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "56446", true},
            /* 51 */ {modelsEqual({"TAVLO RTK5200GLA0.1Z"}), RUTKON_M1, &oems::Zesver, "23951", true},
            /* 52 */ {modelsEqual({"TAVLO RTK5240GLB0.2Z"}), RUTKON_M1, &oems::Zesver, "35720", true},
            /* 53 */ {modelsEqual({"TAVLO RTK5080GLB0.1Z"}), RUTKON_M1, &oems::Zesver, "64359", true},
            /* 54 */ {modelsEqual({"TAVLO RTK5520GLA0.1Z"}), RUTKON_M1, &oems::Zesver, "56125", true},
            /* 55 */ {modelsEqual({"TAVLO RTK5300GLA0.2Z"}), RUTKON_M1, &oems::Zesver, "72247", true},
            /* 56 */ {modelsEqual({"TAVLO RTK5400GLA0.1P"}), RUTKON_M1, &oems::Pitkex, "57223", true},
            /* 57 */ {modelsEqual({"TAVLO RTK5160GLA0.1P"}), RUTKON_M1, &oems::Pitkex, "18429", true},
            /* 58 */ {modelsEqual({"TAVLO RTK5200GLA0.1P"}), RUTKON_M1, &oems::Pitkex, "23951", true},
            /* 59 */ {modelsEqual({"TAVLO RTK5360GLB0.2P"}), RUTKON_M1, &oems::Pitkex, "63630", true},
            /* 60 */ {modelsEqual({"TAVLO RTK5520GLA0.1P"}), RUTKON_M1, &oems::Pitkex, "56125", true},
            /* 61 */ {modelsEqual({"TAVLO RTK5960GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "82484", true},
            /* 62 */ {modelsEqual({"TAVLO RTK5180GLB0.2P"}), RUTKON_M1, &oems::Pitkex, "16495", true},
            /* 63 */ {modelsEqual({"TAVLO RTK5080GLB0.1P"}), RUTKON_M1, &oems::Pitkex, "64359", true},
            /* 64 */ {modelsEqual({"TAVLO RTK5300GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "72247", true},
            /* 65 */ {modelsEqual({"TAVLO RTK5720GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "94705", true},
            /* 66 */ {modelsEqual({"TAVLO RTK5400GLB0.1P"}), RUTKON_M1, &oems::Pitkex, "91576", true},
            /* 67 */ {modelsEqual({"TAVLO RTK5300GLB0.2P"}), RUTKON_M1, &oems::Pitkex, "96046", true},
            /* 68 */ {modelsEqual({"TAVLO RTK5060GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "99213", true},
            /* 69 */ {modelsEqual({"TAVLO RTK5240GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "56446", true},
            /* 70 */ {modelsEqual({"TAVLO RTK5360GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "95011", true},
            /* 71 */ {modelsEqual({"TAVLO RTK5800GLA0.1P"}), RUTKON_M1, &oems::Pitkex, "32904", true},
            /* 72 */ {modelsEqual({"TAVLO RTK5240GLB0.2P"}), RUTKON_M1, &oems::Pitkex, "35720", true},
            /* 73 */ {modelsEqual({"TAVLO RTK5090GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "84542", true},
            /* 74 */ {modelsEqual({"TAVLO RTK5160GLB0.1P"}), RUTKON_M1, &oems::Pitkex, "10408", true},
            /* 75 */ {modelsEqual({"TAVLO RTK5100GLA0.1P"}), RUTKON_M1, &oems::Pitkex, "59553", true},
            /* 76 */ {modelsEqual({"TAVLO RTK5180GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "84082", true},
            /* 77 */ {modelsEqual({"TAVLO RTK5480GLA0.2P"}), RUTKON_M1, &oems::Pitkex, "87769", true},
            /* 78 */ {modelsEqual({"TAVLO RTK5060GLB0.2P"}), RUTKON_M1, &oems::Pitkex, "32570", true},
            /* 79 */ {modelsEqual({"TAVLO RTK5120GLB0.2P"}), RUTKON_M1, &oems::Pitkex, "89663", true},
            /* 80 */ {modelsEqual({"TAVLO RTK5360GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "95011", true},
            /* 81 */ {modelsEqual({"TAVLO RTK5200GLA0.1R"}), RUTKON_M1, &oems::Rerdon, "23951", true},
            /* 82 */ {modelsEqual({"TAVLO RTK5060GLB0.2R"}), RUTKON_M1, &oems::Rerdon, "32570", true},
            /* 83 */ {modelsEqual({"TAVLO RTK5300GLB0.2R"}), RUTKON_M1, &oems::Rerdon, "96046", true},
            /* 84 */ {modelsEqual({"TAVLO RTK5180GLB0.2R"}), RUTKON_M1, &oems::Rerdon, "16495", true},
            /* 85 */ {modelsEqual({"TAVLO RTK5080GLB0.1R"}), RUTKON_M1, &oems::Rerdon, "64359", true},
            /* 86 */ {modelsEqual({"TAVLO RTK5480GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "87769", true},
            /* 87 */ {modelsEqual({"TAVLO RTK5080GLA0.1R"}), RUTKON_M1, &oems::Rerdon, "82744", true},
            /* 88 */ {modelsEqual({"TAVLO RTK5400GLB0.1R"}), RUTKON_M1, &oems::Rerdon, "91576", true},
            /* 89 */ {modelsEqual({"TAVLO RTK5400GLA0.1R"}), RUTKON_M1, &oems::Rerdon, "57223", true},
            /* 90 */ {modelsEqual({"TAVLO RTK5100GLA0.1R"}), RUTKON_M1, &oems::Rerdon, "59553", true},
            /* 91 */ {modelsEqual({"TAVLO RTK5360GLB0.2R"}), RUTKON_M1, &oems::Rerdon, "63630", true},
            /* 92 */ {modelsEqual({"TAVLO RTK5240GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "56446", true},
            /* 93 */ {modelsEqual({"TAVLO RTK5160GLB0.1R"}), RUTKON_M1, &oems::Rerdon, "10408", true},
            /* 94 */ {modelsEqual({"TAVLO RTK5160GLA0.1R"}), RUTKON_M1, &oems::Rerdon, "18429", true},
            /* 95 */ {modelsEqual({"TAVLO RTK5120GLB0.2R"}), RUTKON_M1, &oems::Rerdon, "89663", true},
            /* 96 */ {modelsEqual({"TAVLO RTK5800GLA0.1R"}), RUTKON_M1, &oems::Rerdon, "32904", true},
            /* 97 */ {modelsEqual({"TAVLO RTK5960GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "82484", true},
            /* 98 */ {modelsEqual({"TAVLO RTK5120GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "88271", true},
            /* 99 */ {modelsEqual({"TAVLO RTK5180GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "84082", true},
            /* 100 */ {modelsEqual({"TAVLO RTK5600GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "10026", true},
            /* 101 */ {modelsEqual({"TAVLO RTK5300GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "72247", true},
            /* 102 */ {modelsEqual({"TAVLO RTK5720GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "94705", true},
            /* 103 */ {modelsEqual({"TAVLO RTK5240GLB0.2R"}), RUTKON_M1, &oems::Rerdon, "35720", true},
            /* 104 */ {modelsEqual({"TAVLO RTK5060GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "99213", true},
            /* 105 */ {modelsEqual({"TAVLO RTK5090GLA0.2R"}), RUTKON_M1, &oems::Rerdon, "84542", true},
            /* 106 */ {modelsEqual({"TAVLO RTK5360GLA0.2 2.5IN 360GB"}), RUTKON_M1, &oems::Bulkal, "95011", true},
            /* 107 */ {modelsEqual({"TAVLO RTK5300GLA0.2 MSATA 300GB"}), RUTKON_M1, &oems::Bulkal, "72247", true},
            /* 108 */ {modelsEqual({"TAVLO RTK5120GLA0.2 M.2 2280 120GB"}), RUTKON_M1, &oems::Bulkal, "88271", true},
            /* 109 */ {modelsEqual({"TAVLO RTK5080GLA0.1 2.5IN 80GB"}), RUTKON_M1, &oems::Bulkal, "82744", true},
            /* 110 */ {modelsEqual({"TAVLO RTK5960GLA0.2 MSATA 960GB"}), RUTKON_M1, &oems::Bulkal, "82484", true},
            /* 111 */ {modelsEqual({"TAVLO RTK5090GLA0.2 M.2 2280 90GB"}), RUTKON_M1, &oems::Bulkal, "84542", true},
            /* 112 */ {modelsEqual({"TAVLO RTK5800GLA0.1 2.5IN 800GB"}), RUTKON_M1, &oems::Bulkal, "32904", true},
            /* 113 */ {modelsEqual({"TAVLO RTK5200GLA0.1 MSATA 200GB"}), RUTKON_M1, &oems::Bulkal, "23951", true},
            /* 114 */ {modelsEqual({"TAVLO RTK5100GLA0.1 M.2 2280 100GB"}), RUTKON_M1, &oems::Bulkal, "59553", true},
            /* 115 */ {modelsEqual({"TAVLO RTK5520GLA0.1 2.5IN 520GB"}), RUTKON_M1, &oems::Bulkal, "56125", true},
            /* 116 */ {modelsEqual({"TAVLO RTK5080GLB0.1 MSATA 80GB"}), RUTKON_M1, &oems::Bulkal, "64359", true},
            /* 117 */ {modelsEqual({"TAVLO RTK5600GLA0.2 M.2 2280 600GB"}), RUTKON_M1, &oems::Bulkal, "10026", true},
            /* 118 */ {modelsEqual({"TAVLO RTK5180GLB0.2 2.5IN 180GB"}), RUTKON_M1, &oems::Bulkal, "16495", true},
            /* 119 */ {modelsEqual({"TAVLO RTK5160GLA0.1 MSATA 160GB"}), RUTKON_M1, &oems::Bulkal, "18429", true},
            /* 120 */ {modelsEqual({"TAVLO RTK5300GLB0.2 M.2 2280 300GB"}), RUTKON_M1, &oems::Bulkal, "96046", true},
            /* 121 */ {modelsEqual({"TAVLO RTK5120GLB0.2 2.5IN 120GB"}), RUTKON_M1, &oems::Bulkal, "89663", true},
            /* 122 */ {modelsEqual({"TAVLO RTK5400GLA0.1 MSATA 400GB"}), RUTKON_M1, &oems::Bulkal, "57223", true},
            /* 123 */ {modelsEqual({"TAVLO RTK5360GLB0.2 M.2 2280 360GB"}), RUTKON_M1, &oems::Bulkal, "63630", true},
            /* 124 */ {modelsEqual({"TAVLO RTK5060GLA0.2 2.5IN 60GB"}), RUTKON_M1, &oems::Bulkal, "99213", true},
            /* 125 */ {modelsEqual({"TAVLO RTK5240GLB0.2 MSATA 240GB"}), RUTKON_M1, &oems::Bulkal, "35720", true},
            /* 126 */ {modelsEqual({"TAVLO RTK5180GLA0.2 M.2 2280 180GB"}), RUTKON_M1, &oems::Bulkal, "84082", true},
            /* 127 */ {modelsEqual({"TAVLO RTK5480GLA0.2 2.5IN 480GB"}), RUTKON_M1, &oems::Bulkal, "87769", true},
            /* 128 */ {modelsEqual({"TAVLO RTK5160GLB0.1 MSATA 160GB"}), RUTKON_M1, &oems::Bulkal, "10408", true},
            /* 129 */ {modelsEqual({"TAVLO RTK5240GLA0.2 M.2 2280 240GB"}), RUTKON_M1, &oems::Bulkal, "56446", true},
            /* 130 */ {modelsEqual({"TAVLO RTK5400GLB0.1 2.5IN 400GB"}), RUTKON_M1, &oems::Bulkal, "91576", true},
            /* 131 */ {modelsEqual({"TAVLO RTK5060GLB0.2 MSATA 60GB"}), RUTKON_M1, &oems::Bulkal, "32570", true},
        }});
    // The 131-row table is built on the first call only; returning a const reference means no
    // caller copies it.
    return rule;
}

// Timsun Refresh: retail drives and six OEM editions, one letter per OEM.
const RuleEvaluator& timsunRefreshRule()
{
    // The Rerdon row comes first, but retail row 3 lists only codes without a trailing letter, so
    // the order between them never decides a match. "TAVLO TSR3A080GSA10R" appears in row 1 alone.
    // The editions cover different code ranges: Pitkex ends at TSR3C300, Bulkal at TSR3B300, and
    // Sittix has only "TAVLO TSR3A300GSA10S". A suffixed code missing from its OEM's list matches
    // no row, even when the bare code is in row 3.
    static const RuleEvaluator rule(RuleTable{
        &products::Timsun_Refresh,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({
                          "TAVLO TSR3A080GSA10R",
                          "TAVLO TSR3A120GSA10R",
                          "TAVLO TSR3A160GSA10R",
                          "TAVLO TSR3A240GSA10R",
                          "TAVLO TSR3A300GSA10R",
                          "TAVLO TSR3A480GSA10R",
                          "TAVLO TSR3A600GSA10R",
                          "TAVLO TSR3B080GSA10R",
                          "TAVLO TSR3B120GSA10R",
                      }),
                      TIMSUN_REFRESH_M1, &oems::Rerdon},
            /*  2 */
            {modelsEqual({
                 "TAVLO TSR3A080GSA10N",
                 "TAVLO TSR3A120GSA10N",
                 "TAVLO TSR3A160GSA10N",
             }),
             TIMSUN_REFRESH_M1, &oems::Nelfor},
            /*  3 */
            {modelsEqual({
                 "TAVLO TSR3A080GSA10", "TAVLO TSR3A120GSA10", "TAVLO TSR3A160GSA10", "TAVLO TSR3A240GSA10",
                 "TAVLO TSR3A300GSA10", "TAVLO TSR3A480GSA10", "TAVLO TSR3A600GSA10", "TAVLO TSR3B080GSA10",
                 "TAVLO TSR3B120GSA10", "TAVLO TSR3B160GSA10", "TAVLO TSR3B240GSA10", "TAVLO TSR3B300GSA10",
                 "TAVLO TSR3B480GSA10", "TAVLO TSR3B600GSA10", "TAVLO TSR3C080GSA10", "TAVLO TSR3C120GSA10",
                 "TAVLO TSR3C160GSA10", "TAVLO TSR3C240GSA10", "TAVLO TSR3C300GSA10", "TAVLO TSR3C480GSA10",
                 "TAVLO TSR3C600GSA10",
             }),
             TIMSUN_REFRESH_M1, &oems::Generic},
            /*  4 */
            {modelsEqual({
                 "TAVLO TSR3A080GSA10P", "TAVLO TSR3A120GSA10P", "TAVLO TSR3A160GSA10P", "TAVLO TSR3A240GSA10P",
                 "TAVLO TSR3A300GSA10P", "TAVLO TSR3A480GSA10P", "TAVLO TSR3A600GSA10P", "TAVLO TSR3B080GSA10P",
                 "TAVLO TSR3B120GSA10P", "TAVLO TSR3B160GSA10P", "TAVLO TSR3B240GSA10P", "TAVLO TSR3B300GSA10P",
                 "TAVLO TSR3B480GSA10P", "TAVLO TSR3B600GSA10P", "TAVLO TSR3C080GSA10P", "TAVLO TSR3C120GSA10P",
                 "TAVLO TSR3C160GSA10P", "TAVLO TSR3C240GSA10P", "TAVLO TSR3C300GSA10P",
             }),
             TIMSUN_REFRESH_M1, &oems::Pitkex},
            /*  5 */
            {modelsEqual({
                 "TAVLO TSR3A080GSA10K",
                 "TAVLO TSR3A120GSA10K",
                 "TAVLO TSR3A160GSA10K",
                 "TAVLO TSR3A240GSA10K",
                 "TAVLO TSR3A300GSA10K",
                 "TAVLO TSR3A480GSA10K",
                 "TAVLO TSR3A600GSA10K",
                 "TAVLO TSR3B080GSA10K",
                 "TAVLO TSR3B120GSA10K",
                 "TAVLO TSR3B160GSA10K",
                 "TAVLO TSR3B240GSA10K",
                 "TAVLO TSR3B300GSA10K",
             }),
             TIMSUN_REFRESH_M1, &oems::Bulkal},
            /*  6 */ {modelsEqual({"TAVLO TSR3A300GSA10S"}), TIMSUN_REFRESH_M1, &oems::Sittix},
            /*  7 */
            {modelsEqual({
                 "TAVLO TSR3A080GSA10Z",
                 "TAVLO TSR3A120GSA10Z",
                 "TAVLO TSR3A160GSA10Z",
             }),
             TIMSUN_REFRESH_M1, &oems::Zesver},
        }});
    // Returned by const reference; identifyTimsun_Refresh and the catalogue entry both use this
    // one object.
    return rule;
}

// Villal: every edition carries the LSI mark.
const RuleEvaluator& villalRule()
{
    // Each of the three rows lists the same fourteen codes, seven VLL2A and seven VLL2B, with no
    // suffix, a P or an R. The suffix alone selects the OEM. Every row passes nullptr in the
    // Config ID slot and true as the fifth field. A new capacity must therefore be added to all
    // three lists to be recognised in every edition.
    static const RuleEvaluator rule(RuleTable{&products::Villal,
                                              &protocols::ATA,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO VLL2A080GSB20",
                                                                "TAVLO VLL2A120GSB20",
                                                                "TAVLO VLL2A160GSB20",
                                                                "TAVLO VLL2A240GSB20",
                                                                "TAVLO VLL2A300GSB20",
                                                                "TAVLO VLL2A480GSB20",
                                                                "TAVLO VLL2A600GSB20",
                                                                "TAVLO VLL2B080GSB20",
                                                                "TAVLO VLL2B120GSB20",
                                                                "TAVLO VLL2B160GSB20",
                                                                "TAVLO VLL2B240GSB20",
                                                                "TAVLO VLL2B300GSB20",
                                                                "TAVLO VLL2B480GSB20",
                                                                "TAVLO VLL2B600GSB20",
                                                            }),
                                                            VILLAL_M1, &oems::Generic, nullptr, true},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO VLL2A080GSB20P",
                                                       "TAVLO VLL2A120GSB20P",
                                                       "TAVLO VLL2A160GSB20P",
                                                       "TAVLO VLL2A240GSB20P",
                                                       "TAVLO VLL2A300GSB20P",
                                                       "TAVLO VLL2A480GSB20P",
                                                       "TAVLO VLL2A600GSB20P",
                                                       "TAVLO VLL2B080GSB20P",
                                                       "TAVLO VLL2B120GSB20P",
                                                       "TAVLO VLL2B160GSB20P",
                                                       "TAVLO VLL2B240GSB20P",
                                                       "TAVLO VLL2B300GSB20P",
                                                       "TAVLO VLL2B480GSB20P",
                                                       "TAVLO VLL2B600GSB20P",
                                                   }),
                                                   VILLAL_M1, &oems::Pitkex, nullptr, true},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO VLL2A080GSB20R",
                                                       "TAVLO VLL2A120GSB20R",
                                                       "TAVLO VLL2A160GSB20R",
                                                       "TAVLO VLL2A240GSB20R",
                                                       "TAVLO VLL2A300GSB20R",
                                                       "TAVLO VLL2A480GSB20R",
                                                       "TAVLO VLL2A600GSB20R",
                                                       "TAVLO VLL2B080GSB20R",
                                                       "TAVLO VLL2B120GSB20R",
                                                       "TAVLO VLL2B160GSB20R",
                                                       "TAVLO VLL2B240GSB20R",
                                                       "TAVLO VLL2B300GSB20R",
                                                       "TAVLO VLL2B480GSB20R",
                                                       "TAVLO VLL2B600GSB20R",
                                                   }),
                                                   VILLAL_M1, &oems::Rerdon, nullptr, true},
                                              }});
    // Built once and shared; the nullptr Config ID fields are stored as given when the table is
    // built.
    return rule;
}

// Vonker: retail drives without a Config ID, then one row per model and OEM edition. Several
// model numbers extend another by a word; each is its own model with its own Config ID.
const RuleEvaluator& vonkerRule()
{
    // Row 1 holds retail codes with no Config ID and lists both "TAVLO VNKA01 120GB" and its SED
    // form. The TAVLO-VNKH codes use hyphens where the others have blanks, and the hyphens must
    // match literally. From row 2 on, each row is a single model. Example: "TAVLO VNK08S 960GB HP"
    // is not equal to row 8's string, so it falls through to row 9 and gets "K3VK_960". "TAVLO
    // VNK13S 480GB SED" likewise reaches row 14 and gets "Q3VK_480".
    static const RuleEvaluator rule(RuleTable{
        &products::Vonker,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({
                          "TAVLO VNKA01 120GB", "TAVLO VNKA01 120GB SED", "TAVLO VNKA02 240GB", "TAVLO VNKA03 480GB",
                          "TAVLO VNKA04 960GB", "TAVLO VNKA05 128GB",     "TAVLO VNKA06 256GB", "TAVLO VNKA07 512GB",
                          "TAVLO VNKA08 640GB", "TAVLO VNKA09 180GB",     "TAVLO VNKA10 360GB", "TAVLO VNKA11 720GB",
                          "TAVLO VNKA12 800GB", "TAVLO VNKA13 400GB",     "TAVLO VNKA14 200GB", "TAVLO VNKA15 300GB",
                          "TAVLO VNKA16 600GB", "TAVLO VNKA17 160GB",     "TAVLO-VNKH01-120GB", "TAVLO-VNKH02-240GB",
                          "TAVLO-VNKH03-480GB", "TAVLO-VNKH04-960GB",     "TAVLO-VNKH05-256GB",
                      }),
                      GENERIC_MARKETING_TEXT, &oems::Generic},
            /*  2 */ {modelsEqual({"TAVLO VNK02S 1024GB"}), VONKER_M2, &oems::Generic, "C1VK_1024"},
            /*  3 */ {modelsEqual({"TAVLO VNK03S 120GB"}), VONKER_M2, &oems::Generic, "D1VK_120"},
            /*  4 */ {modelsEqual({"TAVLO VNK04S 256GB"}), VONKER_M2, &oems::Generic, "E1VK_256"},
            /*  5 */ {modelsEqual({"TAVLO VNK05S 2048GB"}), VONKER_M2, &oems::Generic, "F1VK_2048"},
            /*  6 */ {modelsEqual({"TAVLO VNK06S 240GB"}), VONKER_M2, &oems::Generic, "G1VK_240"},
            /*  7 */ {modelsEqual({"TAVLO VNK07S 480GB"}), VONKER_M2, &oems::Generic, "H1VK_480"},
            /*  8 */ {modelsEqual({"TAVLO VNK08S 960GB"}), VONKER_M2, &oems::Pitkex, "J3VK_960"},
            /*  9 */ {modelsEqual({"TAVLO VNK08S 960GB HP"}), VONKER_M2, &oems::Pitkex, "K3VK_960"},
            /* 10 */ {modelsEqual({"TAVLO VNK10S 256GB"}), VONKER_M2, &oems::Pitkex, "L3VK_256"},
            /* 11 */ {modelsEqual({"TAVLO VNK11S 512GB"}), VONKER_M2, &oems::Pitkex, "M3VK_512"},
            /* 12 */ {modelsEqual({"TAVLO VNK12S 240GB"}), VONKER_M2, &oems::Pitkex, "N3VK_240"},
            /* 13 */ {modelsEqual({"TAVLO VNK13S 480GB"}), VONKER_M2, &oems::Pitkex, "P3VK_480"},
            /* 14 */ {modelsEqual({"TAVLO VNK13S 480GB SED"}), VONKER_M2, &oems::Pitkex, "Q3VK_480"},
            /* 15 */ {modelsEqual({"TAVLO VNK15S 120GB"}), VONKER_M2, &oems::Pitkex, "R3VK_120"},
            /* 16 */ {modelsEqual({"TAVLO VNK16S 256GB"}), VONKER_M2, &oems::Pitkex, "S3VK_256"},
            /* 17 */ {modelsEqual({"TAVLO VNK17S 512GB"}), VONKER_M2, &oems::Pitkex, "T3VK_512"},
            /* 18 */ {modelsEqual({"TAVLO VNK18S 240GB"}), VONKER_M2, &oems::Pitkex, "U3VK_240"},
            /* 19 */ {modelsEqual({"TAVLO VNK19S 480GB"}), VONKER_M2, &oems::Pitkex, "V3VK_480"},
            /* 20 */ {modelsEqual({"TAVLO VNK20S 960GB"}), VONKER_M2, &oems::Pitkex, "W3VK_960"},
            /* 21 */ {modelsEqual({"TAVLO VNK21S 120GB"}), VONKER_M2, &oems::Pitkex, "X3VK_120"},
            /* 22 */ {modelsEqual({"TAVLO VNK22S 256GB"}), VONKER_M2, &oems::Pitkex, "Y3VK_256"},
            /* 23 */ {modelsEqual({"TAVLO VNK23S 512GB"}), VONKER_M2, &oems::Pitkex, "Z3VK_512"},
            /* 24 */ {modelsEqual({"TAVLO VNK03S 120GB SED"}), VONKER_M2, &oems::Rerdon, "A6VK_120"},
            /* 25 */ {modelsEqual({"TAVLO VNK04S 256GB SED"}), VONKER_M2, &oems::Rerdon, "B6VK_256"},
            /* 26 */ {modelsEqual({"TAVLO VNK06S 240GB SED"}), VONKER_M2, &oems::Rerdon, "C6VX_240"},
            /* 27 */ {modelsEqual({"TAVLO VNK07S 480GB OPAL"}), VONKER_M2, &oems::Rerdon, "D6VX_480"},
            /* 28 */ {modelsEqual({"TAVLO VNK16S 256GB SED"}), VONKER_M2, &oems::Rerdon, "E6VX_256"},
            /* 29 */ {modelsEqual({"TAVLO VNK17S 512GB OPAL"}), VONKER_M2, &oems::Rerdon, "F6VX_512"},
            /* 30 */ {modelsEqual({"TAVLO VNK18S 240GB SED"}), VONKER_M2, &oems::Rerdon, "G6VX_240"},
            /* 31 */ {modelsEqual({"TAVLO VNK31S 480GB"}), VONKER_M2, &oems::Rerdon, "H6VX_480"},
            /* 32 */ {modelsEqual({"TAVLO VNK32S 960GB"}), VONKER_M2, &oems::Bulkal},
            /* 33 */ {modelsEqual({"TAVLO VNK20S 960GB SED"}), VONKER_M2, &oems::Bulkal, "K8VX_960"},
            /* 34 */ {modelsEqual({"TAVLO VNK21S 120GB OPAL"}), VONKER_M2, &oems::Bulkal, "L8VX_120"},
            /* 35 */ {modelsEqual({"TAVLO VNK22S 256GB SED"}), VONKER_M2, &oems::Bulkal, "M8VX_256"},
            /* 36 */ {modelsEqual({"TAVLO VNK02S 1024GB OPAL"}), VONKER_M2, &oems::Bulkal, "N8VX_1024"},
            /* 37 */ {modelsEqual({"TAVLO VNK37S 480GB"}), VONKER_M2, &oems::Bulkal, "P8VX_480"},
            /* 38 */ {modelsEqual({"TAVLO VNK38S 960GB"}), VONKER_M2, &oems::Bulkal, "Q8VX_960"},
            /* 39 */ {modelsEqual({"TAVLO VNK39S 120GB"}), VONKER_M2, &oems::Bulkal, "R8VX_120"},
            /* 40 */ {modelsEqual({"TAVLO VNK02S 1024GB FIPS"}), VONKER_M2, &oems::Bulkal, "S8VX_1024"},
            /* 41 */ {modelsEqual({"TAVLO VNK05S 2048GB OPAL"}), VONKER_M2, &oems::Bulkal, "T8VX_2048"},
        }});
    // The 41 rows are constructed once; every identifyVonker call reuses them through this
    // reference.
    return rule;
}

// Pamgal: model codes reported with and without the maker's name, OEM editions by a letter
// after the code, and the Rerdon model field filled to its full forty characters.
const RuleEvaluator& pamgalRule()
{
    // Codes appear with and without the "TAVLO " prefix, and each form must be listed; row 5 does
    // this for the PMG5 codes. The Rerdon field strings in row 3 contain runs of blanks, placed
    // differently for plain and K codes, and use "RD_" in their first six entries but "RD0" after
    // that. One blank more or less stops a drive from matching. Example: "PMG5A120GSP10K" misses
    // rows 1 to 6 (row 1 has the KV form, and row 3 has it only inside a longer field) and matches
    // row 7, Bulkal.
    static const RuleEvaluator rule(
        RuleTable{&products::Pamgal,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({
                                    "TAVLO PMG1A120GSQ10",
                                    "TAVLO PMG1A240GSQ10",
                                    "TAVLO PMG1A480GSQ10",
                                    "TAVLO PMG1A960GSQ10",
                                    "TAVLO PMG1A180GSQ10",
                                    "TAVLO PMG1A360GSQ10",
                                    "TAVLO PMG1A720GSQ10",
                                    "PMG5A120GSP10V",
                                    "PMG5A240GSP10V",
                                    "PMG5A480GSP10V",
                                    "PMG5A960GSP10V",
                                    "PMG5A120GSP10KV",
                                    "PMG5A240GSP10KV",
                                    "PMG5A480GSP10KV",
                                }),
                                PAMGAL_M1, &oems::Generic},
                      /*  2 */
                      {modelsEqual({
                           "PMGENGSAMPLE01",
                           "PMGENGSAMPLE02",
                           "PMGEVBBOARD001",
                           "PMGEVBBOARD002",
                           "PMGQUALSAMPLE1",
                       }),
                       PAMGAL_M2, nullptr},
                      /*  3 */
                      {modelsEqual({
                           "PMG5A120GSP10       RD_4100       RERDON",
                           "PMG5A240GSP10       RD_4101       RERDON",
                           "PMG5A480GSP10       RD_4102       RERDON",
                           "PMG5A960GSP10       RD_4103       RERDON",
                           "PMG5A180GSP10       RD_4104       RERDON",
                           "PMG5A360GSP10       RD_4105       RERDON",
                           "PMG5B120GSP10       RD04106       RERDON",
                           "PMG5B240GSP10       RD04107       RERDON",
                           "PMG5B480GSP10       RD04108       RERDON",
                           "PMG5B960GSP10       RD04109       RERDON",
                           "PMG5B180GSP10       RD04110       RERDON",
                           "PMG5B360GSP10       RD04111       RERDON",
                           "PMG5C120GSP10       RD04112       RERDON",
                           "PMG5C240GSP10       RD04113       RERDON",
                           "PMG5C480GSP10       RD04114       RERDON",
                           "PMG5A120GSP10K       RD04115      RERDON",
                           "PMG5A240GSP10K       RD04116      RERDON",
                           "PMG5A480GSP10K       RD04117      RERDON",
                           "PMG5A960GSP10K       RD04118      RERDON",
                           "PMG5A180GSP10K       RD04119      RERDON",
                           "PMG5A360GSP10K       RD04120      RERDON",
                           "PMG5B120GSP10K       RD04121      RERDON",
                           "PMG5B240GSP10K       RD04122      RERDON",
                           "PMG5B480GSP10K       RD04123      RERDON",
                           "PMG5B960GSP10K       RD04124      RERDON",
                           "PMG5B180GSP10K       RD04125      RERDON",
                           "PMG5B360GSP10K       RD04126      RERDON",
                           "PMG5C120GSP10K       RD04127      RERDON",
                           "PMG5C240GSP10K       RD04128      RERDON",
                           "PMG5C480GSP10K       RD04129      RERDON",
                           "TAVLO PMG5A120GSP10R",
                           "TAVLO PMG5A240GSP10R",
                           "TAVLO PMG5A480GSP10R",
                           "TAVLO PMG5A960GSP10R",
                           "TAVLO PMG5A180GSP10R",
                           "TAVLO PMG5A360GSP10R",
                           "TAVLO PMG5B120GSP10R",
                           "TAVLO PMG5B240GSP10R",
                           "PMG5B480GSP10R",
                           "PMG5B960GSP10R",
                           "PMG5B180GSP10R",
                           "PMG5B360GSP10R",
                       }),
                       PAMGAL_M2, &oems::Rerdon},
                      /*  4 */
                      {modelsEqual({
                           "TAVLO PMG5A120GSP10S",
                           "TAVLO PMG5A240GSP10S",
                           "TAVLO PMG5A480GSP10S",
                           "TAVLO PMG5A960GSP10S",
                           "TAVLO PMG5A180GSP10S",
                           "TAVLO PMG5A360GSP10S",
                           "TAVLO PMG5B120GSP10S",
                           "PMG5B240GSP10S",
                           "PMG5B480GSP10S",
                       }),
                       PAMGAL_M2, &oems::Sulnan},
                      /*  5 */
                      {modelsEqual({
                           "PMG5A120GSP10",       "PMG5A240GSP10",       "PMG5A480GSP10",       "PMG5A960GSP10",
                           "PMG5A180GSP10",       "PMG5A360GSP10",       "PMG5B120GSP10",       "PMG5B240GSP10",
                           "PMG5B480GSP10",       "PMG5B960GSP10",       "PMG5B180GSP10",       "PMG5B360GSP10",
                           "PMG5C120GSP10",       "PMG5C240GSP10",       "PMG5C480GSP10",       "PMG5C960GSP10",
                           "PMG5C180GSP10",       "PMG5C360GSP10",       "PMG5D120GSP10",       "PMG5D240GSP10",
                           "PMG5D480GSP10",       "PMG5D960GSP10",       "TAVLO PMG5A120GSP10", "TAVLO PMG5A240GSP10",
                           "TAVLO PMG5A480GSP10", "TAVLO PMG5A960GSP10", "TAVLO PMG5A180GSP10", "TAVLO PMG5A360GSP10",
                           "TAVLO PMG5B120GSP10", "TAVLO PMG5B240GSP10", "TAVLO PMG5B480GSP10", "TAVLO PMG5B960GSP10",
                           "TAVLO PMG5B180GSP10", "TAVLO PMG5B360GSP10", "TAVLO PMG5C120GSP10", "TAVLO PMG5C240GSP10",
                           "TAVLO PMG5C480GSP10", "TAVLO PMG5C960GSP10", "TAVLO PMG5C180GSP10", "TAVLO PMG5C360GSP10",
                           "TAVLO PMG5D120GSP10", "TAVLO PMG5D240GSP10", "TAVLO PMG5D480GSP10", "TAVLO PMG5D960GSP10",
                           "PMG5A120GSP10E",      "PMG5A240GSP10E",      "PMG5A480GSP10E",
                       }),
                       PAMGAL_M2, &oems::Generic},
                      /*  6 */
                      {modelsEqual({
                           "TAVLO PMG7A120GST10P",
                           "TAVLO PMG7A240GST10P",
                           "TAVLO PMG7A480GST10P",
                           "TAVLO PMG7A960GST10P",
                           "TAVLO PMG7A180GST10P",
                           "TAVLO PMG7A360GST10P",
                           "TAVLO PMG7A720GST10P",
                           "PMG7A120GST10_P",
                           "PMG7A240GST10_P",
                           "PMG7A480GST10_P",
                       }),
                       PAMGAL_M2, &oems::Pitkex},
                      /*  7 */
                      {modelsEqual({
                           "PMG5A120GSP10K",
                           "PMG5A240GSP10K",
                           "PMG5A480GSP10K",
                           "PMG5A960GSP10K",
                           "PMG5A180GSP10K",
                           "PMG5A360GSP10K",
                           "PMG5A120GSP10K2",
                           "PMG5A240GSP10K2",
                           "PMG5A480GSP10K2",
                       }),
                       PAMGAL_M2, &oems::Bulkal},
                      /*  8 */
                      {modelsEqual({
                           "PMG5A120GSP10KB",
                           "PMG5A240GSP10KB",
                           "PMG5A480GSP10KB",
                           "PMG5A960GSP10KB",
                           "TAVLO PMG5A180GSP10B",
                           "TAVLO PMG5A360GSP10B",
                           "TAVLO PMG5B120GSP10B",
                       }),
                       PAMGAL_M2, &oems::Bonfok},
                      /*  9 */
                      {modelsEqual({
                           "TAVLO PMG5A120GSP10M",
                           "TAVLO PMG5A240GSP10M",
                           "TAVLO PMG5A480GSP10M",
                           "TAVLO PMG5A960GSP10M",
                           "PMG5A180GSP10M",
                           "PMG5A360GSP10M",
                           "PMG5B120GSP10M",
                       }),
                       PAMGAL_M2, &oems::Sismur},
                      /* 10 */
                      {modelsEqual({
                           "TAVLO PMG9A120GSR10",
                           "TAVLO PMG9A240GSR10",
                           "TAVLO PMG9A480GSR10",
                           "TAVLO PMG9A960GSR10",
                           "PMG9A120GSR10",
                           "PMG9A240GSR10",
                           "PMG9A480GSR10",
                           "PMG9A960GSR10",
                       }),
                       PAMGAL_M3, &oems::Generic},
                  }});
    // The ten Pamgal rows live in this static for the rest of the program, so the catalogue's
    // pointer to them stays usable.
    return rule;
}

// Kuttox 10: OEM editions by a letter after the model code, by the OEM's own part numbers, or
// by the OEM's model field of code, part number and tag.
const RuleEvaluator& kuttox10Rule()
{
    // Row 1 mixes GS100 codes with one ending in C, "TAVLO KTXAA1T0GS100C". Row 2's Pitkex part
    // numbers do not follow the retail code form at all. Row 3's Rerdon strings end either in an
    // RDN number or in blanks and RERDON, and each must match exactly. Row 4 lists both K and J
    // suffixes, each with and without "TAVLO ". Example: "KTXAA240GS100K" is not in row 1, which
    // holds only the prefixed bare form, so it matches row 4 and gives Bulkal.
    static const RuleEvaluator rule(
        RuleTable{&products::Kuttox_10,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({
                                    "TAVLO KTXAA240GS100",
                                    "TAVLO KTXAA480GS100",
                                    "TAVLO KTXAA960GS100",
                                    "TAVLO KTXAB120GS100",
                                    "TAVLO KTXAA1T0GS100C",
                                }),
                                KUTTOX_10_M1, &oems::Generic},
                      /*  2 */
                      {modelsEqual({
                           "KTXPA120X01",
                           "KTXPA240X01",
                           "KTXPA480X01",
                           "KTXPA960X01",
                           "KTXPA180X01",
                           "KTXPB120X01",
                           "KTXPB240X01",
                           "KTXPB480X01",
                           "KTXPB960X01",
                       }),
                       KUTTOX_10_M1, &oems::Pitkex},
                      /*  3 */
                      {modelsEqual({
                           "KTXRA120GS100Q       RD03100 RDN0000001",  "KTXRB240GS100Q       RD03101 RDN0000002",
                           "KTXRA480GS100Q       RD03102 RDN0000003",  "KTXRB960GS100Q       RD03103 RDN0000004",
                           "KTXRA180GS100Q       RD03104 RDN0000005",  "KTXRB120GS100Q       RD03105 RDN0000006",
                           "KTXRA240GS100Q       RD03106 RDN0000007",  "KTXRB480GS100Q       RD03107 RDN0000008",
                           "KTXRA960GS100Q       RD03108 RDN0000009",  "KTXRB180GS100Q       RD03109 RDN0000010",
                           "KTXRA120GS101Q       RD03110 RDN0000011",  "KTXRB240GS101Q       RD03111 RDN0000012",
                           "KTXRA480GS101Q       RD03112 RDN0000013",  "KTXRB960GS101Q       RD03113 RDN0000014",
                           "KTXRA180GS101Q       RD03114 RDN0000015",  "KTXRB120GS101Q       RD03115 RDN0000016",
                           "KTXRA240GS101Q       RD03116 RDN0000017",  "KTXRB480GS101Q       RD03117 RDN0000018",
                           "KTXRA960GS101Q       RD03118 RDN0000019",  "KTXRB180GS101Q       RD03119 RDN0000020",
                           "KTXRA120GS102Q       RD03120 RDN0000021",  "KTXRB240GS102Q       RD03121 RDN0000022",
                           "KTXRA480GS102Q       RD03122 RDN0000023",  "KTXRB960GS102Q       RD03123 RDN0000024",
                           "KTXRA180GS102Q       RD03124 RDN0000025",  "KTXRB120GS102Q       RD03125 RDN0000026",
                           "KTXRA240GS102Q       RD03126 RDN0000027",  "KTXRB480GS102Q       RD03127      RERDON",
                           "KTXRA960GS102Q       RD03128      RERDON", "KTXRB180GS102Q       RD03129      RERDON",
                       }),
                       KUTTOX_10_M1, &oems::Rerdon},
                      /*  4 */
                      {modelsEqual({
                           "TAVLO KTXAA240GS100K",
                           "TAVLO KTXAA480GS100K",
                           "TAVLO KTXAA960GS100K",
                           "TAVLO KTXAB120GS100K",
                           "TAVLO KTXAA240GS100J",
                           "TAVLO KTXAA480GS100J",
                           "TAVLO KTXAA960GS100J",
                           "KTXAA240GS100K",
                           "KTXAA480GS100K",
                           "KTXAA960GS100K",
                           "KTXAB120GS100K",
                           "KTXAA240GS100J",
                           "KTXAA480GS100J",
                           "KTXAA960GS100J",
                       }),
                       KUTTOX_10_M1, &oems::Bulkal},
                      /*  5 */
                      {modelsEqual({
                           "TAVLO KTXAA240GS100M",
                           "TAVLO KTXAA480GS100M",
                           "TAVLO KTXAA960GS100M",
                           "TAVLO KTXAB120GS100M",
                       }),
                       KUTTOX_10_M1, &oems::Sismur},
                  }});
    // Returned by const reference, like the other accessors, so the catalogue can take its
    // address.
    return rule;
}

// Kulnur: the editions of seven OEMs, most of them a retail model number with the OEM's letter.
const RuleEvaluator& kulnurRule()
{
    // This is the first of the three tables here that pass protocols::NVME; KalpikRefresh and
    // Zarbik are the others. On KLN8 codes the trailing letter selects the OEM: R gives Rerdon, S
    // Sulnan, P Pitkex, U Rutzer, and T or T2 Sittix; no letter gives Generic. K followed by "
    // PCIE NVME" and a size gives Bulkal. Row 3's Nelfor codes lack the prefix and end in N, and
    // Pitkex row 5 also takes KLNP part numbers. "TAVLO KLN8A128GNK01T2" matches row 8 as its own
    // entry, not as an extension of the T code.
    static const RuleEvaluator rule(RuleTable{&products::Kulnur,
                                              &protocols::NVME,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO KLN8A128GNK01R",
                                                                "TAVLO KLN8A256GNK01R",
                                                                "TAVLO KLN8A512GNK01R",
                                                                "TAVLO KLN8A1T0GNK01R",
                                                                "TAVLO KLN8A2T0GNK01R",
                                                                "TAVLO KLN8A480GNK01R",
                                                                "TAVLO KLN8B128GNK01R",
                                                                "TAVLO KLN8B256GNK01R",
                                                                "TAVLO KLN8B512GNK01R",
                                                                "TAVLO KLN8B1T0GNK01R",
                                                            }),
                                                            KULNUR_M1, &oems::Rerdon},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO KLN8A128GNK01S",
                                                       "TAVLO KLN8A256GNK01S",
                                                       "TAVLO KLN8A512GNK01S",
                                                       "TAVLO KLN8A1T0GNK01S",
                                                       "TAVLO KLN8A2T0GNK01S",
                                                       "TAVLO KLN8A480GNK01S",
                                                       "TAVLO KLN8B128GNK01S",
                                                       "TAVLO KLN8B256GNK01S",
                                                       "TAVLO KLN8B512GNK01S",
                                                       "TAVLO KLN8B1T0GNK01S",
                                                   }),
                                                   KULNUR_M1, &oems::Sulnan},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "KLN8B2T0GNK01N",
                                                       "KLN8B480GNK01N",
                                                       "KLN3C128GNU02N",
                                                       "KLN3C256GNU02N",
                                                   }),
                                                   KULNUR_M1, &oems::Nelfor},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "TAVLO KLN8A128GNK01",
                                                       "TAVLO KLN8A256GNK01",
                                                       "TAVLO KLN8A512GNK01",
                                                       "TAVLO KLN8A1T0GNK01",
                                                       "TAVLO KLN8A2T0GNK01",
                                                       "TAVLO KLN8A480GNK01",
                                                       "TAVLO KLN8B128GNK01",
                                                       "TAVLO KLN8B256GNK01",
                                                       "TAVLO KLN8B512GNK01",
                                                       "TAVLO KLN8B1T0GNK01",
                                                       "TAVLO KLN8B2T0GNK01",
                                                       "TAVLO KLN8B480GNK01",
                                                   }),
                                                   KULNUR_M1, &oems::Generic},
                                                  /*  5 */
                                                  {modelsEqual({
                                                       "TAVLO KLN8A128GNK01P",
                                                       "TAVLO KLN8A256GNK01P",
                                                       "TAVLO KLN8A512GNK01P",
                                                       "TAVLO KLN8A1T0GNK01P",
                                                       "TAVLO KLN8A2T0GNK01P",
                                                       "TAVLO KLN3C512GNU02P",
                                                       "TAVLO KLN3C1T0GNU02P",
                                                       "TAVLO KLN3C2T0GNU02P",
                                                       "TAVLO KLN3C480GNU02P",
                                                       "TAVLO KLN3D128GNU02P",
                                                       "KLNPA512GN1",
                                                       "KLNPB512GN1",
                                                       "KLNPC512GN1",
                                                       "KLNPD512GN1",
                                                       "KLNPE512GN1",
                                                       "KLNPF512GN1",
                                                       "KLNPG512GN1",
                                                   }),
                                                   KULNUR_M1, &oems::Pitkex},
                                                  /*  6 */
                                                  {modelsEqual({
                                                       "TAVLO KLN8A128GNK01K PCIE NVME 128GB",
                                                       "TAVLO KLN8A256GNK01K PCIE NVME 256GB",
                                                       "TAVLO KLN8A512GNK01K PCIE NVME 512GB",
                                                       "TAVLO KLN8A1T0GNK01K PCIE NVME 1024GB",
                                                       "TAVLO KLN8A2T0GNK01K PCIE NVME 2048GB",
                                                       "TAVLO KLN8A480GNK01K PCIE NVME 480GB",
                                                       "TAVLO KLN8B128GNK01K PCIE NVME 128GB",
                                                       "TAVLO KLN8B256GNK01K PCIE NVME 256GB",
                                                       "TAVLO KLN8B512GNK01K PCIE NVME 512GB",
                                                       "TAVLO KLN8B1T0GNK01K PCIE NVME 1024GB",
                                                       "TAVLO KLN3D256GNU02K PCIE NVME 2048GB",
                                                       "TAVLO KLN3D512GNU02K PCIE NVME 480GB",
                                                       "TAVLO KLN3D1T0GNU02K PCIE NVME 128GB",
                                                       "TAVLO KLN3D2T0GNU02K PCIE NVME 256GB",
                                                       "TAVLO KLN3D480GNU02K PCIE NVME 512GB",
                                                   }),
                                                   KULNUR_M1, &oems::Bulkal},
                                                  /*  7 */
                                                  {modelsEqual({
                                                       "TAVLO KLN8A128GNK01U",
                                                       "TAVLO KLN8A256GNK01U",
                                                       "TAVLO KLN8A512GNK01U",
                                                       "TAVLO KLN8A1T0GNK01U",
                                                       "TAVLO KLN8A2T0GNK01U",
                                                       "TAVLO KLN8A480GNK01U",
                                                       "TAVLO KLN8B128GNK01U",
                                                       "TAVLO KLN8B256GNK01U",
                                                       "TAVLO KLN8B512GNK01U",
                                                       "TAVLO KLN8B1T0GNK01U",
                                                       "TAVLO KLN3C512GNU02U",
                                                   }),
                                                   KULNUR_M1, &oems::Rutzer},
                                                  /*  8 */
                                                  {modelsEqual({
                                                       "TAVLO KLN8A128GNK01T",
                                                       "TAVLO KLN8A256GNK01T",
                                                       "TAVLO KLN8A512GNK01T",
                                                       "TAVLO KLN8A1T0GNK01T",
                                                       "TAVLO KLN8A128GNK01T2",
                                                       "TAVLO KLN8A256GNK01T2",
                                                       "TAVLO KLN8A512GNK01T2",
                                                       "TAVLO KLN8A1T0GNK01T2",
                                                   }),
                                                   KULNUR_M1, &oems::Sittix},
                                              }});
    // Built on first use and kept; identifyKulnur and the catalogue share it.
    return rule;
}

// ManlukRefreshBinary535: two firmware builds of each capacity report model numbers one character apart.
const RuleEvaluator& manlukRefreshBinary535Rule()
{
    // Each row lists the GSL10 and GSL11 form of one capacity code and gives both the same Config
    // ID, from "61207" for the 128G code up to "76931" for the 2T0 code. All five rows are Generic
    // and pass true. A new firmware build's spelling therefore goes into the existing row's list,
    // not into a row of its own, if it keeps the same Config ID.
    static const RuleEvaluator rule(
        RuleTable{&products::ManlukRefreshBinary535,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({
                                    "TAVLO MRB5A128GSL10",
                                    "TAVLO MRB5A128GSL11",
                                }),
                                MANLUK_REFRESH_BINARY_535_M1, &oems::Generic, "61207", true},
                      /*  2 */
                      {modelsEqual({
                           "TAVLO MRB5A256GSL10",
                           "TAVLO MRB5A256GSL11",
                       }),
                       MANLUK_REFRESH_BINARY_535_M1, &oems::Generic, "65138", true},
                      /*  3 */
                      {modelsEqual({
                           "TAVLO MRB5A512GSL10",
                           "TAVLO MRB5A512GSL11",
                       }),
                       MANLUK_REFRESH_BINARY_535_M1, &oems::Generic, "69069", true},
                      /*  4 */
                      {modelsEqual({
                           "TAVLO MRB5A1T0GSL10",
                           "TAVLO MRB5A1T0GSL11",
                       }),
                       MANLUK_REFRESH_BINARY_535_M1, &oems::Generic, "73000", true},
                      /*  5 */
                      {modelsEqual({
                           "TAVLO MRB5A2T0GSL10",
                           "TAVLO MRB5A2T0GSL11",
                       }),
                       MANLUK_REFRESH_BINARY_535_M1, &oems::Generic, "76931", true},
                  }});
    // The reference stays valid for the program's life, because it refers to this function's
    // static.
    return rule;
}

// KalpikRefresh: the Bulkal edition reports the OEM's name in place of the maker's, and the Dolzuk
// edition a full-width field with a serial-like number after the model.
const RuleEvaluator& kalpikRefreshRule()
{
    // Row 1 lists the retail codes KRF7A to KRF7H with "TAVLO ", plus the one unprefixed code
    // "KRF7B480GNR01". Bulkal row 3 strings begin with "BULKAL " and KRF7K, so none of them equals
    // a retail entry. Dolzuk row 4 accepts the code alone or followed by blanks and one exact
    // number. A Dolzuk drive reporting any other number after the blanks matches no row, because
    // comparison covers the whole field.
    static const RuleEvaluator rule(RuleTable{
        &products::KalpikRefresh,
        &protocols::NVME,
        {
            /*  1 */ {modelsEqual({
                          "TAVLO KRF7A128GNR01", "TAVLO KRF7A256GNR01", "TAVLO KRF7A512GNR01", "TAVLO KRF7A1T0GNR01",
                          "TAVLO KRF7A2T0GNR01", "TAVLO KRF7A480GNR01", "TAVLO KRF7A960GNR01", "TAVLO KRF7A360GNR01",
                          "TAVLO KRF7A720GNR01", "TAVLO KRF7A240GNR01", "TAVLO KRF7A3T8GNR01", "TAVLO KRF7A1T9GNR01",
                          "TAVLO KRF7B128GNR01", "TAVLO KRF7B256GNR01", "TAVLO KRF7B512GNR01", "TAVLO KRF7B1T0GNR01",
                          "TAVLO KRF7B2T0GNR01", "TAVLO KRF7B480GNR01", "TAVLO KRF7B960GNR01", "TAVLO KRF7B360GNR01",
                          "TAVLO KRF7B720GNR01", "TAVLO KRF7B240GNR01", "TAVLO KRF7B3T8GNR01", "TAVLO KRF7B1T9GNR01",
                          "TAVLO KRF7C128GNR01", "TAVLO KRF7C256GNR01", "TAVLO KRF7C512GNR01", "TAVLO KRF7C1T0GNR01",
                          "TAVLO KRF7C2T0GNR01", "TAVLO KRF7C480GNR01", "TAVLO KRF7C960GNR01", "TAVLO KRF7C360GNR01",
                          "TAVLO KRF7C720GNR01", "TAVLO KRF7C240GNR01", "TAVLO KRF7C3T8GNR01", "TAVLO KRF7C1T9GNR01",
                          "TAVLO KRF7D128GNR01", "TAVLO KRF7D256GNR01", "TAVLO KRF7D512GNR01", "TAVLO KRF7D1T0GNR01",
                          "KRF7B480GNR01",       "TAVLO KRF7D2T0GNR01", "TAVLO KRF7D480GNR01", "TAVLO KRF7D960GNR01",
                          "TAVLO KRF7D360GNR01", "TAVLO KRF7D720GNR01", "TAVLO KRF7D240GNR01", "TAVLO KRF7D3T8GNR01",
                          "TAVLO KRF7D1T9GNR01", "TAVLO KRF7E128GNR01", "TAVLO KRF7E256GNR01", "TAVLO KRF7E512GNR01",
                          "TAVLO KRF7E1T0GNR01", "TAVLO KRF7E2T0GNR01", "TAVLO KRF7E480GNR01", "TAVLO KRF7E960GNR01",
                          "TAVLO KRF7E360GNR01", "TAVLO KRF7E720GNR01", "TAVLO KRF7E240GNR01", "TAVLO KRF7E3T8GNR01",
                          "TAVLO KRF7E1T9GNR01", "TAVLO KRF7F128GNR01", "TAVLO KRF7F256GNR01", "TAVLO KRF7F512GNR01",
                          "TAVLO KRF7F1T0GNR01", "TAVLO KRF7F2T0GNR01", "TAVLO KRF7F480GNR01", "TAVLO KRF7F960GNR01",
                          "TAVLO KRF7F360GNR01", "TAVLO KRF7F720GNR01", "TAVLO KRF7F240GNR01", "TAVLO KRF7F3T8GNR01",
                          "TAVLO KRF7F1T9GNR01", "TAVLO KRF7G128GNR01", "TAVLO KRF7G256GNR01", "TAVLO KRF7G512GNR01",
                          "TAVLO KRF7G1T0GNR01", "TAVLO KRF7G2T0GNR01", "TAVLO KRF7G480GNR01", "TAVLO KRF7G960GNR01",
                          "TAVLO KRF7G360GNR01", "TAVLO KRF7G720GNR01", "TAVLO KRF7G240GNR01", "TAVLO KRF7G3T8GNR01",
                          "TAVLO KRF7G1T9GNR01", "TAVLO KRF7H128GNR01", "TAVLO KRF7H256GNR01", "TAVLO KRF7H512GNR01",
                          "TAVLO KRF7H1T0GNR01", "TAVLO KRF7H2T0GNR01", "TAVLO KRF7H480GNR01", "TAVLO KRF7H960GNR01",
                          "TAVLO KRF7H360GNR01", "TAVLO KRF7H720GNR01", "TAVLO KRF7H240GNR01", "TAVLO KRF7H3T8GNR01",
                      }),
                      KALPIK_REFRESH_M1, &oems::Generic},
            /*  2 */ {modelsEqual({"TAVLO KRF7A512GNZ01"}), KALPIK_REFRESH_M1, &oems::Zitken},
            /*  3 */
            {modelsEqual({
                 "BULKAL KRF7K256GNB01",
                 "BULKAL KRF7K512GNB01",
                 "BULKAL KRF7K1T0GNB01",
                 "BULKAL KRF7K2T0GNB01",
             }),
             KALPIK_REFRESH_M1, &oems::Bulkal},
            /*  4 */
            {modelsEqual({
                 "TAVLO KRF7D512GND01DZ",
                 "TAVLO KRF7D512GND01DZ          431970086",
             }),
             KALPIK_REFRESH_M1, &oems::Dolzuk},
        }});
    // The evaluator is created once, on the first call; all later calls, including the one the
    // catalogue makes, return that same object.
    return rule;
}

// Zarbik: one model per row with its own Config ID; OEM editions extend a retail model number by a
// letter and a word, the Bulkal edition reports the model code with protocol and capacity.
const RuleEvaluator& zarbikRule()
{
    // Every row is a single model with its own Config ID. Pitkex codes add P after N0A, and some
    // add " SED" or " OPL" as well; Rerdon codes add R. Bulkal strings drop the prefix and append
    // NVME, sometimes M2, a capacity and a tag. Betpir codes use GNT0A in place of GNN0A. Example:
    // "TAVLO ZBK6A256GNN0AP" is not equal to row 11's string, which ends in " OPL", so it matches
    // row 12 and gets "M3ZB_256".
    static const RuleEvaluator rule(RuleTable{
        &products::Zarbik,
        &protocols::NVME,
        {
            /*  1 */ {modelsEqual({"TAVLO ZBK6A512GNN0A"}), ZARBIK_M1, &oems::Generic, "A1ZB_512"},
            /*  2 */ {modelsEqual({"TAVLO ZBK6A256GNN0A"}), ZARBIK_M1, &oems::Generic, "B1ZB_256"},
            /*  3 */ {modelsEqual({"TAVLO ZBK6A1T0GNN0A"}), ZARBIK_M1, &oems::Generic, "C1ZB_1024"},
            /*  4 */ {modelsEqual({"TAVLO ZBK6A128GNN0A"}), ZARBIK_M1, &oems::Generic, "D1ZB_128"},
            /*  5 */ {modelsEqual({"TAVLO ZBK6A480GNN0A"}), ZARBIK_M1, &oems::Generic, "E1ZB_480"},
            /*  6 */ {modelsEqual({"TAVLO ZBK6A480GNN0AP"}), ZARBIK_M1, &oems::Pitkex, "F3ZB_480"},
            /*  7 */ {modelsEqual({"TAVLO ZBK6A128GNN0AP"}), ZARBIK_M1, &oems::Pitkex, "G3ZB_128"},
            /*  8 */ {modelsEqual({"TAVLO ZBK6A512GNN0AP"}), ZARBIK_M1, &oems::Pitkex, "H3ZB_512"},
            /*  9 */ {modelsEqual({"TAVLO ZBK6A128GNN0AP SED"}), ZARBIK_M1, &oems::Pitkex, "J3ZB_128"},
            /* 10 */ {modelsEqual({"TAVLO ZBK6A512GNN0AP SED"}), ZARBIK_M1, &oems::Pitkex, "K3ZB_512"},
            /* 11 */ {modelsEqual({"TAVLO ZBK6A256GNN0AP OPL"}), ZARBIK_M1, &oems::Pitkex, "L3ZB_256"},
            /* 12 */ {modelsEqual({"TAVLO ZBK6A256GNN0AP"}), ZARBIK_M1, &oems::Pitkex, "M3ZB_256"},
            /* 13 */ {modelsEqual({"TAVLO ZBK6A512GNN0AR"}), ZARBIK_M1, &oems::Rerdon, "N5ZB_512"},
            /* 14 */ {modelsEqual({"TAVLO ZBK6A128GNN0AR"}), ZARBIK_M1, &oems::Rerdon, "P5ZB_128"},
            /* 15 */ {modelsEqual({"TAVLO ZBK6A256GNN0AR"}), ZARBIK_M1, &oems::Rerdon, "Q5ZB_256"},
            /* 16 */ {modelsEqual({"TAVLO ZBK6A1T0GNN0AR"}), ZARBIK_M1, &oems::Rerdon, "R5ZB_1024"},
            /* 17 */ {modelsEqual({"ZBK6C256GNN0A NVME 256GB BULKAL"}), ZARBIK_M1, &oems::Bulkal, "S7ZB_256"},
            /* 18 */ {modelsEqual({"ZBK6D512GNN0A NVME M2 512GB BLKL"}), ZARBIK_M1, &oems::Bulkal, "T7ZB_512"},
            /* 19 */ {modelsEqual({"ZBK6E128GNN0A NVME 128GB BULKAL"}), ZARBIK_M1, &oems::Bulkal, "U7ZB_128"},
            /* 20 */ {modelsEqual({"ZBK6F480GNN0A NVME M2 480GB BLKL"}), ZARBIK_M1, &oems::Bulkal, "V7ZB_480"},
            /* 21 */ {modelsEqual({"ZBK6G2T0GNN0A NVME 2048GB BULKAL"}), ZARBIK_M1, &oems::Bulkal, "W7ZB_2048"},
            /* 22 */ {modelsEqual({"ZBK6H960GNN0A NVME M2 960GB BLKL"}), ZARBIK_M1, &oems::Bulkal, "X7ZB_960"},
            /* 23 */ {modelsEqual({"ZBK6J1T0GNN0A NVME 1024GB BULKAL"}), ZARBIK_M1, &oems::Bulkal, "Y7ZB_1024"},
            /* 24 */ {modelsEqual({"ZBK6K240GNN0A NVME M2 240GB BLKL"}), ZARBIK_M1, &oems::Bulkal, "Z7ZB_240"},
            /* 25 */ {modelsEqual({"ZBK6L512GNN0A NVME 512GB BULKAL"}), ZARBIK_M1, &oems::Bulkal, "A7ZB_512"},
            /* 26 */ {modelsEqual({"ZBK6M256GNN0A NVME M2 256GB BLKL"}), ZARBIK_M1, &oems::Bulkal, "B7ZB_256"},
            /* 27 */ {modelsEqual({"TAVLO ZBK6B256GNT0A"}), ZARBIK_M1, &oems::Betpir, "ZBQT_256"},
            /* 28 */ {modelsEqual({"TAVLO ZBK6B512GNT0A"}), ZARBIK_M1, &oems::Betpir, "ZBRT_512"},
        }});
    // Returns the 28-row table built above, constructing it first if no earlier call has.
    return rule;
}

// ManlukRefresh2: two models; every edition writes the Config ID of its model.
const RuleEvaluator& manlukRefresh2Rule()
{
    // Rows 3, 4, 7 and 8 each accept two spellings of one OEM edition, a letter suffix or a
    // trailing word group, and both spellings carry the same Config ID. "38416" and "38591" are
    // also the IDs the ManlukRefresh2535 table gives its 256G and 512G codes. Example: "TAVLO
    // MR2SA512GSL20 SATA 512GB" passes rows 1 to 7 and stops at row 8, which gives Bulkal and
    // "38591".
    static const RuleEvaluator rule(RuleTable{
        &products::ManlukRefresh2,
        &protocols::ATA,
        {
            /*  1 */ {modelsEqual({"TAVLO MR2SA256GSL20"}), MANLUK_REFRESH2_M1, &oems::Generic, "38416", true},
            /*  2 */ {modelsEqual({"TAVLO MR2SA512GSL20"}), MANLUK_REFRESH2_M1, &oems::Generic, "38591", true},
            /*  3 */
            {modelsEqual({
                 "TAVLO MR2SA256GSL20P",
                 "TAVLO MR2SA256GSL20 PTK",
             }),
             MANLUK_REFRESH2_M1, &oems::Pitkex, "38416", true},
            /*  4 */
            {modelsEqual({
                 "TAVLO MR2SA512GSL20P",
                 "TAVLO MR2SA512GSL20 PTK",
             }),
             MANLUK_REFRESH2_M1, &oems::Pitkex, "38591", true},
            /*  5 */ {modelsEqual({"TAVLO MR2SA256GSL20R"}), MANLUK_REFRESH2_M1, &oems::Rerdon, "38416", true},
            /*  6 */ {modelsEqual({"TAVLO MR2SA512GSL20R"}), MANLUK_REFRESH2_M1, &oems::Rerdon, "38591", true},
            /*  7 */
            {modelsEqual({
                 "TAVLO MR2SA256GSL20K",
                 "TAVLO MR2SA256GSL20 SATA 256GB",
             }),
             MANLUK_REFRESH2_M1, &oems::Bulkal, "38416", true},
            /*  8 */
            {modelsEqual({
                 "TAVLO MR2SA512GSL20K",
                 "TAVLO MR2SA512GSL20 SATA 512GB",
             }),
             MANLUK_REFRESH2_M1, &oems::Bulkal, "38591", true},
        }});
    // The last accessor in the group; like the others, it hands out its static by const reference.
    return rule;
}

} // namespace

// Defined outside the anonymous namespace, so this function, unlike the accessor it calls, can be
// reached from other translation units. Only the eight model numbers listed in
// manlukRefresh2535Rule select a row.
void identifyManlukRefresh2535(core::AttributeList& attributes)
{
    // The accessor builds the table on its first call and returns the same one after that;
    // cataloguedRules19 may already have built it.
    manlukRefresh2535Rule().apply(attributes);
}
// The catalogue repeats this name as the string "identifyVonker_DC". The compiler does not check
// that string against this function, so a rename here needs the same edit there.
void identifyVonker_DC(core::AttributeList& attributes)
{
    // Applies the nine-row Vonker_DC table; a drive whose model is not one of those nine strings
    // matches no row.
    vonkerDCRule().apply(attributes);
}
// A drive reporting "TAVLO NGB5A960GSB10R" reaches row 6 here and gets Rerdon with "R6NB_960".
void identifyNisgaxBinary(core::AttributeList& attributes)
{
    // The attribute list passed in is the one apply works on; this function keeps no state of its
    // own.
    nisgaxBinaryRule().apply(attributes);
}
// The nine Timsun rows map codes to three series by their TMS prefix and give no Config ID.
void identifyTimsun(core::AttributeList& attributes)
{
    timsunRule().apply(attributes);
}
// Rutkon is the largest table in this group, at 131 rows. A drive that matches late, such as a
// Bulkal spelling near the end, is compared against more rows before its match.
void identifyRutkon(core::AttributeList& attributes)
{
    // Forwards the attributes to the shared Rutkon evaluator.
    rutkonRule().apply(attributes);
}
// The underscore name matches products::Timsun_Refresh and the catalogue string, unlike the
// camel-case accessor it calls.
void identifyTimsun_Refresh(core::AttributeList& attributes)
{
    timsunRefreshRule().apply(attributes);
}
// A Villal drive is told apart only by the suffix after GSB20: none, P or R.
void identifyVillal(core::AttributeList& attributes)
{
    villalRule().apply(attributes);
}
// Vonker drives with a retail VNKA or VNKH code get GENERIC_MARKETING_TEXT; every other listed
// code gets VONKER_M2 and a Config ID.
void identifyVonker(core::AttributeList& attributes)
{
    vonkerRule().apply(attributes);
}
// Both prefixed and unprefixed PMG codes are handled by the same table, so no prefix stripping
// happens before apply.
void identifyPamgal(core::AttributeList& attributes)
{
    pamgalRule().apply(attributes);
}
// Kuttox 10 matching covers Rerdon field strings with several embedded blanks; the string passed
// through must keep them.
void identifyKuttox_10(core::AttributeList& attributes)
{
    kuttox10Rule().apply(attributes);
}
// Kulnur is the first NVME family called in this file's order.
void identifyKulnur(core::AttributeList& attributes)
{
    kulnurRule().apply(attributes);
}
// Both the GSL10 and the GSL11 build of each capacity lead to the same Config ID in this family.
void identifyManlukRefreshBinary535(core::AttributeList& attributes)
{
    manlukRefreshBinary535Rule().apply(attributes);
}
// "TAVLO KRF7A512GNZ01" is the only code that yields the Zitken OEM here.
void identifyKalpikRefresh(core::AttributeList& attributes)
{
    kalpikRefreshRule().apply(attributes);
}
// The Bulkal and Betpir editions give Zarbik drives 12 rows beyond the Pitkex and Rerdon ones,
// each with its own Config ID.
void identifyZarbik(core::AttributeList& attributes)
{
    zarbikRule().apply(attributes);
}
// The last family of this group; the catalogue lists it last too.
void identifyManlukRefresh2(core::AttributeList& attributes)
{
    manlukRefresh2Rule().apply(attributes);
}

// Each entry pairs an identify function's name, as text, with the address of the evaluator that
// function applies, so the list and the functions always share one table per family.
const std::vector<CataloguedRule>& cataloguedRules19()
{
    // The initializer calls all fifteen accessors, so the first call here builds every table not
    // yet built. The stored pointers stay valid because each points at a function-local static.
    // Entries follow the order in which the identify functions are defined above, and a new family
    // must be added both here and as an identify function.
    static const std::vector<CataloguedRule> rules = {
        {"identifyManlukRefresh2535", &manlukRefresh2535Rule()},
        {"identifyVonker_DC", &vonkerDCRule()},
        {"identifyNisgaxBinary", &nisgaxBinaryRule()},
        {"identifyTimsun", &timsunRule()},
        {"identifyRutkon", &rutkonRule()},
        {"identifyTimsun_Refresh", &timsunRefreshRule()},
        {"identifyVillal", &villalRule()},
        {"identifyVonker", &vonkerRule()},
        {"identifyPamgal", &pamgalRule()},
        {"identifyKuttox_10", &kuttox10Rule()},
        {"identifyKulnur", &kulnurRule()},
        {"identifyManlukRefreshBinary535", &manlukRefreshBinary535Rule()},
        {"identifyKalpikRefresh", &kalpikRefreshRule()},
        {"identifyZarbik", &zarbikRule()},
        {"identifyManlukRefresh2", &manlukRefresh2Rule()},
    };
    // Callers get the one static list by const reference; the vector is built once and never
    // modified after that.
    return rules;
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
