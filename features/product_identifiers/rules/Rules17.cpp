/*
 * Builds one table-driven RuleEvaluator per drive family and reaches it in two ways: through an
 * identify function that hands the caller's AttributeList to the rule's apply, and through
 * cataloguedRules17, which lists each rule's address under that function's name. Each accessor in
 * the unnamed namespace holds its evaluator as a function-local static, built from a RuleTable of
 * product, protocol and rows. The table is therefore built on the first call from either path and
 * then shared by both. Each row carries a test, a series text, an OEM or nullptr, a Config ID or
 * nullptr, and a bool. The order of rows inside a table decides which edition a drive is given,
 * and no call order is needed between the identify functions and the catalogue.
 */
#include "features/product_identifiers/rules/Rules17.h"

#include "features/product_identifiers/ProductNames.h"

// The product rules of the second group of families: ATA families known by model number or
// model-number prefix, the SAS families known by serial-number prefix, three NVMe families and
// ManlukRefresh.
//
// Each rule is its family's table of rows, tried in order: the first row with a test that
// holds is written and the rule ends. Model numbers are compared with the whole upper-cased
// model text, blanks included; part-number prefixes and substrings are compared without regard
// to case. The model numbers, part numbers, serial prefixes, series names and Config IDs are
// the product catalogue's.

namespace sxv {
namespace features {
namespace product_identifiers {
namespace tavlo_ssd {

namespace {

// Series names of the families that have one; the others write GENERIC_MARKETING_TEXT.
const char GEMPIL_SERIES_A[] = "Tavlo SSD GP-330 Series";
// Only the GPM rows of gempilRule (rows 5 to 8) use this name, while GEMPIL_SERIES_A serves the
// GPL rows 1 to 4. The series text thus follows the part-number letters, not the OEM edition.
const char GEMPIL_SERIES_B[] = "Tavlo SSD GP-335 Series";
// Both rows of kalpik_DPRule write this name, so the generic and Dolzuk editions differ only in
// the OEM pointer they write.
const char KALPIK_DP_SERIES[] = "Tavlo SSD KP-750DP Series";
// All seven rows of barpuxRule write this name; the OEM pointer alone tells the editions apart.
const char BARPUX_SERIES[] = "Tavlo SSD BX-500EX Series";
// Every row of both matnex_HDRule and matnexRule writes this name, so the series text cannot
// separate Matnex_HD drives from Matnex drives; only each table's product pointer does.
const char MATNEX_SERIES[] = "Tavlo SSD DC M2740 Series";
// Used only by the single row of baskil_2Rule.
const char BASKIL_2_SERIES[] = "Tavlo SSD BK-2 Series";
// Rows 1 and 2 of baskilRule write this name, so a drive recognised only by its BQ firmware prefix
// gets this series and never BASKIL_SERIES_B.
const char BASKIL_SERIES_A[] = "Tavlo SSD BK200";
// Reached only through row 3 of baskilRule, the BSK0480 and BSK0960 prefixes, and only when the
// firmware test of row 2 has not held first.
const char BASKIL_SERIES_B[] = "Tavlo SSD BK210";
// Both rows of barpux3Rule use this constant, which is separate from BARPUX_SERIES, so editing one
// family's series text leaves the other untouched.
const char BARPUX3_SERIES[] = "Tavlo SSD BX3 Series";
// Every one of the fifty rows of manlukRefreshRule writes this name, whichever OEM edition the row
// names.
const char MANLUKREFRESH_SERIES[] = "Tavlo SSD ML-525EX Series";
// All ten rows of sunpixRule write this name, including the firmware row that names no OEM.
const char SUNPIX_SERIES[] = "Tavlo SSD SX-900EX Series";
// Only baskil_SLCRule writes this name. Its BSL prefixes differ from Baskil's BSK prefixes at the
// third letter of the part number, so a single model cannot meet both families' prefix tests.
const char BASKIL_SLC_SERIES[] = "Tavlo SSD BK100";

// Serial-number forms, each matched against the whole upper-cased serial number.
// ManlukRefresh: the 4th character outside Manluk's A, B, C, so a model number both
// families list goes to the family whose serial form the drive carries.
const char MANLUKREFRESH_SERIAL[] = "..K[XYZ][0-9A-Z]{10,14}";

// ATA behind an LSI controller.
const RuleEvaluator& narfukRule()
{
    // Built on the first call through the initialisation of a function-local static, which the
    // language runs once even when first calls happen at the same time. Its single row and the
    // rows of manlukRefreshRule are the only rows in this group whose last field is true.
    static const RuleEvaluator rule(RuleTable{&products::Narfuk,
                                              &protocols::ATA,
                                              {
                                                  // row 1
                                                  {modelsEqual({"TAVLO NFK0480S2AA1B", "TAVLO NFK0960S2AA1B2C"}),
                                                   GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, true},
                                              }});
    // Returns a reference to the static object, which lives until the program ends, so the address
    // that cataloguedRules17 stores for it stays valid.
    return rule;
}

// SAS; part numbers are known by their first fourteen characters.
const RuleEvaluator& ninsuk_PlusRule()
{
    // Row 1 accepts a model that begins with one of the listed part numbers, compared without
    // regard to case, so a model beginning nkp0480saaa1b2 and followed by any further text still
    // meets the prefix list. The two family names beside that list must equal the whole model
    // text. Row 2's LITE name is also compared whole, so it cannot equal row 1's TAVLO SAS NINSUK
    // PL entry. Such a drive lands on row 2, which writes no OEM.
    static const RuleEvaluator rule(RuleTable{
        &products::Ninsuk_Plus,
        &protocols::SCSI,
        {
            // row 1
            {modelsStartWith({"NKP0120SAAA1B2", "NKP0240SAAA1B2", "NKP0480SAAA1B2", "NKP0960SAAA1B2", "NKP1920SAAA1B2",
                              "NKP3840SAAA1B2", "NKP7680SAAA1B2", "NKP0256SAAA1B2", "NKP0512SAAA1B2", "NKP1024SAAA1B2",
                              "NKP2048SAAA1B2", "NKP4096SAAA1B2", "NKP0800SAAA1B2", "NKP1600SAAA1B2", "NKP3200SAAA1B2",
                              "NKP0400SAAA1B2", "NKP0120SABA1B2", "NKP0240SABA1B2", "NKP0480SABA1B2"}) +
                 modelsEqual({"TAVLO SAS NINSUK PL", "TAVLO SAS NINSUK PL ENTERPRISE"}),
             GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO SAS NINSUK PL LITE"}), GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
        }});
    return rule;
}

// ATA in two series, each in four OEM editions marked by a last letter.
const RuleEvaluator& gempilRule()
{
    // Model numbers are compared whole, so the OEM letter at the end keeps the editions apart. For
    // example, TAVLO GPL0240S2AA1BP equals no entry of row 1, and row 2 is the first row to hold,
    // writing Pitkex. No model appears in two rows, so reordering these eight rows would not
    // change which row holds for any listed model.
    static const RuleEvaluator rule(RuleTable{
        &products::Gempil,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"TAVLO GPL0120S2AA1B", "TAVLO GPL0240S2AA1B", "TAVLO GPL0480S2AA1B", "TAVLO GPL0960S2AA1B",
                          "TAVLO GPL1920S2AA1B", "TAVLO GPL3840S2AA1B", "TAVLO GPL7680S2AA1B"}),
             GEMPIL_SERIES_A, &oems::Generic, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO GPL0120S2AA1BP", "TAVLO GPL0240S2AA1BP", "TAVLO GPL0480S2AA1BP",
                          "TAVLO GPL0960S2AA1BP", "TAVLO GPL0512S2AA1BP", "TAVLO GPL1024S2AA1BP"}),
             GEMPIL_SERIES_A, &oems::Pitkex, nullptr, false},
            // row 3
            {modelsEqual({"TAVLO GPL0120S2AA1BR", "TAVLO GPL0240S2AA1BR", "TAVLO GPL0960S2AA1BR"}), GEMPIL_SERIES_A,
             &oems::Rerdon, nullptr, false},
            // row 4
            {modelsEqual({"TAVLO GPL0120S2AA1BB", "TAVLO GPL0240S2AA1BB", "TAVLO GPL0960S2AA1BB"}), GEMPIL_SERIES_A,
             &oems::Bulkal, nullptr, false},
            // row 5
            {modelsEqual({"TAVLO GPM0120S2AA1B", "TAVLO GPM0240S2AA1B", "TAVLO GPM0480S2AA1B", "TAVLO GPM0960S2AA1B",
                          "TAVLO GPM1920S2AA1B", "TAVLO GPM3840S2AA1B"}),
             GEMPIL_SERIES_B, &oems::Generic, nullptr, false},
            // row 6
            {modelsEqual({"TAVLO GPM0120S2AA1BP", "TAVLO GPM0240S2AA1BP", "TAVLO GPM0480S2AA1BP"}), GEMPIL_SERIES_B,
             &oems::Pitkex, nullptr, false},
            // row 7
            {modelsEqual({"TAVLO GPM0120S2AA1BR", "TAVLO GPM0240S2AA1BR", "TAVLO GPM0480S2AA1BR"}), GEMPIL_SERIES_B,
             &oems::Rerdon, nullptr, false},
            // row 8
            {modelsEqual({"TAVLO GPM0120S2AA1BB", "TAVLO GPM0240S2AA1BB", "TAVLO GPM0480S2AA1BB"}), GEMPIL_SERIES_B,
             &oems::Bulkal, nullptr, false},
        }});
    return rule;
}

