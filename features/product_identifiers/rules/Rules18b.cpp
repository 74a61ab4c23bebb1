/*
 * Builds six product rule tables, one each for Sunpix X8, Vonker545, Nomgon, Galdan, Bumdul and
 * Kalpik 7MM. Five are for NVMe drives and the Vonker545 table is for ATA. Each table is a
 * function-local static RuleEvaluator built from a RuleTable holding the product, the protocol and
 * the rows, so it is built on the first call of its accessor and shared after that. A row pairs a
 * modelsEqual list with a series name, an OEM and, in some rows, a Config ID. The identify
 * functions pass the caller's AttributeList to the evaluator's apply, and cataloguedRules18b lists
 * the same six evaluators under the identify functions' names.
 */
#include "features/product_identifiers/rules/Rules18b.h"

#include "features/product_identifiers/ProductNames.h"

// The product rules of the third group of families, second half: three NVMe families of the
// client line, Vonker545, Bumdul and Kalpik 7MM.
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
const char SUNPIX_X8_M1[] = "Tavlo SSD Client 8820p Series";
// Every one of the twenty Vonker545 rows uses this series name, so the rows differ only in model,
// OEM and Config ID.
const char VONKER545_M1[] = "Tavlo SSD 5450s Series";
// All four Nomgon rows share this series name; only the OEM separates them.
const char NOMGON_M1[] = "Tavlo SSD Client 5520n Series";
// Used only by Galdan rows 1 to 3, the GLD1 product numbers and their Pitkex and Rerdon editions.
const char GALDAN_M1[] = "Tavlo SSD Client 3410g Series";
// Used only by Galdan rows 4 to 6, which cover the GLD2 product numbers.
const char GALDAN_M2[] = "Tavlo SSD Client 3420g Series";
// Used by Galdan rows 7 to 11, which cover the GLD3 product numbers and also the engineering
// boards named in row 7.
const char GALDAN_M3[] = "Tavlo SSD Client 3430g Series";
// The only Bumdul series; each of its twenty-two rows writes this name.
const char BUMDUL_M1[] = "Tavlo SSD Client 7640b Series";
// Used by Kalpik 7MM row 1 alone, which covers the K7M1 product numbers.
const char KALPIK_7MM_M1[] = "Tavlo SSD Client 6710k Series";
// Used only by Kalpik 7MM row 2, which lists a single model.
const char KALPIK_7MM_M2[] = "Tavlo SSD Client 6720k Series";
// Used by Kalpik 7MM rows 3 to 5: the K7M3 product numbers, their Sulnan and Rutzer editions, and
// the family-name reports of the engineering firmware.
const char KALPIK_7MM_M3[] = "Tavlo SSD Client 6730k Series";

