/*
 * Builds one product rule per family named here, each in a function that constructs its
 * RuleEvaluator from a RuleTable (product, protocol, then rows of test, marketing text, OEM,
 * Config ID and a flag) once, on its first call, as a function-local static. The identify
 * functions are what the rule pass calls with a device's AttributeList, and each only forwards to
 * its evaluator's apply. cataloguedRules16 hands out the same evaluator objects again under the
 * identify functions' names, so the catalogue and the pass never hold separate copies of a table.
 * No call order is needed, because whichever caller comes first builds the tables it needs.
 */
#include "features/product_identifiers/rules/Rules16.h"

#include "features/product_identifiers/ProductNames.h"

// The product rules of the first group of families: the small ATA, NVMe and UART families near
// the front of the rule pass, and the Vangun, Zarbik, Kalpik, Kosgel, Dalnox, Manluk, Sortar
// and Nesgur families further back.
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
const char DOSSER_SERIES[] = "Tavlo SSD DS-410 Series";
// Written by all three Dotpin rows, so the plain, Pitkex and Rerdon editions share one family
// text. The wording is the same as the serial-number table gives for code DP.
const char DOTPIN_SERIES[] = "Tavlo SSD DP-430 Series";
// Both Sulzor rows write this. It has the same wording as the serial-number table's entry for code
// SZ, so an SZ drive gets the same family text whichever way it is identified.
const char SULZOR_SERIES[] = "Tavlo SSD SZ-320 Series";
// Written by all five Sitmon rows, whatever their OEM.
const char SITMON_SERIES[] = "Tavlo SSD ST-600 Series";
// Shared by all eight Dalbin rows. It has the same wording as code DB in the serial-number table,
// and the two should be kept in step when either changes.
const char DALBIN_SERIES[] = "Tavlo SSD DB-400 Series";
// Zalgak has a single row, so this is the only text that family writes.
const char ZALGAK_SERIES[] = "Tavlo SSD ZG-350 Series";
// Used by both Detden DP rows. The Detden Refresh family has no series name and writes the generic
// text instead.
const char DETDEN_DP_SERIES[] = "Tavlo SSD DD-760 DP Series";
// All ten Vangun760 rows write this. Between those rows only the OEM and the Config ID differ.
const char VANGUN760_SERIES[] = "Tavlo SSD VG-760 Series";
// Written by every one of the 68 Manluk rows, so the series text never depends on the edition or
// the serial class.
const char MANLUK_SERIES[] = "Tavlo SSD ML-520 Series";
// Sortar rows 1 to 7 write series A and rows 8 to 15 write series B. Moving a row across that
// boundary changes the reported family, not only its OEM.
const char SORTAR_SERIES_A[] = "Tavlo SSD SR-540 Series";
// Series B of Sortar. Row 8 writes it with no OEM, and the later rows each write it with their own
// OEM.
const char SORTAR_SERIES_B[] = "Tavlo SSD SR-545 Series";
// The text of both Zarbik_E rows, which differ only in their Config ID.
const char ZARBIK_E_SERIES[] = "Tavlo SSD ZB-800E Series";
// Written by the three M.2 Kalpik Refresh rows. The dual-port Kalpik Refresh family has no series
// name and writes the generic text.
const char KALPIKREFRESH_M2_SERIES[] = "Tavlo SSD KR-660 M.2 Series";
// The text of both Vangun_E rows.
const char VANGUN_E_SERIES[] = "Tavlo SSD VG-700E Series";
// The text of both Vangun_DC rows.
const char VANGUN_DC_SERIES[] = "Tavlo SSD VG-700DC Series";
// Written by all 98 Nesgur rows, across the four OEM groups.
const char NESGUR_SERIES[] = "Tavlo SSD NG-200 Series";

// Serial-number forms, each matched against the whole upper-cased serial number.
// Manluk: at least 14 characters, the 3rd 'K' and the 4th one of A, B, C.
const char MANLUK_SERIAL_S1[] = "..K[ABC].{10,}";
// Manluk, as S1 with at least 16 characters; the 16th picks one configuration of a model
// number that two configurations share ...
const char MANLUK_SERIAL_S2[] = "..K[ABC].{11}[DEFGHJ].*";
// ... and this class, disjoint from S2's, picks the other.
const char MANLUK_SERIAL_S3[] = "..K[ABC].{11}[LMNPRT].*";

// NVMe; engineering names, the series name, then catalogue numbers.
const RuleEvaluator& gitbin_RefreshRule()
{
    // Built once, on the first call from either identifyGitbin_Refresh or cataloguedRules16. The
    // language guarantees that this initialisation happens once even if two threads arrive
    // together. The single row maps every listed name, engineering or catalogue, to the same
    // generic text and Generic OEM, with no Config ID.
    static const RuleEvaluator rule(RuleTable{
        &products::Gitbin_Refresh,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO GITBIN REFRESH", "TAVLO GITBIN REFRESH M2", "TAVLO GITBIN REFRESH U2",
                          "TAVLO GITBIN REFRESH ENG", "TAVLO SSD GR-670 SERIES", "TAVLO GRF0120M2AA1B",
                          "TAVLO GRF0240M2AA1B", "TAVLO GRF0480M2AA1B", "TAVLO GRF0960M2AA1B", "TAVLO GRF1920M2AA1B",
                          "TAVLO GRF3840M2AA1B", "TAVLO GRF7680M2AA1B", "TAVLO GRF0256M2AA1B", "TAVLO GRF0512M2AA1B",
                          "TAVLO GRF1024M2AA1B", "TAVLO GRF2048M2AA1B", "TAVLO GRF4096M2AA1B"}),
             GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
        }});
    // Returns a reference to the static object, so the address that cataloguedRules16 stores stays
    // valid for the whole program.
    return rule;
}

// ATA; the Bulkal editions carry a letter and the form factor and capacity.
const RuleEvaluator& zumgerRule()
{
    // Four rows of one model each. Rows 1 and 3 share Config ID 40211, and rows 2 and 4 share
    // 40212, so the Config ID follows the capacity while the OEM follows the spelling. Example:
    // "TAVLO ZMG0960S2AB 25IN 7MM 960GB" fails rows 1 and 2, because their shorter strings do not
    // equal the whole text, and it is taken at row 3 as Bulkal with 40211.
    static const RuleEvaluator rule(RuleTable{
        &products::Zumger,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"TAVLO ZMG0960S2A"}), GENERIC_MARKETING_TEXT, &oems::Generic, "40211", true},
            // row 2
            {modelsEqual({"TAVLO ZMG1920S2A"}), GENERIC_MARKETING_TEXT, &oems::Generic, "40212", true},
            // row 3
            {modelsEqual({"TAVLO ZMG0960S2AB 25IN 7MM 960GB"}), GENERIC_MARKETING_TEXT, &oems::Bulkal, "40211", true},
            // row 4
            {modelsEqual({"TAVLO ZMG1920S2AB 25IN 7MM 1920GB"}), GENERIC_MARKETING_TEXT, &oems::Bulkal, "40212", true},
        }});
    return rule;
}

// ATA behind an LSI controller.
const RuleEvaluator& dosserRule()
{
    // One row covers four capacities. A Dosser model text with any extra letter or trailing text
    // equals none of these strings, so it matches no row here.
    static const RuleEvaluator rule(
        RuleTable{&products::Dosser,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsEqual({"TAVLO DSR0480S5A", "TAVLO DSR0960S5A", "TAVLO DSR1920S5A", "TAVLO DSR3840S5A"}),
                       DOSSER_SERIES, &oems::Generic, nullptr, true},
                  }});
    return rule;
}

// ATA behind an LSI controller; the OEM editions append their letter.
const RuleEvaluator& dotpinRule()
{
    // The three rows differ only in the trailing letter. Each model is compared whole, so "TAVLO
    // DTP0960S6AP" can never satisfy row 1 even though it begins with a row 1 string. The order of
    // the rows therefore does not decide the OEM.
    static const RuleEvaluator rule(
        RuleTable{&products::Dotpin,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsEqual({"TAVLO DTP0240S6A", "TAVLO DTP0480S6A", "TAVLO DTP0960S6A", "TAVLO DTP1920S6A",
                                    "TAVLO DTP3840S6A", "TAVLO DTP7680S6A"}),
                       DOTPIN_SERIES, &oems::Generic, nullptr, true},
                      // row 2
                      {modelsEqual({"TAVLO DTP0240S6AP", "TAVLO DTP0480S6AP", "TAVLO DTP0960S6AP", "TAVLO DTP1920S6AP",
                                    "TAVLO DTP3840S6AP", "TAVLO DTP7680S6AP"}),
                       DOTPIN_SERIES, &oems::Pitkex, nullptr, true},
                      // row 3
                      {modelsEqual({"TAVLO DTP0240S6AR", "TAVLO DTP0480S6AR", "TAVLO DTP0960S6AR", "TAVLO DTP1920S6AR",
                                    "TAVLO DTP3840S6AR", "TAVLO DTP7680S6AR"}),
                       DOTPIN_SERIES, &oems::Rerdon, nullptr, true},
                  }});
    return rule;
}

// ATA.
const RuleEvaluator& sulzorRule()
{
    // Row 2 holds a single Pitkex capacity. Any other Sulzor model with the P suffix matches
    // neither row.
    static const RuleEvaluator rule(
        RuleTable{&products::Sulzor,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsEqual({"TAVLO SZR0240S3A", "TAVLO SZR0480S3A", "TAVLO SZR0960S3A", "TAVLO SZR1920S3A"}),
                       SULZOR_SERIES, &oems::Generic, nullptr, false},
                      // row 2
                      {modelsEqual({"TAVLO SZR0480S3AP"}), SULZOR_SERIES, &oems::Pitkex, nullptr, false},
                  }});
    return rule;
}