// Dual-port NVMe; the Dolzuk edition appends its letter.
const RuleEvaluator& kalpik_DPRule()
{
    // Row 1 mixes family names with part numbers, and row 2 holds the same part numbers with D
    // appended. TAVLO KDP0960U2AA1BD, compared whole, fails row 1 and writes Dolzuk from row 2.
    // Row 2 lists only ten capacities, so the D forms of KDP2048 or KDP4096 meet neither row.
    static const RuleEvaluator rule(RuleTable{
        &products::Kalpik_DP,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO KALPIK DPORT", "TAVLO KALPIK DUALPORT NEN", "TAVLO KALPIK DPORT ENTERPRISE",
                          "TAVLO KALPIK DUALPORT NEN ENTERPRISE", "TAVLO KDP0120U2AA1B", "TAVLO KDP0240U2AA1B",
                          "TAVLO KDP0480U2AA1B", "TAVLO KDP0960U2AA1B", "TAVLO KDP1920U2AA1B", "TAVLO KDP3840U2AA1B",
                          "TAVLO KDP7680U2AA1B", "TAVLO KDP0256U2AA1B", "TAVLO KDP0512U2AA1B", "TAVLO KDP1024U2AA1B",
                          "TAVLO KDP2048U2AA1B", "TAVLO KDP4096U2AA1B"}),
             KALPIK_DP_SERIES, &oems::Generic, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO KDP0120U2AA1BD", "TAVLO KDP0240U2AA1BD", "TAVLO KDP0480U2AA1BD",
                          "TAVLO KDP0960U2AA1BD", "TAVLO KDP1920U2AA1BD", "TAVLO KDP3840U2AA1BD",
                          "TAVLO KDP7680U2AA1BD", "TAVLO KDP0256U2AA1BD", "TAVLO KDP0512U2AA1BD",
                          "TAVLO KDP1024U2AA1BD"}),
             KALPIK_DP_SERIES, &oems::Dolzuk, nullptr, false},
        }});
    // apply is called through the const reference this returns, so it has to be callable on a
    // const RuleEvaluator; each call shares the one table built here.
    return rule;
}