// Sunpix X8: retail product numbers and three OEM editions, each marked by a letter after the number.
const RuleEvaluator& sunpixX8Rule()
{
    // A function-local static is built once, on the first call, and C++ makes that first
    // construction safe when several threads call at once. None of the four rows has a Config ID.
    // Because the whole model number is compared, "TAVLO SXE8A256GNV1MS" does not equal row 1's
    // "TAVLO SXE8A256GNV1M". It falls through to row 2 and is written as Sittix. Row 1 also lists
    // "TAVLO SXE8A128GNV1M2", so that suffixed form counts as Generic. The C-lettered "TAVLO
    // SXE8C512GNV1MS" appears only in the Sittix row.
    static const RuleEvaluator rule(RuleTable{&products::Sunpix_X8,
                                              &protocols::NVME,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO SXE8A128GNV1M",
                                                                "TAVLO SXE8A256GNV1M",
                                                                "TAVLO SXE8A512GNV1M",
                                                                "TAVLO SXE8A1T0GNV1M",
                                                                "TAVLO SXE8A2T0GNV1M",
                                                                "TAVLO SXE8A360GNV1M",
                                                                "TAVLO SXE8B128GNV1C",
                                                                "TAVLO SXE8B256GNV1C",
                                                                "TAVLO SXE8B512GNV1C",
                                                                "TAVLO SXE8B1T0GNV1C",
                                                                "TAVLO SXE8B2T0GNV1C",
                                                                "TAVLO SXE8B360GNV1C",
                                                                "TAVLO SXE8A128GNV1M2",
                                                            }),
                                                            SUNPIX_X8_M1, &oems::Generic},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO SXE8A256GNV1MS",
                                                       "TAVLO SXE8C512GNV1MS",
                                                   }),
                                                   SUNPIX_X8_M1, &oems::Sittix},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO SXE8A512GNV1MM",
                                                       "TAVLO SXE8A1T0GNV1MM",
                                                       "TAVLO SXE8A2T0GNV1MM",
                                                       "TAVLO SXE8A360GNV1MM",
                                                   }),
                                                   SUNPIX_X8_M1, &oems::Melnok},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "TAVLO SXE8B128GNV1CK",
                                                       "TAVLO SXE8B256GNV1CK",
                                                       "TAVLO SXE8B512GNV1CK",
                                                   }),
                                                   SUNPIX_X8_M1, &oems::Bulkal},
                                              }});
    // The reference points at the static object, so every caller and the catalogue entry use the
    // same evaluator for the whole life of the program.
    return rule;
}

// Vonker545: one Config ID per model; the Rerdon edition appends a letter to the retail model number.
const RuleEvaluator& vonker545Rule()
{
    // This is the only table in this file for ATA, and the only one in which every row names
    // exactly one model and a Config ID. No model appears twice, so the order of rows 15 to 20
    // does not change the outcome. For example, "TAVLO VK5A0480GSA01R" is not equal to row 5's
    // model, so it reaches row 18 and gets Rerdon with "T7RD_480". The Rerdon rows cover six of
    // the fourteen retail models. An R form of any other retail model, such as "TAVLO
    // VK5A0064GSA01R", is listed in no row.
    static const RuleEvaluator rule(
        RuleTable{&products::Vonker545,
                  &protocols::ATA,
                  {
                      /*  1 */ {modelsEqual({"TAVLO VK5A0064GSA01"}), VONKER545_M1, &oems::Generic, "A4KT_64"},
                      /*  2 */ {modelsEqual({"TAVLO VK5A0128GSA01"}), VONKER545_M1, &oems::Generic, "B4KT_128"},
                      /*  3 */ {modelsEqual({"TAVLO VK5A0240GSA01"}), VONKER545_M1, &oems::Generic, "C4KT_240"},
                      /*  4 */ {modelsEqual({"TAVLO VK5A0256GSA01"}), VONKER545_M1, &oems::Generic, "D4KT_256"},
                      /*  5 */ {modelsEqual({"TAVLO VK5A0480GSA01"}), VONKER545_M1, &oems::Generic, "E4KT_480"},
                      /*  6 */ {modelsEqual({"TAVLO VK5A0512GSA01"}), VONKER545_M1, &oems::Generic, "F4KT_512"},
                      /*  7 */ {modelsEqual({"TAVLO VK5A0960GSA01"}), VONKER545_M1, &oems::Generic, "G4KT_960"},
                      /*  8 */ {modelsEqual({"TAVLO VK5B0064GSA01"}), VONKER545_M1, &oems::Generic, "H4KT_64"},
                      /*  9 */ {modelsEqual({"TAVLO VK5B0128GSA01"}), VONKER545_M1, &oems::Generic, "J4KT_128"},
                      /* 10 */ {modelsEqual({"TAVLO VK5B0240GSA01"}), VONKER545_M1, &oems::Generic, "K4KT_240"},
                      /* 11 */ {modelsEqual({"TAVLO VK5B0256GSA01"}), VONKER545_M1, &oems::Generic, "L4KT_256"},
                      /* 12 */ {modelsEqual({"TAVLO VK5B0480GSA01"}), VONKER545_M1, &oems::Generic, "M4KT_480"},
                      /* 13 */ {modelsEqual({"TAVLO VK5B0512GSA01"}), VONKER545_M1, &oems::Generic, "N4KT_512"},
                      /* 14 */ {modelsEqual({"TAVLO VK5B0960GSA01"}), VONKER545_M1, &oems::Generic, "P4KT_960"},
                      /* 15 */ {modelsEqual({"TAVLO VK5B0960GSA01R"}), VONKER545_M1, &oems::Rerdon, "Q7RD_960"},
                      /* 16 */ {modelsEqual({"TAVLO VK5B0480GSA01R"}), VONKER545_M1, &oems::Rerdon, "R7RD_480"},
                      /* 17 */ {modelsEqual({"TAVLO VK5A0960GSA01R"}), VONKER545_M1, &oems::Rerdon, "S7RD_960"},
                      /* 18 */ {modelsEqual({"TAVLO VK5A0480GSA01R"}), VONKER545_M1, &oems::Rerdon, "T7RD_480"},
                      /* 19 */ {modelsEqual({"TAVLO VK5A0512GSA01R"}), VONKER545_M1, &oems::Rerdon, "U7RD_512"},
                      /* 20 */ {modelsEqual({"TAVLO VK5A0256GSA01R"}), VONKER545_M1, &oems::Rerdon, "V7RD_256"},
                  }});
    // Same shared static as in the other accessors; it is built on the first call, whether that
    // call comes from identifyVonker545 or from the catalogue.
    return rule;
}