// NVMe; the OEM editions append their letter, Pitkex also ships its own part numbers.
const RuleEvaluator& sitmonRule()
{
    // Row 1 takes the A and B variants and one C variant of the generic edition, and rows 2 to 5
    // take the lettered editions. Row 2 also lists Pitkex's own part numbers, which do not start
    // with the maker's name, so they are spelled out in full. Row 5 lists two texts that carry
    // blanks and a trailing code next to the plain "TAVLO STM1920U2BA1BD". The number of blanks in
    // each entry must equal that in the model text the drive reports.
    static const RuleEvaluator rule(RuleTable{
        &products::Sitmon,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO STM0120U2AA1B", "TAVLO STM0240U2AA1B", "TAVLO STM0480U2AA1B", "TAVLO STM0960U2AA1B",
                          "TAVLO STM1920U2AA1B", "TAVLO STM3840U2AA1B", "TAVLO STM7680U2AA1B", "TAVLO STM0256U2AA1B",
                          "TAVLO STM0512U2AA1B", "TAVLO STM1024U2AA1B", "TAVLO STM2048U2AA1B", "TAVLO STM4096U2AA1B",
                          "TAVLO STM0800U2AA1B", "TAVLO STM1600U2AA1B", "TAVLO STM3200U2AA1B", "TAVLO STM0400U2AA1B",
                          "TAVLO STM0120U2BA1B", "TAVLO STM0240U2BA1B", "TAVLO STM0480U2BA1B", "TAVLO STM0960U2BA1B",
                          "TAVLO STM1920U2BA1B", "TAVLO STM3840U2BA1B", "TAVLO STM7680U2BA1B", "TAVLO STM0256U2BA1B",
                          "TAVLO STM0512U2BA1B", "TAVLO STM1024U2BA1B", "TAVLO STM2048U2BA1B", "TAVLO STM4096U2BA1B",
                          "TAVLO STM0800U2BA1B", "TAVLO STM1600U2BA1B", "TAVLO STM3200U2BA1B", "TAVLO STM0400U2BA1B",
                          "TAVLO STM0120U2CA1B"}),
             SITMON_SERIES, &oems::Generic, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO STM0120U2AA1BP", "TAVLO STM0240U2AA1BP", "TAVLO STM0480U2AA1BP",
                          "TAVLO STM0960U2AA1BP", "TAVLO STM1920U2AA1BP", "TAVLO STM3840U2AA1BP",
                          "TAVLO STM7680U2AA1BP", "PX7STM0960A", "PX7STM1920A", "PX7STM3840A"}),
             SITMON_SERIES, &oems::Pitkex, nullptr, false},
            // row 3
            {modelsEqual({"TAVLO STM0256U2AA1BR", "TAVLO STM0512U2AA1BR", "TAVLO STM1024U2AA1BR",
                          "TAVLO STM2048U2AA1BR", "TAVLO STM4096U2AA1BR", "TAVLO STM0800U2AA1BR"}),
             SITMON_SERIES, &oems::Rerdon, nullptr, false},
            // row 4
            {modelsEqual({"TAVLO STM2048U2AA1BZ", "TAVLO STM4096U2AA1BZ", "TAVLO STM0800U2AA1BZ",
                          "TAVLO STM1600U2AA1BZ", "TAVLO STM3200U2AA1BZ", "TAVLO STM0400U2AA1BZ",
                          "TAVLO STM0120U2BA1BZ", "TAVLO STM0240U2BA1BZ", "TAVLO STM0480U2BA1BZ",
                          "TAVLO STM0960U2BA1BZ"}),
             SITMON_SERIES, &oems::Rutzer, nullptr, false},
            // row 5
            {modelsEqual({"TAVLO STM1920U2BA1BD           202107153", "TAVLO STM3840U2BA1BD           202109284",
                          "TAVLO STM1920U2BA1BD"}),
             SITMON_SERIES, &oems::Dolzuk, nullptr, false},
        }});
    return rule;
}

// ATA; the first string is the controller's own identification.
const RuleEvaluator& pinrenRule()
{
    // The controller's own identification shares the row with the catalogue numbers. A drive that
    // reports only the controller string is therefore still given the Pinren product with the
    // generic text and OEM.
    static const RuleEvaluator rule(
        RuleTable{&products::Pinren,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsEqual({"PNR7140 SATA CTRL", "TAVLO PNR0120S7A", "TAVLO PNR0240S7A", "TAVLO PNR0480S7A",
                                    "TAVLO PNR0960S7A", "TAVLO PNR1920S7A", "TAVLO PNR3840S7A", "TAVLO PNR7680S7A",
                                    "TAVLO PNR0256S7A", "TAVLO PNR0512S7A", "TAVLO PNR1024S7A", "TAVLO PNR2048S7A",
                                    "TAVLO PNR4096S7A", "TAVLO PNR0800S7A", "TAVLO PNR1600S7A", "TAVLO PNR3200S7A"}),
                       GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
                  }});
    return rule;
}

// Boot modules reached over UART; known by their code names.
const RuleEvaluator& senben_PlusRule()
{
    // Row 1 writes no OEM and row 2 writes Generic. "TAVLO SENBEN PLUS OEM" equals no row 1
    // string, because comparison is on the whole text, so the order of the two rows does not
    // matter.
    static const RuleEvaluator rule(
        RuleTable{&products::Senben_Plus,
                  &protocols::UART,
                  {
                      // row 1
                      {modelsEqual({"TAVLO SENBEN PLUS", "TAVLO SENBEN PLUS 64GB", "TAVLO SENBEN PLUS 128GB",
                                    "TAVLO SENBEN PLUS 256GB", "TAVLO SENBEN PLUS BOOT"}),
                       GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
                      // row 2
                      {modelsEqual({"TAVLO SENBEN PLUS OEM", "TAVLO SENBEN PLUS OEM 128GB"}), GENERIC_MARKETING_TEXT,
                       &oems::Generic, nullptr, false},
                  }});
    return rule;
}

// NVMe.
const RuleEvaluator& detden_RefreshRule()
{
    // The code name and six catalogue numbers share one row, with the generic text, the Generic
    // OEM and no Config ID.
    static const RuleEvaluator rule(RuleTable{
        &products::Detden_Refresh,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO DETDEN REFRESH", "TAVLO DDR0120U2AA1B", "TAVLO DDR0240U2AA1B", "TAVLO DDR0480U2AA1B",
                          "TAVLO DDR0960U2AA1B", "TAVLO DDR1920U2AA1B", "TAVLO DDR3840U2AA1B"}),
             GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
        }});
    return rule;
}

// ATA behind an LSI controller; every OEM edition appends its letter.
const RuleEvaluator& dalbinRule()
{
    // The Rerdon edition is split over rows 1 to 3 only to attach Config IDs. For example, "TAVLO
    // DBN7680S4AR" reaches row 2 and gets 51840, "TAVLO DBN1024S4AR" reaches row 3 and gets 51841,
    // and "TAVLO DBN0120S4AR" stops at row 1 with none. Row 5 also takes the controller's own
    // identification. The Zesver edition in row 8 has only the 960 model.
    static const RuleEvaluator rule(RuleTable{
        &products::Dalbin,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"TAVLO DBN0120S4AR", "TAVLO DBN0240S4AR", "TAVLO DBN0480S4AR", "TAVLO DBN0960S4AR",
                          "TAVLO DBN1920S4AR", "TAVLO DBN3840S4AR"}),
             DALBIN_SERIES, &oems::Rerdon, nullptr, true},
            // row 2
            {modelsEqual({"TAVLO DBN7680S4AR", "TAVLO DBN0256S4AR"}), DALBIN_SERIES, &oems::Rerdon, "51840", true},
            // row 3
            {modelsEqual({"TAVLO DBN0512S4AR", "TAVLO DBN1024S4AR"}), DALBIN_SERIES, &oems::Rerdon, "51841", true},
            // row 4
            {modelsEqual({"TAVLO DBN0120S4AN", "TAVLO DBN0240S4AN", "TAVLO DBN0480S4AN", "TAVLO DBN0960S4AN",
                          "TAVLO DBN1920S4AN", "TAVLO DBN3840S4AN", "TAVLO DBN7680S4AN", "TAVLO DBN0256S4AN",
                          "TAVLO DBN0512S4AN", "TAVLO DBN1024S4AN"}),
             DALBIN_SERIES, &oems::Nelfor, nullptr, true},
            // row 5
            {modelsEqual({"TAVLO DBN0120S4A", "TAVLO DBN0240S4A", "TAVLO DBN0480S4A", "TAVLO DBN0960S4A",
                          "TAVLO DBN1920S4A", "TAVLO DBN3840S4A", "TAVLO DBN7680S4A", "TAVLO DBN0256S4A",
                          "TAVLO DBN0512S4A", "TAVLO DBN1024S4A", "DBN3100 SATA CONTROLLER"}),
             DALBIN_SERIES, &oems::Generic, nullptr, true},
            // row 6
            {modelsEqual({"TAVLO DBN0120S4AP", "TAVLO DBN0240S4AP", "TAVLO DBN0480S4AP", "TAVLO DBN0960S4AP",
                          "TAVLO DBN1920S4AP", "TAVLO DBN3840S4AP", "TAVLO DBN7680S4AP", "TAVLO DBN0256S4AP",
                          "TAVLO DBN0512S4AP", "TAVLO DBN1024S4AP"}),
             DALBIN_SERIES, &oems::Pitkex, nullptr, true},
            // row 7
            {modelsEqual({"TAVLO DBN0120S4AB", "TAVLO DBN0240S4AB", "TAVLO DBN0480S4AB", "TAVLO DBN0960S4AB",
                          "TAVLO DBN1920S4AB", "TAVLO DBN3840S4AB", "TAVLO DBN7680S4AB", "TAVLO DBN0256S4AB",
                          "TAVLO DBN0512S4AB", "TAVLO DBN1024S4AB"}),
             DALBIN_SERIES, &oems::Bulkal, nullptr, true},
            // row 8
            {modelsEqual({"TAVLO DBN0960S4AZ"}), DALBIN_SERIES, &oems::Zesver, nullptr, true},
        }});
    return rule;
}