// QLC NVMe.
const RuleEvaluator& kalpikRefresh_QLCRule()
{
    // A single row lists every accepted spelling. Because the test is whole-text equality, each
    // form of the family name (ENTE, ENTERPR, ENTE ENTER) and each suffix after a part number (B,
    // 01, PRO, GEN4 and the rest) must be listed separately. A suffix that is not listed matches
    // nothing in this rule. Every drive it accepts gets the generic marketing text and the Generic
    // OEM.
    static const RuleEvaluator rule(RuleTable{&products::KalpikRefresh_QLC,
                                              &protocols::NVME,
                                              {
                                                  // row 1
                                                  {modelsEqual({"TAVLO KALPIK REFRESH QLCEN",
                                                                "TAVLO KALPIK REFRESH QLCEN ENTE",
                                                                "TAVLO KALPIK REFRESH QLCEN ENTERPR",
                                                                "TAVLO KALPIK REFRESH QLCEN ENTE ENTER",
                                                                "TAVLO KRQ0120U2AA1B",
                                                                "TAVLO KRQ0240U2AA1B",
                                                                "TAVLO KRQ0480U2AA1B",
                                                                "TAVLO KRQ0960U2AA1B",
                                                                "TAVLO KRQ1920U2AA1B",
                                                                "TAVLO KRQ3840U2AA1B",
                                                                "TAVLO KRQ7680U2AA1B",
                                                                "TAVLO KRQ0256U2AA1B",
                                                                "TAVLO KRQ0512U2AA1B",
                                                                "TAVLO KRQ1024U2AA1B",
                                                                "TAVLO KRQ2048U2AA1B",
                                                                "TAVLO KRQ4096U2AA1B",
                                                                "TAVLO KRQ0800U2AA1B",
                                                                "TAVLO KRQ1600U2AA1B",
                                                                "TAVLO KRQ3200U2AA1B",
                                                                "TAVLO KRQ0400U2AA1B",
                                                                "TAVLO KRQ0120U2BA1B",
                                                                "TAVLO KRQ0240U2BA1B",
                                                                "TAVLO KRQ0480U2BA1B",
                                                                "TAVLO KRQ0960U2BA1B",
                                                                "TAVLO KRQ1920U2BA1B",
                                                                "TAVLO KRQ3840U2BA1B",
                                                                "TAVLO KRQ0120U2AA1BB",
                                                                "TAVLO KRQ0240U2AA1BB01",
                                                                "TAVLO KRQ0480U2AA1BPRO",
                                                                "TAVLO KRQ0960U2AA1BE1S",
                                                                "TAVLO KRQ1920U2AA1BA0",
                                                                "TAVLO KRQ3840U2AA1BLP2",
                                                                "TAVLO KRQ7680U2AA1BGEN4",
                                                                "TAVLO KRQ0256U2AA1BV1",
                                                                "TAVLO KRQ0512U2AA1BT",
                                                                "TAVLO KRQ1024U2AA1BX2",
                                                                "TAVLO KRQ2048U2AA1BOEM01"}),
                                                   GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
                                              }});
    return rule;
}

// Third-generation SATA in seven OEM editions; the Nelfor edition is known by its part-number
// prefix whatever follows it.
const RuleEvaluator& barpuxRule()
{
    // Row 3 is the only prefix row, and it needs the model to begin with BPN and the part number,
    // with no TAVLO in front. A model such as BPN0480S2AA1BN followed by a revision string writes
    // Nelfor, while TAVLO BPN0480S2AA1BN meets no row at all. Rows 5 and 6 accept bare part
    // numbers and also some with TAVLO in front, and whole-text comparison makes each form need
    // its own entry.
    static const RuleEvaluator rule(RuleTable{
        &products::Barpux,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"TAVLO BPS0120S2AA1B2", "TAVLO BPS0240S2AA1B2", "TAVLO BPS0480S2AA1B2",
                          "TAVLO BPS0960S2AA1B2", "TAVLO BPS1920S2AA1B2", "TAVLO BPS3840S2AA1B2",
                          "TAVLO BPS7680S2AA1B2C", "TAVLO BPS0256S2AA1B2C"}),
             BARPUX_SERIES, &oems::Solvon, nullptr, false},
            // row 2
            {modelsEqual(
                 {"TAVLO BPR0120S2AA1B2", "TAVLO BPR0240S2AA1B2", "TAVLO BPR0480S2AA1B2", "TAVLO BPR0960S2AA1B2"}),
             BARPUX_SERIES, &oems::Rerdon, nullptr, false},
            // row 3
            {modelsStartWith({"BPN0120S2AA1BN", "BPN0240S2AA1BN", "BPN0480S2AA1BN", "BPN0960S2AA1BN", "BPN1920S2AA1BN",
                              "BPN3840S2AA1BN"}),
             BARPUX_SERIES, &oems::Nelfor, nullptr, false},
            // row 4
            {modelsEqual({"TAVLO BARPUX SATA3",    "TAVLO BARPUX SATA3 ENTERPRISE", "TAVLO BPG0120S2AA1B",
                          "TAVLO BPG0240S2AA1B",   "TAVLO BPG0480S2AA1B",           "TAVLO BPG0960S2AA1B",
                          "TAVLO BPG1920S2AA1B",   "TAVLO BPG3840S2AA1B",           "TAVLO BPG7680S2AA1B",
                          "TAVLO BPG0256S2AA1B",   "TAVLO BPG0512S2AA1B",           "TAVLO BPG1024S2AA1B",
                          "TAVLO BPG2048S2AA1B",   "TAVLO BPG4096S2AA1B",           "TAVLO BPG0800S2AA1B",
                          "TAVLO BPG1600S2AA1B",   "TAVLO BPG3200S2AA1B",           "TAVLO BPG0400S2AA1B",
                          "TAVLO BPG0120S2BA1B",   "TAVLO BPG0240S2BA1B",           "TAVLO BPG0480S2BA1B2",
                          "TAVLO BPG0960S2BA1B2C", "TAVLO BPG1920S2BA1B2C",         "TAVLO BPG3840S2BA1B2C",
                          "TAVLO BPG7680S2BA1B2C"}),
             BARPUX_SERIES, &oems::Generic, nullptr, false},
            // row 5
            {modelsEqual({"BPK0120SAA1", "BPK0240SAA1", "BPK0480SAA1", "BPK0960SAA1", "BPK1920SAA1", "BPK3840SAA1",
                          "BPK7680SAA1", "BPK0256SAA1", "BPK0120SAA17P", "BPK0240SAA17P", "BPK0480SAA17P",
                          "BPK0960SAA17P", "TAVLO BPK1920SAA1"}),
             BARPUX_SERIES, &oems::Pitkex, nullptr, false},
            // row 6
            {modelsEqual(
                 {"TAVLO BPB0120S2AA1B2", "TAVLO BPB0240S2AA1B2", "TAVLO BPB0480S2AA1B2", "TAVLO BPB0960S2AA1B2",
                  "TAVLO BPB1920S2AA1B2", "TAVLO BPB3840S2AA1B2", "TAVLO BPB7680S2AA1B2", "TAVLO BPB0256S2AA1B2",
                  "TAVLO BPB0512S2AA1B2", "TAVLO BPB1024S2AA1B2", "TAVLO BPB2048S2AA1B2", "TAVLO BPB4096S2AA1B2",
                  "TAVLO BPB0800S2AA1B2", "TAVLO BPB1600S2AA1B2", "BPB0120S2AA1B2",       "BPB0240S2AA1B2",
                  "BPB0480S2AA1B2",       "BPB0960S2AA1B2",       "BPB1920S2AA1B2",       "BPB3840S2AA1B2",
                  "BPB7680S2AA1B2",       "BPB0256S2AA1B2",       "BPB0512S2AA1B2",       "BPB1024S2AA1B2",
                  "BPB2048S2AA1B2",       "BPB4096S2AA1B2",       "BPB0800S2AA1B2",       "BPB1600S2AA1B2"}),
             BARPUX_SERIES, &oems::Bulkal, nullptr, false},
            // row 7
            {modelsEqual({"TAVLO BPT0120S2AA1B2", "TAVLO BPT0240S2AA1B2", "TAVLO BPT0480S2AA1B2",
                          "TAVLO BPT0960S2AA1B2", "BPT1920OEAA1B2C3", "BPT3840OEAA1B2C3", "BPT7680OEAA1B2C3",
                          "BPT0256OEAA1B2C3"}),
             BARPUX_SERIES, &oems::Sittix, nullptr, false},
        }});
    return rule;
}

// SAS; also known by serial numbers that carry '*' in fixed places.
const RuleEvaluator& ninsukRule()
{
    // Row 1 joins the two whole-model family names with a list of serial prefixes, and row 2 joins
    // a second serial list with the NSK part numbers. Row 1 names no OEM and row 2 names Sittix.
    // Because row 1 is tried first, a drive for which row 1 holds is given no OEM, whatever row 2
    // would have said.
    static const RuleEvaluator rule(RuleTable{
        &products::Ninsuk,
        &protocols::SCSI,
        {
            // row 1
            {modelsEqual({"TAVLO SAS NINSUK S", "TAVLO SAS NINSUK S ENTERPRISE"}) +
                 serialsStartWith({"10*****", "11*****", "1A*****", "1B*****", "1C*****", "1D*****", "20*****",
                                   "21*****", "2A*****", "2B*****", "2C*****", "2D*****", "30*****", "31*****",
                                   "3A*****", "3B*****", "3C*****", "3D*****", "40*****", "41*****", "4A*****",
                                   "4B*****", "4C*****", "4D*****", "N*S****", "N*K****", "NSK****"}),
             GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
            // row 2
            {serialsStartWith({"****H0", "****H1", "****H2", "****H3", "****H4"}) +
                 modelsEqual({"NSK0120SAAA1B2C3", "NSK0240SAAA1B2C3", "NSK0480SAAA1B2C3", "NSK0960SAAA1B2C3",
                              "NSK1920SAAA1B2C3", "NSK3840SAAA1B2C3", "NSK7680SAAA1B2C3", "NSK1.92TSAA1B2C3",
                              "NSK3.84TSAA1B2C3", "NSK7.68TSAA1B2C3"}),
             GENERIC_MARKETING_TEXT, &oems::Sittix, nullptr, false},
        }});
    // Every accessor here returns the same object on every call, so a caller comparing addresses
    // sees one identity per family.
    return rule;
}

// SAS; known by the serial number alone.
const RuleEvaluator& lumbak_MLCRule()
{
    // The serial prefixes LA to LE share no first letter with Lumbak_SLC_Refresh's MA to MC, so a
    // serial number meets at most one of the two Lumbak tests.
    static const RuleEvaluator rule(RuleTable{
        &products::Lumbak_MLC,
        &protocols::SCSI,
        {
            // row 1
            {serialsStartWith({"LA", "LB", "LC", "LD", "LE"}), GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
        }});
    return rule;
}

// Third-generation SATA; shares the Matnex series name.
const RuleEvaluator& matnex_HDRule()
{
    // Rows 1 to 3 need the exact model text. Row 4 lists two whole forms that carry a revision
    // string after a run of blanks, and these must match blank for blank. It also adds a prefix
    // list for MHN0120S2AA1BN and MHN0240S2AA1BN, which accepts those part numbers followed by any
    // text.
    static const RuleEvaluator rule(RuleTable{
        &products::Matnex_HD,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"TAVLO MHG0120S2AA1B", "TAVLO MHG0240S2AA1B", "TAVLO MHG0480S2AA1B", "TAVLO MHG0960S2AA1B2"}),
             MATNEX_SERIES, &oems::Generic, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO MHK0120S2AA1B2C", "TAVLO MHK0240S2AA1B2C", "MHK0480SAA1", "MHK0960SAA1"}),
             MATNEX_SERIES, &oems::Pitkex, nullptr, false},
            // row 3
            {modelsEqual({"TAVLO MHR0120S2AA1B2"}), MATNEX_SERIES, &oems::Rutzer, nullptr, false},
            // row 4
            {modelsEqual({"TAVLO MHN0120S2AA1BN", "TAVLO MHN0240S2AA1BN", "MHN0120S2AA1BN       HD0010A RV0020BNLF",
                          "MHN0240S2AA1BN       HD0011A RV0021BNLF"}) +
                 modelsStartWith({"MHN0120S2AA1BN", "MHN0240S2AA1BN"}),
             MATNEX_SERIES, &oems::Nelfor, nullptr, false},
        }});
    return rule;
}