// Nomgon: the Bulkal edition also reports long forms that name the protocol and the capacity.
const RuleEvaluator& nomgonRule()
{
    // Rows carry no Config ID. Row 4 lists each Bulkal drive in three spellings: the bare product
    // number, the product number followed by "NVME" and the capacity in GB, and the product number
    // first with the brand moved after "NVME". Each spelling must be reported exactly, blanks
    // included. The Rerdon row lists ten of the twelve retail models and leaves out B2T0 and B480.
    // The Pitkex row lists only the three smallest A models.
    static const RuleEvaluator rule(RuleTable{&products::Nomgon,
                                              &protocols::NVME,
                                              {
                                                  /*  1 */ {modelsEqual({
                                                                "TAVLO NMG4A128GNA1E",
                                                                "TAVLO NMG4A256GNA1E",
                                                                "TAVLO NMG4A512GNA1E",
                                                                "TAVLO NMG4A1T0GNA1E",
                                                                "TAVLO NMG4A2T0GNA1E",
                                                                "TAVLO NMG4A480GNA1E",
                                                                "TAVLO NMG4B128GNA1E",
                                                                "TAVLO NMG4B256GNA1E",
                                                                "TAVLO NMG4B512GNA1E",
                                                                "TAVLO NMG4B1T0GNA1E",
                                                                "TAVLO NMG4B2T0GNA1E",
                                                                "TAVLO NMG4B480GNA1E",
                                                            }),
                                                            NOMGON_M1, &oems::Generic},
                                                  /*  2 */
                                                  {modelsEqual({
                                                       "TAVLO NMG4A128GNA1EP",
                                                       "TAVLO NMG4A256GNA1EP",
                                                       "TAVLO NMG4A512GNA1EP",
                                                   }),
                                                   NOMGON_M1, &oems::Pitkex},
                                                  /*  3 */
                                                  {modelsEqual({
                                                       "TAVLO NMG4A128GNA1ER",
                                                       "TAVLO NMG4A256GNA1ER",
                                                       "TAVLO NMG4A512GNA1ER",
                                                       "TAVLO NMG4A1T0GNA1ER",
                                                       "TAVLO NMG4A2T0GNA1ER",
                                                       "TAVLO NMG4A480GNA1ER",
                                                       "TAVLO NMG4B128GNA1ER",
                                                       "TAVLO NMG4B256GNA1ER",
                                                       "TAVLO NMG4B512GNA1ER",
                                                       "TAVLO NMG4B1T0GNA1ER",
                                                   }),
                                                   NOMGON_M1, &oems::Rerdon},
                                                  /*  4 */
                                                  {modelsEqual({
                                                       "TAVLO NMG4C1T0GNA1EK",
                                                       "TAVLO NMG4C2T0GNA1EK",
                                                       "TAVLO NMG4C1T0GNA1EK NVME 1024GB",
                                                       "TAVLO NMG4C2T0GNA1EK NVME 2048GB",
                                                       "NMG4C1T0GNA1EK NVME TAVLO 1024GB",
                                                       "NMG4C2T0GNA1EK NVME TAVLO 2048GB",
                                                   }),
                                                   NOMGON_M1, &oems::Bulkal},
                                              }});
    // The static outlives every call, so the table's model strings are parsed into rows once only.
    return rule;
}