// Boot modules reached over UART; known by their code names.
const RuleEvaluator& bimnerRule()
{
    // Laid out like Senben Plus. Row 1 holds the plain, mini, boot and industrial names with no
    // OEM, and row 2 holds the OEM names with Generic.
    static const RuleEvaluator rule(
        RuleTable{&products::Bimner,
                  &protocols::UART,
                  {
                      // row 1
                      {modelsEqual({"TAVLO BIMNER", "TAVLO BIMNER 32GB", "TAVLO BIMNER 64GB", "TAVLO BIMNER 128GB",
                                    "TAVLO BIMNER MINI", "TAVLO BIMNER MINI 32GB", "TAVLO BIMNER MINI 64GB",
                                    "TAVLO BIMNER BOOT", "TAVLO BIMNER BOOT 32GB", "TAVLO BIMNER BOOT 64GB",
                                    "TAVLO BIMNER IND", "TAVLO BIMNER IND 64GB"}),
                       GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
                      // row 2
                      {modelsEqual({"TAVLO BIMNER OEM", "TAVLO BIMNER OEM 32GB", "TAVLO BIMNER OEM 64GB",
                                    "TAVLO BIMNER OEM MINI", "TAVLO BIMNER OEM BOOT"}),
                       GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
                  }});
    return rule;
}

// Third-generation SATA.
const RuleEvaluator& zalgakRule()
{
    // A single row of four capacities, all with the same series text and the Generic OEM.
    static const RuleEvaluator rule(
        RuleTable{&products::Zalgak,
                  &protocols::ATA,
                  {
                      // row 1
                      {modelsEqual({"TAVLO ZLG0240S3A", "TAVLO ZLG0480S3A", "TAVLO ZLG0960S3A", "TAVLO ZLG1920S3A"}),
                       ZALGAK_SERIES, &oems::Generic, nullptr, false},
                  }});
    return rule;
}

// Dual-port NVMe; nine models also ship with the letter D.
const RuleEvaluator& kalpikRefresh_DPRule()
{
    // The D-suffixed models sit in the same row as the plain ones. No property this rule writes
    // tells a D edition apart from its plain model.
    static const RuleEvaluator rule(RuleTable{
        &products::KalpikRefresh_DP,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO KRD0120U2AA1B", "TAVLO KRD0240U2AA1B", "TAVLO KRD0480U2AA1B", "TAVLO KRD0960U2AA1B",
                          "TAVLO KRD1920U2AA1B", "TAVLO KRD3840U2AA1B", "TAVLO KRD7680U2AA1B", "TAVLO KRD0256U2AA1B",
                          "TAVLO KRD0512U2AA1B", "TAVLO KRD1024U2AA1B", "TAVLO KRD0120U2AA1BD", "TAVLO KRD0240U2AA1BD",
                          "TAVLO KRD0480U2AA1BD", "TAVLO KRD0960U2AA1BD", "TAVLO KRD1920U2AA1BD",
                          "TAVLO KRD3840U2AA1BD", "TAVLO KRD7680U2AA1BD", "TAVLO KRD0256U2AA1BD",
                          "TAVLO KRD0512U2AA1BD"}),
             GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
        }});
    return rule;
}

// Dual-port NVMe; the Dolzuk edition appends one of two letters.
const RuleEvaluator& detden_DPRule()
{
    // Row 1 also holds the G edition of the 120 model under Generic. Row 2 holds the D and K
    // editions of the 120, 240 and 480 models under Dolzuk.
    static const RuleEvaluator rule(RuleTable{
        &products::Detden_DP,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO DETDEN DP", "TAVLO DETDEN DP ENG", "TAVLO DDP0120U2AA1B", "TAVLO DDP0240U2AA1B",
                          "TAVLO DDP0480U2AA1B", "TAVLO DDP0960U2AA1B", "TAVLO DDP0120U2AA1BG"}),
             DETDEN_DP_SERIES, &oems::Generic, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO DDP0120U2AA1BD", "TAVLO DDP0120U2AA1BK", "TAVLO DDP0240U2AA1BD",
                          "TAVLO DDP0240U2AA1BK", "TAVLO DDP0480U2AA1BD", "TAVLO DDP0480U2AA1BK"}),
             DETDEN_DP_SERIES, &oems::Dolzuk, nullptr, false},
        }});
    return rule;
}

// NVMe; the Config ID carries the edition's code and the capacity in gigabytes.
const RuleEvaluator& vangun760Rule()
{
    // Ten rows of one model each. The six plain models get Generic and a VG7P Config ID, and the
    // four ending in R get Rerdon and a VG7Q one. Example: "TAVLO V762048M2AA1BR" does not equal
    // row 4's "TAVLO V762048M2AA1B", so it passes on to row 7 and is written as Rerdon with
    // VG7Q_2048.
    static const RuleEvaluator rule(
        RuleTable{&products::Vangun760,
                  &protocols::NVME,
                  {
                      // row 1
                      {modelsEqual({"TAVLO V760256M2AA1B"}), VANGUN760_SERIES, &oems::Generic, "VG7P_256", false},
                      // row 2
                      {modelsEqual({"TAVLO V760512M2AA1B"}), VANGUN760_SERIES, &oems::Generic, "VG7P_512", false},
                      // row 3
                      {modelsEqual({"TAVLO V761024M2AA1B"}), VANGUN760_SERIES, &oems::Generic, "VG7P_1024", false},
                      // row 4
                      {modelsEqual({"TAVLO V762048M2AA1B"}), VANGUN760_SERIES, &oems::Generic, "VG7P_2048", false},
                      // row 5
                      {modelsEqual({"TAVLO V760480M2AA1B"}), VANGUN760_SERIES, &oems::Generic, "VG7P_480", false},
                      // row 6
                      {modelsEqual({"TAVLO V760960M2AA1B"}), VANGUN760_SERIES, &oems::Generic, "VG7P_960", false},
                      // row 7
                      {modelsEqual({"TAVLO V762048M2AA1BR"}), VANGUN760_SERIES, &oems::Rerdon, "VG7Q_2048", false},
                      // row 8
                      {modelsEqual({"TAVLO V760960M2AA1BR"}), VANGUN760_SERIES, &oems::Rerdon, "VG7Q_960", false},
                      // row 9
                      {modelsEqual({"TAVLO V760256M2AA1BR"}), VANGUN760_SERIES, &oems::Rerdon, "VG7Q_256", false},
                      // row 10
                      {modelsEqual({"TAVLO V760480M2AA1BR"}), VANGUN760_SERIES, &oems::Rerdon, "VG7Q_480", false},
                  }});
    return rule;
}

// NVMe; bare part numbers are recognised wherever they stand in the model number.
const RuleEvaluator& dalnoxRule()
{
    // A single row whose test joins an exact list, holding two controller identifications and the
    // catalogue numbers, with a substring list of bare part numbers. A model text that has
    // "DLQ1024U2N1" anywhere in it is caught by the second list even though it equals no exact
    // entry.
    static const RuleEvaluator rule(RuleTable{
        &products::Dalnox,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"DNX5016 NVME CTRL", "DNX5018 NVME CTRL", "TAVLO DNX0120M2AA1B", "TAVLO DNX0240M2AA1B",
                          "TAVLO DNX0480M2AA1B", "TAVLO DNX0960M2AA1B", "TAVLO DNX1920M2AA1B", "TAVLO DNX3840M2AA1B",
                          "TAVLO DNX7680M2AA1B", "TAVLO DNX0256M2AA1B", "TAVLO DNX0512M2AA1B"}) +
                 modelsContain(
                     {"DLQ0512M2N1", "DLQ1024M2N1", "DLQ2048M2N1", "DLQ0512U2N1", "DLQ1024U2N1", "DLQ2048U2N1"}),
             GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
        }});
    return rule;
}