// ATA.
const RuleEvaluator& baskil_2Rule()
{
    // One row with two whole model numbers; a BKT model of any other capacity meets no row of this
    // rule.
    static const RuleEvaluator rule(RuleTable{&products::Baskil_2,
                                              &protocols::ATA,
                                              {
                                                  // row 1
                                                  {modelsEqual({"TAVLO BKT0120S2AA1B", "TAVLO BKT0240S2AA1B"}),
                                                   BASKIL_2_SERIES, &oems::Generic, nullptr, false},
                                              }});
    return rule;
}

// Third-generation SATA in seven OEM editions; the Nelfor edition is known by its part-number
// prefix whatever follows it.
const RuleEvaluator& matnexRule()
{
    // The first six rows name the same editions in the same order as barpuxRule, and the seventh
    // names Sismur instead of Sittix. Row 3 is the Nelfor prefix row and needs MXN at the very
    // start, with no TAVLO in front; every other row needs the whole model text. Row 6 lists each
    // of its 32 Bulkal part numbers twice, with and without TAVLO, because whole-text comparison
    // treats the two as different models.
    static const RuleEvaluator rule(RuleTable{
        &products::Matnex,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"TAVLO MXS0120S2AA1B2C", "TAVLO MXS0240S2AA1B2C", "TAVLO MXS0480S2AA1B2C",
                          "TAVLO MXS0960S2AA1B2C", "TAVLO MXS1920S2AA1B2C"}),
             MATNEX_SERIES, &oems::Solvon, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO MXR0120S2AA1B2", "TAVLO MXR0240S2AA1B2", "TAVLO MXR0480S2AA1B2",
                          "TAVLO MXR0960S2AA1B2", "TAVLO MXR1920S2AA1B2", "TAVLO MXR3840S2AA1B2",
                          "TAVLO MXR7680S2AA1B2", "TAVLO MXR0256S2AA1B2", "TAVLO MXR0512S2AA1B2",
                          "TAVLO MXR1024S2AA1B2", "TAVLO MXR2048S2AA1B2", "TAVLO MXR4096S2AA1B2"}),
             MATNEX_SERIES, &oems::Rerdon, nullptr, false},
            // row 3
            {modelsStartWith({"MXN0120S2AA1BN", "MXN0240S2AA1BN", "MXN0480S2AA1BN", "MXN0960S2AA1BN", "MXN1920S2AA1BN",
                              "MXN3840S2AA1BN", "MXN7680S2AA1BN", "MXN0256S2AA1BN", "MXN0512S2AA1BN", "MXN1024S2AA1BN",
                              "MXN2048S2AA1BN", "MXN4096S2AA1BN"}),
             MATNEX_SERIES, &oems::Nelfor, nullptr, false},
            // row 4
            {modelsEqual({"TAVLO MATNEX SAT",      "TAVLO MATNEX SAT ENTERPRISE", "TAVLO MXG0120S2AA1B",
                          "TAVLO MXG0240S2AA1B",   "TAVLO MXG0480S2AA1B",         "TAVLO MXG0960S2AA1B",
                          "TAVLO MXG1920S2AA1B",   "TAVLO MXG3840S2AA1B",         "TAVLO MXG7680S2AA1B",
                          "TAVLO MXG0256S2AA1B",   "TAVLO MXG0512S2AA1B",         "TAVLO MXG1024S2AA1B",
                          "TAVLO MXG2048S2AA1B",   "TAVLO MXG4096S2AA1B",         "TAVLO MXG0800S2AA1B2",
                          "TAVLO MXG1600S2AA1B2",  "TAVLO MXG3200S2AA1B2",        "TAVLO MXG0400S2AA1B2",
                          "TAVLO MXG0120S2BA1B2",  "TAVLO MXG0240S2BA1B2",        "TAVLO MXG0480S2BA1B2",
                          "TAVLO MXG0960S2BA1B2",  "TAVLO MXG1920S2BA1B2",        "TAVLO MXG3840S2BA1B2",
                          "TAVLO MXG7680S2BA1B2",  "TAVLO MXG0256S2BA1B2",        "TAVLO MXG0512S2BA1B2C",
                          "TAVLO MXG1024S2BA1B2C", "TAVLO MXG2048S2BA1B2C",       "TAVLO MXG4096S2BA1B2C",
                          "TAVLO MXG0800S2BA1B2C", "TAVLO MXG1600S2BA1B2C",       "TAVLO MXG3200S2BA1B2C"}),
             MATNEX_SERIES, &oems::Generic, nullptr, false},
            // row 5
            {modelsEqual({"MXK0120SAA1", "MXK0240SAA1", "MXK0480SAA1", "MXK0960SAA1", "MXK1920SAA1", "MXK3840SAA1",
                          "MXK7680SAA1", "MXK0256SAA1", "MXK0512SAA1", "MXK1024SAA1", "MXK2048SAA1", "MXK4096SAA1",
                          "MXK0800SAA1", "MXK1600SAA1"}),
             MATNEX_SERIES, &oems::Pitkex, nullptr, false},
            // row 6
            {modelsEqual(
                 {"TAVLO MXB0120S2AA1B2", "TAVLO MXB0240S2AA1B2", "TAVLO MXB0480S2AA1B2", "TAVLO MXB0960S2AA1B2",
                  "TAVLO MXB1920S2AA1B2", "TAVLO MXB3840S2AA1B2", "TAVLO MXB7680S2AA1B2", "TAVLO MXB0256S2AA1B2",
                  "TAVLO MXB0512S2AA1B2", "TAVLO MXB1024S2AA1B2", "TAVLO MXB2048S2AA1B2", "TAVLO MXB4096S2AA1B2",
                  "TAVLO MXB0800S2AA1B2", "TAVLO MXB1600S2AA1B2", "TAVLO MXB3200S2AA1B2", "TAVLO MXB0400S2AA1B2",
                  "TAVLO MXB0120S2BA1B2", "TAVLO MXB0240S2BA1B2", "TAVLO MXB0480S2BA1B2", "TAVLO MXB0960S2BA1B2",
                  "TAVLO MXB1920S2BA1B2", "TAVLO MXB3840S2BA1B2", "TAVLO MXB7680S2BA1B2", "TAVLO MXB0256S2BA1B2",
                  "TAVLO MXB0512S2BA1B2", "TAVLO MXB1024S2BA1B2", "TAVLO MXB2048S2BA1B2", "TAVLO MXB4096S2BA1B2",
                  "TAVLO MXB0800S2BA1B2", "TAVLO MXB1600S2BA1B2", "TAVLO MXB3200S2BA1B2", "TAVLO MXB0400S2BA1B2",
                  "MXB0120S2AA1B2",       "MXB0240S2AA1B2",       "MXB0480S2AA1B2",       "MXB0960S2AA1B2",
                  "MXB1920S2AA1B2",       "MXB3840S2AA1B2",       "MXB7680S2AA1B2",       "MXB0256S2AA1B2",
                  "MXB0512S2AA1B2",       "MXB1024S2AA1B2",       "MXB2048S2AA1B2",       "MXB4096S2AA1B2",
                  "MXB0800S2AA1B2",       "MXB1600S2AA1B2",       "MXB3200S2AA1B2",       "MXB0400S2AA1B2",
                  "MXB0120S2BA1B2",       "MXB0240S2BA1B2",       "MXB0480S2BA1B2",       "MXB0960S2BA1B2",
                  "MXB1920S2BA1B2",       "MXB3840S2BA1B2",       "MXB7680S2BA1B2",       "MXB0256S2BA1B2",
                  "MXB0512S2BA1B2",       "MXB1024S2BA1B2",       "MXB2048S2BA1B2",       "MXB4096S2BA1B2",
                  "MXB0800S2BA1B2",       "MXB1600S2BA1B2",       "MXB3200S2BA1B2",       "MXB0400S2BA1B2"}),
             MATNEX_SERIES, &oems::Bulkal, nullptr, false},
            // row 7
            {modelsEqual(
                 {"TAVLO MXM0120S2AA1B2", "TAVLO MXM0240S2AA1B2", "TAVLO MXM0480S2AA1B2", "TAVLO MXM0960S2AA1B2"}),
             MATNEX_SERIES, &oems::Sismur, nullptr, false},
        }});
    return rule;
}