// Galdan: three series; OEM editions carry one letter per OEM after the product number. The
// engineering boards report free-form names and no OEM.
const RuleEvaluator& galdanRule()
{
    // Row 7 is the only row in this file that passes nullptr instead of an OEM. Its boards still
    // receive the GALDAN_M3 series name. Each board name is its own entry: "TAVLO GALDAN EVB3
    // BOOT", for example, equals none of the listed strings and so selects no row. Rows 2 and 3
    // each hold a single model, which is why a Pitkex or Rerdon GLD1 drive of any other capacity
    // finds no row. No model is shared between rows, so placing row 7 between the GLD2 and GLD3
    // rows does not change any result.
    static const RuleEvaluator rule(
        RuleTable{&products::Galdan,
                  &protocols::NVME,
                  {
                      /*  1 */ {modelsEqual({
                                    "TAVLO GLD1A128GN2A0",
                                    "TAVLO GLD1A256GN2A0",
                                    "TAVLO GLD1A512GN2A0",
                                    "TAVLO GLD1A1T0GN2A0",
                                    "TAVLO GLD1A2T0GN2A0",
                                    "TAVLO GLD1A360GN2A0",
                                    "TAVLO GLD1A480GN2A0",
                                    "TAVLO GLD1B128GN2A0",
                                    "TAVLO GLD1B256GN2A0",
                                    "TAVLO GLD1B512GN2A0",
                                    "TAVLO GLD1B1T0GN2A0",
                                    "TAVLO GLD1B2T0GN2A0",
                                    "TAVLO GLD1B360GN2A0",
                                    "TAVLO GLD1B480GN2A0",
                                }),
                                GALDAN_M1, &oems::Generic},
                      /*  2 */ {modelsEqual({"TAVLO GLD1A512GN2A0P"}), GALDAN_M1, &oems::Pitkex},
                      /*  3 */ {modelsEqual({"TAVLO GLD1A1T0GN2A0R"}), GALDAN_M1, &oems::Rerdon},
                      /*  4 */
                      {modelsEqual({
                           "TAVLO GLD2A256GN2A0",
                           "TAVLO GLD2A512GN2A0",
                           "TAVLO GLD2A1T0GN2A0",
                           "TAVLO GLD2A2T0GN2A0",
                           "TAVLO GLD2A480GN2A0",
                       }),
                       GALDAN_M2, &oems::Generic},
                      /*  5 */
                      {modelsEqual({
                           "TAVLO GLD2A256GN2A0P",
                           "TAVLO GLD2A512GN2A0P",
                           "TAVLO GLD2A960GN2A0P",
                       }),
                       GALDAN_M2, &oems::Pitkex},
                      /*  6 */
                      {modelsEqual({
                           "TAVLO GLD2A256GN2A0R",
                           "TAVLO GLD2A512GN2A0R",
                           "TAVLO GLD2A1T0GN2A0R",
                       }),
                       GALDAN_M2, &oems::Rerdon},
                      /*  7 */
                      {modelsEqual({
                           "TAVLO GALDAN EVB",
                           "TAVLO GALDAN EVB2",
                           "TAVLO GALDAN EVB3",
                           "TAVLO GALDAN EVB BOOT",
                           "TAVLO GALDAN EVB BOOTLDR",
                           "TAVLO GALDAN EVB2 BOOT",
                           "TAVLO GALDAN EVB FACTORY",
                           "TAVLO GALDAN EVB2 FACTORY",
                           "TAVLO GALDAN EVB BRINGUP",
                           "TAVLO GALDAN EVB ENGINEERINGSAMPLE",
                       }),
                       GALDAN_M3, nullptr},
                      /*  8 */
                      {modelsEqual({
                           "TAVLO GLD3C256GN2A0",
                           "TAVLO GLD3C512GN2A0",
                           "TAVLO GLD3C1T0GN2A0",
                           "TAVLO GLD3C2T0GN2A0",
                           "TAVLO GLD3C480GN2A0",
                           "TAVLO GLD3C960GN2A0",
                       }),
                       GALDAN_M3, &oems::Generic},
                      /*  9 */
                      {modelsEqual({
                           "TAVLO GLD3C256GN2A0P",
                           "TAVLO GLD3C512GN2A0P",
                       }),
                       GALDAN_M3, &oems::Pitkex},
                      /* 10 */
                      {modelsEqual({
                           "TAVLO GLD3C1T0GN2A0R",
                           "TAVLO GLD3C2T0GN2A0R",
                       }),
                       GALDAN_M3, &oems::Rerdon},
                      /* 11 */
                      {modelsEqual({
                           "TAVLO GLD3C480GN2A0K",
                           "TAVLO GLD3C960GN2A0K",
                       }),
                       GALDAN_M3, &oems::Bulkal},
                  }});
    // Returned by reference like the others, so identifyGaldan and the catalogue entry point at
    // one evaluator.
    return rule;
}