// ATA; a drive is taken only when its serial number has the family's form, and the 16th serial
// character tells apart the two configurations that share a model number.
const RuleEvaluator& manlukRule()
{
    // Every row pairs one model, which the P and B editions also list with a trailing PTX, with
    // one of the three serial forms. Models 0256, 0800, 2048, 4096 and 7680 appear twice in each
    // edition, once with S2 and once with S3, and get different Config IDs. Every other model uses
    // S1. Example: "TAVLO MLK0256S2AA1B" with a 16th serial character D holds at row 8 and gets
    // 61136. With L it fails row 8 and is taken at row 16 with 61272. With Z, or with a serial of
    // only 15 characters, neither row holds.
    static const RuleEvaluator rule(RuleTable{
        &products::Manluk,
        &protocols::ATA,
        {
            // row 1
            {modelsAndSerial({"TAVLO MLK0120S2AA1B"}, MANLUK_SERIAL_S1), MANLUK_SERIES, nullptr, "61017", true},
            // row 2
            {modelsAndSerial({"TAVLO MLK0240S2AA1B"}, MANLUK_SERIAL_S1), MANLUK_SERIES, nullptr, "61034", true},
            // row 3
            {modelsAndSerial({"TAVLO MLK0480S2AA1B"}, MANLUK_SERIAL_S1), MANLUK_SERIES, nullptr, "61051", true},
            // row 4
            {modelsAndSerial({"TAVLO MLK0960S2AA1B"}, MANLUK_SERIAL_S1), MANLUK_SERIES, nullptr, "61068", true},
            // row 5
            {modelsAndSerial({"TAVLO MLK1920S2AA1B"}, MANLUK_SERIAL_S1), MANLUK_SERIES, nullptr, "61085", true},
            // row 6
            {modelsAndSerial({"TAVLO MLK3840S2AA1B"}, MANLUK_SERIAL_S1), MANLUK_SERIES, nullptr, "61102", true},
            // row 7
            {modelsAndSerial({"TAVLO MLK7680S2AA1B"}, MANLUK_SERIAL_S3), MANLUK_SERIES, nullptr, "61119", true},
            // row 8
            {modelsAndSerial({"TAVLO MLK0256S2AA1B"}, MANLUK_SERIAL_S2), MANLUK_SERIES, nullptr, "61136", true},
            // row 9
            {modelsAndSerial({"TAVLO MLK0512S2AA1B"}, MANLUK_SERIAL_S1), MANLUK_SERIES, nullptr, "61153", true},
            // row 10
            {modelsAndSerial({"TAVLO MLK1024S2AA1B"}, MANLUK_SERIAL_S1), MANLUK_SERIES, nullptr, "61170", true},
            // row 11
            {modelsAndSerial({"TAVLO MLK2048S2AA1B"}, MANLUK_SERIAL_S2), MANLUK_SERIES, nullptr, "61187", true},
            // row 12
            {modelsAndSerial({"TAVLO MLK7680S2AA1B"}, MANLUK_SERIAL_S2), MANLUK_SERIES, nullptr, "61204", true},
            // row 13
            {modelsAndSerial({"TAVLO MLK4096S2AA1B"}, MANLUK_SERIAL_S2), MANLUK_SERIES, nullptr, "61221", true},
            // row 14
            {modelsAndSerial({"TAVLO MLK0800S2AA1B"}, MANLUK_SERIAL_S2), MANLUK_SERIES, nullptr, "61238", true},
            // row 15
            {modelsAndSerial({"TAVLO MLK4096S2AA1B"}, MANLUK_SERIAL_S3), MANLUK_SERIES, nullptr, "61255", true},
            // row 16
            {modelsAndSerial({"TAVLO MLK0256S2AA1B"}, MANLUK_SERIAL_S3), MANLUK_SERIES, nullptr, "61272", true},
            // row 17
            {modelsAndSerial({"TAVLO MLK2048S2AA1B"}, MANLUK_SERIAL_S3), MANLUK_SERIES, nullptr, "61289", true},
            // row 18
            {modelsAndSerial({"TAVLO MLK0800S2AA1B"}, MANLUK_SERIAL_S3), MANLUK_SERIES, nullptr, "61306", true},
            // row 19
            {modelsAndSerial({"TAVLO MLK0120S2AA1BP PTX", "TAVLO MLK0120S2AA1BP"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Pitkex, "61017", true},
            // row 20
            {modelsAndSerial({"TAVLO MLK0240S2AA1BP PTX", "TAVLO MLK0240S2AA1BP"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Pitkex, "61034", true},
            // row 21
            {modelsAndSerial({"TAVLO MLK0480S2AA1BP PTX", "TAVLO MLK0480S2AA1BP"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Pitkex, "61051", true},
            // row 22
            {modelsAndSerial({"TAVLO MLK0512S2AA1BP PTX", "TAVLO MLK0512S2AA1BP"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Pitkex, "61153", true},
            // row 23
            {modelsAndSerial({"TAVLO MLK7680S2AA1BP PTX", "TAVLO MLK7680S2AA1BP"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Pitkex, "61119", true},
            // row 24
            {modelsAndSerial({"TAVLO MLK0256S2AA1BP PTX", "TAVLO MLK0256S2AA1BP"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Pitkex, "61136", true},
            // row 25
            {modelsAndSerial({"TAVLO MLK0960S2AA1BP PTX", "TAVLO MLK0960S2AA1BP"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Pitkex, "61068", true},
            // row 26
            {modelsAndSerial({"TAVLO MLK1024S2AA1BP PTX", "TAVLO MLK1024S2AA1BP"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Pitkex, "61170", true},
            // row 27
            {modelsAndSerial({"TAVLO MLK2048S2AA1BP PTX", "TAVLO MLK2048S2AA1BP"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Pitkex, "61187", true},
            // row 28
            {modelsAndSerial({"TAVLO MLK7680S2AA1BP PTX", "TAVLO MLK7680S2AA1BP"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Pitkex, "61204", true},
            // row 29
            {modelsAndSerial({"TAVLO MLK4096S2AA1BP PTX", "TAVLO MLK4096S2AA1BP"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Pitkex, "61221", true},
            // row 30
            {modelsAndSerial({"TAVLO MLK0800S2AA1BP PTX", "TAVLO MLK0800S2AA1BP"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Pitkex, "61238", true},
            // row 31
            {modelsAndSerial({"TAVLO MLK4096S2AA1BP PTX", "TAVLO MLK4096S2AA1BP"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Pitkex, "61255", true},
            // row 32
            {modelsAndSerial({"TAVLO MLK0256S2AA1BP PTX", "TAVLO MLK0256S2AA1BP"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Pitkex, "61272", true},
            // row 33
            {modelsAndSerial({"TAVLO MLK2048S2AA1BP PTX", "TAVLO MLK2048S2AA1BP"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Pitkex, "61289", true},
            // row 34
            {modelsAndSerial({"TAVLO MLK0800S2AA1BP PTX", "TAVLO MLK0800S2AA1BP"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Pitkex, "61306", true},
            // row 35
            {modelsAndSerial({"TAVLO MLK0120S2AA1BR"}, MANLUK_SERIAL_S1), MANLUK_SERIES, &oems::Rerdon, "61017", true},
            // row 36
            {modelsAndSerial({"TAVLO MLK0240S2AA1BR"}, MANLUK_SERIAL_S1), MANLUK_SERIES, &oems::Rerdon, "61034", true},
            // row 37
            {modelsAndSerial({"TAVLO MLK0480S2AA1BR"}, MANLUK_SERIAL_S1), MANLUK_SERIES, &oems::Rerdon, "61051", true},
            // row 38
            {modelsAndSerial({"TAVLO MLK0512S2AA1BR"}, MANLUK_SERIAL_S1), MANLUK_SERIES, &oems::Rerdon, "61153", true},
            // row 39
            {modelsAndSerial({"TAVLO MLK7680S2AA1BR"}, MANLUK_SERIAL_S3), MANLUK_SERIES, &oems::Rerdon, "61119", true},
            // row 40
            {modelsAndSerial({"TAVLO MLK0256S2AA1BR"}, MANLUK_SERIAL_S2), MANLUK_SERIES, &oems::Rerdon, "61136", true},
            // row 41
            {modelsAndSerial({"TAVLO MLK0960S2AA1BR"}, MANLUK_SERIAL_S1), MANLUK_SERIES, &oems::Rerdon, "61068", true},
            // row 42
            {modelsAndSerial({"TAVLO MLK1024S2AA1BR"}, MANLUK_SERIAL_S1), MANLUK_SERIES, &oems::Rerdon, "61170", true},
            // row 43
            {modelsAndSerial({"TAVLO MLK2048S2AA1BR"}, MANLUK_SERIAL_S2), MANLUK_SERIES, &oems::Rerdon, "61187", true},
            // row 44
            {modelsAndSerial({"TAVLO MLK7680S2AA1BR"}, MANLUK_SERIAL_S2), MANLUK_SERIES, &oems::Rerdon, "61204", true},
            // row 45
            {modelsAndSerial({"TAVLO MLK4096S2AA1BR"}, MANLUK_SERIAL_S2), MANLUK_SERIES, &oems::Rerdon, "61221", true},
            // row 46
            {modelsAndSerial({"TAVLO MLK0800S2AA1BR"}, MANLUK_SERIAL_S2), MANLUK_SERIES, &oems::Rerdon, "61238", true},
            // row 47
            {modelsAndSerial({"TAVLO MLK4096S2AA1BR"}, MANLUK_SERIAL_S3), MANLUK_SERIES, &oems::Rerdon, "61255", true},
            // row 48
            {modelsAndSerial({"TAVLO MLK0256S2AA1BR"}, MANLUK_SERIAL_S3), MANLUK_SERIES, &oems::Rerdon, "61272", true},
            // row 49
            {modelsAndSerial({"TAVLO MLK2048S2AA1BR"}, MANLUK_SERIAL_S3), MANLUK_SERIES, &oems::Rerdon, "61289", true},
            // row 50
            {modelsAndSerial({"TAVLO MLK0800S2AA1BR"}, MANLUK_SERIAL_S3), MANLUK_SERIES, &oems::Rerdon, "61306", true},
            // row 51
            {modelsAndSerial({"TAVLO MLK0120S2AA1BB PTX", "TAVLO MLK0120S2AA1BB"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Bulkal, "61017", true},
            // row 52
            {modelsAndSerial({"TAVLO MLK0240S2AA1BB PTX", "TAVLO MLK0240S2AA1BB"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Bulkal, "61034", true},
            // row 53
            {modelsAndSerial({"TAVLO MLK0480S2AA1BB PTX", "TAVLO MLK0480S2AA1BB"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Bulkal, "61051", true},
            // row 54
            {modelsAndSerial({"TAVLO MLK1600S2AA1BB PTX", "TAVLO MLK1600S2AA1BB"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Bulkal, "61323", true},
            // row 55
            {modelsAndSerial({"TAVLO MLK3840S2AA1BB PTX", "TAVLO MLK3840S2AA1BB"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Bulkal, "61102", true},
            // row 56
            {modelsAndSerial({"TAVLO MLK0512S2AA1BB PTX", "TAVLO MLK0512S2AA1BB"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Bulkal, "61153", true},
            // row 57
            {modelsAndSerial({"TAVLO MLK7680S2AA1BB PTX", "TAVLO MLK7680S2AA1BB"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Bulkal, "61119", true},
            // row 58
            {modelsAndSerial({"TAVLO MLK0256S2AA1BB PTX", "TAVLO MLK0256S2AA1BB"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Bulkal, "61136", true},
            // row 59
            {modelsAndSerial({"TAVLO MLK0960S2AA1BB PTX", "TAVLO MLK0960S2AA1BB"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Bulkal, "61068", true},
            // row 60
            {modelsAndSerial({"TAVLO MLK1024S2AA1BB PTX", "TAVLO MLK1024S2AA1BB"}, MANLUK_SERIAL_S1), MANLUK_SERIES,
             &oems::Bulkal, "61170", true},
            // row 61
            {modelsAndSerial({"TAVLO MLK2048S2AA1BB PTX", "TAVLO MLK2048S2AA1BB"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Bulkal, "61187", true},
            // row 62
            {modelsAndSerial({"TAVLO MLK7680S2AA1BB PTX", "TAVLO MLK7680S2AA1BB"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Bulkal, "61204", true},
            // row 63
            {modelsAndSerial({"TAVLO MLK4096S2AA1BB PTX", "TAVLO MLK4096S2AA1BB"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Bulkal, "61221", true},
            // row 64
            {modelsAndSerial({"TAVLO MLK0800S2AA1BB PTX", "TAVLO MLK0800S2AA1BB"}, MANLUK_SERIAL_S2), MANLUK_SERIES,
             &oems::Bulkal, "61238", true},
            // row 65
            {modelsAndSerial({"TAVLO MLK4096S2AA1BB PTX", "TAVLO MLK4096S2AA1BB"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Bulkal, "61255", true},
            // row 66
            {modelsAndSerial({"TAVLO MLK0256S2AA1BB PTX", "TAVLO MLK0256S2AA1BB"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Bulkal, "61272", true},
            // row 67
            {modelsAndSerial({"TAVLO MLK2048S2AA1BB PTX", "TAVLO MLK2048S2AA1BB"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Bulkal, "61289", true},
            // row 68
            {modelsAndSerial({"TAVLO MLK0800S2AA1BB PTX", "TAVLO MLK0800S2AA1BB"}, MANLUK_SERIAL_S3), MANLUK_SERIES,
             &oems::Bulkal, "61306", true},
        }});
    // Rows 1 to 18 write no OEM. Each Config ID is shared by the four editions of one model and
    // serial class; for example, MLK0120 gets 61017 in rows 1, 19, 35 and 51.
    return rule;
}

// Third-generation SATA in two series; the Rerdon rows also know bare part numbers wherever
// they stand in the model number.
const RuleEvaluator& sortarRule()
{
    // Row 1's test joins exact names, a substring list of bare SRA part numbers and further exact
    // names, among them padded texts with a trailing code; row 9 does the same for SRB. Because
    // rows are tried in order, any model text containing one of row 1's substrings stops at row 1.
    // Check this before adding a later row whose model text embeds an SRA part number. The other
    // rows use only whole-text lists, with one OEM each.
    static const RuleEvaluator rule(RuleTable{
        &products::Sortar,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"SRA0120S2AA1B2", "SRA0240S2AA1B2", "SRA0480S2AA1B2", "SRA0960S2AA1B2", "SRA1920S2AA1B2",
                          "SRA3840S2AA1B2", "SRA7680S2AA1B2", "SRA0256S2AA1B2", "SRA0512S2AA1B2", "SRA1024S2AA1B2",
                          "SRA2048S2AA1B2", "SRA4096S2AA1B2", "SRA0800S2AA1B2", "SRA1600S2AA1B2",
                          "TAVLO SRA3200S2AA1B2", "TAVLO SRA0400S2AA1B2"}) +
                 modelsContain({"SRA0120S2AA1B2", "SRA0240S2AA1B2", "SRA0480S2AA1B2", "SRA0960S2AA1B2",
                                "SRA1920S2AA1B2", "SRA3840S2AA1B2", "SRA7680S2AA1B2", "SRA0256S2AA1B2",
                                "SRA0512S2AA1B2", "SRA1024S2AA1B2", "SRA2048S2AA1B2", "SRA4096S2AA1B2",
                                "SRA0800S2AA1B2", "SRA1600S2AA1B2", "SRA3200S2AA1B2", "SRA0400S2AA1B2",
                                "SRA0120S2BA1B2"}) +
                 modelsEqual({"SRA0120S2AA1B2                RD0003100", "SRA0240S2AA1B2                RD0003101",
                              "SRA0480S2AA1B2                RD0003102", "SRA0960S2AA1B2                RD0003103",
                              "SRA1920S2AA1B2                RD0003104", "SRA3840S2AA1B2                RD0003105",
                              "TAVLO SRA0120S2BA1B2", "TAVLO SRA0480S2AA1B2", "SRC0120S2AA1B2", "SRC0240S2AA1B2"}),
             SORTAR_SERIES_A, &oems::Rerdon, nullptr, false},
            // row 2
            {modelsEqual(
                 {"TAVLO SRE0120S2AA1B2", "TAVLO SRE0240S2AA1B2", "TAVLO SRE0480S2AA1B2", "TAVLO SRE0960S2AA1B2"}),
             SORTAR_SERIES_A, &oems::Sulnan, nullptr, false},
            // row 3
            {modelsEqual({"SRF0120S2AA1B2                DZ0004100"}), SORTAR_SERIES_A, &oems::Dolzuk, nullptr, false},
            // row 4
            {modelsEqual({"TAVLO SRG0120S2AA1B2", "TAVLO SRG0240S2AA1B2", "TAVLO SRG0480S2AA1B2",
                          "TAVLO SRG0960S2AA1B2", "TAVLO SRG1920S2AA1B2", "TAVLO SRG3840S2AA1B2"}),
             SORTAR_SERIES_A, &oems::Generic, nullptr, false},
            // row 5
            {modelsEqual({"SRH0120S2AA1B2", "SRH0240S2AA1B2", "SRH0480S2AA1B2", "SRH0960S2AA1B2", "SRH1920S2AA1B2",
                          "SRH3840S2AA1B2", "SRH7680S2AA1B2"}),
             SORTAR_SERIES_A, &oems::Pitkex, nullptr, false},
            // row 6
            {modelsEqual({"SRJ0120S2AA1B2", "SRJ0240S2AA1B2", "SRJ0480S2AA1B2", "SRJ0960S2AA1B2", "SRJ1920S2AA1B2",
                          "SRJ3840S2AA1B2"}),
             SORTAR_SERIES_A, &oems::Bulkal, nullptr, false},
            // row 7
            {modelsEqual({"SRK0120S2AA1B2", "SRK0240S2AA1B2", "SRK0480S2AA1B2", "SRK0960S2AA1B2", "SRK1920S2AA1B2"}),
             SORTAR_SERIES_A, &oems::Sismur, nullptr, false},
            // row 8
            {modelsEqual({"TAVLO SRL0120S2AA1B2", "TAVLO SRL0240S2AA1B2", "TAVLO SRL0480S2AA1B2",
                          "TAVLO SRL0960S2AA1B2", "TAVLO SRL1920S2AA1B2", "TAVLO SRL3840S2AA1B2"}),
             SORTAR_SERIES_B, nullptr, nullptr, false},
            // row 9
            {modelsEqual({"SRB0120S2AA1B2", "SRB0240S2AA1B2", "SRB0480S2AA1B2", "SRB0960S2AA1B2", "SRB1920S2AA1B2",
                          "SRB3840S2AA1B2", "SRB7680S2AA1B2", "SRB0256S2AA1B2", "SRB0512S2AA1B2", "SRB1024S2AA1B2",
                          "SRB2048S2AA1B2", "SRB4096S2AA1B2", "SRB0800S2AA1B2", "SRB1600S2AA1B2",
                          "TAVLO SRB3200S2AA1B2", "TAVLO SRB0400S2AA1B2", "TAVLO SRB0120S2BA1B2",
                          "TAVLO SRB0120S2AA1B2"}) +
                 modelsContain({"SRB0120S2AA1B2", "SRB0240S2AA1B2", "SRB0480S2AA1B2", "SRB0960S2AA1B2",
                                "SRB1920S2AA1B2", "SRB3840S2AA1B2", "SRB7680S2AA1B2", "SRB0256S2AA1B2",
                                "SRB0512S2AA1B2", "SRB1024S2AA1B2", "SRB2048S2AA1B2", "SRB4096S2AA1B2",
                                "SRB0800S2AA1B2", "SRB1600S2AA1B2", "SRB3200S2AA1B2", "SRB0400S2AA1B2",
                                "SRB0120S2BA1B2"}) +
                 modelsEqual({"SRB0240S2AA1B2                RD0003201", "SRB0480S2AA1B2                RD0003202",
                              "SRB0960S2AA1B2                RD0003203", "SRB1920S2AA1B2                RD0003204",
                              "SRB3840S2AA1B2                RD0003205", "TAVLO SRB3840S2AA1B2", "TAVLO SRB7680S2AA1B2",
                              "TAVLO SRD0120S2AA1B2", "TAVLO SRD0240S2AA1B2", "TAVLO SRD0480S2AA1B2",
                              "TAVLO SRD0960S2AA1B2"}),
             SORTAR_SERIES_B, &oems::Rerdon, nullptr, false},
            // row 10
            {modelsEqual({"TAVLO SRM0120S2AA1B2", "TAVLO SRM0240S2AA1B2", "TAVLO SRM0480S2AA1B2",
                          "TAVLO SRM0960S2AA1B2", "TAVLO SRM1920S2AA1B2", "TAVLO SRM3840S2AA1B2", "SRM7680S2AA1B2",
                          "SRM0256S2AA1B2", "SRM0512S2AA1B2"}),
             SORTAR_SERIES_B, &oems::Sulnan, nullptr, false},
            // row 11
            {modelsEqual({"SRN0120S2AA1B2", "SRN0240S2AA1B2"}), SORTAR_SERIES_B, &oems::Dolzuk, nullptr, false},
            // row 12
            {modelsEqual({"TAVLO SRP0120S2AA1B2", "TAVLO SRP0240S2AA1B2", "TAVLO SRP0480S2AA1B2",
                          "TAVLO SRP0960S2AA1B2", "TAVLO SRP1920S2AA1B2", "TAVLO SRP3840S2AA1B2",
                          "TAVLO SRP7680S2AA1B2", "TAVLO SRP0256S2AA1B2", "TAVLO SRP0512S2AA1B2",
                          "TAVLO SRP1024S2AA1B2", "TAVLO SRP2048S2AA1B2", "TAVLO SRP4096S2AA1B2",
                          "TAVLO SRP0800S2AA1B2", "TAVLO SRP1600S2AA1B2", "TAVLO SRP3200S2AA1B2",
                          "TAVLO SRP0400S2AA1B2", "TAVLO SRP0120S2BA1B2", "TAVLO SRP0240S2BA1B2"}),
             SORTAR_SERIES_B, &oems::Generic, nullptr, false},
            // row 13
            {modelsEqual({"SRQ0120S2AA1B2", "SRQ0240S2AA1B2", "SRQ0480S2AA1B2", "SRQ0960S2AA1B2", "SRQ1920S2AA1B2",
                          "SRQ3840S2AA1B2"}),
             SORTAR_SERIES_B, &oems::Pitkex, nullptr, false},
            // row 14
            {modelsEqual({"SRS0120S2AA1B2", "SRS0240S2AA1B2", "SRS0480S2AA1B2", "SRS0960S2AA1B2", "SRS1920S2AA1B2",
                          "SRS3840S2AA1B2"}),
             SORTAR_SERIES_B, &oems::Bulkal, nullptr, false},
            // row 15
            {modelsEqual({"SRT0120S2AA1B2", "SRT0240S2AA1B2", "SRT0480S2AA1B2", "SRT0960S2AA1B2", "SRT1920S2AA1B2",
                          "SRT3840S2AA1B2", "SRT7680S2AA1B2"}),
             SORTAR_SERIES_B, &oems::Sismur, nullptr, false},
        }});
    return rule;
}

// NVMe.
const RuleEvaluator& kosgelRule()
{
    // The OEM depends only on the model. The first eight A-variant capacities give no OEM, while
    // the remaining A variants and all B variants give Generic.
    static const RuleEvaluator rule(RuleTable{
        &products::Kosgel,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO KSG0120U2AA1B", "TAVLO KSG0240U2AA1B", "TAVLO KSG0480U2AA1B", "TAVLO KSG0960U2AA1B",
                          "TAVLO KSG1920U2AA1B", "TAVLO KSG3840U2AA1B", "TAVLO KSG7680U2AA1B", "TAVLO KSG0256U2AA1B"}),
             GENERIC_MARKETING_TEXT, nullptr, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO KSG0512U2AA1B", "TAVLO KSG1024U2AA1B", "TAVLO KSG2048U2AA1B", "TAVLO KSG4096U2AA1B",
                          "TAVLO KSG0800U2AA1B", "TAVLO KSG1600U2AA1B", "TAVLO KSG3200U2AA1B", "TAVLO KSG0400U2AA1B",
                          "TAVLO KSG0120U2BA1B", "TAVLO KSG0240U2BA1B", "TAVLO KSG0480U2BA1B", "TAVLO KSG0960U2BA1B",
                          "TAVLO KSG1920U2BA1B", "TAVLO KSG3840U2BA1B", "TAVLO KSG7680U2BA1B"}),
             GENERIC_MARKETING_TEXT, &oems::Generic, nullptr, false},
        }});
    return rule;
}

// NVMe; the Config ID tells the capacities apart.
const RuleEvaluator& zarbik_ERule()
{
    // Two rows, one per capacity, that differ only in their Config ID.
    static const RuleEvaluator rule(
        RuleTable{&products::Zarbik_E,
                  &protocols::NVME,
                  {
                      // row 1
                      {modelsEqual({"TAVLO ZBE0256U2AA1B"}), ZARBIK_E_SERIES, &oems::Generic, "ZBE1_256", false},
                      // row 2
                      {modelsEqual({"TAVLO ZBE0512U2AA1B"}), ZARBIK_E_SERIES, &oems::Generic, "ZBE1_512", false},
                  }});
    return rule;
}

// NVMe in the M.2 form factor.
const RuleEvaluator& kalpikRefresh_M2Rule()
{
    // The OEM is chosen by capacity alone, all under the same series text. Capacities 0120 to 7680
    // and 0256 give Generic, 0512 and 1024 give Rutzer, and 2048, 4096, 0800 and 1600 give Betpir.
    static const RuleEvaluator rule(RuleTable{
        &products::KalpikRefresh_M2,
        &protocols::NVME,
        {
            // row 1
            {modelsEqual({"TAVLO KRM0120M2AA1B", "TAVLO KRM0240M2AA1B", "TAVLO KRM0480M2AA1B", "TAVLO KRM0960M2AA1B",
                          "TAVLO KRM1920M2AA1B", "TAVLO KRM3840M2AA1B", "TAVLO KRM7680M2AA1B", "TAVLO KRM0256M2AA1B"}),
             KALPIKREFRESH_M2_SERIES, &oems::Generic, nullptr, false},
            // row 2
            {modelsEqual({"TAVLO KRM0512M2AA1B", "TAVLO KRM1024M2AA1B"}), KALPIKREFRESH_M2_SERIES, &oems::Rutzer,
             nullptr, false},
            // row 3
            {modelsEqual({"TAVLO KRM2048M2AA1B", "TAVLO KRM4096M2AA1B", "TAVLO KRM0800M2AA1B", "TAVLO KRM1600M2AA1B"}),
             KALPIKREFRESH_M2_SERIES, &oems::Betpir, nullptr, false},
        }});
    return rule;
}

// NVMe; the Config ID tells the capacities apart.
const RuleEvaluator& vangun_ERule()
{
    // Two rows, one per capacity, with the same series text and OEM.
    static const RuleEvaluator rule(
        RuleTable{&products::Vangun_E,
                  &protocols::NVME,
                  {
                      // row 1
                      {modelsEqual({"TAVLO VGE0480U2AA1B"}), VANGUN_E_SERIES, &oems::Generic, "VGE1_480", false},
                      // row 2
                      {modelsEqual({"TAVLO VGE0960U2AA1B"}), VANGUN_E_SERIES, &oems::Generic, "VGE1_960", false},
                  }});
    return rule;
}

// NVMe; the Config ID tells the capacities apart.
const RuleEvaluator& vangun_DCRule()
{
    // As Vangun_E: two single-model rows that differ only in their Config ID.
    static const RuleEvaluator rule(
        RuleTable{&products::Vangun_DC,
                  &protocols::NVME,
                  {
                      // row 1
                      {modelsEqual({"TAVLO VGD1920U2AA1B"}), VANGUN_DC_SERIES, &oems::Generic, "VGD1_192", false},
                      // row 2
                      {modelsEqual({"TAVLO VGD3840U2AA1B"}), VANGUN_DC_SERIES, &oems::Generic, "VGD1_384", false},
                  }});
    return rule;
}

// ATA behind an LSI controller, in four OEM groups; each base product has one Config ID.
const RuleEvaluator& nesgurRule()
{
    // Rows are grouped by OEM: 1 to 26 Generic, 27 to 51 Pitkex, 52 to 74 Rerdon and 75 to 98
    // Bulkal, whose model texts add the form factor and capacity. The Config ID follows the base
    // model, so "TAVLO NSG0120S2A", its AP and AR editions and "TAVLO NSG0120S2A 25IN 7MM 120GB"
    // all get 72000. Row 1 takes the OEMX names with no Config ID. "TAVLO NSG0120S2BP" without PTX
    // is listed in row 18, so it is written as Generic.
    static const RuleEvaluator rule(RuleTable{
        &products::Nesgur,
        &protocols::ATA,
        {
            // row 1
            {modelsEqual({"NSG0120S2OEMX", "NSG0240S2OEMX", "NSG0480S2OEMX", "NSG0960S2OEMX", "NSG1920S2OEMX",
                          "NSG3840S2OEMX", "NSG7680S2OEMX", "NSG0256S2OEMX", "NSG0512S2OEMX"}),
             NESGUR_SERIES, &oems::Generic, nullptr, true},
            // row 2
            {modelsEqual({"TAVLO NSG0120S2A"}), NESGUR_SERIES, &oems::Generic, "72000", true},
            // row 3
            {modelsEqual({"TAVLO NSG0240S2A"}), NESGUR_SERIES, &oems::Generic, "72037", true},
            // row 4
            {modelsEqual({"TAVLO NSG0480S2A"}), NESGUR_SERIES, &oems::Generic, "72074", true},
            // row 5
            {modelsEqual({"TAVLO NSG0960S2A"}), NESGUR_SERIES, &oems::Generic, "72111", true},
            // row 6
            {modelsEqual({"TAVLO NSG1920S2A"}), NESGUR_SERIES, &oems::Generic, "72148", true},
            // row 7
            {modelsEqual({"TAVLO NSG3840S2A"}), NESGUR_SERIES, &oems::Generic, "72185", true},
            // row 8
            {modelsEqual({"TAVLO NSG7680S2A"}), NESGUR_SERIES, &oems::Generic, "72222", true},
            // row 9
            {modelsEqual({"TAVLO NSG0256S2A"}), NESGUR_SERIES, &oems::Generic, "72259", true},
            // row 10
            {modelsEqual({"TAVLO NSG0512S2A"}), NESGUR_SERIES, &oems::Generic, "72296", true},
            // row 11
            {modelsEqual({"TAVLO NSG1024S2A"}), NESGUR_SERIES, &oems::Generic, "72333", true},
            // row 12
            {modelsEqual({"TAVLO NSG2048S2A"}), NESGUR_SERIES, &oems::Generic, "72370", true},
            // row 13
            {modelsEqual({"TAVLO NSG4096S2A"}), NESGUR_SERIES, &oems::Generic, "72407", true},
            // row 14
            {modelsEqual({"TAVLO NSG0800S2A"}), NESGUR_SERIES, &oems::Generic, "72444", true},
            // row 15
            {modelsEqual({"TAVLO NSG1600S2A"}), NESGUR_SERIES, &oems::Generic, "72481", true},
            // row 16
            {modelsEqual({"TAVLO NSG3200S2A"}), NESGUR_SERIES, &oems::Generic, "72518", true},
            // row 17
            {modelsEqual({"TAVLO NSG0400S2A"}), NESGUR_SERIES, &oems::Generic, "72555", true},
            // row 18
            {modelsEqual({"TAVLO NSG0120S2B", "TAVLO NSG0120S2BP"}), NESGUR_SERIES, &oems::Generic, "72592", true},
            // row 19
            {modelsEqual({"TAVLO NSG0240S2B"}), NESGUR_SERIES, &oems::Generic, "72629", true},
            // row 20
            {modelsEqual({"TAVLO NSG0480S2B"}), NESGUR_SERIES, &oems::Generic, "72666", true},
            // row 21
            {modelsEqual({"TAVLO NSG0960S2B"}), NESGUR_SERIES, &oems::Generic, "72703", true},
            // row 22
            {modelsEqual({"TAVLO NSG1920S2B"}), NESGUR_SERIES, &oems::Generic, "72740", true},
            // row 23
            {modelsEqual({"TAVLO NSG3840S2B"}), NESGUR_SERIES, &oems::Generic, "72777", true},
            // row 24
            {modelsEqual({"TAVLO NSG7680S2B"}), NESGUR_SERIES, &oems::Generic, "72814", true},
            // row 25
            {modelsEqual({"TAVLO NSG0256S2B"}), NESGUR_SERIES, &oems::Generic, "72851", true},
            // row 26
            {modelsEqual({"TAVLO NSG0512S2B"}), NESGUR_SERIES, &oems::Generic, "72888", true},
            // row 27
            {modelsEqual({"TAVLO NSG0120S2AP", "TAVLO NSG0120S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72000", true},
            // row 28
            {modelsEqual({"TAVLO NSG0240S2AP", "TAVLO NSG0240S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72037", true},
            // row 29
            {modelsEqual({"TAVLO NSG0480S2AP", "TAVLO NSG0480S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72074", true},
            // row 30
            {modelsEqual({"TAVLO NSG0960S2AP", "TAVLO NSG0960S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72111", true},
            // row 31
            {modelsEqual({"TAVLO NSG1920S2AP", "TAVLO NSG1920S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72148", true},
            // row 32
            {modelsEqual({"TAVLO NSG3840S2AP", "TAVLO NSG3840S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72185", true},
            // row 33
            {modelsEqual({"TAVLO NSG7680S2AP", "TAVLO NSG7680S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72222", true},
            // row 34
            {modelsEqual({"TAVLO NSG0256S2AP", "TAVLO NSG0256S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72259", true},
            // row 35
            {modelsEqual({"TAVLO NSG0512S2AP", "TAVLO NSG0512S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72296", true},
            // row 36
            {modelsEqual({"TAVLO NSG1024S2AP", "TAVLO NSG1024S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72333", true},
            // row 37
            {modelsEqual({"TAVLO NSG2048S2AP", "TAVLO NSG2048S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72370", true},
            // row 38
            {modelsEqual({"TAVLO NSG4096S2AP", "TAVLO NSG4096S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72407", true},
            // row 39
            {modelsEqual({"TAVLO NSG0800S2AP", "TAVLO NSG0800S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72444", true},
            // row 40
            {modelsEqual({"TAVLO NSG1600S2AP", "TAVLO NSG1600S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72481", true},
            // row 41
            {modelsEqual({"TAVLO NSG3200S2AP", "TAVLO NSG3200S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72518", true},
            // row 42
            {modelsEqual({"TAVLO NSG0400S2AP", "TAVLO NSG0400S2AP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72555", true},
            // row 43
            {modelsEqual({"TAVLO NSG0120S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72592", true},
            // row 44
            {modelsEqual({"TAVLO NSG0240S2BP", "TAVLO NSG0240S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72629", true},
            // row 45
            {modelsEqual({"TAVLO NSG0480S2BP", "TAVLO NSG0480S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72666", true},
            // row 46
            {modelsEqual({"TAVLO NSG0960S2BP", "TAVLO NSG0960S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72703", true},
            // row 47
            {modelsEqual({"TAVLO NSG1920S2BP", "TAVLO NSG1920S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72740", true},
            // row 48
            {modelsEqual({"TAVLO NSG3840S2BP", "TAVLO NSG3840S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72777", true},
            // row 49
            {modelsEqual({"TAVLO NSG7680S2BP", "TAVLO NSG7680S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72814", true},
            // row 50
            {modelsEqual({"TAVLO NSG0256S2BP", "TAVLO NSG0256S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72851", true},
            // row 51
            {modelsEqual({"TAVLO NSG0512S2BP", "TAVLO NSG0512S2BP PTX"}), NESGUR_SERIES, &oems::Pitkex, "72888", true},
            // row 52
            {modelsEqual({"TAVLO NSG0120S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72000", true},
            // row 53
            {modelsEqual({"TAVLO NSG0240S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72037", true},
            // row 54
            {modelsEqual({"TAVLO NSG0480S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72074", true},
            // row 55
            {modelsEqual({"TAVLO NSG0960S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72111", true},
            // row 56
            {modelsEqual({"TAVLO NSG1920S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72148", true},
            // row 57
            {modelsEqual({"TAVLO NSG0512S2BR"}), NESGUR_SERIES, &oems::Rerdon, "72888", true},
            // row 58
            {modelsEqual({"TAVLO NSG7680S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72222", true},
            // row 59
            {modelsEqual({"TAVLO NSG0256S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72259", true},
            // row 60
            {modelsEqual({"TAVLO NSG0512S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72296", true},
            // row 61
            {modelsEqual({"TAVLO NSG1024S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72333", true},
            // row 62
            {modelsEqual({"TAVLO NSG2048S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72370", true},
            // row 63
            {modelsEqual({"TAVLO NSG4096S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72407", true},
            // row 64
            {modelsEqual({"TAVLO NSG0800S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72444", true},
            // row 65
            {modelsEqual({"TAVLO NSG1600S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72481", true},
            // row 66
            {modelsEqual({"TAVLO NSG3200S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72518", true},
            // row 67
            {modelsEqual({"TAVLO NSG0400S2AR"}), NESGUR_SERIES, &oems::Rerdon, "72555", true},
            // row 68
            {modelsEqual({"TAVLO NSG0240S2BR"}), NESGUR_SERIES, &oems::Rerdon, "72629", true},
            // row 69
            {modelsEqual({"TAVLO NSG0480S2BR"}), NESGUR_SERIES, &oems::Rerdon, "72666", true},
            // row 70
            {modelsEqual({"TAVLO NSG0960S2BR"}), NESGUR_SERIES, &oems::Rerdon, "72703", true},
            // row 71
            {modelsEqual({"TAVLO NSG1920S2BR"}), NESGUR_SERIES, &oems::Rerdon, "72740", true},
            // row 72
            {modelsEqual({"TAVLO NSG3840S2BR"}), NESGUR_SERIES, &oems::Rerdon, "72777", true},
            // row 73
            {modelsEqual({"TAVLO NSG7680S2BR"}), NESGUR_SERIES, &oems::Rerdon, "72814", true},
            // row 74
            {modelsEqual({"TAVLO NSG0256S2BR"}), NESGUR_SERIES, &oems::Rerdon, "72851", true},
            // row 75
            {modelsEqual({"TAVLO NSG0120S2A 25IN 7MM 120GB"}), NESGUR_SERIES, &oems::Bulkal, "72000", true},
            // row 76
            {modelsEqual({"TAVLO NSG0240S2A 25IN 15MM 240GB"}), NESGUR_SERIES, &oems::Bulkal, "72037", true},
            // row 77
            {modelsEqual({"TAVLO NSG0480S2A M2 2280 480GB"}), NESGUR_SERIES, &oems::Bulkal, "72074", true},
            // row 78
            {modelsEqual({"TAVLO NSG0960S2A MSATA 960GB"}), NESGUR_SERIES, &oems::Bulkal, "72111", true},
            // row 79
            {modelsEqual({"TAVLO NSG1920S2A 25IN 7MM 1920GB"}), NESGUR_SERIES, &oems::Bulkal, "72148", true},
            // row 80
            {modelsEqual({"TAVLO NSG3840S2A 25IN 15MM 3840GB"}), NESGUR_SERIES, &oems::Bulkal, "72185", true},
            // row 81
            {modelsEqual({"TAVLO NSG7680S2A M2 2280 7680GB"}), NESGUR_SERIES, &oems::Bulkal, "72222", true},
            // row 82
            {modelsEqual({"TAVLO NSG0256S2A MSATA 256GB"}), NESGUR_SERIES, &oems::Bulkal, "72259", true},
            // row 83
            {modelsEqual({"TAVLO NSG0512S2A 25IN 7MM 512GB"}), NESGUR_SERIES, &oems::Bulkal, "72296", true},
            // row 84
            {modelsEqual({"TAVLO NSG1024S2A 25IN 15MM 1024GB"}), NESGUR_SERIES, &oems::Bulkal, "72333", true},
            // row 85
            {modelsEqual({"TAVLO NSG2048S2A M2 2280 2048GB"}), NESGUR_SERIES, &oems::Bulkal, "72370", true},
            // row 86
            {modelsEqual({"TAVLO NSG4096S2A MSATA 4096GB"}), NESGUR_SERIES, &oems::Bulkal, "72407", true},
            // row 87
            {modelsEqual({"TAVLO NSG0800S2A 25IN 7MM 800GB"}), NESGUR_SERIES, &oems::Bulkal, "72444", true},
            // row 88
            {modelsEqual({"TAVLO NSG1600S2A 25IN 15MM 1600GB"}), NESGUR_SERIES, &oems::Bulkal, "72481", true},
            // row 89
            {modelsEqual({"TAVLO NSG3200S2A M2 2280 3200GB"}), NESGUR_SERIES, &oems::Bulkal, "72518", true},
            // row 90
            {modelsEqual({"TAVLO NSG0400S2A MSATA 400GB"}), NESGUR_SERIES, &oems::Bulkal, "72555", true},
            // row 91
            {modelsEqual({"TAVLO NSG0240S2B 25IN 15MM 240GB"}), NESGUR_SERIES, &oems::Bulkal, "72629", true},
            // row 92
            {modelsEqual({"TAVLO NSG0480S2B M2 2280 480GB"}), NESGUR_SERIES, &oems::Bulkal, "72666", true},
            // row 93
            {modelsEqual({"TAVLO NSG0960S2B MSATA 960GB"}), NESGUR_SERIES, &oems::Bulkal, "72703", true},
            // row 94
            {modelsEqual({"TAVLO NSG1920S2B 25IN 7MM 1920GB"}), NESGUR_SERIES, &oems::Bulkal, "72740", true},
            // row 95
            {modelsEqual({"TAVLO NSG3840S2B 25IN 15MM 3840GB"}), NESGUR_SERIES, &oems::Bulkal, "72777", true},
            // row 96
            {modelsEqual({"TAVLO NSG7680S2B M2 2280 7680GB"}), NESGUR_SERIES, &oems::Bulkal, "72814", true},
            // row 97
            {modelsEqual({"TAVLO NSG0256S2B MSATA 256GB"}), NESGUR_SERIES, &oems::Bulkal, "72851", true},
            // row 98
            {modelsEqual({"TAVLO NSG0512S2B 25IN 7MM 512GB"}), NESGUR_SERIES, &oems::Bulkal, "72888", true},
        }});
    return rule;
}

} // namespace

// The rule pass calls this under its identify name, and the first call builds the table. For
// "TAVLO GITBIN REFRESH ENG" the single row holds, and the generic text and OEM are written with
// no Config ID.
void identifyGitbin_Refresh(core::AttributeList& attributes)
{
    gitbin_RefreshRule().apply(attributes);
}
// For "TAVLO ZMG1920S2A", row 1 fails on the capacity and row 2 writes Generic with Config ID
// 40212.
void identifyZumger(core::AttributeList& attributes)
{
    zumgerRule().apply(attributes);
}
// For "TAVLO DSR1920S5A", the only row holds and writes the Dosser series text with Generic.
void identifyDosser(core::AttributeList& attributes)
{
    dosserRule().apply(attributes);
}
// For "TAVLO DTP0480S6AR", rows 1 and 2 fail on the trailing letter and row 3 writes Rerdon.
void identifyDotpin(core::AttributeList& attributes)
{
    dotpinRule().apply(attributes);
}
// For "TAVLO SZR0480S3AP", row 1 fails on the extra letter and row 2 writes Pitkex.
void identifySulzor(core::AttributeList& attributes)
{
    sulzorRule().apply(attributes);
}
// For "PX7STM1920A", row 1 fails and row 2 holds, so Pitkex is written although the text lacks the
// maker's name.
void identifySitmon(core::AttributeList& attributes)
{
    sitmonRule().apply(attributes);
}
// For "PNR7140 SATA CTRL", the single row holds and writes the generic text with Generic.
void identifyPinren(core::AttributeList& attributes)
{
    pinrenRule().apply(attributes);
}
// For "TAVLO SENBEN PLUS OEM 128GB", row 1 fails and row 2 writes Generic.
void identifySenben_Plus(core::AttributeList& attributes)
{
    senben_PlusRule().apply(attributes);
}
// For "TAVLO DDR0960U2AA1B", the single row holds with the generic text, the Generic OEM and no
// Config ID.
void identifyDetden_Refresh(core::AttributeList& attributes)
{
    detden_RefreshRule().apply(attributes);
}
// For "TAVLO DBN0960S4AZ", rows 1 to 7 fail and row 8 writes Zesver.
void identifyDalbin(core::AttributeList& attributes)
{
    dalbinRule().apply(attributes);
}
// For "TAVLO BIMNER MINI 64GB", row 1 holds and no OEM is written.
void identifyBimner(core::AttributeList& attributes)
{
    bimnerRule().apply(attributes);
}
// For "TAVLO ZLG0960S3A", the single row writes the Zalgak series text with Generic.
void identifyZalgak(core::AttributeList& attributes)
{
    zalgakRule().apply(attributes);
}
// For "TAVLO KRD0512U2AA1BD", the row holds just as it does for the plain 0512 model.
void identifyKalpikRefresh_DP(core::AttributeList& attributes)
{
    kalpikRefresh_DPRule().apply(attributes);
}
// For "TAVLO DDP0240U2AA1BK", row 1 fails and row 2 writes Dolzuk.
void identifyDetden_DP(core::AttributeList& attributes)
{
    detden_DPRule().apply(attributes);
}
// For "TAVLO V760480M2AA1B", rows 1 to 4 fail and row 5 writes Generic with VG7P_480.
void identifyVangun760(core::AttributeList& attributes)
{
    vangun760Rule().apply(attributes);
}
// For "DNX5018 NVME CTRL", the exact list of the single row holds and the generic text is written.
void identifyDalnox(core::AttributeList& attributes)
{
    dalnoxRule().apply(attributes);
}
// For "TAVLO MLK0960S2AA1BP PTX" with a serial of the S1 form, rows 1 to 24 fail and row 25 writes
// Pitkex with 61068.
void identifyManluk(core::AttributeList& attributes)
{
    manlukRule().apply(attributes);
}
// For "SRN0240S2AA1B2", which contains no SRA or SRB part number, rows 1 to 10 fail and row 11
// writes series B with Dolzuk.
void identifySortar(core::AttributeList& attributes)
{
    sortarRule().apply(attributes);
}
// For "TAVLO KSG0512U2AA1B", row 1 fails and row 2 writes Generic.
void identifyKosgel(core::AttributeList& attributes)
{
    kosgelRule().apply(attributes);
}
// For "TAVLO ZBE0512U2AA1B", row 1 fails and row 2 writes ZBE1_512.
void identifyZarbik_E(core::AttributeList& attributes)
{
    zarbik_ERule().apply(attributes);
}
// For "TAVLO KRM1024M2AA1B", row 1 fails and row 2 writes Rutzer.
void identifyKalpikRefresh_M2(core::AttributeList& attributes)
{
    kalpikRefresh_M2Rule().apply(attributes);
}
// For "TAVLO VGE0960U2AA1B", row 1 fails and row 2 writes VGE1_960.
void identifyVangun_E(core::AttributeList& attributes)
{
    vangun_ERule().apply(attributes);
}
// For "TAVLO VGD3840U2AA1B", row 1 fails and row 2 writes VGD1_384.
void identifyVangun_DC(core::AttributeList& attributes)
{
    vangun_DCRule().apply(attributes);
}
// For "TAVLO NSG0480S2B M2 2280 480GB", rows 1 to 91 fail and row 92 writes Bulkal with 72666.
void identifyNesgur(core::AttributeList& attributes)
{
    nesgurRule().apply(attributes);
}

// Lists this file's 24 evaluators under their identify names. Code that has only a name can reach
// the same table object that the rule pass applies.
const std::vector<CataloguedRule>& cataloguedRules16()
{
    // Each getter runs while the vector is initialised, so all 24 tables exist once this first
    // call returns. The stored pointers are the addresses of those statics and stay valid for the
    // whole program. Each name is spelled as its identify function above, so a name edited in only
    // one place no longer matches the other.
    static const std::vector<CataloguedRule> rules = {
        {"identifyGitbin_Refresh", &gitbin_RefreshRule()},
        {"identifyZumger", &zumgerRule()},
        {"identifyDosser", &dosserRule()},
        {"identifyDotpin", &dotpinRule()},
        {"identifySulzor", &sulzorRule()},
        {"identifySitmon", &sitmonRule()},
        {"identifyPinren", &pinrenRule()},
        {"identifySenben_Plus", &senben_PlusRule()},
        {"identifyDetden_Refresh", &detden_RefreshRule()},
        {"identifyDalbin", &dalbinRule()},
        {"identifyBimner", &bimnerRule()},
        {"identifyZalgak", &zalgakRule()},
        {"identifyKalpikRefresh_DP", &kalpikRefresh_DPRule()},
        {"identifyDetden_DP", &detden_DPRule()},
        {"identifyVangun760", &vangun760Rule()},
        {"identifyDalnox", &dalnoxRule()},
        {"identifyManluk", &manlukRule()},
        {"identifySortar", &sortarRule()},
        {"identifyKosgel", &kosgelRule()},
        {"identifyZarbik_E", &zarbik_ERule()},
        {"identifyKalpikRefresh_M2", &kalpikRefresh_M2Rule()},
        {"identifyVangun_E", &vangun_ERule()},
        {"identifyVangun_DC", &vangun_DCRule()},
        {"identifyNesgur", &nesgurRule()},
    };
    // Returned by reference. The vector is built once and not changed afterwards.
    return rules;
}

} // namespace tavlo_ssd
} // namespace product_identifiers
} // namespace features
} // namespace sxv