// SAS; known by the serial number alone.
const RuleEvaluator& gamnek_PlusRule()
{
    // All of row 1's prefixes begin with 6, while all of gamnekRule's begin with 5, so one serial
    // number cannot meet both families' first rows. Row 2 writes Sittix, but row 1 is tried before
    // it, so a serial that meets row 1 is given no OEM.
    static const RuleEvaluator rule(RuleTable{
        &products::Gamnek_Plus,
        &protocols::SCSI,
        {
            // row 1
            {serialsStartWith({"6AA", "6AB", "6AC", "6AD", "6BA", "6BB", "6BC", "6BD", "6CA", "6CB", "6CC", "6CD",
                               "6DA", "6DB", "6DC", "6DD", "6EA", "6EB", "6EC", "6ED", "6FA", "6FB", "6FC", "6FD",
                               "6GA", "6GB", "6GC", "6GD", "6HA", "6HB", "6HC", "6HD", "6JA", "6JB", "6JC", "6JD",
                               "6KA", "6KB", "6KC", "6KD", "6LA", "6LB", "6LC", "6LD", "6MA", "6MB", "6MC", "6MD",
                               "62A", "62B", "62C", "62D", "63A", "63B", "63C", "63D"}),
             GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
            // row 2
            {serialsStartWith({"****G1", "****GA", "****GB"}), GENERIC_MARKETING_TEXT, &oems::Sittix, nullptr, false},
        }});
    return rule;
}

// ATA; known by the beginning of the model number, or by the firmware revision.
const RuleEvaluator& baskilRule()
{
    // Order matters here because row 2's firmware test sits between the two model rows. A drive
    // whose model starts TAVLO BSK0960S2AA1B and whose firmware starts BQ meets row 2 first and
    // gets BASKIL_SERIES_A with no OEM. The same model on other firmware reaches row 3 and gets
    // BASKIL_SERIES_B and Generic. A BSK0120 model with BQ firmware still meets row 1 first and
    // writes Generic.
    static const RuleEvaluator rule(
        RuleTable{&products::Baskil,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsStartWith({"TAVLO BSK0120S2AA1B", "TAVLO BSK0240S2AA1B"}), BASKIL_SERIES_A, &oems::Generic,
                       nullptr, false},
                      // row 2
                      {firmwaresStartWith({"BQ"}), BASKIL_SERIES_A, nullptr, nullptr, false},
                      // row 3
                      {modelsStartWith({"TAVLO BSK0480S2AA1B", "TAVLO BSK0960S2AA1B"}), BASKIL_SERIES_B, &oems::Generic,
                       nullptr, false},
                  }});
    return rule;
}

// ATA.
const RuleEvaluator& nosmikRule()
{
    // Two whole family names and no part numbers; both write the Generic OEM.
    static const RuleEvaluator rule(RuleTable{&products::Nosmik,
                                              &protocols::ATA,
                                              {
                                                  // row 1
                                                  {modelsEqual({"TAVLO SATA NSM", "TAVLO SATA NSM ENTERPRISE"}),
                                                   GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
                                              }});
    return rule;
}

// Third-generation SATA.
const RuleEvaluator& barpux3Rule()
{
    // Row 1 holds the generic part numbers with TAVLO in front. Row 2's two Pitkex part numbers,
    // BP33840SAA1 and BP37680SAA1, match only when the model text is exactly that, with nothing
    // before or after.
    static const RuleEvaluator rule(
        RuleTable{&products::Barpux3,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsEqual({"TAVLO BP30120S2AA1B", "TAVLO BP30240S2AA1B", "TAVLO BP30480S2AA1B",
                                    "TAVLO BP30960S2AA1B2C3", "TAVLO BP31920S2AA1B2C3"}),
                       BARPUX3_SERIES, &oems::Generic, nullptr, false},
                      // row 2
                      {modelsEqual({"BP33840SAA1", "BP37680SAA1"}), BARPUX3_SERIES, &oems::Pitkex, nullptr, false},
                  }});
    return rule;
}