// Bumdul: the OEM editions append one letter per OEM; the Bulkal drives report the model code
// first and the capacity last.
const RuleEvaluator& bumdulRule()
{
    // The Rerdon rows come first. Row 1 gives no Config ID for the 256 and 512 GB R models, while
    // rows 2 to 7 each give one. Row 8 groups a Generic product number with two reports that lack
    // the brand. A trailing letter decides the OEM: "TAVLO BMD7A1T0GNT01R" stops at row 2 as
    // Rerdon with "a3RD_1024". The same model without the R equals none of rows 1 to 11 and is
    // written by row 12 as Generic with "d1GN_1024". Bulkal models put the capacity in GB last,
    // and the L models in row 18 get no Config ID.
    static const RuleEvaluator rule(
        RuleTable{&products::Bumdul,
                  &protocols::NVME,
                  {
                      /*  1 */ {modelsEqual({
                                    "TAVLO BMD7A256GNT01R",
                                    "TAVLO BMD7A512GNT01R",
                                }),
                                BUMDUL_M1, &oems::Rerdon},
                      /*  2 */ {modelsEqual({"TAVLO BMD7A1T0GNT01R"}), BUMDUL_M1, &oems::Rerdon, "a3RD_1024"},
                      /*  3 */ {modelsEqual({"TAVLO BMD7R128GNT01"}), BUMDUL_M1, &oems::Rerdon, "b3RD_128"},
                      /*  4 */ {modelsEqual({"TAVLO BMD7R256GNT01"}), BUMDUL_M1, &oems::Rerdon, "c3RD_256"},
                      /*  5 */ {modelsEqual({"TAVLO BMD7R512GNT01"}), BUMDUL_M1, &oems::Rerdon, "d3RD_512"},
                      /*  6 */ {modelsEqual({"TAVLO BMD7R1T0GNT01"}), BUMDUL_M1, &oems::Rerdon, "e3RD_1024"},
                      /*  7 */ {modelsEqual({"TAVLO BMD7R2T0GNT01"}), BUMDUL_M1, &oems::Rerdon, "f3RD_2048"},
                      /*  8 */
                      {modelsEqual({
                           "TAVLO BMD7G128GNT01",
                           "BMD7EVB01",
                           "BMD7QS2",
                       }),
                       BUMDUL_M1, &oems::Generic},
                      /*  9 */ {modelsEqual({"TAVLO BMD7A128GNT01"}), BUMDUL_M1, &oems::Generic, "a1GN_128"},
                      /* 10 */ {modelsEqual({"TAVLO BMD7A256GNT01"}), BUMDUL_M1, &oems::Generic, "b1GN_256"},
                      /* 11 */ {modelsEqual({"TAVLO BMD7A512GNT01"}), BUMDUL_M1, &oems::Generic, "c1GN_512"},
                      /* 12 */ {modelsEqual({"TAVLO BMD7A1T0GNT01"}), BUMDUL_M1, &oems::Generic, "d1GN_1024"},
                      /* 13 */ {modelsEqual({"TAVLO BMD7A256GNT01P"}), BUMDUL_M1, &oems::Pitkex, "a5PX_256"},
                      /* 14 */ {modelsEqual({"TAVLO BMD7A512GNT01P"}), BUMDUL_M1, &oems::Pitkex, "b5PX_512"},
                      /* 15 */ {modelsEqual({"TAVLO BMD7A1T0GNT01P"}), BUMDUL_M1, &oems::Pitkex, "c5PX_1024"},
                      /* 16 */ {modelsEqual({"BMD7K256GNT01 256GB"}), BUMDUL_M1, &oems::Bulkal, "a8BK_256"},
                      /* 17 */ {modelsEqual({"BMD7K512GNT01 512GB"}), BUMDUL_M1, &oems::Bulkal, "b8BK_512"},
                      /* 18 */
                      {modelsEqual({
                           "BMD7L256GNT01 256GB",
                           "BMD7L512GNT01 512GB",
                       }),
                       BUMDUL_M1, &oems::Bulkal},
                      /* 19 */ {modelsEqual({"BMD7K1T0GNT01 1024GB"}), BUMDUL_M1, &oems::Bulkal, "c8BK_1024"},
                      /* 20 */ {modelsEqual({"TAVLO BMD7A256GNT01B"}), BUMDUL_M1, &oems::Betpir, "aQBT_256"},
                      /* 21 */ {modelsEqual({"TAVLO BMD7A512GNT01B"}), BUMDUL_M1, &oems::Betpir, "bQBT_512"},
                      /* 22 */ {modelsEqual({"TAVLO BMD7A1T0GNT01B"}), BUMDUL_M1, &oems::Betpir, "cQBT_1024"},
                  }});
    // The same static evaluator is reached from identifyBumdul and from the catalogue, so both see
    // one table.
    return rule;
}

// Kalpik 7MM: three series; the engineering firmware reports the family's name.
const RuleEvaluator& kalpik7MMRule()
{
    // Row 3 puts the two family-name reports, "TAVLO KALPIK 7MM" and its BOOTLOADER form, in the
    // same list as the retail K7M3 models. Both therefore get KALPIK_7MM_M3 and Generic. The
    // Sulnan row covers only the six A models with an S suffix. Rutzer has a single U-suffixed 512
    // GB model. Nothing here sets a Config ID.
    static const RuleEvaluator rule(
        RuleTable{&products::Kalpik_7MM,
                  &protocols::NVME,
                  {
                      /*  1 */ {modelsEqual({
                                    "TAVLO K7M1A128GNM20",
                                    "TAVLO K7M1A256GNM20",
                                    "TAVLO K7M1A512GNM20",
                                    "TAVLO K7M1A1T0GNM20",
                                }),
                                KALPIK_7MM_M1, &oems::Generic},
                      /*  2 */ {modelsEqual({"TAVLO K7M2A512GNM20"}), KALPIK_7MM_M2, &oems::Generic},
                      /*  3 */
                      {modelsEqual({
                           "TAVLO KALPIK 7MM",
                           "TAVLO KALPIK 7MM BOOTLOADER",
                           "TAVLO K7M3A128GNM20",
                           "TAVLO K7M3A256GNM20",
                           "TAVLO K7M3A512GNM20",
                           "TAVLO K7M3A1T0GNM20",
                           "TAVLO K7M3A2T0GNM20",
                           "TAVLO K7M3A480GNM20",
                           "TAVLO K7M3B128GNM20",
                           "TAVLO K7M3B256GNM20",
                           "TAVLO K7M3B512GNM20",
                           "TAVLO K7M3B1T0GNM20",
                           "TAVLO K7M3B2T0GNM20",
                           "TAVLO K7M3B480GNM20",
                       }),
                       KALPIK_7MM_M3, &oems::Generic},
                      /*  4 */
                      {modelsEqual({
                           "TAVLO K7M3A128GNM20S",
                           "TAVLO K7M3A256GNM20S",
                           "TAVLO K7M3A512GNM20S",
                           "TAVLO K7M3A1T0GNM20S",
                           "TAVLO K7M3A2T0GNM20S",
                           "TAVLO K7M3A480GNM20S",
                       }),
                       KALPIK_7MM_M3, &oems::Sulnan},
                      /*  5 */ {modelsEqual({"TAVLO K7M3A512GNM20U"}), KALPIK_7MM_M3, &oems::Rutzer},
                  }});
    // Shared with the catalogue entry through the same returned reference.
    return rule;
}

} // namespace