// ATA; shares model numbers with Manluk, told apart by the form of the serial number.
const RuleEvaluator& manlukRefreshRule()
{
    // Fifty rows in five blocks of ten: MLK with Generic, MLP with Pitkex, MLK ending in R with
    // Rerdon, MLZ with Ralgux, and MLB with Bulkal. Every row needs one of its models and
    // MANLUKREFRESH_SERIAL together, and every row writes a Config ID and true. Each block repeats
    // the same ten IDs in the same order. The ID follows the row's place in its block, not the
    // capacity digits: row 5, TAVLO MLK0256S2AA1B, and row 15, TAVLO MLP1920S2AA1B2C3D, both write
    // 83164.
    static const RuleEvaluator rule(RuleTable{
        &products::ManlukRefresh,
        &protocols::ATA,
        {
            // row 1
            {modelsAndSerial({"TAVLO MLK0120S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83000", true},
            // row 2
            {modelsAndSerial({"TAVLO MLK0240S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83041", true},
            // row 3
            {modelsAndSerial({"TAVLO MLK0480S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83082", true},
            // row 4
            {modelsAndSerial({"TAVLO MLK7680S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83123", true},
            // row 5
            {modelsAndSerial({"TAVLO MLK0256S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83164", true},
            // row 6
            {modelsAndSerial({"TAVLO MLK0512S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83205", true},
            // row 7
            {modelsAndSerial({"TAVLO MLK1024S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83246", true},
            // row 8
            {modelsAndSerial({"TAVLO MLK2048S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83287", true},
            // row 9
            {modelsAndSerial({"TAVLO MLK4096S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83328", true},
            // row 10
            {modelsAndSerial({"TAVLO MLK0800S2AA1B"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Generic,
             "83369", true},
            // row 11
            {modelsAndSerial({"TAVLO MLP0120S2AA1B2C3D4", "TAVLO MLP0120S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83000", true},
            // row 12
            {modelsAndSerial({"TAVLO MLP0240S2AA1B2C3D4", "TAVLO MLP0240S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83041", true},
            // row 13
            {modelsAndSerial({"TAVLO MLP0480S2AA1B2C3D4", "TAVLO MLP0480S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83082", true},
            // row 14
            {modelsAndSerial({"TAVLO MLP0960S2AA1B2C3D4", "TAVLO MLP0960S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83123", true},
            // row 15
            {modelsAndSerial({"TAVLO MLP1920S2AA1B2C3D", "TAVLO MLP1920S2AA1B2C3D4"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83164", true},
            // row 16
            {modelsAndSerial({"TAVLO MLP3840S2AA1B2C3D4", "TAVLO MLP3840S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83205", true},
            // row 17
            {modelsAndSerial({"TAVLO MLP7680S2AA1B2C3D4", "TAVLO MLP7680S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83246", true},
            // row 18
            {modelsAndSerial({"TAVLO MLP0256S2AA1B2C3D4", "TAVLO MLP0256S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83287", true},
            // row 19
            {modelsAndSerial({"TAVLO MLP0512S2AA1B2C3D4", "TAVLO MLP0512S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83328", true},
            // row 20
            {modelsAndSerial({"TAVLO MLP1024S2AA1B2C3D4", "TAVLO MLP1024S2AA1B2C3D4E"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Pitkex, "83369", true},
            // row 21
            {modelsAndSerial({"TAVLO MLK0120S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83000", true},
            // row 22
            {modelsAndSerial({"TAVLO MLK0240S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83041", true},
            // row 23
            {modelsAndSerial({"TAVLO MLK0480S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83082", true},
            // row 24
            {modelsAndSerial({"TAVLO MLK7680S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83123", true},
            // row 25
            {modelsAndSerial({"TAVLO MLK0256S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83164", true},
            // row 26
            {modelsAndSerial({"TAVLO MLK0512S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83205", true},
            // row 27
            {modelsAndSerial({"TAVLO MLK1024S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83246", true},
            // row 28
            {modelsAndSerial({"TAVLO MLK2048S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83287", true},
            // row 29
            {modelsAndSerial({"TAVLO MLK4096S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83328", true},
            // row 30
            {modelsAndSerial({"TAVLO MLK0800S2AA1BR"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Rerdon,
             "83369", true},
            // row 31
            {modelsAndSerial({"TAVLO MLZ0120S2AA1B2C"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Ralgux,
             "83000", true},
            // row 32
            {modelsAndSerial({"TAVLO MLZ0240S2AA1B2C"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Ralgux,
             "83041", true},
            // row 33
            {modelsAndSerial({"TAVLO MLZ0480S2AA1B2C", "TAVLO MLZ0480S2AA1B2C SATA 25IN 15MM"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Ralgux, "83082", true},
            // row 34
            {modelsAndSerial({"TAVLO MLZ0960S2AA1B2C", "TAVLO MLZ0960S2AA1B2C SATA 25IN 15MM"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Ralgux, "83123", true},
            // row 35
            {modelsAndSerial({"TAVLO MLZ1920S2AA1B2C", "TAVLO MLZ1920S2AA1B2C SATA 25IN 15MM"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Ralgux, "83164", true},
            // row 36
            {modelsAndSerial({"TAVLO MLZ3840S2AA1B2C", "TAVLO MLZ3840S2AA1B2C SATA 25IN 15MM"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Ralgux, "83205", true},
            // row 37
            {modelsAndSerial({"TAVLO MLZ7680S2AA1B2C", "TAVLO MLZ7680S2AA1B2C SATA 25IN 15MM"}, MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Ralgux, "83246", true},
            // row 38
            {modelsAndSerial({"TAVLO MLZ0256S2AA1B2C"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Ralgux,
             "83287", true},
            // row 39
            {modelsAndSerial({"TAVLO MLZ0512S2AA1B2C"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Ralgux,
             "83328", true},
            // row 40
            {modelsAndSerial({"TAVLO MLZ1024S2AA1B2C"}, MANLUKREFRESH_SERIAL), MANLUKREFRESH_SERIES, &oems::Ralgux,
             "83369", true},
            // row 41
            {modelsAndSerial({"TAVLO MLB0120S2AA1B 25IN 120GB", "TAVLO MLB0120S2AA1B 25IN 7MM 120GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83000", true},
            // row 42
            {modelsAndSerial({"TAVLO MLB0240S2AA1B 25IN 240GB", "TAVLO MLB0240S2AA1B 25IN 7MM 240GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83041", true},
            // row 43
            {modelsAndSerial({"TAVLO MLB0480S2AA1B 25IN 480GB", "TAVLO MLB0480S2AA1B 25IN 7MM 480GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83082", true},
            // row 44
            {modelsAndSerial({"TAVLO MLB0960S2AA1B 25IN 960GB", "TAVLO MLB0960S2AA1B 25IN 7MM 960GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83123", true},
            // row 45
            {modelsAndSerial({"TAVLO MLB1920S2AA1B 25IN 192GB", "TAVLO MLB1920S2AA1B 25IN 7MM 192GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83164", true},
            // row 46
            {modelsAndSerial({"TAVLO MLB3840S2AA1B 25IN 384GB", "TAVLO MLB3840S2AA1B 25IN 7MM 384GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83205", true},
            // row 47
            {modelsAndSerial({"TAVLO MLB7680S2AA1B 25IN 768GB", "TAVLO MLB7680S2AA1B 25IN 7MM 768GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83246", true},
            // row 48
            {modelsAndSerial({"TAVLO MLB0256S2AA1B 25IN 96GB", "TAVLO MLB0256S2AA1B 25IN 7MM 96GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83287", true},
            // row 49
            {modelsAndSerial({"TAVLO MLB0512S2AA1B 25IN 512GB", "TAVLO MLB0512S2AA1B 25IN 7MM 512GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83328", true},
            // row 50
            {modelsAndSerial({"TAVLO MLB1024S2AA1B 25IN 102GB", "TAVLO MLB1024S2AA1B 25IN 7MM 102GB"},
                             MANLUKREFRESH_SERIAL),
             MANLUKREFRESH_SERIES, &oems::Bulkal, "83369", true},
        }});
    // A model form with a suffix is accepted only where its row lists that form. TAVLO
    // MLZ0480S2AA1B2C SATA 25IN 15MM is listed in row 33, but the same suffix on the MLZ0120 part
    // number matches no row.
    return rule;
}

// SAS; known by the serial number alone.
const RuleEvaluator& lumbak_SLC_RefreshRule()
{
    // Three two-letter prefixes and no OEM; a serial starting with MD or any later pair meets no
    // row of this rule.
    static const RuleEvaluator rule(
        RuleTable{&products::Lumbak_SLC_Refresh,
                  &protocols::SCSI,
                  {
                      // row 1
                      {serialsStartWith({"MA", "MB", "MC"}), GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
                  }});
    return rule;
}

// NVMe in nine OEM editions; drives running the family's own firmware line are known by it
// whatever their model number.
const RuleEvaluator& sunpixRule()
{
    // Row 1 comes before every model row, so any drive whose firmware starts with SP4X gets the
    // series text and no OEM, even when its model is listed below. For example, TAVLO
    // SPR0120S2AA1B2 on SP4X firmware never reaches Rerdon; only drives on other firmware reach
    // the edition rows. In row 5, TAVLO SPD0240S2AA1B2 followed by blanks and 310000001 matches
    // only with exactly the listed number of blanks.
    static const RuleEvaluator rule(
        RuleTable{&products::Sunpix,
                  &protocols::NVME,
                  {
                      // row 1
                      {firmwaresStartWith({"SP4X"}), SUNPIX_SERIES, nullptr, nullptr, false},
                      // row 2
                      {modelsEqual({"TAVLO SPR0120S2AA1B2", "TAVLO SPR0240S2AA1B2", "TAVLO SPR0480S2AA1B2",
                                    "TAVLO SPR0960S2AA1B2", "TAVLO SPR1920S2AA1B2", "TAVLO SPR3840S2AA1B2",
                                    "TAVLO SPR7680S2AA1B2", "TAVLO SPR0256S2AA1B2"}),
                       SUNPIX_SERIES, &oems::Rerdon, nullptr, false},
                      // row 3
                      {modelsEqual({"TAVLO SPS0120S2AA1B2", "TAVLO SPS0240S2AA1B2", "TAVLO SPS0480S2AA1B2",
                                    "TAVLO SPS0960S2AA1B2", "TAVLO SPS1920S2AA1B2", "TAVLO SPS3840S2AA1B2",
                                    "TAVLO SPS7680S2AA1B2", "TAVLO SPS0256S2AA1B2", "TAVLO SPS0512S2AA1B2",
                                    "TAVLO SPS1024S2AA1B2"}),
                       SUNPIX_SERIES, &oems::Sulnan, nullptr, false},
                      // row 4
                      {modelsEqual({"TAVLO SPN0120S2AA1B2"}), SUNPIX_SERIES, &oems::Nelfor, nullptr, false},
                      // row 5
                      {modelsEqual({"TAVLO SPD0120S2AA1B2", "TAVLO SPD0240S2AA1B2           310000001",
                                    "TAVLO SPD0480S2AA1B2           310000002"}),
                       SUNPIX_SERIES, &oems::Dolzuk, nullptr, false},
                      // row 6
                      {modelsEqual({"TAVLO SUNPIX NVM",       "TAVLO SUNPIX NVM ENTERPRISE", "SPG0120U2AA1B",
                                    "TAVLO SPG0120U2AA1B",    "TAVLO SPG0240U2AA1B",         "TAVLO SPG0480U2AA1B",
                                    "TAVLO SPG0960U2AA1B",    "TAVLO SPG1920U2AA1B",         "TAVLO SPG3840U2AA1B",
                                    "TAVLO SPG7680U2AA1B",    "TAVLO SPG0256U2AA1B",         "TAVLO SPG0512U2AA1B",
                                    "TAVLO SPG1024U2AA1B",    "TAVLO SPG2048U2AA1B",         "TAVLO SPG4096U2AA1B",
                                    "TAVLO SPG0800U2AA1B",    "TAVLO SPG1600U2AA1B",         "TAVLO SPG3200U2AA1B",
                                    "TAVLO SPG0400U2AA1B",    "TAVLO SPG0120U2BA1B",         "TAVLO SPG0240U2BA1B",
                                    "TAVLO SPG0480U2BA1B",    "TAVLO SPG0960U2BA1B",         "TAVLO SPG1920U2BA1B",
                                    "TAVLO SPG3840U2BA1B",    "TAVLO SPG7680U2BA1B",         "TAVLO SPG0256U2BA1B",
                                    "TAVLO SPG0512U2BA1B",    "TAVLO SPG1024U2BA1B",         "TAVLO SPG2048U2BA1B",
                                    "TAVLO SPG4096U2BA1B",    "TAVLO SPG0800U2BA1B2C3",      "TAVLO SPG1600U2BA1B2C3",
                                    "TAVLO SPG3200U2BA1B2C3", "TAVLO SPG0400U2BA1B2C3",      "TAVLO SPG0120U2CA1B2C3",
                                    "TAVLO SPG0240U2CA1B2C3", "TAVLO SPG0480U2CA1B2C3",      "TAVLO SPG0960U2CA1B2C3",
                                    "TAVLO SPG1920U2CA1B2C3"}),
                       SUNPIX_SERIES, &oems::Generic, nullptr, false},
                      // row 7
                      {modelsEqual({"TAVLO SPK0120S2AA1B2", "TAVLO SPK0240S2AA1B2", "TAVLO SPK0480S2AA1B2",
                                    "TAVLO SPK0960S2AA1B2", "TAVLO SPK1920S2AA1B2", "TAVLO SPK3840S2AA1B2",
                                    "TAVLO SPK7680S2AA1B2", "TAVLO SPK0256S2AA1B2", "SPK0512UAA1", "SPK1024UAA1",
                                    "SPK2048UAA1", "SPK4096UAA1", "SPK0800UAA1", "SPK1600UAA1"}),
                       SUNPIX_SERIES, &oems::Pitkex, nullptr, false},
                      // row 8
                      {modelsEqual({"TAVLO SPB7680S2AA1B2", "TAVLO SPB0256S2AA1B2", "TAVLO SPB0512S2AA1B2",
                                    "TAVLO SPB1024S2AA1B2", "TAVLO SPB2048S2AA1B2", "TAVLO SPB4096S2AA1B2",
                                    "TAVLO SPB7680S2AA1B2 U2 NVME 0960GB", "TAVLO SPB0256S2AA1B2 E1S NVME 3840GB",
                                    "TAVLO SPB0512S2AA1B2 E1L NVME 15360GB", "TAVLO SPB1024S2AA1B2 U2 NVME 0960GB",
                                    "TAVLO SPB2048S2AA1B2 E1S NVME 3840GB", "TAVLO SPB4096S2AA1B2 E1L NVME 15360GB",
                                    "TAVLO SPB0800S2AA1B2 U2 NVME 0960GB", "TAVLO SPB1600S2AA1B2 E1S NVME 3840GB",
                                    "TAVLO SPB3200S2AA1B2 E1L NVME 15360GB", "TAVLO SPB0400S2AA1B2 U2 NVME 0960GB",
                                    "TAVLO SPB0120S2BA1B2 E1S NVME 3840GB", "TAVLO SPB0240S2BA1B2 E1L NVME 15360GB"}),
                       SUNPIX_SERIES, &oems::Bulkal, nullptr, false},
                      // row 9
                      {modelsEqual({"TAVLO SPM0120S2AA1B2", "TAVLO SPM0240S2AA1B2", "TAVLO SPM0480S2AA1B2",
                                    "TAVLO SPM0960S2AA1B2", "TAVLO SPM1920S2AA1B2", "TAVLO SPM3840S2AA1B2",
                                    "TAVLO SPM7680S2AA1B2", "TAVLO SPM0256S2AA1B2"}),
                       SUNPIX_SERIES, &oems::Sismur, nullptr, false},
                      // row 10
                      {modelsEqual({"TAVLO SPZ0120S2AA1B2", "TAVLO SPZ0240S2AA1B2", "TAVLO SPZ0480S2AA1B2",
                                    "TAVLO SPZ0960S2AA1B2", "TAVLO SPZ1920S2AA1B2", "TAVLO SPZ3840S2AA1B2",
                                    "TAVLO SPZ7680S2AA1B2", "TAVLO SPZ0256S2AA1B2", "TAVLO SPZ0512S2AA1B2",
                                    "TAVLO SPZ1024S2AA1B2"}),
                       SUNPIX_SERIES, &oems::Rutzer, nullptr, false},
                  }});
    return rule;
}

// ATA; known by the beginning of the model number.
const RuleEvaluator& baskil_SLCRule()
{
    // A prefix test, so any model beginning TAVLO BSL0120S2AA1B or TAVLO BSL0240S2AA1B writes the
    // Generic OEM, whatever follows the prefix.
    static const RuleEvaluator rule(RuleTable{&products::Baskil_SLC,
                                              &protocols::ATA,
                                              {
                                                  // row 1
                                                  {modelsStartWith({"TAVLO BSL0120S2AA1B", "TAVLO BSL0240S2AA1B"}),
                                                   BASKIL_SLC_SERIES, &oems::Generic, nullptr, false},
                                              }});
    return rule;
}

// SAS; known by the serial number alone.
const RuleEvaluator& gamnekRule()
{
    // Eight prefixes, each 5 followed by a letter. A serial starting 5B or 5D meets none of them,
    // so no row of this rule holds for it.
    static const RuleEvaluator rule(RuleTable{&products::Gamnek,
                                              &protocols::SCSI,
                                              {
                                                  // row 1
                                                  {serialsStartWith({"5A", "5C", "5E", "5G", "5K", "5M", "5P", "5S"}),
                                                   GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
                                              }});
    return rule;
}

} // namespace

// Each identify function below only forwards the caller's attribute list to its family's rule. The
// first call to either the function or cataloguedRules17 builds that rule's table.
void identifyNarfuk(core::AttributeList& attributes)
{
    narfukRule().apply(attributes);
}
// Both rows of this rule test only the model text, so the serial number and the firmware play no
// part in its result.
void identifyNinsuk_Plus(core::AttributeList& attributes)
{
    ninsuk_PlusRule().apply(attributes);
}
// The outcome depends on the whole model text alone, and the OEM letter at the end of the model
// picks the edition.
void identifyGempil(core::AttributeList& attributes)
{
    gempilRule().apply(attributes);
}
// The Dolzuk edition is chosen only when the model text ends in D and is one of the ten capacities
// that row 2 lists.
void identifyKalpik_DP(core::AttributeList& attributes)
{
    kalpik_DPRule().apply(attributes);
}
// With a single row, a listed drive is given KalpikRefresh_QLC and the Generic OEM, and an
// unlisted drive meets no row.
void identifyKalpikRefresh_QLC(core::AttributeList& attributes)
{
    kalpikRefresh_QLCRule().apply(attributes);
}
// The edition written is that of the first of seven rows to hold. Row 3 alone looks at how the
// model begins rather than at the whole text.
void identifyBarpux(core::AttributeList& attributes)
{
    barpuxRule().apply(attributes);
}
// Both rows combine model and serial tests, so here the serial number can change the result as
// well as the model.
void identifyNinsuk(core::AttributeList& attributes)
{
    ninsukRule().apply(attributes);
}
// Only the serial number is read by this rule's single test.
void identifyLumbak_MLC(core::AttributeList& attributes)
{
    lumbak_MLCRule().apply(attributes);
}
// A model carrying the MHN0120S2AA1BN or MHN0240S2AA1BN prefix writes Nelfor, provided none of
// rows 1 to 3 held first.
void identifyMatnex_HD(core::AttributeList& attributes)
{
    matnex_HDRule().apply(attributes);
}
// Two exact model numbers, one row, and the Generic OEM.
void identifyBaskil_2(core::AttributeList& attributes)
{
    baskil_2Rule().apply(attributes);
}
// Which OEM is written depends on the part-number letters that follow MX and on whether TAVLO
// comes first, since only row 3 allows text after the part number.
void identifyMatnex(core::AttributeList& attributes)
{
    matnexRule().apply(attributes);
}
// A serial meeting row 1 gets no OEM; only serials missing row 1 and meeting row 2 get Sittix.
void identifyGamnek_Plus(core::AttributeList& attributes)
{
    gamnek_PlusRule().apply(attributes);
}
// Here the firmware revision can decide the series, because of the order of baskilRule's rows.
void identifyBaskil(core::AttributeList& attributes)
{
    baskilRule().apply(attributes);
}
// Only the two whole family names are recognised; a Nosmik part number on its own meets no row.
void identifyNosmik(core::AttributeList& attributes)
{
    nosmikRule().apply(attributes);
}
// Generic part numbers need TAVLO in front, while Pitkex part numbers must appear without it.
void identifyBarpux3(core::AttributeList& attributes)
{
    barpux3Rule().apply(attributes);
}
// Consider model TAVLO MLK0240S2AA1BR with serial number ABKY0123456789. The serial has 14
// characters: two of any kind, K, Y, then ten from 0-9A-Z, so it fits the form. The model cannot
// equal row 2's TAVLO MLK0240S2AA1B, so row 22 holds and writes Rerdon and 83041. With serial
// number ABKA0123456789, the fourth character fails [XYZ], and no row of this rule holds.
void identifyManlukRefresh(core::AttributeList& attributes)
{
    manlukRefreshRule().apply(attributes);
}
// Three serial prefixes, no OEM and no Config ID are all this rule can write.
void identifyLumbak_SLC_Refresh(core::AttributeList& attributes)
{
    lumbak_SLC_RefreshRule().apply(attributes);
}
// A drive on SP4X firmware is settled by row 1 before any model row is tried.
void identifySunpix(core::AttributeList& attributes)
{
    sunpixRule().apply(attributes);
}
// Prefix rows let any text follow the two BSL part numbers.
void identifyBaskil_SLC(core::AttributeList& attributes)
{
    baskil_SLCRule().apply(attributes);
}
// The last identify function of this group; like the Lumbak rules, its rule reads only the serial
// number.
void identifyGamnek(core::AttributeList& attributes)
{
    gamnekRule().apply(attributes);
}

// Pairs each identify function's name with the address of the rule it forwards to, in the same
// order as the functions above. The names are plain strings, so renaming a function means changing
// its string here by hand. Building the list calls every accessor, so the first call constructs
// any of the twenty tables not built yet.
const std::vector<CataloguedRule>& cataloguedRules17()
{
    // Each pointer targets an accessor's own function-local static, whose lifetime runs to program
    // end, so the stored addresses never dangle while the vector is in use.
    static const std::vector<CataloguedRule> rules = {
        {"identifyNarfuk", &narfukRule()},
        {"identifyNinsuk_Plus", &ninsuk_PlusRule()},
        {"identifyGempil", &gempilRule()},
        {"identifyKalpik_DP", &kalpik_DPRule()},
        {"identifyKalpikRefresh_QLC", &kalpikRefresh_QLCRule()},
        {"identifyBarpux", &barpuxRule()},
        {"identifyNinsuk", &ninsukRule()},
        {"identifyLumbak_MLC", &lumbak_MLCRule()},
        {"identifyMatnex_HD", &matnex_HDRule()},
        {"identifyBaskil_2", &baskil_2Rule()},
        {"identifyMatnex", &matnexRule()},
        {"identifyGamnek_Plus", &gamnek_PlusRule()},
        {"identifyBaskil", &baskilRule()},
        {"identifyNosmik", &nosmikRule()},
        {"identifyBarpux3", &barpux3Rule()},
        {"identifyManlukRefresh", &manlukRefreshRule()},
        {"identifyLumbak_SLC_Refresh", &lumbak_SLC_RefreshRule()},
        {"identifySunpix", &sunpixRule()},
        {"identifyBaskil_SLC", &baskil_SLCRule()},
        {"identifyGamnek", &gamnekRule()},
    };
    // Every call returns a reference to this one static vector, the same object each time, and it
    // is never rebuilt.
    return rules;
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