// The first call of any identify function builds its table through the accessor. Later calls reuse
// that table.
void identifySunpix_X8(core::AttributeList& attributes)
{
    // All matching and writing into attributes is done by RuleEvaluator::apply on the Sunpix X8
    // table.
    sunpixX8Rule().apply(attributes);
}
void identifyVonker545(core::AttributeList& attributes)
{
    // Runs the ATA table; the attributes decide whether any of its twenty single-model rows
    // matches.
    vonker545Rule().apply(attributes);
}
void identifyNomgon(core::AttributeList& attributes)
{
    // Applies the Nomgon table, including its long Bulkal spellings.
    nomgonRule().apply(attributes);
}
void identifyGaldan(core::AttributeList& attributes)
{
    // Applies the Galdan table, whose row 7 is the one row without an OEM.
    galdanRule().apply(attributes);
}
void identifyBumdul(core::AttributeList& attributes)
{
    // Applies the Bumdul table, where most rows also carry a Config ID.
    bumdulRule().apply(attributes);
}
void identifyKalpik_7MM(core::AttributeList& attributes)
{
    // Applies the Kalpik 7MM table to the caller's attributes.
    kalpik7MMRule().apply(attributes);
}

// Lists the six evaluators in the same order as the identify functions above. Each entry pairs a
// function's name with a pointer to that function's static evaluator.
const std::vector<CataloguedRule>& cataloguedRules18b()
{
    // Building the vector calls every accessor, so a first call here constructs all six tables.
    // The vector's static finishes construction after the evaluators it points at. C++ therefore
    // destroys it before them at exit, and its pointers stay valid for as long as it exists.
    static const std::vector<CataloguedRule> rules = {
        {"identifySunpix_X8", &sunpixX8Rule()}, {"identifyVonker545", &vonker545Rule()},
        {"identifyNomgon", &nomgonRule()},      {"identifyGaldan", &galdanRule()},
        {"identifyBumdul", &bumdulRule()},      {"identifyKalpik_7MM", &kalpik7MMRule()},
    };
    // The same vector object is returned on every call.
    return rules;
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
